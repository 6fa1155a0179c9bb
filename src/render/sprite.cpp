/*
 * Folds the sprites, in list order, into one hash of looks and place and one of movement, four
 * bytes per value.
 */
#include "render/sprite.h"

#include "base/fnv.h"

namespace render {
namespace {

void feed(u64& hash, u32 value) {
    for (int shift = 0; shift < 32; shift += 8) hash = base::fnv1a_step(hash, value >> shift & 0xFF);
}

// Goes through s32 because a negative float has no defined direct conversion to u32; -0.5 becomes
// -128, fed as 0xFFFFFF80.
u32 in_256ths(float value) { return static_cast<u32>(static_cast<s32>(value * 256)); }

}  // namespace

std::array<u64, 2> sprite_digest(std::span<const Sprite> sprites) {
    u64 looks = base::kFnvStandardBasis;
    u64 motion = base::kFnvStandardBasis;
    for (const Sprite& sprite : sprites) {
        feed(looks, u32{static_cast<u16>(sprite.y)} << 16 | static_cast<u16>(sprite.x));
        feed(looks, u32{sprite.extra} << 16 | u32{sprite.tall} << 8 | sprite.cell);
        feed(looks, in_256ths(sprite.alpha));
        feed(motion, in_256ths(sprite.from_x));
        feed(motion, in_256ths(sprite.from_y));
    }
    return {looks, motion};
}

}  // namespace render
