/*
 * Copies lives, money, the item and a run's progress from the machine's memory and the build's
 * inputs into the overlay, and moves the view while the hero explodes. Each call of
 * `fill_hud_values` first switches everything off, then fills values in again only once enough
 * pictures in a row have qualified. That count and the shake's position live in `HudState`, so the
 * same state has to be passed from picture to picture.
 */
#include "render/finish/hud_values.h"

#include "base/numbers.h"
#include "base/strings.h"
#include "core/rom_map.h"
#include "render/continue_screen.h"
#include "render/icons.h"
#include "render/scene/screen.h"

namespace render {
namespace {

constexpr int kExploding = 15;
// Offsets as {x, y} that weaken towards {0, 0}. `shift_view` walks them by `build.step`: a step of
// 2 shows entries 0, 2, 4, 6 and 8, then 10 is past the end and stops the shake.
constexpr std::array<std::array<int, 2>, 10> kShake{
    {{2, 2}, {-2, -1}, {2, -2}, {-1, 2}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}}};

/// The n-th of the planar tiles from `first`.
constexpr std::size_t tile(u32 first, int n) { return first + static_cast<std::size_t>(n * kPatternBytes); }

constexpr ui::IconPart kLivesIcon[]{{0, 0, tile(rom::kOneUpTiles, 0)},
                                    {8, 0, tile(rom::kOneUpTiles, 1)},
                                    {0, 8, tile(rom::kOneUpTiles, 2)},
                                    {8, 8, tile(rom::kOneUpTiles, 3)}};
constexpr ui::IconPart kMoneyIcon[]{{1, 0, tile(rom::kBagTiles, 0)},
                                    {9, 0, tile(rom::kBagTiles, 1)},
                                    {0, 8, tile(rom::kBagTiles, 2)},
                                    {8, 8, tile(rom::kBagTiles, 3)}};
// Three tiles cover four quarters: the lower right one uses tile 2 again, with its last field set.
constexpr ui::IconPart kItemIcon[]{{0, 0, tile(rom::kBraceletTiles, 0)},
                                   {8, 0, tile(rom::kBraceletTiles, 1)},
                                   {0, 8, tile(rom::kBraceletTiles, 2)},
                                   {8, 8, tile(rom::kBraceletTiles, 2), true}};

Icon decode_icon(const Build& build, std::span<const ui::IconPart> parts) {
    return ui::draw_icon(parts, build.rom(), build.machine.vdp.cram, false);
}

Icon food_icon(const Build& build) {
    const u8* chosen = build.inputs.food_tiles;
    // Chosen tiles come in a buffer of their own and so start at 0; the game's are found by their
    // offset in the ROM.
    const std::size_t first = chosen ? 0 : rom::kFoodTiles;
    const ui::IconPart parts[]{
        {build.inputs.food_top_x, 0, first}, {2, 8, first + kPatternBytes}, {10, 8, first + 2 * kPatternBytes}};
    Icon icon =
        ui::draw_icon(parts, chosen ? ByteSpan{chosen, kFoodTileBytes} : build.rom(), build.machine.vdp.cram, true);
    // The game's own food is partly black, which would vanish on the HUD's dark panel.
    if (!chosen) std::ranges::replace(icon, 0x000000FFu, 0x555555FFu);
    return icon;
}

/// The game counts money in tens.
std::string money_text(const Build& build) {
    // The third byte holds the highest digits. They are packed decimal, so hexadecimal output
    // prints them unchanged: 0x000125 gives "1250". Zero is a case of its own, or it would read
    // "00".
    const unsigned digits = static_cast<unsigned>(build.ram(ram::kMoney + 2) << 16 | build.ram_word(ram::kMoney));
    return digits == 0 ? "0" : base::format("%X0", digits);
}

bool shows_play(const Build& build) {
    const u8 state = build.scene.state;
    const bool close_up = build.scene.mode == ram::Mode::Room && (build.ram(ram::kRoomFlags) & 1);
    return (state & ram::kStateRunning) && !close_up &&
           (build.scene.mode == ram::Mode::Play || build.scene.mode == ram::Mode::Room);
}

void fill_run_values(Build& build) {
    const BuildInputs& inputs = build.inputs;
    Overlay& overlay = build.out.overlay;
    overlay.stage_on = true;
    if (inputs.seed_hud) overlay.seed_text = std::to_string(inputs.run_seed);
    if (inputs.run_final) {
        overlay.stage_text = inputs.final_label.empty() ? "FINAL" : inputs.final_label.c_str();
    } else {
        // `run_stage` counts from 0, so stage 0 of 5 reads "1/5".
        overlay.stage_text = base::format("%d/%d", inputs.run_stage + 1, inputs.run_length);
    }
    overlay.stage_icon = food_icon(build);
}

}  // namespace

void shift_view(Build& build, HudState& state) {
    Frame& out = build.out;
    if (build.inputs.arena) return;  // the arena's own shift, set as the build began

    const int hero = build.ram(ram::kHero + ram::entity::kState);
    // Only the change into the exploding state starts a shake. Without the stored state it would
    // go back to the first entry on each picture of the explosion.
    if (build.inputs.shake && hero == kExploding && state.shake_trigger != kExploding) state.shake_step = 0;
    state.shake_trigger = hero;
    if (state.shake_step >= std::ssize(kShake)) state.shake_step = -1;
    if (state.shake_step < 0) return;
    out.view_x = kShake[state.shake_step][0];
    out.view_y = kShake[state.shake_step][1];
    state.shake_step += build.step;
}

void fill_hud_values(Build& build, HudState& state) {
    const Video& video = build.scene.video;
    Overlay& overlay = build.out.overlay;
    build.out.texts.clear();
    overlay.lives_on = overlay.money_on = overlay.item_on = overlay.stage_on = false;
    overlay.seed_text.clear();
    overlay.pin_x = overlay.pin_y = -1;

    const bool continuing = shows_continue_screen(build.machine, video.vram, video.lines[0].regs);
    const bool qualifies = build.out.display_on && !build.inputs.arena && (continuing || shows_play(build));
    // One picture that does not qualify resets the count, so the HUD returns with the third good
    // picture in a row.
    state.hud_count = qualifies ? std::min(state.hud_count + 1, 3) : 0;
    if (state.hud_count < 3) return;

    const bool names_price = continuing && (video.word(10, 18) & 0xFF) == 0xD3;
    if (names_price) {
        overlay.pin_x = 186;
        overlay.pin_y = 139;
    }
    // A screen that names the price gets the money icon even with the HUD turned off, so this has
    // to come before the return below.
    if (names_price || build.inputs.hud) overlay.money_icon = decode_icon(build, kMoneyIcon);
    if (!build.inputs.hud) return;

    overlay.lives_on = overlay.money_on = !continuing;
    overlay.lives = continuing ? 0 : base::from_bcd(build.ram(ram::kLives));
    overlay.lives_icon = decode_icon(build, kLivesIcon);
    overlay.money = money_text(build);
    overlay.item_on = !continuing && build.ram(ram::kBraceletOwned) != 0;
    if (overlay.item_on) overlay.item_icon = decode_icon(build, kItemIcon);
    if (build.inputs.run_stage >= 0) fill_run_values(build);
}

}  // namespace render
