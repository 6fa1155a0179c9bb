// The colour and the flags of one pixel that comes from a tile.
#pragma once

#include "render/paint/tile_look.h"

namespace render {

class CastleWater;

/// Pixels from one row of one tile.
struct TileRun {
    u16 word = 0;
    int column = 0, row = 0;  ///< of the first pixel in the tile, before flips
    int count = 1;            ///< at most 8 - `column`
    bool from_map = false;
    int x = 0, y = 0;  ///< the first pixel's place: in the level while one is followed, else in the name table
    const Pattern* kept = nullptr;  ///< what the map's cell remembers
    int kept_cell = -1;             ///< the index of that cell
};

/// All that a tile row's pixels take from where they lie, unless their art or the castle's water asks for more.
struct RowPlace {
    int sway = 0;       ///< how far a plant has swayed, in pixels to the right
    int next_sway = 0;  ///< the same from pixel `next_from` of the run on, which lies in the next 16 columns
    int next_from = 8;
    u16 reached = 0;       ///< colour indexes that are major, and whose area begins at or above this row
    u16 on_page = 0xFFFF;  ///< colour indexes that may count as background here
    bool under_water = false, over_water = false;  ///< both hold in the surface's own tile row
    bool castle = false;                           ///< the castle's water may change the pixels
    bool pocket = false;                           ///< the cell is a hole in that water
};

/// How a pixel that a colour backdrop gave is coloured again when its row is copied.
enum class MaterialKind : u8 { None, ByCanvasRow, ByTopsRow };

/// A backdrop's layer that is painted into the canvas in place of a flat colour.
struct Scenery {
    const ArtPack::Layer* layer = nullptr;
    int top_entry = -1;  ///< the palette entry whose area it hangs from; -1: it is fixed to the screen

    bool operator==(const Scenery&) const = default;

    /// The y to sample the layer at, for a pixel at a game line and a level y.
    int layer_y(const Scene& scene, int game_y, int level_y) const {
        return top_entry < 0 ? game_y : level_y - scene.tops[top_entry] + 16;
    }
};

/// What the row cache must know of a painted pixel.
struct PixelInfo {
    bool is_volatile = false;  ///< it depends on the picture's counter or on kept data
    MaterialKind material_kind = MaterialKind::None;
    const ArtPack::Layer* layer = nullptr;  ///< the colour backdrop's layer it was sampled from
    int layer_row = 0;
    s8 palette_entry = -1;  ///< whose area that backdrop hangs from
    bool water_mark = false;
    bool depth_dependent = false;  ///< the castle's water may have shaded it
    bool tinted = false;           ///< the castle's water did
};

struct TilePixel {
    // Where it lies.
    int x = 0, y = 0;
    int canvas_x = 0, game_y = 0;
    int source = 0;  ///< 8 × row + column in the unflipped pattern

    // What the console shows.
    int value = 0;
    int colour = 0;
    bool background = false;  ///< the colour is the picture's background colour

    // What the canvas gets.
    u32 rgb = 0;
    u32 flags = 0;
    bool has_block = false;  ///< at scale 2: `block` is finer than `rgb`
    std::array<u32, 4> block{};
    Scenery scenery;           ///< where `rgb` came from, if from a layer
    bool see_through = false;  ///< the art has a hole here
    bool water_mark = false;
    bool textured = false;     ///< a material hides the tile's own colour
    bool is_volatile = false;  ///< it depends on its place on the canvas, and must not be cached
    PixelInfo info;            ///< filled in last

    /// A flat colour for the whole pixel: at scale 2 its block is made from the canvas word, so that the large
    /// picture shows what the canvas does.
    void set_rgb(u32 flat) {
        rgb = flat;
        has_block = false;
        scenery = {};
    }
    /// The same, with the block written too.
    void fill_rgb(u32 flat, int scale) {
        set_rgb(flat);
        has_block = scale > 1;
        block.fill(flat);
    }
};

/// The shared record of a run's pixels.
struct RunPainting {
    const Build& build;
    CastleWater& castle;
    const TileRun& run;
    const TileLook& look;
    const RowPlace& place;
    const PaintSources& sources;
    int line;  ///< whose palette is in force
};

/// Pixel `index` of a run that begins at column `canvas_x` of game line `game_y`.
TilePixel tile_pixel(const RunPainting& painting, int index, int canvas_x, int game_y);

/// The pattern pixel that column `column` of a run's row shows.
inline int source_pixel(const TileRun& run, const TileLook& look, int sway, int column) {
    column -= sway;
    if (column < 0 || column > 7) return look.sway_pixel;
    return flip_row(run.word, run.row) * 8 + flip_column(run.word, column);
}

}  // namespace render
