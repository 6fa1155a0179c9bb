// What the builder learns from its base level before it lays anything. All that it later places comes from here, which
// is why a generated stage keeps the level's look.
#pragma once

#include <bitset>

#include "randomizer/level/groups.h"
#include "randomizer/level/probes.h"
#include "randomizer/level/unpack.h"

namespace stagegen {

using BlockSet = std::bitset<kBlockCount>;

struct Gap {
    int column = 0;
    int width = 0;
    int floor = 0;  ///< The floor row beside it.
};

/// Columns of the base level that can be copied whole.
struct CutStretch {
    int column = 0;
    int width = 0;
    int start_floor = 0;
    int end_floor = 0;
    int clearance = 0;  ///< The topmost row that is not all backdrop.
};

/// Connected blocks that are neither backdrop nor ground: a tree, a cloud, a ledge.
struct Piece : Group {
    bool supported = false;  ///< It stands on something solid, or hangs from the top row.
};

constexpr int kNoPiece = -1;

/// What sort of stage the level is studied for.
struct AnalysisMode {
    bool arena = false;
    int water_level = 0;
    bool island_fix = false;  ///< Osvelt's island, whose ground is told by its block numbers.
};

struct Analysis {
    int backdrop = 0;
    BlockCounts counts{};
    PairCounts beside;  ///< (left, right)
    PairCounts above;   ///< (upper, lower)

    Mask joined;              ///< Ground that is joined to the bottom row.
    std::vector<int> floors;  ///< The floor row of each column, or kNoFloor.
    int usual_floor = 0;
    int longest_low_run = 0;
    bool flat = false;
    std::vector<int> ground_blocks;
    BlockSet ground_set;
    /// Lava or water that lies low enough to be a floor, in the order first met; ground marked for it takes these.
    std::vector<int> hazard_floor_blocks;
    int hazard_floor_row = kRows;  ///< The highest row that holds one.

    std::vector<Gap> gaps;
    std::vector<CutStretch> stretches;
    int shop_screen = -1;

    Grid<int, kNoPiece> labels;  ///< Each cell's index in `pieces`.
    std::vector<Piece> pieces;
    BlockSet needs_support;  ///< Blocks that only supported pieces use.

    // Decoration fit to be carried over, with kNoBlock in the holes.
    std::vector<BlockGrid> resting_clusters;
    std::vector<BlockGrid> loose_clusters;

    // Which of the blocks that the game knows by number this level has.
    bool has_boxes = false;
    bool has_bags = false;
    bool has_rocks = false;

    bool is_ground(int block) const { return block != kNoBlock && ground_set[block]; }
    bool in_piece(int row, int column) const { return labels.get(row, column) != kNoPiece; }
};

/// Fails when the level has no ground. With the island fix, `level`'s soil block is made solid.
bool analyse_level(Level& level, const AnalysisMode& mode, Analysis& out, std::string& error);

/// Fills `labels`, `pieces`, `needs_support` and the clusters.
void find_pieces(const Level& level, const AnalysisMode& mode, Analysis& analysis);

/// Whether a screen of the lake level is one of those with a shop, which must not be cut up.
bool is_lake_shop(const Level& level, int water_level, int screen);

/// The plain solid block that the level most often builds with above its floor, or kNoBlock.
int building_block(const Level& level, const Analysis& analysis);

}  // namespace stagegen
