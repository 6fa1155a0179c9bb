#include "render/track/tracker_history.h"

namespace render {

TrackerHistory::KeptMap TrackerHistory::keep_map(const std::shared_ptr<LevelMap>& map) const {
    if (const Past* last = past_.newest()) {
        for (const KeptMap& kept : last->kept) {
            if (kept.map == map && kept.edits == map->edits) return kept;
        }
    }
    return {map, map->edits, std::make_shared<const Cells>(map->cells), map->pristine};
}

void TrackerHistory::remember(u32 frame, const TrackerState& tracker) {
    KeptMaps kept;
    for (const auto& candidate : tracker.candidates) kept.push_back(keep_map(candidate.map));
    past_.push(frame) = {tracker, std::move(kept)};
}

bool TrackerHistory::restore(u32 frame, TrackerState& tracker) {
    past_.drop_from(frame);
    const Past* const past = past_.newest();
    if (!past) return false;

    const int restores = tracker.restores;
    tracker = past->tracker;
    tracker.restores = restores + 1;
    for (const KeptMap& kept : past->kept) {
        LevelMap& map = *kept.map;
        if (map.edits == kept.edits) continue;
        map.cells = *kept.cells_copy;
        map.pristine = kept.pristine;
        ++map.edits;  // never back to the old count: others may have seen it go by with other cells
    }
    return true;
}

}  // namespace render
