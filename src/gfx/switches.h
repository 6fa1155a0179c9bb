// The renderer's switches. docs/switches/gfx.md describes them.
#pragma once

#include "base/switch.h"

namespace gfx {

// Enters the result only through `old_switch_on`, where it is ORed with the remedy's own switch,
// so a nonzero value here wins even when that one is zero.
inline const base::Switch kShimmerOld{"VO_SHIMMER_OLD"};

/// For the remedies against shimmer, which kShimmerOld takes back all at once.
inline bool old_switch_on(const base::Switch& remedy_off) { return remedy_off.nonzero() || kShimmerOld.nonzero(); }

inline const base::Switch kEvenScaleOld{"VO_EVEN_SCALE_OLD"};
inline const base::Switch kIntegerScaleSceneOld{"VO_INTSCALE_SCENE_OLD"};
inline const base::Switch kBackdropCoverOld{"VO_BD_COVER_OLD"};
inline const base::Switch kCanvasCoverOld{"VO_CANVAS_COVER_OLD"};
// The window pass reads this through `old_switch_on` for the shader's `AreaOld` uniform, so
// `kShimmerOld` alone raises that flag too.
inline const base::Switch kSharpOld{"VO_SHARP_OLD"};

// When nonzero, `upload_rows` starts each run of changed rows at the full width, so an upload
// covers whole rows instead of just the changed columns.
inline const base::Switch kUploadPerfOld{"VO_UPLOAD_PERF_OLD"};
inline const base::Switch kSkyDitherOld{"VO_SKY_DITHER_OLD"};
inline const base::Switch kSeaDitherOld{"VO_SEA_DITHER_OLD"};
inline const base::Switch kSceneScale{"VO_SCENE_SCALE"};
inline const base::Switch kSceneFitOld{"VO_SCENE_FIT_OLD"};
inline const base::Switch kSceneCapOld{"VO_SCENE_CAP_OLD"};
inline const base::Switch kSubpixel{"VO_SUBPX"};
inline const base::Switch kNoSpriteFx{"VO_NO_SPRITE_FX"};
inline const base::Switch kDumpSprites{"VO_DUMP_SPR"};
inline const base::Switch kMotionLog{"VO_MOTION_LOG"};
inline const base::Switch kMotionDetail{"VO_MOTION_DX"};
inline const base::Switch kTitlePanOld{"VO_TITLE_PAN_OLD"};
inline const base::Switch kShadowPerfOld{"VO_SHADOW_PERF_OLD"};

}  // namespace gfx
