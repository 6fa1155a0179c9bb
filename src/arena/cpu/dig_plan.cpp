#include <cstdio>

#include "arena/cpu/dig_map.h"
#include "arena/cpu/think.h"

namespace arena::cpu {
namespace {

const base::Switch kDigWhy{"VO_DIG_WHY"};

/// By level: the most blocks on a route, and the price of each block beyond the first.
struct Prices {
    int most;
    float block;
};
constexpr std::array kPrices{Prices{2, 80}, Prices{3, 30}, Prices{6, 8}};

struct Planning {
    Arena& arena;
    int p;
    const Player& me;
    DigPlan& plan;
    const DigMap& map;
    Prices prices;
    int level;
    int start = -1;
    const std::vector<u8>& reached;
    int reached_count = 0;
    std::vector<int>& blocks;
    std::vector<int>& more;  ///< further blocks that the punch places need
    bool had_box = false;
    float old_x = 0, old_y = 0;
    // The choice so far.
    float best = kFar;
    const PunchPlace* place = nullptr;
    int to_go = 0;
    float route = 0;
    const Box* box = nullptr;
};

float node_x(const DigMap& map, int node) { return cell_middle(map.nodes[static_cast<std::size_t>(node)] % kColumns); }
float node_y(const DigMap& map, int node) { return row_top(map.nodes[static_cast<std::size_t>(node)] / kColumns); }

const PunchPlace* find_punch_place(Planning& c, int block, int depth) {
    const std::vector<PunchPlace>& places = c.map.punch[static_cast<std::size_t>(block)];
    const PunchPlace* best = nullptr;
    float best_d = 0;
    for (const PunchPlace& place : places) {
        if (place.needs != 0 || !c.reached[static_cast<std::size_t>(place.node)]) continue;
        const float d = std::abs(node_x(c.map, place.node) - c.me.x) + std::abs(node_y(c.map, place.node) - c.me.y);
        if (!best || d < best_d) {
            best = &place;
            best_d = d;
        }
    }
    if (best || depth == 0) return best;
    for (const PunchPlace& place : places) {
        if (place.needs == 0 || !c.reached[static_cast<std::size_t>(place.node)]) continue;
        for (int i = 0; i < place.needs; ++i) {
            const PunchPlace* found = find_punch_place(c, place.need[static_cast<std::size_t>(i)], depth - 1);
            if (!found) continue;
            for (int k = 0; k < place.needs; ++k) {
                const int id = place.need[static_cast<std::size_t>(k)];
                if (std::find(c.blocks.begin(), c.blocks.end(), id) == c.blocks.end() &&
                    std::find(c.more.begin(), c.more.end(), id) == c.more.end())
                    c.more.push_back(id);
            }
            return found;
        }
    }
    return nullptr;
}

void why(const Planning& c, const Box& box, int side, const char* reason, std::size_t count, float dist) {
    if (!kDigWhy.present()) return;
    std::fprintf(stderr, "digwhy f%d P%d box %.0f,%.0f side %d: %s (%zu blocks, %.0f frames)\n", c.arena.frame, c.p + 1,
                 static_cast<double>(box.x), static_cast<double>(box.y), side, reason, count,
                 static_cast<double>(dist));
}

void list_punch_places(const Planning& c) {
    if (!kDigWhy.present()) return;
    for (const int id : c.blocks) {
        std::fprintf(stderr, "   block %d,%d:", id % 64 * 16 - 256, id / 64 * 16);
        for (const PunchPlace& place : c.map.punch[static_cast<std::size_t>(id)]) {
            const int cell = c.map.nodes[static_cast<std::size_t>(place.node)];
            std::fprintf(stderr, " [%d,%d %s np %d%s]", cell % kColumns * 8 - 256, cell / kColumns * 8,
                         place.dir > 0 ? "R" : "L", place.needs,
                         c.reached[static_cast<std::size_t>(place.node)] ? "" : " far");
        }
        std::fprintf(stderr, "\n");
    }
}

void weigh(Planning& c, const Box& box, int side, const DigSearch& search) {
    State& cpu = c.arena.cpu;
    const float dist = search.dist[static_cast<std::size_t>(c.start)];
    if (dist > 1200) {
        if (kDigWhy.present())
            std::fprintf(stderr, "digwhy f%d P%d box %.0f,%.0f side %d: far (%.0f frames, %zu goals)\n", c.arena.frame,
                         c.p + 1, static_cast<double>(box.x), static_cast<double>(box.y), side,
                         static_cast<double>(dist), search.goals.size());
        return;
    }
    c.blocks.clear();
    c.more.clear();
    std::vector<int>& cells = cpu.scratch.cells;
    cells.clear();
    const int end = dig_route(c.map, search, c.start, c.blocks, &cells);
    if (c.blocks.empty()) {
        if (kDigWhy.present()) {
            const int cell = c.map.nodes[static_cast<std::size_t>(end)];
            std::fprintf(stderr, "digwhy f%d P%d box %.0f,%.0f side %d: nothing to dig, to %d,%d (seen %d)\n",
                         c.arena.frame, c.p + 1, static_cast<double>(box.x), static_cast<double>(box.y), side,
                         cell % kColumns * 8 - 256, cell / kColumns * 8,
                         c.reached[static_cast<std::size_t>(end)] ? 1 : 0);
        }
        return;
    }
    const PunchPlace* place = nullptr;
    for (const int id : c.blocks)
        if ((place = find_punch_place(c, id, 3))) break;
    if (!place) {
        why(c, box, side, "no punch place", c.blocks.size(), dist);
        list_punch_places(c);
        return;
    }
    for (const int id : c.more) c.blocks.push_back(id);
    const int n = static_cast<int>(c.blocks.size());
    if (n > c.prices.most) {
        why(c, box, side, "blocks", c.blocks.size(), dist);
        return;
    }
    if (c.level == 0 && n >= 2) {
        const u32 sum = c.arena.seed * 31u + static_cast<u32>(c.p) * 7u + static_cast<u32>(static_cast<int>(box.x)) +
                        static_cast<u32>(static_cast<int>(box.y)) * 3u;
        if (sum % 3 != 0) return;
    }
    for (const int cell : cells)
        if (std::find(c.blocks.begin(), c.blocks.end(), block_id(cell / kColumns, cell % kColumns)) != c.blocks.end()) {
            why(c, box, side, "floor", c.blocks.size(), dist);
            return;
        }
    std::vector<u8>& after = cpu.scratch.reached_after;
    dig_reach(c.map, std::span(&end, 1), &c.blocks, after, cpu.scratch.stack);
    int count = 0;
    for (const u8 mark : after) count += mark;
    if (!after[static_cast<std::size_t>(c.start)] && count * 5 < c.reached_count * 3) {
        why(c, box, side, "shut in after", c.blocks.size(), dist);
        return;
    }
    float price = dist + static_cast<float>(n - 1) * c.prices.block;
    if (c.had_box && near_point(box.x, box.y, c.old_x, c.old_y, 4)) price *= 0.6f;
    if (price < c.best) {
        c.best = price;
        c.place = place;
        c.to_go = n;
        c.route = dist;
        c.box = &box;
    }
}

void choose(Planning& c) {
    DigPlan& plan = c.plan;
    if (!c.place) {
        plan.next_row = plan.next_col = -1;
        return;
    }
    const PunchPlace& place = *c.place;
    const float edge =
        place.dir > 0 ? static_cast<float>((place.col & ~1) * 8 - 256) : static_cast<float>((place.col | 1) * 8 - 248);
    plan.stand_x = edge - 10.0f * static_cast<float>(place.dir);
    plan.stand_y = node_y(c.map, place.node);
    plan.box_x = c.box->x;
    plan.box_y = c.box->y;
    plan.extra = static_cast<float>(c.to_go - 1) * c.prices.block;
    plan.side = -place.dir;
    plan.to_go = c.to_go;
    plan.active = true;
    if (!c.had_box || !near_point(plan.box_x, plan.box_y, c.old_x, c.old_y, 4)) plan.broken = 0;
    if (place.row != plan.next_row || place.col != plan.next_col) {
        plan.next_row = place.row;
        plan.next_col = place.col;
        plan.frames = 0;
        plan.budget = std::min(1200, static_cast<int>(2 * c.route) + 240);
    }
}

}  // namespace

void plan_dig(Arena& arena, int p, CpuLevel level) {
    Player& me = arena.players[static_cast<std::size_t>(p)];
    DigPlan& plan = me.brain.dig;
    State& cpu = arena.cpu;
    plan.frame = arena.frame;
    plan.check = cpu.dig_checks;
    const bool had_box = plan.active;
    const float old_x = plan.box_x, old_y = plan.box_y;
    plan.active = false;
    plan.dig_boxes.clear();
    plan.shut_boxes.clear();
    plan.open_sides.clear();
    const int start = dig_node_at(cpu.dig, me.x, me.y);
    if (start < 0) return;
    std::vector<u8>& reached = cpu.scratch.reached;
    dig_reach(cpu.dig, std::span(&start, 1), nullptr, reached, cpu.scratch.stack);
    int count = 0;
    for (const u8 mark : reached) count += mark;
    if (arena.field.boxes.empty()) {
        plan.next_row = plan.next_col = -1;
        return;
    }
    const int n = std::clamp(level_number(level), 0, 2);
    Planning c{arena,
               p,
               me,
               plan,
               cpu.dig,
               kPrices[static_cast<std::size_t>(n)],
               n,
               start,
               reached,
               count,
               cpu.scratch.blocks,
               cpu.scratch.more_blocks};
    c.had_box = had_box;
    c.old_x = old_x;
    c.old_y = old_y;
    for (const Box& box : arena.field.boxes) {
        if (box.kind == BoxKind::Skull) continue;
        if (plan.cooldown > 0 && near_point(box.x, box.y, plan.given_up_x, plan.given_up_y, 4)) {
            plan.dig_boxes.push_back({box.x, box.y});
            continue;
        }
        bool open = false, diggable = false;
        for (const int side : {-1, 1}) {
            const DigSearch& search = dig_search(arena, box.x, box.y, side);
            if (dig_open(search, reached)) {
                plan.open_sides.push_back({box.x, box.y, side});
                open = true;
            }
            if (search.dist[static_cast<std::size_t>(start)] < 1e8f) diggable = true;
        }
        if (!open && !diggable) plan.shut_boxes.push_back({box.x, box.y});
        if (open || !diggable) continue;
        plan.dig_boxes.push_back({box.x, box.y});
        for (const int side : {-1, 1}) weigh(c, box, side, dig_search(arena, box.x, box.y, side));
    }
    choose(c);
}

}  // namespace arena::cpu
