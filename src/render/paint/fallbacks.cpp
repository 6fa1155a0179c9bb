/*
 * Fills parts of a canvas row around the game's screen. Each painter takes a half-open column
 * range, picks its case from the scene's flags and, failing a special case, repeats a 16-column
 * block or lays down one flat colour. The pixels come from the name table through the row, from
 * tile words in the ROM for the doorway, or from the tracker's map once it has been compared with
 * the screen.
 */
#include "render/paint/fallbacks.h"

#include "base/bytes.h"

namespace render {
namespace {

constexpr int kRightmostBlock = kGameWidth - 16;

/// Repeats the 16 name-table columns from `source` on.
void repeat_block(const CanvasRow& row, int x, int end, int source) {
    while (x < end) x = row.paint_names(x, end, source + (x & 15));
}

// Three stretches follow one another: the screen's rightmost block up to column -48, the doorway
// up to -16, then the leftmost block. A row above or below the doorway skips the middle loop, so
// the leftmost block starts at -48 there.
void paint_gold_wall(const CanvasRow& row, int x, int end) {
    repeat_block(row, x, std::min(end, kGoldDoorLeft), kRightmostBlock);
    x = std::max(x, kGoldDoorLeft);
    const int down = row.y - kGoldDoorTop;
    while (down >= 0 && down < kGoldDoorHeight && x < std::min(end, kGoldDoorLeft + kGoldDoorWidth)) {
        const u16 word = gold_door_word(row.build.rom(), x - kGoldDoorLeft, down) & ~kPriority;
        const int count = std::min(8 - (x & 7), end - x);
        row.painter.paint_run(row.at(x), word, x & 7, count, down & 7, false, x + kGameWidth, row.y);
        x += count;
    }
    repeat_block(row, x, end, 0);
}

/// Whether the tracker's map shows on this row what the name table does.
bool row_agrees_with_map(const CanvasRow& row) {
    const WideTracker& tracker = row.build.tracker;
    int unlike = 0;
    // One sample is taken in the middle of each 8 columns. A single mismatch rejects the row,
    // unless the score is at least 0.99, where 15 are allowed.
    for (int x = 4; x < kGameWidth; x += 8) {
        const u16 cell = tracker.map->cell((x + tracker.camera_x) >> 3, row.level_y >> 3);
        unlike += !same_shape(cell, row.scene.video.at(x, row.line).word);
    }
    return unlike == 0 || (tracker.score >= 0.99f && unlike <= 15);
}

}  // namespace

u16 gold_door_word(ByteSpan rom, int column, int row) {
    // The table is four words wide. Reading it from the right and flipping each tile mirrors the
    // doorway: column 10 of row 20 takes word 2 * 4 + 3 - 1 = 10.
    constexpr u32 kGoldDoorWords = 0x14420;
    // A word that the image does not hold whole is tile 0, even where its first byte is there.
    const ByteSpan word = base::slice(rom, kGoldDoorWords + 2 * (row / 8 * 4 + 3 - column / 8), 2);
    return (word.empty() ? 0 : base::word_at(word, 0)) ^ kFlipX;
}

void paint_side_without_map(const CanvasRow& row, int x, int end) {
    const Scene& scene = row.scene;
    const bool left = x < 0;
    if (!row.on_screen || !scene.corner_view) {
        row.fill(x, end, 0);
    } else if (left && scene.gold_wall) {
        paint_gold_wall(row, x, end);
    } else if (scene.shop && row.y < scene.bottom) {
        row.fill(x, end, kFlatBackdrop | scene.rgb(scene.dominant_colour()));
    } else {
        // The phase is x & 15, so with source 16 column -5 shows column 16 + 11 = 27.
        repeat_block(row, x, end, !left ? kRightmostBlock : scene.shop ? 0 : 16);
    }
}

void paint_beyond_screen(const CanvasRow& row, int x, int end) {
    // These rows only come into view between two pictures, while the screen scrolls vertically.
    const int first = row.build.out.scroll_dy == 0 ? end : row.scene.video.hides_left_column(row.line) ? 8 : 0;
    // Without vertical scrolling `first` equals `end`, so the whole range is blanked and the steps
    // below do nothing.
    row.fill(x, std::min(first, end), 0);
    x = std::max(x, first);
    row.paint_screen(x, end);
    for (; x < end; ++x) row.build.out.canvas[game_index(x, row.y)] &= ~kInFront;
}

void paint_hidden_columns(const CanvasRow& row, int x, int end) {
    const Scene& scene = row.scene;
    if (x >= end) return;
    if ((scene.narrow_follow && row.hscroll == 0) || row.build.inputs.arena) return row.paint_screen(x, end);

    // Laid down first, because cells unknown to the map are skipped below and keep this colour.
    row.fill(x, end, kFlatBackdrop | scene.rgb(scene.video.colour(scene.video.border_entry(0))));
    if (!scene.narrow_follow || !row_agrees_with_map(row)) return;
    while (x < end) {
        const int level_x = x + scene.camera_x;
        const int count = std::min(8 - (level_x & 7), end - x);
        const u16 word = row.build.tracker.map->cell(level_x >> 3, row.level_y >> 3);
        if (word != kUnknownCell) {
            row.painter.paint_run(row.at(x), word, level_x & 7, count, row.name_y(x) & 7, true, level_x, row.level_y);
        }
        x += count;
    }
}

}  // namespace render
