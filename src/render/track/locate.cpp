// The ways of finding the screen in the map, from the cheapest and surest to the widest.
#include "base/log.h"
#include "render/track/scan.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kOldCrash{"VO_CRASH_AFRESH_OLD"};
const base::Switch kCrashFrameWide{"VO_CRASH_FRAME_WIDE"};
const base::Switch kOldPot{"VO_POT_AFRESH_OLD"};
const base::Switch kOldAfresh{"VO_AFRESH_OLD"};

using ram::scroll::kDive;
using ram::scroll::kDown;
using ram::scroll::kVertical;

/// How much worse than its neighbours the predicted place may score and still be believed.
constexpr float kPredictionLead = 0.05f;

bool in_dive(const Tracking& tracking) { return (tracking.scroll_flags & (kDive | kVertical)) == (kDive | kVertical); }

bool in_crash(const Tracking& tracking) {
    if (kOldCrash.present() || (tracking.scroll_flags & (kDive | kVertical)) != kDive) return false;
    return kCrashFrameWide.present() || ((tracking.scroll_flags & kDown) && tracking.screen_column == 0);
}

/// A screen that is on its way down from the top row of screens, so that only some of it is in the map as decoded.
struct Descent {
    int map_rows;                     ///< grid rows that land below these are not compared
    std::optional<int> lower_column;  ///< where the second row of screens has the grid, whatever the place
    int least_cells;
};

float descent_score(const Screen& screen, const LevelMap& map, MapPlace place, const Descent& descent) {
    int compared = 0, equal = 0;
    if (place.row + 1 >= kScreenRows) return 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        const int map_row = place.row + row;
        if (map_row < 0 || map_row >= descent.map_rows) continue;
        const int left = map_row < kScreenRows ? place.column : *descent.lower_column;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            equal += map.inside(left + column, map_row) && map.at(left + column, map_row) == screen.word(column, row);
        }
        compared += Screen::kColumns;
    }
    return compared < descent.least_cells ? 0 : static_cast<float>(equal) / static_cast<float>(compared);
}

struct CandidateMatch : Match {
    int candidate = 0;
};

/// The best of the places that the scroll registers allow, in any candidate, but for those in column `except`.
CandidateMatch scan_descent(const Tracking& tracking, const Descent& descent, std::optional<int> except = {}) {
    const Screen& screen = tracking.screen;
    CandidateMatch best;
    for (int index = 0; index < tracking.tracker.candidates.size(); ++index) {
        const LevelMap& map = *tracking.tracker.candidates[index].map;
        if (map.height < descent.map_rows) continue;
        const int first_column = (screen.left_column() + 1) % kScreenColumns - 1;
        for (int column = first_column; column <= whole_map(map).last.column; column += kScreenColumns) {
            if (column == except) continue;
            area_around({column, screen.top_row()}, 0, 1).for_each([&](MapPlace place) {
                const float score = descent_score(screen, map, place, descent);
                if (score > best.score + kScoreTie) best = {{place, score}, index};
            });
        }
    }
    return best;
}

void take_descent(Tracking& tracking, const CandidateMatch& found) {
    tracking.follow_candidate(found.candidate);
    tracking.match = {found.place, kMatched};
}

/// What a dive shows is not in the map yet, so the scroll registers are believed, or else the part above water.
void follow_dive(Tracking& tracking) {
    if (tracking.tracker.castle || !tracking.searchable() || kOldDiveTracking.present()) return;
    if (tracking.prediction && in_dive(tracking)) {
        const MapPlace place = tracking.prediction->place;
        tracking.match = {place, std::max(kMatched, tracking.screen.score_at(tracking.map(), place))};
    } else if (!tracking.was_tracking && (in_dive(tracking) || in_crash(tracking))) {
        const CandidateMatch found = scan_descent(tracking, {.map_rows = kScreenRows, .least_cells = 240});
        if (found.score >= kMatched) take_descent(tracking, found);
    }
    tracking.diving = tracking.matched();
}

void match_near_prediction(Tracking& tracking) {
    if (!tracking.was_tracking) return;
    const MapPlace expected = tracking.prediction ? tracking.prediction->place : tracking.camera();
    const float expected_score = tracking.screen.score_at(tracking.map(), expected);
    const bool believable = tracking.prediction && !kNoPrediction.nonzero() && expected_score >= kMatched;

    // Nothing scores above 1, so a good enough prediction needs no rivals.
    if (!believable || expected_score < 1 - kPredictionLead) {
        tracking.match = best_in(tracking.screen, tracking.map(), area_around(expected, 2, 2), nearer_to(expected));
    }
    if (believable && expected_score >= tracking.match.score - kPredictionLead) {
        tracking.match = {expected, expected_score};
    }
}

/// On the way down a pot, the game draws the lower row from its start whatever column the pot is in.
void find_in_pot(Tracking& tracking) {
    constexpr float kClearLead = 0.01f;
    const int shift = tracking.source.dive_shift;
    if (tracking.was_tracking || tracking.tracker.castle || shift == 0) return;
    if (!tracking.searchable() || kOldPot.present()) return;

    const Descent descent{.map_rows = 2 * kScreenRows,
                          .lower_column = shift * kScreenColumns - (tracking.screen.fine_x() != 0),
                          .least_cells = 600};
    const CandidateMatch found = scan_descent(tracking, descent);
    if (found.score < kMatched) return;
    if (found.score < scan_descent(tracking, descent, found.place.column).score + kClearLead) return;
    take_descent(tracking, found);
    if (wide_debug.present()) {
        base::trace("wide: frame %u: found afresh in the pot's scroll at %d,%d (%.3f)\n", tracking.tracker.frame,
                    found.place.column, found.place.row, found.score);
    }
}

/// Whether the game's screen number can be relied on.
bool game_names_screen(const Tracking& tracking) {
    const TrackerState& tracker = tracking.tracker;
    const bool learning_width = tracker.learned_level == tracking.level && tracker.learned_across > 0 &&
                                tracking.machine.ram_at(ram::kLastColumn) == kUnknownColumn;
    return learning_width || (tracking.machine.ram_at(ram::kLevelScrollFlags) & ram::scroll::kLeft);
}

Match search_around_game_screen(const Tracking& tracking, int screen_row) {
    const MapPlace centre{tracking.screen_column * kScreenColumns, screen_row * kScreenRows};
    const auto nearer = nearer_to({centre.column + tracking.screen.left_column(), centre.row});
    return best_in(tracking.screen, tracking.map(), area_around(centre, kScreenColumns, kScreenRows),
                   [&](MapPlace place, MapPlace best) { return best.column >= 0 && nearer(place, best); });
}

void search_afresh(Tracking& tracking) {
    if (!tracking.searchable()) return;
    Match found;
    if (game_names_screen(tracking)) {
        found = search_around_game_screen(tracking, 0);
    } else if (tracking.tracker.castle) {
        found = search_around_game_screen(tracking, tracking.screen_row);
    } else {
        tracking.near_game_column = !tracking.was_tracking && !kOldAfresh.present();
        found = search(tracking, tracking.map());
    }
    if (found.score > tracking.match.score) tracking.match = found;
}

}  // namespace

void locate(Tracking& tracking) {
    for (const auto path : {follow_dive, match_near_prediction, find_in_pot, search_afresh}) {
        if (!tracking.matched()) path(tracking);
    }
    look_at_other_candidates(tracking);
    if (tracking.near_game_column && tracking.matched()) prefer_game_column(tracking);
}

}  // namespace render
