/*
 * Replaces a picture that came out empty, half drawn or not ready with the scenery of the one
 * before. hold_picture gathers the verdicts of judge_picture and level_not_ready, and
 * copy_previous carries out the hold. HoldState remembers between calls how much was drawn and how
 * long a hold has lasted, which keeps holds short. clear_lonely_backdrop works apart from this,
 * dropping a backdrop that has little in front of it.
 */
#include "render/finish/holds.h"

#include "base/switch.h"

namespace render {
namespace {

const base::Switch kShopBlink{"VO_SHOP_BLINK"};

using enum ram::Mode;

constexpr int kLongestHold = 3;

// The part of the screen that is searched for drawing: all but a cell at either side.
constexpr int kSearchLeft = 8, kSearchWidth = 240;
// Only every other row is sampled, hence the half.
constexpr int kSolidSamples = kSearchWidth * kGameHeight / 2;

std::span<const u32, kSearchWidth> searched_row(const Frame& frame, int y) {
    return std::span<const u32, kSearchWidth>{&frame.canvas[game_index(kSearchLeft, y)], kSearchWidth};
}

int count_solid(const Frame& frame) {
    int count = 0;
    for (int y = 0; y < kGameHeight; y += 2) {
        for (const u32 word : searched_row(frame, y)) count += (word & (kBackdrop | kSeenThrough)) == 0;
    }
    return count;
}

// Of 20000 samples, fewer than 2000 are sparse and fewer than 300 are empty. Multiplying avoids
// the rounding of an integer division.
bool is_sparse(int solid) { return solid * 10 < kSolidSamples; }
bool is_empty(int solid) { return solid * 1000 < kSolidSamples * 15; }

/// A text box loads its letters over patterns that the side areas use, so they stay as they were.
void hold_sides(Build& build, const SceneCounters& counters) {
    const Scene& scene = build.scene;
    Frame& out = build.out;
    // The first three frames of play count as talking too, so the sides stay held just after a box
    // closes.
    const bool talking = scene.mode == TextBox || (scene.mode == Play && counters.level_frames < 3);
    if (!talking || !scene.following || !can_copy_previous(build)) return;
    const Frame& previous = *build.previous;
    // With a different camera the old sides would not line up with the new middle.
    if (previous.cam_x != out.cam_x || previous.cam_y != out.cam_y) return;
    const auto copy_sides = [](const auto& from, auto& to, int scale) {
        for (int row = 0; row < kCanvasHeight * scale; ++row) {
            for (const int left : {0, kGameLeft + kGameWidth}) {
                // At scale 2 both the row length and the column double, so one formula serves both
                // canvases.
                const int at = (row * kCanvasWidth + left) * scale;
                std::copy_n(&from[at], kGameLeft * scale, &to[at]);
            }
        }
    };
    copy_sides(previous.canvas, out.canvas, 1);
    if (!previous.canvas_hi.empty() && !out.canvas_hi.empty()) copy_sides(previous.canvas_hi, out.canvas_hi, 2);
}

/// Why the picture just made should not be shown.
struct Request {
    bool wanted = false;  ///< granted only if the previous picture was a good one
    bool forced = false;
    bool with_sprites = false;  ///< the previous picture's sprites stay too
};

// Needs a previous picture, which the caller checks. `solid_count` is updated only when the count
// is reached, so a picture with the display off leaves it alone.
Request judge_picture(const Build& build, HoldState& state, const SceneCounters& counters) {
    const ram::Mode mode = build.scene.mode;
    const Frame& out = build.out;
    if (!out.display_on) {
        const bool after_text = (mode == Shop || mode == Play) && counters.level_frames < 3;
        return {.wanted = state.holding && (after_text || mode == Interlude)};
    }
    if (mode != Shop && mode != TextBox && mode != Interlude && build.scene.state != ram::running(Play)) return {};

    const int solid = count_solid(out);
    // A count of 1500 after 4000 has collapsed, but after 2500 it has not, since twice 1500 is
    // more. The old count must be read before it is replaced below.
    const bool collapsed = is_sparse(solid) && 2 * solid < state.solid_count;
    state.solid_count = solid;
    // A shop with nothing solid at all is not forced, only one with a little.
    if (mode == Shop) return {.forced = solid > 0 && is_sparse(solid)};
    if (collapsed && (mode != Play || counters.level_frames < 4))
        return {.wanted = true, .with_sprites = mode == TextBox};
    constexpr int kMiddle = kGameHeight / 2;
    const Frame& previous = *build.previous;
    // An empty picture is held only if the scroll has not changed, both as a whole and at the
    // middle line.
    const bool still = previous.vscroll == out.vscroll && previous.line_scroll[kMiddle] == out.line_scroll[kMiddle];
    return {.wanted = still && is_empty(solid)};
}

/// Whether this is one of the first pictures of a level, in which the side areas or the top of the screen are missing.
bool level_not_ready(const Build& build, HoldState& state) {
    const Scene& scene = build.scene;
    bool not_ready = false;
    if (scene.state == ram::running(Play)) {
        const bool shown = build.previous && build.inputs.widescreen;
        const bool fresh = build.tracker.frames_settled < 60;
        if (scene.art) {
            const bool starting = !state.shop_seen && state.shop_start < kLongestHold;
            not_ready = starting && shown && fresh;
            // Counts frames and not pictures, which ends this hold after about three frames even
            // if the level stays fresh.
            if (starting) state.shop_start += build.step;
        } else {
            // Looks for a screen whose lower half is at least partly on while its first line is
            // off, following a picture with the display off.
            bool lower_half_on = false;
            for (int line = kGameHeight / 2; line < kGameHeight; ++line) lower_half_on |= scene.video.display_on(line);
            not_ready = shown && (fresh || state.shop_frames < 3) && lower_half_on && !scene.video.display_on(0) &&
                        !build.previous->display_on;
        }
        if (build.out.display_on) state.shop_frames = std::min(state.shop_frames + 1, 1000);
    } else {
        state.shop_frames = 0;
    }
    if (build.tracker.frames_settled < 2) {
        state.shop_start = 0;
        state.shop_seen = false;
    }
    // Set after the answer and after the reset above, so following the level stops such holds from
    // the next picture on.
    if (scene.state == ram::running(Play)) state.shop_seen |= scene.following;
    return not_ready;
}

void copy_scenery(const Frame& from, Frame& to) {
    to.canvas = from.canvas;
    to.canvas_hi = from.canvas_hi;
    to.backdrop = from.backdrop;
    to.backdrop_b = from.backdrop_b;
    to.backdrop_c = from.backdrop_c;
    to.backdrop_lit = from.backdrop_lit;
    to.backdrop_serial = from.backdrop_serial;
}

bool is_uniform(const Frame& frame) {
    const u32 first = frame.canvas[game_index(0, 0)];
    for (int y = 0; y < kGameHeight; y += 3) {
        for (int x = 0; x < kGameWidth; x += 3) {
            // Only the colour bits are compared, on every third pixel each way, so differing flags
            // do not matter.
            if ((frame.canvas[game_index(x, y)] ^ first) & kRgbMask) return false;
        }
    }
    return true;
}

/// Between levels the game fills the screen with one colour after another. Each is shown a picture late, which hides
/// those that last for one frame only.
void delay_fill(Build& build, HoldState& state) {
    const Scene& scene = build.scene;
    const bool between_levels = scene.mode == LevelStart || scene.mode == LevelWon;
    const bool uniform = scene.art && between_levels && can_copy_previous(build) && is_uniform(build.out);
    constexpr int kCorner = game_index(0, 0);
    // The right side reads `fill_copied` from the previous picture, so two in a row are not both
    // replaced. For colours A, B, A the second picture shows A and the third is left as it is,
    // which hides B.
    state.fill_copied = uniform && state.fill_seen && !state.fill_copied &&
                        ((build.previous->canvas[kCorner] ^ build.out.canvas[kCorner]) & kRgbMask);
    state.fill_seen = uniform;
    if (state.fill_copied) copy_scenery(*build.previous, build.out);
}

}  // namespace

void stop_motion(Frame& frame) {
    frame.cam_dx = frame.cam_dy = frame.scroll_dy = 0;
    frame.line_dx.fill(0);
}

void copy_previous(Build& build) {
    Frame& out = build.out;
    const Frame& previous = *build.previous;
    // Copies each listed member from the previous frame. Sprites, texts and overlay are not among
    // them, so the new picture keeps its own.
    const auto copy = [&](auto... members) { ((out.*members = previous.*members), ...); };
    copy_scenery(previous, out);
    copy(&Frame::bd_cam_x, &Frame::bd_cam_y, &Frame::title_pan, &Frame::bd_vertical, &Frame::bd_vertical_row);
    copy(&Frame::bolt_x, &Frame::bolt, &Frame::water_y, &Frame::clear_colour, &Frame::lights, &Frame::vignette);
    copy(&Frame::special_backdrop, &Frame::backdrop_rgb, &Frame::map, &Frame::cam_x, &Frame::cam_y);
    copy(&Frame::level_left, &Frame::level_right, &Frame::page_left, &Frame::page_right);
    // Still scenery must not carry motion from either picture.
    stop_motion(out);
    build.holds.copied = true;
}

void hold_picture(Build& build, HoldState& state, SceneCounters& counters) {
    const Scene& scene = build.scene;
    if (scene.art) hold_sides(build, counters);
    const Request request = scene.art && build.previous ? judge_picture(build, state, counters) : Request{};
    if (request.wanted && scene.mode == Interlude) counters.interlude_frames = kInterludeSettled;
    const bool not_ready = build.holds.hold_sprites = level_not_ready(build, state);

    // A forced request does not need `holding`, but both kinds stop at the limit. It counts
    // frames: in steps of 2 the total goes 0, 2, 4, so two pictures are held.
    const bool granted = (request.forced || (request.wanted && state.holding)) && state.hold_frames < kLongestHold;
    if ((granted || not_ready) && can_copy_previous(build)) {
        state.hold_frames += build.step;
        build.holds.held = scene.mode == Shop && !build.out.display_on ? !kShopBlink.present() : request.with_sprites;
        copy_previous(build);
    } else if (request.wanted) {
        // A wanted hold that was refused clears `holding`, so further ones are refused too until a
        // picture comes that asks for none or is only forced.
        state.holding = false;
    } else {
        state.holding = scene.art != nullptr;
        // A shop that stays nearly empty has had its hold.
        if (!request.forced) state.hold_frames = 0;
    }
    // Works on what the hold has left in the frame, so it comes last.
    delay_fill(build, state);
}

void clear_lonely_backdrop(Build& build) {
    const ram::Mode mode = build.scene.mode;
    Frame& out = build.out;
    if (!build.scene.art || !out.backdrop || (mode != LevelWon && mode != Shop)) return;
    bool grounded = false;
    // Any drawing in the bottom 64 rows of the searched columns keeps the backdrop, except in a
    // shop that is sparse as a whole.
    for (int y = kGameHeight - 64; y < kGameHeight; ++y)
        grounded |= std::ranges::any_of(searched_row(out, y), is_drawing);
    if (grounded && !(mode == Shop && is_sparse(count_solid(out)))) return;
    out.backdrop = out.backdrop_b = out.backdrop_c = nullptr;
    out.backdrop_lit = false;
}

}  // namespace render
