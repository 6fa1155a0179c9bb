#pragma once

#include "gfx/device.h"

namespace gfx {

/// A picture texture with a copy of what it holds, so that only changes have to cross to the GPU.
struct MirroredTexture {
    Texture* texture = nullptr;
    std::vector<u32> mirror;  ///< empty while the texture's content is not known

    /// Uploads one rectangle for each run of changed rows, as narrow as the changes allow. `pixels` has the texture's
    /// size.
    void upload_rows(Device& device, std::span<const u32> pixels);
    void upload_whole(Device& device, std::span<const u32> pixels);
};

}  // namespace gfx
