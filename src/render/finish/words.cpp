/*
 * Draws replacement letters into the game's message windows and ending, and a line of text for the
 * stage of a run. Messages and endings become `Placed` cells of the name table, which
 * `draw_placed` turns into ink and `put_name_pixel` moves to where scrolling shows them. Both
 * write only over cells that hold the blank font tile. The banner skips the name table and is
 * placed in game coordinates.
 */
#include "render/finish/words.h"

#include "base/numbers.h"
#include "base/strings.h"
#include "render/finish/lettering.h"
#include "render/switches.h"
#include "text/glyphs.h"

namespace render {
namespace {

// Messages compare the whole word, so a blank tile without the priority bit does not count.
constexpr u16 kWindowBlank = kPriority | kFirstFontTile;

/// A character in a cell of the name table.
struct Placed {
    int column, row;
    // Each unit moves the letter 2 pixels to the right; any value but 0 also changes the rise of a
    // fallback glyph.
    int raise;
    char32_t code;
};

/// Messages follow the lock of the screen's right columns and may use tiles of their own; the ending does neither.
enum class Layout { Message, Ending };

/// Writes a pixel of the name table where the screen shows it, if it does. Where the scrolled line locks its right
/// columns, a message's pixel there is shown on the name table's own row instead.
void put_name_pixel(Build& build, int name_x, int name_y, u32 word, Layout layout) {
    const Video& video = build.scene.video;
    const auto locked = [&](int line, int x) { return video.locks_right(line) && x >= Video::kLockedColumnsLeft; };
    // Undoes the scroll: name table position back to screen line, wrapping round. Lines past the
    // picture are dropped.
    int line = base::floor_mod(name_y - video.vscroll(0), kNameHeight);
    if (line >= kGameHeight) return;
    int x = (name_x + video.hscroll(line)) & 0xFF;
    if (layout == Layout::Message && locked(line, x)) {
        // The other line may scroll sideways by a different amount, so x is worked out again and
        // must still fall in the locked columns.
        line = base::floor_mod(name_y, kNameHeight);
        if (line >= kGameHeight) return;
        x = (name_x + video.hscroll(line)) & 0xFF;
        if (!locked(line, x)) return;
    }
    if (video.display_on(line)) build.canvas.put(game_index(x, line), word);
}

void draw_placed(Build& build, const Placed& placed, u32 word, Layout layout) {
    const auto draw = [&](const Ink& ink, int rise) {
        ink.for_each_pixel([&](int x, int y) {
            put_name_pixel(build, placed.column * 8 + 2 * placed.raise + x, placed.row * 8 - rise + y, word, layout);
        });
    };
    // The first source that knows the character wins: the message's own tiles, the game's font,
    // then the built-in glyphs. A character that none of them has draws nothing.
    if (const u8* tile = layout == Layout::Message ? msgtext::extra_tile_rows(placed.code) : nullptr)
        return draw(Ink::of_tile(tile), 0);
    if (const std::optional<Ink> letter = font_letter(build.font, placed.code)) return draw(*letter, 2);
    if (const int glyph = text::find_glyph(placed.code); glyph >= 0) {
        draw({text::glyph(glyph).rows}, placed.raise ? 7 : text::kGlyphRise);
    }
}

/// The colour index that the ending's letters are written in, taken from one of them.
int ending_ink(const TileSet& tiles) {
    constexpr int kSampleLetter = 0xD1;
    std::array<int, 16> counts{};
    for (const u8 value : tiles.tile(kSampleLetter)) ++counts[value];
    // Rules out the background colour, which could otherwise outnumber the letter's strokes.
    counts[tiles.tile(kFirstFontTile)[0]] = -1;
    return static_cast<int>(std::ranges::max_element(counts) - counts.begin());
}

bool picture_is_flat(const Build& build) {
    const auto& picture = build.machine.vdp.picture;
    return std::ranges::all_of(picture, [&](u32 pixel) { return pixel == picture[0]; });
}

}  // namespace

void draw_message(Build& build) {
    const msgtext::RenderState message = msgtext::render_state(build.inputs.messages);
    if (!message.drawing || message.columns == 0 || message.rows == 0 || !message.placements) return;
    const Scene& scene = build.scene;
    // `window` is a byte address with 2 bytes to a cell and 64 to a row: 0x3A4C gives column 6,
    // row 9. Cells past an edge wrap round.
    const auto in_window = [&](int column, int row) {
        return Placed{((message.window >> 1) + column) % tss::kNameTableColumns,
                      ((message.window >> 6 & 31) + row) % tss::kNameTableRows};
    };
    const auto is_blank = [&](const Placed& cell) { return scene.video.word(cell.column, cell.row) == kWindowBlank; };
    const int right = message.columns - 1, bottom = message.rows - 1;
    const std::array corners{in_window(0, 0), in_window(right, 0), in_window(0, bottom), in_window(right, bottom)};
    const int typed = build.ram_word(ram::kMessagePointer) - message.start;
    // Four blank corners show that the window is open. `typed` is how far the game has read into
    // the text, so a letter at offset 5 appears once it reaches 6.
    if (!std::ranges::all_of(corners, is_blank) || typed > 4095) return;

    const u32 word = scene.rgb(scene.video.colour(1)) | (scene.art && !kBoxOld.present() ? kTextBox : kLettering);
    for (const msgtext::Placement& letter : *message.placements) {
        const Placed cell = in_window(letter.column, letter.row);
        if (letter.offset < typed && is_blank(cell))
            draw_placed(build, {cell.column, cell.row, letter.raise, letter.code}, word, Layout::Message);
    }
}

void draw_ending(Build& build, std::vector<endtext::Placement>& letters) {
    endtext::placements(build.inputs.ending, build.machine, letters);
    if (letters.empty()) return;
    const Scene& scene = build.scene;
    const u32 word = scene.rgb(scene.video.colour(ending_ink(*scene.video.tiles))) | kLettering;
    for (const endtext::Placement& letter : letters) {
        const Placed placed{letter.column % tss::kNameTableColumns, letter.row % tss::kNameTableRows, letter.raise,
                            letter.code};
        // Only the low byte of the tile number is compared, so palette and priority do not matter
        // here.
        if ((scene.video.word(placed.column, placed.row) & 0xFF) == kFirstFontTile)
            draw_placed(build, placed, word, Layout::Ending);
    }
}

void draw_stage_banner(Build& build, bool& banner_on) {
    const BuildInputs& inputs = build.inputs;
    const bool on_map = build.scene.mode == ram::Mode::LevelStart;
    const bool shown =
        build.out.display_on && (on_map || (build.scene.in_level && banner_on)) && !picture_is_flat(build);
    // Off the map, the banner lasts only while every picture shows it. One blank or flat picture
    // ends it until the next map. This is stored before the return below, so the state stays right
    // even when nothing is drawn.
    banner_on = on_map || shown;
    if (!shown || inputs.run_stage < 0 || !has_lettering(build)) return;

    std::string fallback;
    if (inputs.map_run_label.empty()) {
        fallback = inputs.run_final ? "ZANTHOR RUN   FINAL STAGE"
                                    : base::format("ZANTHOR RUN   STAGE %d", inputs.run_stage + 1);
    }
    // `fallback` is declared outside the branch so that this reference stays valid. `run_stage`
    // counts from 0, so stage 0 reads as 1.
    const std::string& label = fallback.empty() ? inputs.map_run_label : fallback;
    draw_banner_text(build, label, kGameWidth / 2 - text_width(label) / 2, 8);
}

void draw_banner_text(Build& build, std::string_view text, int x, int y) {
    // `kRgbMask` has every colour bit set, which makes it white.
    draw_line(build, text, x, y, kLettering | kRgbMask);
}

}  // namespace render
