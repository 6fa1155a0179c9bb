// Leaving the followed map for another reading of the level's lists.
#include "base/log.h"
#include "render/track/scan.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kDropEdits{"VO_RETAIN_EDITS_OLD"};

/// Matched pictures between looks at the candidates that have more screens.
constexpr int kLookInterval = 120;
/// What a candidate must score to be joined to a map that also matches.
constexpr float kMergeScore = 0.95f;

/// Whether the map has a whole screen of rows from `place` down.
bool rows_fit(const LevelMap& map, MapPlace place) { return place.row >= 0 && place.row + kScreenRows <= map.height; }

/// Whether the followed map holds the rows that a match at `place` was judged by: its own and those of the grid.
bool rows_matched(const LevelMap& map, MapPlace place) {
    return place.row >= 0 && place.row + 1 + Screen::kRows <= map.height;
}

bool matches_elsewhere(const Screen& screen, const LevelMap& map, MapPlace found) {
    bool elsewhere = false;
    whole_map(map).for_each([&](MapPlace place) {
        const bool apart = std::abs(place.column - found.column) > 2 || std::abs(place.row - found.row) > 2;
        elsewhere =
            elsewhere || (apart && screen.score_at(map, place, Screen::Sampling::EveryThird, kMatched) >= kMatched);
    });
    return elsewhere;
}

/// A map to take a candidate's place, and where the screen lies in it.
struct Offer {
    std::shared_ptr<LevelMap> map;
    Match match;
};

/// One of two maps being joined, with its top-left cell at `origin` of the whole.
struct Piece {
    const LevelMap& map;
    MapPlace origin;

    u16 cell(int column, int row) const { return map.cell(column - origin.column, row - origin.row); }
    u16 pristine_cell(int column, int row) const {
        const int x = column - origin.column, y = row - origin.row;
        const bool decoded = map.pristine && map.pristine->size() == map.cells.size() && map.inside(x, y);
        return decoded ? (*map.pristine)[y * map.width + x] : map.cell(x, y);
    }
};

/// Both maps in one, laid so that their places coincide. The candidate's cells win, except where the game has changed
/// a cell that the two decoded alike.
Offer merge(const LevelMap& followed, MapPlace followed_place, const LevelMap& candidate, Match found) {
    const MapPlace place{std::max(followed_place.column, found.place.column),
                         std::max(followed_place.row, found.place.row)};
    const Piece lower{followed, {place.column - followed_place.column, place.row - followed_place.row}};
    const Piece upper{candidate, {place.column - found.place.column, place.row - found.place.row}};
    const auto merged =
        make_level_map(std::max(lower.origin.column + followed.width, upper.origin.column + candidate.width),
                       std::max(lower.origin.row + followed.height, upper.origin.row + candidate.height));

    Cells pristine;
    for (int row = 0; row < merged->height; ++row) {
        for (int column = 0; column < merged->width; ++column) {
            const u16 decoded = lower.pristine_cell(column, row);
            const bool kept_edit = lower.cell(column, row) != decoded && decoded == upper.pristine_cell(column, row) &&
                                   !kDropEdits.present();
            const Piece& source = kept_edit || upper.cell(column, row) == kUnknownCell ? lower : upper;
            merged->at(column, row) = source.cell(column, row);
            pristine.push_back(source.pristine_cell(column, row));
        }
    }
    merged->pristine = std::make_shared<const Cells>(std::move(pristine));
    merged->edits = candidate.edits + 1;
    return {merged, {place, found.score}};
}

/// The screen is leaving the followed map at its bottom: a taller candidate, with what is known laid over it.
std::optional<Offer> extend_into(Tracking& tracking, const LevelMap& candidate) {
    constexpr float kLooseTie = 0.01f;
    const MapPlace camera = tracking.camera();
    Match found = best_in(tracking.screen, candidate, area_around(camera, 2, 3), nearer_to(camera), kLooseTie);
    if (found.score < kMatched) found = search_map(tracking, candidate);
    if (found.score < kMatched || !rows_fit(candidate, found.place)) return std::nullopt;

    const auto copy = make_level_map(candidate.width, candidate.height);
    copy->cells = candidate.cells;
    copy->pristine = candidate.pristine;
    copy->edits = candidate.edits + 1;
    const MapPlace here = tracking.match.place;
    paste_map(tracking.map(), *copy, found.place.column - here.column, found.place.row - here.row);
    return Offer{copy, found};
}

std::optional<Offer> consider(Tracking& tracking, const TrackerState::Candidate& candidate) {
    const TrackerState& tracker = tracking.tracker;
    const LevelMap& map = *candidate.map;
    if (tracking.matched() && rows_matched(tracking.map(), tracking.match.place)) {
        if (candidate.screens <= tracker.candidates[tracker.candidate].screens) return std::nullopt;
    } else if (tracking.matched() && map.height > tracking.map().height) {
        return extend_into(tracking, map);
    }

    const Match found = search(tracking, map);
    if (found.score < kMatched) return std::nullopt;
    if (!tracking.matched() || !tracker.provisional) return Offer{candidate.map, found};
    if (found.score < kMergeScore || matches_elsewhere(tracking.screen, map, found.place)) return std::nullopt;
    return merge(tracking.map(), tracking.match.place, map, found);
}

void take(Tracking& tracking, int index, const Offer& offer) {
    if (wide_debug.present()) {
        base::trace("wide: frame %u: map %dx%d -> %dx%d (candidate %d)\n", tracking.tracker.frame, tracking.map().width,
                    tracking.map().height, offer.map->width, offer.map->height, index);
    }
    tracking.tracker.candidates[index].map = offer.map;
    tracking.follow_candidate(index);
    tracking.match = offer.match;
    tracking.diving = false;  // found by searching, so the map holds all of it
}

}  // namespace

void look_at_other_candidates(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    if (!tracking.searchable()) return;
    const bool steady =
        tracking.matched() && rows_matched(tracking.map(), tracking.match.place) && !tracker.provisional;
    if (steady && ++tracker.steady_frames < kLookInterval) return;
    tracker.steady_frames = 0;

    for (int index = 0; index < tracker.candidates.size(); ++index) {
        if (index == tracker.candidate) continue;
        if (const auto offer = consider(tracking, tracker.candidates[index])) return take(tracking, index, *offer);
    }
}

}  // namespace render
