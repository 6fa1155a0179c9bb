// A builder and the two frames that it fills in turn. The worker has one, and so has a game that builds for itself.
#pragma once

#include <memory>
#include <string>

#include "core/machine.h"
#include "render/inputs.h"

namespace render {

struct Builder;
struct WideTracker;
struct PhaseTimes;

/// The game breaks a stream's continuity by raising one of these counts.
struct ResetCounts {
    int tracker_resets = 0;       ///< the level may have changed behind the same addresses: forget the map
    int builder_remakes = 0;      ///< forget everything
    int frame_invalidations = 0;  ///< the next picture does not follow from the last
};

/// All that one picture needs from the game besides its machine.
struct BuildJob {
    BuildInputs inputs;  ///< with the view already narrowed by `set_view_width`
    HudInfo hud;
    std::string timer_text;  ///< shown whenever the lives are
    ResetCounts resets;
};

/// It takes no memory until its first job.
class PictureStream {
public:
    PictureStream();
    ~PictureStream();

    /// Builds the next picture. The result is valid until the next call.
    const Frame& run_job(const tss::Machine& machine, const BuildJob& job);

    /// The picture built last, and the tracker as that build left it. Null before the first job.
    const Frame* current() const { return current_.get(); }
    const WideTracker* tracker() const;
    const PhaseTimes* phase_times() const;

private:
    void apply_resets(const ResetCounts& resets);
    void follow_settings(const BuildInputs& inputs);

    std::unique_ptr<Builder> builder_;
    std::unique_ptr<Frame> current_, previous_;

    // What the builder was made for, and the counts it has followed.
    const ArtPack* built_pack = nullptr;
    u64 built_pack_serial = 0;  ///< a pack can be loaded anew in place
    bool built_wide = true;
    int built_tracker_resets = 0;
    int built_remakes = 0;
    int built_invalidations = 0;
};

}  // namespace render
