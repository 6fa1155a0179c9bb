#pragma once

#include "base/ring.h"
#include "render/history_span.h"
#include "render/track/tracker.h"

namespace render {

/// The tracker's state after each recent picture, with the cells that its maps had then. A picture costs one copy of
/// the state; cells are copied only when they have changed.
class TrackerHistory {
public:
    /// Replaces what is recorded for `frame` and later ones.
    void remember(u32 frame, const TrackerState& tracker);

    /// Takes the tracker and its maps back to the latest picture before `frame`. False when there is none.
    bool restore(u32 frame, TrackerState& tracker);

    std::size_t size() const { return past_.size(); }

private:
    struct KeptMap {
        std::shared_ptr<LevelMap> map;
        u64 edits = 0;
        std::shared_ptr<const Cells> cells_copy;
        std::shared_ptr<const Cells> pristine;
    };

    /// The followed map is always one of the candidates.
    using KeptMaps = SmallList<KeptMap, TrackerState::kMaxCandidates>;

    struct Past {
        u32 frame = 0;
        TrackerState tracker;
        KeptMaps kept;
    };

    void drop_from(u32 frame);
    KeptMap keep_map(const std::shared_ptr<LevelMap>& map);

    base::Ring<Past> past_;
};

}  // namespace render
