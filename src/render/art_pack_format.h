// The constants of an art pack file, for its reader and its writer. See docs/formats/art-pack.md.
#pragma once

#include <string_view>

#include "base/types.h"

namespace render::pack_format {

inline constexpr std::string_view kMagic = "VOP";  ///< the version follows as a digit
inline constexpr int kVersion = 3;

inline constexpr u32 kMaxTiles = 0x100000;
inline constexpr u32 kMaxFrames = 64;
inline constexpr u32 kMaxMaterials = 4096;
inline constexpr int kMaxMaterialEdge = 4096;
inline constexpr u32 kMaxBackdrops = 64;
inline constexpr u32 kMaxLayers = 16;
inline constexpr int kMaxLayerWidth = 2048;
inline constexpr int kMaxLayerHeight = 1024;

inline constexpr u32 kPlainTiling = 1u << 31;  ///< in a material's flags
inline constexpr u32 kFlagged = 1u << 16;      ///< in a backdrop's id word

/// Above the count of backdrops: the groups of values that each one has.
inline constexpr u32 kGroupA = 1u << 31;
inline constexpr u32 kGroupB = 1u << 30;
inline constexpr u32 kGroupC = 1u << 29;

}  // namespace render::pack_format
