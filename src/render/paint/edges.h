// Scenery beyond the first and the last column of the map: sky above, and the ground repeated in its own period.
#pragma once

#include <optional>

#include "render/paint/map_piece.h"
#include "render/scene/tile_class.h"

namespace render {

/// Lives for one build.
class EdgeExtension {
public:
    EdgeExtension(const Scene& scene, const TileClass& tiles) : scene_(scene), tiles_(tiles) {}

    /// At most `length` pixels within one cell, from level pixel (x, y) on, which lies left or right of the map.
    MapPiece edge_tile(int x, int y, int length);

private:
    /// How one row of cells goes on.
    struct RowPlan {
        /// A wall repeats the outermost block, and a short one does so only twice.
        enum class Kind { Sky, ShortWall, Wall, Ground } kind = Kind::Sky;
        int row = -1;
        int borrowed_row = -1;  ///< ground with holes takes this row and the next instead
    };

    /// One end of the map. Each `_row` is the first of a run of rows.
    struct Side {
        bool left = false;
        int edge = 0;        ///< the outermost column
        int ground_row = 0;  ///< down to the bottom: solid, or repeating
        int equal_row = 0;   ///< down to the bottom: repeating every two columns
        int solid_row = 0;   ///< the first row of ground with no holes in the window
        int wall_row = 0;    ///< solid down to `page_bottom`, the end of the camera's screen
        int page_bottom = 0;
        int window = 0, period = 2;  ///< the columns that are repeated
        u16 sky = kUnknownCell;
        RowPlan plan;  ///< the last one made
    };

    Side& side(bool left);
    u16 cell(const Side& side, int inward, int row) const;
    bool repeats(const Side& side, int row) const;
    void find_window(Side& side) const;
    u16 edge_backdrop(const Side& side) const;
    template <class Test>
    bool any_in_window(const Side& side, int row, Test test) const;
    bool run_has_backdrop(const Side& side, int row) const;
    bool is_wall(const Side& side, int row) const;
    int row_to_borrow(const Side& side, int row) const;
    RowPlan plan_row(const Side& side, int row) const;

    const Scene& scene_;
    const TileClass& tiles_;
    std::array<std::optional<Side>, 2> sides_;
};

}  // namespace render
