/*
 * Plays one planned run on a private game record and hands what it shows to a sink. Each frame
 * goes through the same chain: the caller's check, the run's pokes, its pad spans and level, one
 * step of the game, then the tracker. Dumps are taken only after the step, since they read the
 * state the step left in the machine. The level map comes last, because the tracker gathers it
 * over the whole run. The sink is called on the spot, on the caller's thread.
 */
#include "packgen/capture/run.h"

#include <cstdio>
#include <memory>
#include <set>

#include "core/ram_map.h"
#include "game/game.h"
#include "render/colour.h"
#include "render/continue_screen.h"
#include "render/tile_keys.h"
#include "render/tile_word.h"
#include "render/track/tracker.h"

namespace packgen {
namespace {

constexpr u8 kPadBits = 0x3F;
constexpr u8 kLivesKept = 3;

}  // namespace

std::unique_ptr<game::Game> capture_game(ByteSpan rom) {
    auto game = std::make_unique<game::Game>();
    game->patches.messages.suspended = true;  // kept by the install
    game->build_in_step = false;
    game->rewind_on = false;
    game->fm_on = false;
    game->view_width = 0;
    game->inputs.widescreen = false;
    // Nothing is built from this record, so it has no view.
    game->inputs.view_left = game->inputs.view_right = 0;
    game->machine.quiet = true;
    std::string refusal;
    // The refusal's text is dropped here, so a caller learns of it only from the null pointer.
    if (!game->install_rom(rom, refusal)) return nullptr;
    return game;
}

namespace {

// `col` and `row` count cells, not pixels. Both keys are taken from the pattern as stored and the
// flips are noted apart, so a cell and its mirror image share their keys.
DumpTile cell_of(const u8* patterns, const u8* palette, u16 entry, int col, int row) {
    const u8* pattern = patterns + (entry & tss::tile::kPattern) * tss::kPatternBytes;
    return {col,
            row,
            render::key_palette(pattern, palette),
            render::key_any(pattern),
            (entry & tss::tile::kFlipX) ? 1 : 0,
            (entry & tss::tile::kFlipY) ? 1 : 0,
            (entry & tss::tile::kPriority) ? 1 : 0};
}

// The level is read from RAM at the moment of the call. For pieces of the map, that is the level
// the run ended in.
void finish_dump(Dump& dump, const std::vector<u32>& picture, const tss::Cram& cram, const tss::Machine& machine) {
    dump.image = to_image(picture.data());
    for (std::size_t i = 0; i < cram.size(); ++i) dump.cram[i] = cram[i] & render::kColourMask;
    dump.level = machine.ram_at(ram::kLevel);
}

/// The name table as it stood at line 0: all 28 rows, without scrolling or sprites.
Dump capture_background(const tss::Machine& machine, const LevelRun& run, int frame) {
    char picture_name[16];
    // Even a ten-digit frame number fits: 1 + 10 + 3 characters and the terminator make 15.
    std::snprintf(picture_name, sizeof picture_name, "f%05d_bg", frame);
    Dump dump{.name = run.name, .picture_name = picture_name, .number = frame};

    const tss::LineRecord& line0 = machine.vdp.lines[0];
    const u8* vram = machine.vdp.frame_vram.data();
    const unsigned base = line0.regs.name_table();
    std::vector<u32> picture(kCaptureWidth * kCaptureHeight);
    for (int row = 0; row < kCaptureRows; ++row) {
        for (int col = 0; col < kCaptureColumns; ++col) {
            // A row is 32 entries of two bytes. Row 2, column 3 lies 64 * 2 + 2 * 3 = 134 bytes
            // past the base.
            const unsigned at = base + 64 * row + 2 * col;
            // The low byte comes first: bytes 0x34, 0x12 give 0x1234. The second address wraps at
            // the end of video memory.
            const u16 entry = static_cast<u16>(vram[at] | vram[(at + 1) % tss::kVramSize] << 8);
            const u8* palette = &line0.cram[render::palette_base(entry)];
            decode_tile(vram, palette, entry, &picture[8 * row * kCaptureWidth + 8 * col]);
            dump.tiles.push_back(cell_of(vram, palette, entry, col, row));
        }
    }
    finish_dump(dump, picture, line0.cram, machine);
    return dump;
}

/// The level map that the tracker holds, in pieces of a screen's size. Pieces of one or two distinct cells are left
/// out.
void capture_map(const tss::Machine& machine, const render::LevelMap* map, const LevelRun& run,
                 const DumpSink& on_dump) {
    if (!map || map->height <= 0) return;
    const u8* vram = machine.vdp.vram.data();
    const tss::Cram& cram = machine.vdp.cram;
    int piece = 0;
    for (int top = 0; top < map->height; top += kCaptureRows) {
        // Both loops go on by whole screens, so the last piece in either direction can reach past
        // the map's edge.
        for (int left = 0; left < map->width; left += kCaptureColumns) {
            // Unknown cells are skipped below, so they keep this fill of palette entry 0 and get
            // no tile record.
            std::vector<u32> picture(kCaptureWidth * kCaptureHeight, tss::expand_colour(cram[0]));
            std::set<u16> entries;
            Dump dump;
            for (int row = 0; row < kCaptureRows; ++row) {
                for (int col = 0; col < kCaptureColumns; ++col) {
                    const u16 entry = map->cell(left + col, top + row);
                    if (entry == render::kUnknownCell) continue;
                    // The whole entry is compared, so one pattern with another flip or palette
                    // counts as another cell.
                    entries.insert(entry);
                    const u8* palette = &cram[render::palette_base(entry)];
                    decode_tile(vram, palette, entry, &picture[8 * row * kCaptureWidth + 8 * col]);
                    dump.tiles.push_back(cell_of(vram, palette, entry, col, row));
                }
            }
            if (entries.size() <= 2) continue;
            char picture_name[16];
            std::snprintf(picture_name, sizeof picture_name, "m%04d_bg", piece);
            dump.name = "map" + std::to_string(run.level);
            dump.picture_name = picture_name;
            // The number rises only for pieces that are kept, so the names run m0000_bg, m0001_bg
            // and so on without gaps.
            dump.number = piece++;
            finish_dump(dump, picture, cram, machine);
            on_dump(dump);
        }
    }
}

struct FrameInput {
    u8 pads = 0;
    bool pause = false;
};

// Spans that overlap add up: pads 0x01 and 0x10 on the same frame give 0x11. A frame that no span
// covers gets no buttons and no pause.
FrameInput input_at(const LevelRun& run, int frame) {
    FrameInput input;
    for (const PadSpan& span : run.inputs) {
        if (!run.covers(frame, span.start, span.length)) continue;
        input.pads |= span.pads;
        input.pause = input.pause || span.pause;
    }
    input.pads &= kPadBits;
    return input;
}

}  // namespace

bool run_headless(ByteSpan rom, const LevelRun& run, const DumpSink& on_dump, const FrameCheck& on_frame) {
    const std::unique_ptr<game::Game> game = capture_game(rom);
    if (!game) return false;
    tss::Machine& machine = game->machine;
    auto tracker = std::make_unique<render::WideTracker>();
    // As a set, a frame that is listed twice is still captured once.
    const std::set<int> captures(run.captures.begin(), run.captures.end());

    bool level_set = false;
    for (int frame = 0; frame < run.frames; ++frame) {
        // Asked before anything is changed for the frame. A stop here also leaves out the map.
        if (on_frame && !on_frame(frame)) return false;
        // Pokes are written again before each frame they cover, so they override what the game
        // stored meanwhile. If two hit one address, the later in the list wins.
        for (const Poke& poke : run.pokes) {
            if (run.covers(frame, poke.start, poke.length)) machine.ram_at(poke.address) = poke.value;
        }
        const FrameInput input = input_at(run, frame);
        // Level 0 leaves the game's own level and lives alone.
        if (run.level != 0) {
            // The level is written once, at the first level start seen. Later starts keep what the
            // game itself has put there.
            if (!level_set && ram::mode_of(machine.ram_at(ram::kGameState)) == ram::Mode::LevelStart) {
                machine.ram_at(ram::kLevel) = static_cast<u8>(run.level);
                level_set = true;
            }
            machine.ram_at(ram::kLives) = kLivesKept;
        }

        game->step_frame(input.pads, 0, input.pause);
        machine.samples.clear();
        // The tracker must see each frame, not just the captured ones, as the map is read from it
        // at the end.
        tracker->update(machine);
        render::let_go_at_continue(*tracker, machine);

        if (captures.contains(frame)) {
            // The step has already been made, so the dump for frame 0 shows the game after one
            // step.
            Dump dump = capture_background(machine, run, frame);
            on_dump(dump);
        }
    }
    if (run.map) capture_map(machine, tracker->map.get(), run, on_dump);
    return true;
}

}  // namespace packgen
