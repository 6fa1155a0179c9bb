// Things that the feature passes build into empty cells.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

/// Whether the stage may be given boxes. Water stages and castles never are.
inline bool builds_boxes(const Draft& draft) { return draft.analysis.has_boxes && draft.plan.outdoors(); }

/// Copies a cluster with its top left at `at`, when its whole box is clear and its sides suit their neighbours.
bool place_cluster(Draft& draft, const BlockGrid& cluster, Cell at);

/// Builds one of five small structures of `brick` on the floor from `column` on. Returns its width, or 0 when none
/// fits.
int place_set_piece(Draft& draft, int brick, int column, int floor);

}  // namespace stagegen
