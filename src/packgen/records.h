// The pictures and records that the stages of the generator hand to each other.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/types.h"

namespace packgen {

/// A value for each pixel of a picture, row by row from the top.
template <class T>
struct Grid {
    int width = 0, height = 0;
    std::vector<T> cells;

    Grid() = default;
    Grid(int columns, int rows, T fill = {})
        : width(columns), height(rows), cells(static_cast<std::size_t>(columns) * rows, fill) {}

    bool operator==(const Grid&) const = default;

    bool inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    T& at(int x, int y) { return cells[y * width + x]; }
    const T& at(int x, int y) const { return cells[y * width + x]; }
    /// `outside` beyond the edges.
    T get(int x, int y, T outside = {}) const { return inside(x, y) ? at(x, y) : outside; }

    /// Calls `visit(x, y)` for every cell, row by row.
    template <class Visit>
    void each(Visit visit) const {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) visit(x, y);
        }
    }
};

/// The grid whose cells are `value(x, y)`, asked for row by row.
template <class T, class Value>
Grid<T> make_grid(int width, int height, Value value) {
    Grid<T> grid(width, height);
    grid.each([&](int x, int y) { grid.at(x, y) = static_cast<T>(value(x, y)); });
    return grid;
}

/// A pixel is the word 0xTTRRGGBB. Its tag says what it is: empty, showing the backdrop, or from 0x80 up painted.
inline constexpr u8 kEmptyTag = 0;
inline constexpr u8 kBackdropTag = 1;
inline constexpr u8 kPaintedTag = 0xFF;

constexpr u32 tagged(u32 rgb, u8 tag = kPaintedTag) { return u32{tag} << 24 | (rgb & 0xFFFFFF); }
constexpr u32 rgb_of(u32 pixel) { return pixel & 0xFFFFFF; }
constexpr u8 tag_of(u32 pixel) { return static_cast<u8>(pixel >> 24); }
constexpr bool is_painted(u32 pixel) { return tag_of(pixel) >= 0x80; }

/// A pixel of a picture, its bytes in the order R, G, B, tag. As a word it reads 0xTTRRGGBB, like `tagged` makes.
struct Pixel {
    u8 r = 0, g = 0, b = 0, tag = 0;

    constexpr Pixel() = default;
    constexpr Pixel(u32 word)  // NOLINT: a word and a pixel are the same value
        : r(static_cast<u8>(word >> 16)),
          g(static_cast<u8>(word >> 8)),
          b(static_cast<u8>(word)),
          tag(static_cast<u8>(word >> 24)) {}
    constexpr operator u32() const { return u32{tag} << 24 | u32{r} << 16 | u32{g} << 8 | b; }  // NOLINT
};
static_assert(sizeof(Pixel) == 4);

/// A new one is empty. Nothing checks bounds but `get`.
struct Image : Grid<Pixel> {
    using Grid::Grid;
    Image(const Grid<u32>& words) : Grid(words.width, words.height) { std::ranges::copy(words.cells, cells.begin()); }

    u32 rgb(int x, int y) const { return rgb_of(at(x, y)); }
    u8 tag(int x, int y) const { return tag_of(at(x, y)); }
    void set(int x, int y, u32 rgb, u8 tag = kPaintedTag) { at(x, y) = tagged(rgb, tag); }
};

inline constexpr int kTileSize = 8;

/// Tiles of 8 × 8 pixels by their key. Ordered, since the order reaches the file.
using TileMap = std::map<u64, Image>;

/// The tiles that are drawn by rule. They win over repainted ones.
using PassTiles = TileMap;

/// An 8 × 8 tile as the pack stores it, rows from the top: 0xAARRGGBB for a painted pixel, `render::kArtBackdrop` for
/// one that shows the backdrop, 0 for an empty one.
using TileWords = std::array<u32, kTileSize * kTileSize>;

/// The one picture of each key that goes into the pack. Ordered, since the order reaches the file.
using ChosenTiles = std::map<u64, TileWords>;

/// A picture of a backdrop, and the values that `render::ArtPack::Layer` explains.
struct Layer : Image {
    int row_offset = 0;
    double factor1 = 0, factor2 = 0;
    int flags = 0;
    double extra1 = 0, extra2 = 0;
};

/// What becomes a `render::ArtPack::Backdrop`.
struct Backdrop {
    int id = 0;
    int variant = 0;
    std::array<double, 5> group_a{};
    int b_int = 0;
    double b_double = 0;
    u32 b_colour1 = 0, b_colour2 = 0;
    bool flag = false;
    double group_c = 0;
    std::vector<Layer> layers;  ///< back to front
};

/// Gives a kept capture by its run and picture names ("l4", "f01200_bg"), or null. The run "tablet" has one picture,
/// which answers to any name.
using FindPicture = std::function<const Image*(const std::string& run, const std::string& picture)>;

}  // namespace packgen
