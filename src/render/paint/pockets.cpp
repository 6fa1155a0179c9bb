/*
 * Decides by a flood fill whether a backdrop cell belongs to a small region closed in by water and
 * walls. `pocket_cached` answers from the cell's record if its epoch is current and otherwise
 * calls `pocket`, which fills the region and gives one answer to all its cells. Those answers go
 * into the shared `DepthCells` records where they can be used, else into `results_`.
 * `begin_picture` must run before a picture uses the records, since it sizes them and makes the
 * old answers stale.
 */
#include "render/paint/pockets.h"

#include "render/switches.h"

namespace render {
namespace {

// The casts to u32 keep a negative row from spreading its sign into the column's half: column 2,
// row -1 gives 0x00000002FFFFFFFF.
u64 cell_key(BlockPlace cell) { return u64{static_cast<u32>(cell.column)} << 32 | static_cast<u32>(cell.row); }

}  // namespace

void DepthCells::begin_picture(const MapView& map) {
    const s32 last = pocket_epoch;
    pocket_epoch = static_cast<s32>(static_cast<u32>(last) + 1);
    // Epoch 0 marks a record that was never written, so the count skips it. The records are
    // dropped because old ones may bear the low epochs that now come round again.
    if (last == -1) {
        depth_cells.clear();
        pocket_epoch = 1;
    }
    depth_cells.resize(std::max<std::size_t>(depth_cells.size(), map.width * map.height));
}

Pockets::Pockets(const Scene& scene, const TileClass& tiles, DepthCells* records)
    : map_(scene.map),
      tiles_(tiles),
      records_(records),
      in_use_(scene.gk_gap),
      following_(scene.following),
      earlier_(kCastlePerfOld.nonzero()) {}

DepthCell* Pockets::record(BlockPlace cell) const {
    if (!records_ || earlier_ || !map_.inside(cell.column, cell.row)) return nullptr;
    return &records_->depth_cells[map_.index(cell.column, cell.row)];
}

bool Pockets::visited(const Region& region, BlockPlace cell) const {
    const DepthCell* known = record(cell);
    // Cells without a usable record, such as those outside the map, are looked up in the region
    // itself.
    return known ? known->visit == records_->visit_counter : region.contains(cell);
}

/// A new stamp for a fill. When the counter comes round to 0 again, no record may keep a stamp from before.
void Pockets::next_visit() {
    s32& counter = records_->visit_counter;
    const s32 last = counter;
    counter = static_cast<s32>(static_cast<u32>(last) + 1);
    if (last != -1) return;
    for (DepthCell& cell : records_->depth_cells) cell.visit = 0;
    counter = 1;
}

void Pockets::stamp(BlockPlace cell) {
    if (DepthCell* known = record(cell)) known->visit = records_->visit_counter;
}

/// Grows `region` from its first cell until the answer is clear. The answer holds for every cell in it.
bool Pockets::fill(Region& region) {
    constexpr std::array<BlockPlace, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    bool touches_water = false;
    // The region is its own queue: the size is read again each round, so cells pushed below get
    // their turn in this same loop.
    for (int next = 0; next < region.size(); ++next) {
        for (const BlockPlace step : kSteps) {
            const BlockPlace cell{region[next].column + step.column, region[next].row + step.row};
            if (visited(region, cell)) continue;
            const u16 word = map_.cell(cell.column, cell.row);
            if (word == kUnknownCell) return false;
            if (is_solid(word)) continue;
            if (tiles_.backdrop_tile(word)) {
                // The region already holds 64 cells and this would be the 65th, so it is too large
                // to be a pocket.
                if (region.full()) return false;
                region.push_back(cell);
                stamp(cell);
            } else if (!tiles_.has_water(word) || !tiles_.only_water(word)) {
                return false;
            } else {
                touches_water = true;
            }
        }
    }
    // A region that walls alone close in has met no water and is no pocket.
    return touches_water;
}

bool Pockets::pocket_cached(int column, int row) {
    if (!in_use_) return false;
    if (records_ && map_.inside(column, row)) {
        DepthCell& known = records_->depth_cells[map_.index(column, row)];
        if (known.pocket_epoch != records_->pocket_epoch) {
            // Stored here as well, because `pocket` leaves the record alone when it turns the
            // start down or keeps its answers in `results_`.
            known.pocket = pocket(column, row);
            known.pocket_epoch = records_->pocket_epoch;
        }
        return known.pocket;
    }
    return pocket(column, row);
}

bool Pockets::pocket(int column, int row) {
    const BlockPlace start{column, row};
    if (earlier_ || !record(start)) {
        if (const auto known = results_.find(cell_key(start)); known != results_.end()) return known->second;
    }
    if (!following_ || !tiles_.backdrop_tile(map_.cell(column, row))) {
        if (earlier_) results_.emplace(cell_key(start), false);
        return false;
    }
    // The stamp must be renewed before the start takes it, or cells of the last fill would pass as
    // visited.
    if (record(start)) next_visit();
    stamp(start);
    Region region;
    region.push_back(start);
    const bool enclosed = fill(region);
    for (const BlockPlace cell : region) {
        if (DepthCell* known = record(cell)) {
            known->pocket = enclosed;
            known->pocket_epoch = records_->pocket_epoch;
        } else {
            results_.insert_or_assign(cell_key(cell), enclosed);
        }
    }
    return enclosed;
}

}  // namespace render
