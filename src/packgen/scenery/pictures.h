// The scenery's raw material: captured backgrounds, the pieces cut out of them, and the layers that they become.
// In the scenery a pixel is either clear (all four bytes 0) or opaque, and painters give opaque pixels the tag 255.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packgen/records.h"

namespace packgen {

/// What one painting of the scenery shares: the captures, the pieces cut from them, and the first capture missed.
struct SceneryContext {
    const FindPicture& find_picture;
    std::string error;  ///< empty until a capture is missed

    std::vector<Image> clouds, level2_pieces, level4_pieces, level4_second, level6_pieces, level12_pieces, level14_left,
        level14_right, level17_edges, level3_pieces, level14_column;
    Image level8_block, level8_edited, level7_top, level11_bottom;

    /// The background of a level at a frame ("l2", "f00960_bg"), or null; the first miss is named in `error`.
    const Image* background(int level, int frame);

    /// Cuts every piece above. A missed capture leaves a clear piece of the same size, and false.
    bool gather_cutouts();
};

/// width × height clear pixels.
Image blank_picture(int width, int height);

/// Columns x0 to x1 - 1 and rows y0 to y1 - 1, kept inside the source, with every pixel of the key colour made clear.
/// Without a key, the most frequent colour of the whole source is the key (the smallest on a tie). x0, y0 >= 0.
Image cut_picture(const Image& source, int x0, int y0, int x1, int y1, std::optional<u32> key = {});

/// The bounding box of the opaque pixels; a picture with none comes back whole.
Image trim_picture(const Image& source);

/// Layer flags: the layer stays put vertically and is never hazed; or it is only never hazed.
inline constexpr int kLayerFixed = 1;
inline constexpr int kLayerUnhazed = 64;

/// How much of the camera's motion a layer follows for a weight: 2.5 × the weight, at most 0.9 (a NaN gives 0.9).
double follow_factor(double weight);

/// The picture as a layer whose top row stands at `row_offset`. It follows the camera across by `follow_factor(x)` and
/// down by `follow_factor(a)`; with `kLayerFixed` not down at all.
Layer make_layer(const Image& picture, int row_offset, double x, double a, int flags);

}  // namespace packgen
