/*
 * Converts between name-table cells, flat pixel buffers and images. `decode_tile` applies the flip
 * bits of an entry while drawing, and `cut_tile` undoes them by mirroring again, so a pattern
 * shown in several orientations is cut out the same way each time. `Dump::index` ranks captures by
 * name for `Dump::origin`.
 */
#include "packgen/capture/dump.h"

#include <algorithm>
#include <string_view>

#include "core/vdp.h"
#include "render/tile_set.h"

namespace packgen {
namespace {

/// In string order, so that "l10" comes before "l2".
constexpr std::array<std::string_view, 35> kCaptureNames{
    "l1",    "l10",   "l11",   "l12",  "l13",  "l14",  "l15",  "l16",   "l17",   "l2",    "l3",    "l4",
    "l5",    "l6",    "l7",    "l8",   "l9",   "shop", "map1", "map10", "map11", "map12", "map13", "map14",
    "map15", "map16", "map17", "map2", "map3", "map4", "map5", "map6",  "map7",  "map8",  "map9"};

}  // namespace

// The position becomes the high bits of `origin`, so reordering the names changes which capture
// counts as earliest: "l10" gives 1 and "l2" gives 9.
int Dump::index() const {
    const auto found = std::ranges::find(kCaptureNames, name);
    return found == kCaptureNames.end() ? kNotRepainted : static_cast<int>(found - kCaptureNames.begin());
}

void decode_tile(const u8* patterns, const u8* palette, u16 entry, u32* out) {
    const u8* pattern = patterns + (entry & tss::tile::kPattern) * tss::kPatternBytes;
    for (int i = 0; i < kTileSize; ++i) {
        // With the vertical flip set, output row 0 reads pattern row 7; columns work alike.
        const int row = entry & tss::tile::kFlipY ? 7 - i : i;
        for (int j = 0; j < kTileSize; ++j) {
            const int column = entry & tss::tile::kFlipX ? 7 - j : j;
            out[i * kCaptureWidth + j] = tss::expand_colour(palette[render::pattern_pixel(pattern, column, row)]);
        }
    }
}

Image to_image(const u32* pixels) {
    return make_grid<u32>(kCaptureWidth, kCaptureHeight,
                          [&](int x, int y) { return tagged(pixels[y * kCaptureWidth + x]); });
}

Image cut_tile(const Image& image, int col, int row, bool hflip, bool vflip) {
    return make_grid<u32>(kTileSize, kTileSize, [&](int j, int i) {
        return image.at(kTileSize * col + (hflip ? 7 - j : j), kTileSize * row + (vflip ? 7 - i : i));
    });
}

}  // namespace packgen
