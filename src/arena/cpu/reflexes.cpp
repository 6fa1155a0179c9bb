// The last rules of the thinking: enemies, fights, the ghost, shielded rivals, landing safely, getting unstuck
// and checking a jump.
#include "arena/cpu/think.h"

namespace game {
namespace {

using Enemy = Arena::Enemy;
using Player = Arena::Player;
using Ride = Arena::Ride;

/// Whether the player can get 24 pixels away in direction `away`.
bool escape_clear(const Think& think, int away) {
    const Player& me = think.me;
    for (int step = 1; step <= 3; ++step) {
        const float px = me.x + static_cast<float>(8 * step * away);
        bool floor = false;
        // Probes 2, 10, 18, 26 and 34 pixels below the feet, so a step down still counts as floor
        // but a deeper fall doesn't.
        for (float y = me.y + 2; y <= me.y + 34 && !floor; y += 8) floor = think.arena.solid_at(px, y);
        if (!floor || think.arena.solid_at(px, me.y - 8) || think.arena.solid_at(px, me.y - 18)) return false;
    }
    return true;
}

// `Finish` ends the reflexes with the pad as it is, so that no later rule spoils a punch or a
// turn. Dodging an enemy returns `GoOn` and leaves the pad open to the later rules.
Next enemies(Think& think) {
    Player& me = think.me;
    if (!me.on_foot() || me.hurt != 0 || think.lost) return Next::GoOn;
    for (const Enemy& enemy : think.arena.enemies) {
        if (enemy.dead > 0) continue;
        const float dx = enemy.x - me.x;
        if (enemy.kind != Enemy::Kind::Spiky && std::abs(dx) < 26 && std::abs((enemy.y - 7) - (me.y - 14)) < 14) {
            think.pad = with_direction(think.pad, 0);
            // Turns first and punches in a later frame, once the player faces the enemy.
            if (!faces(me.facing, me.x, enemy.x)) {
                think.pad = with_direction(think.pad, dx > 0 ? 1 : -1);
                return Next::Finish;
            }
            if (me.punch != 0) return Next::Finish;
            // A punch needs a fresh press, so the button is left up for a frame if it was down in
            // the last one.
            if (!(me.prev_pad & pad::kPunch)) think.pad |= pad::kPunch;
            return Next::Finish;
        }
        if (enemy.kind == Enemy::Kind::Flyer) continue;
        // Standing still counts as coming. An enemy 30 to the right with vx -1 gives a product of
        // -30, so it approaches.
        const bool coming = enemy.vx == 0 || enemy.vx * dx < 0;
        if (me.on_ground && std::abs(enemy.y - me.y) < 8 && coming && std::abs(dx) > 10 && std::abs(dx) < 40 &&
            (enemy.kind == Enemy::Kind::Spiky || std::abs(dx) < 30)) {
            const int away = dx <= 0 ? 1 : -1;
            // Jumping over is tried before backing off. With the player at 100 and the enemy at
            // 130, `away` is -1: the landing at 150 is checked first, then the retreat to 84. If
            // neither will do, the pad stays as it was.
            if (safe(think, enemy.x - 20.0f * static_cast<float>(away))) {
                think.pad = static_cast<u8>(with_direction(think.pad, -away) | pad::kJump);
            } else if (safe(think, me.x + 16.0f * static_cast<float>(away))) {
                think.pad = static_cast<u8>(with_direction(think.pad, away) & ~pad::kJump);
            }
        }
    }
    return Next::GoOn;
}

void dodge(Think& think) {
    // On Hard each call jumps; on other levels each call has an even chance, drawn anew.
    if (think.level == CpuLevel::Hard || (think.arena.next_random() & 1) == 0) think.pad |= pad::kJump;
}

void fight(Think& think) {
    if (!think.chasing()) return;
    const Player& me = think.me;
    const Player& target = think.target();
    const float dx = target.x - me.x, dy = target.y - me.y;
    const bool facing_target = faces(me.facing, me.x, target.x);
    const bool faced = faces(target.facing, target.x, me.x);
    const int toward = dx > 0 ? 1 : -1;
    // Against a target that can't be hit now, the player only turns or dodges and never adds a
    // punch.
    if (!think.arena.valid_target(think.p, think.opponent)) {
        if (!me.on_ground && me.ride == Ride::Whirlskiff && !facing_target && std::abs(dy) < 16)
            think.pad = with_direction(think.pad, toward);
        if (me.on_ground && me.on_foot() && faced && std::abs(dy) < 16 && target.punch > 6 && std::abs(dx) < 34)
            dodge(think);
        if (me.on_ground && me.ride == Ride::Whirlskiff && !facing_target && std::abs(dy) < 16)
            think.pad = with_direction(think.pad, toward);
        return;
    }
    // Within 3 pixels the facing doesn't matter. The chance comes last, so it is asked only when a
    // punch could land.
    if (me.punch == 0 && std::abs(dx) < 26 && std::abs(dy) < 18 && (facing_target || std::abs(dx) < 3) &&
        think.punch_chance())
        think.pad |= pad::kPunch;
    // `punch` counts down, so above 6 means that the rival's blow is still in its early part.
    if (me.on_ground && me.on_foot() && faced && std::abs(dy) < 16 && target.punch > 6 && std::abs(dx) < 34)
        dodge(think);
    if (me.capsule != 0 && facing_target && std::abs(dx) < 90 && std::abs(dy) < 24 &&
        think.arena.next_random() % 4 == 0)
        think.pad |= pad::kPunch;
    if (me.ride == Ride::Whirlskiff && std::abs(dy) < 16) {
        if (!shoot_old()) {
            if (!facing_target) think.pad = with_direction(think.pad, toward);
        } else if (facing_target) {
            if (std::abs(dx) < 180 && think.arena.next_random() % 8 == 0) think.pad |= pad::kPunch;
        } else {
            think.pad = with_direction(think.pad, toward);
        }
    }
    // On Hard the shot goes as soon as the cooldown is over; other levels take it in about one
    // frame out of three.
    if (shoot_old() && me.on_foot() && me.bracelet > 0 && std::abs(dy) < 12 && facing_target && std::abs(dx) < 150 &&
        me.cooldown == 0 && (think.level == CpuLevel::Hard || think.arena.next_random() % 3 == 0)) {
        think.pad |= pad::kPunch;
        if (me.on_ground) think.pad = with_direction(think.pad, 0);
    }
}

void ghost(Think& think) {
    const Player& me = think.me;
    if (!me.on_ground || !me.on_foot() || me.hurt != 0 || me.powder != 0 || me.shield != 0) return;
    for (const Arena::Item& item : think.arena.items) {
        if (item.kind != Arena::ItemKind::Ghost || std::abs(item.x - me.x) > 56 || std::abs(item.y - (me.y - 12)) > 30)
            continue;
        const int away = item.x > me.x ? -1 : 1;
        if (escape_clear(think, away)) {
            think.pad = with_direction(think.pad, away);
        } else {
            // With no way out behind, the player runs at the ghost instead and jumps once it is
            // nearer than 40 pixels.
            think.pad = with_direction(think.pad, -away);
            if (std::abs(item.x - me.x) < 40) think.pad |= pad::kJump;
        }
        return;
    }
}

void shielded(Think& think) {
    const Player& me = think.me;
    if (kNoShieldFlee.present() || !me.on_foot() || me.hurt != 0 || me.powder != 0 || me.shield != 0) return;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        if (other_index == think.p || think.arena.teammates(think.p, other_index) || !other.present() ||
            other.out != 0 || other.lives <= 0 || other.shield <= 0)
            continue;
        const float dx = other.x - me.x, dy = other.y - me.y;
        // A rival who is closing in is heeded from further off. At 80 pixels one who moves nearer
        // is fled from, while one who stands still is ignored until 64.
        const float reach = other.vx * dx < 0 ? 96.0f : 64.0f;
        if (std::abs(dy) > 32 || std::abs(dx) > reach) continue;
        const int away = dx <= 0 ? 1 : -1;
        // Takes back a punch that `fight`, which ran earlier, may have put on the pad.
        think.pad &= static_cast<u8>(~pad::kPunch);
        if (!me.on_ground || escape_clear(think, away)) {
            think.pad = with_direction(think.pad, away);
        } else {
            think.pad = with_direction(think.pad, -away);
            if (std::abs(dx) < 40) think.pad |= pad::kJump;
        }
        return;
    }
}

/// Whether this pad brings the player down safely, by a simple physics of its own.
bool lands_safely(const Think& think, int direction, bool jump_held) {
    const Player& me = think.me;
    float x = me.x, y = me.y, vx = me.vx, vy = me.vy;
    int jump = me.jump;
    for (int frame = 0; frame < 120; ++frame) {
        if (direction != 0) vx = std::clamp(vx + 0.0625f * static_cast<float>(direction), -2.0f, 2.0f);
        if (jump_held && jump > 0) {
            --jump;
            // Rises faster at speed: 2 a frame from standing, 2.5 at full speed. Once the button
            // is up or the frames of `jump` are spent, the rise can't resume.
            vy = -(0.25f * std::abs(vx) + 2);
        } else {
            jump = 0;
            vy = std::min(vy + 0.25f, 4.0f);
        }
        x += vx;
        if (think.arena.solid_at(vx > 0 ? x + 6 : x - 6, y - 8)) vx = 0;
        y += vy;
        if (vy >= 0 && (think.arena.solid_at(x - 4, y) || think.arena.solid_at(x + 4, y)))
            return !think.arena.hazard_at(x, y - 8);
        if (y > 200) return false;
    }
    // Still in the air after 120 frames counts as a good landing.
    return true;
}

void landing(Think& think) {
    const Player& me = think.me;
    think.me.air_rescue = false;
    if (me.on_ground || !me.on_foot() || me.hurt != 0 || me.fly != 0) return;
    const int direction = pad_direction(think.pad);
    if (lands_safely(think, direction, think.pad & pad::kJump)) return;
    // The present direction comes first, then left and right, each with the jump held before it is
    // let go. The first pad that works wins, so the course changes only when it must.
    for (const int steer : {direction, -1, 1})
        for (const bool jump : {true, false})
            if (lands_safely(think, steer, jump)) {
                think.pad = static_cast<u8>((with_direction(think.pad, steer) & ~pad::kJump) | (jump ? pad::kJump : 0));
                think.me.air_rescue = true;
                return;
            }
    // No pad tried lands well, so a player with a cane presses jump as a last resort.
    if (me.cane > 0) think.pad |= pad::kJump;
}

void unstuck(Think& think) {
    const Player& me = think.me;
    const int direction = pad_direction(think.pad);
    if (!me.on_ground || !me.on_foot() || direction == 0 || std::abs(me.vx) >= 0.05f || me.punch != 0) {
        // Crouching keeps the count; otherwise ducking under a low wall would reset it and the
        // player would stand up again.
        if (!me.crouch) think.me.stuck_frames = 0;
        return;
    }
    const float wall_x = me.x + static_cast<float>(7 * direction);
    const auto jump_now = [&] {
        // Jumps at counts 13, 33 and 53, with the button left alone in between so that each is a
        // new press.
        if (think.me.stuck_frames >= 13 && (think.me.stuck_frames - 13) % 20 == 0) think.pad |= pad::kJump;
    };
    if (think.arena.solid_at(wall_x, me.y - 4)) {
        ++think.me.stuck_frames;
        jump_now();
    } else if (think.arena.solid_at(wall_x, me.y - 18)) {
        ++think.me.stuck_frames;
        if (think.me.stuck_frames >= 13) {
            // The wall is open at the feet but blocked at 18. If it is blocked at 10 too, the gap
            // is too low to duck through and a jump is tried; otherwise the player ducks.
            if (think.arena.solid_at(wall_x, me.y - 10))
                jump_now();
            else
                think.pad |= pad::kDown;
        }
    } else {
        think.me.stuck_frames = 0;
    }
    // After 60 frames without success the player gives up this way and wanders to a point 48
    // pixels back.
    if (think.me.stuck_frames > 60) {
        think.me.wander_x = me.x - static_cast<float>(48 * direction);
        think.me.wander_y = me.y;
        think.me.wander_timer = 45;
        think.me.stuck_frames = 0;
    }
}

void check_jump(Think& think) {
    const Player& me = think.me;
    if (!(think.pad & pad::kJump) || !me.on_ground || me.ride == Ride::Whirlskiff || think.gap_jump) return;
    const int direction = pad_direction(think.pad);
    // A climb to a near ledge ahead is let through: its goal has floor under it and room above,
    // while the points checked below may lie past that ledge.
    if (think.climb && think.gy < me.y - 4 && std::abs(think.gx - me.x) < 64 && direction != 0 &&
        (think.gx - me.x) * static_cast<float>(direction) > 0 && think.arena.solid_at(think.gx, think.gy + 2) &&
        !think.arena.solid_at(think.gx, think.gy - 6))
        return;
    const float speed = std::clamp(me.vx + 0.5f * static_cast<float>(direction), -2.0f, 2.0f);
    // Looks 18 and 36 frames ahead at the expected speed. With vx 1.5 to the right that is 2, so
    // 36 and 72 pixels. Only the jump is removed; the direction stays.
    if (!safe(think, me.x + 36 * speed) || !safe(think, me.x + 18 * speed)) think.pad &= static_cast<u8>(~pad::kJump);
}

}  // namespace

// Each rule edits the pad left by the one before, so later rules win. `landing` must see the
// direction that the fleeing rules chose, and `check_jump` comes last to judge a jump from the
// ground whichever rule asked for it.
Next run_reflexes(Think& think) {
    if (enemies(think) == Next::Finish) return Next::Finish;
    fight(think);
    ghost(think);
    shielded(think);
    landing(think);
    unstuck(think);
    check_jump(think);
    return Next::GoOn;
}

}  // namespace game
