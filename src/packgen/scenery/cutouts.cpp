// The pieces of the game's own pictures that the scenery is made of.
#include <algorithm>
#include <cmath>
#include <map>

#include "packgen/scenery/pictures.h"
#include "packgen/scenery/procedural.h"

namespace packgen {
namespace {

// A key has to be given where a piece is cut on this colour, since a cut without one clears the
// most frequent colour of the capture.
constexpr u32 kPureBlue = 0x0000FF;

// Half-open: x1 and y1 are one past the last column and row, so {30, 14, 66, 34} is 36 × 20.
struct Rectangle {
    int x0, y0, x1, y1;
};

/// Reddish pixels (green below red) all take the most common reddish value, the first in byte order on a tie.
void flatten_reds(Image& piece) {
    const auto reddish = [](u32 pixel) { return tag_of(pixel) != kEmptyTag && green(pixel) < red(pixel); };
    // R, G, B, tag compared in that order.
    const auto byte_order = [](u32 pixel) { return pixel << 8 | pixel >> 24; };
    std::map<u32, std::pair<u32, int>> counts;
    for (const u32 pixel : piece.cells) {
        if (!reddish(pixel)) continue;
        auto& [value, count] = counts[byte_order(pixel)];
        value = pixel;
        ++count;
    }
    if (counts.empty()) return;
    auto most = counts.begin();
    for (auto entry = counts.begin(); entry != counts.end(); ++entry) {
        // The map runs in ascending byte order, so the strict comparison leaves the earlier value
        // in place on a tie.
        if (entry->second.second > most->second.second) most = entry;
    }
    for (Pixel& pixel : piece.cells) {
        if (reddish(pixel)) pixel = most->second.first;
    }
}

/// The top rows narrow to a dome.
void dome_top(Image& piece) {
    // The kept half-width starts at about 71 % of the half on row 0 (0.55 + 0.45 × √(4/30)) and
    // reaches the whole half at row 26, so the later rows lose nothing. At width 107 row 0 keeps
    // 38.2 pixels each side of the centre.
    const double half = piece.width * 0.5;
    for (int r = 0; r < std::min(piece.height, 48); ++r) {
        const double limit = (0.55 + 0.45 * std::sqrt(std::min((r + 4) / 30.0, 1.0))) * half;
        for (int c = 0; c < piece.width; ++c) {
            if (std::abs(c + 0.5 - half) > limit) piece.at(c, r) = 0;
        }
    }
}

// Both ranges are inclusive. The last row may lie below the picture, but the first row must not be
// negative.
void clear_outside(Image& piece, int first_row, int last_row, int first_column, int last_column) {
    for (int r = first_row; r <= last_row && r < piece.height; ++r) {
        for (int c = 0; c < piece.width; ++c) {
            if (c < first_column || c > last_column) piece.at(c, r) = 0;
        }
    }
}

/// Hand-made corrections of the level-8 block: what other scenery overlaps in the capture goes, and a missing part is
/// mirrored in.
void edit_level8(Image& piece) {
    const int w = piece.width, h = piece.height;
    clear_outside(piece, 32, 47, 47, 62);
    clear_outside(piece, 144, 159, 31, 78);
    if (h > 112) clear_outside(piece, 112, std::min(h, 128) - 1, 0, 62);
    if (h > 80) {
        for (int r = 80; r <= 95 && r < h; ++r) {
            for (int c = 63; c < std::min(w, 107); ++c) {
                // Columns 63 to 106 land on 46 down to 3. Rows 48 to 63 are read and rows 80 to 95
                // written, so no copied pixel is read again, and clear source pixels leave the
                // target as it was.
                const int mirrored = 109 - c;
                if (piece.tag(c, r - 32) != kEmptyTag && mirrored >= 0 && mirrored < w) {
                    piece.at(mirrored, r) = piece.at(c, r - 32);
                }
            }
        }
    }
}

/// Only the bright pure greens stay.
void key_green(Image& piece) {
    for (Pixel& pixel : piece.cells) {
        if (!(red(pixel) == 0 && blue(pixel) == 0 && green(pixel) > 169)) pixel = 0;
    }
}

}  // namespace

// A miss doesn't stop the cutting: later pieces are still made. The result reads `error`, which is
// not reset here, so a miss recorded before the call also gives false.
bool SceneryContext::gather_cutouts() {
    const auto cut = [&](int level, int frame, Rectangle r, std::optional<u32> key = {}) {
        const Image* source = background(level, frame);
        return source ? cut_picture(*source, r.x0, r.y0, r.x1, r.y1, key) : blank_picture(r.x1 - r.x0, r.y1 - r.y0);
    };

    clouds = {cut(2, 960, {30, 14, 66, 34}), cut(2, 960, {108, 44, 152, 66})};
    level2_pieces = {cut(2, 960, {32, 108, 98, 160}), cut(2, 960, {112, 108, 178, 160}),
                     cut(2, 960, {176, 108, 242, 160})};
    for (Image& piece : level2_pieces) flatten_reds(piece);
    level4_pieces = {cut(4, 1200, {144, 86, 162, 160}), cut(4, 1200, {222, 102, 242, 160})};
    level4_second = {level4_pieces[1]};
    level6_pieces = {cut(6, 1200, {0, 126, 32, 160}), cut(6, 1200, {184, 126, 226, 160})};
    level12_pieces = {cut(12, 1200, {140, 46, 202, 92})};
    level14_left = {cut(14, 780, {152, 36, 224, 176}, kPureBlue)};
    level14_right = {cut(14, 780, {224, 8, 256, 176}, kPureBlue)};
    // The two edges use different seeds, so their leans and ragged outlines differ.
    level17_edges = {taper_picture(cut(17, 1200, {0, 0, 32, 160}), 0)};
    level17_edges.push_back(taper_picture(cut(17, 1200, {224, 0, 256, 160}), 1));

    level8_block = cut(8, 1200, {33, 0, 140, 160});
    // The order matters: the dome is cut before the copy, so both versions have it, while the hand
    // corrections reach `level8_edited` alone.
    dome_top(level8_block);
    level8_edited = level8_block;
    edit_level8(level8_edited);

    Image level3 = cut(3, 1200, {174, 126, 200, 175});
    // Keyed before the trim, so that the bounding box closes around the green pixels and not
    // around whatever else was cut.
    key_green(level3);
    level3_pieces = {trim_picture(level3)};

    level7_top = cut(7, 1200, {0, 0, 128, 64});
    level11_bottom = cut(11, 1200, {0, 176, 128, 192});
    level14_column = {cut(14, 1200, {70, 0, 98, 150})};
    return error.empty();
}

}  // namespace packgen
