/*
 * Moves the fade by one step for each picture and stores it in the frame. While it rises, the
 * screen shows an earlier picture where there is one; when neither a freeze nor a change of
 * screens applies, it falls. FadeState carries the fade and the kept picture between calls.
 */
#include "render/finish/fades.h"

#include "base/switch.h"
#include "render/finish/holds.h"

namespace render {
namespace {

const base::Switch kPauseFadeOld{"VO_PAUSE_FADE_OLD"};
const base::Switch kCrownFadeOld{"VO_CROWN_FADE_OLD"};

using enum ram::Mode;

/// The player has left the redrawn art for a screen that has none.
bool is_paused(const Build& build) {
    return build.scene.own_art && build.inputs.art && !build.inputs.art->empty() && !kPauseFadeOld.present();
}

bool shows_crown(const Build& build) {
    return build.scene.art && build.scene.mode == Room && (build.ram(ram::kRoomFlags) & 1) && !kCrownFadeOld.present();
}

bool changes_screens(const Build& build) {
    const Scene& scene = build.scene;
    if (!(scene.art || is_paused(build)) || scene.blank || scene.title || scene.mode == TextBox ||
        scene.mode == Interlude)
        return false;
    // A single line with the display off is enough.
    for (int line = 0; line < kGameHeight; ++line) {
        if (!scene.video.display_on(line)) return true;
    }
    return (scene.mode == LevelStart || scene.mode == LevelWon) && count_flat_samples(build) == kFlatSamples;
}

/// Moves the fade by `step` frames of the `frames` that it takes from end to end; negative to fall.
void advance(FadeState& state, int step, int frames) {
    constexpr float kRoundingError = 1e-4f;
    const float fade = state.eye_fade + static_cast<float>(step) / static_cast<float>(frames);
    // Twelve steps of 1/12 may not add up to exactly 1, so values near the ends are snapped;
    // fade_picture compares with exactly 0 and 1.
    state.eye_fade = fade > 1 - kRoundingError ? 1 : fade < kRoundingError ? 0 : fade;
}

void show_kept(Build& build, const Frame& kept) {
    Frame& out = build.out;
    // The new picture's overlay and texts are moved out before the kept frame overwrites
    // everything, then put back.
    Overlay overlay = std::move(out.overlay);
    std::vector<TextItem> texts = std::move(out.texts);
    out = kept;
    out.overlay = std::move(overlay);
    out.texts = std::move(texts);
    out.number = build.number;
    stop_motion(out);
    out.cam_sub_dx = out.player_sub_dx = 0;
    build.holds.held = false;
    build.holds.copied = true;
    build.holds.kept = &kept;
}

}  // namespace

void fade_picture(Build& build, FadeState& state) {
    // A pause lasts as long as the player likes, so its screen comes up as soon as the picture before it has gone.
    const bool paused = is_paused(build);
    // Looks at the fade left by the previous call, so the picture that reaches black is still the
    // kept one. The next one shows the pause screen and starts to fall.
    state.pause_shown = paused && (state.pause_shown || state.eye_fade == 1);
    const bool frozen = (paused && !state.pause_shown) || shows_crown(build);
    if (!frozen) state.kept.reset();
    if (frozen) {
        advance(state, build.step, 12);
        state.eye_slow = true;
        // Copied once, at the start of the freeze. `holds.kept` points into this copy, so the
        // state has to keep it alive.
        if (!state.kept && build.previous) state.kept = std::make_shared<const Frame>(*build.previous);
        if (state.kept) show_kept(build, *state.kept);
    } else if (changes_screens(build)) {
        state.eye_on = true;
        advance(state, build.step, 6);
        if (state.eye_fade < 1) state.eye_slow = false;
        if (can_copy_previous(build)) {
            copy_previous(build);
            build.holds.held = true;
        } else {
            // With nothing to show in its place, the new picture is blacked out at once.
            state.eye_fade = 1;
        }
    } else {
        state.eye_on = false;
        advance(state, -build.step, state.eye_slow ? 16 : 8);
        if (state.eye_fade == 0) state.eye_slow = false;
    }

    build.out.eye = state.eye_fade;
    Overlay& overlay = build.out.overlay;
    if (state.eye_fade > 0) overlay.lives_on = overlay.money_on = overlay.item_on = overlay.stage_on = false;
}

}  // namespace render
