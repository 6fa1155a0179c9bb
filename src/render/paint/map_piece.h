#pragma once

#include "render/tile_word.h"

namespace render {

/// What to paint at a place that the map does not reach: pixels borrowed from one row of one of its cells.
struct MapPiece {
    u16 word = kUnknownCell;  ///< unknown: nothing
    s8 spread = -1;           ///< 0-7: every pixel shows this column of the source's row, not the columns in turn
    int x = 0, y = 0;         ///< the level pixel that stands in for the first one
    int length = 1;           ///< how far the answer holds

    explicit operator bool() const { return word != kUnknownCell; }
};

/// A number that looks random, from a word that mixes a place and a purpose.
constexpr u32 scatter(u32 value) {
    value = (value ^ value >> 15) * 0x2C1B3C6D;
    return value ^ value >> 12;
}

constexpr u32 scatter(int x, int y, u32 purpose = 0) {
    return scatter(static_cast<u32>(x) * 0x9E3779B1 ^ static_cast<u32>(y) * 0x85EBCA77 ^ purpose);
}

}  // namespace render
