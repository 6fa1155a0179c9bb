/*
 * Lays the land between a stage's ends, as plain ground, gaps, or stretches cut from the base
 * level. Each operation starts at the cursor, writes column profiles and moves the cursor on, so
 * calls must come in stage order. place_cut_stretch picks a stretch and a vertical shift;
 * copy_stretch then marks the pieces that would look broken at the window's edges and copies the
 * columns with their objects. Copied columns are marked reserved, which later passes respect.
 * Gaps, floaters and used stretches are noted in the draft.
 */
#include "randomizer/stage/laying.h"

#include <functional>

namespace stagegen {
namespace {

constexpr int kLandingColumns = 3;
constexpr int kMostTries = 12;
constexpr int kHighestEndFloor = 4;

/// How many rows down the stretch has to go to be laid at the cursor; nothing when it cannot be.
std::optional<int> shift_to_fit(const Cursor& cursor, const CutStretch& stretch) {
    const auto ends_well = [&](int shift) {
        return base::within(stretch.end_floor + shift, kHighestEndFloor, cursor.draft.analysis.usual_floor);
    };
    const int shift = cursor.floor - stretch.start_floor;
    // Going up needs headroom. With the cursor at row 9 and a start at row 11 the shift is -2,
    // which a clearance of 4 allows and one of 2 does not.
    if (stretch.clearance + shift > 0 && ends_well(shift)) return shift;
    // Unshifted, the stretch may start at most two rows above the cursor's floor; starting lower
    // is only a drop.
    if (shift <= 2 && ends_well(0)) return 0;  // a step that the hero can climb
    return std::nullopt;
}

/// The part of the base level that a copy shows, and the cells of it that are left out.
struct Window {
    const Draft& draft;
    int top, bottom, left, right;
    // Marked in the base level's rows and columns, not the stage's.
    Mask dropped = Mask(kRows, draft.base.columns());

    Area area() const { return spanning(top, bottom, left, right); }
};

/// Small pieces that the window would cut through, and supported ones that would lose their footing, go whole.
void drop_broken_pieces(Window& window) {
    const Analysis& analysis = window.draft.analysis;
    const Level& level = window.draft.base;
    Mask members(kRows, level.columns());
    for_each_cell(window.area(),
                  [&](int row, int column) { members.set(row, column, analysis.in_piece(row, column)); });
    // A piece may show in the window as several groups, and each is judged by its own footing.
    for (const Group& group : find_groups(members)) {
        const Piece& piece = analysis.pieces[analysis.labels.get(group.cells.front())];
        const bool cut = piece.left < window.left || piece.right > window.right || piece.top < window.top ||
                         piece.bottom > window.bottom;
        const bool stands = std::ranges::any_of(group.cells, [&](Cell cell) {
            // The window's bottom row has no footing below it that will be copied, so it does not
            // count as support.
            return cell.row < window.bottom && level.table.solid(level.blocks.get(cell.row + 1, cell.column));
        });
        // A group goes if its piece is cut and spans at most six columns, such as 10 to 15, or if
        // it had support in the level and has none in the window. Wider cut pieces stay for
        // trim_edge.
        if (!(cut && piece.right - piece.left <= 5) && (stands || !piece.supported)) continue;
        for (const Cell cell : group.cells) window.dropped.set(cell, 1);
    }
}

/// Cuts each piece that crosses one edge back to a column that the base level shows beside the backdrop.
void trim_edge(Window& window, int edge, int inward) {
    const Analysis& analysis = window.draft.analysis;
    const auto ends_cleanly = [&](int row, int column) {
        const int block = window.draft.base.blocks.get(row, column);
        return (inward > 0 ? analysis.beside(analysis.backdrop, block) : analysis.beside(block, analysis.backdrop)) > 0;
    };
    for (int label = 0; label < std::ssize(analysis.pieces); ++label) {
        const Piece& piece = analysis.pieces[label];
        const int outside = edge - inward;
        // Only pieces with columns on both sides of the edge are cut by it: for a left edge at 20,
        // those that cover 19 and 20.
        if (piece.left > std::min(edge, outside) || piece.right < std::max(edge, outside)) continue;
        for (int column = edge; base::within(column, window.left, window.right); column += inward) {
            const Area slice = spanning(window.top, window.bottom, column, column);
            const auto own = [&](int row, int x) { return analysis.labels.get(row, x) == label; };
            // A column without any cell of the piece passes as well, so trimming stops at a gap in
            // it. If no column ends cleanly, all of the piece inside the window goes.
            if (all_cells(slice, [&](int row, int x) { return !own(row, x) || ends_cleanly(row, x); })) break;
            for_each_cell(slice, [&](int row, int x) {
                if (own(row, x)) window.dropped.set(row, x, 1);
            });
        }
    }
}

void copy_column(Draft& draft, const Window& window, int from, int to, int shift) {
    for (int row = 0; row < kRows; ++row) {
        // With a shift of 2, stage rows 0 and 1 have no source and become backdrop. With -2, the
        // two lowest rows have sources past the bottom and repeat the bottom row.
        const int source = row - shift;
        const bool blank = source < 0 || window.dropped.get(source, from);
        draft.cells.set(row, to, blank ? draft.backdrop() : draft.base.blocks.get(std::min(source, kBottomRow), from));
    }
    const int floor = draft.analysis.floors[from];
    const bool pit = floor == kNoFloor;
    // A pit keeps kNoFloor, as shifting and clamping it would make up a floor.
    draft.profile[to] = {.floor = pit ? kNoFloor : std::clamp(floor + shift, 0, kBottomRow),
                         .pit = pit,
                         .joined = true,
                         .reserved = true};

    for (const ObjectEntry& entry : draft.base.column_objects[from]) {
        const int y = entry.y + shift * kBlockPixels;
        // Moves the object to its new column and keeps its place within the block. For column 37
        // with 16-pixel blocks and 16-column screens, an x of 0x28 becomes 5 * 16 + 8 = 88 on
        // screen 2.
        const int x = to % kScreenColumns * kBlockPixels + entry.x % kBlockPixels;
        if (!base::within(y, kHighestY, kLowestY) || not_for_pool(entry.kind)) continue;
        draft.kept[to / kScreenColumns].push_back(make_entry(entry.kind, y, x, entry.parameter));
    }
}

void copy_stretch(Cursor& cursor, const CutStretch& stretch, int shift) {
    Draft& draft = cursor.draft;
    // Only base rows that still land in the stage count: a shift of 2 loses the two lowest, -2 the
    // two highest.
    Window window{draft, std::max(-shift, 0), std::min(kBottomRow - shift, kBottomRow), stretch.column,
                  stretch.column + stretch.width - 1};
    // Small pieces must be marked before the edges are trimmed, so that they go whole.
    drop_broken_pieces(window);
    trim_edge(window, window.left, 1);
    trim_edge(window, window.right, -1);
    for (int from = window.left; from <= window.right; ++from) copy_column(draft, window, from, cursor.column++, shift);

    draft.used_stretches.push_back(stretch);
    ++draft.facts.features;
    cursor.floor = stretch.end_floor + shift;
    lay_ground(cursor, kLandingColumns);
}

}  // namespace

void lay_ground(Cursor& cursor, int width, bool joined) {
    for (int i = 0; i < width && cursor.column < cursor.draft.end_column; ++i) {
        Column& column = cursor.draft.profile[cursor.column++];
        column.floor = cursor.floor;
        column.joined = joined || i > 0;
    }
}

void lay_gap(Cursor& cursor, int width, bool with_floater) {
    Draft& draft = cursor.draft;
    // A gap of 8 at column 40 gets a floater over columns 42 to 45, so a floater needs a width
    // above 4. It is noted before the cursor moves past the gap.
    if (with_floater) draft.floaters.push_back({cursor.column + 2, width - 4, cursor.floor, 3});
    draft.gaps.push_back({cursor.column, width, cursor.floor});
    // This loop does not stop at the end column as lay_ground does, so the caller must leave room
    // for the whole width.
    for (int i = 0; i < width; ++i) draft.profile[cursor.column++] = kPitColumn;
    lay_ground(cursor, kLandingColumns);
}

bool place_cut_stretch(Cursor& cursor, bool wide) {
    Draft& draft = cursor.draft;
    // A copy, so that filtering and sorting leave the analysis as it was for the next call.
    std::vector<CutStretch> candidates = draft.analysis.stretches;
    std::erase_if(candidates, [&](const CutStretch& stretch) {
        const auto overlaps = [&](const CutStretch& used) {
            return used.column < stretch.column + stretch.width && stretch.column < used.column + used.width;
        };
        // The spare columns leave room for the landing: with the end at 96, a stretch of 10 is
        // allowed at column 81 but not at 82.
        return cursor.column + stretch.width + 4 >= draft.end_column ||
               std::ranges::any_of(draft.used_stretches, overlaps);
    });
    if (wide) std::ranges::stable_sort(candidates, std::greater{}, &CutStretch::width);

    for (int tried = 0; tried < std::min<int>(kMostTries, candidates.size()); ++tried) {
        // Random draws may repeat, so a stretch that would fit can be missed and the call return
        // false. With no candidates the loop does not run, and pick() is not reached.
        const CutStretch& stretch = wide ? candidates[tried] : draft.rng.pick(candidates);
        // Tests whether there is a shift at all; a shift of 0 counts as a fit.
        if (const std::optional<int> shift = shift_to_fit(cursor, stretch)) {
            copy_stretch(cursor, stretch, *shift);
            return true;
        }
    }
    return false;
}

}  // namespace stagegen
