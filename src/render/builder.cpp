/*
 * Runs the phases that turn one machine frame into a picture, in a fixed order and each timed,
 * over one `Build` that they fill in step by step. `build` first lets the tracker follow the
 * level, `compose` skips that, and both then share `build_from_decode`. What must last from
 * picture to picture lives in the `Builder`, so `carry_over` and `renew` swap in a new object
 * instead of clearing members. `follow_settings` and `build_next` meet through the frame's `valid`
 * flag: the first clears it, and the second then passes no previous picture.
 */
#include "render/builder.h"

#include <memory>
#include <utility>

#include "base/bytes.h"
#include "base/switch.h"
#include "render/continue_screen.h"
#include "render/finish/rounding.h"
#include "render/finish/special_views.h"
#include "render/finish/waves.h"
#include "render/finish/words.h"
#include "render/paint/canvas_pass.h"
#include "render/switches.h"

namespace render {
namespace {

// When nonzero, `masked_column` stays false whatever the registers say.
const base::Switch kLateMaskOld{"VO_LATE_MASK_OLD"};

// A longer gap counts as one frame and is not cut to eight: 9 frames passed give a step of 1.
constexpr int kLongestStep = 8;

/// The view's shift before any shake, and the step, after going back in time if the game has.
void enter(Builder& builder, Build& build) {
    const BuildInputs& inputs = build.inputs;
    build.out.view_x = inputs.arena ? inputs.arena_view_x : 0;
    build.out.view_y = inputs.arena ? inputs.arena_view_y : 0;
    build.out.slot_kind3 = false;

    // A restore leaves `has_last` and `last_number` as they are, so the difference stands.
    const s32 passed = builder.has_last ? static_cast<s32>(build.number - builder.last_number) : 1;
    // The difference is taken unsigned and read as signed: 100 after 130 gives -30, a rewind,
    // while 1 after 0xFFFFFFFF gives 2, a plain step over the counter's wrap.
    if (passed < 0 && !kRewindWingsOld.present()) build.restored = restore(builder, build.number);
    // The same frame built again gives 0, which is kept; a rewind gives 1.
    build.step = passed >= 0 && passed <= kLongestStep ? passed : 1;
    builder.has_last = true;
    builder.last_number = build.number;
}

void take_position(WideTracker& tracker, Build& build) {
    Scene& scene = build.scene;
    // Must come before `scene.following` is copied below, since this and the narrow setting can
    // both clear the tracker's flag.
    let_go_at_continue(tracker, build.machine);
    // The exchange stops the following but hands back what the flag was, so `narrow_follow` still
    // tells that the level was being followed.
    if (!build.inputs.widescreen)
        scene.narrow_follow = std::exchange(tracker.following, false) && build.inputs.narrow_follow;

    scene.state = build.ram(ram::kGameState);
    scene.mode = ram::mode_of(scene.state);
    scene.level = build.ram(ram::kLevel);
    scene.following = tracker.following;
    scene.camera_x = tracker.camera_x;
    scene.camera_y = tracker.camera_y;
    // The scene gets a pointer to the tracker's own cells, and `tracker.map` is touched only while
    // following.
    if (scene.following) scene.map = {tracker.map->cells.data(), tracker.map->width, tracker.map->height};
}

/// The pause shows the close-up, which an art pack redraws, and the items, which it does not.
bool shows_item_screen(const Build& build) {
    // Both screens count as paused, so the palette tells them apart: the ROM's bytes from here
    // mean the close-up, others the items.
    constexpr u32 kCloseUpPalette = 0x2674;
    return build.scene.mode == ram::Mode::Paused &&
           !std::ranges::equal(build.machine.vdp.lines[0].cram,
                               base::slice(build.rom(), kCloseUpPalette, kPaletteSize));
}

/// The item screen draws the last digit of the money from the wrong half of the palette.
const tss::Vram& with_money_digit_mended(const tss::Vdp& vdp, tss::Vram& patched) {
    constexpr int kRow = 20, kColumn = 9, kZeroTile = 0xC0;
    const tss::VdpRegisters& regs = vdp.lines[0].regs;
    const u16 last = Video::name_word(vdp.frame_vram.data(), regs, kColumn, kRow);
    const u16 before = Video::name_word(vdp.frame_vram.data(), regs, kColumn - 1, kRow);
    const bool digit_or_blank = tile_number(before) == 0 || base::within(tile_number(before), kZeroTile, kZeroTile + 9);
    // Mended only if the last cell is a zero, the cell before it is a digit or blank, and their
    // palettes differ; otherwise the frame's own memory is returned and nothing is copied.
    if (tile_number(last) != kZeroTile || !digit_or_blank || palette_base(last) == palette_base(before))
        return vdp.frame_vram;
    // The result may refer to `patched`, and the scene keeps pointers into it, so the caller's
    // buffer must outlive the picture.
    patched = vdp.frame_vram;
    // A name word is stored low byte first, so its palette bit lies in the second byte. The two
    // palettes are known to differ here, so flipping the bit makes them match.
    patched[Video::name_offset(regs, kColumn, kRow) + 1] ^= kSpritePalette >> 8;
    return patched;
}

/// A text box or an interlude takes over patterns that the map still needs: keeps the video memory of play, and
/// gives it while one of them follows play of the same level; else null.
const u8* keep_play_patterns(Builder& builder, const Build& build) {
    const Scene& scene = build.scene;
    std::vector<u8>& kept = builder.kept_vram;
    int& kept_level = builder.carried.kept_level;
    // Refreshed at each picture of play, so the copy is from the last one before a box opens.
    if (scene.mode == ram::Mode::Play) {
        kept.assign(build.machine.vdp.frame_vram.begin(), build.machine.vdp.frame_vram.end());
        kept_level = scene.level;
        return nullptr;
    }
    // The size test covers a builder that has not yet seen play, whose copy is empty.
    if (scene.mode == ram::Mode::TextBox || scene.mode == ram::Mode::Interlude)
        return kept_level == scene.level && kept.size() == tss::kVramSize ? kept.data() : nullptr;
    // Forgetting the level means that a box after any other mode gets null, even if the level
    // number is the same.
    kept_level = -1;
    return nullptr;
}

void decode(Builder& builder, Build& build) {
    const tss::Vdp& vdp = build.machine.vdp;
    Scene& scene = build.scene;
    scene.masked_column = !kLateMaskOld.nonzero() && std::ranges::any_of(vdp.lines, [](const auto& line) {
        return line.regs.left_column_blank();
    });
    build.out.valid = true;
    build.out.number = build.number;
    scene.own_art = shows_item_screen(build);
    // An empty pack counts as none, and the item screen never gets one.
    if (!scene.own_art && build.inputs.art && !build.inputs.art->empty()) scene.art = build.inputs.art;

    auto& [shown_tiles, kept_tiles] = builder.tile_sets;
    const tss::Vram& vram = scene.own_art ? with_money_digit_mended(vdp, builder.patched_vram) : vdp.frame_vram;
    decode_tiles(shown_tiles, vram, builder.tile_version);
    scene.video = {vram.data(), vdp.lines.data(), &shown_tiles};
    scene.map_tiles = &shown_tiles;
    // The screen itself still uses `shown_tiles`; only the map's tiles switch to the kept
    // patterns.
    if (const u8* kept = keep_play_patterns(builder, build)) {
        decode_tiles(kept_tiles, std::span<const u8, tss::kVramSize>{kept, tss::kVramSize}, builder.tile_version);
        scene.map_tiles = &kept_tiles;
    }

    // Tried once: a failure sets -1 and is not repeated. An empty ROM leaves 0, so a later picture
    // tries again.
    if (builder.rom_font_state == 0 && !build.rom().empty()) {
        builder.rom_font = unpack_rom_font(build.rom());
        builder.rom_font_state = builder.rom_font ? 1 : -1;
    }
    if (builder.rom_font) build.font = &*builder.rom_font;
}

void analyse_scene(Builder& builder, Build& build) {
    Carried& carried = builder.carried;
    update_cells(build, builder.cells);
    begin_scene(build);
    check_display(build, carried.counters);
    count_colours(build);
    follow_play_mode(build, carried.counters);
    find_region_masks(build, builder.screen_cache);
    find_water(build, carried.water);
    describe_picture(build);
    place_camera(build);
    choose_backdrops(build);
    light_lake_rooms(build, builder.glow);
    move_backdrop(build, carried.backdrop_camera);
    // The same title state goes on to the backdrop choice below, to `draw_title` and to
    // `finish_sprites`.
    update_title(build, carried.title);
    choose_title_backdrop(build, carried.title, builder.title_backdrops);
    strike_lightning(build, carried.lightning);
    find_wall_blocks(build, builder.wall_blocks);
    plan_castle_water(build.scene);
    find_stale_columns(build);
    prepare_row_cache(build, builder);
}

/// Canvas edge finishing, the title, texts, the HUD's values and the screen shake.
void finish_water_and_words(Builder& builder, Build& build) {
    Carried& carried = builder.carried;
    round_ground_edges(build);
    extend_wave_tops(build);
    round_block_tops(build);
    draw_message(build);
    draw_ending(build, builder.ending_letters);
    draw_title(build, carried.title);
    draw_stage_banner(build, carried.banner_on);
    shift_view(build, carried.hud);
    fill_hud_values(build, carried.hud);
}

/// The status bar, box lines, special views, the scale-2 canvas and the rows' shifts.
void finish_hi_and_lines(Builder& builder, Build& build) {
    redraw_status_bar(build);
    outline_bags(build, builder.bag_lines);
    open_lake_doors(build);
    complete_hi_canvas(build);
    measure_line_shifts(build);
}

/// May put an earlier picture in the place of the one just made.
void settle_picture(Carried& carried, Build& build) {
    // Comes first, so that the fade and the tint follow the choice between the new picture and an
    // earlier one.
    hold_picture(build, carried.holds, carried.counters);
    fade_picture(build, carried.fade);
    clear_lonely_backdrop(build);
    tint_picture(build, carried.tint);
}

/// The phases from "decode" on.
void build_from_decode(Builder& builder, Build& build) {
    PhaseTimes& times = builder.phase_times;
    Frame& out = build.out;
    timed(times, Phase::Decode, [&] {
        // `decode` reads the scene's mode and level to spot the item screen and to keep the
        // patterns, so they must be set first.
        take_position(builder.tracker, build);
        decode(builder, build);
    });
    timed(times, Phase::Setup, [&] { analyse_scene(builder, build); });
    timed(times, Phase::Canvas, [&] { paint_canvas(build, builder.cells, builder.paint, builder); });
    timed(times, Phase::WaterWords, [&] { finish_water_and_words(builder, build); });
    timed(times, Phase::Materials, [&] { restore_material_details(build, builder.materials); });
    timed(times, Phase::HiLines, [&] { finish_hi_and_lines(builder, build); });
    timed(times, Phase::Sprites, [&] {
        list_sprites(build, builder.carried.sprite_list, builder.entities.unseen_tiles);
        show_backdrop_only(out);
    });
    timed(times, Phase::Atlas, [&] { build_atlas(build, builder.atlas); });
    timed(times, Phase::HoldsTint, [&] { settle_picture(builder.carried, build); });
    timed(times, Phase::EntitiesMotion, [&] {
        finish_sprites(build, builder.entities, builder.carried.title, builder.sprites);
        // Last of all, when the phases have finished with the state that a rewind will want back.
        remember(builder, out);
    });
}

}  // namespace

void build(Builder& builder, const tss::Machine& machine, const BuildInputs& inputs, const Frame* previous,
           Frame& out) {
    Build build{machine, inputs, builder.tracker, previous, out, builder.planes, machine.vdp.frame_number};
    timed(builder.phase_times, Phase::Following, [&] {
        enter(builder, build);
        // Set before `update`, so that it can count for this very frame.
        builder.tracker.dive_across = inputs.dive_across;
        builder.tracker.update(machine);
    });
    build_from_decode(builder, build);
}

void compose(Builder& builder, const tss::Machine& machine, const BuildInputs& inputs, const Frame* previous,
             Frame& out) {
    Build build{machine, inputs, builder.tracker, previous, out, builder.planes, machine.vdp.frame_number};
    // Composing the frame that was built last gives a step of 0, as `enter` has already noted its
    // number.
    timed(builder.phase_times, Phase::Following, [&] { enter(builder, build); });
    build_from_decode(builder, build);
}

// The new builder is made on the heap because it is too large for the stack.
void renew(Builder& builder) { builder = std::move(*std::make_unique<Builder>()); }

void carry_over(Builder& builder) {
    // Whatever is not moved or copied below starts empty, the history and the kept patterns
    // included. A text box open at the change thus draws the map with the shown tiles until play
    // returns.
    const auto fresh = std::make_unique<Builder>();
    fresh->tracker = std::move(builder.tracker);
    fresh->carried.counters = builder.carried.counters;
    fresh->entities = std::move(builder.entities);
    fresh->carried.title = builder.carried.title;
    fresh->carried.banner_on = builder.carried.banner_on;
    // `has_last` is false again, so the next picture takes a step of 1 and cannot count as a
    // rewind.
    builder = std::move(*fresh);
}

void follow_settings(Builder& builder, Frame& newest, const ArtPack*& built_pack, u64& built_pack_serial,
                     bool& built_wide, const BuildInputs& inputs) {
    // The serial is compared besides the pointer, so a different pack at the same address is
    // noticed too.
    const u64 pack_serial = inputs.art ? inputs.art->serial : 0;
    if (inputs.art == built_pack && pack_serial == built_pack_serial && inputs.widescreen == built_wide) return;
    carry_over(builder);
    newest.valid = false;
    built_pack = inputs.art;
    built_pack_serial = pack_serial;
    built_wide = inputs.widescreen;
}

void build_next(Builder& builder, std::unique_ptr<Frame>& current, std::unique_ptr<Frame>& previous,
                const tss::Machine& machine, const BuildInputs& inputs) {
    // After the swap `previous` is the picture built last, and the older one is overwritten.
    std::swap(current, previous);
    build(builder, machine, inputs, previous->valid ? previous.get() : nullptr, *current);
}

}  // namespace render
