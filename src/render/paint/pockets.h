// Holes in the castle's water: small areas of plain background that water encloses, and that must be painted as water.
#pragma once

#include <unordered_map>
#include <vector>

#include "render/scene/tile_class.h"
#include "render/small_list.h"

namespace render {

/// The answers about one cell of the castle. Each counts only in the picture whose epoch it bears.
struct DepthCell {
    s32 pocket_epoch = 0, depth_epoch = 0, column_epoch = 0, near_epoch = 0;
    bool pocket = false;
    u8 depth_rows = 0;     ///< cells from this one upwards that the walk to the surface passes whole
    s8 column_depth = -1;  ///< cells of open water above it, or -1
    s8 near_cells = -1;    ///< the same for the nearest column that has a surface
    s32 visit = 0;         ///< the stamp of the last fill that reached the cell
};

struct DepthCells {
    std::vector<DepthCell> depth_cells;  ///< one for each cell of the map
    s32 pocket_epoch = 0;
    s32 visit_counter = 0;  ///< of the fills, across pictures

    /// Makes every answer stale, at no cost but once in 2^32 pictures, when the epoch comes round to 0 again.
    void begin_picture(const MapView& map);
};

inline constexpr int kLargestPocket = 64;

/// Lives for one build, and so do the answers that it keeps itself.
class Pockets {
public:
    /// Answers are remembered in `records`, if there are any, else by the fill itself. Only the castle's water with a
    /// backdrop to show has pockets at all.
    Pockets(const Scene& scene, const TileClass& tiles, DepthCells* records);

    /// Whether a cell belongs to at most `kLargestPocket` background cells that touch water, and otherwise only walls.
    /// Fills the cell's region and remembers the answer for every cell of it.
    bool pocket(int column, int row);

    /// The same, answered from the records where the region was filled before in this picture.
    bool pocket_cached(int column, int row);

private:
    using Region = SmallList<BlockPlace, kLargestPocket>;

    bool fill(Region& region);
    /// Whether a cell has been reached by the fill in progress.
    bool visited(const Region& region, BlockPlace cell) const;
    void next_visit();
    void stamp(BlockPlace cell);
    /// The record of a cell that the fill may use, or null.
    DepthCell* record(BlockPlace cell) const;

    const MapView& map_;
    const TileClass& tiles_;
    DepthCells* records_;
    bool in_use_, following_;
    bool earlier_;                           ///< the form that keeps its answers only by cell, and the start's too
    std::unordered_map<u64, bool> results_;  ///< by cell key: column above, row below; where no record holds them
};

}  // namespace render
