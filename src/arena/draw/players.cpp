// The players' share of the sprite pass.
#include <cmath>

#include "arena/draw/art_rom.h"
#include "arena/draw/patterns.h"
#include "arena/draw/sprite_pass.h"
#include "arena/draw/tiles.h"
#include "base/bytes.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"

namespace game {
namespace {

using ItemKind = Arena::ItemKind;
using Player = Arena::Player;
using Ride = Arena::Ride;

const base::Switch kArenaDrawlog{"VO_ARENA_DRAWLOG", base::Switch::each_time};

constexpr float kOutRise = -1.25f;  ///< how fast the knocked-out figure rises
// No part of a player is drawn while `entry_delay` is above this; from here down to 1
// `draw_entering` shows the arrival.
constexpr int kEntryFrames = 50;
constexpr int kBodyShows = 42;  ///< of `entry_delay`
constexpr int kBeamGone = 20;
constexpr float kDim = 0.35f;  ///< a blinking ride
constexpr float kSafe = 0.45f;
constexpr float kSafeUnderWater = 1.55f;
// The shade at which an arriving body starts, in place of 0.
constexpr float kFaintest = 0.12f;
// Widths used to centre a picture, whatever its pieces span, so that the body doesn't shift
// sideways when poses of different widths follow each other.
constexpr int kFootWidth = 16, kSkiffWidth = 24;
constexpr int kMarkerBlinkFrames = 150;

/// A layout and how it is drawn.
struct Pose {
    // Offset of the sprite layout entry in the ROM.
    u32 layout = 0;
    bool mirror = false;
    int width = 0;  ///< 0 for the layout's own
    // Places the picture as if it were 24 high, as `put_layout` does it.
    bool fixed_height = false;
};

u32 right_or_left(const Player& player, u32 right, u32 left) { return player.facing > 0 ? right : left; }

// A ride decides the picture alone, whatever the rider does. On foot the first match wins: punch,
// air, crouch, walk, stand. Bike and boat have one layout that is mirrored to face left, while the
// other pictures have a layout for each side.
Pose choose_pose(const Arena& arena, const Player& player) {
    const ByteSpan rom = arena.rom;
    const bool right = player.facing > 0;
    switch (player.ride) {
        case Ride::Bike: return {player.ride_anim / 6 % 2 == 1 ? art::kBikeBounce : art::kBike, !right};
        case Ride::Whirlskiff:
            return {table_frame(rom, right_or_left(player, art::kRotorRight, art::kRotorLeft), player.rotor_frame),
                    false, kSkiffWidth};
        case Ride::Boat: return {art::kBoat, !right};
        case Ride::OnFoot: break;
    }
    Pose pose{0, false, kFootWidth, player.crouch};
    // With the fist out, a crouching player keeps the crouch or air picture; only `punch` itself
    // overrides it.
    const bool fist_out = player.fist_punch > 0 && player.fist > 0;
    if (player.punch > 0 || (fist_out && !player.crouch))
        pose.layout = right_or_left(player, art::kPunchRight, art::kPunchLeft);
    else if (!player.on_ground)
        pose.layout = right_or_left(player, art::kAirRight, art::kAirLeft);
    else if (fist_out || player.crouch)
        pose.layout = right_or_left(player, art::kCrouchRight, art::kCrouchLeft);
    else if (std::abs(player.vx) > 0.05f) {
        const u32 table = right_or_left(player, art::kWalkRight, art::kWalkLeft);
        // `floor_mod` keeps the frame within 0 to 3 even for a negative `walk_frame`: -1 gives 3,
        // read at table + 7.
        pose.layout = base::word_at(rom, table + 1 + 2 * static_cast<u32>(base::floor_mod(player.walk_frame, 4)));
    } else {
        pose.layout = right_or_left(player, art::kStandRight, art::kStandLeft);
    }
    return pose;
}

/// Moves the label above the highest pixel that shows of the pieces from `first` on.
void clear_label(const Pass& pass, std::size_t first, float& label) {
    // Stays at this value when no piece has a visible pixel, and the label is then left alone.
    int top = 1 << 20;
    for (std::size_t i = first; i < pass.list.size(); ++i) {
        // Reads the patterns back from video memory, so the pieces' tiles must be loaded by now. A
        // piece at y 80 whose first visible row is 3 gives a top of 83 and a label no lower than
        // 81.
        const int row = first_row_shown(read_tile(pass.machine.vdp, pass.list[i].tile));
        if (row < 8) top = std::min(top, pass.list[i].y + row);
    }
    if (top != 1 << 20) label = std::min(label, static_cast<float>(top - 2));
}

// Centres a row of one marker a life, 6 pixels apart: three lives start at x - 8, then x - 2 and x
// + 4. Without lives nothing is added.
void put_markers(Pass& pass, int p, float x, int y) {
    const int lives = pass.arena.players[p].lives;
    for (int i = 0; i < lives; ++i) pass.add(round_px(x) - (6 * lives - 1) / 2 + 6 * i, y, tiles::kMarker + p);
}

void draw_knocked_out(Pass& pass, int p) {
    const Player& player = pass.arena.players[p];
    pass.set_motion(0, kOutRise);
    // Remembers where this player's pieces begin. It is an index because insertions into the list
    // would invalidate an iterator.
    const std::size_t first = pass.list.size();
    const u32 layout = table_frame(pass.arena.rom, art::kKnockedOut, player.out / 8);
    Arena::put_layout(pass, layout, p, p, player.out_x, player.out_fall, false, true, kFootWidth, false);
    float label = player.out_fall - 24;
    // The crown goes in at `first`, so `clear_label` scans it too and the markers end up above it.
    Arena::put_crown(pass, p, first, label);
    clear_label(pass, first, label);
    put_markers(pass, p, player.out_x, round_px(label) - 6);
}

void draw_entering(Pass& pass, int p) {
    const Arena& arena = pass.arena;
    const Player& player = arena.players[p];
    const int d = player.entry_delay;
    const int marker = tiles::kMarker + p;
    pass.set_motion(0, 0);

    // A column of markers between the top of the screen and the player. It is left out when the
    // player is too high for it to have any length.
    if (d > kBeamGone && player.y - 16 >= -8) {
        // The lower end runs down over the first 12 frames and the upper end follows from 34 on.
        // With y 100, `hi` is -8 at d 50, 38 at 44 and 84 at 38; `lo` is -8 until 34 and 38 at 27.
        const float hi = std::min((kEntryFrames - d) / 12.0f, 1.0f) * (player.y - 8) - 8;
        const float lo = d > 34 ? -8 : (34 - d) / 14.0f * (player.y - 8) - 8;
        for (float c = player.y - 16; c >= -8; c -= 6)
            if (c >= lo && c <= hi) pass.add(round_px(player.x - 3), round_px(c), marker);
    }

    if (d <= kBodyShows) {
        const std::size_t first = pass.list.size();
        const u32 layout = right_or_left(player, art::kStandRight, art::kStandLeft);
        Arena::put_layout(pass, layout, p, p, player.x, player.y, false, false, 0, false);
        const float cap = arena.countdown > 0 || arena.under_water ? 1.0f : kSafe;
        // The body fades in as `d` falls: 0.12 at 42, 0.5 at 31, 1 at 20, each cut to the cap. The
        // cap `kSafe` is also what `shade_in_play` gives a safe player out of water.
        const float shade = std::clamp((kBodyShows - d) / 22.0f, kFaintest, cap);
        for (std::size_t i = first; i < pass.list.size(); ++i) pass.list[i].shade = shade;
        // Only there because `put_crown` wants a label to move; no markers are drawn here. The
        // crown comes after the shading loop and so keeps full shade.
        float label = player.y - 26;
        Arena::put_crown(pass, p, first, label);
    }

    // A ring of eight markers, 45 degrees apart, that turns and widens as `d` falls: radius 6 at
    // 36, 43.7 at 7. From 14 down it shows on even frames only.
    if (d >= 7 && d <= 36 && (d > 14 || arena.frame % 2 == 0)) {
        for (int i = 0; i < 8; ++i) {
            const float angle = 0.785398f * static_cast<float>(i) + 0.05f * static_cast<float>(kEntryFrames - d);
            const float radius = 1.3f * static_cast<float>(36 - d) + 6;
            pass.add(round_px(player.x - 3 + std::cos(angle) * radius),
                     round_px(player.y - 14 + std::sin(angle) * radius * 0.8f), marker);
        }
    }
}

// Logs only players who are hurt or off the ground, and tests that before the switch is looked up.
void log_draw(const Arena& arena, int p, float motion_x, u32 layout) {
    const Player& player = arena.players[p];
    if (player.hurt <= 0 && player.on_ground) return;
    if (!kArenaDrawlog.present()) return;  // looked up on each call
    base::trace(
        "draw f%d P%d x %.2f lx %.2f mvx %.2f right %d d %04x hurt %d fly %d ground %d poison %d safe %d vx "
        "%.2f\n",
        arena.frame, p + 1, static_cast<double>(player.x), static_cast<double>(player.prev_x),
        static_cast<double>(motion_x), player.facing > 0 ? 1 : 0, layout, player.hurt, player.fly,
        player.on_ground ? 1 : 0, player.stun, player.safe, static_cast<double>(player.vx));
}

// The dimming of a blinking ride replaces the shade of a safe player; the two are not multiplied.
float shade_in_play(const Arena& arena, const Player& player) {
    float shade = 1;
    if (player.safe > 0 && player.powder == 0) shade = arena.under_water ? kSafeUnderWater : kSafe;
    if (!player.on_foot()) {
        const bool knocked = player.ride_knock > 0 && arena.frame / 3 % 2 == 1;
        // A knocked ride blinks every 3 frames, one in its last 120 ticks every 6.
        if (knocked || (player.ride_timer <= 120 && arena.frame / 6 % 2 == 1)) shade = kDim;
    }
    return shade;
}

// The icon over the head, by rank. When `power_visible` turns down a power for this frame, the
// next one held takes its place.
ItemKind icon_of(const Player& player, int frame) {
    if (power_visible(player.bracelet, frame)) return ItemKind::Bracelet;
    if (player.capsule != 0) return player.capsule == 1 ? ItemKind::CapsuleA : ItemKind::CapsuleB;
    if (power_visible(player.cane, frame)) return ItemKind::Cane;
    if (power_visible(player.fist, frame)) return ItemKind::BigFist;
    return ItemKind::None;
}

void draw_in_play(Pass& pass, int p) {
    const Arena& arena = pass.arena;
    const Player& player = arena.players[p];
    const Pose pose = choose_pose(arena, player);
    // One pixel either way, changing sides every 2 frames. It moves the body only; motion and
    // labels use the plain `player.x`.
    const float shake = player.stun > 0 ? (arena.frame / 2 % 2 == 1 ? 1.0f : -1.0f) : 0.0f;
    // A step of 8 pixels or more counts as a jump to another place, not as movement: from 100 to
    // 103.5 gives 3.5, from 250 to 2 gives 0.
    const auto motion = [](float now, float before) { return std::abs(now - before) >= 8 ? 0.0f : now - before; };
    pass.set_motion(motion(player.x, player.prev_x), motion(player.y, player.prev_y));
    log_draw(arena, p, pass.motion_x, pose.layout);

    const std::size_t first = pass.list.size();
    Arena::put_layout(pass, pose.layout, p, p, player.x + shake, player.y, pose.mirror, false, pose.width,
                      pose.fixed_height && player.on_foot());

    if (player.on_foot() && player.fist > 0 && (player.punch > 0 || (player.fist_punch > 0 && !player.crouch))) {
        const bool right = player.facing > 0;
        const int x = round_px(player.x) + (right ? 8 : -23), y = round_px(player.y) - 21;
        const int t = right ? tiles::kFistRight : tiles::kFistLeft;
        const std::array<Arena::SpriteEntry, 4> fist{{
            {x, y, t, pass.motion_x, pass.motion_y, 1},
            {x + 8, y, t + 1, pass.motion_x, pass.motion_y, 1},
            {x, y + 8, t + 2, pass.motion_x, pass.motion_y, 1},
            {x + 8, y + 8, t + 3, pass.motion_x, pass.motion_y, 1},
        }};
        // The list runs front to back, so inserting at `first` puts the fist before the body. It
        // happens ahead of the shading loop, so the fist gets the body's shade.
        pass.list.insert(pass.list.begin() + static_cast<std::ptrdiff_t>(first), fist.begin(), fist.end());
    }
    const float shade = shade_in_play(arena, player);
    // Must come before the crown, markers and icon are added, as those are not to be dimmed.
    for (std::size_t i = first; i < pass.list.size(); ++i) pass.list[i].shade = shade;

    float label = player.y - (player.crouch ? 22.0f : 26.0f);
    Arena::put_crown(pass, p, first, label);
    clear_label(pass, first, label);

    const ItemKind icon = icon_of(player, arena.frame);
    // Keeps everything on the screen: markers begin 6 above the label, and an icon's top 28 above
    // it, so a label of 7 or 29 puts the topmost row at y 1.
    const float lowest = icon != ItemKind::None ? 29.0f : 7.0f;
    const float motion_y = pass.motion_y;
    if (label < lowest) {
        label = lowest;
        // A label held at its limit no longer follows the player up and down, so the markers get
        // no vertical motion. The player's own value is put back after them.
        pass.motion_y = 0;
    }
    // While it lasts, the markers are hidden in 4 of every 8 frames, and only for a player with
    // fewer lives than the setting.
    const bool blink = base::within(player.safe, 1, kMarkerBlinkFrames - 1) && (arena.frame & 4) != 0 &&
                       player.lives < arena.lives_setting;
    if (!blink) put_markers(pass, p, player.x, trunc_px(label) - 6);
    pass.motion_y = motion_y;

    Arena::put_item_icon(pass, icon, player.x, label - 12);

    if (power_visible(player.shield, arena.frame)) {
        // Offset x, offset y and tile. Tiles 0 and 1 form the top, and tile 2 is used four times
        // for the sides. Added last, they lie behind the player's other pieces.
        constexpr std::array<std::array<int, 3>, 6> kPieces{
            {{4, 0, 0}, {12, 0, 1}, {3, 8, 2}, {20, 8, 2}, {3, 16, 2}, {20, 16, 2}}};
        const int x = round_px(player.x) - 12, y = round_px(player.y) - 25;
        for (const auto& [dx, dy, tile] : kPieces) pass.add(x + dx, y + dy, tiles::kShield + tile);
    }
}

}  // namespace

// `out` is tested before `lives`, so a player who has just lost the last life is still shown being
// knocked out.
void draw_player(Pass& pass, int p) {
    const Player& player = pass.arena.players[p];
    if (!player.present()) return;
    if (player.out != 0) return draw_knocked_out(pass, p);
    if (player.lives <= 0 || player.entry_delay > kEntryFrames) return;
    if (player.entry_delay >= 1) return draw_entering(pass, p);
    draw_in_play(pass, p);
}

}  // namespace game
