// A computer player's choice of the box to dig to, the block to punch next and the place to stand for it.
#include "arena/cpu/think.h"
#include "base/log.h"

namespace game {

/// By level: the most blocks on a route, and the price of each block beyond the first.
struct DigPrices {
    int most;
    float block;
};

/// What one planning works with.
struct DigPlanning {
    Arena& arena;
    int p;
    const Arena::Player& me;
    Arena::DigPlan& plan;
    DigPrices prices;
    int level;
    int start = -1;
    const std::vector<u8>& reached;
    int reached_count = 0;
    // Both lists are shared scratch that each weighing fills anew. Once a box side is weighed,
    // only the choice below is kept.
    std::vector<int>& blocks;
    std::vector<int>& more;  ///< further blocks that the punch places need
    bool had_box = false;
    float old_x = 0, old_y = 0;
    // The choice so far.
    float best = kFar;
    // This points into arena.dig_punch, as `box` does into arena.boxes, so neither may change
    // before choose has copied what it needs.
    const Arena::PunchPlace* place = nullptr;
    int to_go = 0;
    float route = 0;
    const Arena::Box* box = nullptr;
};

namespace {

using Box = Arena::Box;
using DigPlan = Arena::DigPlan;
using DigSearch = Arena::DigSearch;
using PunchPlace = Arena::PunchPlace;

const base::Switch kDigWhy{"VO_DIG_WHY"};

// The index is the level, 0 to 2. Three blocks add 2 times 30 = 60 at level 1 and 2 times 8 = 16
// at level 2; at level 0 they are over the limit.
constexpr std::array kPrices{DigPrices{2, 80}, DigPrices{3, 30}, DigPrices{6, 8}};
/// Frames, by the dig search, beyond which a box is too far to dig to; also the most budget for a block.
constexpr float kFarthestDig = 1200;

float node_x(const Arena& arena, int node) {
    return cell_middle(arena.dig_nodes[static_cast<std::size_t>(node)] % kColumns);
}
float node_y(const Arena& arena, int node) {
    return row_top(arena.dig_nodes[static_cast<std::size_t>(node)] / kColumns);
}

}  // namespace

// Looks first for the nearest reached place that needs nothing else broken. Failing that, it takes
// a reached place with blocks in its way and goes after one of those, so the place returned may be
// for another block than the one asked for.
const Arena::PunchPlace* Arena::find_punch_place(DigPlanning& planning, int block, int depth) {
    const std::vector<PunchPlace>& places = planning.arena.dig_punch[static_cast<std::size_t>(block)];
    const PunchPlace* best = nullptr;
    float best_d = 0;
    for (const PunchPlace& place : places) {
        if (place.needs != 0 || !planning.reached[static_cast<std::size_t>(place.node)]) continue;
        const float distance = std::abs(node_x(planning.arena, place.node) - planning.me.x) +
                               std::abs(node_y(planning.arena, place.node) - planning.me.y);
        if (!best || distance < best_d) {
            best = &place;
            best_d = distance;
        }
    }
    // The depth ends the recursion even where two blocks each need the other broken first.
    if (best || depth == 0) return best;
    for (const PunchPlace& place : places) {
        if (place.needs == 0 || !planning.reached[static_cast<std::size_t>(place.node)]) continue;
        for (int index = 0; index < place.needs; ++index) {
            const PunchPlace* found =
                Arena::find_punch_place(planning, place.need[static_cast<std::size_t>(index)], depth - 1);
            if (!found) continue;
            // All the needs of this place must go before its block can be punched, so all are
            // listed, not just the one found. If A's place needs B and C, and B can be punched
            // now, B's place is returned and `more` gains B and C. A search that fails adds
            // nothing.
            for (int other = 0; other < place.needs; ++other) {
                const int id = place.need[static_cast<std::size_t>(other)];
                if (std::find(planning.blocks.begin(), planning.blocks.end(), id) == planning.blocks.end() &&
                    std::find(planning.more.begin(), planning.more.end(), id) == planning.more.end())
                    planning.more.push_back(id);
            }
            return found;
        }
    }
    return nullptr;
}

namespace {
void why(const DigPlanning& planning, const Box& box, int side, const char* reason, std::size_t count, float dist) {
    if (!kDigWhy.present()) return;
    base::trace("digwhy f%d P%d box %.0f,%.0f side %d: %s (%zu blocks, %.0f frames)\n", planning.arena.frame,
                planning.p + 1, static_cast<double>(box.x), static_cast<double>(box.y), side, reason, count,
                static_cast<double>(dist));
}

void list_punch_places(const DigPlanning& planning) {
    if (!kDigWhy.present()) return;
    for (const int id : planning.blocks) {
        // The id is split into a row and a column of blocks 16 units wide: 133 is row 2, column 5,
        // traced as -176,32.
        base::trace("   block %d,%d:", id % 64 * 16 - 256, id / 64 * 16);
        for (const PunchPlace& place : planning.arena.dig_punch[static_cast<std::size_t>(id)]) {
            const int cell = planning.arena.dig_nodes[static_cast<std::size_t>(place.node)];
            base::trace(" [%d,%d %s np %d%s]", cell % kColumns * 8 - 256, cell / kColumns * 8,
                        place.dir > 0 ? "R" : "L", place.needs,
                        planning.reached[static_cast<std::size_t>(place.node)] ? "" : " far");
        }
        base::trace("\n");
    }
}

/// The search's route from the player, with its blocks in `planning.blocks` and the floor cells after the first block
/// in `cells`; the node where it ends, or -1 when the route is too far or needs no digging.
int dig_route_from_player(DigPlanning& planning, const Box& box, int side, const DigSearch& search,
                          std::vector<int>& cells) {
    const float dist = search.dist[static_cast<std::size_t>(planning.start)];
    if (dist > kFarthestDig) {
        if (kDigWhy.present())
            base::trace("digwhy f%d P%d box %.0f,%.0f side %d: far (%.0f frames, %zu goals)\n", planning.arena.frame,
                        planning.p + 1, static_cast<double>(box.x), static_cast<double>(box.y), side,
                        static_cast<double>(dist), search.goals.size());
        return -1;
    }
    planning.blocks.clear();
    planning.more.clear();
    cells.clear();
    const int end = planning.arena.dig_route(search, planning.start, planning.blocks, &cells);
    // A route without blocks needs no digging, so it is turned down below even though it leads to
    // the box.
    if (!planning.blocks.empty()) return end;
    if (kDigWhy.present()) {
        const int cell = planning.arena.dig_nodes[static_cast<std::size_t>(end)];
        base::trace("digwhy f%d P%d box %.0f,%.0f side %d: nothing to dig, to %d,%d (seen %d)\n", planning.arena.frame,
                    planning.p + 1, static_cast<double>(box.x), static_cast<double>(box.y), side,
                    cell % kColumns * 8 - 256, cell / kColumns * 8,
                    planning.reached[static_cast<std::size_t>(end)] ? 1 : 0);
    }
    return -1;
}

/// An easy player digs through two blocks or more only for one box in three, by a sum of the seed, the player and
/// the box.
bool easy_player_digs(const DigPlanning& planning, const Box& box) {
    // The answer stays the same from one planning to the next while the box stays put. Coordinates
    // go through int because turning a negative float straight into an unsigned number is
    // undefined. With seed 1 and a box at 40,100 the sum is 371 for player 0, who declines, and
    // 378 for player 1, who digs.
    const u32 sum = planning.arena.seed * 31u + static_cast<u32>(planning.p) * 7u +
                    static_cast<u32>(static_cast<int>(box.x)) + static_cast<u32>(static_cast<int>(box.y)) * 3u;
    return sum % 3 == 0;
}

/// Whether the route stands on a block that it is to break.
bool digs_own_floor(const DigPlanning& planning, const std::vector<int>& cells) {
    // The cells are floor cells, so a match means that the ground under the route would go. The
    // caller has already added the extra blocks from `more`, and these count too.
    for (const int cell : cells)
        if (std::find(planning.blocks.begin(), planning.blocks.end(), block_id(cell / kColumns, cell % kColumns)) !=
            planning.blocks.end())
            return true;
    return false;
}

/// Whether breaking the blocks leaves the player, at the route's end, neither a way back nor three fifths of the
/// places that it reaches now.
bool shut_in_after(DigPlanning& planning, int end) {
    Scratch& scratch = cpu_scratch;
    std::vector<u8>& after = scratch.reached_after;
    // The marks go into a list of their own, because planning.reached refers to scratch.reached
    // and is still needed for the other boxes.
    planning.arena.dig_reach(std::span(&end, 1), &planning.blocks, after);
    int count = 0;
    for (const u8 mark : after) count += mark;
    // With 100 places reached now, 59 afterwards is too few and 60 is enough. A way back to the
    // start settles it whatever the count.
    return !after[static_cast<std::size_t>(planning.start)] && count * 5 < planning.reached_count * 3;
}

void weigh(DigPlanning& planning, const Box& box, int side, const DigSearch& search) {
    std::vector<int>& cells = cpu_scratch.cells;
    const int end = dig_route_from_player(planning, box, side, search, cells);
    if (end < 0) return;
    const float dist = search.dist[static_cast<std::size_t>(planning.start)];
    const PunchPlace* place = nullptr;
    // Takes the first block on the route that can be worked on now, directly or through blocks in
    // its way. Those before it without a usable place are passed over.
    for (const int id : planning.blocks)
        if ((place = Arena::find_punch_place(planning, id, 3))) break;
    if (!place) {
        why(planning, box, side, "no punch place", planning.blocks.size(), dist);
        list_punch_places(planning);
        return;
    }
    // The extra blocks join only now, because the loop above runs over planning.blocks and must
    // not see it grow.
    for (const int id : planning.more) planning.blocks.push_back(id);
    const int to_go = static_cast<int>(planning.blocks.size());
    if (to_go > planning.prices.most) {
        why(planning, box, side, "blocks", planning.blocks.size(), dist);
        return;
    }
    if (planning.level == 0 && to_go >= 2 && !easy_player_digs(planning, box)) return;
    if (digs_own_floor(planning, cells)) {
        why(planning, box, side, "floor", planning.blocks.size(), dist);
        return;
    }
    if (shut_in_after(planning, end)) {
        why(planning, box, side, "shut in after", planning.blocks.size(), dist);
        return;
    }
    // The first block adds nothing here. At level 1 a route of 400 frames with 3 blocks comes to
    // 400 + 2 * 30 = 460.
    float price = dist + static_cast<float>(to_go - 1) * planning.prices.block;
    // The box of the last plan gets a discount, so that the player does not waver between boxes of
    // like price: its 460 counts as 276, and another must be below that to win.
    if (planning.had_box && near_point(box.x, box.y, planning.old_x, planning.old_y, 4)) price *= 0.6f;
    if (price < planning.best) {
        planning.best = price;
        planning.place = place;
        planning.to_go = to_go;
        planning.route = dist;
        planning.box = &box;
    }
}

void choose(DigPlanning& planning) {
    DigPlan& plan = planning.plan;
    if (!planning.place) {
        // Forgetting the block makes the next choice count as a new one, with its frames and
        // budget started afresh.
        plan.next_row = plan.next_col = -1;
        return;
    }
    const PunchPlace& place = *planning.place;
    // This is the side of the block that faces the player, found by rounding the column to the
    // block's first or last. Column 41 belongs to the block from 64 to 80: punched rightwards its
    // edge is 64 and the stand point 54, punched leftwards 80 and 90.
    const float edge =
        place.dir > 0 ? static_cast<float>((place.col & ~1) * 8 - 256) : static_cast<float>((place.col | 1) * 8 - 248);
    plan.stand_x = edge - 10.0f * static_cast<float>(place.dir);
    plan.stand_y = node_y(planning.arena, place.node);
    plan.box_x = planning.box->x;
    plan.box_y = planning.box->y;
    plan.extra = static_cast<float>(planning.to_go - 1) * planning.prices.block;
    plan.side = -place.dir;
    plan.to_go = planning.to_go;
    plan.active = true;
    if (!planning.had_box || !near_point(plan.box_x, plan.box_y, planning.old_x, planning.old_y, 4)) plan.broken = 0;
    // Planning again with the same target keeps the frames already spent; only a new target
    // restarts them. The budget is twice the route plus 240, so 300 frames give 840, and from 480
    // on it stays at 1200.
    if (place.row != plan.next_row || place.col != plan.next_col) {
        plan.next_row = place.row;
        plan.next_col = place.col;
        plan.frames = 0;
        plan.budget = std::min(static_cast<int>(kFarthestDig), static_cast<int>(2 * planning.route) + 240);
    }
}

/// Lists the box as given up lately, open, shut or only to be dug to, and weighs both sides of the last kind.
void look_at_box(DigPlanning& planning, const Box& box) {
    DigPlan& plan = planning.plan;
    // The box still goes on the list of those to be dug to, but it is not weighed, so it cannot be
    // chosen until the cooldown has run out.
    if (plan.cooldown > 0 && near_point(box.x, box.y, plan.given_up_x, plan.given_up_y, 4)) {
        plan.dig_boxes.push_back({box.x, box.y});
        return;
    }
    bool open = false, diggable = false;
    for (const int side : {-1, 1}) {
        const DigSearch& search = planning.arena.dig_search(box.x, box.y, side);
        if (Arena::dig_open(search, planning.reached)) {
            plan.open_sides.push_back({box.x, box.y, side});
            open = true;
        }
        if (search.dist[static_cast<std::size_t>(planning.start)] < kWayBelow) diggable = true;
    }
    if (!open && !diggable) plan.shut_boxes.push_back({box.x, box.y});
    // One open side is enough to leave the box out of the digging, even if the other side is
    // blocked.
    if (open || !diggable) return;
    plan.dig_boxes.push_back({box.x, box.y});
    // The searches are asked for again, mostly from the cache, because a reference kept from the
    // first loop could be left dangling when the second search is added.
    for (const int side : {-1, 1}) weigh(planning, box, side, planning.arena.dig_search(box.x, box.y, side));
}

}  // namespace

void Arena::plan_dig(int p, CpuLevel level) {
    Player& me = players[static_cast<std::size_t>(p)];
    DigPlan& plan = dig_plans[static_cast<std::size_t>(p)];
    plan.frame = frame;
    plan.check = dig_checks;
    // The old plan must be read before it is cleared, as weigh and choose compare the new box with
    // it.
    const bool had_box = plan.active;
    const float old_x = plan.box_x, old_y = plan.box_y;
    plan.active = false;
    plan.dig_boxes.clear();
    plan.shut_boxes.clear();
    plan.open_sides.clear();
    const int start = dig_node_at(me.x, me.y);
    // Off the nodes, as in the air, planning stops with empty lists and an inactive plan. The
    // block last aimed at is kept, so its frames and budget carry on if it is chosen again.
    if (start < 0) return;
    std::vector<u8>& reached = cpu_scratch.reached;
    dig_reach(std::span(&start, 1), nullptr, reached);
    int count = 0;
    for (const u8 mark : reached) count += mark;
    if (boxes.empty()) {
        plan.next_row = plan.next_col = -1;
        return;
    }
    // A level other than easy, normal and hard plans as the hard one.
    const int asked = level_number(level), level_index = asked >= 0 && asked <= 2 ? asked : 2;
    DigPlanning planning{*this,
                         p,
                         me,
                         plan,
                         kPrices[static_cast<std::size_t>(level_index)],
                         level_index,
                         start,
                         reached,
                         count,
                         cpu_scratch.blocks,
                         cpu_scratch.more_blocks};
    planning.had_box = had_box;
    planning.old_x = old_x;
    planning.old_y = old_y;
    for (const Box& box : boxes)
        if (box.kind != BoxKind::Skull) look_at_box(planning, box);
    choose(planning);
}

}  // namespace game
