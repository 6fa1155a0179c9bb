/*
 * Lays randomly picked pieces from left to right on a clear canvas. Each round draws a piece, then
 * a sink if one is asked for, then a gap, so the seed and this order fix the result.
 */
#include "packgen/scenery/strip.h"

#include "base/numbers.h"
#include "base/switch.h"
#include "packgen/scenery/rng.h"

namespace packgen {

// While this is present, pieces near the seam are neither pulled back nor left out.
const base::Switch kStripSeamOld{"VO_STRIP_SEAM_OLD"};

Image make_strip(const std::vector<Image>& pieces, int width, int height, u64 seed, int gap_min, int gap_max,
                 double sink) {
    Image strip(width, height);
    SceneryRng rng(seed);
    int x = 0, end = 0;
    for (int placed = 0; x < width && placed < width; ++placed) {
        const Image& piece = pieces[rng.draw(0, static_cast<int>(pieces.size()))];
        int rows = piece.height;
        // With 40 rows and a sink of 0.5 this takes off 0 to 20 rows.
        if (sink != 0) rows -= rng.draw(0, static_cast<int>(rows * sink) + 1);

        if (!kStripSeamOld.present() && x > 0 && gap_min > 0 && x + piece.width + gap_min > width) {
            // Too close to where the strip starts again: pull the piece back, or end when there is no room.
            if (width - end - piece.width < 2 * gap_min) break;
            // The gap drawn below is at least gap_min, so x then reaches the width and this piece
            // is the last.
            x = width - gap_min - piece.width;
            end = width - gap_min;
        } else {
            end = x + piece.width;
        }

        for (int j = 0; j < rows; ++j) {
            const int y = height - rows + j;
            for (int i = 0; i < piece.width; ++i) {
                const u32 pixel = piece.at(i, j);
                // x can fall below 0 when a negative gap is larger than the piece is wide.
                if (tag_of(pixel) != kEmptyTag) strip.at(base::floor_mod(x + i, width), y) = pixel;
            }
        }

        const int gap = rng.draw(gap_min, gap_max + 1);
        x += piece.width + gap;
    }
    return strip;
}

}  // namespace packgen
