// The flag byte of a canvas word, its top 8 bits: what the tile painter says of each pixel, for the phases after it
// and for the composite and sky-distance shaders. It is read as C++ and as GLSL, so it holds integer constants only.
#ifndef VASKORLO_RENDER_CANVAS_FLAGS_H
#define VASKORLO_RENDER_CANVAS_FLAGS_H

#ifdef __cplusplus
namespace render::canvas_flag {
#endif

const int kPainted = 0x80;         // a tile pixel, shown in its own colour
const int kInFront = 0x40;         // in front of the sprites, which it hides
const int kBackdrop = 0x20;        // the backdrop shows here, far behind the tiles
const int kFromMap = 0x10;         // a side-area pixel taken from the level map, not from the game's screen
const int kCastsShadow = 0x08;     // with kNoShadow: casts a shadow after all, as the items do
const int kNoShadow = 0x04;        // casts no shadow, unless kCastsShadow
const int kSeenThrough = 0x02;     // a plain colour that lies far behind the tiles, and waves under water
const int kSecondBackdrop = 0x01;  // with kBackdrop: the pair's second backdrop shows

#ifdef __cplusplus
}  // namespace render::canvas_flag
#endif

#endif
