/*
 * Turns each block into a set of trait bits when the Terrain is built, so later queries need no
 * block table. Only break_block changes them afterwards.
 */
#include "randomizer/walk/cells.h"

namespace stagegen {

Terrain::Terrain(const MoveMap& map) : traits_(map.cells.rows, map.cells.columns), sky_(map.enclosed ? 0 : kFree) {
    for (int column = 0; column < columns(); ++column) {
        bool kills = false;  // the run of hazards from this row down
        // Goes from the bottom up so that a hazard can take over the deadliness of the one below
        // it; any other block ends the run.
        for (int row = rows() - 1; row >= 0; --row) {
            const int block = map.cells.get(row, column);
            kills = map.table.hazard(block) && (kills || map.enclosed || row % kRows >= kFirstPitRow);
            traits_.set(row, column, traits_of(map, row, column, kills && block != map.exempt_block));
        }
    }
}

u8 Terrain::traits_of(const MoveMap& map, int row, int column, bool deadly) {
    const int block = map.cells.get(row, column);
    if (block == kNoBlock) return 0;
    if (deadly) return kDeadly;

    u8 traits = 0;
    if ((map.table.quarters(block) & kTopQuarters) == 0) traits |= kTopOpen;
    if ((map.table.quarters(block) & kBottomQuarters) == 0) traits |= kBottomOpen;
    if (map.table.breakable(block)) traits |= kBreakable;
    const bool is_ladder = block == map.exempt_block;
    if (is_ladder) traits |= kLadder;
    // Of a ladder only the top rung can be stood on.
    if (is_ladder ? map.cells.get(row - 1, column) != block : map.table.solid(block)) traits |= kGround;
    return traits;
}

void Terrain::break_block(int row, int column) {
    // A ladder keeps its rungs and its footing when broken; any other cell loses ground, danger
    // and breakability and becomes plain open space.
    const u8 kept = ladder(row, column) ? at(row, column) & (kLadder | kGround) : 0;
    traits_.set(row, column, kept | kFree);
}

}  // namespace stagegen
