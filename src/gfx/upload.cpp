#include "gfx/upload.h"

#include <algorithm>

#include "gfx/switches.h"

namespace gfx {
namespace {

using Row = std::span<const u32>;

struct Columns {
    int left;
    int right;  ///< exclusive
};

/// Widens `changed` over the differences of two rows. Only what lies outside it so far is compared.
void widen(Columns& changed, Row fresh, Row held) {
    const auto first = std::mismatch(fresh.begin(), fresh.begin() + changed.left, held.begin()).first;
    const auto last = std::mismatch(fresh.rbegin(), fresh.rend() - changed.right, held.rbegin()).first;
    changed = {static_cast<int>(first - fresh.begin()), static_cast<int>(fresh.rend() - last)};
}

}  // namespace

void MirroredTexture::upload_whole(Device& device, std::span<const u32> pixels) {
    device.upload_texture(texture, 0, 0, texture->width, texture->height, pixels.data(), texture->width);
    mirror.assign(pixels.begin(), pixels.end());
}

void MirroredTexture::upload_rows(Device& device, std::span<const u32> pixels) {
    if (mirror.size() != pixels.size()) return upload_whole(device, pixels);

    const int width = texture->width;
    const auto row = [width](std::span<const u32> picture, int y) { return picture.subspan(y * width, width); };
    const auto differs = [&](int y) {
        const Row fresh = row(pixels, y);
        return !std::equal(fresh.begin(), fresh.end(), row(mirror, y).begin());
    };
    for (int y = 0; y < texture->height; ++y) {
        const int top = y;
        Columns changed = kUploadPerfOld.nonzero() ? Columns{0, width} : Columns{width, 0};
        for (; y < texture->height && differs(y); ++y) {
            widen(changed, row(pixels, y), row(mirror, y));
            std::ranges::copy(row(pixels, y), mirror.begin() + y * width);
        }
        if (y > top)
            device.upload_texture(texture, changed.left, top, changed.right - changed.left, y - top,
                                  &pixels[top * width + changed.left], width);
    }
}

}  // namespace gfx
