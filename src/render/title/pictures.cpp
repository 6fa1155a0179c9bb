/*
 * Reads the title's pictures from one run of bytes. Sizes come from `kTitleRects`, so changing
 * those or the loops' order changes the format.
 */
#include "render/title/pictures.h"

#include "base/bytes.h"
#include "render/colour.h"

namespace render {
namespace {

std::vector<u32> read_picture(base::Reader& in, const TitleRect& rect) {
    const u8 count = in.read<u8>();
    if (count == 0) return {};
    const ByteSpan colours = in.take(3 * count);
    std::vector<u32> pixels;
    for (const u8 index : in.take(rect.width() * rect.height())) {
        // Where the slice comes back empty, the pixel turns black.
        const ByteSpan rgb = base::slice(colours, 3 * index, 3);
        pixels.push_back(rgb.empty() ? 0 : pack_rgb(rgb[0], rgb[1], rgb[2]));
    }
    return pixels;
}

}  // namespace

std::optional<TitlePictures> parse_title_pictures(ByteSpan data) {
    base::Reader in{data};
    TitlePictures pictures;
    for (auto& item : pictures) {
        for (TitlePictureSet& set : item) {
            for (std::size_t rect = 0; rect < set.size(); ++rect) set[rect] = read_picture(in, kTitleRects[rect]);
        }
    }
    // One check covers all the reads above, and leftover bytes fail too.
    if (!in.ok() || in.remaining() > 0) return std::nullopt;
    return pictures;
}

}  // namespace render
