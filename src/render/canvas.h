// The words of the canvas, and the per-pixel planes that the painting phases keep beside it.
#pragma once

#include <vector>

#include "render/canvas_flags.h"
#include "render/colour.h"
#include "render/frame.h"

namespace render {

/// A flag of canvas_flags.h in its place in a canvas word.
constexpr u32 flag_word(int flag) { return static_cast<u32>(flag) << 24; }

inline constexpr u32 kPainted = flag_word(canvas_flag::kPainted);
inline constexpr u32 kInFront = flag_word(canvas_flag::kInFront);
inline constexpr u32 kBackdrop = flag_word(canvas_flag::kBackdrop);
inline constexpr u32 kFromMap = flag_word(canvas_flag::kFromMap);
inline constexpr u32 kCastsShadow = flag_word(canvas_flag::kCastsShadow);
inline constexpr u32 kNoShadow = flag_word(canvas_flag::kNoShadow);
inline constexpr u32 kSeenThrough = flag_word(canvas_flag::kSeenThrough);
inline constexpr u32 kSecondBackdrop = flag_word(canvas_flag::kSecondBackdrop);

inline constexpr u32 kFlatBackdrop = kPainted | kBackdrop;
inline constexpr u32 kLettering = kPainted | kNoShadow;
inline constexpr u32 kTextBox = kLettering | kSecondBackdrop;

/// Painted, and showing what lies behind the tiles.
constexpr bool is_open(u32 word) { return (word & kPainted) && (word & (kBackdrop | kSeenThrough)); }
/// Painted, and part of the tiles' own drawing.
constexpr bool is_drawing(u32 word) { return (word & (kPainted | kBackdrop | kSeenThrough)) == kPainted; }
/// The word with another colour and the same flags.
constexpr u32 recoloured(u32 word, u32 rgb) { return (word & ~kRgbMask) | (rgb & kRgbMask); }

inline constexpr int kCanvasPixels = kCanvasWidth * kCanvasHeight;

constexpr bool on_canvas(int x, int y) { return x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight; }
/// The index of a pixel in the canvas and in every plane, from canvas or from game coordinates.
constexpr int canvas_index(int x, int y) { return y * kCanvasWidth + x; }
constexpr int game_index(int x, int y) { return canvas_index(x + kGameLeft, y + kGameTop); }

/// One element for each canvas pixel. A plane is sized and cleared only for pictures that use it.
struct Planes {
    std::vector<u8> water_marks;       ///< the pixel shows water; cleared, and read, only with art
    std::vector<u8> map_marks;         ///< with art: the pixel shows a known cell of the level map, where it lies
    std::vector<u8> hi_kept;           ///< at scale 2: `canvas_hi` already holds the pixel's block
    std::vector<u8> material_mask;     ///< with materials: a material covers the pixel...
    std::vector<u32> material_colour;  ///< ...whose tile has this colour there
    bool any_material = false;
};

/// The canvas being built. Writing through it keeps the scale-2 picture in step.
class Canvas {
public:
    Canvas(Frame& frame, Planes& planes) : frame_(frame), planes_(planes) {}

    int scale() const { return frame_.scale; }
    u32 operator[](int at) const { return frame_.canvas[at]; }

    /// Replaces a word; its scale-2 block will be made from it.
    void put(int at, u32 word) {
        frame_.canvas[at] = word;
        if (scale() > 1) planes_.hi_kept[at] = 0;
    }

    /// The same in game coordinates, for lettering: clipped, and a word that is already there keeps its block.
    void put_game_pixel(int x, int y, u32 word) {
        if (on_canvas(x + kGameLeft, y + kGameTop) && frame_.canvas[game_index(x, y)] != word)
            put(game_index(x, y), word);
    }

    void recolour(int at, u32 rgb) { put(at, recoloured(frame_.canvas[at], rgb)); }

    /// Gives pixel `to` the scale-2 block of pixel `from`, and `word` for its word.
    void copy(int to, int from, u32 word) {
        if (scale() > 1) {
            for (int sub = 0; sub < 4; ++sub) block(to, sub & 1, sub >> 1) = sub_pixel(from, sub & 1, sub >> 1);
            planes_.hi_kept[to] = 1;
        }
        frame_.canvas[to] = word;
    }

    // The rest is for scale 2 only.

    u32 sub_pixel(int at, int column, int row) const {
        return planes_.hi_kept[at] ? frame_.canvas_hi[hi_index(at, column, row)] : frame_.canvas[at] | kOpaque;
    }

    /// A sub-pixel to change. The block is first made from the canvas word unless it has art of its own.
    u32& edit_sub_pixel(int at, int column, int row) {
        keep_block(at);
        return block(at, column, row);
    }

    void keep_block(int at) {
        if (planes_.hi_kept[at]) return;
        for (int sub = 0; sub < 4; ++sub) block(at, sub & 1, sub >> 1) = frame_.canvas[at] | kOpaque;
        planes_.hi_kept[at] = 1;
    }

private:
    static int hi_index(int at, int column, int row) {
        return (at / kCanvasWidth * 2 + row) * kCanvasWidth * 2 + at % kCanvasWidth * 2 + column;
    }
    u32& block(int at, int column, int row) { return frame_.canvas_hi[hi_index(at, column, row)]; }

    Frame& frame_;
    Planes& planes_;
};

}  // namespace render
