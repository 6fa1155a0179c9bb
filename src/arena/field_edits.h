// What changes blocks during a round, on the screen and in the grids together.
#pragma once

#include "arena/arena.h"
#include "arena/name_table.h"

namespace arena {

inline constexpr int kShowerTile = 67;
inline constexpr u16 kShowerFlags = 0x7000;  ///< set in every word that the shower writes
inline constexpr int kTrapStepFrames = 3;    ///< between two columns of the trapdoor
inline constexpr int kTrapOpenFrames = 240;

/// The word that the plain backdrop block of the level shows at this grid cell.
u16 backdrop_word(const Field& field, Cell grid);

/// Covers one row of the shower's band with `word`. Cells that show anything but the backdrop are left alone unless
/// the shower holds them already; the first word it covers in a cell is kept for uncovering it.
void cover_shower_row(Field& field, tss::Vdp& vdp, int row, u16 word);

/// Moves the trapdoor on by a frame while it opens, stays open or shuts.
void apply_block_edits(Arena& arena, tss::Vdp& vdp);

}  // namespace arena
