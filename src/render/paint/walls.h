// Scenery beside a shaft or a castle room: the level's edge repeated outwards, or rock made of its own wall blocks.
#pragma once

#include "render/build.h"
#include "render/paint/map_piece.h"
#include "render/scene/tile_class.h"

namespace render {

/// Masks have bit 2 × row + column for each sub-pixel; at scale 1 only bit 0.
struct WallPiece : MapPiece {
    bool on_edge = false;
    std::array<u8, 8> cut{};  ///< per pixel, what lies outside the rock...
    std::array<u8, 8> rim{};  ///< ...and what lies on its outline
};

/// Lives for one build.
class WallFill {
public:
    WallFill(const Build& build, const TileClass& tiles) : build_(build), scene_(build.scene), tiles_(tiles) {}

    /// At most `length` pixels within one cell, from level pixel (x, y) on, beside the page that begins at `page_left`.
    /// With "VO_DESCENT_PERF_OLD", `tile_v1` answers instead.
    WallPiece tile(int x, int y, int page_left, int length);

    /// The same for one pixel, with the wall's row worked out afresh.
    WallPiece tile_v1(int x, int y, int page_left);

private:
    enum class Kind { Open, Repeat, Rock };

    /// How far the rock reaches from two bands above a row's band to two below it.
    using Heights = std::array<int, 5>;

    /// One row of cells on one side of a page. A band is two such rows.
    struct Row {
        int cell_row = kNoLine, page_left = 0;
        Kind kind = Kind::Open;
        Heights heights{};
        int smoothed = 0;  ///< nearer than this there is neither a corner nor an outline

        bool inside(float out, float down) const { return corner(heights, out, down); }
    };

    struct BandHeight {
        int band = kNoLine, column = 0, height = 0;
    };

    static bool corner(const Heights& heights, float out, float down);

    const Row& row(int cell_row, int page_left, bool left_side);
    Row make_row(int cell_row, int page_left, bool left_side);
    WallPiece piece_of(const Row& wall, int x, int y, int page_left, int length) const;
    Kind repeat_or_open(int column, int cell_row, bool left_side) const;
    int height(int band, bool left_side, int column);
    bool column_open(int column, int page_row) const;
    bool round_off(const Row& wall, int out, int y, bool left_side, WallPiece& piece, int index) const;

    const Build& build_;
    const Scene& scene_;
    const TileClass& tiles_;
    std::array<Row, 2> rows_;                          ///< the last one of each side
    std::array<std::array<BandHeight, 64>, 2> bands_;  ///< of each side, by band modulo 64
};

/// Cuts and darkens the rock's outline in a piece that was painted from canvas index `at` on.
void draw_rim(Canvas& canvas, int at, const WallPiece& piece);

}  // namespace render
