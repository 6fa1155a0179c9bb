// The navigation graph's build: the stretches of standable floor, and the jumps and drops between them found by
// flying copies of a player with the physics, one after another, a share of the tries each frame.
#include "arena/cpu/nav_graph.h"

#include <chrono>
#include <utility>

#include "arena/cpu/inner.h"
#include "base/log.h"

namespace game {
namespace {

using Nav = Arena::Nav;
using Player = Arena::Player;
using Stretch = Arena::Stretch;

// Its presence alone gives a summary for each finished build; a number above 1 adds a line for
// each link.
const base::Switch kNavLog{"VO_NAV_LOG"};

/// A copy of a player as the build flies it: a computer player of the round's template, standing at `x`, as though it
/// had walked in `dir` for a while.
Player runner(float x, int row, int dir, int speed) {
    Player copy;
    copy.kind = PlayerKind::Computer;
    copy.on_ground = true;
    copy.turn_to(dir);
    // At speed 0 the copy stands still but already faces `dir` and wants to go there, so standing
    // jumps start from the same habits as running ones.
    copy.move_dir = speed != 0 ? dir : 0;
    copy.move_frames = 40;
    copy.want_dir = dir;
    copy.want_frames = 40;
    copy.x = x;
    copy.y = row_top(row);
    copy.vx = static_cast<float>(speed * dir);
    return copy;
}

/// Where one flight of the build came down, and on which stretch.
struct Flown {
    // Negative when the flight gave no usable landing. The build tests only the sign, though
    // `sim_jump` tells a deadly end (-1) from one that leads nowhere (-2).
    int to = -1;
    float landing_x = 0;
    int frames = 0;
};

// The level is fixed at Normal, so one graph serves all the computer players, whatever their own
// level.
Flown fly(Arena& arena, const Stretch& stretch, float x, int dir, int speed, int hold, int steer, int delay,
          bool drop) {
    Flown flown;
    flown.to = arena.sim_jump(runner(x, stretch.row, dir, speed), CpuLevel::Normal, dir, hold, steer, delay, drop,
                              flown.landing_x, flown.frames);
    return flown;
}

// Every second cell from the first, and one point at each end. Columns 10 to 15 give 5 / 2 + 1 = 3
// middles and 2 ends, so 5 points.
int take_off_points(const Stretch& stretch) { return (stretch.last - stretch.first) / 2 + 1 + 2; }

// Must agree with `take_off_points` on the count. For columns 10 to 15, indices 0 to 2 are the
// middles of columns 10, 12 and 14, index 3 is one pixel inside the left end and index 4 one pixel
// inside the right.
float take_off_point(const Stretch& stretch, int index) {
    const int middles = (stretch.last - stretch.first) / 2 + 1;
    if (index < middles) return cell_middle(stretch.first + 2 * index);
    return index == middles ? stretch.left + 1 : stretch.right - 1;
}

bool near_enough(const Stretch& stretch, float x) { return x >= stretch.left - 5 && x <= stretch.right + 5; }

/// The sixteen jumps from take-off point `x`, each kept only when it also lands there from 4 pixels either side.
/// Returns the tries counted: every jump, and every point nearby that lies close enough to the stretch to be tried.
int jump_tries(Arena& arena, int from, float x) {
    // The reference stays valid through the loops because `add_link` grows the list of links, not
    // that of the stretches.
    const Stretch& stretch = arena.nav_build.stretches[static_cast<std::size_t>(from)];
    int tries = 0;
    // The order decides which of several similar jumps is kept: `add_link` ignores hold and steer
    // when it compares, so the long hold steered ahead, tried first, wins over the shorter or
    // unsteered ones.
    for (const int dir : {-1, 1})
        for (const int speed : {0, 2})
            for (const int hold : {20, 8})
                for (const int steer : {dir, 0}) {
                    ++tries;
                    const Flown jump = fly(arena, stretch, x, dir, speed, hold, steer, 0, false);
                    if (jump.to < 0 || jump.to == from) continue;
                    bool steady = true;
                    for (const float nearby : {x - 4, x + 4}) {
                        if (!near_enough(stretch, nearby)) continue;
                        // Counted even when an earlier miss means that it isn't flown, so a jump
                        // that reaches another stretch costs up to 3 tries and a take-off point at
                        // most 16 * 3 = 48.
                        ++tries;
                        if (steady)
                            steady = fly(arena, stretch, nearby, dir, speed, hold, steer, 0, false).to == jump.to;
                    }
                    if (steady)
                        arena.add_link({from, jump.to, x, jump.landing_x, dir, speed, hold, steer, jump.frames, false});
                }
    return tries;
}

/// The twelve ways of walking off either end of the stretch. Returns the tries counted.
int drop_tries(Arena& arena, int from) {
    const Stretch& stretch = arena.nav_build.stretches[static_cast<std::size_t>(from)];
    int tries = 0;
    for (const int dir : {-1, 1}) {
        const float x = dir < 0 ? stretch.left + 4 : stretch.right - 4;
        for (const int speed : {1, 2})
            for (const int steer : {dir, 0, -dir}) {
                ++tries;
                // Steering back waits for 4 frames in the air, so that the body gets past the edge
                // before it turns in under the floor it left. The other two steers take over at
                // once.
                const Flown drop = fly(arena, stretch, x, dir, speed, 0, steer, steer == -dir ? 4 : 0, true);
                if (drop.to >= 0 && drop.to != from)
                    arena.add_link({from, drop.to, x, drop.landing_x, dir, speed, 0, steer, drop.frames, true});
            }
    }
    return tries;
}

/// A player's aim in the old graph becomes the stretch of the new one that covers the same floor.
int remap(const Nav& old_graph, const Nav& new_graph, int aim) {
    // An aim that names no old stretch, such as -1, passes through unchanged.
    if (aim < 0 || aim >= static_cast<int>(old_graph.stretches.size())) return aim;
    const Stretch& old = old_graph.stretches[static_cast<std::size_t>(aim)];
    for (std::size_t i = 0; i < new_graph.stretches.size(); ++i) {
        const Stretch& stretch = new_graph.stretches[i];
        // Any shared column on the same row is enough, and the first match wins. If columns 10 to
        // 30 were split into 10 to 18 and 22 to 30, the aim goes to the left part; if the floor is
        // gone, it becomes -1.
        if (stretch.row == old.row && stretch.first <= old.last && stretch.last >= old.first)
            return static_cast<int>(i);
    }
    return -1;
}

void write_log(const Arena& arena) {
    if (!kNavLog.present()) return;
    const Nav& graph = arena.nav;
    base::trace("nav f%d: %zu stretches, %zu links, %.2f ms in %d steps, the longest %.2f ms, %d tries\n", arena.frame,
                graph.stretches.size(), graph.links.size(), arena.nav_total_ms, arena.nav_steps, arena.nav_longest_ms,
                arena.nav_tries);
    if (kNavLog.number() <= 1) return;
    for (const Arena::Link& link : graph.links) {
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

// The order matters: the links are entered in their stretches while the list is complete, and the
// aims are remapped while both graphs still exist. Only then do the swaps put the new graph in
// place and leave the old storage to the next build, which clears it.
void finish_build(Arena& arena) {
    Nav& next = arena.nav_build;
    for (std::size_t i = 0; i < next.links.size(); ++i) {
        next.stretches[static_cast<std::size_t>(next.links[i].from)].out.push_back(static_cast<int>(i));
        next.stretches[static_cast<std::size_t>(next.links[i].to)].in.push_back(static_cast<int>(i));
    }
    for (Player& player : arena.players) player.nav_aim = remap(arena.nav, next, player.nav_aim);
    std::swap(arena.nav.stretches, next.stretches);
    std::swap(arena.nav.links, next.links);
    std::swap(arena.nav.cells, next.cells);
    // This is the grid as it was when the build began, not the present one. Floor that changed
    // during the build therefore still differs from it, and `update_nav` starts another build.
    arena.nav.solid = next.solid;
    ++arena.nav_serial;
    arena.nav_built = true;
    // -1 means that no build is under way; `update_nav` relies on it.
    arena.nav_next = -1;
    write_log(arena);
}

}  // namespace

// Drops a link when a kept one joins the same stretches in the same manner from less than 12
// pixels away. With take-offs at 100, 108 and 116, the second is dropped and the third kept, since
// only kept links are compared.
void Arena::add_link(const Link& link) {
    Nav& graph = nav_build;
    for (const Link& other : graph.links)
        if (other.from == link.from && other.to == link.to && other.dir == link.dir && other.speed == link.speed &&
            other.drop == link.drop && std::abs(other.take_off - link.take_off) < 12)
            return;
    graph.links.push_back(link);
}

// Works through the take-off points from `pos`, which is left at the next point when the budget
// runs out and set to -1 once the stretch is done. The budget is checked only between points, so
// the last point and the drops may overrun it.
int Arena::link_stretch(int from, int& pos, int budget) {
    const Stretch& stretch = nav_build.stretches[static_cast<std::size_t>(from)];
    int tries = 0;
    for (; pos < take_off_points(stretch); ++pos) {
        if (tries >= budget) return tries;
        tries += jump_tries(*this, from, take_off_point(stretch, pos));
    }
    tries += drop_tries(*this, from);
    pos = -1;
    return tries;
}

bool Arena::standable(int row, int column) const {
    // Row 4 is the lowest index allowed, which keeps the look at `row - 3` below inside the grid.
    if (row < 4 || row >= kRows || column < 0 || column >= kColumns) return false;
    if (!solid.get(row, column) || hazard.get(row - 1, column) || solid.get(row - 1, column) ||
        solid.get(row - 2, column) || solid.get(row - 3, column))
        return false;
    const float x = cell_middle(column);
    if (x < kStandLeft || x > kStandRight) return false;
    const float y = row_top(row);
    // The same two heights, 2 and 9 pixels above the feet, that `deadly_in_flight` probes, so a
    // runner doesn't start where its first step would already count as deadly.
    return !hazard_at(x, y - 2) && !hazard_at(x, y - 9) && !on_skull_block(x, y);
}

// Fills only `nav_build`; the finished graph in `nav` stays in use until `finish_build` swaps the
// two.
void Arena::begin_nav() {
    Nav& graph = nav_build;
    graph.stretches.clear();
    graph.links.clear();
    graph.cells.assign(kCells, -1);
    graph.solid = solid;
    nav_start_frame = frame;
    nav_next = nav_pos = 0;
    nav_total_ms = nav_longest_ms = 0;
    nav_steps = nav_tries = 0;
    for (int row = 4; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (!standable(row, column)) continue;
            // Rows are scanned from left to right, so the left neighbour already has its owner.
            // Standable columns 10, 11 and 12 open one stretch from -176 to -168 and then extend
            // its right end to -152.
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

bool Arena::build_nav(int budget) {
    const auto started = std::chrono::steady_clock::now();
    // The flights land on the graph under construction, and only its fixed dangers count.
    std::swap(nav.cells, nav_build.cells);
    nav_checks = false;
    int tries = 0;
    // The budget passed on is above zero each time, so each call does at least one take-off point
    // or the drops, and the build can't stall.
    while (nav_next < static_cast<int>(nav_build.stretches.size()) && tries < budget) {
        tries += link_stretch(nav_next, nav_pos, budget - tries);
        if (nav_pos == -1) {
            nav_pos = 0;
            ++nav_next;
        }
    }
    std::swap(nav.cells, nav_build.cells);
    nav_checks = true;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    nav_total_ms += ms;
    ++nav_steps;
    // The longest time and the most tries are kept for a frame's share only; a build done in one
    // call would swamp them.
    if (budget <= kWholeBuild - 1) {
        nav_longest_ms = std::max(nav_longest_ms, ms);
        nav_tries = std::max(nav_tries, tries);
    }
    if (nav_next < static_cast<int>(nav_build.stretches.size())) return false;
    finish_build(*this);
    return true;
}

void Arena::update_nav() {
    if (nav_built) {
        if (nav_next >= 0) {
            build_nav(kBuildBudget);
        } else if (frame - nav_start_frame >= 20 && !(solid == nav.solid)) {
            begin_nav();
            build_nav(kBuildBudget);
        }
        return;
    }
    if (nav_next < 0) begin_nav();
    // The first build is spread over the countdown. Once that reaches `kGoCountdown`, whatever is
    // left is finished in this one call.
    build_nav(countdown > kGoCountdown ? kBuildBudget : kWholeBuild);
}

void Arena::sim_step(Player& copy, u8 pad, CpuLevel level) {
    turn_player(copy, pad, level);
    // Must come before `prev_pad` is overwritten: a button held for two frames counts as pressed
    // in the first only.
    const u8 pressed = pad & static_cast<u8>(~copy.prev_pad);
    copy.prev_pad = pad;
    steer_player(copy, pad, pressed);
    simulating = true;
    move_player(copy);
    simulating = false;
    // y grows downwards, so this is the top. A copy at y 24 with vy -3 is put at 26 with vy 0,
    // while a falling one keeps its speed.
    if (copy.y < kCeilingY) {
        copy.y = kCeilingY;
        copy.vy = std::max(copy.vy, 0.0f);
    }
    if (copy.punch > 0) --copy.punch;
}

namespace {

bool deadly_in_flight(const Arena& arena, const Player& body) {
    if (body.x < kLostLeft || body.x > kLostRight || body.y > kLostBelow) return true;
    if (arena.hazard_at(body.x, body.y - 2) || arena.hazard_at(body.x, body.y - 9)) return true;
    // The build turns these checks off, because showers and crushers come and go while its links
    // should last. Other look-aheads do heed them.
    if (!arena.nav_checks) return false;
    if (arena.shower_at(body.x, body.y - 4) || arena.shower_at(body.x, body.y - 20)) return true;
    if (arena.crusher_at(body.x, body.y - 4) || arena.crusher_at(body.x, body.y - 22)) return true;
    return arena.in_shower_band(body.x);
}

}  // namespace

// Returns the stretch landed on, -1 when the body dies or is lost, or -2 when it gets nowhere in
// time. The player comes by value, so the flight leaves the real one alone. `landing_x` and
// `frames` are written only after a touchdown.
int Arena::sim_jump(Player copy, CpuLevel level, int first, int hold, int steer, int delay, bool drop, float& landing_x,
                    int& frames) {
    constexpr int kNowhere = -2;
    constexpr int kMostFrames = 160;       ///< of a flight, from the start
    constexpr int kMostWalkFrames = 60;    ///< before a drop leaves the ground
    constexpr int kMostSettleFrames = 24;  ///< of sliding to a stop after the landing
    int frame = 0;
    // A copy that starts in the air counts as lifted off at frame 0, so a flight already under way
    // can be followed too.
    int lift_off = copy.on_ground ? -1 : 0;
    while (true) {
        const int dir = lift_off < 0 || frame - lift_off < delay ? first : steer;
        u8 pad = pad::towards(dir);
        if (!drop && frame < hold) pad |= pad::kJump;
        sim_step(copy, pad, level);
        if (deadly_in_flight(*this, copy)) return -1;
        if (lift_off < 0) {
            if (copy.on_ground) {
                // A jump must leave the ground in its first step; only a drop may go on walking to
                // the edge.
                if (!drop) return kNowhere;
                if (++frame > kMostWalkFrames) return kNowhere;
                continue;
            }
            if (frame == kMostFrames - 1) return kNowhere;
            lift_off = frame;
        } else if (copy.on_ground) {
            break;
        }
        if (++frame >= kMostFrames) return kNowhere;
    }
    landing_x = copy.x;
    // Time in the air only: a drop that leaves the edge in frame 12 and lands in frame 40 gives
    // 28.
    frames = frame - lift_off;
    const int stretch = stretch_at(copy.x, copy.y);
    if (stretch < 0) return kNowhere;
    // Lets go of the pad and watches the slide. A landing that slips off its floor or into a
    // hazard is refused, although the stretch was already found.
    for (int settle = 0; settle < kMostSettleFrames && std::abs(copy.vx) > 0.05f; ++settle) {
        sim_step(copy, 0, level);
        if (!copy.on_ground || hazard_at(copy.x, copy.y - 2)) return -1;
    }
    return stretch;
}

int Arena::stretch_at(float x, float y) const {
    const Nav& graph = nav;
    if (graph.cells.empty()) return -1;
    const int row = static_cast<int>(std::round(y / 8));
    if (row < 0 || row >= kRows || std::abs(y - row_top(row)) > 1) return -1;
    // The middle goes first, then 6 pixels to either side, for a body that stands on an edge with
    // its middle over the gap.
    for (const float offset : {0.0f, -6.0f, 6.0f}) {
        const int column = column_of(x + offset);
        if (column < 0 || column >= kColumns) continue;
        const int owner = graph.cells[static_cast<std::size_t>(cell_index(row, column))];
        if (owner >= 0) return owner;
    }
    return -1;
}

int Arena::stretch_below(float x, float y) const {
    const Nav& graph = nav;
    if (graph.cells.empty()) return -1;
    const int start = std::max(row_of(y + 2), 0);
    for (int row = start; row < kRows; ++row) {
        for (const float offset : {0.0f, -6.0f, 6.0f}) {
            const int column = column_of(x + offset);
            if (column < 0 || column >= kColumns) continue;
            const int owner = graph.cells[static_cast<std::size_t>(cell_index(row, column))];
            if (owner >= 0) return owner;
        }
        // Solid ground that belongs to no stretch ends the search, since the body would come down
        // there and not on a floor further below.
        if (solid.get(row, column_of(x))) return -1;
    }
    return -1;
}

}  // namespace game
