// Scenery beside a shaft or a castle room: the level's edge repeated outwards, or rock made of its own wall blocks.
#pragma once

#include <unordered_map>

#include "render/build.h"
#include "render/paint/map_piece.h"
#include "render/scene/tile_class.h"

namespace render {

/// Lives for one build. The wall grows beside a range of level x, [left, right): the left side lies left of it.
class WallFill {
public:
    enum class Kind : s32 { Open, Repeat, Rock };

    /// How far the rock reaches, in pixels, in the bands from two above a row's band to two below it.
    using Heights = std::array<s32, 5>;

    /// What one level pixel row holds on one side of the range.
    struct Row {
        s32 y = kNoLine, left = 0, right = 0;  ///< what it was worked out for
        Kind kind = Kind::Open;
        s32 blocks = 0;    ///< of rock: how many 16-pixel blocks it reaches
        s32 smoothed = 0;  ///< with rounding: nearer than this there is neither a corner nor an outline
        Heights heights{};
    };

    /// What a query tells besides the tile: masks with bit s × row + column for each of the pixel's s × s sub-pixels.
    struct Edge {
        u8 cut = 0;          ///< what lies outside the rock...
        u8 rim = 0;          ///< ...and what lies on its outline
        bool inner = false;  ///< nearer the range than the smoothed height

        bool clear() const { return cut == 0 && rim == 0; }
    };

    WallFill(const Build& build, const TileClass& tiles);

    void set_range(int left, int right) { left_ = left, right_ = right; }
    int left() const { return left_; }

    /// How far from the range a row's rock may reach at most: a rounded corner is filled out to its radius.
    int rock_limit(const Row& wall) const { return wall.blocks * 16 + (scene_.wall_round ? 8 : 0); }

    const Row& row(int y, bool left_side) {
        Row& wall = rows_[left_side][y & 255];
        if (wall.y != y || wall.left != left_ || wall.right != right_) wall = make_row(y, left_side);
        return wall;
    }
    /// Pixels of rock at a 16-pixel band of the edge column: 0 where the band is not solid wall, `kNoLine` where
    /// the shaft's walls have ended.
    int height(int band, bool left_side, int column);
    /// A room is open at this column when the sky shows somewhere in it.
    bool column_open(int column, int page_row);

    /// The tile word that level pixel (x, y) shows, or -1 for none; (source_x, source_y) is the level pixel it
    /// stands for. `edge` then tells the rock's outline there.
    int tile(int x, int y, int& source_x, int& source_y);
    /// The same, working the wall's row out afresh and testing the corners pixel by pixel.
    int tile_v1(int x, int y, int& source_x, int& source_y);
    /// The wall tile query: `tile`, or with "VO_DESCENT_PERF_OLD" the earlier form.
    int query(int x, int y, int& source_x, int& source_y) {
        return earlier_ ? tile_v1(x, y, source_x, source_y) : tile(x, y, source_x, source_y);
    }

    /// Cuts and darkens the rock's outline in the wall word painted at canvas index `at`, by the last query.
    void rim(Canvas& canvas, int at) const;

    const Edge& edge() const { return edge_; }
    void restore(const Edge& edge) { edge_ = edge; }

    /// Whether the rock of a band holds the point `out` pixels from the range and `down` pixels below the band's
    /// top. Where a neighbouring band reaches less far the corner is rounded off, and where it reaches farther the
    /// corner below it is filled.
    static bool corner(const Heights& heights, float out, float down);

private:
    struct BandHeight {
        int band = kNoLine, column = 0, height = 0;
    };

    Row make_row(int y, bool left_side);
    int edge_column(bool left_side) const { return left_side ? left_ / 8 : right_ / 8 - 1; }
    bool solid_band(int band, int column) const;
    Kind repeat_or_open(int column, int cell_row, bool left_side) const;
    int tile_of(const Row& wall, int x, int y, int& source_x, int& source_y);
    bool round_off(const Row& wall, int out, int y, bool left_side);

    const Build& build_;
    const Scene& scene_;
    const TileClass& tiles_;
    const bool earlier_;  ///< the earlier form of the query
    int left_ = 0, right_ = 0;
    Edge edge_;
    std::array<std::array<Row, 256>, 2> rows_;         ///< of each side, by level y modulo 256
    std::array<std::array<BandHeight, 64>, 2> bands_;  ///< of each side, by band modulo 64
    std::unordered_map<int, bool> open_columns_;       ///< by page row + 64 × column
};

}  // namespace render
