#include <cstdio>

#include "arena/cpu/nav_graph.h"
#include "arena/cpu/route_probe.h"
#include "arena/cpu/think.h"

namespace arena::cpu {
namespace {

const base::Switch kCpuTrace{"VO_CPU_TRACE"};

constexpr u8 kMoves = pad::kSideways | pad::kPunch | pad::kJump;

bool safe(const Think& t, float x) { return floor_safe(t.arena, x, t.me.y + 2); }

void face(Player& me, float x) { me.facing = me.x < x ? 1 : -1; }

void route_probe(Think& t) {
    const Player& me = t.me;
    if (!me.on_ground || t.lost || (std::abs(t.gy - me.y) <= 12 && std::abs(t.gx - me.x) <= 40)) return;
    Waypoint way;
    if (!route_step(t.arena, me.x, me.y, t.gx, t.gy, way)) return;
    if (std::abs(way.y - me.y) <= 4 && std::abs(way.x - me.x) <= 12) return;
    t.gx = way.x;
    t.gy = way.y;
    if (!way.jump || std::abs(way.x - me.x) >= 64) {
        if (way.y > me.y + 4) t.brain.plan = Plan::Drop;
        return;
    }
    t.brain.plan = Plan::Jump;
    t.climb = true;
    t.dx = way.x - me.x;
}

/// How far from the target a pit or hazard lies on one side; `kFar` when none within 96.
float danger_beside(const Think& t, const Player& target, float side) {
    const Field& field = t.arena.field;
    for (int d = 16; d <= 96; d += 8) {
        const float x = target.x + side * static_cast<float>(d);
        float floor = -1;
        for (float y = target.y + 2; y < 192; y += 8)
            if (field.solid_at(x, y)) {
                floor = y;
                break;
            }
        if (floor < 0 || field.hazard_at(x, floor - 8) || field.hazard_at(x, floor - 16)) return static_cast<float>(d);
    }
    return kFar;
}

void stance(Think& t) {
    Player& me = t.me;
    t.dx = t.gx - me.x;
    t.over = false;
    if (t.kind < 0 || std::abs(t.gy - me.y) > 20) return;
    const Player& target = t.target();
    float s = target.x > me.x ? -1.0f : 1.0f;
    if (t.cunning) {
        const float left = danger_beside(t, target, -1), right = danger_beside(t, target, 1);
        if (std::min(left, right) < 90) s = right <= left ? -1.0f : 1.0f;
    }
    t.dx = target.x + 15 * s - me.x;
    const float apart = me.x - target.x;
    if (apart * s < 0 && std::abs(apart) < 30 && me.on_ground && std::abs(target.y - me.y) < 8)
        t.over = target.on_ground;
    if (apart * s > 0 && std::abs(apart) > 6 && std::abs(apart) < 24) {
        t.dx = 0;
        face(me, target.x);
    }
    if (me.shield > 0) {
        t.over = false;
        t.dx = target.x - me.x;
    }
    if (me.bracelet <= 0 || !me.on_foot()) return;
    const float r = me.x < target.x ? -1.0f : 1.0f;
    const Field& field = t.arena.field;
    const float gap = std::abs(me.x - target.x);
    if (!kShootOld.present()) {
        const float rise = target.y - me.y;
        if (!(rise > -25 && rise < 3)) return;
        float stand = me.x;
        if (gap >= 60) {
            if (gap > 140) stand = target.x + 110 * r;
        } else if (!field.solid_at(me.x + 10 * r, me.y - 8) && !field.solid_at(me.x + 10 * r, me.y - 18)) {
            stand = target.x + 90 * r;
        }
        t.dx = stand - me.x;
        if (std::abs(t.dx) <= 3) {
            t.dx = 0;
            face(me, target.x);
        }
    } else if (std::abs(target.y - me.y) < 14) {
        const float stand = gap > 120 ? target.x + 100 * r : gap < 50 ? target.x + 70 * r : me.x;
        t.dx = stand - me.x;
        if (std::abs(t.dx) <= 3) {
            t.dx = 0;
            face(me, target.x);
        }
    }
}

void write_trace(const Think& t) {
    if (kCpuTrace.number() != t.p + 1) return;
    const Player& me = t.me;
    std::fprintf(stderr,
                 "cpu f%d P%d at %.1f,%.1f t %d g %.1f,%.1f dx %.1f climb %d over %d plan %d wander %d %.0f,%.0f pad "
                 "%02x lost %d\n",
                 t.arena.frame, t.p + 1, static_cast<double>(me.x), static_cast<double>(me.y), t.kind,
                 static_cast<double>(t.gx), static_cast<double>(t.gy), static_cast<double>(t.dx), t.climb ? 1 : 0,
                 t.over ? 1 : 0, static_cast<int>(t.brain.plan), t.brain.wander_timer,
                 static_cast<double>(t.brain.wander_x), static_cast<double>(t.brain.wander_y), t.pad, t.lost ? 1 : 0);
}

void brake(Think& t) {
    const Player& me = t.me;
    if (std::abs(me.vx) <= 0.2f || me.ride == Ride::Whirlskiff || me.ride == Ride::Boat) return;
    if (!safe(t, me.x + (4 * me.vx * me.vx + 6) * static_cast<float>(sign_of(me.vx))))
        t.pad = with_direction(t.pad, -sign_of(me.vx));
}

void footing(Think& t) {
    const Player& me = t.me;
    const int d = pad_direction(t.pad);
    if (!me.on_ground) {
        if (me.ride == Ride::Whirlskiff || me.hurt != 0) return;
        if (!safe(t, me.x) || !safe(t, me.x + 16 * me.vx)) {
            t.pad = with_direction(t.pad, me.x < 128 ? 1 : -1);
        } else if (d != 0) {
            const float fd = static_cast<float>(d);
            if (!safe(t, me.x + 12 * fd) || !safe(t, me.x + 16 * me.vx + 8 * fd)) t.pad = with_direction(t.pad, 0);
        }
        return;
    }
    if (t.lost) return;
    if (d == 0) {
        brake(t);
        return;
    }
    const float fd = static_cast<float>(d);
    const float v = fd * me.vx;
    const float extra = v > 0 ? 2 * me.vx * me.vx : 0;
    const bool walk_off = t.brain.plan == Plan::Drop && safe(t, t.gx) && (t.gx - me.x) * fd > 0 &&
                          safe(t, me.x + 10 * fd) && (safe(t, me.x + 18 * fd) || std::abs(t.gx - me.x) < 18) &&
                          v < 1.2f;
    if (!safe(t, me.x) && safe(t, me.x + 16 * fd) && safe(t, me.x + 24 * fd)) return;
    if (walk_off || (safe(t, me.x + (extra + 8) * fd) && safe(t, me.x + (extra + 14) * fd))) return;

    const Field& field = t.arena.field;
    int width = 0;
    for (int w = 24; w <= 72 && width == 0; w += 8)
        for (int h = -40; h <= 8; h += 8) {
            const float x = me.x + static_cast<float>(w) * fd;
            if (field.solid_at(x, me.y + static_cast<float>(h) + 2) &&
                !field.solid_at(x, me.y + static_cast<float>(h) - 6)) {
                width = w;
                break;
            }
        }
    if (width > 0 && (t.gx - me.x) * fd > std::min(static_cast<float>(width) - 4, 30.0f)) {
        if (me.ride == Ride::Boat) return;
        if (safe(t, me.x + 8 * fd) || width <= 32) {
            t.pad |= pad::kJump;
            t.gap_jump = true;
            return;
        }
    }
    if (me.ride == Ride::Whirlskiff || me.ride == Ride::Boat) return;
    t.pad = with_direction(t.pad, 0);
    if (v > 0.2f)
        t.pad = with_direction(t.pad, -d);
    else
        brake(t);
}

Next button_and_climb(Think& t) {
    Player& me = t.me;
    const bool at_button = std::abs(t.gx - me.x) < 5;
    if (t.kind == goal::kLure && at_button && me.on_ground) {
        t.pad &= static_cast<u8>(~kMoves);
        me.facing = t.button_side;
        return Next::Finish;
    }
    if (t.kind == goal::kButton && at_button) {
        t.pad = with_direction(t.pad, t.button_side);
        if (me.facing != t.button_side) return Next::Finish;
        if (!(me.prev_pad & pad::kPunch)) t.pad |= pad::kPunch;
        return Next::Finish;
    }
    if (t.climb && me.on_ground && (draw(t.arena) & 1) == 0)
        t.pad = static_cast<u8>(with_direction(t.pad, t.gx > me.x ? 1 : -1) | pad::kJump);
    return Next::GoOn;
}

/// A breakable block at one of two heights beside the player, with no skull box by it.
bool block_at(const Think& t, float x, float y1, float y2) {
    const Field& field = t.arena.field;
    for (const float y : {y1, y2})
        if (field.breakable_at(x, y)) return !skull_box_near(field, x, y);
    return false;
}

bool dig_block(const Think& t) {
    const float bx = t.brain.dig_side < 0 ? t.me.x + 13 : t.me.x - 13;
    return block_at(t, bx, t.me.y - 14, t.me.y - 6);
}

/// Whether the fist, thrown from here, would land short of the block that the plan means to break. The stand point
/// is allowed 6 pixels either way, but the fist reaches only 3 pixels into the block from it.
bool short_of_block(const Think& t, int wanted) {
    const DigPlan& plan = t.brain.dig;
    if (plan.next_row < 0 || !t.arena.field.breakable.get(plan.next_row, plan.next_col)) return false;
    const int fist = column_of(t.me.x + 13.0f * static_cast<float>(wanted)) / 2;
    return (plan.next_col / 2 - fist) * wanted > 0;
}

Next dig_here(Think& t) {
    Player& me = t.me;
    const DigPlan& plan = t.brain.dig;
    if (!t.digging || t.kind != goal::kBox) return Next::GoOn;
    const float rise = plan.stand_y - me.y;
    if (std::abs(plan.stand_x - me.x) >= 6 || rise <= -4 || rise >= 60 || !me.on_foot() || me.hurt != 0)
        return Next::GoOn;
    t.pad &= static_cast<u8>(~kMoves);
    const int wanted = t.brain.dig_side < 0 ? 1 : -1;
    if (me.facing != wanted) {
        t.pad = with_direction(t.pad, wanted);
        return Next::Finish;
    }
    if (dig_block(t)) {
        if (!(me.prev_pad & pad::kPunch)) t.pad |= pad::kPunch;
    } else if (me.on_ground && short_of_block(t, wanted)) {
        t.pad = with_direction(t.pad, wanted);
    } else if (!me.on_ground) {
        if (me.vy < 0) t.pad |= pad::kJump;
    } else if (std::abs(plan.stand_y - me.y) < 4 && me.punch == 0 && std::abs(me.vx) < 0.5f) {
        t.pad |= pad::kJump;
    }
    return Next::Finish;
}

Next approach_box(Think& t) {
    const Player& me = t.me;
    if (t.kind != goal::kBox) return Next::GoOn;
    const float gap = std::abs(t.gx - me.x);
    if (t.dig_mode() && me.on_ground && me.on_foot() && std::abs(t.gy - me.y) < 2 && gap >= (t.digging ? 5 : 7) &&
        gap < 24) {
        const Nav& nav = t.arena.cpu.nav;
        const int here = stretch_at(nav, me.x, me.y);
        if (here >= 0 && here == stretch_at(nav, t.gx, t.gy)) {
            t.pad &= static_cast<u8>(~kMoves);
            const int d = t.gx > me.x ? 1 : -1;
            if (!(static_cast<float>(d) * me.vx >= 0.75f || gap <= 4 * me.vx * me.vx + 1))
                t.pad = with_direction(t.pad, d);
            return Next::Finish;
        }
    }
    if (gap >= 8 || std::abs(t.gy - me.y) >= 48) return Next::GoOn;
    t.pad = with_direction(t.pad, t.brain.dig_side < 0 ? 1 : -1);
    if (dig_block(t)) {
        if (!(me.prev_pad & pad::kPunch)) t.pad |= pad::kPunch;
        return Next::Finish;
    }
    if (!me.on_ground || std::abs(t.gy - me.y) >= 4) return Next::Finish;
    t.pad |= pad::kJump;
    return Next::Finish;
}

Next blocks_and_walls(Think& t) {
    Player& me = t.me;
    const Field& field = t.arena.field;
    const float ax = t.dx <= 0 ? me.x - 14 : me.x + 14;
    if (me.on_ground && me.on_foot() && std::abs(t.dx) > 3 && block_at(t, ax, me.y - 6, me.y - 14) &&
        (draw(t.arena) & 1) == 0) {
        me.facing = t.dx > 0 ? 1 : -1;
        t.pad = static_cast<u8>((t.pad & ~(pad::kSideways | pad::kPunch)) | pad::kPunch);
        return Next::Finish;
    }
    if (me.on_ground && (field.solid_at(ax, me.y - 6) || t.gy - me.y < -20) && safe(t, ax) && draw(t.arena) % 6 == 0)
        t.pad |= pad::kJump;
    if (!me.on_ground && me.on_foot() && me.hurt == 0) {
        const float fx = me.facing > 0 ? me.x + 13 : me.x - 13;
        if (block_at(t, fx, me.y - 14, me.y - 6) && (draw(t.arena) & 1) == 0) t.pad |= pad::kPunch;
    }
    return Next::GoOn;
}

void whirlskiff(Think& t) {
    const Player& me = t.me;
    if (me.ride != Ride::Whirlskiff) return;
    const float gap = t.gy - me.y;
    const Field& field = t.arena.field;
    if (!kShootOld.present()) {
        if ((gap < -3 || t.lost || me.y > 150) && me.lift == 0 && !(me.prev_pad & pad::kJump) &&
            !field.solid_at(me.x - 8, me.y - 44) && !field.solid_at(me.x + 8, me.y - 44) &&
            !field.solid_at(me.x, me.y - 44))
            t.pad |= pad::kJump;
    } else if ((gap < -8 || t.lost || me.y > 150) && t.arena.frame % 6 == t.p) {
        t.pad |= pad::kJump;
    }
}

void cane(Think& t) {
    const Player& me = t.me;
    t.brain.cane_jump = false;
    if (!me.on_foot() || me.cane <= 0 || me.hurt != 0) return;
    if ((t.gy - me.y < -12 || t.lost) && me.y > 40) {
        t.pad |= pad::kJump;
        if (!me.on_ground) t.brain.cane_jump = true;
    }
}

}  // namespace

bool floor_safe(const Arena& arena, float x, float y0) {
    if (y0 >= 192) return false;
    const Field& field = arena.field;
    for (const float px : {x - 4, x + 4}) {
        float y = y0;
        while (y < 192 && !field.solid_at(px, y)) y += 8;
        if (y >= 192 || field.hazard_at(px, y - 8)) return false;
        for (const SkullBlock& block : field.skull_blocks)
            if (block.x <= px && px < block.x + 16 && block.y <= y && y < block.y + 8) return false;
    }
    return true;
}

Next run_steering(Think& t) {
    route_probe(t);
    if (!t.climb) stance(t);
    if (std::abs(t.dx) > 3) t.pad |= t.dx > 0 ? pad::kRight : pad::kLeft;
    write_trace(t);
    footing(t);
    if (t.over && draw(t.arena) % 3 == 0) {
        const Player& target = t.target();
        t.pad = static_cast<u8>(with_direction(t.pad, t.me.x < target.x ? 1 : -1) | pad::kJump);
    }
    if (button_and_climb(t) == Next::Finish || dig_here(t) == Next::Finish || approach_box(t) == Next::Finish ||
        blocks_and_walls(t) == Next::Finish)
        return Next::Finish;
    whirlskiff(t);
    cane(t);
    return Next::GoOn;
}

}  // namespace arena::cpu
