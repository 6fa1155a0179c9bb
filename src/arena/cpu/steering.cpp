// Getting to the goal when the graph follower does not steer: the route probe, the stance beside the target, the
// footing, the trapdoor's button, digging at a box, blocks and walls, and flying with the Whirlskiff and the cane.
#include "arena/cpu/nav_graph.h"
#include "arena/cpu/route_probe.h"
#include "arena/cpu/think.h"
#include "base/log.h"

namespace game {
namespace {

using Plan = Arena::Plan;
using Player = Arena::Player;
using Ride = Arena::Ride;

const base::Switch kCpuTrace{"VO_CPU_TRACE"};

constexpr u8 kMoves = pad::kSideways | pad::kPunch | pad::kJump;
constexpr float kScreenBottom = tss::kScreenHeight;
constexpr float kScreenMiddle = tss::kScreenWidth / 2;
/// From the middle of the feet to where a punch meets a block.
constexpr float kFistReach = 13;
/// Speeds, in pixels a frame, below which the player counts as standing.
constexpr float kStill = 0.2f;
/// How near its stand point a digging player punches from.
constexpr float kNearStand = 6;

void face(Player& me, float x) { me.facing = me.x < x ? 1 : 0; }

void route_probe(Think& think) {
    const Player& me = think.me;
    if (!me.on_ground || think.lost || (std::abs(think.gy - me.y) <= 12 && std::abs(think.gx - me.x) <= 40)) return;
    Waypoint way;
    if (!think.arena.route_step(me.x, me.y, think.gx, think.gy, way)) return;
    if (std::abs(way.y - me.y) <= 4 && std::abs(way.x - me.x) <= 12) return;
    think.gx = way.x;
    think.gy = way.y;
    if (!way.jump || std::abs(way.x - me.x) >= 64) {
        if (way.y > me.y + 4) think.me.plan = Plan::Drop;
        return;
    }
    think.me.plan = Plan::Jump;
    think.climb = true;
    think.dx = way.x - me.x;
}

/// How far from the target a pit or hazard lies on one side; `kFar` when none within 96.
float danger_beside(const Think& think, const Player& target, float side) {
    for (int distance = 16; distance <= 96; distance += 8) {
        const float x = target.x + side * static_cast<float>(distance);
        float floor = -1;
        for (float y = target.y + 2; y < kScreenBottom; y += 8)
            if (think.arena.solid_at(x, y)) {
                floor = y;
                break;
            }
        if (floor < 0 || think.arena.hazard_at(x, floor - 8) || think.arena.hazard_at(x, floor - 16))
            return static_cast<float>(distance);
    }
    return kFar;
}

/// The side of the target to attack from: the player's own, or for a cunning one the side that drives the target
/// towards a pit or hazard within 90 pixels.
float attack_side(const Think& think, const Player& target) {
    const float own = target.x > think.me.x ? -1.0f : 1.0f;
    if (!think.cunning) return own;
    const float left = danger_beside(think, target, -1), right = danger_beside(think, target, 1);
    if (std::min(left, right) >= 90) return own;
    return right <= left ? -1.0f : 1.0f;
}

/// Stops within 3 pixels of `stand`, turned to the target.
void stand_at(Think& think, const Player& target, float stand) {
    think.dx = stand - think.me.x;
    if (std::abs(think.dx) <= 3) {
        think.dx = 0;
        face(think.me, target.x);
    }
}

/// With the bracelet, a place to shoot from at a distance from the target on its level.
void shooting_stance(Think& think, const Player& target) {
    const Player& me = think.me;
    const float away = me.x < target.x ? -1.0f : 1.0f;
    const float gap = std::abs(me.x - target.x);
    if (shoot_old()) {
        if (std::abs(target.y - me.y) < 14)
            stand_at(think, target, gap > 120 ? target.x + 100 * away : gap < 50 ? target.x + 70 * away : me.x);
        return;
    }
    const float rise = target.y - me.y;
    if (!(rise > -25 && rise < 3)) return;
    float stand = me.x;
    if (gap >= 60) {
        if (gap > 140) stand = target.x + 110 * away;
    } else if (!think.arena.solid_at(me.x + 10 * away, me.y - 8) &&
               !think.arena.solid_at(me.x + 10 * away, me.y - 18)) {
        stand = target.x + 90 * away;
    }
    stand_at(think, target, stand);
}

void stance(Think& think) {
    Player& me = think.me;
    think.dx = think.gx - me.x;
    think.over = false;
    if (!think.chasing() || std::abs(think.gy - me.y) > 20) return;
    const Player& target = think.target();
    const float side = attack_side(think, target);
    think.dx = target.x + 15 * side - me.x;
    const float apart = me.x - target.x;
    if (apart * side < 0 && std::abs(apart) < 30 && me.on_ground && std::abs(target.y - me.y) < 8)
        think.over = target.on_ground;
    if (apart * side > 0 && std::abs(apart) > 6 && std::abs(apart) < 24) {
        think.dx = 0;
        face(me, target.x);
    }
    if (me.shield > 0) {
        think.over = false;
        think.dx = target.x - me.x;
    }
    if (me.bracelet > 0 && me.on_foot()) shooting_stance(think, target);
}

void write_trace(const Think& think) {
    if (kCpuTrace.number() != think.p + 1) return;
    const Player& me = think.me;
    base::trace(
        "cpu f%d P%d at %.1f,%.1f t %d g %.1f,%.1f dx %.1f climb %d over %d plan %d wander %d %.0f,%.0f pad "
        "%02x lost %d\n",
        think.arena.frame, think.p + 1, static_cast<double>(me.x), static_cast<double>(me.y), think.goal_number(),
        static_cast<double>(think.gx), static_cast<double>(think.gy), static_cast<double>(think.dx),
        think.climb ? 1 : 0, think.over ? 1 : 0, static_cast<int>(think.me.plan), think.me.wander_timer,
        static_cast<double>(think.me.wander_x), static_cast<double>(think.me.wander_y), think.pad, think.lost ? 1 : 0);
}

void brake(Think& think) {
    const Player& me = think.me;
    if (std::abs(me.vx) <= kStill || me.ride == Ride::Whirlskiff || me.ride == Ride::Boat) return;
    if (!safe(think, me.x + (4 * me.vx * me.vx + 6) * static_cast<float>(sign_of(me.vx))))
        think.pad = with_direction(think.pad, -sign_of(me.vx));
}

/// In the air: steers for the middle over a pit, and lets go of a direction that leads over one.
void footing_in_air(Think& think) {
    const Player& me = think.me;
    if (me.ride == Ride::Whirlskiff || me.hurt != 0) return;
    if (!safe(think, me.x) || !safe(think, me.x + 16 * me.vx)) {
        think.pad = with_direction(think.pad, me.x < kScreenMiddle ? 1 : -1);
        return;
    }
    const int direction = pad_direction(think.pad);
    if (direction == 0) return;
    const float ahead = static_cast<float>(direction);
    if (!safe(think, me.x + 12 * ahead) || !safe(think, me.x + 16 * me.vx + 8 * ahead))
        think.pad = with_direction(think.pad, 0);
}

/// The width of the first gap, up to 72 pixels, with a landing beyond it a little above or below; 0 for none.
int gap_landing(const Think& think, float ahead) {
    const Player& me = think.me;
    for (int width = 24; width <= 72; width += 8)
        for (int height = -40; height <= 8; height += 8) {
            const float x = me.x + static_cast<float>(width) * ahead;
            const float y = me.y + static_cast<float>(height);
            if (think.arena.solid_at(x, y + 2) && !think.arena.solid_at(x, y - 6)) return width;
        }
    return 0;
}

/// Walking on the ground towards an edge: walks on, walks off for a planned drop, jumps the gap, or stops.
void footing_at_edges(Think& think, int direction) {
    const Player& me = think.me;
    const float ahead = static_cast<float>(direction);
    const float speed = ahead * me.vx;
    const float extra = speed > 0 ? 2 * me.vx * me.vx : 0;
    const bool walk_off = think.me.plan == Plan::Drop && safe(think, think.gx) && (think.gx - me.x) * ahead > 0 &&
                          safe(think, me.x + 10 * ahead) &&
                          (safe(think, me.x + 18 * ahead) || std::abs(think.gx - me.x) < 18) && speed < 1.2f;
    if (!safe(think, me.x) && safe(think, me.x + 16 * ahead) && safe(think, me.x + 24 * ahead)) return;
    if (walk_off || (safe(think, me.x + (extra + 8) * ahead) && safe(think, me.x + (extra + 14) * ahead))) return;

    const int width = gap_landing(think, ahead);
    if (width > 0 && (think.gx - me.x) * ahead > std::min(static_cast<float>(width) - 4, 30.0f)) {
        if (me.ride == Ride::Boat) return;
        if (safe(think, me.x + 8 * ahead) || width <= 32) {
            think.pad |= pad::kJump;
            think.gap_jump = true;
            return;
        }
    }
    if (me.ride == Ride::Whirlskiff || me.ride == Ride::Boat) return;
    think.pad = with_direction(think.pad, 0);
    if (speed > kStill)
        think.pad = with_direction(think.pad, -direction);
    else
        brake(think);
}

void footing(Think& think) {
    if (!think.me.on_ground) return footing_in_air(think);
    if (think.lost) return;
    const int direction = pad_direction(think.pad);
    if (direction == 0)
        brake(think);
    else
        footing_at_edges(think, direction);
}

Next button_and_climb(Think& think) {
    Player& me = think.me;
    const bool at_button = std::abs(think.gx - me.x) < 5;
    if (think.kind == GoalKind::Lure && at_button && me.on_ground) {
        think.pad &= static_cast<u8>(~kMoves);
        me.turn_to(think.button_side);
        return Next::Finish;
    }
    if (think.kind == GoalKind::Button && at_button) {
        think.pad = with_direction(think.pad, think.button_side);
        if (me.direction() != think.button_side) return Next::Finish;
        if (!(me.prev_pad & pad::kPunch)) think.pad |= pad::kPunch;
        return Next::Finish;
    }
    if (think.climb && me.on_ground && (think.arena.next_random() & 1) == 0)
        think.pad = static_cast<u8>(with_direction(think.pad, think.gx > me.x ? 1 : -1) | pad::kJump);
    return Next::GoOn;
}

/// A breakable block at one of two heights beside the player, with no skull box by it.
bool block_at(const Think& think, float x, float y1, float y2) {
    for (const float y : {y1, y2})
        if (think.arena.breakable_at(x, y)) return !think.arena.skull_box_near(x, y);
    return false;
}

bool dig_block(const Think& think) {
    const float fist = think.me.dig_side < 0 ? think.me.x + kFistReach : think.me.x - kFistReach;
    return block_at(think, fist, think.me.y - 14, think.me.y - 6);
}

/// Whether the fist, thrown from here, would land short of the block that the plan means to break. The stand point
/// is allowed `kNearStand` pixels either way, but the fist reaches only 3 pixels into the block from it: a player
/// that the approach left short of it would jump in place until it gave the block up, so it steps up instead.
bool short_of_block(const Think& think, int wanted) {
    const Arena::DigPlan& plan = think.dig_plan;
    if (plan.next_row < 0 || !think.arena.breakable.get(plan.next_row, plan.next_col)) return false;
    const int fist = column_of(think.me.x + kFistReach * static_cast<float>(wanted)) / 2;
    return (plan.next_col / 2 - fist) * wanted > 0;
}

Next dig_here(Think& think) {
    Player& me = think.me;
    const Arena::DigPlan& plan = think.dig_plan;
    if (!think.digging || think.kind != GoalKind::Box) return Next::GoOn;
    const float rise = plan.stand_y - me.y;
    if (std::abs(plan.stand_x - me.x) >= kNearStand || rise <= -4 || rise >= 60 || !me.on_foot() || me.hurt != 0)
        return Next::GoOn;
    think.pad &= static_cast<u8>(~kMoves);
    const int wanted = think.me.dig_side < 0 ? 1 : -1;
    if (me.direction() != wanted) {
        think.pad = with_direction(think.pad, wanted);
        return Next::Finish;
    }
    if (dig_block(think)) {
        if (!(me.prev_pad & pad::kPunch)) think.pad |= pad::kPunch;
    } else if (me.on_ground && short_of_block(think, wanted)) {
        think.pad = with_direction(think.pad, wanted);
    } else if (!me.on_ground) {
        if (me.vy < 0) think.pad |= pad::kJump;
    } else if (std::abs(plan.stand_y - me.y) < 4 && me.punch == 0 && std::abs(me.vx) < 0.5f) {
        think.pad |= pad::kJump;
    }
    return Next::Finish;
}

Next approach_box(Think& think) {
    const Player& me = think.me;
    if (think.kind != GoalKind::Box) return Next::GoOn;
    const float gap = std::abs(think.gx - me.x);
    if (think.dig_mode() && me.on_ground && me.on_foot() && std::abs(think.gy - me.y) < 2 &&
        gap >= (think.digging ? 5 : 7) && gap < 24) {
        const int here = think.arena.stretch_at(me.x, me.y);
        if (here >= 0 && here == think.arena.stretch_at(think.gx, think.gy)) {
            think.pad &= static_cast<u8>(~kMoves);
            const int direction = think.gx > me.x ? 1 : -1;
            if (!(static_cast<float>(direction) * me.vx >= 0.75f || gap <= 4 * me.vx * me.vx + 1))
                think.pad = with_direction(think.pad, direction);
            return Next::Finish;
        }
    }
    if (gap >= 8 || std::abs(think.gy - me.y) >= 48) return Next::GoOn;
    think.pad = with_direction(think.pad, think.me.dig_side < 0 ? 1 : -1);
    if (dig_block(think)) {
        if (!(me.prev_pad & pad::kPunch)) think.pad |= pad::kPunch;
        return Next::Finish;
    }
    if (!me.on_ground || std::abs(think.gy - me.y) >= 4) return Next::Finish;
    think.pad |= pad::kJump;
    return Next::Finish;
}

Next blocks_and_walls(Think& think) {
    Player& me = think.me;
    const float ahead_x = think.dx <= 0 ? me.x - 14 : me.x + 14;
    if (me.on_ground && me.on_foot() && std::abs(think.dx) > 3 && block_at(think, ahead_x, me.y - 6, me.y - 14) &&
        (think.arena.next_random() & 1) == 0) {
        me.facing = think.dx > 0 ? 1 : 0;
        think.pad = static_cast<u8>((think.pad & ~(pad::kSideways | pad::kPunch)) | pad::kPunch);
        return Next::Finish;
    }
    if (me.on_ground && (think.arena.solid_at(ahead_x, me.y - 6) || think.gy - me.y < -20) && safe(think, ahead_x) &&
        think.arena.next_random() % 6 == 0)
        think.pad |= pad::kJump;
    if (!me.on_ground && me.on_foot() && me.hurt == 0) {
        const float fist = me.facing > 0 ? me.x + kFistReach : me.x - kFistReach;
        if (block_at(think, fist, me.y - 14, me.y - 6) && (think.arena.next_random() & 1) == 0)
            think.pad |= pad::kPunch;
    }
    return Next::GoOn;
}

void whirlskiff(Think& think) {
    const Player& me = think.me;
    if (me.ride != Ride::Whirlskiff) return;
    const float gap = think.gy - me.y;
    if (!shoot_old()) {
        if ((gap < -3 || think.lost || me.y > 150) && me.lift == 0 && !(me.prev_pad & pad::kJump) &&
            !think.arena.solid_at(me.x - 8, me.y - 44) && !think.arena.solid_at(me.x + 8, me.y - 44) &&
            !think.arena.solid_at(me.x, me.y - 44))
            think.pad |= pad::kJump;
    } else if ((gap < -8 || think.lost || me.y > 150) && think.arena.frame % 6 == think.p) {
        think.pad |= pad::kJump;
    }
}

void cane(Think& think) {
    const Player& me = think.me;
    think.me.cane_jump = false;
    if (!me.on_foot() || me.cane <= 0 || me.hurt != 0) return;
    if ((think.gy - me.y < -12 || think.lost) && me.y > 40) {
        think.pad |= pad::kJump;
        if (!me.on_ground) think.me.cane_jump = true;
    }
}

}  // namespace

bool Arena::floor_safe(float x, float y0) const {
    if (y0 >= kScreenBottom) return false;
    for (const float px : {x - 4, x + 4}) {
        float y = y0;
        while (y < kScreenBottom && !solid_at(px, y)) y += 8;
        if (y >= kScreenBottom || hazard_at(px, y - 8) || on_skull_block(px, y)) return false;
    }
    return true;
}

Next run_steering(Think& think) {
    route_probe(think);
    if (!think.climb) stance(think);
    if (std::abs(think.dx) > 3) think.pad |= think.dx > 0 ? pad::kRight : pad::kLeft;
    write_trace(think);
    footing(think);
    if (think.over && think.arena.next_random() % 3 == 0) {
        const Player& target = think.target();
        think.pad = static_cast<u8>(with_direction(think.pad, think.me.x < target.x ? 1 : -1) | pad::kJump);
    }
    if (button_and_climb(think) == Next::Finish || dig_here(think) == Next::Finish ||
        approach_box(think) == Next::Finish || blocks_and_walls(think) == Next::Finish)
        return Next::Finish;
    whirlskiff(think);
    cane(think);
    return Next::GoOn;
}

}  // namespace game
