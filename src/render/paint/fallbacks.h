// What is painted around the game's screen when no map is followed.
#pragma once

#include "render/paint/canvas_row.h"

namespace render {

/// Columns [x, end) to the left or to the right of the screen: nothing, or more of the shop or the room.
void paint_side_without_map(const CanvasRow& row, int x, int end);

/// The screen's own columns, on a row above or below it.
void paint_beyond_screen(const CanvasRow& row, int x, int end);

/// The leftmost columns, which the console hides.
void paint_hidden_columns(const CanvasRow& row, int x, int end);

/// The mirrored doorway that the gold room gets on its left, in game coordinates.
inline constexpr int kGoldDoorLeft = -48, kGoldDoorTop = 112;
inline constexpr int kGoldDoorWidth = 32, kGoldDoorHeight = 48;

/// The tile word at a pixel of that doorway.
u16 gold_door_word(ByteSpan rom, int column, int row);

}  // namespace render
