// The navigation graph's build: the stretches of standable floor, and the jumps and drops between them found by
// flying copies of a player with the physics, a share of the tries each frame.
#include "arena/cpu/nav_graph.h"

#include <array>
#include <chrono>
#include <utility>

#include "arena/cpu/inner.h"
#include "base/log.h"
#include "base/parallel.h"

namespace arena::cpu {
namespace {

const base::Switch kNavLog{"VO_NAV_LOG"};

/// A copy of a player as the build flies it, as though it had walked in `dir` for a while.
Body runner(float x, int row, int dir, int speed, bool moving) {
    Body body;
    body.on_ground = true;
    body.facing = dir;
    body.turn = {moving ? dir : 0, 40, dir, 40};
    body.x = x;
    body.y = row_top(row);
    body.vx = static_cast<float>(speed * dir);
    return body;
}

void add_link(Nav& graph, const Link& link) {
    for (const Link& other : graph.links)
        if (other.from == link.from && other.to == link.to && other.dir == link.dir && other.speed == link.speed &&
            other.drop == link.drop && std::abs(other.take_off - link.take_off) < 12)
            return;
    graph.links.push_back(link);
}

int take_off_points(const Stretch& stretch) { return (stretch.last - stretch.first) / 2 + 1 + 2; }

float take_off_point(const Stretch& stretch, int index) {
    const int middles = (stretch.last - stretch.first) / 2 + 1;
    if (index < middles) return cell_middle(stretch.first + 2 * index);
    return index == middles ? stretch.left + 1 : stretch.right - 1;
}

/// One flight of a build, and where it came down.
struct Sortie {
    Body body;
    Flight flight;
    int speed = 0;
    int to = -1;
    Landing landing;
};

/// A take-off point's sixteen jumps, or the stretch's twelve drops.
struct Launch {
    int point = 0;  ///< of the take-off point in its stretch; -1 for the drops
    float x = 0;
    std::size_t first = 0;  ///< its first sortie
};

/// What one call of `link_stretch` flies. The launches come in the order in which their links are made, and their
/// tries count towards the budget in that order.
struct Share {
    int from = 0;  ///< the stretch
    std::vector<Launch> launches;
    int stop = 0;  ///< the take-off point at which the budget, counting no checks, stops; -1 past the drops
    std::vector<Sortie> sorties;   ///< of every launch in turn
    std::vector<Sortie> checks;    ///< flown from nearby, for the jumps that landed elsewhere
    std::vector<int> first_check;  ///< for each sortie, its first check, or -1
};

constexpr std::array<float, 2> kNearby{-4.0f, 4.0f};
constexpr int kJumps = 16;
constexpr int kDrops = 12;

bool near_enough(const Stretch& stretch, float x) { return x >= stretch.left - 5 && x <= stretch.right + 5; }

/// The sixteen jumps from one point, nested as the link list is to be ordered.
void add_jumps(Share& share, const Stretch& stretch, int point) {
    const float x = take_off_point(stretch, point);
    share.launches.push_back({point, x, share.sorties.size()});
    for (const int dir : {-1, 1})
        for (const int speed : {0, 2})
            for (const int hold : {20, 8})
                for (const int steer : {dir, 0})
                    share.sorties.push_back(
                        {runner(x, stretch.row, dir, speed, speed != 0), {dir, hold, steer, 0, false}, speed});
}

/// The twelve ways of walking off either end.
void add_drops(Share& share, const Stretch& stretch) {
    share.launches.push_back({-1, 0, share.sorties.size()});
    for (const int dir : {-1, 1}) {
        const float x = dir < 0 ? stretch.left + 4 : stretch.right - 4;
        for (const int speed : {1, 2})
            for (const int steer : {dir, 0, -dir})
                share.sorties.push_back(
                    {runner(x, stretch.row, dir, speed, true), {dir, 0, steer, steer == -dir ? 4 : 0, true}, speed});
    }
}

/// Every launch that the budget could reach from take-off point `pos` on. A jump's nearby checks count only once it
/// has landed elsewhere, so this counts none, and the share may end sooner once they are known.
void plan_share(const Stretch& stretch, int from, int pos, int budget, Share& share) {
    share.from = from;
    share.launches.clear();
    share.sorties.clear();
    for (int tries = 0; pos < take_off_points(stretch); ++pos, tries += kJumps) {
        if (tries >= budget) {
            share.stop = pos;
            return;
        }
        add_jumps(share, stretch, pos);
    }
    add_drops(share, stretch);
    share.stop = -1;
}

void fly(const Arena& arena, const Nav& graph, std::vector<Sortie>& sorties) {
    base::parallel_for(sorties.size(), [&](std::size_t i) {
        Sortie& sortie = sorties[i];
        sortie.to = sim_jump(arena, graph, sortie.body, CpuLevel::Normal, sortie.flight, false, sortie.landing);
    });
}

bool lands_elsewhere(const Sortie& sortie, int from) { return sortie.to >= 0 && sortie.to != from; }

/// Ends the share at the first take-off point that the budget, now counting the nearby checks, no longer reaches,
/// and lists those checks for the points before it. Returns the launches kept and the tries that they count.
std::pair<std::size_t, int> cut_share(const Stretch& stretch, int budget, Share& share) {
    share.checks.clear();
    share.first_check.assign(share.sorties.size(), -1);
    int tries = 0;
    std::size_t kept = 0;
    for (; kept < share.launches.size(); ++kept) {
        const Launch& launch = share.launches[kept];
        if (launch.point < 0) {
            tries += kDrops;
            continue;
        }
        if (tries >= budget) break;
        tries += kJumps;
        for (std::size_t i = launch.first; i < launch.first + kJumps; ++i) {
            const Sortie& jump = share.sorties[i];
            if (!lands_elsewhere(jump, share.from)) continue;
            share.first_check[i] = static_cast<int>(share.checks.size());
            for (const float offset : kNearby) {
                if (!near_enough(stretch, launch.x + offset)) continue;
                ++tries;
                Sortie check = jump;
                check.body.x = launch.x + offset;
                share.checks.push_back(check);
            }
        }
    }
    return {kept, tries};
}

/// A jump becomes a link when every check from nearby, up to the first that lands elsewhere, came down where it did.
bool steady(const Share& share, const Stretch& stretch, const Launch& launch, std::size_t jump) {
    std::size_t check = static_cast<std::size_t>(share.first_check[jump]);
    for (const float offset : kNearby) {
        if (!near_enough(stretch, launch.x + offset)) continue;
        if (share.checks[check++].to != share.sorties[jump].to) return false;
    }
    return true;
}

void add_links(Nav& graph, const Stretch& stretch, const Share& share, std::size_t kept) {
    for (std::size_t index = 0; index < kept; ++index) {
        const Launch& launch = share.launches[index];
        const bool drops = launch.point < 0;
        for (std::size_t i = launch.first; i < launch.first + (drops ? kDrops : kJumps); ++i) {
            const Sortie& sortie = share.sorties[i];
            if (!lands_elsewhere(sortie, share.from) || (!drops && !steady(share, stretch, launch, i))) continue;
            add_link(graph, {share.from, sortie.to, sortie.body.x, sortie.landing.x, sortie.flight.first, sortie.speed,
                             sortie.flight.hold, sortie.flight.steer, sortie.landing.frames, drops});
        }
    }
}

/// Finds the links of one stretch from take-off point `pos` on, within `budget` tries, and returns the tries counted;
/// `pos` becomes -1 once the stretch is done, its drops included. The flights of each phase are spread over the
/// cores; the links, and where the call stops, are those of flying the tries one by one.
int link_stretch(const Arena& arena, Nav& graph, int from, int& pos, int budget) {
    // Kept from call to call, so that a warm build allocates nothing.
    static thread_local Share share;
    const Stretch& stretch = graph.stretches[static_cast<std::size_t>(from)];
    plan_share(stretch, from, pos, budget, share);
    fly(arena, graph, share.sorties);
    const auto [kept, tries] = cut_share(stretch, budget, share);
    fly(arena, graph, share.checks);
    add_links(graph, stretch, share, kept);
    pos = kept < share.launches.size() ? share.launches[kept].point : share.stop;
    return tries;
}

/// A player's aim in the old graph becomes the stretch of the new one that covers the same floor.
int remap(const Nav& old_graph, const Nav& new_graph, int aim) {
    if (aim < 0 || aim >= static_cast<int>(old_graph.stretches.size())) return aim;
    const Stretch& old = old_graph.stretches[static_cast<std::size_t>(aim)];
    for (std::size_t i = 0; i < new_graph.stretches.size(); ++i) {
        const Stretch& stretch = new_graph.stretches[i];
        if (stretch.row == old.row && stretch.first <= old.last && stretch.last >= old.first)
            return static_cast<int>(i);
    }
    return -1;
}

void write_log(const Arena& arena) {
    if (!kNavLog.present()) return;
    const State& cpu = arena.cpu;
    const Nav& graph = cpu.nav;
    base::trace("nav f%d: %zu stretches, %zu links, %.2f ms in %d steps, the longest %.2f ms, %d tries\n", arena.frame,
                graph.stretches.size(), graph.links.size(), cpu.nav_total_ms, cpu.nav_steps, cpu.nav_longest_ms,
                cpu.nav_tries);
    if (kNavLog.number() <= 1) return;
    for (const Link& link : graph.links) {
        const Stretch& from = graph.stretches[static_cast<std::size_t>(link.from)];
        const Stretch& to = graph.stretches[static_cast<std::size_t>(link.to)];
        const char* kind = link.drop ? (link.dir > 0 ? "drop right" : "drop left") : (link.dir > 0 ? "right" : "left");
        base::trace("  %d (%.0f-%.0f,%d) -> %d (%.0f-%.0f,%d): at %.0f %s v %d hold %d steer %d, down at %.0f in %d\n",
                    link.from, static_cast<double>(from.left), static_cast<double>(from.right), from.row * 8, link.to,
                    static_cast<double>(to.left), static_cast<double>(to.right), to.row * 8,
                    static_cast<double>(link.take_off), kind, link.speed, link.hold, link.steer,
                    static_cast<double>(link.landing), link.frames);
    }
}

void finish_build(Arena& arena) {
    State& cpu = arena.cpu;
    Nav& next = cpu.nav_build;
    for (std::size_t i = 0; i < next.links.size(); ++i) {
        next.stretches[static_cast<std::size_t>(next.links[i].from)].out.push_back(static_cast<int>(i));
        next.stretches[static_cast<std::size_t>(next.links[i].to)].in.push_back(static_cast<int>(i));
    }
    for (Player& player : arena.players) player.brain.nav_aim = remap(cpu.nav, next, player.brain.nav_aim);
    std::swap(cpu.nav.stretches, next.stretches);
    std::swap(cpu.nav.links, next.links);
    std::swap(cpu.nav.cells, next.cells);
    cpu.nav.solid = next.solid;
    ++cpu.nav_serial;
    cpu.nav_built = true;
    cpu.nav_next = -1;
    write_log(arena);
}

}  // namespace

bool standable(const Arena& arena, int row, int column) {
    const Field& field = arena.field;
    if (row < 4 || row >= kRows || column < 0 || column >= kColumns) return false;
    if (!field.solid.get(row, column) || field.hazard.get(row - 1, column) || field.solid.get(row - 1, column) ||
        field.solid.get(row - 2, column) || field.solid.get(row - 3, column))
        return false;
    const float x = cell_middle(column);
    if (x < kStandLeft || x > kStandRight) return false;
    const float y = row_top(row);
    return !field.hazard_at(x, y - 2) && !field.hazard_at(x, y - 9) && !on_skull_block(field, x, y);
}

void begin_nav(Arena& arena) {
    State& cpu = arena.cpu;
    Nav& graph = cpu.nav_build;
    graph.stretches.clear();
    graph.links.clear();
    graph.cells.assign(kCells, -1);
    graph.solid = arena.field.solid;
    cpu.nav_start_frame = arena.frame;
    cpu.nav_next = cpu.nav_pos = 0;
    cpu.nav_total_ms = cpu.nav_longest_ms = 0;
    cpu.nav_steps = cpu.nav_tries = 0;
    for (int row = 4; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (!standable(arena, row, column)) continue;
            const int left = column > 0 ? graph.cells[static_cast<std::size_t>(cell_index(row, column - 1))] : -1;
            int owner = left;
            if (left >= 0) {
                Stretch& stretch = graph.stretches[static_cast<std::size_t>(left)];
                stretch.last = column;
                stretch.right = static_cast<float>(column * 8 - 248);
            } else {
                owner = static_cast<int>(graph.stretches.size());
                graph.stretches.push_back({row,
                                           column,
                                           column,
                                           static_cast<float>(column * 8 - 256),
                                           static_cast<float>(column * 8 - 248),
                                           {},
                                           {}});
            }
            graph.cells[static_cast<std::size_t>(cell_index(row, column))] = static_cast<s16>(owner);
        }
}

bool build_nav(Arena& arena, int budget) {
    const auto started = std::chrono::steady_clock::now();
    State& cpu = arena.cpu;
    int tries = 0;
    while (cpu.nav_next < static_cast<int>(cpu.nav_build.stretches.size()) && tries < budget) {
        tries += link_stretch(arena, cpu.nav_build, cpu.nav_next, cpu.nav_pos, budget - tries);
        if (cpu.nav_pos == -1) {
            cpu.nav_pos = 0;
            ++cpu.nav_next;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    cpu.nav_total_ms += ms;
    ++cpu.nav_steps;
    if (budget <= kWholeBuild - 1) {
        cpu.nav_longest_ms = std::max(cpu.nav_longest_ms, ms);
        cpu.nav_tries = std::max(cpu.nav_tries, tries);
    }
    if (cpu.nav_next < static_cast<int>(cpu.nav_build.stretches.size())) return false;
    finish_build(arena);
    return true;
}

void update_nav(Arena& arena) {
    State& cpu = arena.cpu;
    if (cpu.nav_built) {
        if (cpu.nav_next >= 0) {
            build_nav(arena, kBuildBudget);
        } else if (arena.frame - cpu.nav_start_frame >= 20 && !(arena.field.solid == cpu.nav.solid)) {
            begin_nav(arena);
            build_nav(arena, kBuildBudget);
        }
        return;
    }
    if (cpu.nav_next < 0) begin_nav(arena);
    build_nav(arena, arena.countdown > kGoCountdown ? kBuildBudget : kWholeBuild);
}

void sim_step(const Round& round, Body& body, u8 pad, CpuLevel level) {
    turn_player(round, body, pad, level);
    const u8 pressed = pad & static_cast<u8>(~body.prev_pad);
    body.prev_pad = pad;
    steer_player(body, pad, pressed);
    move_player(round, body);
    if (body.y < kCeilingY) {
        body.y = kCeilingY;
        body.vy = std::max(body.vy, 0.0f);
    }
    if (body.punch > 0) --body.punch;
}

namespace {

bool deadly_in_flight(const Round& round, const Body& body, bool nav_checks) {
    const Field& field = round.field;
    if (body.x < kLostLeft || body.x > kLostRight || body.y > kLostBelow) return true;
    if (field.hazard_at(body.x, body.y - 2) || field.hazard_at(body.x, body.y - 9)) return true;
    if (!nav_checks) return false;
    if (field.shower_at(body.x, body.y - 4) || field.shower_at(body.x, body.y - 20)) return true;
    if (field.crusher_at(body.x, body.y - 4) || field.crusher_at(body.x, body.y - 22)) return true;
    return in_shower_band(field, body.x);
}

}  // namespace

int sim_jump(const Round& round, const Nav& graph, Body body, CpuLevel level, const Flight& flight, bool nav_checks,
             Landing& landing) {
    constexpr int kNowhere = -2;
    constexpr int kMostFrames = 160;       ///< of a flight, from the start
    constexpr int kMostWalkFrames = 60;    ///< before a drop leaves the ground
    constexpr int kMostSettleFrames = 24;  ///< of sliding to a stop after the landing
    int frame = 0;
    int lift_off = body.on_ground ? -1 : 0;
    while (true) {
        const int dir = lift_off < 0 || frame - lift_off < flight.delay ? flight.first : flight.steer;
        u8 pad = pad::towards(dir);
        if (!flight.drop && frame < flight.hold) pad |= pad::kJump;
        sim_step(round, body, pad, level);
        if (deadly_in_flight(round, body, nav_checks)) return -1;
        if (lift_off < 0) {
            if (body.on_ground) {
                if (!flight.drop) return kNowhere;
                if (++frame > kMostWalkFrames) return kNowhere;
                continue;
            }
            if (frame == kMostFrames - 1) return kNowhere;
            lift_off = frame;
        } else if (body.on_ground) {
            break;
        }
        if (++frame >= kMostFrames) return kNowhere;
    }
    landing = {body.x, frame - lift_off};
    const int stretch = stretch_at(graph, body.x, body.y);
    if (stretch < 0) return kNowhere;
    for (int settle = 0; settle < kMostSettleFrames && std::abs(body.vx) > 0.05f; ++settle) {
        sim_step(round, body, 0, level);
        if (!body.on_ground || round.field.hazard_at(body.x, body.y - 2)) return -1;
    }
    return stretch;
}

int stretch_at(const Nav& graph, float x, float y) {
    if (graph.cells.empty()) return -1;
    const int row = static_cast<int>(std::round(y / 8));
    if (row < 0 || row >= kRows || std::abs(y - row_top(row)) > 1) return -1;
    for (const float offset : {0.0f, -6.0f, 6.0f}) {
        const int column = column_of(x + offset);
        if (column < 0 || column >= kColumns) continue;
        const int owner = graph.cells[static_cast<std::size_t>(cell_index(row, column))];
        if (owner >= 0) return owner;
    }
    return -1;
}

int stretch_below(const Round& round, const Nav& graph, float x, float y) {
    if (graph.cells.empty()) return -1;
    const int start = std::max(row_of(y + 2), 0);
    for (int row = start; row < kRows; ++row) {
        for (const float offset : {0.0f, -6.0f, 6.0f}) {
            const int column = column_of(x + offset);
            if (column < 0 || column >= kColumns) continue;
            const int owner = graph.cells[static_cast<std::size_t>(cell_index(row, column))];
            if (owner >= 0) return owner;
        }
        if (round.field.solid.get(row, column_of(x))) return -1;
    }
    return -1;
}

}  // namespace arena::cpu
