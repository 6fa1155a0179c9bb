// The dig map's upkeep between frames, the box check that reports which boxes can be reached and how, and the
// rig that shuts a box in for trying the digging out.
#include "arena/cpu/inner.h"
#include "arena/cpu/nav_graph.h"
#include "arena/name_table.h"
#include "base/log.h"

namespace game {
namespace {

using Box = Arena::Box;

const base::Switch kDigCheck{"VO_DIG_CHECK"};
const base::Switch kDigBox{"VO_DIG_BOX", base::Switch::each_time};
const base::Switch kDigAt{"VO_DIG_AT", base::Switch::each_time};

const char* box_name(BoxKind kind) { return kind == BoxKind::Star ? "star" : "question"; }

/// The blocks on the cheapest way from `node` to the box's side.
int blocks_to_dig(Arena& arena, const Box& box, int node, int side) {
    // This borrows the shared scratch list, so it is cleared first. The caller's node list sits in
    // another scratch field, `cells`, and survives the call.
    std::vector<int>& blocks = cpu_scratch.blocks;
    blocks.clear();
    arena.dig_route(arena.dig_search(box.x, box.y, side), node, blocks, nullptr);
    return static_cast<int>(blocks.size());
}

// Reports each star or question box once, the first time a check sees it. `dig_reported` remembers
// the outcome by position, and `note_broken_block` later looks it up there.
void report_boxes(Arena& arena) {
    // Forget reports with no box near their position any more, so a box that turns up there later
    // gets a report of its own.
    std::erase_if(arena.dig_reported, [&](const BoxReport& report) {
        return std::none_of(arena.boxes.begin(), arena.boxes.end(),
                            [&](const Box& box) { return near_point(box.x, box.y, report.x, report.y, 4); });
    });
    std::vector<int>& nodes = cpu_scratch.cells;
    nodes.clear();
    for (const Arena::Spot& spot : arena.spots) {
        const int node = arena.dig_node_at(spot.x, spot.y);
        if (node >= 0) nodes.push_back(node);
    }
    std::vector<u8>& reached = cpu_scratch.reached;
    // One reach is worked out from all the spots' nodes together and then serves every box below.
    arena.dig_reach(nodes, nullptr, reached);
    for (const Box& box : arena.boxes) {
        if (box.kind == BoxKind::Skull) continue;
        if (std::any_of(arena.dig_reported.begin(), arena.dig_reported.end(),
                        [&](const BoxReport& report) { return near_point(box.x, box.y, report.x, report.y, 4); }))
            continue;
        bool open = false;
        float best = kFar;
        int best_node = -1, best_side = 0;
        // A box counts as open if either side can be reached. The cheapest start is kept over both
        // sides, and the strict comparison leaves a tie with the side tried first, -1.
        for (const int side : {-1, 1}) {
            const Arena::DigSearch& search = arena.dig_search(box.x, box.y, side);
            open |= Arena::dig_open(search, reached);
            for (const int node : nodes)
                if (search.dist[static_cast<std::size_t>(node)] < best) {
                    best = search.dist[static_cast<std::size_t>(node)];
                    best_node = node;
                    best_side = side;
                }
        }
        // The result is 0 for open, -1 for no way and otherwise the number of blocks to dig. The
        // route is only traced when the box is not open and the best distance is under
        // `kWayBelow`.
        int result = -1;
        if (open)
            result = 0;
        else if (best_node >= 0 && best < kWayBelow)
            result = blocks_to_dig(arena, box, best_node, best_side);
        arena.dig_reported.push_back({box.x, box.y, result});
        const std::string text = result == 0  ? "open"
                                 : result < 0 ? "no way"
                                              : std::to_string(result) + " blocks to dig";
        base::trace("dig check f%d: %s box at %.0f,%.0f %s\n", arena.frame, box_name(box.kind),
                    static_cast<double>(box.x), static_cast<double>(box.y), text.c_str());
    }
}

/// The rig works on the level's first screen: block rows 0 to 11 of block columns 16 to 31.
constexpr int kViewLeft = 16, kViewRight = 31, kViewRows = 12;

bool has_box(const Arena& arena, float x, float y) {
    return std::any_of(arena.boxes.begin(), arena.boxes.end(),
                       [&](const Box& box) { return near_point(box.x, box.y, x, y, 4); });
}

/// The tile words of the first breakable block in view that holds no box.
std::optional<BlockWords> brick_to_copy(const Arena& arena, const tss::Machine& machine) {
    for (int row = 0; row < kViewRows; ++row)
        for (int column = kViewLeft; column <= kViewRight; ++column) {
            bool breakable = true;
            // `q` walks the block's four cells: 0 and 1 are the top pair, 2 and 3 the bottom pair.
            // For row 3, column 20, `q` = 2 gives cell row 7, cell column 40. All four must be
            // breakable.
            for (int q = 0; q < 4; ++q) breakable &= arena.breakable.get(2 * row + q / 2, 2 * column + q % 2);
            // Block column 16 starts at x 0, so column 20 has its middle at x 72. Row 3 has its
            // middle at y 56.
            if (!breakable ||
                has_box(arena, static_cast<float>((column - 16) * 16 + 8), static_cast<float>(row * 16 + 8)))
                continue;
            BlockWords found{};
            for (int q = 0; q < 4; ++q)
                found[static_cast<std::size_t>(q)] = shown_word(machine.vdp, {2 * row + q / 2, 2 * column + q % 2});
            return found;
        }
    return std::nullopt;
}

/// The box nearest x `wanted` when one is asked for, else the lowest in view, nearest the middle among equals.
const Box* box_to_shut_in(const Arena& arena, bool at, float wanted) {
    const Box* chosen = nullptr;
    for (const Box& box : arena.boxes) {
        // These limits are the middles of block columns 17 and 30, which leaves at least one
        // column in view on each side of the box.
        if (box.kind == BoxKind::Skull || box.x < 24 || box.x > 232) continue;
        const bool better =
            !chosen ||
            (at ? std::abs(box.x - wanted) < std::abs(chosen->x - wanted)
                : box.y > chosen->y || (box.y == chosen->y && std::abs(box.x - 128) < std::abs(chosen->x - 128)));
        if (better) chosen = &box;
    }
    return chosen;
}

/// Copies of the brick over the box and up to `reach` blocks either side of it, where the cells are free; returns
/// how many were placed.
int shut_in(Arena& arena, tss::Machine& machine, const Box& box, const BlockWords& words, int reach) {
    // This turns the box's middle back into a block. The 256 added is the 16 columns left of x 0:
    // x 136 gives 384 / 16 = column 24, and y 72 gives row 4.
    const int box_column = floor_to_int((box.x - 8 + 256) / 16);
    const int box_row = static_cast<int>((box.y - 8) / 16);
    int placed = 0;
    const auto place = [&](int row, int column) {
        // The top two rows are left alone, and so is everything outside the view. This test comes
        // before any cell is looked up.
        if (row < 2 || row >= kViewRows || column < kViewLeft || column > kViewRight) return;
        for (int q = 0; q < 4; ++q) {
            const int cell_row = 2 * row + q / 2, cell_column = 2 * column + q % 2;
            // One solid or hazard cell rules out the whole block. All four are tested before
            // anything is written, so no block is left half placed.
            if (arena.solid.get(cell_row, cell_column) || arena.hazard.get(cell_row, cell_column)) return;
        }
        Arena::put_block_tiles(machine, row, column, words);
        // The collision maps must change along with the picture. The changed `solid` is also what
        // lets `update_dig_check` notice the new blocks.
        for (int q = 0; q < 4; ++q) {
            const u16 word = words[static_cast<std::size_t>(q)];
            arena.solid.set(2 * row + q / 2, 2 * column + q % 2, is_solid_word(word));
            arena.breakable.set(2 * row + q / 2, 2 * column + q % 2, is_breakable_word(word));
        }
        ++placed;
    };
    // Three blocks go above the box, then `reach` on each side in its own row, and none below.
    // With a reach of 1 that is at most 5 blocks, with 3 at most 9.
    for (int column = box_column - 1; column <= box_column + 1; ++column) place(box_row - 1, column);
    for (int column = box_column - reach; column <= box_column + reach; ++column)
        if (column != box_column) place(box_row, column);
    return placed;
}

}  // namespace

// The first check after a reset runs at once. Later ones need a change in the solid cells or in
// the nav serial, and come at least ten frames apart.
void Arena::update_dig_check() {
    if (!dig_ready) return check_boxes();
    // After a check at frame 100 the next can come at 110. A change in between isn't lost, because
    // the comparison is with the copy taken at the last check.
    if (frame - dig_check_frame <= 9) return;
    if (!(solid == dig_solid) || nav_serial != dig_nav_serial) check_boxes();
}

void Arena::check_boxes() {
    dig_solid = solid;
    dig_ready = true;
    ++dig_checks;
    dig_check_frame = frame;
    // The stored searches belong to the old map, so they go before the new one is built. The
    // report comes last because it searches the new map.
    dig_searches.clear();
    dig_searches.reserve(256);
    build_dig_map();
    dig_nav_serial = nav_serial;
    if (kDigCheck.present()) report_boxes(*this);
}

void Arena::reset_cpu_maps() {
    nav_built = false;
    nav_next = -1;
    nav.stretches.clear();
    nav.links.clear();
    nav.cells.clear();
    // Clearing this flag makes the next `update_dig_check` rebuild without waiting out the ten
    // frames.
    dig_ready = false;
    dig_reported.clear();
    dig_searches.clear();
    dig_plans.fill(DigPlan{});
    high_frame = -1;
    high_wait = 0;
}

void Arena::update_maps() {
    if (kNavOld.present()) return;
    // The nav update goes first, so that a change of `nav_serial` is seen by the dig check in the
    // same frame.
    update_nav();
    update_dig_check();
}

// Keeps each plan's count of blocks broken on the way to its box. With the check switched on it
// also traces how a broken box had been reported. `box` is empty for a plain block.
void Arena::note_broken_block(Point middle, std::optional<BoxKind> box, int breaker) {
    const bool player = breaker >= 0 && breaker < kPlayers;
    if (box && *box != BoxKind::Skull && kDigCheck.present()) {
        const char* how = "unseen";
        for (const BoxReport& report : dig_reported)
            if (near_point(report.x, report.y, middle.x, middle.y, 4))
                how = report.result == 0    ? "open"
                      : report.result > 0   ? "shut in"
                      : report.result == -1 ? "with no way"
                                            : "unseen";
        int dug = 0;
        const char* who = "player";
        if (player) {
            if (players[static_cast<std::size_t>(breaker)].is_computer()) who = "cpu";
            // The count is read here, before the loop at the end sets it back to 0.
            const DigPlan& plan = dig_plans[static_cast<std::size_t>(breaker)];
            if (near_point(plan.box_x, plan.box_y, middle.x, middle.y, 4)) dug = plan.broken;
        }
        base::trace("dig check f%d: P%d (%s) breaks the %s box at %.0f,%.0f: it came %s, %d dug to it\n", frame,
                    breaker + 1, who, box_name(*box), static_cast<double>(middle.x), static_cast<double>(middle.y), how,
                    dug);
    }
    if (!box) {
        if (!player) return;
        DigPlan& plan = dig_plans[static_cast<std::size_t>(breaker)];
        // A plain block counts only for the player who broke it, while that player's plan has a
        // next row and the block lies near the planned box.
        if (plan.next_row >= 0 && near_point(plan.box_x, plan.box_y, middle.x, middle.y, 72)) ++plan.broken;
        return;
    }
    // The box is gone whoever broke it, so every plan aimed at it starts its count again.
    for (DigPlan& plan : dig_plans)
        if (near_point(plan.box_x, plan.box_y, middle.x, middle.y, 4)) plan.broken = 0;
}

// Does nothing unless its switch is present. It needs both a breakable block to copy and a box in
// view, and changes nothing when either is lacking.
void Arena::rig_dig_box(tss::Machine& machine) {
    if (!kDigBox.present()) return;
    const std::optional<BlockWords> words = brick_to_copy(*this, machine);
    if (!words) {
        base::trace("dig box: %s\n", "no block that breaks to copy");
        return;
    }
    const Box* chosen = box_to_shut_in(*this, kDigAt.present(), static_cast<float>(kDigAt.real()));
    if (!chosen) {
        base::trace("dig box: %s\n", "no box in view");
        return;
    }
    // The switch's number is the reach to each side, held to 1 to 3: 0 gives 1 and 9 gives 3.
    const int placed = shut_in(*this, machine, *chosen, *words, std::clamp(kDigBox.number(), 1, 3));
    base::trace("dig box: the %s box at %.0f,%.0f shut in by %d blocks\n", box_name(chosen->kind),
                static_cast<double>(chosen->x), static_cast<double>(chosen->y), placed);
}

}  // namespace game
