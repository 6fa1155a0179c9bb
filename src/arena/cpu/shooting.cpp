// The computer players' shooting: whom a shot would hit, when to fire or turn round, and where to stand to shoot.
#include "arena/cpu/think.h"

namespace game {
namespace {

using Player = Arena::Player;
using Ride = Arena::Ride;

/// By level.
struct Timing {
    int gap;        ///< frames since the last shot before another is scheduled
    int low, high;  ///< reaction delay, both ends included
    // Compared with the gap in x between the two players; a player at this distance or beyond is
    // left out of the aim.
    float reach;
};

constexpr std::array kTimings{Timing{120, 30, 64, 110}, Timing{40, 10, 26, kFar}, Timing{0, 0, 3, kFar}};

// Level numbers other than 1 and 2 fall back to the first and slowest row, so the index stays
// inside the table.
const Timing& timing(CpuLevel level) {
    const int level_index = level_number(level);
    return kTimings[static_cast<std::size_t>(level_index == 1 || level_index == 2 ? level_index : 0)];
}

// Riding the Whirlskiff skips the other conditions, the bracelet included.
bool may_shoot(const Player& me) {
    if (me.ride == Ride::Whirlskiff) return true;
    return me.on_foot() && me.bracelet > 0 && me.shield <= 0 && me.capsule == 0 && !me.crouch;
}

// Player indexes, -1 for none. The one in line is the nearest that a shot the way the player faces
// would hit; the one behind is the first by index, more than 20 pixels off, that a shot the other
// way would hit.
struct Aim {
    int in_line = -1, behind = -1;
};

Aim find_targets(const Arena& arena, int p, const Timing& timing) {
    const Player& me = arena.players[static_cast<std::size_t>(p)];
    Aim aim;
    float best = kFar;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = arena.players[static_cast<std::size_t>(other_index)];
        if (other_index == p || arena.teammates(p, other_index) || !other.in_play()) continue;
        if (other.safe > 0 || other.powder > 0 || other.shield > 0 || other.launch_frames != 0) continue;
        float distance = 0;
        if (arena.shot_hits(p, other_index, me.direction(), &distance) && distance < timing.reach && distance < best) {
            aim.in_line = other_index;
            best = distance;
        } else if (aim.behind < 0 && arena.shot_hits(p, other_index, -me.direction(), &distance) &&
                   distance < timing.reach && distance > 20) {
            aim.behind = other_index;
        }
    }
    return aim;
}

// Turns only with nobody in line and the last shot nearly over. Level numbers other than 1 and 2
// also need a one in four draw, so they take longer to turn.
void turn_round(Arena& arena, const Player& me, const Aim& aim, CpuLevel level, u8& pad) {
    if (aim.in_line >= 0 || aim.behind < 0 || me.cooldown > 2 || me.punch != 0) return;
    if (level_number(level) != 1 && level_number(level) != 2 && (arena.next_random() & 3) != 0) return;
    pad = with_direction(pad, -me.direction());
}

// Presses punch for a shot that is due, or calls it off. Setting `fire_at` to -1 drops the shot;
// leaving it alone, as during the cooldown, keeps it due for another try on a later frame.
void fire_test(Arena& arena, int p, const Aim& aim, CpuLevel level, u8& pad) {
    Player& me = arena.players[static_cast<std::size_t>(p)];
    if (me.cooldown > 0 || me.punch > 0) return turn_round(arena, me, aim, level, pad);
    // Whoever was in line at scheduling may have moved off during the delay. Hard then drops the
    // shot, while the other levels may still fire because of the remembered target.
    if (aim.in_line < 0) {
        // The clamp keeps a `shot_target` of -1 from indexing outside the array; the test below
        // then refuses that shot.
        const Player& other = arena.players[static_cast<std::size_t>(std::clamp(me.shot_target, 0, kPlayers - 1))];
        const bool in_front = me.facing > 0 ? other.x > me.x : other.x < me.x;
        bool fire = false;
        if (level == CpuLevel::Hard || other.out != 0 || me.shot_target < 0) {
            fire = false;
        } else if (level == CpuLevel::Normal) {
            if (other.lives > 0 && in_front) fire = std::abs(other.y - me.y) < 28 || (arena.next_random() & 1) == 0;
        } else {
            fire = other.lives > 0;
        }
        if (!fire) {
            me.fire_at = -1;
            return turn_round(arena, me, aim, level, pad);
        }
    }
    // A punch held on the last frame is let go first, so that the next press is a new one. The
    // shot stays due meanwhile.
    if (me.prev_pad & pad::kPunch) {
        pad &= static_cast<u8>(~pad::kPunch);
        return;
    }
    pad |= pad::kPunch;
    if (me.on_ground && me.ride != Ride::Whirlskiff) pad = with_direction(pad, 0);
    me.fire_at = -1;
    me.last_shot = arena.frame;
}

void schedule(Arena& arena, int p, const Aim& aim, const Timing& timing, CpuLevel level, u8& pad) {
    if (arena.frame - arena.players[static_cast<std::size_t>(p)].last_shot < timing.gap) return;
    const u32 drawn = arena.next_random();
    arena.players[static_cast<std::size_t>(p)].shot_target = aim.in_line;
    // Both ends can come up: with 10 and 26 the remainder is 0 to 16, so the delay is 10 to 26
    // frames.
    const int delay = timing.low + static_cast<int>(drawn % static_cast<u32>(timing.high - timing.low + 1));
    arena.players[static_cast<std::size_t>(p)].fire_at = arena.frame + delay;
    // The check for a due shot in `cpu_shoot` is already past on this frame, so a delay of 0 is
    // handled here.
    if (delay == 0) fire_test(arena, p, aim, level, pad);
}

}  // namespace

// Plays the shot forward frame by frame against the target's predicted path, until it hits, meets
// something solid or runs out of frames. On foot it covers 12 + 40 * 4 = 172 pixels. `distance` is
// written only on a hit.
bool Arena::shot_hits(int shooter, int target, int direction, float* distance) const {
    const Player& me = players[static_cast<std::size_t>(shooter)];
    const Player& other = players[static_cast<std::size_t>(target)];
    const bool rotor = me.ride == Ride::Whirlskiff;
    const float ahead = direction > 0 ? 1.0f : -1.0f;
    float shot = me.x + ahead * (rotor ? 14.0f : 12.0f);
    const float speed = rotor ? 4.5f : 4.0f;
    const int frames = rotor ? 50 : 40;
    const float height = me.y - 23;
    float x = other.x, y = other.y, vy = other.vy;
    const bool falls = !other.on_ground && other.on_foot();
    // A target on the ground is led by half its speed, one in the air by its full speed, up to 2
    // pixels a frame.
    const float vx = std::clamp(other.vx, -2.0f, 2.0f) * (other.on_ground ? 0.5f : 1.0f);
    for (int frame = 0; frame < frames; ++frame) {
        shot += ahead * speed;
        if (shot < -256 || shot > 512 || solid_at(shot, height)) return false;
        x += vx;
        if (falls) {
            vy = std::min(vy + 0.25f, 4.0f);
            y = std::min(y + vy, 200.0f);
        }
        // With both on the same level, a standing target is 11 from the shot's height and is hit,
        // but a crouching one is 19 away and is missed.
        const bool body = other.crouch ? std::abs(y - 4 - height) < 5 : std::abs(y - 12 - height) < 12;
        if (std::abs(x - shot) < 8 && body) {
            // The gap between the players now, not at the moment of the hit.
            if (distance) *distance = std::abs(other.x - me.x);
            return true;
        }
    }
    return false;
}

void Arena::cpu_shoot(int index, u8& pad) {
    Player& me = players[static_cast<std::size_t>(index)];
    if (!may_shoot(me)) return;
    const CpuLevel level = cpu_level;
    // Below Hard, a punch set by earlier steps is removed, even on frames that return just below,
    // so that shots keep to the schedule.
    if (level != CpuLevel::Hard) pad &= static_cast<u8>(~pad::kPunch);
    if (me.hurt > 0 || me.fly > 0 || countdown > kGoCountdown || pause > 0) return;
    const Timing& level_timing = timing(level);
    const Aim aim = find_targets(*this, index, level_timing);
    const bool due = me.fire_at >= 0 && frame >= me.fire_at;
    // A punch under way cancels the pending shot; a new one is scheduled at once if somebody is in
    // line and the level's gap has passed.
    if (me.punch > 0) {
        me.fire_at = -1;
        if (aim.in_line >= 0) schedule(*this, index, aim, level_timing, level, pad);
    } else if (aim.in_line < 0) {
        if (due)
            fire_test(*this, index, aim, level, pad);
        else
            turn_round(*this, me, aim, level, pad);
    } else if (me.fire_at < 0) {
        schedule(*this, index, aim, level_timing, level, pad);
    } else if (due) {
        fire_test(*this, index, aim, level, pad);
    }
}

// Tries the wanted distance first, then others, each on the shooter's own side before the far
// side: for 80 the order is 80, 60, 100, 40. Without a fitting spot it gives the target's own x.
float Arena::shooting_spot(int shooter, int target, float distance) const {
    const Player& me = players[static_cast<std::size_t>(shooter)];
    const Player& other = players[static_cast<std::size_t>(target)];
    const float first = me.x >= other.x ? 1.0f : -1.0f;
    for (const float offset : {distance, distance - 20, distance + 20, distance - 40})
        for (const float side : {first, -first}) {
            const float spot = other.x + side * offset;
            if (spot < kStandLeft || spot > kStandRight) continue;
            const float floor = other.y + 2;
            // The floor must be at the target's level and reach 4 pixels to both sides, with free
            // room at two heights above it.
            if (solid_at(spot, floor) && solid_at(spot - 4, floor) && solid_at(spot + 4, floor) &&
                !solid_at(spot, other.y - 6) && !solid_at(spot, other.y - 20) && !hazard_at(spot, other.y - 6))
                return spot;
        }
    return other.x;
}

}  // namespace game
