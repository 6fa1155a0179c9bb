// The pattern that each cell of the map had when the game last showed it. The game reuses tile numbers as a level goes
// on, so a number alone does not say what a cell behind the hero looks like.
#pragma once

#include <vector>

#include "base/ring.h"
#include "render/build.h"

namespace render {

struct SeenCell {
    enum class State : u8 { Unseen, Steady, Animated };
    State state = State::Unseen;
    u16 tile = 0, first_tile = 0;  ///< the map's word at the last sight and at the first
    Pattern pattern{}, first_pattern{};
};

/// The cells of one map.
struct CellsAll {
    u64 serial = 0;
    std::vector<SeenCell> cells;
};

/// What undoes one change to the store.
struct CellChange {
    u32 number = 0;  ///< the picture that made it
    int cell = -1;   ///< -1: the whole store gave way to another map's
    SeenCell before;
    CellsAll all;
};

struct CellStore {
    CellsAll now;
    base::Ring<CellChange> cell_journal;
};

/// Starts afresh when the map is another one, and records the cells that lie wholly on the screen.
void update_cells(const Build& build, CellStore& store);

/// The pattern to show for a cell that holds `word`, or null when the video memory knows best.
inline const Pattern* cell_record(const CellStore& store, int index, u16 word) {
    const SeenCell& cell = store.now.cells[index];
    if (cell.state != SeenCell::State::Steady) return nullptr;
    return word == cell.tile ? &cell.pattern : word == cell.first_tile ? &cell.first_pattern : nullptr;
}

/// Undoes the changes of the pictures after `number`.
void undo_cells(CellStore& store, u32 number);

/// Forgets the changes made more than `span` frames before `number`.
void trim_cell_journal(CellStore& store, u32 number, u32 span);

}  // namespace render
