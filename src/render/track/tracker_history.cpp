/*
 * Keeps a ring of tracker states by frame, so that a rewind can bring back the state together with
 * the cells of its maps. The maps are shared and change in place, so an entry holds cell copies
 * beside the pointers. Successive entries share one copy while a map's edit count stands still.
 */
#include "render/track/tracker_history.h"

namespace render {

void TrackerHistory::drop_from(u32 frame) {
    for (; !past_.empty() && !is_before(past_.back().frame, frame); past_.pop_back()) past_.back() = {};
}

TrackerHistory::KeptMap TrackerHistory::keep_map(const std::shared_ptr<LevelMap>& map) {
    if (!past_.empty()) {
        for (const KeptMap& kept : past_.back().kept) {
            if (kept.map == map && kept.edits == map->edits) return kept;
        }
    }
    return {map, map->edits, std::make_shared<const Cells>(map->cells), map->pristine};
}

void TrackerHistory::remember(u32 frame, const TrackerState& tracker) {
    KeptMaps kept;
    // Done before `drop_from`, so that an entry about to be replaced can still lend its copies.
    for (const auto& candidate : tracker.candidates) kept.push_back(keep_map(candidate.map));
    drop_from(frame);
    for (; !past_.empty() && frame - past_.front().frame > kHistoryFrames; past_.pop_front()) past_.front() = {};
    past_.push_back() = {frame, tracker, std::move(kept)};
}

bool TrackerHistory::restore(u32 frame, TrackerState& tracker) {
    drop_from(frame);
    if (past_.empty()) return false;

    const Past& past = past_.back();
    const int restores = tracker.restores;
    tracker = past.tracker;
    tracker.restores = restores + 1;
    for (const KeptMap& kept : past.kept) {
        LevelMap& map = *kept.map;
        // A map kept at 5 edits, now at 7 with other cells, gets its old cells back and counts 8.
        if (map.edits == kept.edits && map.cells == *kept.cells_copy) continue;
        map.cells = *kept.cells_copy;
        map.pristine = kept.pristine;
        ++map.edits;  // never back to the old count: others may have seen it go by with other cells
    }
    return true;
}

}  // namespace render
