// Laying land at a cursor that moves from left to right.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

struct Cursor {
    Draft& draft;
    int column = 0;
    int floor = 0;  ///< The row at which the next ground is laid.
};

/// Lays up to `width` columns at the cursor's floor, never past the end column. Only the first may be not `joined`.
void lay_ground(Cursor& cursor, int width, bool joined = true);

/// Lays a gap and three columns to land on. A floater leaves two columns of it open on each side.
void lay_gap(Cursor& cursor, int width, bool with_floater = false);

/// Copies one of the base level's stretches not used yet, raised or lowered to meet the floor, with its creatures.
/// `wide` takes the widest that fits, else they are drawn. False when none fits.
bool place_cut_stretch(Cursor& cursor, bool wide);

}  // namespace stagegen
