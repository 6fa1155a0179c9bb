#include "arena/cpu/follower.h"

#include <algorithm>
#include <cstdio>

#include "arena/cpu/inner.h"
#include "arena/cpu/nav_graph.h"

namespace arena::cpu {
namespace {

const base::Switch kNavTrace{"VO_NAV_TRACE"};

constexpr float kWalk = 1.5f;      ///< pixels a frame
constexpr float kLinkPrice = 24;   ///< frames
constexpr float kHopeless = 5e8f;  ///< a rating at which no link is worth it
constexpr int kBadLinkFrames = 600;

/// What one call works with.
struct Follow {
    Arena& arena;
    int p;
    CpuLevel level;
    float gx, gy;
    int kind;
    u8& pad;
    Player& me;
    Brain& brain;
    const Nav& nav;
    std::vector<float>& costs;
    int goal = -1;  ///< the goal's stretch
};

bool is_bad(const Brain& brain, int link) {
    return std::find(brain.bad_links.begin(), brain.bad_links.end(), link) != brain.bad_links.end();
}

/// Frames from each link's landing to the goal, by the graph.
void nav_costs(Follow& f) {
    const Nav& nav = f.nav;
    std::vector<float>& cost = f.costs;
    cost.assign(nav.links.size(), kFar);
    auto& heap = f.arena.cpu.scratch.heap;
    heap.clear();
    // The smallest cost first; among equal ones the larger link.
    const auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    const auto push = [&](float c, int link) {
        heap.emplace_back(c, link);
        std::push_heap(heap.begin(), heap.end(), later);
    };
    for (const int link : nav.stretches[static_cast<std::size_t>(f.goal)].in) {
        cost[static_cast<std::size_t>(link)] =
            std::abs(nav.links[static_cast<std::size_t>(link)].landing - f.gx) / kWalk;
        push(cost[static_cast<std::size_t>(link)], link);
    }
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const auto [c, l] = heap.back();
        heap.pop_back();
        if (c > cost[static_cast<std::size_t>(l)]) continue;
        const Link& link = nav.links[static_cast<std::size_t>(l)];
        for (const int j : nav.stretches[static_cast<std::size_t>(link.from)].in) {
            const float h = std::abs(nav.links[static_cast<std::size_t>(j)].landing - link.take_off) / kWalk +
                            cost[static_cast<std::size_t>(l)] + static_cast<float>(link.frames) + kLinkPrice;
            if (h < cost[static_cast<std::size_t>(j)]) {
                cost[static_cast<std::size_t>(j)] = h;
                push(h, j);
            }
        }
    }
}

float landing_cost(const Follow& f, int stretch, float x) {
    if (stretch == f.goal) return std::abs(x - f.gx) / kWalk;
    float best = kFar;
    for (const int l : f.nav.stretches[static_cast<std::size_t>(stretch)].out) {
        const Link& link = f.nav.links[static_cast<std::size_t>(l)];
        float c = std::abs(x - link.take_off) / kWalk + static_cast<float>(link.frames) + kLinkPrice +
                  f.costs[static_cast<std::size_t>(l)];
        if (is_bad(f.brain, l)) c += 2000;
        best = std::min(best, c);
    }
    return best;
}

struct Choice {
    int hold = 0, steer = 0, stretch = -1;
};

/// Jumps along `link` from `start`: the first that lands where it should, or nearer the goal.
bool try_jump(const Follow& f, const Body& start, const Link& link, int here, float present, Choice& out) {
    constexpr std::array<std::pair<int, int>, 4> kTries{{{20, 1}, {20, 0}, {8, 1}, {8, 0}}};
    for (const auto& [hold, steer_ahead] : kTries) {
        const int steer = steer_ahead * link.dir;
        Landing landing;
        const int to = sim_jump(f.arena, f.nav, start, f.level, {link.dir, hold, steer, 0, false}, true, landing);
        if (to < 0 || to == here) continue;
        if (to == link.to || landing_cost(f, to, landing.x) < present - 30) {
            out = {hold, steer, to};
            return true;
        }
    }
    return false;
}

/// A climb that came down short, missed its take-off or took too long.
void climb_failed(Follow& f) {
    Brain& brain = f.brain;
    if (brain.nav_link >= 0) {
        std::size_t slot = 0;
        for (std::size_t i = 1; i < brain.bad_links.size(); ++i)
            if (brain.bad_link_timers[i] < brain.bad_link_timers[slot]) slot = i;
        brain.bad_links[slot] = brain.nav_link;
        brain.bad_link_timers[slot] = kBadLinkFrames;
    }
    ++brain.climb_fails;
    if (brain.climb_fails < (f.level == CpuLevel::Hard ? 4 : 3)) return;
    brain.climb_fails = 0;
    brain.climb_skip_timer = 300;
    brain.climb_skip_x = f.gx;
    brain.climb_skip_y = f.gy;
    if (f.kind >= 0) {
        brain.give_up_timer = 300;
        brain.target = -1;
        brain.give_up_target = f.kind;
    }
}

bool flight(Follow& f) {
    Brain& brain = f.brain;
    if (f.goal >= 0) nav_costs(f);
    float best = 0;
    int best_hold = 0, best_dir = 0, best_stretch = -1;
    bool any = false;
    for (const int hold : {brain.nav_hold, 0})
        for (const int dir : {brain.nav_steer, -1, 0, 1}) {
            Landing landing;
            const int to = sim_jump(f.arena, f.nav, f.me, f.level, {dir, hold, dir, 0, false}, true, landing);
            if (to < 0) continue;
            const float c = to == brain.nav_aim ? -1.0f : f.goal < 0 ? 0.0f : landing_cost(f, to, landing.x);
            if (!any || c < best) {
                any = true;
                best = c;
                best_hold = hold;
                best_dir = dir;
                best_stretch = to;
            }
        }
    if (!any) {
        brain.nav_flying = false;
        return false;
    }
    if (kNavTrace.number() == f.p + 1)
        std::fprintf(stderr,
                     "navtr f%d P%d air %.2f,%.2f v %.2f,%.2f jt %d prev %02x -> seg %d (to %d) steer %d hold %d\n",
                     f.arena.frame, f.p + 1, static_cast<double>(f.me.x), static_cast<double>(f.me.y),
                     static_cast<double>(f.me.vx), static_cast<double>(f.me.vy), f.me.jump, f.me.prev_pad, best_stretch,
                     brain.nav_aim, best_dir, best_hold);
    brain.nav_steer = best_dir;
    brain.nav_hold = std::max(best_hold - 1, 0);
    brain.nav_steered = true;
    f.pad = static_cast<u8>((best_hold > 0 ? pad::kJump : 0) | pad::towards(best_dir));
    return true;
}

/// Stops short of the stretch's ends, unless they are safe to overrun.
struct SafeRange {
    float lo, hi;
};

SafeRange safe_range(const Field& field, const Stretch& stretch) {
    const float y = row_top(stretch.row);
    const auto unsafe = [&](float x) {
        if (field.hazard_at(x, y - 2) || field.hazard_at(x, y - 9) || field.solid_at(x, y - 4)) return true;
        for (const SkullBlock& block : field.skull_blocks)
            if (x >= block.x && x < block.x + 16 && y >= block.y && y < block.y + 8) return true;
        return false;
    };
    SafeRange range{stretch.left - 4, stretch.right + 4};
    if (unsafe(range.lo)) range.lo = stretch.left + 2;
    if (unsafe(range.hi)) range.hi = stretch.right - 2;
    return range;
}

float stop_estimate(float x, float v) { return x + (4 * v * v + 2) * (v > 0 ? 1.0f : -1.0f); }

bool press(Follow& f, int direction) {
    f.pad = with_direction(f.pad, direction);
    f.brain.nav_steered = true;
    f.brain.plan = Plan::Climb;
    return true;
}

bool approach(Follow& f, const Link& link, int here, float ahead, bool look_ahead) {
    Brain& brain = f.brain;
    const int dir = link.dir;
    if (ahead <= 0) brain.nav_reached = true;
    if (++brain.nav_link_frames > 360) {
        climb_failed(f);
        brain.nav_link = -1;
        return false;
    }
    const Stretch& stretch = f.nav.stretches[static_cast<std::size_t>(here)];
    int g = 0;
    if (brain.nav_delay > 0) {
        --brain.nav_delay;
    } else if (link.speed == 0 || link.drop) {
        g = std::abs(ahead) < 3 && !link.drop ? 0 : ahead >= 0 ? -dir : dir;
    } else {
        const float run_up =
            std::clamp(link.take_off - 24 * static_cast<float>(dir), stretch.left + 1, stretch.right - 1);
        const float q = (f.me.x - run_up) * static_cast<float>(dir);
        if (brain.nav_backing) {
            if (q <= 0) brain.nav_backing = false;
            g = q <= 0 ? dir : -dir;
        } else if (q > 4 && static_cast<float>(dir) * f.me.vx < 1) {
            brain.nav_backing = true;
            g = -dir;
        } else {
            g = dir;
        }
    }
    const SafeRange range = safe_range(f.arena.field, stretch);
    const auto within = [&](float x) { return x >= range.lo && x <= range.hi; };
    if (g != 0) {
        Body step = f.me;
        sim_step(f.arena, step, pad::towards(g), f.level);
        if (step.on_ground && within(stop_estimate(step.x, step.vx))) return press(f, g);
        Choice choice;
        if (look_ahead && !link.drop && dir == g && step.on_ground &&
            try_jump(f, step, link, here, landing_cost(f, here, f.me.x), choice))
            return press(f, g);
    }
    if (std::abs(f.me.vx) > 0.2f && !within(stop_estimate(f.me.x, f.me.vx))) return press(f, -sign_of(f.me.vx));
    return press(f, 0);
}

bool choose(Follow& f) {
    Brain& brain = f.brain;
    Player& me = f.me;
    if (!me.on_ground || f.goal < 0) return false;
    const int here = stretch_at(f.nav, me.x, me.y);
    if (f.goal != brain.climb_goal) {
        brain.climb_goal = f.goal;
        brain.climb_fails = 0;
    }
    if (here == f.goal || here < 0) {
        brain.nav_link = -1;
        return false;
    }
    if (brain.climb_skip_timer > 0 && std::abs(f.gx - brain.climb_skip_x) < 24 &&
        std::abs(f.gy - brain.climb_skip_y) < 16)
        return false;
    nav_costs(f);
    const Stretch& stretch = f.nav.stretches[static_cast<std::size_t>(here)];
    if (stretch.out.empty()) return false;
    const auto rating = [&](int l) {
        const Link& link = f.nav.links[static_cast<std::size_t>(l)];
        return std::abs(me.x - link.take_off) / kWalk + static_cast<float>(link.frames) + kLinkPrice +
               f.costs[static_cast<std::size_t>(l)];
    };
    int best = -1;
    float best_rating = 0;
    for (const int l : stretch.out) {
        if (is_bad(brain, l)) continue;
        const float r = rating(l);
        if (best < 0 || r < best_rating) {
            best = l;
            best_rating = r;
        }
    }
    if (best < 0 || best_rating > kHopeless) return false;
    const bool keep =
        brain.nav_link == best ||
        (brain.nav_link >= 0 && brain.nav_link < static_cast<int>(f.nav.links.size()) &&
         f.nav.links[static_cast<std::size_t>(brain.nav_link)].from == here && !is_bad(brain, brain.nav_link) &&
         rating(brain.nav_link) < kHopeless && rating(brain.nav_link) < best_rating + 40);
    if (!keep) {
        brain.nav_link = best;
        brain.nav_link_frames = 0;
        brain.nav_backing = false;
        brain.nav_reached = false;
        brain.nav_delay = f.level == CpuLevel::Easy     ? static_cast<int>(draw(f.arena) % 14) + 6
                          : f.level == CpuLevel::Normal ? static_cast<int>(draw(f.arena) % 5)
                                                        : 0;
    }
    const Link& link = f.nav.links[static_cast<std::size_t>(brain.nav_link)];
    const int dir = link.dir;
    const float ahead = (me.x - link.take_off) * static_cast<float>(dir);
    const float present = landing_cost(f, here, me.x);

    bool take_off = true, look_ahead = true;
    if (f.level == CpuLevel::Easy) {
        const int phase = (f.p * 97 + f.arena.frame) % 240;
        if (phase < 45)
            take_off = look_ahead = false;
        else if (phase >= 228)
            look_ahead = false;
    }
    const auto check = [&] {
        if (ahead > 0 && ahead > 14 && brain.nav_reached) {
            climb_failed(f);
            brain.nav_link = -1;
            return false;
        }
        return approach(f, link, here, ahead, look_ahead);
    };
    if (!take_off) return link.drop && ahead <= -20 ? approach(f, link, here, ahead, look_ahead) : check();
    if (link.drop) {
        if (ahead <= -20) return approach(f, link, here, ahead, look_ahead);
        if (brain.nav_delay > 0) return check();
        for (const int steer : {link.steer, dir, 0, -dir}) {
            Landing landing;
            const int to =
                sim_jump(f.arena, f.nav, me, f.level, {dir, 0, steer, steer == -dir ? 4 : 0, true}, true, landing);
            if (to < 0 || to == here) continue;
            if (to == link.to || landing_cost(f, to, landing.x) < present - 30) {
                brain.nav_aim = to;
                brain.nav_steer = steer;
                brain.nav_hold = 0;
                brain.nav_steered = true;
                brain.nav_leaving = true;
                brain.plan = Plan::ClimbDrop;
                f.pad = pad::towards(dir);
                return true;
            }
        }
        return check();
    }
    if (me.punch != 0 || brain.nav_delay > 0) return check();
    if (ahead <= -48) return approach(f, link, here, ahead, look_ahead);
    Choice choice;
    if (try_jump(f, me, link, here, present, choice)) {
        brain.nav_steer = choice.steer;
        brain.nav_aim = choice.stretch;
        brain.nav_hold = choice.hold - 1;
        brain.nav_flying = true;
        brain.nav_steered = true;
        brain.plan = Plan::Climb;
        brain.nav_take_off_frame = f.arena.frame;
        f.pad = static_cast<u8>(pad::kJump | pad::towards(dir));
        return true;
    }
    return check();
}

bool landed(Follow& f) {
    Brain& brain = f.brain;
    brain.nav_flying = false;
    const int here = stretch_at(f.nav, f.me.x, f.me.y);
    if (f.arena.frame - brain.nav_take_off_frame <= 1) {
        brain.nav_link = -1;
        return choose(f);
    }
    if (f.goal == -1 || here == brain.nav_aim || here == f.goal) {
        brain.not_closing = 0;
        brain.climb_fails = std::max(brain.climb_fails - 1, 0);
    } else {
        climb_failed(f);
    }
    brain.nav_link = -1;
    return choose(f);
}

}  // namespace

bool follow_nav(Arena& arena, int p, CpuLevel level, float goal_x, float goal_y, int kind, u8& pad) {
    Player& me = arena.players[static_cast<std::size_t>(p)];
    Brain& brain = me.brain;
    if (me.ride != Ride::OnFoot || me.cane > 0 || me.hurt > 0 || me.fly > 0 || me.stun > 0 || me.crouch ||
        arena.countdown > kGoCountdown) {
        brain.nav_flying = brain.nav_leaving = false;
        return false;
    }
    if (!arena.cpu.nav_built) update_nav(arena);
    if (arena.cpu.nav_serial != brain.nav_serial_seen) {
        brain.nav_serial_seen = arena.cpu.nav_serial;
        brain.nav_link = -1;
        brain.bad_links.fill(-1);
    }
    for (std::size_t i = 0; i < brain.bad_links.size(); ++i)
        if (brain.bad_link_timers[i] > 0 && --brain.bad_link_timers[i] == 0) brain.bad_links[i] = -1;
    if (brain.climb_skip_timer > 0) --brain.climb_skip_timer;

    u8 mine = 0;
    Follow g{arena, p, level, goal_x, goal_y, kind, mine, me, brain, arena.cpu.nav, arena.cpu.scratch.link_costs};
    g.costs.clear();
    g.goal = stretch_below(arena, g.nav, goal_x, goal_y);
    bool steered;
    if (brain.nav_leaving) {
        brain.nav_leaving = false;
        if (me.on_ground) {
            steered = brain.nav_flying ? landed(g) : choose(g);
        } else {
            brain.nav_flying = true;
            steered = flight(g);
        }
    } else if (brain.nav_flying) {
        steered = me.on_ground ? landed(g) : flight(g);
    } else {
        steered = choose(g);
    }
    if (steered) pad = mine;
    return steered;
}

}  // namespace arena::cpu
