// Joining the water below a level to the surface above it, wherever the hero went down.
#include "base/log.h"
#include "base/numbers.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kOldLeft{"VO_DIVE_LEFT_OLD"};
const base::Switch kOldRiverEnd{"VO_RIVER_END_OLD"};
const base::Switch kOldBoatEnd{"VO_BOAT_END_OLD"};
const base::Switch kOldRows{"VO_DIVE_ROW_OLD"};
const base::Switch kOldLoad{"VO_DIVE_LOAD_OLD"};

/// Open water is laid beyond a dive's end, so that the widest view still has some.
constexpr int kEndColumns = 2 * kScreenColumns;
/// A dive with a last screen column beyond this one is under a boat's course; a shorter one is a river.
constexpr int kRiverAcross = 3;

constexpr bool is_boat_level(int level) { return level == 5 || level == 9; }

/// Two cells side by side, to repeat along a row.
using Pair = std::array<u16, 2>;

Pair pair_at(const LevelMap& map, int column, int row) { return {map.cell(column, row), map.cell(column + 1, row)}; }

/// The commonest of the pairs that tile a row's first screen's width. Of two as common, the first.
Pair commonest_pair(const LevelMap& map, int row) {
    Pair best{};
    int best_count = 0;
    for (int column = 0; column < kScreenColumns; column += 2) {
        const Pair pair = pair_at(map, column, row);
        int count = 0;
        for (int other = 0; other <= column; other += 2) count += pair_at(map, other, row) == pair;
        if (count > best_count) {
            best = pair;
            best_count = count;
        }
    }
    return best;
}

/// The commonest pair of neighbours among a row's last few columns up to `last`. Of two as common, the one nearer
/// `last`, so that a pattern goes on in step.
Pair commonest_neighbours(const LevelMap& map, int row, int last) {
    constexpr int kColumns = 31;
    const int first = std::max(last - kColumns + 1, 0);
    Pair best{};
    int best_count = 0;
    for (int column = first; column < last; ++column) {
        const Pair pair = pair_at(map, column, row);
        int count = 0;
        for (int other = first; other < last; ++other) count += pair_at(map, other, row) == pair;
        if (count >= best_count) {
            best = pair;
            best_count = count;
        }
    }
    return best;
}

/// What each of a map's first `rows` rows is continued with on the left: the sea bed as it is, and open water above.
std::vector<Pair> open_water_pairs(const LevelMap& map, int rows) {
    const auto is_bed = [&](int row) {
        return map.cell(0, row) != kUnknownCell && same_shape(map.cell(0, row), map.cell(2, row));
    };
    int bed = rows;
    while (bed > kScreenRows && is_bed(bed - 1)) --bed;

    std::vector<Pair> pairs;
    pairs.reserve(rows);
    for (int row = 0; row < rows; ++row) pairs.push_back(row >= bed ? pair_at(map, 0, row) : commonest_pair(map, row));
    return pairs;
}

/// Follows a larger map that has the old one's cells from column `left` on.
void enlarge(Tracking& tracking, int width, int height, int left = 0) {
    TrackerState& tracker = tracking.tracker;
    const auto larger = make_level_map(width, height);
    paste_map(*tracker.map, *larger, left, 0);
    larger->edits = tracker.map->edits + 1;
    tracker.candidates[tracker.candidate].map = tracker.map = larger;
    tracker.camera_col += left;
    tracker.camera_x += left * 8;
}

/// Rows beyond those of `pairs` stay unknown.
void add_left_columns(Tracking& tracking, int count, const std::vector<Pair>& pairs) {
    enlarge(tracking, tracking.map().width + count, tracking.map().height, count);
    for (int row = 0; row < static_cast<int>(pairs.size()); ++row) {
        for (int column = 0; column < count; ++column)
            tracking.map().at(column, row) = pairs[row][(column - count) & 1];
    }
}

/// Makes the cells that differ from `before` count as decoded rather than as the game's edits.
void rebase_pristine(LevelMap& map, const Cells& before) {
    ++map.edits;
    if (!map.pristine || map.pristine->size() != map.cells.size() || before.size() != map.cells.size()) return;
    Cells pristine = *map.pristine;
    for (std::size_t i = 0; i < pristine.size(); ++i) {
        if (map.cells[i] != before[i]) pristine[i] = map.cells[i];
    }
    map.pristine = std::make_shared<const Cells>(std::move(pristine));
}

/// Moves the rows below a pot, which were decoded from column `decoded_at`, to start at `column`.
void realign_lower_rows(LevelMap& map, int decoded_at, int column) {
    const LevelMap before = map;
    for (int row = kScreenRows; row < map.height; ++row) {
        for (int x = 0; x < map.width; ++x) {
            const int along = x - column;
            map.at(x, row) = before.cell(decoded_at + (along < 0 ? along & 1 : along), row);
        }
    }
    rebase_pristine(map, before.cells);
}

/// A dive's own map on its way into the followed one.
struct Dive {
    const LevelMap& map;
    int column;  ///< where it begins
    bool river;
    bool extended = false;  ///< the followed map goes on beyond its end
};

/// A river can begin in the level's first screen, and the view then reaches left of the map.
void make_room_on_left(Tracking& tracking, Dive& dive) {
    const int wanted = kOldLeft.present() ? 0 : kScreenColumns;
    if (!dive.river || dive.column >= wanted || kOldDiveTracking.present()) return;

    std::vector<Pair> pairs;
    pairs.reserve(kScreenRows);
    for (int row = 0; row < kScreenRows; ++row) {
        pairs.push_back(kOldLeft.present() ? pair_at(tracking.map(), 0, row) : commonest_pair(tracking.map(), row));
    }
    add_left_columns(tracking, wanted - dive.column, pairs);
    dive.column = wanted;
}

void make_room_on_right(Tracking& tracking, Dive& dive) {
    const bool extend = !(dive.river ? kOldRiverEnd : kOldBoatEnd).present() && !kOldDiveTracking.present();
    if (dive.river && !extend) return;

    const int width = dive.column + dive.map.width + (extend ? kEndColumns : 0);
    const bool grows = tracking.map().width < width;
    if (grows) enlarge(tracking, width, tracking.map().height);
    dive.extended = extend && (grows || !dive.river);
    if (!dive.river) tracking.tracker.dive_serial = tracking.map().serial;
}

void lay_water_rows(LevelMap& map, const Dive& dive) {
    const int rows = std::min(dive.map.height, map.height);
    const std::vector<Pair> before_start = open_water_pairs(dive.map, rows);
    const bool repeat_end = (dive.river || dive.extended) && dive.map.width >= 2 && !kOldDiveTracking.present();
    for (int row = kScreenRows; row < rows; ++row) {
        for (int x = 0; x < map.width; ++x) {
            int along = x - dive.column;
            if (along >= dive.map.width && repeat_end) along = dive.map.width - 2 + (along & 1);
            map.at(x, row) = along < 0 ? before_start[row][along & 1] : dive.map.cell(along, row);
        }
    }
}

}  // namespace

void fill_surface_gaps(LevelMap& map, bool extended) {
    const int rows = std::min(map.height, kScreenRows);
    const auto known = [&](int column) {
        for (int row = 0; row < rows; ++row) {
            if (map.at(column, row) != kUnknownCell) return true;
        }
        return false;
    };
    int last = map.width - 1;
    while (last >= 0 && !known(last)) --last;
    if (last < 1) return;
    for (int row = 0; row < rows; ++row) {
        const Pair pair = extended ? commonest_neighbours(map, row, last) : pair_at(map, last - 1, row);
        for (int column = last + 1; column < map.width; ++column) map.at(column, row) = pair[(column - last - 1) & 1];
    }
}

void grow_downward(Tracking& tracking) {
    const bool part_row = tracking.screen.fine_y() != 0 && !kOldRows.present();
    const int rows = tracking.match.place.row + kScreenRows + part_row;
    if (!tracking.diving || tracking.map().height >= rows) return;
    enlarge(tracking, tracking.map().width, (rows + kScreenRows - 1) / kScreenRows * kScreenRows);
}

void lay_open_water(Tracking& tracking) {
    const TrackerState& tracker = tracking.tracker;
    const LevelMap& map = tracking.map();
    const bool under_boat =
        is_boat_level(tracking.level) && tracking.screen_row != 0 && !(tracking.scroll_flags & ram::scroll::kVertical);
    if (tracking.was_tracking || !under_boat || kOldLoad.present()) return;
    if (map.height < 2 * kScreenRows || map.width < kScreenColumns) return;
    if (tracker.camera_row < kScreenRows || tracker.camera_col >= kScreenColumns) return;

    const int count = kScreenColumns - tracker.camera_col;
    add_left_columns(tracking, count, open_water_pairs(map, map.height));
    if (wide_debug.present()) {
        base::trace("wide: frame %u: found afresh in a dive's row: %d columns of open water laid on the left\n",
                    tracker.frame, count);
    }
}

void lay_dive(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    if (tracker.castle || !(tracking.scroll_flags & ram::scroll::kVertical) || tracking.across <= kRiverAcross) return;
    if (tracker.dive_key == tracker.level_key || tracking.map().height < 2 * kScreenRows) return;
    tracker.dive_key = tracker.level_key;

    const int camera_column = (tracker.camera_x + 7) / 8;
    const auto [water, screens] =
        decode_level_map(tracking.source, MapLayout::ColumnsFromSecond, std::max(kRiverAcross, tracker.dive_across));
    if (wide_debug.present()) {
        base::trace("wide: frame %u: dive laid %d across: %d screens (%dx%d) into %dx%d at %d\n", tracker.frame,
                    tracker.dive_across, screens, water->width, water->height, tracking.map().width,
                    tracking.map().height, camera_column);
    }
    if (const int shift = tracking.source.dive_shift) {
        return realign_lower_rows(tracking.map(), shift * kScreenColumns, camera_column);
    }
    if (screens == 0 || water->height < 2 * kScreenRows) return;

    Dive dive{*water, camera_column - tracking.screen_column * kScreenColumns, tracker.dive_across <= kRiverAcross};
    make_room_on_left(tracking, dive);
    make_room_on_right(tracking, dive);
    LevelMap& map = tracking.map();
    const Cells before = map.cells;
    lay_water_rows(map, dive);
    fill_surface_gaps(map, dive.extended);
    rebase_pristine(map, before);
}

}  // namespace render
