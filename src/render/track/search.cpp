// Searching a whole map for a screen that could be anywhere in it.
#include "base/log.h"
#include "render/track/scan.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kOldColumn{"VO_GAME_COL_OLD"};

/// Places this many columns apart count as the same.
constexpr int kColumnSlack = 2;

/// The map column at the screen's left edge, going by the game's screen number. The game counts the next screen as
/// soon as the column that it draws has wrapped, a little before the view has.
int game_column(const Tracking& tracking) {
    const int left = tracking.screen.left_column();
    const bool counted_ahead =
        left > 23 && tracking.machine.ram_at(ram::kNameTableColumn) < 16 && !kOldColumn.present();
    return (tracking.screen_column - counted_ahead) * kScreenColumns + left;
}

Match search_coarsely(const Screen& screen, const LevelMap& map) {
    Match best;
    whole_map(map).for_each([&](MapPlace place) {
        const float score = screen.score_at(map, place, Screen::Sampling::EveryThird, best.score);
        if (score > best.score) best = {place, score};
    });
    if (best.score > 0) best.score = screen.score_at(map, best.place);
    return best;
}

Match search_near_game_column(Tracking& tracking, const LevelMap& map) {
    const int column = game_column(tracking);
    const Area strip{{column - kColumnSlack, -1}, {column + kColumnSlack, whole_map(map).last.row}};
    const Match nearby = best_in(tracking.screen, map, strip, [column](MapPlace a, MapPlace b) {
        return std::abs(a.column - column) < std::abs(b.column - column);
    });
    const Match anywhere = search_map(tracking, map);
    if (nearby.score < kMatched || nearby.score < anywhere.score - kScoreTie) return anywhere;

    if (wide_debug.present() && nearby.place.column != anywhere.place.column) {
        base::trace("wide: frame %u: afresh at the game's column %d,%d (%.3f), not %d,%d (%.3f)\n",
                    tracking.tracker.frame, nearby.place.column, nearby.place.row, nearby.score, anywhere.place.column,
                    anywhere.place.row, anywhere.score);
    }
    return nearby;
}

}  // namespace

Match search_map(Tracking& tracking, const LevelMap& map) {
    if (map.height < Screen::kRows) return {};  // no place in it holds the grid, so it takes no memo either
    TrackerState& tracker = tracking.tracker;
    const u64 hash = tracking.screen.hash();
    for (const auto& memo : tracker.searches) {
        if (memo.serial == map.serial && memo.edits == map.edits && memo.hash == hash) return memo.match;
    }
    const Match match = search_coarsely(tracking.screen, map);
    tracker.searches[tracker.search_next] = {map.serial, map.edits, hash, match};
    tracker.search_next = (tracker.search_next + 1) % static_cast<int>(tracker.searches.size());
    return match;
}

Match search(Tracking& tracking, const LevelMap& map) {
    return tracking.near_game_column ? search_near_game_column(tracking, map) : search_map(tracking, map);
}

void prefer_game_column(Tracking& tracking) {
    MapPlace& found = tracking.match.place;
    const Area places = whole_map(tracking.map());
    const int wanted = game_column(tracking);
    if (found.row < places.first.row || found.row > places.last.row) return;
    if (std::abs(found.column - wanted) <= kColumnSlack) return;

    const float needed = tracking.match.score - kScoreTie;
    for (int offset = 0; offset <= kScreenColumns; ++offset) {
        for (const int column : {wanted - offset, wanted + offset}) {
            if (column < places.first.column || column > places.last.column) continue;
            if (std::abs(column - found.column) <= kColumnSlack) continue;
            if (tracking.screen.score_at(tracking.map(), {column, found.row}) < needed) continue;
            if (wide_debug.present()) {
                base::trace("wide: frame %u: afresh at %d, not %d (the game's column %d)\n", tracking.tracker.frame,
                            column, found.column, wanted);
            }
            found.column = column;
            return;
        }
    }
}

}  // namespace render
