// The haze that the backdrop casts over the tiles, and the colour grade.
#pragma once

#include "render/build.h"

namespace render {

struct TintState {
    std::array<float, 4> tint_from{}, tint_to{};
    s64 tint_since = 0;    ///< the frame at which the crossfade began
    bool pair_on = false;  ///< the pair's second backdrop rules
    const ArtPack::Backdrop* last_b = nullptr;
    const ArtPack::Backdrop* last_c = nullptr;
};

void tint_picture(Build& build, TintState& state);

}  // namespace render
