/*
 * Chooses the tint of the ruling backdrop and crossfades to it over several pictures, then sets
 * the colour grade. `tint_picture` first measures the share of the second backdrop, since the
 * choice of ruler depends on it. `TintState` carries the running fade and the last pair from
 * picture to picture.
 */
#include "render/finish/tint.h"

#include <utility>

namespace render {
namespace {

using Tint = std::array<float, 4>;

// In machine frames, not in pictures built.
constexpr int kCrossfade = 24;

struct Grade {
    std::array<float, 3> mul, add;
};

/// Day, afternoon, dusk and night.
constexpr std::array<Grade, 4> kGrades{{
    {{1, 1, 1}, {0, 0, 0}},
    {{1.06f, 1, 0.82f}, {0.05f, 0.03f, 0}},
    {{1.08f, 0.72f, 0.58f}, {0.1f, 0.02f, 0.06f}},
    {{0.42f, 0.5f, 0.78f}, {0, 0.01f, 0.06f}},
}};

/// How much of the screen's backdrop is the pair's second one.
float second_share(const Frame& frame) {
    int first_or_second = 0, second = 0;
    for (int y = 0; y < kGameHeight; y += 4) {
        for (int x = 0; x < kGameWidth; x += 4) {
            const u32 word = frame.canvas[game_index(x, y)];
            first_or_second += (word & kBackdrop) != 0;
            second += (word & kBackdrop) && (word & kSecondBackdrop);
        }
    }
    // Returning early also avoids dividing by zero when no backdrop was sampled.
    return second == 0 ? 0 : static_cast<float>(second) / static_cast<float>(first_or_second);
}

/// Of a pair, the backdrop that fills more of the screen rules, with some slack so that it does not flip to and fro.
Tint ruling_tint(const Frame& frame, TintState& state) {
    const float share =
        frame.backdrop_lit ? frame.backdrop_fade : static_cast<float>(kGameHeight - frame.water_y) / kGameHeight;
    state.pair_on = frame.backdrop_c && (state.pair_on ? share > 0.4f : share >= 0.6f);
    const ArtPack::Backdrop* ruler = !frame.backdrop_c ? frame.backdrop
                                     : state.pair_on   ? frame.backdrop_c
                                                       : frame.backdrop_b;
    Tint tint{};
    if (ruler) std::copy_n(ruler->group_a.begin(), tint.size(), tint.begin());
    return tint;
}

}  // namespace

void tint_picture(Build& build, TintState& state) {
    Frame& out = build.out;
    out.backdrop_fade = out.backdrop_lit ? second_share(out) : 0;
    const Tint ruling = ruling_tint(out, state);
    const ArtPack::Backdrop* first = out.backdrop_c ? out.backdrop_b : nullptr;
    const s64 now = out.number;
    const auto elapsed = [&] { return std::clamp<s64>(now - state.tint_since, 0, kCrossfade); };

    if (ruling != state.tint_to) {
        const bool same_pair = first == state.last_b && out.backdrop_c == state.last_c;
        // A fade may start once the last one is over, or turn back halfway. Any other change is
        // immediate. Two single backdrops also count as the same pair, both pointers being null.
        const bool glides = same_pair && (elapsed() == kCrossfade || ruling == state.tint_from);
        // Turning back after 6 frames sets the start 18 frames ago. The mix goes from 6/24 to
        // 18/24 as the ends swap, so the colour does not jump.
        state.tint_since = now - (glides ? kCrossfade - elapsed() : kCrossfade);
        state.tint_from = std::exchange(state.tint_to, ruling);
    }
    const bool settled = elapsed() == kCrossfade;
    if (settled) state.tint_from = state.tint_to;
    out.tint = state.tint_from;
    out.tint_b = state.tint_to;
    out.tint_mix = settled ? 0 : static_cast<float>(elapsed()) / kCrossfade;
    state.last_b = first;
    state.last_c = out.backdrop_c;

    const Grade& grade = kGrades[std::clamp(build.inputs.time_override, 0, 3)];
    out.grade_mul = grade.mul;
    out.grade_add = grade.add;
}

}  // namespace render
