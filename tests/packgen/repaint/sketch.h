// Small pictures for the repaint's tests, drawn as rows of letters.
#pragma once

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "packgen/colour.h"
#include "packgen/repaint/grids.h"

namespace test {

/// A letter for each console colour that a picture uses; '.' is a pixel without one.
using Legend = std::map<char, int>;

inline packgen::ColourGrid sketch(const std::vector<std::string_view>& rows, const Legend& legend) {
    packgen::ColourGrid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), -1);
    grid.each([&](int x, int y) {
        const char letter = rows[y][x];
        grid.at(x, y) = letter == '.' ? -1 : legend.at(letter);
    });
    return grid;
}

/// A grid of one colour with a rectangle of another.
inline packgen::ColourGrid with_box(int width, int height, int ground, int left, int top, int box_width, int box_height,
                                    int colour) {
    packgen::ColourGrid grid(width, height, ground);
    for (int y = top; y < top + box_height; ++y) {
        for (int x = left; x < left + box_width; ++x) grid.at(x, y) = colour;
    }
    return grid;
}

/// The picture that the console shows for the grid; -1 is an empty pixel.
inline packgen::Image console_picture(const packgen::ColourGrid& grid) {
    packgen::Image image(grid.width, grid.height);
    grid.each([&](int x, int y) {
        if (grid.at(x, y) >= 0) image.set(x, y, render::console_rgb(grid.at(x, y)));
    });
    return image;
}

}  // namespace test
