// The part of the analysis that finds a level's scenery.
#include <algorithm>

#include "base/numbers.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/analysis.h"

namespace stagegen {
namespace {

// Each group gets the index that its piece is about to take in `analysis.pieces`, so the labels
// have to be written before the push. `gather_clusters` follows a label back to the piece to learn
// whether it is supported.
void label_pieces(const Level& level, Analysis& analysis) {
    const BlockTable& table = level.table;
    const Mask members = mask_of(level.blocks, [&](int number) {
        return number != analysis.backdrop &&
               (table.open(number) || (table.blocking(number) && !analysis.is_ground(number)));
    });
    analysis.labels = {kRows, level.columns()};
    BlockSet used_unsupported;
    for (const Group& group : find_groups(members)) {
        // One cell is enough to hold up the whole group: it either touches the top row or has a
        // solid block right below it.
        const bool supported = std::ranges::any_of(group.cells, [&](Cell cell) {
            return cell.row == 0 || table.solid(level.blocks.get(cell.row + 1, cell.column));
        });
        for (const Cell cell : group.cells) {
            analysis.labels.set(cell, static_cast<int>(analysis.pieces.size()));
            (supported ? analysis.needs_support : used_unsupported).set(level.blocks.get(cell));
        }
        analysis.pieces.push_back({group, supported});
    }
    // A kind of block needs support when no unsupported group holds it. The subtraction waits
    // until all groups are seen, as a later one may still disprove what an earlier one suggested.
    analysis.needs_support &= ~used_unsupported;
}

/// Small, and nothing but decoration.
bool can_be_carried(const Level& level, const AnalysisMode& mode, const Group& cluster) {
    const auto is_decoration = [&](Cell cell) {
        const int number = level.blocks.get(cell);
        return !level.table.solid(number) && level.table.flag(number) == kFlagAir &&
               !(mode.island_fix && base::within(number, block::kFirstIslandHut, block::kLastIslandHut));
    };
    // Both edges are asked about the shop because a cluster may straddle two screens.
    return cluster.height() <= 7 && cluster.width() <= 8 && std::ranges::all_of(cluster.cells, is_decoration) &&
           !is_lake_shop(level, mode.water_level, cluster.left / kScreenColumns) &&
           !is_lake_shop(level, mode.water_level, cluster.right / kScreenColumns);
}

BlockGrid cut_out(const Level& level, const Group& cluster) {
    // The grid spans the cluster's bounding box but takes just the group's own cells, so a
    // neighbour that reaches into the box is not carried along.
    BlockGrid shape(cluster.height(), cluster.width());
    for (const Cell cell : cluster.cells) {
        shape.set(cell.row - cluster.top, cell.column - cluster.left, level.blocks.get(cell));
    }
    return shape;
}

void gather_clusters(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    Mask members(kRows, level.columns());
    for_each_cell(members.whole(), [&](int row, int column) {
        members.set(row, column,
                    !analysis.joined.get(row, column) && level.blocks.get(row, column) != analysis.backdrop);
    });
    const auto is_joined = [&](int row, int column) { return analysis.joined.get(row, column) != 0; };
    const auto stands = [&](Cell cell) { return is_joined(cell.row + 1, cell.column); };
    const auto is_supported = [&](Cell cell) {
        return analysis.in_piece(cell.row, cell.column) && analysis.pieces[analysis.labels.get(cell)].supported;
    };
    for (const Group& cluster : find_groups(members, Neighbours::Eight)) {
        if (!can_be_carried(level, mode, cluster)) continue;
        // A cluster that stands on joined ground at any point must have it under its full width.
        // One four columns wide with ground under three is dropped, and does not get a second
        // chance as a loose cluster.
        if (std::ranges::any_of(cluster.cells, stands)) {
            if (all_cells({cluster.bottom + 1, cluster.left, 1, cluster.width()}, is_joined)) {
                analysis.resting_clusters.push_back(cut_out(level, cluster));
            }
        } else if (cluster.bottom <= 5 && cluster.height() <= 3 && std::ranges::none_of(cluster.cells, is_supported)) {
            // What hangs free is kept when it is at most three rows high, ends at row 5 or above
            // and shares no cell with a supported piece.
            analysis.loose_clusters.push_back(cut_out(level, cluster));
        }
    }
}

}  // namespace

// The labels come first, since gathering the clusters reads both them and the pieces.
void find_pieces(const Level& level, const AnalysisMode& mode, Analysis& analysis) {
    label_pieces(level, analysis);
    gather_clusters(level, mode, analysis);
}

}  // namespace stagegen
