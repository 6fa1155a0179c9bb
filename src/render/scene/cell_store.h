// The pattern that each cell of the map had when the game last showed it. The game reuses tile numbers as a level goes
// on, so a number alone does not say what a cell behind the hero looks like.
#pragma once

#include <memory>
#include <vector>

#include "base/ring.h"
#include "render/build.h"

namespace render {

/// What the store knows of one cell.
enum CellState : u8 { kCellUnseen = 0, kCellSteady = 1, kCellAnimated = 2 };

/// The cells of one map: parallel arrays, one element per cell in the map's own order.
struct CellsAll {
    u64 cell_serial = 0;                      ///< of the map that the arrays belong to
    std::vector<Pattern> cell_pattern;        ///< at the last sight
    std::vector<u8> cell_state;               ///< a `CellState`
    std::vector<u16> cell_tile;               ///< the map's word at the last sight
    std::vector<u16> cell_first_tile;         ///< the map's word at the first sight
    std::vector<Pattern> cell_first_pattern;  ///< at the first sight

    std::size_t size() const { return cell_state.size(); }
};

/// What undoes one change to the store.
struct CellChange {
    u32 number = 0;  ///< the picture that made it
    s64 cell = -1;   ///< -1: the whole store gave way to another map's
    u8 state = kCellUnseen;
    u16 word_a = 0, word_b = 0;           ///< the cell's last and first words before the change
    Pattern block_a{}, block_b{};         ///< its last and first patterns before the change
    std::shared_ptr<const CellsAll> all;  ///< for -1: the store as it was
};

struct CellStore : CellsAll {
    base::Ring<CellChange> cell_journal;  ///< oldest first
};

/// Starts afresh when the map is another one, and records the cells that lie wholly on the screen.
void update_cells(const Build& build, CellStore& store);

/// The pattern to show for a cell that holds `word`, or null when the video memory knows best.
inline const Pattern* cell_record(const CellStore& store, int index, u16 word) {
    if (store.cell_state[index] != kCellSteady) return nullptr;
    if (word == store.cell_tile[index]) return &store.cell_pattern[index];
    return word == store.cell_first_tile[index] ? &store.cell_first_pattern[index] : nullptr;
}

/// Undoes the changes of the pictures after `number`.
void undo_cells(CellStore& store, u32 number);

/// Forgets the changes made more than `span` frames before `number`.
void trim_cell_journal(CellStore& store, u32 number, u32 span);

}  // namespace render
