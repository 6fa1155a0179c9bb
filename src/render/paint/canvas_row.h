// One row of the canvas while it is painted. Positions are game coordinates.
#pragma once

#include "render/paint/painter.h"

namespace render {

struct CanvasRow {
    Build& build;
    TilePainter& painter;
    int y;

    const Scene& scene = build.scene;
    int line = std::clamp(y, 0, kGameHeight - 1);  ///< whose registers apply
    bool on_screen = y == line;
    int hscroll = scene.video.hscroll(line);
    int level_y = y + scene.camera_y;

    /// The first column that the console shows properly. Some games hide the leftmost ones a line late.
    int shown_left() const { return scene.video.hides_left_column(line) ? 8 : scene.masked_column ? hscroll & 7 : 0; }

    u32* at(int x) const { return build.out.canvas.data() + game_index(x, y); }

    void fill(int x, int end, u32 word) const {
        u32* words = at(x);
        if (end - x == 8) {
            std::fill_n(words, 8, word);  // the usual length, without a call
        } else {
            std::fill_n(words, end - x, word);
        }
    }

    /// The name table's pixel row that screen column `x` shows.
    int name_y(int x) const {
        const bool locked = x >= Video::kLockedColumnsLeft && scene.video.locks_right(line);
        return (y + kNameHeight + (locked ? 0 : scene.video.vscroll(line))) % kNameHeight;
    }

    /// Paints from the name table's pixel column `name_x` on, up to `end` or the end of the tile. Returns the next x.
    /// `copy` lets a row painted before under the same key be copied without the painter.
    int paint_names(int x, int end, int name_x, bool copy = false) const {
        if (x < Video::kLockedColumnsLeft && scene.video.locks_right(line))
            end = std::min(end, Video::kLockedColumnsLeft);
        const int row = name_y(x);
        const int count = std::min(8 - (name_x & 7), end - x);
        const u16 word = scene.video.word(name_x >> 3, row >> 3, line);
        const int painter_x = scene.following ? x + scene.camera_x : name_x;
        const int painter_y = scene.following ? level_y : row;
        u32* dst = at(x);
        if (!copy || !painter.copy_painted_row(dst, word, name_x & 7, count, row & 7, false, painter_x, painter_y))
            painter.paint_run(dst, word, name_x & 7, count, row & 7, false, painter_x, painter_y);
        return x + count;
    }

    /// Paints columns [x, end) as the console scrolls them.
    void paint_screen(int x, int end) const {
        while (x < end) x = paint_names(x, end, (x - hscroll) & 0xFF);
    }

    /// The same for the game's own picture, where most rows are as they were in the picture before.
    void paint_game_area(int x, int end) const {
        while (x < end) x = paint_names(x, end, (x - hscroll) & 0xFF, true);
    }
};

}  // namespace render
