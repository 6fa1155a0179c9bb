// What the two shaft generators share: the grids they draw in, the creatures and the level record they write.
#pragma once

#include <array>
#include <optional>

#include "randomizer/level/kinds.h"
#include "randomizer/level/probes.h"
#include "randomizer/level/unpack.h"
#include "randomizer/rng.h"
#include "randomizer/shaft/shaft.h"

namespace stagegen {

constexpr int kShaftScreens = 10;
constexpr int kShaftRows = kShaftScreens * kRows;
constexpr int kFirstSectionRow = kRows;         ///< Screens 1 to 8 are generated; 0 is the mouth.
constexpr int kLastSectionRow = 9 * kRows - 1;  ///< 107.
constexpr int kSections = 8;
constexpr int kRunOutRow = 9 * kRows;             ///< The shaft's last screen is the run-out's first.
constexpr int kRunOutFloorRow = kRunOutRow + 10;  ///< 118: reaching it is reaching the bottom.
constexpr int kRunOutColumns = 3 * kScreenColumns;
constexpr int kStageScreens = 12;
constexpr int kShaftTries = 40;
constexpr int kShaftFeatures = 10;
constexpr int kLookLevelOne = 1;

inline const base::Switch kShaftOld{"VO_SHAFT_OLD"};
inline const base::Switch kVerticalDebug{"VO_VERT_DEBUG", base::Switch::each_time};

/// A draw below n, for a positive n.
inline int draw_below(u64& state, int n) {
    return static_cast<int>(static_cast<u32>(rng_next(state)) % static_cast<u32>(n));
}
inline bool draw_coin(u64& state) { return (rng_next(state) & 1) != 0; }
inline bool draw_three_in_four(u64& state) { return (rng_next(state) & 3) != 0; }

/// The shaft, 120 rows by 16, and its run-out, 12 rows by 48, with their masks: 1 where the layout has wall.
struct ShaftGrids {
    BlockGrid shaft;
    BlockGrid run_out;
    Mask shaft_mask;
    Mask run_out_mask;

    explicit ShaftGrids(int air)
        : shaft(kShaftRows, kScreenColumns, air),
          run_out(kRows, kRunOutColumns, air),
          shaft_mask(kShaftRows, kScreenColumns),
          run_out_mask(kRows, kRunOutColumns) {}

    /// The run-out's floor, its walls at either end, and the wall between the shaft's bottom and the run.
    void mask_run_out();
    /// Rows 108 to 119 of the shaft become the run-out's first screen.
    void join_run_out();
};

/// Side walls of one row: how many cells each side has.
struct WallWidths {
    int left = 1;
    int right = 1;
};

void mask_row(Mask& mask, int row, WallWidths widths);
/// `length` cells from the left border (`from_left`) or the right one, `inset` cells in.
void mask_shelf(Mask& mask, int row, bool from_left, int length, int inset = 0);

using SectionWalls = std::array<WallWidths, kRows>;

/// Each side is 1 wide on three in four, else 2, drawn again every 2 to 4 rows.
SectionWalls draw_side_walls(u64& state);

/// Shelves from alternate walls, 5 to 8 cells long over one 2 shorter, 4 or 5 rows apart, while the row is above
/// `end_row`.
void draw_alternating_shelves(u64& state, Mask& mask, int top, int end_row);

/// Shelves of 3, 5 and 7 cells from one wall 3 rows apart, then the same from the other, while above `end_row`.
void draw_growing_shelves(u64& state, Mask& mask, int top, int end_row);

/// Widens the walls toward the middle rows of the section, and grows a nub on one side in row 4 and on the other in
/// row 7. Each row's new width grows from its `drawn` width but never falls below the width it has in `rows`.
void draw_hourglass(u64& state, SectionWalls& rows, const SectionWalls& drawn);

/// A piece of scenery cut from a level, with the air block where it has no cell.
using Piece = BlockGrid;

/// Whether rows `top` to `bottom` lie within the generated sections and hold only `air` over the columns.
bool air_within_sections(const BlockGrid& grid, int air, int top, int bottom, int left, int right);

/// The cells that a four-way fill from the `seeds` reaches through cells that `spreads(row, column)` lets in.
template <class Spreads>
Mask flood_from_seeds(Mask seeds, Spreads spreads) {
    std::vector<Cell> queue;
    for_each_cell(seeds.whole(), [&](int row, int column) {
        if (seeds.get(row, column)) queue.push_back({row, column});
    });
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const Cell at = queue[next];
        for (const Cell step : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
            const Cell to{at.row + step.row, at.column + step.column};
            if (!seeds.inside(to.row, to.column) || seeds.get(to) || !spreads(to.row, to.column)) continue;
            seeds.set(to, 1);
            queue.push_back(to);
        }
    }
    return seeds;
}

/// Writes the piece's cells other than air with its top left at `at`.
void stamp_piece(BlockGrid& grid, const Piece& piece, int air, Cell at);

/// Whether the reach map from `start` gets to row 118, the run-out's floor.
bool reaches_bottom(const Mask& solid, const Mask& hazard, int start);

/// Whether the first standing place of column 2 in the first screen leads to the run-out's floor; without one there,
/// whether any of the first screen's standing places does.
bool mouth_leads_down(const BlockGrid& shaft, const BlockTable& table);

std::array<BlockGrid, kStageScreens> cut_screens(const ShaftGrids& grids);

/// Tries `Attempt`s on the look, each going on from the last one's draws, until one gets down or `kShaftTries` have
/// failed. `tries` counts them; `trace(try, down)` is called for each under VO_VERT_DEBUG.
template <class Attempt, class Look, class Trace>
std::optional<ShaftGrids> first_try_down(Look& look, u64& state, int& tries, Trace trace) {
    std::optional<ShaftGrids> made;
    for (tries = 0; !made && tries < kShaftTries;) {
        Attempt attempt{look, state};
        const bool down = attempt.run();
        if (kVerticalDebug.present()) trace(tries, down);
        ++tries;
        if (down) made = std::move(attempt.grids);
    }
    return made;
}

// ---- Creatures

/// Whole entries, duplicates kept, so that frequent creatures come up more often.
struct CreaturePools {
    Entries fliers;
    Entries walkers;
    std::array<int, 256> gap{};  ///< Pixels between a walker and the top of its ground.
};

CreaturePools look_pools(const Level& look, int air);
CreaturePools own_look_pools(ByteSpan rom);

enum class ShaftLook { Own, Other };

/// The twelve lists, screen 11's the end list, trimmed to fit. In level 1's own look screen 0's is left empty, since
/// it keeps the level's own. Fills in the walker check's findings.
std::vector<ObjectList> place_shaft_creatures(ShaftLook look, const std::array<BlockGrid, kStageScreens>& screens,
                                              const CreaturePools& pools, const BlockTable& table, int air, int stage,
                                              u64& state, StageInfo& facts);

// ---- The level record

/// Screen 11's: the rice ball at x 160, y 128, and no other objects.
inline ObjectList shaft_end_list() { return {kEndRecordTag, kind::kRiceBall, 0x80, 0xA0, 0x00, 0x00}; }

struct ShaftRecord {
    std::array<BlockGrid, kStageScreens> screens;
    std::vector<ObjectList> lists;
    bool keeps_first_list = false;  ///< Screen 0 keeps level 1's own list.
    int block_table = -1;           ///< Another look's, as a Z80 address; -1 keeps level 1's.
};

/// Writes the layout bank, level 1's header and object table, and the facts that all shafts share.
void write_shaft_record(Bytes& rom, ShaftRecord& record, const BlockTable& table, StageInfo& facts);

std::string tries_text(int tries);

}  // namespace stagegen
