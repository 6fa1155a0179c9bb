/*
 * Holds the default table of tile hashes and pixel edits, and picks the table for an image by its
 * SHA-1. Both functions return references to statics that are built on the first call and live
 * until the program ends.
 */
#include "render/art_keys.h"

#include <algorithm>

namespace render {

// A position listed under two keys counts twice, once for each tile.
int ArtKeys::edit_pixel_count() const {
    std::size_t count = 0;
    for (const Edit& edit : edits) count += edit.pixels.size();
    return static_cast<int>(count);
}

// Pixels are column, then row. The source tile is itself among the edited ones: its pixel (7, 4)
// also goes to (7, 5) and (7, 6) beneath it.
const ArtKeys& default_art_keys() {
    // clang-format off
    static const ArtKeys keys{
        .bricks = {{{0x5B17BE4863EDC551, 0xEB7B3F6D2C295BC2}, {0x49268B9DA6F3F863, 0x6E7A2AFF2467E041}}},
        .hall_columns = {{{0x28ED5BB6E917EDDB, 0}, {0xC76F106EBF3CDA98, 8}, {0x50B7F25830A95613, 0},
                          {0xB09E5054ECBFFA90, 8}, {0xA0DBDC75939C1DA8, 0}, {0x5F1B6C13E79DB4DA, 8}}},
        .hall_others = {0xC39A717A4A71BDDA, 0x4402E65AE302B7B7, 0x2B9E47E65A1577F2},
        .curtain_marks = {0x8F1F34C3D3D00B9E, 0xD00403325BF70547, 0x3874475764052A39},
        .edit_source_key = 0x3D82634324DC303E,
        .edit_source = {7, 4},
        .edits = {
            {0x2F82F22F95EF624A, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
            {0x3D82634324DC303E, {{7, 5}, {7, 6}}},
            {0x4AA243C1466BA77D, {{0, 6}, {1, 6}, {2, 7}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {5, 6}, {5, 7}, {6, 6},
                                  {6, 7}, {7, 6}, {7, 7}}},
            {0x7736DE0CA628EFC1, {{7, 6}}},
            {0x9F8C4548F589931A, {{7, 1}, {7, 2}}},
            {0xA331D24FAA6CC863, {{0, 5}, {0, 6}, {1, 5}, {1, 6}, {2, 5}, {2, 6}}},
            {0xB827D55728ACDCB8, {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
            {0xF8E836948612711D, {{1, 7}, {2, 7}, {3, 7}, {4, 7}}},
            {0xFB6053F1E7EE00EF, {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {4, 3},
                                  {5, 3}, {5, 4}, {6, 3}, {6, 4}, {7, 3}, {7, 4}}},
            {0xFD47803E047DCFB3, {{0, 3}, {0, 4}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}},
        },
        .box_hash = 0x0BD67774,
    };
    // clang-format on
    return keys;
}

const ArtKeys& art_keys_for(std::string_view sha1) {
    struct Image {
        std::string_view sha1;
        ArtKeys keys;
    };
    // `sha1` is only a view, so an entry's text must outlive the array, as a string literal does.
    static const Image images[] = {
#include "render/image_keys.inc"
    };
    // The text is compared as it stands: a hash in another letter case than the table's gets the
    // default keys.
    const auto found = std::ranges::find(images, sha1, &Image::sha1);
    return found == std::end(images) ? default_art_keys() : found->keys;
}

}  // namespace render
