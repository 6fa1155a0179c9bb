// One computer player's thinking in a frame: its character, its target, and the stages that make its pad.
#include "arena/cpu/think.h"

#include "arena/arena.h"

namespace game {
namespace {

using Persona = Arena::Persona;
using Player = Arena::Player;

// Counts a ride, powder or a shield as armed, not just a bracelet. target_score uses it to keep an
// empty-handed player off opponents who have a bracelet or a ride.
bool armed(const Player& me) { return me.bracelet > 0 || !me.on_foot() || me.powder > 0 || me.shield > 0; }

/// The player's character for this round, from a hash of the seed.
void character(Think& think) {
    // Unsigned arithmetic wraps, so the same seed and player index give the same hash in every
    // frame. The character is worked out afresh each time and need not be stored.
    const u32 hash = think.arena.seed * 0x9E3779B1u + static_cast<u32>(think.p) * 0x9E37u + 7u;
    think.level = think.arena.cpu_level;
    // One of five steps from 0.55 to 0.95: a remainder of 2 gives 0.75.
    think.skill = static_cast<float>((hash >> 3) % 5) * 0.1f + 0.55f;
    think.cunning = (hash >> 11) % 3 != 0;
    switch (think.arena.personas[static_cast<std::size_t>(think.p)]) {
        case Persona::Brawler:
            think.skill = std::max(0.95f, think.skill) * 1.25f;
            think.greedy = false;
            break;
        case Persona::Runner:
            think.skill *= 0.7f;
            think.greedy = true;
            break;
        case Persona::Sneak:
            think.greedy = (hash >> 7) % 3 == 0;
            think.cunning = true;
            break;
        case Persona::AllRounder: think.greedy = (hash >> 7) % 3 == 0; break;
    }
    // The level comes after the persona, so Easy also takes away the cunning a Sneak was given. On
    // Hard a Brawler's 1.19 would become 1.54 and is held at 1.3.
    if (think.level == CpuLevel::Easy) {
        think.skill *= 0.6f;
        think.cunning = think.greedy = false;
    } else if (think.level == CpuLevel::Hard) {
        think.cunning = true;
        think.skill = std::min(think.skill * 1.3f, 1.3f);
    }
}

// A distance with bonuses and penalties in the same unit; the lowest score wins. Height counts one
// and a half times, and each life lost takes off 28, so an opponent two lives down seems 56
// nearer.
float target_score(const Think& think, int other_index) {
    const Arena& arena = think.arena;
    const Player& me = think.me;
    const Player& other = arena.players[static_cast<std::size_t>(other_index)];
    float score = std::abs(other.y - me.y) * 1.5f + std::abs(other.x - me.x) -
                  static_cast<float>((arena.lives_setting - other.lives) * 28);
    if (other_index == think.me.target) score -= 30;
    if (other_index == me.last_toucher && arena.frame - me.touch_frame < 600) score -= 45;
    if (other.kind == PlayerKind::Human) score -= 20;
    if (!armed(me) && (other.bracelet > 0 || !other.on_foot())) score += 70;
    // A penalty and not a ban: an opponent just given up can still be chosen when no other is a
    // valid target.
    if (other_index == think.me.give_up_target && think.me.give_up_timer > 0) score += 400;
    for (int third_index = 0; third_index < kPlayers; ++third_index) {
        const Player& third = arena.players[static_cast<std::size_t>(third_index)];
        if (third_index == think.p || third_index == other_index || arena.teammates(think.p, third_index) ||
            !third.present() || third.out != 0)
            continue;
        if (third.shield > 0 && std::abs(third.x - other.x) < 40 && std::abs(third.y - other.y) < 30) score += 250;
    }
    return score;
}

void choose_target(Think& think) {
    // A valid target is weighed again only every 20 frames, staggered by player index: player 0 at
    // frames 0 and 20, player 1 at 15 and 35. An invalid target, -1 included, leads to a search at
    // once.
    if (think.arena.valid_target(think.p, think.me.target) && (think.p * 5 + think.arena.frame) % 20 != 0) return;
    int best = -1;
    float best_score = 0;
    if (!kDigSolo.present())
        for (int other_index = 0; other_index < kPlayers; ++other_index) {
            if (other_index == think.p || !think.arena.valid_target(think.p, other_index)) continue;
            const float score = target_score(think, other_index);
            if (best < 0 || score < best_score) {
                best = other_index;
                best_score = score;
            }
        }
    // Only a change of target clears the record of progress. Picking the same opponent again lets
    // the count in close_in run on towards giving up.
    if (best != think.me.target) {
        think.me.closest = kFar;
        think.me.not_closing = 0;
    }
    think.me.target = best;
}

/// The distance to the target, or `kFar` once it is given up.
float close_in(Think& think) {
    if (think.me.target < 0) return kFar;
    const Player& target = think.arena.players[static_cast<std::size_t>(think.me.target)];
    const float distance = std::abs(target.x - think.me.x) + std::abs(target.y - think.me.y);
    // Progress must beat the nearest distance so far by more than 6. From a nearest of 100, a
    // distance of 95 still counts as not closing, while 93 starts the count again.
    if (distance < think.me.closest - 6) {
        think.me.closest = distance;
        think.me.not_closing = 0;
    } else if (distance > 30 && ++think.me.not_closing > 120) {
        // Reached on the 121st frame beyond 30 without progress. Frames within 30 neither add to
        // the count nor clear it. While the timer runs, target_score adds 400 to this opponent.
        think.me.give_up_target = think.me.target;
        think.me.target = -1;
        think.me.not_closing = 0;
        think.me.give_up_timer = 300;
        think.me.closest = kFar;
        return kFar;
    }
    return distance;
}

void target_goal(Think& think, float distance) {
    const Player& me = think.me;
    if (think.me.target < 0) {
        think.gx = 128;
        think.gy = me.y;
        think.kind = GoalKind::Middle;
        think.cost = kFar;
        return;
    }
    const Player& target = think.arena.players[static_cast<std::size_t>(think.me.target)];
    think.kind = GoalKind::Player;
    think.opponent = think.me.target;
    think.cost = distance;
    think.gx = target.x;
    think.gy = target.y;
    if (shoot_old()) return;
    if (me.bracelet > 0 && me.on_foot()) {
        think.gx = think.arena.shooting_spot(think.p, think.me.target, 90);
    } else if (me.ride == Arena::Ride::Whirlskiff) {
        // Stays 110 to the side of the target that the player is already on. At a limit the goal
        // changes sides: with the target at 380 and the player at 400, 490 is cut to 452 and then
        // becomes 270.
        const float beside = target.x <= me.x ? target.x + 110 : target.x - 110;
        think.gx = std::clamp(beside, -196.0f, 452.0f);
        if (think.gx == -196)
            think.gx = target.x + 110;
        else if (think.gx == 452)
            think.gx = target.x - 110;
        think.gy = std::max(target.y + 8, 44.0f);
    }
}

bool danger_near(const Think& think) {
    const Arena& arena = think.arena;
    const Player& me = think.me;
    for (const Arena::Item& item : arena.items)
        if (item.kind == Arena::ItemKind::Ghost && std::abs(item.x - me.x) < 72 && std::abs(item.y - (me.y - 12)) < 40)
            return true;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = arena.players[static_cast<std::size_t>(other_index)];
        // Asks in_play and not valid_target, because valid_target turns down the very opponents
        // with a shield or powder that this loop looks for.
        if (other_index == think.p || arena.teammates(think.p, other_index) || !in_play(other)) continue;
        if ((other.shield > 0 || other.powder > 0) && std::abs(other.x - me.x) < 96 && std::abs(other.y - me.y) < 36)
            return true;
    }
    for (const Arena::Enemy& enemy : arena.enemies) {
        if (enemy.dead > 0 || std::abs(enemy.x - me.x) >= 44 || std::abs(enemy.y - me.y) >= 28) continue;
        if (me.ride != Arena::Ride::Bike || enemy.kind == Arena::Enemy::Kind::Spiky || arena_bike_old()) return true;
    }
    return false;
}

/// The graph follower's turn. Finish when it steered.
Next hand_to_follower(Think& think) {
    if (kNavOld.present()) return Next::GoOn;
    const bool wanted = think.kind != GoalKind::Button && think.kind != GoalKind::Lure && !think.lost;
    // A flight or departure already begun stays with the follower, even when the goal is no longer
    // one it would take.
    if (!wanted && !think.me.nav_flying && !think.me.nav_leaving) return Next::GoOn;
    if (danger_near(think) && !think.me.nav_flying) return Next::GoOn;
    u8 pad = 0;
    // The follower fills a local byte, so a refusal leaves think.pad as it was for the later
    // stages.
    if (!think.arena.follow_nav(think.p, think.level, think.gx, think.gy, think.chasing() ? think.opponent : -1, pad))
        return Next::GoOn;
    think.pad = pad;
    const Player& me = think.me;
    if ((pad & pad::kJump) || (me.on_ground && std::abs(me.vx) > 0.5f)) return Next::Finish;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        if (other_index == think.p || !think.arena.valid_target(think.p, other_index)) continue;
        const Player& other = think.arena.players[static_cast<std::size_t>(other_index)];
        // The chance comes last, so a random number is drawn only when an opponent is in reach and
        // in front and the player is free to punch. Testing it earlier would shift the draws that
        // follow.
        if (std::abs(other.x - me.x) < 26 && std::abs(other.y - me.y) < 18 && (me.facing > 0) == (other.x > me.x) &&
            me.punch == 0 && me.shield == 0 && think.punch_chance()) {
            think.pad |= pad::kPunch;
            return Next::Finish;
        }
    }
    return Next::Finish;
}

}  // namespace

bool Think::dig_mode() const { return !kNavOld.present() && !kDigOff.present() && arena.dig_ready; }

bool Think::punch_chance() {
    // Outside Hard the chance is half the skill: 0.55 gives 27.5, so the draws 0 to 27 pass, 28 in
    // 100.
    const float chance = level == CpuLevel::Hard ? 0.9f : skill * 0.5f;
    return static_cast<float>(arena.next_random() % 100) < chance * 100;
}

bool Arena::valid_target(int p, int other_index) const {
    // The range test must come before the array access, since a player without a target passes -1.
    if (kDigSolo.present() || other_index < 0 || other_index >= kPlayers) return false;
    const Player& other = players[static_cast<std::size_t>(other_index)];
    if (!other.present() || other.lives <= 0 || other.out != 0 || other.launch_frames != 0) return false;
    if (teams != 0 && p >= 0 && p < kPlayers && team_of(other_index) == team_of(p)) return false;
    if (other.safe != 0 || other.powder != 0) return false;
    return other.shield == 0;
}

void Arena::cpu_think(int index, u8& pad) {
    Player& me = players[static_cast<std::size_t>(index)];
    pad = 0;
    // Think lives for this call only; what must last to the next frame is kept in the player and
    // the dig plan. It holds pad by reference, so what a stage writes reaches the caller directly.
    Think think{*this, index, me, pad, dig_plans[static_cast<std::size_t>(index)]};
    me.nav_steered = false;
    character(think);
    if (me.give_up_timer > 0) --me.give_up_timer;
    if (me.avoid_timer > 0) --me.avoid_timer;
    choose_target(think);
    // close_in runs before the body of target_goal and may clear the target; the goal is then the
    // middle in this same frame.
    target_goal(think, close_in(think));
    if (run_goals(think) == Next::Finish) return;
    // Not reached when run_goals finishes, so goal_x and goal_y then keep their values from an
    // earlier frame.
    me.goal_x = think.gx;
    me.goal_y = think.gy;
    if (hand_to_follower(think) == Next::Finish) return;
    if (run_steering(think) == Next::Finish || run_reflexes(think) == Next::Finish) return;
    if (next_random() & 1) pad &= static_cast<u8>(~pad::kPunch);
}

u8 Arena::make_pad(int index) {
    u8 pad = 0;
    cpu_think(index, pad);
    if (!shoot_old()) cpu_shoot(index, pad);
    return pad;
}

// Drops what the graph follower remembers. A nav_flying left set would make hand_to_follower go on
// offering it the frame, even for goals it does not take.
void Player::note_entry() {
    nav_flying = nav_leaving = false;
    climb_fails = 0;
    climb_skip_timer = 0;
    nav_link = -1;
    nav_aim = -1;
}

}  // namespace game
