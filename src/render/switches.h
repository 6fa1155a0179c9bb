// The switches that several files of the frame builder ask. The others stand where they are used.
#pragma once

#include "base/switch.h"

namespace render {

inline const base::Switch kRewindWingsOld{"VO_REWIND_WINGS_OLD"};
inline const base::Switch kQboxDebug{"VO_QBOX_DEBUG"};
inline const base::Switch kBoxOld{"VO_BOX_OLD"};
inline const base::Switch kWallEdgeOld{"VO_WALL_EDGE_OLD"};
inline const base::Switch kCastlePerfOld{"VO_CASTLE_PERF_OLD"};
inline const base::Switch kDescentPerfOld{"VO_DESCENT_PERF_OLD"};

}  // namespace render
