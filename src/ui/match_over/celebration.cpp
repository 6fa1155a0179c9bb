// Rays, fireworks and confetti. Their scatter comes from hashes, so equal ages give equal pictures.
#include <algorithm>
#include <numbers>

#include "ui/match_over/results.h"

namespace ui::results {
namespace {

// A full circle in radians, which the rays and the sparks divide evenly among themselves.
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// The first multiplier of the "lowbias32" integer hash, whose second round is `scatter`.
constexpr u32 kHashFactor = 0x7FEB352D;

// Going through u32 makes the shift and the overflowing product well defined for any int. The
// result depends on the value alone, so a firework's place and sparks can be worked out again each
// frame instead of being stored.
float hashed(int value) {
    const auto bits = static_cast<u32>(value);
    return scatter((bits ^ bits >> 16) * kHashFactor);
}

// Each ray is a wedge of dots. It is walked outwards along (dx, dy) and across along the
// perpendicular (-dy, dx), and its half width is 0.11 of the distance, so it widens on the way
// out.
void draw_rays(const Layout& layout) {
    constexpr int kRays = 16;
    const Rect& picture = layout.surface.picture;
    const float u = layout.u;
    const auto age = static_cast<float>(layout.age - kCrowned);
    // The rays grow to half the picture's diagonal, which reaches the corners, within 20 frames.
    // In a picture of 1280 by 960 with a unit of 2 that is 800 pixels; three frames after the
    // crown lands the length is 120, so dots lie from 80 pixels out to there.
    const float length = std::min(1.0f, age / 20) * std::hypot(picture.w, picture.h) / 2;
    // A dot is two units wide and is placed by its top left corner, so one that starts up to two
    // units left of or above the window can still show.
    const Rect window{-2 * u, -2 * u, layout.surface.width + 2 * u, layout.surface.height + 2 * u};
    // The inset lets dots run a little way under the panel's edge, so no gap opens between rays
    // and panel.
    const Rect hidden = layout.panel.inset(4 * u);
    for (int ray = 0; ray < kRays; ++ray) {
        const float angle = ray * kTurn / kRays + age * 0.006f;
        const float dx = std::cos(angle), dy = std::sin(angle);
        const u32 colour = shade(layout.flash, ray % 2 == 0 ? 0.85f : 0.55f);
        for (float out = 40 * u; out < length; out += 3 * u) {
            for (float aside = -0.11f * out; aside <= 0.11f * out; aside += 3 * u) {
                const float x = picture.x + picture.w / 2 + dx * out - dy * aside;
                const float y = picture.y + picture.h / 2 + dy * out + dx * aside;
                // They reach beyond the picture, but many of the dots lie outside the window or behind the panel.
                if (window.contains(x, y) && !hidden.contains(x, y))
                    fill_snapped(layout.surface, {x, y, 2 * u, 2 * u}, colour, u);
            }
        }
    }
}

// The number seeds the scatter of the sparks; x and y are where the rocket ends and the bloom
// starts.
struct Firework {
    int number;
    float x, y;
    u32 colour;
};

constexpr int kRocketFrames = 12;
constexpr int kFireworkFrames = 56;

void draw_rocket(const Layout& layout, const Firework& firework, int age) {
    const float u = layout.u;
    // Falls from 11/12 at age 0 to 0 at age 11. Its square makes the rocket slow down as it
    // climbs, and the last frame puts it exactly where the bloom begins.
    const float to_go = 1 - (age + 1.0f) / kRocketFrames;
    const float y = firework.y + (layout.surface.picture.bottom() - firework.y) * to_go * to_go;
    fill_snapped(layout.surface, {firework.x, y, 2 * u, 3 * u}, colour::kWhite, u);
    fill_snapped(layout.surface, {firework.x, y + 4 * u, 2 * u, 2 * u}, shade(firework.colour, 0.7f), u);
}

void draw_bloom(const Layout& layout, const Firework& firework, int age) {
    constexpr int kSparks = 28;
    const float u = layout.u;
    const float side = (age < 10 ? 4 : age < 24 ? 3 : 2) * u;
    const u32 colour = age <= 2 ? colour::kWhite : age < 30 ? firework.colour : shade(firework.colour, 0.6f);
    for (int spark = 0; spark < kSparks; ++spark) {
        // From age 33 each spark shows only every second frame, and its neighbours show in the
        // frames between. The number of sparks is even, so this alternation also holds where the
        // ring closes.
        if (age > 32 && (age + spark) % 2 != 0) continue;
        const float angle = spark * kTurn / kSparks;
        // The factor 31 is larger than the number of sparks, so no two fireworks share a hash
        // input here. The distance would peak at age 60, but a bloom ends after age 43, so sparks
        // slow down without turning back; their fall grows with the square of the age.
        const float distance = (hashed(31 * firework.number + spark) + 2.2f) * u * age * (1 - age / 120.0f);
        fill_snapped(layout.surface,
                     {firework.x + std::cos(angle) * distance,
                      firework.y + std::sin(angle) * distance + 0.035f * u * age * age, side, side},
                     colour, u);
    }
}

/// A quick salvo, then one every three quarters of a second.
void draw_fireworks(const Layout& layout) {
    constexpr int kSalvo = 6, kSalvoPause = 16, kPause = 45;
    constexpr int kSalvoEnd = kFireworks + kSalvo * kSalvoPause;
    const Rect& picture = layout.surface.picture;
    // Numbers run on from the salvo without a break: with the salvo's end at 214, age 213 gives 95
    // / 16 = 5 and age 214 gives 6.
    const int newest =
        layout.age < kSalvoEnd ? (layout.age - kFireworks) / kSalvoPause : kSalvo + (layout.age - kSalvoEnd) / kPause;
    // Going four back finds every firework still alive. Within the salvo the third before the
    // newest is at least 48 frames old and may still glow, while the fourth is at least 64 and
    // past its 56 frames.
    for (int number = std::max(0, newest - 4); number <= newest; ++number) {
        const int start = number < kSalvo ? kFireworks + number * kSalvoPause : kSalvoEnd + (number - kSalvo) * kPause;
        const int age = layout.age - start;
        const Firework firework{number, picture.x + picture.w * (hashed(7 * number + 1) * 0.88f + 0.06f),
                                picture.y + picture.h * (hashed(7 * number + 2) * 0.3f + 0.08f),
                                layout.colour_at(number)};
        if (age < kRocketFrames) {
            draw_rocket(layout, firework, age);
        } else if (age < kFireworkFrames) {
            draw_bloom(layout, firework, age - kRocketFrames);
        }
    }
}

void draw_confetti(const Layout& layout) {
    constexpr int kPieces = 140;
    const Rect& picture = layout.surface.picture;
    const float u = layout.u;
    // The extra 20 units are 10 above and 10 below the picture, so a piece jumps back to the top
    // out of sight.
    const float lap = picture.h + 20 * u;
    for (int piece = 0; piece < kPieces; ++piece) {
        const auto draw_lot = [piece](u32 which) {
            return scatter(static_cast<u32>(piece) * 0x7FC19F87u + which * kHashFactor);
        };
        const float column = draw_lot(0), speed = (draw_lot(1) + 0.5f) * 0.8f * u, head_start = draw_lot(2) * lap;
        const float fallen = speed * (layout.age - kCrowned) - head_start;
        // The head start delays each piece by a different amount, so they do not enter in one row.
        // Until then the distance is negative, and fmod would keep that sign.
        if (fallen < 2 * u) continue;
        // A piece turns every six frames; adding its number keeps neighbours turned opposite ways.
        const bool upright = (layout.age / 6 + piece) % 2 == 0;
        fill_snapped(layout.surface,
                     {picture.x + picture.w * column + std::sin((13 * piece + layout.age) * 0.08f) * 3 * u,
                      picture.y - 10 * u + std::fmod(fallen, lap), (upright ? 2 : 4) * u, (upright ? 4 : 2) * u},
                     layout.colour_at(piece), u);
    }
}

}  // namespace

// Rays come first so that fireworks and confetti lie over them. The early return keeps the ages
// counted from the crown's landing from being negative; fireworks start later and need their own
// check. A match without a winner gets everything but the rays.
void draw_celebration(const Layout& layout) {
    if (layout.age < kCrowned) return;
    if (layout.has_winner()) draw_rays(layout);
    if (layout.age >= kFireworks) draw_fireworks(layout);
    draw_confetti(layout);
}

}  // namespace ui::results
