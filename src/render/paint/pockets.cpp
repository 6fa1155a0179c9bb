#include "render/paint/pockets.h"

#include "render/small_list.h"

namespace render {
namespace {

using Region = SmallList<BlockPlace, kLargestPocket>;

/// Grows `region` from its first cell until the answer is clear. The answer holds for every cell in it.
bool fill(const MapView& map, const TileClass& tiles, Region& region) {
    constexpr std::array<BlockPlace, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    bool touches_water = false;
    for (int next = 0; next < region.size(); ++next) {
        for (const BlockPlace step : kSteps) {
            const BlockPlace cell{region[next].column + step.column, region[next].row + step.row};
            const u16 word = map.cell(cell.column, cell.row);
            if (word == kUnknownCell) return false;
            if (is_solid(word)) continue;
            if (!tiles.backdrop_tile(word)) {
                if (!tiles.has_water(word) || !tiles.only_water(word)) return false;
                touches_water = true;
            } else if (!region.contains(cell)) {
                if (region.full()) return false;
                region.push_back(cell);
            }
        }
    }
    return touches_water;
}

}  // namespace

void DepthCells::begin_picture(const MapView& map) {
    if (++pocket_epoch == 0) {
        depth_cells.clear();
        pocket_epoch = 1;
    }
    depth_cells.resize(std::max<std::size_t>(depth_cells.size(), map.width * map.height));
}

bool Pockets::pocket_cached(int column, int row) {
    if (!in_use_) return false;
    if (records_ && map_.inside(column, row)) {
        const DepthCell& known = records_->depth_cells[map_.index(column, row)];
        if (known.pocket_epoch == records_->pocket_epoch) return known.pocket;
    }
    return pocket(column, row);
}

bool Pockets::pocket(int column, int row) {
    if (!tiles_.backdrop_tile(map_.cell(column, row))) return false;
    Region region;
    region.push_back({column, row});
    const bool enclosed = fill(map_, tiles_, region);
    for (int at = 0; records_ && at < region.size(); ++at) {
        DepthCell& record = records_->depth_cells[map_.index(region[at].column, region[at].row)];
        record.pocket_epoch = records_->pocket_epoch;
        record.pocket = enclosed;
    }
    return enclosed;
}

}  // namespace render
