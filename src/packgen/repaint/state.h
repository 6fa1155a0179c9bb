// What the stages of the repaint share: the picture, its colour grid, and what each stage finds for the later ones.
// Each stage fills its own part and only reads those of the stages before it.
#pragma once

#include <array>
#include <unordered_map>

#include "packgen/colour.h"
#include "packgen/repaint/blobs.h"
#include "packgen/repaint/grids.h"

namespace packgen {

/// Also the order in which the rules look at them.
enum Side { kUp, kDown, kLeft, kRight };

struct Step {
    int dx, dy;
};
inline constexpr std::array<Step, 4> kSideSteps{Step{0, -1}, Step{0, 1}, Step{-1, 0}, Step{1, 0}};

/// The console colours that the gold rules know.
inline constexpr int kOrange = 11;
inline constexpr int kYellow = 15;
inline constexpr int kWhite = render::kWhite;

/// Luma thresholds: dark colours are outlines, bright ones are highlights and stay flat.
inline constexpr double kDarkLuma = 60;
inline constexpr double kPaleLuma = 200;
inline constexpr double kBrightLuma = 230;

struct RepaintState {
    explicit RepaintState(const Image& picture);

    // ---- Set-up and highlight removal
    int width, height;
    Image result;        ///< starts as the picture; the stages write only its colours, and gold corners its tags
    ColourGrid colours;  ///< changed only by highlight removal
    Mask accepted;       ///< the pixels that highlight removal recoloured
    Mask flat2;          ///< of the colour grid as it stands
    std::array<Levels, 64> triples;
    std::array<double, 64> lumas;

    // ---- Analysis of the picture as highlight removal left it
    std::vector<int> used;  ///< ascending
    Mask flat3, flat5;
    Mask checker;
    Grid<int> dither_first, dither_second;  ///< the pair of colours of the checkerboard a pixel belongs to, or -1
    Mask dither;
    std::vector<int> dither_list;  ///< in the order in which their pairs were first set
    std::vector<int> dots;         ///< lone checker pixels, ascending
    int dominant = 0;              ///< the background
    int dark = 0;                  ///< the darkest colour: the outlines, when its luma is below 60
    ColourSet keep = 0;            ///< left flat by the shading
    Grid<ColourSet> tile_colours;  ///< per 8 × 8 tile
    Mask grass;
    /// By side: the neighbour's colour, but across a tile's edge only a colour that the tile holds counts.
    std::array<Grid<int>, 4> tile_aware;
    Grid<double> luma;  ///< -1 where there is no colour
    Mask light_edge, shade_edge, outline_top, outline_bottom;

    // ---- Blobs and foliage
    ColourSet bright = 0, gold = 0;
    Blobs blobs;
    Mask highlighted;                          ///< blobs that held a removed highlight
    Mask texture;                              ///< speckled foliage tiles but their background
    std::unordered_map<int, Levels> softened;  ///< by `softened_key`
    Grid<int> marks;                           ///< the foliage marks, added to the shading

    int colour(int x, int y) const { return colours.at(x, y); }
    /// The colour at a place clamped into the picture: at the border a pixel is its own neighbour.
    int clamped(int x, int y) const { return colours.at(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)); }
    /// -1 outside the picture.
    int bounded(int x, int y) const { return colours.get(x, y, -1); }
    bool outlines() const { return lumas[dark] < kDarkLuma; }
    bool kept(int colour) const { return colour >= 0 && render::holds(keep, colour); }
    ColourSet tile_set(int x, int y) const { return tile_colours.at(x / kTileSize, y / kTileSize); }
    int softened_key(int colour, int x, int y) const {
        return (y / kTileSize * tile_colours.width + x / kTileSize) * 64 + colour;
    }

    void paint(int x, int y, u32 rgb) { result.at(x, y) = (result.at(x, y) & ~render::kRgbMask) | rgb; }
    void paint(int x, int y, Levels t) { paint(x, y, levels_rgb(t)); }
    /// The colour's own levels, unshaded.
    void paint_plain(int x, int y) { paint(x, y, triples[colour(x, y)]); }
};

/// The stages, in the order they run.
void remove_highlights(RepaintState& state);
void analyse(RepaintState& state);
void find_blobs_and_foliage(RepaintState& state);
void paint_colours(RepaintState& state);
void touch_up(RepaintState& state);
void finish(RepaintState& state);

}  // namespace packgen
