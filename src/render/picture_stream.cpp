#include "render/picture_stream.h"

#include "render/builder.h"

namespace render {

PictureStream::PictureStream() = default;
PictureStream::~PictureStream() = default;

const WideTracker* PictureStream::tracker() const { return builder_ ? &builder_->tracker : nullptr; }
const PhaseTimes* PictureStream::phase_times() const { return builder_ ? &builder_->phase_times : nullptr; }

void PictureStream::apply_resets(const ResetCounts& resets) {
    const ResetCounts built = std::exchange(built_resets_, resets);
    if (!builder_ || resets.builder_remakes != built.builder_remakes) {
        builder_ = std::make_unique<Builder>();
        current_ = std::make_unique<Frame>();
        previous_ = std::make_unique<Frame>();
    }
    if (resets.frame_invalidations != built.frame_invalidations) current_->valid = previous_->valid = false;
    if (resets.tracker_resets != built.tracker_resets) builder_->tracker.reset();
}

void PictureStream::follow_settings(const BuildInputs& inputs) {
    const Settings settings{inputs.art, inputs.art ? inputs.art->serial : 0, inputs.widescreen};
    if (std::exchange(built_settings_, settings) == settings) return;
    carry_over(*builder_);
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
