// The last rules of the thinking: enemies, fights, the ghost, shielded rivals, landing safely, getting unstuck
// and checking a jump.
#include "arena/cpu/think.h"

namespace arena::cpu {
namespace {

bool safe(const Think& t, float x) { return floor_safe(t.arena, x, t.me.y + 2); }

/// Whether the player can get 24 pixels away in direction `away`.
bool escape_clear(const Think& t, int away) {
    const Field& field = t.arena.field;
    const Player& me = t.me;
    for (int k = 1; k <= 3; ++k) {
        const float px = me.x + static_cast<float>(8 * k * away);
        bool floor = false;
        for (float y = me.y + 2; y <= me.y + 34 && !floor; y += 8) floor = field.solid_at(px, y);
        if (!floor || field.solid_at(px, me.y - 8) || field.solid_at(px, me.y - 18)) return false;
    }
    return true;
}

Next enemies(Think& t) {
    Player& me = t.me;
    if (!me.on_foot() || me.hurt != 0 || t.lost) return Next::GoOn;
    for (const Enemy& enemy : t.arena.enemies) {
        if (enemy.dead > 0) continue;
        const float dx = enemy.x - me.x;
        if (enemy.kind != Enemy::Kind::Spiky && std::abs(dx) < 26 && std::abs((enemy.y - 7) - (me.y - 14)) < 14) {
            t.pad = with_direction(t.pad, 0);
            if (!faces(me.facing, me.x, enemy.x)) {
                t.pad = with_direction(t.pad, dx > 0 ? 1 : -1);
                return Next::Finish;
            }
            if (me.punch != 0) return Next::Finish;
            if (!(me.prev_pad & pad::kPunch)) t.pad |= pad::kPunch;
            return Next::Finish;
        }
        if (enemy.kind == Enemy::Kind::Flyer) continue;
        const bool coming = enemy.vx == 0 || enemy.vx * dx < 0;
        if (me.on_ground && std::abs(enemy.y - me.y) < 8 && coming && std::abs(dx) > 10 && std::abs(dx) < 40 &&
            (enemy.kind == Enemy::Kind::Spiky || std::abs(dx) < 30)) {
            const int a = dx <= 0 ? 1 : -1;
            if (safe(t, enemy.x - 20.0f * static_cast<float>(a))) {
                t.pad = static_cast<u8>(with_direction(t.pad, -a) | pad::kJump);
            } else if (safe(t, me.x + 16.0f * static_cast<float>(a))) {
                t.pad = static_cast<u8>(with_direction(t.pad, a) & ~pad::kJump);
            }
        }
    }
    return Next::GoOn;
}

void dodge(Think& t) {
    if (t.level == CpuLevel::Hard || (draw(t.arena) & 1) == 0) t.pad |= pad::kJump;
}

void fight(Think& t) {
    if (!t.chasing()) return;
    const Player& me = t.me;
    const Player& target = t.target();
    const float dx = target.x - me.x, dy = target.y - me.y;
    const bool facing_target = faces(me.facing, me.x, target.x);
    const bool faced = faces(target.facing, target.x, me.x);
    const int toward = dx > 0 ? 1 : -1;
    if (!valid_target(t.arena, t.p, t.opponent)) {
        if (!me.on_ground && me.ride == Ride::Whirlskiff && !facing_target && std::abs(dy) < 16)
            t.pad = with_direction(t.pad, toward);
        if (me.on_ground && me.on_foot() && faced && std::abs(dy) < 16 && target.punch > 6 && std::abs(dx) < 34)
            dodge(t);
        if (me.on_ground && me.ride == Ride::Whirlskiff && !facing_target && std::abs(dy) < 16)
            t.pad = with_direction(t.pad, toward);
        return;
    }
    if (me.punch == 0 && std::abs(dx) < 26 && std::abs(dy) < 18 && (facing_target || std::abs(dx) < 3) &&
        t.punch_chance())
        t.pad |= pad::kPunch;
    if (me.on_ground && me.on_foot() && faced && std::abs(dy) < 16 && target.punch > 6 && std::abs(dx) < 34) dodge(t);
    if (me.capsule && facing_target && std::abs(dx) < 90 && std::abs(dy) < 24 && draw(t.arena) % 4 == 0)
        t.pad |= pad::kPunch;
    if (me.ride == Ride::Whirlskiff && std::abs(dy) < 16) {
        if (!kShootOld.present()) {
            if (!facing_target) t.pad = with_direction(t.pad, toward);
        } else if (facing_target) {
            if (std::abs(dx) < 180 && draw(t.arena) % 8 == 0) t.pad |= pad::kPunch;
        } else {
            t.pad = with_direction(t.pad, toward);
        }
    }
    if (kShootOld.present() && me.on_foot() && me.bracelet > 0 && std::abs(dy) < 12 && facing_target &&
        std::abs(dx) < 150 && me.cooldown == 0 && (t.level == CpuLevel::Hard || draw(t.arena) % 3 == 0)) {
        t.pad |= pad::kPunch;
        if (me.on_ground) t.pad = with_direction(t.pad, 0);
    }
}

void ghost(Think& t) {
    const Player& me = t.me;
    if (!me.on_ground || !me.on_foot() || me.hurt != 0 || me.powder != 0 || me.shield != 0) return;
    for (const Item& item : t.arena.items) {
        if (item.kind != ItemKind::Ghost || std::abs(item.x - me.x) > 56 || std::abs(item.y - (me.y - 12)) > 30)
            continue;
        const int away = item.x > me.x ? -1 : 1;
        if (escape_clear(t, away)) {
            t.pad = with_direction(t.pad, away);
        } else {
            t.pad = with_direction(t.pad, -away);
            if (std::abs(item.x - me.x) < 40) t.pad |= pad::kJump;
        }
        return;
    }
}

void shielded(Think& t) {
    const Player& me = t.me;
    if (kNoShieldFlee.present() || !me.on_foot() || me.hurt != 0 || me.powder != 0 || me.shield != 0) return;
    for (int n = 0; n < kPlayers; ++n) {
        const Player& other = t.arena.players[static_cast<std::size_t>(n)];
        if (n == t.p || t.arena.teammates(t.p, n) || !other.present() || other.out != 0 || other.lives <= 0 ||
            other.shield <= 0)
            continue;
        const float dx = other.x - me.x, dy = other.y - me.y;
        const float reach = other.vx * dx < 0 ? 96.0f : 64.0f;
        if (std::abs(dy) > 32 || std::abs(dx) > reach) continue;
        const int away = dx <= 0 ? 1 : -1;
        t.pad &= static_cast<u8>(~pad::kPunch);
        if (!me.on_ground || escape_clear(t, away)) {
            t.pad = with_direction(t.pad, away);
        } else {
            t.pad = with_direction(t.pad, -away);
            if (std::abs(dx) < 40) t.pad |= pad::kJump;
        }
        return;
    }
}

/// Whether this pad brings the player down safely, by a simple physics of its own.
bool lands_safely(const Think& t, int direction, bool jump_held) {
    const Field& field = t.arena.field;
    const Player& me = t.me;
    float x = me.x, y = me.y, vx = me.vx, vy = me.vy;
    int jump = me.jump;
    for (int frame = 0; frame < 120; ++frame) {
        if (direction != 0) vx = std::clamp(vx + 0.0625f * static_cast<float>(direction), -2.0f, 2.0f);
        if (jump_held && jump > 0) {
            --jump;
            vy = -(0.25f * std::abs(vx) + 2);
        } else {
            jump = 0;
            vy = std::min(vy + 0.25f, 4.0f);
        }
        x += vx;
        if (field.solid_at(vx > 0 ? x + 6 : x - 6, y - 8)) vx = 0;
        y += vy;
        if (vy >= 0 && (field.solid_at(x - 4, y) || field.solid_at(x + 4, y))) return !field.hazard_at(x, y - 8);
        if (y > 200) return false;
    }
    return true;
}

void landing(Think& t) {
    const Player& me = t.me;
    t.brain.air_rescue = false;
    if (me.on_ground || !me.on_foot() || me.hurt != 0 || me.fly != 0) return;
    const int direction = pad_direction(t.pad);
    if (lands_safely(t, direction, t.pad & pad::kJump)) return;
    for (const int d : {direction, -1, 1})
        for (const bool jump : {true, false})
            if (lands_safely(t, d, jump)) {
                t.pad = static_cast<u8>((with_direction(t.pad, d) & ~pad::kJump) | (jump ? pad::kJump : 0));
                t.brain.air_rescue = true;
                return;
            }
    if (me.cane > 0) t.pad |= pad::kJump;
}

void unstuck(Think& t) {
    const Player& me = t.me;
    Brain& brain = t.brain;
    const int d = pad_direction(t.pad);
    if (!me.on_ground || !me.on_foot() || d == 0 || std::abs(me.vx) >= 0.05f || me.punch != 0) {
        if (!me.crouch) brain.stuck_frames = 0;
        return;
    }
    const Field& field = t.arena.field;
    const float wx = me.x + static_cast<float>(7 * d);
    const auto jump_now = [&] {
        if (brain.stuck_frames >= 13 && (brain.stuck_frames - 13) % 20 == 0) t.pad |= pad::kJump;
    };
    if (field.solid_at(wx, me.y - 4)) {
        ++brain.stuck_frames;
        jump_now();
    } else if (field.solid_at(wx, me.y - 18)) {
        ++brain.stuck_frames;
        if (brain.stuck_frames >= 13) {
            if (field.solid_at(wx, me.y - 10))
                jump_now();
            else
                t.pad |= pad::kDown;
        }
    } else {
        brain.stuck_frames = 0;
    }
    if (brain.stuck_frames > 60) {
        brain.wander_x = me.x - static_cast<float>(48 * d);
        brain.wander_y = me.y;
        brain.wander_timer = 45;
        brain.stuck_frames = 0;
    }
}

void check_jump(Think& t) {
    const Player& me = t.me;
    if (!(t.pad & pad::kJump) || !me.on_ground || me.ride == Ride::Whirlskiff || t.gap_jump) return;
    const Field& field = t.arena.field;
    const int d = pad_direction(t.pad);
    if (t.climb && t.gy < me.y - 4 && std::abs(t.gx - me.x) < 64 && d != 0 &&
        (t.gx - me.x) * static_cast<float>(d) > 0 && field.solid_at(t.gx, t.gy + 2) && !field.solid_at(t.gx, t.gy - 6))
        return;
    const float v = std::clamp(me.vx + 0.5f * static_cast<float>(d), -2.0f, 2.0f);
    if (!safe(t, me.x + 36 * v) || !safe(t, me.x + 18 * v)) t.pad &= static_cast<u8>(~pad::kJump);
}

}  // namespace

Next run_reflexes(Think& t) {
    if (enemies(t) == Next::Finish) return Next::Finish;
    fight(t);
    ghost(t);
    shielded(t);
    landing(t);
    unstuck(t);
    check_jump(t);
    return Next::GoOn;
}

}  // namespace arena::cpu
