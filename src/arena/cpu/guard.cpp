// The guard: flies copies of the player ahead with the pad it is about to use, and swaps a pad that leads to death
// for a safer one.
#include "arena/cpu/think.h"
#include "base/log.h"

namespace game {

/// What a look-ahead meets.
enum class GuardDanger { None, Deadly, Caught };

/// What a look-ahead of one player needs besides the copy of its body.
struct GuardSim {
    // Not const, because the look-ahead runs move_player on the live arena and go_on_holding
    // writes guard_hold and jump_hold through it.
    Arena& arena;
    int p;
    // The live player, by reference. Each flight copies it, while caught measures facing and ghost
    // distance from this starting place.
    const Arena::Player& me;
    bool button_threat;
    // Frames to fly ahead. It also sets the scale of ratings: below horizon is a death, from
    // horizon up to twice horizon a catch, and exactly twice horizon is safe.
    int horizon;
};

namespace {

using Crusher = Arena::Crusher;
using Enemy = Arena::Enemy;
using Player = Arena::Player;

const base::Switch kGuardLog{"VO_GUARD_LOG"};
// The number picks the player to trace, counted from 1.
const base::Switch kGuardTrace{"VO_GUARD_TRACE"};

// The memory holds, for each waiting crusher, the look-ahead frame at which the copy set it off,
// or -1. It has to last through one flight and start at -1 for the next.
GuardDanger crusher_danger(const Arena& arena, const Player& body, int frame, Arena::CrusherMemory& memory) {
    for (std::size_t index = 0; index < arena.crushers.size(); ++index) {
        const Crusher& crusher = arena.crushers[index];
        const bool over = body.x > crusher.left() - 4 && body.x < crusher.left() + 20;
        int head = crusher.pos;
        if (crusher.state == Crusher::State::Falling) {
            // A falling crusher drops one row of 16 units every 4 frames. With timer 6 and frame
            // 1, (2 + 1 + 1) / 4 = 1, so it is one row below pos.
            head = crusher.pos + (crusher.timer % 4 + frame + 1) / 4;
        } else if (crusher.state == Crusher::State::Waiting) {
            if (index >= memory.size()) continue;
            // Stepping out from under the crusher, or being at y 32 or above, forgets the trigger,
            // so a later pass starts the fall afresh.
            if (!over || body.y <= 32) {
                memory[index] = -1;
                continue;
            }
            if (memory[index] < 0) {
                // A waiting crusher cannot be set off before its timer has run out. With timer 10
                // it triggers at frame 10 with head 1, and at frame 14 it is at (14 - 10) / 4 + 1
                // = 2.
                if (frame < crusher.timer) continue;
                memory[index] = frame;
                head = 1;
            } else {
                head = (frame - memory[index]) / 4 + 1;
            }
        }
        const int lowest = arena.crusher_lowest(crusher);
        head = std::min(head, lowest);
        const float top = static_cast<float>(head * 16);
        // The body reaches from y - 24 to y and the crusher from top to top + 16. With head 3, top
        // is 48, so a copy below it with y between 48 and 88 is crushed.
        if (over && top + 16 > body.y - 24 && body.y > top) return GuardDanger::Deadly;
    }
    return GuardDanger::None;
}

/// Whether the ghost goes after this player rather than another.
bool ghost_follows(const GuardSim& sim, const Arena::Item& ghost, float own) {
    if (ghost.tag == sim.p) return true;
    float nearest = kFar;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = sim.arena.players[static_cast<std::size_t>(other_index)];
        // Players out of play, protected or being launched do not draw the ghost away. If no other
        // player is left, nearest stays at kFar.
        if (other_index == sim.p || !other.in_play() || other.ghost_guard > 0 || other.powder > 0 || other.shield > 0 ||
            other.launch_frames != 0)
            continue;
        nearest = std::min(nearest, length(other.x - ghost.x, other.y - 12 - ghost.y));
    }
    // The 12 units of margin lean towards being followed: with own 50 and another player at 40, 50
    // < 52 still counts as followed.
    return own < nearest + 12;
}

/// Whether an enemy or the ghost catches the copy on this frame of the look-ahead.
bool caught(const GuardSim& sim, const Player& body, int frame) {
    const Arena& arena = sim.arena;
    for (const Enemy& enemy : arena.enemies) {
        // An enemy with dead at 20 is ignored for frames 0 to 19 and counts again from frame 20.
        if (enemy.dead > frame) continue;
        if (body.ride == Arena::Ride::Bike && enemy.kind != Enemy::Kind::Spiky && !arena_bike_old()) continue;
        if (body.ride != Arena::Ride::Bike || arena_bike_old()) {
            // Enemies other than spiky ones are left out when they stand within 30 units in front
            // of the player. The test uses the starting place and facing, so turning in the
            // look-ahead does not change it.
            if (enemy.kind != Enemy::Kind::Spiky && std::abs(sim.me.x - enemy.x) < 30 &&
                faces(sim.me.facing, sim.me.x, enemy.x))
                continue;
        }
        // Walkers are carried on in a straight line at their present speed, flyers stay where they
        // are. At vx 0.5, frame 9 puts a walker 5 units further on.
        const float ex =
            enemy.kind == Enemy::Kind::Flyer ? enemy.x : enemy.x + static_cast<float>(frame + 1) * enemy.vx;
        if (std::abs(body.x - ex) < 10 && std::abs((body.y - 10) - (enemy.y - 7)) < 14) return true;
    }
    for (const Arena::Item& ghost : arena.items) {
        if (ghost.kind != Arena::ItemKind::Ghost || ghost.timer <= 0) continue;
        const float own = length(sim.me.x - ghost.x, sim.me.y - 12 - ghost.y);
        if (!ghost_follows(sim, ghost, own)) continue;
        // The ghost stays put while its timer is above 1140. With timer 1150, frame 15 gives 16 -
        // 10 = 6 frames of chase, or 6.6 units of travel.
        const int chasing = frame + 1 - std::max(ghost.timer - 1140, 0);
        float ghost_x = ghost.x, ghost_y = ghost.y;
        if (chasing > 0) {
            const float dx = body.x - ghost.x, dy = body.y - 12 - ghost.y;
            // At least 1, so that the divisions below hold when the copy is right on the ghost.
            // The step is capped at the distance so the ghost does not overshoot.
            const float distance = std::max(length(dx, dy), 1.0f);
            const float step = std::min(1.1f * static_cast<float>(chasing), distance);
            ghost_x += dx / distance * step;
            ghost_y += dy / distance * step;
        }
        if (std::abs(body.x - ghost_x) < 9 && std::abs((body.y - 12) - ghost_y) < 14) return true;
    }
    return false;
}

}  // namespace

GuardDanger Arena::deadly_at(const GuardSim& sim, const Player& copy, int frame, CrusherMemory& memory) {
    const Arena& arena = sim.arena;
    const Player& body = copy;
    // Tested before the protection timers, because leaving the arena kills a protected player too.
    if (body.y > kLostBelow || body.x < kLostLeft || body.x > kLostRight) return GuardDanger::Deadly;
    // The counters are compared with the look-ahead frame, so safe at 20 covers frames 0 to 19.
    // The crusher memory is not updated during those frames.
    if (frame < copy.safe || frame < copy.powder || frame < copy.shield) return GuardDanger::None;
    if (arena.hazard_at(body.x, body.y - 2) || arena.hazard_at(body.x, body.y - 9) ||
        arena.shower_at(body.x, body.y - 4) || arena.shower_at(body.x, body.y - 20) || arena.in_shower_band(body.x))
        return GuardDanger::Deadly;
    if (crusher_danger(arena, body, frame, memory) == GuardDanger::Deadly) return GuardDanger::Deadly;
    const bool lit = arena.storm_state == StormState::Charging || arena.storm_state == StormState::Striking ||
                     arena.storm_state == StormState::Fading;
    if (arena.storm && lit && std::abs(body.x - (arena.storm_x + 12)) < 14 && body.y > arena.storm_y)
        return GuardDanger::Deadly;
    // Standing on the shut trap counts as deadly just while an opponent is close to its button;
    // otherwise the trap is ordinary floor.
    if (sim.button_threat && arena.has_trap() && arena.trap_state == TrapState::Shut && body.on_ground &&
        body.x > arena.trap_left() - 4 && body.x < arena.trap_right() + 4 && std::abs(body.y - arena.trap_top()) < 4)
        return GuardDanger::Deadly;
    if (body.on_ground && body.on_foot())
        for (const SkullBlock& block : arena.skull_blocks)
            if (block.timer <= frame && body.x >= block.x && body.x < block.x + 16 && std::abs(body.y - block.y) < 3)
                return GuardDanger::Deadly;
    // Comes last, so that a death on the same frame outranks a catch.
    return caught(sim, body, frame) ? GuardDanger::Caught : GuardDanger::None;
}

namespace {
/// A continuation: the pad for `frames` frames, then a release or a jump.
struct Continuation {
    int frames;
    bool jump;
};

/// One continuation as it is flown: the copy, and how far its jump has come.
struct Flown {
    Player copy;
    Arena::CrusherMemory memory;
    int press_frame = -1;  ///< when the continuation's jump was pressed
    // Once resting is set, the physics stop but the danger tests go on.
    bool left_ground = false, landed = false, resting = false;
};

/// The pad of frame `frame`: `pad` itself at first, then a release, or a jump held for 21 frames.
u8 continuation_pad(u8 pad, const Continuation& continuation, int frame, Flown& flown) {
    if (frame < continuation.frames) return pad;
    Player& body = flown.copy;
    const u8 sideways = pad & pad::kSideways;
    // A jump already rising under the tried pad keeps its button held, so the continuation does
    // not cut it short.
    const u8 hold = (pad & pad::kJump) && body.jump > 0 ? pad::kJump : 0;
    // A release in the air keeps the direction until landing, and on the ground it lets go of it
    // so the copy can stop.
    if (!continuation.jump) return static_cast<u8>((body.on_ground ? 0 : sideways) | hold);
    if (flown.press_frame < 0 && body.on_ground) {
        flown.press_frame = frame;
        // Without this, a pad that already holds jump would give no new press in fly_frame, and
        // the jump would not count as pressed.
        body.prev_pad &= static_cast<u8>(~pad::kJump);
        return static_cast<u8>(sideways | pad::kJump);
    }
    if (flown.press_frame >= 0 && frame <= flown.press_frame + 20) return static_cast<u8>(sideways | pad::kJump);
    return static_cast<u8>(sideways | hold);
}

/// One frame of the copy's physics; a stunned copy stands still.
void fly_frame(const GuardSim& sim, Flown& flown, u8 now) {
    Player& copy = flown.copy;
    Player& body = copy;
    // Must be worked out before prev_pad is overwritten, or no button would ever count as newly
    // pressed.
    const u8 pressed = now & static_cast<u8>(~body.prev_pad);
    body.prev_pad = now;
    if (copy.stun > 0) {
        --copy.stun;
        body.vx = 0;
        body.jump = 0;
        body.hang = false;
    } else if (!knock_back(body)) {
        Arena::steer_player(body, now, pressed);
    }
    // move_player runs on the live arena with a mere copy, so the flag marks the call as a
    // look-ahead. It must be cleared again on every way out.
    sim.arena.simulating = true;
    sim.arena.move_player(copy);
    sim.arena.simulating = false;
    if (body.y < kCeilingY) {
        body.y = kCeilingY;
        body.vy = std::max(body.vy, 0.0f);
    }
    if (body.punch > 0) --body.punch;
}

/// Whether the copy has come to rest once the continuation is under way: standing still after a release, or
/// landed from its own jump.
void note_rest(const Continuation& continuation, int frame, Flown& flown) {
    const Player& body = flown.copy;
    if (!continuation.jump) {
        flown.resting = body.on_ground && std::abs(body.vx) < 0.05f;
    } else if (flown.press_frame >= 0 && !flown.landed) {
        // Only the landing of the jump itself counts.
        if (!body.on_ground) {
            flown.left_ground = true;
        } else if (flown.left_ground) {
            flown.landed = true;
            // A landing within 2 frames of the press does not count as rest; the copy then flies
            // on to the horizon with its direction held.
            flown.resting = frame > flown.press_frame + 2;
        }
    }
}

/// The frame at which the continuation meets a deadly danger, the horizon and more for one that only catches the
/// player, or twice the horizon when it is safe.
int rate_continuation(const GuardSim& sim, u8 pad, const Continuation& continuation) {
    const Player& me = sim.me;
    Flown flown{me, {}};
    // The empty memory would read as crushers set off at frame 0; -1 means not set off.
    flown.memory.fill(-1);
    for (int frame = 0; frame < sim.horizon; ++frame) {
        if (!flown.resting) fly_frame(sim, flown, continuation_pad(pad, continuation, frame, flown));
        const GuardDanger danger = Arena::deadly_at(sim, flown.copy, frame, flown.memory);
        if (danger != GuardDanger::None) {
            if (!flown.resting && kGuardLog.present())
                base::trace("  guard_sim P%d pad %02x then %d: deadly at k %d %.1f,%.1f\n", sim.p + 1, pad,
                            continuation.jump ? continuation.frames : -1, frame, static_cast<double>(flown.copy.x),
                            static_cast<double>(flown.copy.y));
            // With horizon 70, a death at frame 12 rates 12, a catch at frame 12 rates 82 and a
            // safe flight 140, so any catch beats any death.
            return danger == GuardDanger::Deadly ? frame : sim.horizon + frame;
        }
        if (flown.resting || frame < continuation.frames) continue;
        note_rest(continuation, frame, flown);
    }
    return 2 * sim.horizon;
}

}  // namespace

// A pad is worth its best continuation: one way out is enough. Ratings compare only between calls
// with the same horizon.
int Arena::guard_sim(const GuardSim& sim, u8 pad) {
    const int safe = 2 * sim.horizon;
    int best = rate_continuation(sim, pad, {8, false});
    if (best >= safe || !(pad & pad::kSideways)) return best;
    best = std::max(best, rate_continuation(sim, pad, {1, true}));
    // In the air the continuation's jump waits for the landing, so later press frames are not
    // tried.
    if (!sim.me.on_ground) return best;
    for (const int frames : {4, 8, 12, 16}) {
        if (best >= safe) break;
        best = std::max(best, rate_continuation(sim, pad, {frames, true}));
    }
    return best;
}

namespace {
bool button_threat(const Arena& arena, int p) {
    if (!arena.has_trap() || arena.trap_state != TrapState::Shut) return false;
    for (int other_index = 0; other_index < kPlayers; ++other_index) {
        const Player& other = arena.players[static_cast<std::size_t>(other_index)];
        if (other_index == p || arena.teammates(p, other_index) || !other.in_play()) continue;
        if (std::abs(other.x - (arena.button_x + 8)) < 48 && std::abs(other.y - (arena.button_y + 16)) < 24)
            return true;
    }
    return false;
}

/// The other pads worth trying, in the order of trying.
int alternatives(u8 pad, std::array<u8, 8>& out) {
    const u8 others = pad & static_cast<u8>(~(pad::kJump | pad::kSideways));
    const u8 bare = pad & static_cast<u8>(~pad::kJump);
    const u8 jump = pad::kJump;
    if (pad & pad::kSideways) {
        // A pad with both directions set counts as going right here, so left is the opposite.
        const u8 other = pad & pad::kRight ? pad::kLeft : pad::kRight;
        // The order matters, since better_pad keeps the earlier of two equal ratings. The two
        // unused places stay zero and are not counted.
        out = {bare,
               others,
               static_cast<u8>(pad | jump),
               static_cast<u8>(others | jump),
               static_cast<u8>(others | other),
               static_cast<u8>(others | other | jump)};
        return 6;
    }
    out = {bare,
           others,
           static_cast<u8>(pad | jump),
           static_cast<u8>(others | jump),
           static_cast<u8>(others | pad::kLeft),
           static_cast<u8>(others | pad::kRight),
           static_cast<u8>(others | pad::kLeft | jump),
           static_cast<u8>(others | pad::kRight | jump)};
    return 8;
}

/// The easy player looks only 14 frames ahead.
constexpr std::array kHorizons{70, 70, 90};
// Frames within which a danger makes the guard act, by level. Where it equals the horizon, no
// death inside the look-ahead is accepted.
constexpr std::array kWindows{14, 70, 90};
/// Frames for which a swapped pad is held.
constexpr int kSwapFrames = 10;

/// A pad held from an earlier swap, and its rating; -1 when none was held.
struct Held {
    u8 pad = 0;
    int rating = -1;
};

/// Goes on with a pad held from an earlier swap while it stays safe; true when it did.
bool go_on_holding(const GuardSim& sim, u8& pad, Held& held) {
    // Counted down on the live player before the rating, so a hold ends even if it stays safe.
    --sim.arena.players[static_cast<std::size_t>(sim.p)].guard_hold;
    // Punch comes from the present pad and the rest from the swap. Jump is added back below while
    // a jump is still rising, so holding does not start a second one.
    held.pad = static_cast<u8>((pad & pad::kPunch) |
                               (sim.arena.players[static_cast<std::size_t>(sim.p)].guard_pad & ~pad::kJump));
    if (!sim.me.on_ground && sim.me.jump > 0)
        held.pad |= sim.arena.players[static_cast<std::size_t>(sim.p)].guard_pad & pad::kJump;
    held.rating = Arena::guard_sim(sim, held.pad);
    if (held.rating < 2 * sim.horizon) {
        sim.arena.players[static_cast<std::size_t>(sim.p)].guard_hold = 0;
        return false;
    }
    // Counts towards giving up on each frame held against the wanted direction.
    if ((held.pad & pad::kSideways) != (pad & pad::kSideways)) sim.arena.guard_give_up(sim.p, pad);
    pad = held.pad;
    if (!(pad & pad::kJump)) sim.arena.players[static_cast<std::size_t>(sim.p)].jump_hold = 0;
    return true;
}

/// Whether a pad with this rating may stand: safe, or deadly only beyond the level's window.
bool rated_safe(int rating, int horizon, int window) {
    // With horizon 70, a catch passes on any level from frame 30, which rates 100. With window 14,
    // a death at frame 14 passes and one at 13 does not.
    return rating >= 2 * horizon || rating > horizon + 29 || (rating >= horizon && rating - horizon >= window) ||
           (rating < horizon && rating >= window);
}

/// The best of the other pads when it beats `own_rating` by enough, with its rating in `best_rating`; else the pad
/// itself, with `best_rating` left at `own_rating`.
u8 better_pad(const GuardSim& sim, u8 pad, int own_rating, int& best_rating) {
    // Expects best_rating to come in equal to own_rating, as that is the mark the options must
    // beat.
    const int safe = 2 * sim.horizon;
    std::array<u8, 8> options{};
    const int count = alternatives(pad, options);
    u8 best = pad;
    for (int index = 0; index < count && best_rating < safe; ++index) {
        const u8 option = options[static_cast<std::size_t>(index)];
        if (option == pad) continue;
        const int rating = Arena::guard_sim(sim, option);
        if (rating > best_rating) {
            best = option;
            best_rating = rating;
        }
    }
    // A pad that leads to death gives way to one that does not, or, when death is under 30 frames
    // off, to one that delays it by more than 5: from 20 to at least 26. A pad that leads to a
    // catch gives way only to a safe one.
    const bool stands = own_rating < sim.horizon
                            ? best_rating >= sim.horizon || (own_rating <= 29 && best_rating > own_rating + 5)
                            : best_rating >= safe;
    if (stands) return best;
    best_rating = own_rating;
    return pad;
}

}  // namespace

void Arena::guard_give_up(int p, u8 wanted) {
    Player& me = players[static_cast<std::size_t>(p)];
    // Swaps no more than 30 frames apart add up; a longer gap starts again at 1. The 21st in a row
    // makes the player drop its goal.
    me.guard_swaps = frame - me.guard_swap_frame > 30 ? 1 : me.guard_swaps + 1;
    me.guard_swap_frame = frame;
    if (me.guard_swaps <= 20) return;
    me.guard_swaps = 0;
    // One goal is dropped, the first that applies: the item, the last box dug for, or the target.
    // Otherwise the player would keep steering into the same danger.
    if (me.plan == Plan::Item && me.item_goal_x > kNoPlace + 1) {
        me.avoid_x = me.item_goal_x;
        me.avoid_y = me.item_goal_y;
        me.avoid_timer = 300;
    } else if (const DigPlan& dig = dig_plans[static_cast<std::size_t>(p)]; dig.last_box_x > kNoPlace + 1) {
        me.avoid_x = dig.last_box_x;
        me.avoid_y = dig.last_box_y;
        me.avoid_timer = 300;
    } else if (me.target >= 0) {
        me.give_up_target = me.target;
        me.give_up_timer = 180;
        me.target = -1;
    }
    if (me.nav_link >= 0) {
        std::size_t slot = 0;
        // The slot with the least time left is reused, so the freshest bad links are kept.
        for (std::size_t i = 1; i < me.bad_links.size(); ++i)
            if (me.bad_link_timers[i] < me.bad_link_timers[slot]) slot = i;
        me.bad_links[slot] = me.nav_link;
        me.bad_link_timers[slot] = 600;
        me.nav_link = -1;
    }
    // Wanders away from the wanted direction: wanting right sends it left. With no direction
    // wanted, it turns from where it faces.
    const bool left = (wanted & pad::kRight) || (!(wanted & pad::kLeft) && me.facing > 0);
    me.wander_x = left ? me.x - 40 : me.x + 40;
    me.wander_y = me.y;
    me.wander_timer = 45;
}

void Arena::guard(int index, u8& pad, CpuLevel level) {
    Player& me = players[static_cast<std::size_t>(index)];
    if (guard_off() || me.ride == Ride::Whirlskiff || me.hurt > 0 || me.launch_frames != 0 || me.stun > 0 ||
        countdown > kGoCountdown || pause > 0)
        return;
    // The clamp keeps the level a valid index into both tables.
    const int level_index = std::clamp(level_number(level), 0, 2);
    const int horizon = kHorizons[static_cast<std::size_t>(level_index)];
    const GuardSim sim{*this, index, me, button_threat(*this, index), horizon};

    Held held;
    if (me.guard_hold > 0 && go_on_holding(sim, pad, held)) return;
    const int own_rating = Arena::guard_sim(sim, pad);
    if (kGuardTrace.number() == index + 1)
        base::trace("guardtr f%d P%d at %.1f,%.1f ground %d pad %02x prev %02x t0 %d\n", frame, index + 1,
                    static_cast<double>(me.x), static_cast<double>(me.y), me.on_ground ? 1 : 0, pad, me.prev_pad,
                    own_rating);
    const bool safe_enough = rated_safe(own_rating, horizon, kWindows[static_cast<std::size_t>(level_index)]);
    int best_rating = own_rating;
    const u8 best = safe_enough ? pad : better_pad(sim, pad, own_rating, best_rating);
    // Stops flipping between left and right: a held pad that just stopped being safe is kept
    // unless the opposite one rates at least 30 better. Held at 40, a best of 69 keeps it and 70
    // does not.
    if (!arena_wobble_old() && held.rating >= 0 && (held.pad & pad::kSideways) && (best & pad::kSideways) &&
        pad_direction(held.pad) != pad_direction(best) && best_rating <= held.rating + 29) {
        if (pad_direction(held.pad) != pad_direction(pad)) guard_give_up(index, pad);
        if (kGuardLog.present())
            base::trace("guard f%d P%d at %.0f,%.0f pad %02x kept %02x (deadly in %d)\n", frame, index + 1,
                        static_cast<double>(me.x), static_cast<double>(me.y), pad, held.pad, held.rating);
        pad = me.guard_pad = held.pad;
        me.guard_hold = kSwapFrames;
        if (!(pad & pad::kJump)) me.jump_hold = 0;
        return;
    }
    if (safe_enough || best == pad) return;
    guard_give_up(index, pad & pad::kSideways);
    if (kGuardLog.present())
        base::trace("guard f%d P%d at %.0f,%.0f pad %02x -> %02x (deadly in %d -> %d)\n", frame, index + 1,
                    static_cast<double>(me.x), static_cast<double>(me.y), pad, best, own_rating, best_rating);
    pad = me.guard_pad = best;
    me.guard_hold = kSwapFrames;
    // Keeps jump_hold in step with the chosen pad: cleared without a jump, and set to 20 when a
    // jump starts from the ground with none held.
    if (!(best & pad::kJump))
        me.jump_hold = 0;
    else if (me.on_ground && me.jump_hold <= 0)
        me.jump_hold = 20;
}

}  // namespace game
