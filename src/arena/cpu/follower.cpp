// Following the navigation graph: the cheapest way to the goal's stretch, the link to take, and steering along it
// on the ground and through the air.
#include "arena/arena.h"

#include <algorithm>

#include "arena/cpu/inner.h"
#include "arena/cpu/nav_graph.h"
#include "base/log.h"

namespace game {

/// What one call of the follower works with.
struct FollowCall {
    Arena& arena;
    int p;
    CpuLevel level;
    float gx, gy;
    int opponent;  ///< the player chased, or -1
    // Points at a local byte in follow_nav, which copies it to the caller's pad when a step
    // reports that it steered. A step that returns false may leave anything here.
    u8& pad;
    Arena::Player& me;
    const Arena::Nav& nav;
    // One cost for each link, in frames from the link's landing to the goal. The storage is shared
    // scratch, cleared by follow_nav, so nav_costs must run before landing_cost or link_rating
    // reads it.
    std::vector<float>& costs;
    int goal = -1;  ///< the goal's stretch
};

/// A jump that the follower found.
struct JumpChoice {
    // hold counts the frames the jump button stays down, steer is -1, 0 or 1, and stretch is where
    // the simulated jump lands.
    int hold = 0, steer = 0, stretch = -1;
};

namespace {

using Link = Arena::Link;
using Plan = Arena::Plan;
using Player = Arena::Player;
using Stretch = Arena::Stretch;

// The switch's number picks the player to trace, counting from 1.
const base::Switch kNavTrace{"VO_NAV_TRACE"};

constexpr float kWalk = 1.5f;      ///< pixels a frame
// Added for each link on top of its flight time, so of two routes of equal length the one with
// fewer links wins.
constexpr float kLinkPrice = 24;   ///< frames
constexpr float kHopeless = 5e8f;  ///< a rating at which no link is worth it
// A failed link stays out of best_link's choice for this many frames.
constexpr int kBadLinkFrames = 600;
// landing_cost adds this to a marked link instead of leaving it out, so a stretch whose links have
// all failed still has a finite rating.
constexpr float kBadLinkPenalty = 2000;
/// How much a landing elsewhere must gain on standing here, in frames, to be taken instead of the link's.
constexpr float kWorthLanding = 30;
/// The most frames spent on one link before the climb counts as failed.
constexpr int kMostLinkFrames = 360;
/// How long a goal whose climbs keep failing is left alone, and a target given up so.
constexpr int kClimbSkipFrames = 300;

// Free slots hold -1, so the link passed in must be a real index: -1 would match an empty slot.
bool is_bad(const Player& me, int link) {
    return std::find(me.bad_links.begin(), me.bad_links.end(), link) != me.bad_links.end();
}

}  // namespace

// Dijkstra's search run backwards from the goal's stretch. A link's cost is the way from its
// landing to the goal, without its own flight and price, which link_rating and landing_cost add.
// Links with no way to the goal keep kFar. The goal must be a real stretch, as it is used as an
// index.
void Arena::nav_costs(FollowCall& follow) {
    const Arena::Nav& nav = follow.nav;
    std::vector<float>& cost = follow.costs;
    cost.assign(nav.links.size(), kFar);
    auto& heap = cpu_scratch.heap;
    heap.clear();
    // The smallest cost first; among equal ones the larger link.
    const auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    const auto push = [&](float queued, int link) {
        heap.emplace_back(queued, link);
        std::push_heap(heap.begin(), heap.end(), later);
    };
    // Links that land on the goal's stretch start the search with the walk that is left: landing
    // at 100 with the goal at 130 gives 30 / 1.5 = 20 frames.
    for (const int link : nav.stretches[static_cast<std::size_t>(follow.goal)].in) {
        cost[static_cast<std::size_t>(link)] =
            std::abs(nav.links[static_cast<std::size_t>(link)].landing - follow.gx) / kWalk;
        push(cost[static_cast<std::size_t>(link)], link);
    }
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const auto [queued, index] = heap.back();
        heap.pop_back();
        // A link is queued again whenever its cost drops, and the older entry stays in the heap.
        // Such an entry is larger than the stored cost and is passed over here.
        if (queued > cost[static_cast<std::size_t>(index)]) continue;
        const Link& link = nav.links[static_cast<std::size_t>(index)];
        // Every link landing where this one leaves from can be followed by it. With a cost of 20
        // here, a flight of 30 frames and 30 pixels to walk between landing and take-off, the
        // earlier link gets 20 + 20 + 30 + 24 = 94.
        for (const int before : nav.stretches[static_cast<std::size_t>(link.from)].in) {
            const float through =
                std::abs(nav.links[static_cast<std::size_t>(before)].landing - link.take_off) / kWalk +
                cost[static_cast<std::size_t>(index)] + static_cast<float>(link.frames) + kLinkPrice;
            if (through < cost[static_cast<std::size_t>(before)]) {
                cost[static_cast<std::size_t>(before)] = through;
                push(through, before);
            }
        }
    }
}

namespace {
// Rates being at x on a stretch, in frames to the goal: the plain walk on the goal's own stretch,
// else the cheapest link out. A stretch without links rates kFar. It serves both for possible
// landings and for standing still, so that the two can be compared.
float landing_cost(const FollowCall& follow, int stretch, float x) {
    if (stretch == follow.goal) return std::abs(x - follow.gx) / kWalk;
    float best = kFar;
    for (const int index : follow.nav.stretches[static_cast<std::size_t>(stretch)].out) {
        const Link& link = follow.nav.links[static_cast<std::size_t>(index)];
        float rating = std::abs(x - link.take_off) / kWalk + static_cast<float>(link.frames) + kLinkPrice +
                       follow.costs[static_cast<std::size_t>(index)];
        if (is_bad(follow.me, index)) rating += kBadLinkPenalty;
        best = std::min(best, rating);
    }
    return best;
}

}  // namespace

// Simulates four jumps from the given state and takes the first that will do, not the best of
// them: long before short, steered along the link before straight up. A landing on another stretch
// than the link's is accepted if it saves more than 30 frames; with a present rating of 200 it
// must rate below 170.
bool Arena::try_jump(const FollowCall& follow, const Player& start, const Link& link, int here, float present,
                     JumpChoice& out) {
    constexpr std::array<std::pair<int, int>, 4> kTries{{{20, 1}, {20, 0}, {8, 1}, {8, 0}}};
    for (const auto& [hold, steer_ahead] : kTries) {
        const int steer = steer_ahead * link.dir;
        float landing_x = 0;
        int frames = 0;
        const int to = follow.arena.sim_jump(start, follow.level, link.dir, hold, steer, 0, false, landing_x, frames);
        // A jump with no landing, or one that comes down on the stretch it left, gains nothing.
        if (to < 0 || to == here) continue;
        if (to == link.to || landing_cost(follow, to, landing_x) < present - kWorthLanding) {
            out = {hold, steer, to};
            return true;
        }
    }
    return false;
}

namespace {
/// A climb that came down short, missed its take-off or took too long.
void climb_failed(FollowCall& follow) {
    // The link to blame is read from nav_link, so callers must clear it after this call and not
    // before.
    if (follow.me.nav_link >= 0) {
        // Takes the slot with the smallest timer: a free one, whose timer is 0, or else the mark
        // that would run out soonest.
        std::size_t slot = 0;
        for (std::size_t i = 1; i < follow.me.bad_links.size(); ++i)
            if (follow.me.bad_link_timers[i] < follow.me.bad_link_timers[slot]) slot = i;
        follow.me.bad_links[slot] = follow.me.nav_link;
        follow.me.bad_link_timers[slot] = kBadLinkFrames;
    }
    ++follow.me.climb_fails;
    // The hard level gets four failures before the goal is given up, the others three. Until then
    // only the link is marked, and another way can be tried.
    if (follow.me.climb_fails < (follow.level == CpuLevel::Hard ? 4 : 3)) return;
    follow.me.climb_fails = 0;
    follow.me.climb_skip_timer = kClimbSkipFrames;
    // The place is kept, not the stretch, so that goals close to it are refused as well, both in
    // choose and when items are picked.
    follow.me.climb_skip_x = follow.gx;
    follow.me.climb_skip_y = follow.gy;
    // The goal was a chased player: drop the target and remember whom, or the chase would lead
    // straight back to the same climb.
    if (follow.opponent >= 0) {
        follow.me.give_up_timer = kClimbSkipFrames;
        follow.me.target = -1;
        follow.me.give_up_target = follow.opponent;
    }
}

// Steers a flight afresh each frame: simulates the rest of it from the present state for each mix
// of holding or releasing jump and steering, then presses the best. The planned landing rates -1,
// below whatever landing_cost gives, so the aim is kept while it can still be reached.
bool flight(FollowCall& follow) {
    if (follow.goal >= 0) Arena::nav_costs(follow);
    float best = 0;
    int best_hold = 0, best_dir = 0, best_stretch = -1;
    bool any = false;
    // The current hold and steer come first, and a later try must rate strictly better. Ties
    // therefore keep the present input and the player does not waver in the air.
    for (const int hold : {follow.me.nav_hold, 0})
        for (const int dir : {follow.me.nav_steer, -1, 0, 1}) {
            float landing_x = 0;
            int frames = 0;
            const int to = follow.arena.sim_jump(follow.me, follow.level, dir, hold, dir, 0, false, landing_x, frames);
            if (to < 0) continue;
            const float rating = to == follow.me.nav_aim ? -1.0f
                                 : follow.goal < 0       ? 0.0f
                                                         : landing_cost(follow, to, landing_x);
            if (!any || rating < best) {
                any = true;
                best = rating;
                best_hold = hold;
                best_dir = dir;
                best_stretch = to;
            }
        }
    // No input leads to a landing. The flight is dropped, and as choose refuses a player off the
    // ground, the follower stays out of it until the feet touch down.
    if (!any) {
        follow.me.nav_flying = false;
        return false;
    }
    if (kNavTrace.number() == follow.p + 1)
        base::trace("navtr f%d P%d air %.2f,%.2f v %.2f,%.2f jt %d prev %02x -> seg %d (to %d) steer %d hold %d\n",
                    follow.arena.frame, follow.p + 1, static_cast<double>(follow.me.x),
                    static_cast<double>(follow.me.y), static_cast<double>(follow.me.vx),
                    static_cast<double>(follow.me.vy), follow.me.jump, follow.me.prev_pad, best_stretch,
                    follow.me.nav_aim, best_dir, best_hold);
    follow.me.nav_steer = best_dir;
    // This frame's press uses up one frame of the hold: 19 becomes 18, and a released button stays
    // at 0.
    follow.me.nav_hold = std::max(best_hold - 1, 0);
    follow.me.nav_steered = true;
    follow.pad = static_cast<u8>((best_hold > 0 ? pad::kJump : 0) | pad::towards(best_dir));
    return true;
}

/// Stops short of the stretch's ends, unless they are safe to overrun.
struct SafeRange {
    float lo, hi;
};

SafeRange safe_range(const Arena& arena, const Stretch& stretch) {
    const float y = row_top(stretch.row);
    const auto unsafe = [&](float x) {
        return arena.hazard_at(x, y - 2) || arena.hazard_at(x, y - 9) || arena.solid_at(x, y - 4) ||
               arena.on_skull_block(x, y);
    };
    // Four pixels of overhang are allowed at each end. Where a hazard, a wall or a skull block
    // waits there, the limit moves two pixels inside instead: a stretch from 40 to 80 with spikes
    // on its right gives 36 to 78.
    SafeRange range{stretch.left - 4, stretch.right + 4};
    if (unsafe(range.lo)) range.lo = stretch.left + 2;
    if (unsafe(range.hi)) range.hi = stretch.right - 2;
    return range;
}

// Where the player would come to rest if it braked now. At the walking speed of 1.5 that is 4 *
// 2.25 + 2 = 11 pixels further on; at rest it still reckons two pixels, to the left.
float stop_estimate(float x, float v) { return x + (4 * v * v + 2) * (v > 0 ? 1.0f : -1.0f); }

// Returns true for direction 0 as well: standing still is a decision of the follower, not a lack
// of one.
bool press(FollowCall& follow, int direction) {
    follow.pad = with_direction(follow.pad, direction);
    follow.me.nav_steered = true;
    follow.me.plan = Plan::Climb;
    return true;
}

// Walks to the take-off without falling off the stretch. It first picks the wanted direction, then
// tests that step in a simulation, and brakes or stands if the step cannot be taken.
bool approach(FollowCall& follow, const Link& link, int here, float ahead, bool look_ahead) {
    const int dir = link.dir;
    // Set while the player is still short of the take-off or right on it. walk_on needs it to tell
    // a real overshoot from a link that was taken up from beyond its take-off.
    if (ahead <= 0) follow.me.nav_reached = true;
    if (++follow.me.nav_link_frames > kMostLinkFrames) {
        climb_failed(follow);
        follow.me.nav_link = -1;
        return false;
    }
    const Stretch& stretch = follow.nav.stretches[static_cast<std::size_t>(here)];
    int go = 0;
    // While the player hesitates, go stays 0, so it stands or brakes; the frames still count
    // towards the limit above.
    if (follow.me.nav_delay > 0) {
        --follow.me.nav_delay;
    } else if (link.speed == 0 || link.drop) {
        // No run-up needed. For a jump, less than 3 pixels off is near enough to stand; a drop has
        // no such margin and keeps moving. With the take-off at 100 and dir 1, x = 98 stands and x
        // = 104 walks back.
        go = std::abs(ahead) < 3 && !link.drop ? 0 : ahead >= 0 ? -dir : dir;
    } else {
        // The run-up begins 24 pixels before the take-off, or one pixel inside the stretch's end
        // where there is less room.
        const float run_up =
            std::clamp(link.take_off - 24 * static_cast<float>(dir), stretch.left + 1, stretch.right - 1);
        const float past_run_up = (follow.me.x - run_up) * static_cast<float>(dir);
        // Once backing up, the player goes on until the start of the run-up is reached. Without
        // this flag it would turn round as soon as it came within the 4 pixels allowed below.
        if (follow.me.nav_backing) {
            if (past_run_up <= 0) follow.me.nav_backing = false;
            go = past_run_up <= 0 ? dir : -dir;
        } else if (past_run_up > 4 && static_cast<float>(dir) * follow.me.vx < 1) {
            // Too close and too slow: with the take-off at 100 the run-up starts at 76, so
            // standing at 90 means going back, while a player already moving at 1 or more runs on.
            follow.me.nav_backing = true;
            go = -dir;
        } else {
            go = dir;
        }
    }
    const SafeRange range = safe_range(follow.arena, stretch);
    const auto within = [&](float x) { return x >= range.lo && x <= range.hi; };
    if (go != 0) {
        // The step is tried on a copy, so the real player is left as it was.
        Player step = follow.me;
        follow.arena.sim_step(step, pad::towards(go), follow.level);
        if (step.on_ground && within(stop_estimate(step.x, step.vx))) return press(follow, go);
        // The step would overrun the safe range. It is still taken if a jump from the place it
        // leads to would do, which lets a run-up go right to the edge. Only steps along the link
        // count, and never those for a drop.
        JumpChoice choice;
        if (look_ahead && !link.drop && dir == go && step.on_ground &&
            Arena::try_jump(follow, step, link, here, landing_cost(follow, here, follow.me.x), choice))
            return press(follow, go);
    }
    // Not stepping is no protection while the player still slides: press against the motion if it
    // would carry past the range. Speeds up to 0.2 are left to die out.
    if (std::abs(follow.me.vx) > 0.2f && !within(stop_estimate(follow.me.x, follow.me.vx)))
        return press(follow, -sign_of(follow.me.vx));
    return press(follow, 0);
}

/// What the walk to a link's take-off costs, with its flight and the way on from its landing.
float link_rating(const FollowCall& follow, int index) {
    // Bad marks are not counted here; best_link filters them out before it asks for a rating.
    const Link& link = follow.nav.links[static_cast<std::size_t>(index)];
    return std::abs(follow.me.x - link.take_off) / kWalk + static_cast<float>(link.frames) + kLinkPrice +
           follow.costs[static_cast<std::size_t>(index)];
}

/// The best-rated link out of the stretch that is not marked bad, or -1.
int best_link(const FollowCall& follow, const Stretch& stretch, float& best_rating) {
    // best_rating is written only when a link is found, so the caller must check for -1 before it
    // trusts the number.
    int best = -1;
    for (const int index : stretch.out) {
        if (is_bad(follow.me, index)) continue;
        const float rating = link_rating(follow, index);
        if (best < 0 || rating < best_rating) {
            best = index;
            best_rating = rating;
        }
    }
    return best;
}

/// Keeps the link followed so far while it leaves from here and rates within 40 of the best; else takes the best,
/// after a moment's thought below the hard level.
void settle_on_link(FollowCall& follow, int here, int best, float best_rating) {
    // The index is checked before it is used to look up the link. The margin stops two links of
    // similar worth from taking turns: with the best at 100, a followed link at 130 is kept and
    // one at 145 is dropped.
    const bool keep = follow.me.nav_link == best ||
                      (follow.me.nav_link >= 0 && follow.me.nav_link < static_cast<int>(follow.nav.links.size()) &&
                       follow.nav.links[static_cast<std::size_t>(follow.me.nav_link)].from == here &&
                       link_rating(follow, follow.me.nav_link) < kHopeless &&
                       link_rating(follow, follow.me.nav_link) < best_rating + 40);
    if (keep) return;
    follow.me.nav_link = best;
    follow.me.nav_link_frames = 0;
    follow.me.nav_backing = false;
    follow.me.nav_reached = false;
    // Easy waits 6 to 19 frames, Normal 0 to 4 and Hard not at all. The random numbers are drawn
    // only when the link changes.
    follow.me.nav_delay = follow.level == CpuLevel::Easy     ? static_cast<int>(follow.arena.next_random() % 14) + 6
                          : follow.level == CpuLevel::Normal ? static_cast<int>(follow.arena.next_random() % 5)
                                                             : 0;
}

/// The followed link, and what the player may do about it this frame.
struct Leg {
    const Link& link;
    int here;       ///< the stretch stood on
    float ahead;    ///< pixels past the take-off, in the link's direction
    float present;  ///< the rating of standing here
    // Both are true unless easy_lapses clears them: take_off permits leaving the ground,
    // look_ahead permits a step that only a following jump would save.
    bool take_off = true, look_ahead = true;
};

/// An easy player forgets to take off for 45 frames in 240, and to look ahead for 12 more.
void easy_lapses(const FollowCall& follow, Leg& leg) {
    if (follow.level != CpuLevel::Easy) return;
    // The factor 97 shifts the lapses from player to player. Phases 228 to 239 come right before
    // the 45 frames without take-offs, so the reliance on a coming jump ends before the jumps do.
    const int phase = (follow.p * 97 + follow.arena.frame) % 240;
    if (phase < 45)
        leg.take_off = leg.look_ahead = false;
    else if (phase >= 228)
        leg.look_ahead = false;
}

bool approach_leg(FollowCall& follow, const Leg& leg) {
    return approach(follow, leg.link, leg.here, leg.ahead, leg.look_ahead);
}

/// Walks on to the take-off, unless it was passed by more than 14 pixels after being reached: a failed climb.
bool walk_on(FollowCall& follow, const Leg& leg) {
    if (leg.ahead > 0 && leg.ahead > 14 && follow.me.nav_reached) {
        climb_failed(follow);
        follow.me.nav_link = -1;
        return false;
    }
    return approach_leg(follow, leg);
}

/// Walks off the edge when one of the steers lands where the link does, or nearer the goal.
bool walk_off(FollowCall& follow, const Leg& leg) {
    const int dir = leg.link.dir;
    // The link's own steer is tried first, then along it, straight down and back under the edge.
    // The first fitting landing wins.
    for (const int steer : {leg.link.steer, dir, 0, -dir}) {
        float landing_x = 0;
        int frames = 0;
        const int to = follow.arena.sim_jump(follow.me, follow.level, dir, 0, steer, steer == -dir ? 4 : 0, true,
                                             landing_x, frames);
        if (to < 0 || to == leg.here) continue;
        if (to == leg.link.to || landing_cost(follow, to, landing_x) < leg.present - kWorthLanding) {
            follow.me.nav_aim = to;
            follow.me.nav_steer = steer;
            follow.me.nav_hold = 0;
            follow.me.nav_steered = true;
            // The feet are still on the ground this frame. follow_nav looks at this flag on the
            // next one to see whether the player has really left the edge.
            follow.me.nav_leaving = true;
            follow.me.plan = Plan::ClimbDrop;
            follow.pad = pad::towards(dir);
            return true;
        }
    }
    return false;
}

/// Jumps when a jump from here lands where the link does, or nearer the goal.
bool jump_off(FollowCall& follow, const Leg& leg) {
    JumpChoice choice;
    if (!Arena::try_jump(follow, follow.me, leg.link, leg.here, leg.present, choice)) return false;
    follow.me.nav_steer = choice.steer;
    follow.me.nav_aim = choice.stretch;
    // The press below is the first frame of the hold, so 19 of 20 remain for flight to count down.
    follow.me.nav_hold = choice.hold - 1;
    follow.me.nav_flying = true;
    follow.me.nav_steered = true;
    follow.me.plan = Plan::Climb;
    // landed compares this with the current frame to notice a jump that never left the ground.
    follow.me.nav_take_off_frame = follow.arena.frame;
    follow.pad = static_cast<u8>(pad::kJump | pad::towards(leg.link.dir));
    return true;
}

/// Takes off along the leg's link when the player may and a flight from here does what the link does; otherwise
/// walks towards the take-off.
bool take_off(FollowCall& follow, const Leg& leg) {
    // During a lapse the player only walks. At 20 pixels or more before a drop it merely
    // approaches, as the overshoot test in walk_on has nothing to say there.
    if (!leg.take_off) return leg.link.drop && leg.ahead <= -20 ? approach_leg(follow, leg) : walk_on(follow, leg);
    if (leg.link.drop) {
        if (leg.ahead <= -20) return approach_leg(follow, leg);
        if (follow.me.nav_delay > 0) return walk_on(follow, leg);
        return walk_off(follow, leg) || walk_on(follow, leg);
    }
    if (follow.me.punch != 0 || follow.me.nav_delay > 0) return walk_on(follow, leg);
    // Too far off for a jump to be worth simulating.
    if (leg.ahead <= -48) return approach_leg(follow, leg);
    return jump_off(follow, leg) || walk_on(follow, leg);
}

// Picks a link and acts on it for a player on the ground. False means that the follower has no say
// this frame: no goal, already on its stretch, a goal left alone for now, or no usable link.
bool choose(FollowCall& follow) {
    const Player& me = follow.me;
    if (!me.on_ground || follow.goal < 0) return false;
    const int here = follow.arena.stretch_at(me.x, me.y);
    // The failures belong to one goal, so a new stretch starts the count again.
    if (follow.goal != follow.me.climb_goal) {
        follow.me.climb_goal = follow.goal;
        follow.me.climb_fails = 0;
    }
    if (here == follow.goal || here < 0) {
        follow.me.nav_link = -1;
        return false;
    }
    if (follow.me.climb_skip_timer > 0 && std::abs(follow.gx - follow.me.climb_skip_x) < 24 &&
        std::abs(follow.gy - follow.me.climb_skip_y) < 16)
        return false;
    // best_link and the leg's present rating below both read these costs.
    Arena::nav_costs(follow);
    const Stretch& stretch = follow.nav.stretches[static_cast<std::size_t>(here)];
    if (stretch.out.empty()) return false;
    float best_rating = 0;
    const int best = best_link(follow, stretch, best_rating);
    if (best < 0 || best_rating > kHopeless) return false;
    settle_on_link(follow, here, best, best_rating);
    const Link& link = follow.nav.links[static_cast<std::size_t>(follow.me.nav_link)];
    // The product with dir makes the distance count along the link: for one to the left with its
    // take-off at 100, a player at 110 is at -10, still 10 pixels short.
    Leg leg{link, here, (me.x - link.take_off) * static_cast<float>(link.dir), landing_cost(follow, here, me.x)};
    easy_lapses(follow, leg);
    return take_off(follow, leg);
}

// Judges a flight that has ended, then chooses the next link in the same frame.
bool landed(FollowCall& follow) {
    follow.me.nav_flying = false;
    const int here = follow.arena.stretch_at(follow.me.x, follow.me.y);
    // On the ground within a frame of the take-off, the jump did not come off. That is no failed
    // climb, so the link is not marked and the choice is simply made again.
    if (follow.arena.frame - follow.me.nav_take_off_frame <= 1) {
        follow.me.nav_link = -1;
        return choose(follow);
    }
    // Landing as planned or on the goal's stretch forgives one earlier failure. With no goal there
    // is nothing to judge the landing by, so it counts as good.
    if (follow.goal == -1 || here == follow.me.nav_aim || here == follow.goal) {
        follow.me.not_closing = 0;
        follow.me.climb_fails = std::max(follow.me.climb_fails - 1, 0);
    } else {
        climb_failed(follow);
    }
    follow.me.nav_link = -1;
    return choose(follow);
}

}  // namespace

// Runs once for a player's frame: ages the marks, finds the goal's stretch, then chooses a link,
// steers a flight or judges a landing, as the flags from the last call say. The pad is written
// only when true is returned.
bool Arena::follow_nav(int p, CpuLevel level, float goal_x, float goal_y, int opponent, u8& pad) {
    Player& me = players[static_cast<std::size_t>(p)];
    if (me.ride != Ride::OnFoot || me.cane > 0 || me.hurt > 0 || me.fly > 0 || me.stun > 0 || me.crouch ||
        countdown > kGoCountdown) {
        // The flags must go, or a flight cut short by a hit or a ride would be judged as a landing
        // later.
        me.nav_flying = me.nav_leaving = false;
        return false;
    }
    if (!nav_built) update_nav();
    // Link numbers mean nothing in a rebuilt graph, so the followed link and the marks are
    // forgotten.
    if (nav_serial != me.nav_serial_seen) {
        me.nav_serial_seen = nav_serial;
        me.nav_link = -1;
        me.bad_links.fill(-1);
    }
    for (std::size_t i = 0; i < me.bad_links.size(); ++i)
        if (me.bad_link_timers[i] > 0 && --me.bad_link_timers[i] == 0) me.bad_links[i] = -1;
    if (me.climb_skip_timer > 0) --me.climb_skip_timer;

    u8 mine = 0;
    // The values are matched to the fields by position, so a change to the order in FollowCall
    // must be made here too.
    FollowCall follow{*this, p, level, goal_x, goal_y, opponent, mine, me, nav, cpu_scratch.link_costs};
    follow.costs.clear();
    follow.goal = stretch_below(goal_x, goal_y);
    bool steered;
    // Resolves a walk over an edge begun last frame: in the air it becomes a flight; still on the
    // ground, the link is weighed again.
    if (me.nav_leaving) {
        me.nav_leaving = false;
        if (me.on_ground) {
            steered = me.nav_flying ? landed(follow) : choose(follow);
        } else {
            me.nav_flying = true;
            steered = flight(follow);
        }
    } else if (me.nav_flying) {
        steered = me.on_ground ? landed(follow) : flight(follow);
    } else {
        steered = choose(follow);
    }
    if (steered) pad = mine;
    return steered;
}

}  // namespace game
