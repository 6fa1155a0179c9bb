// Puts tile rows on the canvas, through the row cache where it may be used.
#pragma once

#include "render/paint/castle_water.h"
#include "render/paint/row_cache.h"
#include "render/small_list.h"

namespace render {

/// What painting keeps from picture to picture. None of it changes what a picture looks like.
struct PaintCaches {
    LookTable looks;
    RowCache rows;
    DepthCells depths;
};

/// Lives for one build.
class TilePainter {
public:
    TilePainter(Build& build, PaintCaches& caches);

    /// The runs that follow lie on this game line, which may be above or below the game's screen.
    void begin_row(int game_y);

    /// Paints a run from game x `game_x` on.
    void paint_run(int game_x, const TileRun& run);
    /// The same, but every pixel shows column `column` of the tile's row.
    void paint_spread(int game_x, const TileRun& run, int column);

    /// The colours that fill a whole tile somewhere on the level's screen that holds a point. A point beside the known
    /// screens takes those of its neighbour on the camera's side.
    ColourSet page_colours(int x, int y);

private:
    struct Page {
        int column = 0, row = 0;
        ColourSet colours = 0;
    };

    RowPlace place_of(const TileRun& run, const TileLook& look);
    u32 page_entries(int x, int y);
    TileRow* cached_row(const TileRun& run, const TileLook& look, const RowPlace& place);
    void copy_pixels(int game_x, const TileRun& run, const TileLook& look, int sway, const TileRow& row);
    void paint_pixels(int game_x, const TileRun& run, const TileLook& look, RowPlace place, TileRow* row);
    void mark_material(int at, int colour);

    Build& build_;
    const Scene& scene_;
    PaintCaches& caches_;
    CastleWater castle_;

    int game_y_ = 0;
    int line_ = -1;    ///< whose palette is in force
    u32 reached_ = 0;  ///< major palette entries whose area has begun by this row

    SmallList<Page, 16> pages_;
    std::array<int, 2> entries_page_{};  ///< the half page that `page_entries_` belongs to
    std::optional<u32> page_entries_;
};

}  // namespace render
