/*
 * Turns one job at a time into a finished frame. Each job first settles what may survive from the
 * last one: a remake replaces the builder and both frames, while a lesser reset or a change of art
 * or width only breaks continuity. Then the two frames trade places, so that the builder can read
 * the last picture while it fills the other.
 */
#include "render/picture_stream.h"

#include <utility>

#include "render/builder.h"

namespace render {

PictureStream::PictureStream() = default;
PictureStream::~PictureStream() = default;

const WideTracker* PictureStream::tracker() const { return builder_ ? &builder_->tracker : nullptr; }
const PhaseTimes* PictureStream::phase_times() const { return builder_ ? &builder_->phase_times : nullptr; }

void PictureStream::apply_resets(const ResetCounts& resets) {
    if (!builder_ || resets.builder_remakes != built_remakes) {
        builder_ = std::make_unique<Builder>();
        current_ = std::make_unique<Frame>();
        previous_ = std::make_unique<Frame>();
        built_tracker_resets = resets.tracker_resets;
        built_remakes = resets.builder_remakes;
        built_invalidations = resets.frame_invalidations;
    }
    // The counts are compared for difference, not for size, and stored in the same step. After a
    // remake they already match, so nothing is reset twice.
    if (std::exchange(built_invalidations, resets.frame_invalidations) != resets.frame_invalidations)
        current_->valid = previous_->valid = false;
    if (std::exchange(built_tracker_resets, resets.tracker_resets) != resets.tracker_resets) builder_->tracker.reset();
}

void PictureStream::follow_settings(const BuildInputs& inputs) {
    const u64 pack_serial = inputs.art ? inputs.art->serial : 0;
    if (inputs.art == built_pack && pack_serial == built_pack_serial && inputs.widescreen == built_wide) return;
    built_pack = inputs.art;
    built_pack_serial = pack_serial;
    built_wide = inputs.widescreen;
    carry_over(*builder_);
    // This runs before the swap in `run_job`, so the frame marked here becomes `previous_` and the
    // build gets null for it.
    current_->valid = false;
}

const Frame& PictureStream::run_job(const tss::Machine& machine, const BuildJob& job) {
    apply_resets(job.resets);
    follow_settings(job.inputs);
    std::swap(current_, previous_);
    build(*builder_, machine, job.inputs, previous_->valid ? previous_.get() : nullptr, *current_);

    Overlay& overlay = current_->overlay;
    overlay.hud = job.hud;
    overlay.timer = overlay.lives_on ? std::string_view{job.timer_text} : std::string_view{};
    return *current_;
}

}  // namespace render
