/*
 * Rebuilds the base level's ceiling over a land stage and hangs pieces of scenery from it.
 * find_band measures the filled rows along the top and finds a stretch that repeats, draw_band
 * tiles that stretch over the stage, and find_hanging_pieces cuts out the trunks that join band
 * and floor, with their branches and objects. hang_pieces then puts random pieces where the
 * stage's floor suits them. The kinds of object found on the pieces go into draft.hanging_kinds,
 * which also keeps them out of the creature pool for land.
 */
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

constexpr int kCeilingLevel = 8;
constexpr int kTallestBand = 8;
constexpr int kLongestPeriod = 16;
constexpr int kWidestBranch = 3;

/// The rows along the top of the base level that its pieces fill, and a stretch of them that repeats.
struct Band {
    int height = 0;
    int period = 0;
    int start = 0;
};

/// A piece that reaches from the band down to the floor: a trunk and the branches beside it.
struct HangingPiece {
    BlockGrid blocks;  ///< All twelve rows, with kNoBlock around the piece.
    int floor = 0;
    int trunk_offset = 0;
    int trunk_width = 0;
    Entries objects;  ///< With x counted from the piece's left edge.
};

// The band ends at the first row in which fewer than three quarters of the columns belong to a
// piece: with 128 columns, a row with 96 filled still counts and one with 95 does not. When every
// row passes, the result is kRows, which find_band turns down as too tall.
int band_height(const Analysis& analysis) {
    const int columns = analysis.labels.columns;
    for (int row = 0; row < kRows; ++row) {
        int filled = 0;
        for (int column = 0; column < columns; ++column) filled += analysis.in_piece(row, column);
        if (4 * filled < 3 * columns) return row;
    }
    return kRows;
}

/// The shortest shift under which the band matches itself clearly best; 0 for none.
int band_period(const BlockGrid& blocks, int height) {
    int period = 0;
    double best_rate = 0;
    for (int shift = 2; shift <= kLongestPeriod; ++shift) {
        // The first and last screens are left out, and the width shrinks by the shift so that x +
        // shift stays out of the last screen too.
        const Area compared{0, kScreenColumns, height, blocks.columns - 2 * kScreenColumns - shift};
        if (compared.columns <= 0) break;
        int equal = 0;
        for_each_cell(compared, [&](int row, int x) { equal += blocks.get(row, x) == blocks.get(row, x + shift); });
        const double rate = static_cast<double>(equal) / (compared.columns * height);
        // A multiple of the true period matches about as well as the period itself, so a longer
        // shift must win by more than 0.01: after 0.95 at shift 4, a rate of 0.955 at shift 8
        // changes nothing.
        if (rate <= best_rate + 0.01) continue;
        best_rate = rate;
        period = shift;
    }
    return period;
}

std::optional<Band> find_band(const Draft& draft) {
    const Analysis& analysis = draft.analysis;
    const BlockGrid& blocks = draft.base.blocks;
    const int height = band_height(analysis);
    if (!base::within(height, 1, kTallestBand)) return std::nullopt;
    const int period = band_period(blocks, height);
    if (period == 0) return std::nullopt;

    const auto in_piece = [&](int row, int x) { return analysis.in_piece(row, x); };
    const auto repeats = [&](int row, int x) {
        return in_piece(row, x) && blocks.get(row, x) == blocks.get(row, x + period);
    };
    for (int start = kScreenColumns; start < blocks.columns - period - kScreenColumns; ++start) {
        // The two rows below the band must be free of pieces, with a column to spare on each side,
        // or the top of a hanging piece would be repeated along the whole stage.
        const bool nothing_hangs = !any_cell({height, start - 1, 2, period + 2}, in_piece);
        if (nothing_hangs && all_cells({0, start, height, period}, repeats)) return Band{height, period, start};
    }
    return std::nullopt;
}

void draw_band(Draft& draft, const Band& band) {
    for_each_cell({0, 0, band.height, draft.columns()}, [&](int row, int x) {
        int source = band.start + x % band.period;
        if (draft.shop && x < kScreenColumns) source = draft.analysis.shop_screen * kScreenColumns + x;
        // Counts from the right edge, so that the last column of the stage takes the last column
        // of the base level: with 160 columns here and 200 there, x = 159 reads 199.
        if (x >= draft.end_column) source = x + draft.base.columns() - draft.columns();
        if (draft.empty(row, x) && draft.analysis.in_piece(row, source)) {
            draft.cells.set(row, x, draft.base.blocks.get(row, source));
        }
    });
}

bool in_middle_screens(const Draft& draft, int base_column) {
    return base_column >= kScreenColumns && base_column < draft.base.columns() - kScreenColumns;
}

bool is_trunk(const Draft& draft, const Band& band, int x) {
    // Comes before the lookup in floors, since find_hanging_pieces also asks about the columns
    // just outside a run, down to -1.
    if (!in_middle_screens(draft, x)) return false;
    const int floor = draft.analysis.floors[x];
    // At least three rows must lie between band and floor, all of them filled: under a band of
    // height 2, a floor at row 5 needs rows 2, 3 and 4.
    return floor != kNoFloor && floor > band.height + 2 &&
           all_cells(spanning(band.height, floor - 1, x, x),
                     [&](int row, int column) { return draft.analysis.in_piece(row, column); });
}

/// The furthest column on one side of a trunk at which a branch can end cleanly; the trunk's edge for none.
int branch_end(const Draft& draft, const Band& band, int row, int edge, int side) {
    const Analysis& analysis = draft.analysis;
    int end = edge;
    for (int x = edge + side; std::abs(x - edge) <= kWidestBranch; x += side) {
        if (!analysis.in_piece(row, x) || !in_middle_screens(draft, x) || is_trunk(draft, band, x)) break;
        const int block = draft.base.blocks.get(row, x);
        // A clean end is a block that the analysis knows next to the backdrop on its outer side.
        // The walk goes on past blocks that are not, but `end` stays at the last clean one, so a
        // branch without one is cut off at the trunk.
        if (side > 0 ? analysis.beside(block, analysis.backdrop) : analysis.beside(analysis.backdrop, block)) end = x;
    }
    return end;
}

// Each row gets its own branch widths, so the piece is first pasted into a grid as wide as the
// base level and then cropped to the widest reach. The floor is read from the first column only,
// which is enough because find_hanging_pieces passes on level trunks alone.
HangingPiece cut_piece(const Draft& draft, const Band& band, int first, int last) {
    const int floor = draft.analysis.floors[first];
    BlockGrid blocks(kRows, draft.base.columns());
    int left = first;
    int right = last;
    for (int row = band.height; row < floor; ++row) {
        const int from = branch_end(draft, band, row, first, -1);
        const int to = branch_end(draft, band, row, last, 1);
        blocks.paste(draft.base.blocks, spanning(row, row, from, to), {row, from});
        left = std::min(left, from);
        right = std::max(right, to);
    }
    HangingPiece piece{blocks.part(spanning(0, kBottomRow, left, right)), floor, first - left, last - first + 1, {}};
    for (int x = left; x <= right; ++x) {
        for (const ObjectEntry& entry : draft.base.column_objects[x]) {
            // Leaves out what stands on or near the floor: an object's lower edge must be more
            // than 24 pixels above it.
            const bool clear_of_floor = entry.y + kBlockPixels < floor * kBlockPixels - 24;
            if (!clear_of_floor || is_barred_boss(entry.kind)) continue;
            const int own_x = (x - left) * kBlockPixels + entry.x % kBlockPixels;
            piece.objects.push_back(make_entry(entry.kind, entry.y, own_x, entry.parameter));
        }
    }
    return piece;
}

std::vector<HangingPiece> find_hanging_pieces(const Draft& draft, const Band& band) {
    const std::vector<int>& floors = draft.analysis.floors;
    std::vector<HangingPiece> pieces;
    for (int first = 0; first < draft.base.columns(); ++first) {
        // Only the leftmost column of a run of trunk columns starts a piece; the others find a
        // trunk to their left and are skipped.
        if (!is_trunk(draft, band, first) || is_trunk(draft, band, first - 1)) continue;
        int last = first;
        bool level = true;
        while (is_trunk(draft, band, last + 1)) level &= floors[++last] == floors[first];
        if (level) pieces.push_back(cut_piece(draft, band, first, last));
    }
    return pieces;
}

/// Lays the piece at `left`, moved down by `shift` rows to meet the floor there, when nothing is in its way.
bool hang_piece(Draft& draft, const Band& band, const HangingPiece& piece, int left, int shift) {
    const int floor = piece.floor + shift;
    const auto is_level = [=](const Column& column) { return !column.pit && column.floor == floor; };
    if (floor > kBottomRow || floor <= band.height + 2 || std::abs(shift) > 3 ||
        !draft.all_columns(left + piece.trunk_offset, piece.trunk_width, is_level) ||
        !draft.unreserved(left, piece.blocks.columns)) {
        return false;
    }
    const Area area = spanning(band.height, floor - 1, left, left + piece.blocks.columns - 1);
    // Stage rows map back to piece rows by the shift. With a shift of -1 the first row under the
    // band reads the piece's second, so a raised piece loses its top instead of cutting into the
    // band.
    const auto own = [&](int row, int x) { return piece.blocks.get(row - shift, x - left); };
    const auto fits = [&](int row, int x) {
        return own(row, x) == kNoBlock || draft.empty(row, x) || draft.cells.get(row, x) == own(row, x);
    };
    // The whole area is checked before the first write, so a refused piece leaves no trace in the
    // draft.
    if (!all_cells(area, fits)) return false;

    for_each_cell(area, [&](int row, int x) {
        if (own(row, x) != kNoBlock) draft.cells.set(row, x, own(row, x));
    });
    // A lowered trunk grows back up to the band.
    for_each_cell({band.height, left + piece.trunk_offset, shift, piece.trunk_width}, [&](int row, int x) {
        // Lowered by 2 under a band of height 3, the piece's row 3 lands on row 5, and rows 3 and
        // 4 are filled with copies of its trunk blocks.
        if (draft.empty(row, x)) draft.cells.set(row, x, piece.blocks.get(band.height, x - left));
    });
    return true;
}

void hang_objects(Draft& draft, const HangingPiece& piece, int left, int shift, std::vector<PlacedObject>& hung) {
    for (const ObjectEntry& entry : piece.objects) {
        const int x = left * kBlockPixels + entry.x;
        const int y = entry.y + shift * kBlockPixels;
        // The coin is drawn before the range test, so each object costs one draw whether or not it
        // fits.
        if (draft.rng.coin() || !base::within(y, kHighestY, kLowestY)) continue;
        // The kept entry counts x from its screen's edge, while the record in `hung` counts it
        // from the start of the stage.
        draft.kept[x / kScreenPixels].push_back(make_entry(entry.kind, y, x % kScreenPixels, entry.parameter));
        hung.push_back({entry.kind, y, x});
    }
}

/// Returns the objects that were placed with the pieces.
std::vector<PlacedObject> hang_pieces(Draft& draft, const Band& band, const std::vector<HangingPiece>& pieces) {
    std::vector<PlacedObject> hung;
    int last_end = kScreenColumns;
    for (int x = last_end + 1; !pieces.empty() && x < draft.end_column - 6; ++x) {
        if (x - last_end <= 3 || draft.rng.one_in(4)) continue;
        const HangingPiece& piece = draft.rng.pick(pieces);
        if (x + piece.blocks.columns >= draft.end_column - 2) break;
        const int shift = draft.column(x + piece.trunk_offset).floor - piece.floor;
        if (!hang_piece(draft, band, piece, x, shift)) continue;
        hang_objects(draft, piece, x, shift, hung);
        ++draft.facts.features;
        // Moves x to the first column after the piece. The spacing test above then leaves at least
        // four free columns before the next one.
        x += piece.blocks.columns;
        last_end = x;
    }
    return hung;
}

}  // namespace

void hang_ceiling(Draft& draft) {
    if (!draft.plan.run_land() || draft.base.level != kCeilingLevel) return;
    const std::optional<Band> band = find_band(draft);
    if (!band) return;
    draw_band(draft, *band);
    const std::vector<HangingPiece> pieces = find_hanging_pieces(draft, *band);
    // Covers the objects of every piece that was cut, even if none of its copies finds a place.
    for (const HangingPiece& piece : pieces) {
        for (const ObjectEntry& entry : piece.objects) draft.hanging_kinds.set(entry.kind);
    }
    // Those that came with a cut stretch may have lost what they clung to.
    const std::vector<PlacedObject> hung = hang_pieces(draft, *band, pieces);
    for (int screen = 0; screen < draft.screens; ++screen) {
        drop_unmatched_kinds(draft.kept[screen], screen, draft.hanging_kinds, hung);
    }
}

}  // namespace stagegen
