/*
 * Hashes a tile's pattern bytes with 64-bit FNV-1a, either alone or as the basis for hashing its
 * colours.
 */
#include "render/tile_keys.h"

#include "base/fnv.h"
#include "render/colour.h"
#include "render/tile_set.h"

namespace render {

u64 key_any(const u8* pattern) { return base::fnv1a({pattern, kPatternBytes}, base::kFnvSecondBasis); }

u64 key_palette(const u8* pattern, const u8* colours) {
    // Unused entries stay 0, so a colour that no pixel shows can't change the key.
    std::array<u8, 16> used{};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int index = pattern_pixel(pattern, column, row);
            used[index] = colours[index] & kColourMask;
        }
    }
    return base::fnv1a(used, base::fnv1a({pattern, kPatternBytes}));
}

}  // namespace render
