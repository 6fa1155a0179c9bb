/*
 * Turns pad input into speed and moves players through the solid grid, with x at the body's middle
 * and y at its feet. steer_player sets speed, jump and hang; move_player then applies gravity, the
 * sideways move, the step up and the vertical move. Steering has to come first, because fall skips
 * gravity while hang is set, and on_ground from one move decides whether the next steering may
 * jump. knock_back takes the place of steering for a hurt body, and enter_player puts a player at
 * a spot far from the others.
 */
#include "arena/rules/physics.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "arena/switches.h"
#include "base/log.h"

namespace game {
namespace {

using Grid = Arena::Grid;
using Player = Arena::Player;
using Ride = Arena::Ride;
using Spot = Arena::Spot;

const base::Switch kArenaJitter{"VO_ARENA_JITTER"};

constexpr float kHalfWidth = 6;
constexpr float kStepHeight = 4;
// With jump held from a standstill this gives 21 steps of 2 pixels, or 42, before gravity sets in
// again.
constexpr int kJumpFrames = 21;

// Gravity is skipped while hang is set, so a jump or thrust keeps its full speed. The falling
// speed is capped at 2 for the Whirlskiff, at 5.5 for other hurt bodies and at 4 otherwise.
void fall(Player& body) {
    if (body.ride == Ride::Whirlskiff) {
        if (!body.hang && body.lift <= 0) body.vy += 0.125f;
        body.vy = std::min(body.vy, 2.0f);
    } else if (!body.hang) {
        body.vy += body.fly > 0 ? 0.0875f : 0.25f;
    }
    body.vy = std::min(body.vy, body.hurt > 0 ? 5.5f : 4.0f);
}

/// Whether anything solid stands at `x` beside the body's knees, chest or head.
bool blocked_at(const Grid& solid, const Player& body, float x) {
    if (solid.at(x, body.y - 4)) return true;
    // A crouching body is probed at 4 and 10 pixels only, which lets it pass under an edge that
    // would stop a standing one.
    if (body.crouch) return solid.at(x, body.y - 10);
    return solid.at(x, body.y - 18) || (body.on_foot() && solid.at(x, body.y - 23));
}

// The body stays where it was. A rider faster than 0.6 leaves the point of contact in the wall_hit
// fields. A hurt body faster than 2.5 bounces: at vx 4 it leaves with vx -1.6 and a vy of -3.6 or
// faster upwards.
void meet_wall(const Grid& solid, Player& body, float edge) {
    const float speed = std::abs(body.vx);
    if (!body.on_foot() && speed > 0.6f) {
        body.wall_hit = true;
        body.wall_hit_x = edge;
        body.wall_hit_y = solid.at(edge, body.y - 4) ? body.y - 4 : body.y - 18;
    }
    if (body.hurt > 0 && speed > 2.5f) {
        body.vx *= -0.4f;
        body.vy = std::min(-0.9f * speed, body.vy);
    } else {
        body.vx = 0;
    }
}

// All or nothing: if the leading edge would be blocked, x does not change at all, and move_player
// relies on that to recognise a bounce.
void move_sideways(const Grid& solid, Player& body) {
    if (body.vx == 0) return;
    const float x = body.x + body.vx;
    const float edge = body.vx > 0 ? x + kHalfWidth : x - kHalfWidth;
    if (blocked_at(solid, body, edge))
        meet_wall(solid, body, edge);
    else
        body.x = x;
}

/// Lifts feet that have sunk a little below the top of a cell.
void step_up(const Grid& solid, Player& body) {
    const float top = cell_top(body.y - 0.5f);
    // With a cell top at 96, feet at 99 are lifted by 3, while feet at 101 are too deep and stay.
    // A body that rises faster than 0.5 is left alone.
    if (body.y - top > kStepHeight || body.vy < -0.5f) return;
    for (const float foot : {body.x - kHalfWidth, body.x + kHalfWidth}) {
        if (!solid.at(foot, body.y - 0.5f) || solid.at(foot, top - 1) || solid.at(foot, top - 12)) continue;
        // This probes the middle of the body, so the other foot would fail in the same way.
        if (solid.at(body.x, top - 20)) return;
        body.y = top;
        body.vy = std::min(body.vy, 0.0f);
        return;
    }
}

void land(Player& body, float y) {
    body.y = y;
    body.vy = 0;
    body.on_ground = true;
}

void descend(const Arena& arena, Player& body) {
    const float y = body.y + body.vy;
    const bool floor = arena.solid_at(body.x - kHalfWidth, y) || arena.solid_at(body.x + kHalfWidth, y);
    // Only feet that started at or above the cell's top land on it, with 0.01 to spare for
    // rounding. From y 94 at speed 4 the body reaches 98 and is set on a top at 96; one that is
    // already deeper keeps falling.
    if (floor && body.y <= cell_top(y) + 0.01f)
        land(body, cell_top(y));
    else if (body.ride == Ride::Boat && y >= arena.water_y)
        land(body, arena.water_y);
    else
        body.y = y;
}

/// Moves the body one or two pixels `away` from a corner that its head has grazed, if that frees it.
bool slide_past_corner(const Grid& solid, Player& body, float head, float away) {
    // The grazed head probe lies opposite to the way out: with away at 1 it is x - 5, and the
    // tries are x - 4 and x - 3.
    const float corner = body.x - 5 * away;
    for (const float shift : {1.0f, 2.0f}) {
        if (solid.at(corner + shift * away, head)) continue;
        const float edge = body.x + away * (kHalfWidth + shift);
        if (solid.at(edge, body.y - 4) || solid.at(edge, body.y - 18)) return false;
        body.x += away * shift;
        return true;
    }
    return false;
}

// A ceiling is something solid over the middle or over both corners; it stops the rise and ends
// the jump. A single solid corner does the same only if slide_past_corner finds no way round it.
void ascend(const Grid& solid, Player& body) {
    const bool rotor = body.ride == Ride::Whirlskiff;
    const float y = body.y + body.vy;
    const float head = y - (rotor ? 30.0f : 24.0f);
    const bool left = solid.at(body.x - 5, head);
    const bool right = solid.at(body.x + 5, head);
    const bool ceiling = solid.at(body.x, head) || (left && right);
    if (!ceiling && (left == right || slide_past_corner(solid, body, head, left ? 1.0f : -1.0f))) {
        body.y = y;
        return;
    }
    body.vy = 0;
    body.jump = 0;
    if (ceiling && rotor) body.ceiling_hit = true;
}

// Probes at 5.9, just inside the half width of 6, so a body flush with a wall is not pushed. One
// blocked side moves the body 2 pixels away from it per step; with both sides blocked it stays.
void push_out_of_walls(const Grid& solid, Player& body, bool old_probes) {
    const auto blocked = [&](float x) {
        if (!old_probes) return blocked_at(solid, body, x);
        return solid.at(x, body.y - 4) || solid.at(x, body.y - 12) || solid.at(x, body.y - 20);
    };
    for (const float side : {-1.0f, 1.0f})
        if (blocked(body.x + 5.9f * side) && !blocked(body.x - 5.9f * side)) body.x -= 2 * side;
}

void run(Player& body, u8 pad) {
    if (body.on_ground && body.on_foot() && body.punch > 0) {
        body.vx = slowed(body.vx, 0.125f);
        return;
    }
    if (!(pad & pad::kSideways)) {
        body.vx = slowed(body.vx, body.on_ground ? 0.125f : 0.03125f);
        return;
    }
    // From rest to a top speed of 2 takes 8 steps on the ground and 32 in the air.
    const float acceleration = body.on_ground ? 0.25f : 0.0625f;
    const float top_speed = body.ride == Ride::Bike ? 3.0f : body.ride == Ride::Whirlskiff ? 1.75f : 2.0f;
    body.facing = pad & pad::kLeft ? 0 : 1;
    // A body that moves against its new facing is braked first and gains speed the other way only
    // afterwards.
    if (body.ahead() * body.vx < 0)
        body.vx = slowed(body.vx, acceleration);
    else
        body.vx = body.ahead() * std::min(std::abs(body.vx) + acceleration, top_speed);
}

void thrust(Player& body, float force, float top_speed) {
    body.vy = std::max(body.vy - force, -top_speed);
    body.hang = true;
}

// A press thrusts in its own step and in the 6 that follow, so from rest it builds up 7 * 0.25 =
// 1.75 of upward speed. Then flap climbs to 20 and gravity returns.
void flap_rotor(Player& body, bool pressed) {
    if (pressed) {
        body.flap = 2;
        body.lift = 6;
    } else if (body.lift > 0) {
        --body.lift;
    } else {
        body.flap = std::min(body.flap + 1, 20);
        return;
    }
    thrust(body, 0.25f, 2);
}

// Letting go clears jump, and only a new take-off refills it, so a jump cannot be resumed in the
// air. Running makes the rise faster: at vx 2 it is 2.5 a step, on foot. The cane lifts only once
// the jump is used up.
void rise(Player& body, bool held) {
    if (!held) {
        body.jump = 0;
    } else if (body.jump > 0) {
        body.vy = -(2 + std::abs(body.vx) / 4) * (body.ride == Ride::Bike ? 1.15f : 1.0f);
        --body.jump;
        body.hang = true;
    } else if (body.cane > 0 && !body.on_ground) {
        thrust(body, 0.3f, 1.5f);
    }
}

/// What the jitter trace remembers of the move about to be made, and its report of a player that keeps turning.
void note_jitter(const Arena& arena, Player& player) {
    // One bit per call with the newest lowest, so masks further down select the latest calls.
    player.facing_flips = player.facing_flips * 2 | (player.prev_facing != player.facing ? 1u : 0u);
    player.prev_facing = player.facing;
    const float dx = player.x - player.jitter_x;
    player.jitter_turns *= 2;
    // Tiny moves neither count nor replace the remembered one: 1, 0.1, -1 is still noted as one
    // turn.
    if (std::abs(dx) > 0.2f) {
        if (std::abs(player.jitter_dx) > 0.2f && player.jitter_dx * dx < 0) player.jitter_turns |= 1;
        player.jitter_dx = dx;
    }
    player.jitter_x = player.x;
    if (!kArenaJitter.present()) return;
    // Valid only if player is an element of arena.players, as the seat comes from its address.
    const int seat = static_cast<int>(&player - arena.players.data()) + 1;
    // Reports when more than 3 of the last 12 calls were turns, and only on a call that is itself
    // a turn.
    if (std::popcount(player.jitter_turns & 0xFFFu) > 3 && (player.jitter_turns & 1))
        base::trace("xjitter f%d P%d x %.1f y %.1f vx %.2f vy %.2f ground %d hurt %d fly %d safe %d ride %d\n",
                    arena.frame, seat, player.x, player.y, player.vx, player.vy, player.on_ground, player.hurt,
                    player.fly, player.safe, static_cast<int>(player.ride));
    if (std::popcount(player.facing_flips & 0xFFFFFFu) > 3 && (player.facing_flips & 1))
        base::trace("jitter f%d P%d x %.1f y %.1f ground %d ride %d punch %d cdir %d\n", arena.frame, seat, player.x,
                    player.y, player.on_ground, static_cast<int>(player.ride), player.punch, player.move_dir);
}

struct Candidate {
    Spot spot;
    float distance = 0;
};

/// The spots where the player may come in, each with the distance to the nearest other player in play.
std::vector<Candidate> entry_candidates(const Arena& arena, int index) {
    std::vector<Candidate> candidates;
    for (const Spot& spot : arena.spots) {
        // A spot needs solid ground just beneath it and no shower or crusher over it.
        if (!arena.solid_at(spot.x, spot.y + 2) || arena.shower_at(spot.x, spot.y - 4) ||
            arena.crusher_at(spot.x, spot.y - 12))
            continue;
        // Stays this large if nobody else is in play, which makes all spots equally good. Height
        // counts one and a half times: 40 pixels above is as far as 60 to the side.
        float nearest = 1e9f;
        for (int j = 0; j < kPlayers; ++j) {
            const Player& other = arena.players[j];
            if (j != index && other.in_play())
                nearest = std::min(nearest, length(other.x - spot.x, 1.5f * (other.y - spot.y)));
        }
        candidates.push_back({spot, nearest});
    }
    // If no spot passes, all are offered with distance 0; enter_player then takes the first, since
    // 0 > 0.85 * 0 is false.
    if (candidates.empty())
        for (const Spot& spot : arena.spots) candidates.push_back({spot, 0});
    // Stable, so spots at equal distance keep their order in the arena.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    return candidates;
}

}  // namespace

void Arena::enter_player(int index) {
    Player& player = players[index];
    player.x = 128;
    player.y = 8;
    if (!spots.empty()) {
        const std::vector<Candidate> candidates = entry_candidates(*this, index);
        std::size_t among = 1;
        // Up to four spots within 85% of the best distance share the draw: with 100, 90, 86 and 80
        // it is among the first three.
        while (among < 4 && among < candidates.size() && candidates[among].distance > 0.85f * candidates[0].distance)
            ++among;
        const Spot& spot = candidates[next_random() % among].spot;
        player.x = spot.x;
        player.y = spot.y;
        player.on_ground = true;
        player.entry_delay = kEntryDelay;
    }
    player.vx = player.vy = 0;
    player.facing = player.x < 128 ? 1 : 0;
    if (timed()) player.lives = lives_setting;
    // Both are needed: hazards_step looks at safe, ghosts look at ghost_guard.
    player.safe = kEntrySafeFrames;
    player.ghost_guard = kEntrySafeFrames;
    player.punch = player.hurt = player.fly = 0;
    player.ride = Ride::OnFoot;
    player.ride_timer = player.fist_punch = player.launch_frames = 0;
    player.capsule = 0;
    player.stun = player.powder = player.cane = player.shield = player.fist = 0;
    player.launcher = kNobody;
    player.note_entry();
}

// Returns false and changes nothing if the body is not hurt. During flight hurt is held at 2 or
// more, so it outlasts fly, and the sideways speed is not damped. Clearing hang lets gravity act
// again.
bool knock_back(Player& body) {
    if (body.hurt <= 0) return false;
    --body.hurt;
    if (body.fly > 0) {
        --body.fly;
        body.hurt = std::max(body.hurt, 2);
    } else {
        body.vx *= body.on_ground ? 0.85f : 0.97f;
    }
    body.jump = 0;
    body.hang = false;
    return true;
}

bool Arena::steer_player(Player& body, u8 pad, u8 pressed) {
    run(body, pad);
    // Cleared after run and before the lift is worked out, so hang holds only for steps in which a
    // jump, the rotor or the cane sets it again.
    body.hang = false;
    if (body.ride == Ride::Whirlskiff) {
        flap_rotor(body, pressed & pad::kJump);
        return false;
    }
    const bool takes_off = (pressed & pad::kJump) && body.on_ground;
    if (takes_off) {
        body.jump = kJumpFrames;
        body.on_ground = false;
    }
    rise(body, pad & pad::kJump);
    return takes_off;
}

void Arena::move_player(Player& player) {
    // Simulated moves are kept out of the jitter history.
    if (!simulating) note_jitter(*this, player);
    Player& body = player;
    const float old_x = body.x;
    fall(body);
    move_sideways(solid, body);
    // No progress with speed left over means that meet_wall threw the body back; lifting it onto a
    // step would then be wrong.
    const bool bounced = body.x == old_x && body.vx != 0;
    if (!bounced) step_up(solid, body);
    body.on_ground = false;
    // A speed of 0 goes to descend as well, so a body whose fall was just cancelled can still find
    // its floor and get on_ground back.
    if (body.vy >= 0)
        descend(*this, body);
    else
        ascend(solid, body);
    push_out_of_walls(solid, body, arena_old_push(frame));
}

}  // namespace game
