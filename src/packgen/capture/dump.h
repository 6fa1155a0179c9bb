// A capture of the game's background: its picture and its cells, with the keys that the pack names tiles by.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "packgen/records.h"

namespace packgen {

/// One cell of a captured name table.
struct DumpTile {
    int col = 0, row = 0;  ///< in cells
    u64 key_palette = 0;
    u64 key_any = 0;
    int hflip = 0, vflip = 0, priority = 0;
};

inline constexpr int kCaptureWidth = 256;
inline constexpr int kCaptureHeight = 224;
inline constexpr int kCaptureColumns = 32;
inline constexpr int kCaptureRows = 28;

/// A capture's index when its name is none of the repainted ones.
inline constexpr int kNotRepainted = 1000;

struct Dump {
    std::string name;           ///< the run's, or "map" and the level for a piece of the level map
    std::string picture_name;   ///< "f%05d_bg" for a frame, "m%04d_bg" for a map piece
    int number = 0;             ///< the frame, or the piece
    Image image;                ///< 256 × 224, every pixel painted
    std::array<u8, 32> cram{};  ///< the palette it was decoded with, six bits a colour
    int level = 0;
    std::vector<DumpTile> tiles;  ///< row by row

    /// The place of `name` among the names of repainted captures, in string order; `kNotRepainted` for others.
    int index() const;

    /// "l2/f00960_bg".
    std::string identity() const { return name + "/" + picture_name; }

    /// What orders the cells of every capture: earlier captures, and earlier cells, give smaller values.
    u64 origin(std::size_t tile) const { return u64(index()) << 40 | u64(number) << 16 | u64(tile); }
};

/// Decodes one cell of name-table entry `entry` into `out`, whose rows are 256 pixels apart, as 0xFFRRGGBB.
void decode_tile(const u8* patterns, const u8* palette, u16 entry, u32* out);

/// 0xAARRGGBB words of a 256 × 224 picture, every pixel then painted.
Image to_image(const u32* pixels);

/// The cell at (col, row), turned back into the orientation that its keys were computed in.
Image cut_tile(const Image& image, int col, int row, bool hflip, bool vflip);

}  // namespace packgen
