// Uploads of the pictures that change from one to the next.
#include <algorithm>

#include "gfx/renderer.h"
#include "gfx/switches.h"

namespace gfx {
namespace {

using Row = std::span<const u32>;

// The pair {width, 0} stands for "nothing changed yet": `widen` then compares the row from both
// ends in full.
struct Columns {
    int left;
    int right;  ///< exclusive
};

/// Widens `changed` over the differences of two rows. Only what lies outside it so far is compared.
void widen(Columns& changed, Row fresh, Row held) {
    const auto first = std::mismatch(fresh.begin(), fresh.begin() + changed.left, held.begin()).first;
    // The reverse search stops at the last differing column, and its distance from `rend` is that
    // column plus one, hence an exclusive end. With 8 columns, {8, 0} and differences in columns 2
    // and 5, the result is {2, 6}; a later row that differs only in column 4 leaves it so.
    const auto last = std::mismatch(fresh.rbegin(), fresh.rend() - changed.right, held.rbegin()).first;
    changed = {static_cast<int>(first - fresh.begin()), static_cast<int>(fresh.rend() - last)};
}

}  // namespace

void Renderer::upload_whole(Texture* texture, std::span<const u32> pixels, int width, int height,
                            std::vector<u32>& rows) {
    device->upload_texture(texture, 0, 0, width, height, pixels.data(), width);
    rows.assign(pixels.begin(), pixels.end());
}

void Renderer::upload_rows(Texture* texture, std::span<const u32> pixels, int width, int height,
                           std::vector<u32>& rows) {
    // An empty copy has the wrong size too, so the first upload of a picture takes this way and
    // fills the copy.
    if (rows.size() != static_cast<std::size_t>(width) * height)
        return upload_whole(texture, pixels, width, height, rows);

    const auto row = [width](std::span<const u32> picture, int y) { return picture.subspan(y * width, width); };
    const auto differs = [&](int y) {
        const Row fresh = row(pixels, y);
        return !std::equal(fresh.begin(), fresh.end(), row(rows, y).begin());
    };
    // The inner loop stops at an unchanged row or at the end, so the outer step may pass over that
    // row without comparing it again.
    for (int y = 0; y < height; ++y) {
        const int top = y;
        Columns changed = kUploadPerfOld.nonzero() ? Columns{0, width} : Columns{width, 0};
        for (; y < height && differs(y); ++y) {
            widen(changed, row(pixels, y), row(rows, y));
            // The copy is refreshed only after `widen`, which still needs the old row to find the
            // changed columns.
            std::ranges::copy(row(pixels, y), rows.begin() + y * width);
        }
        if (y > top)
            device->upload_texture(texture, changed.left, top, changed.right - changed.left, y - top,
                                   &pixels[top * width + changed.left], width);
    }
}

}  // namespace gfx
