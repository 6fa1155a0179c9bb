// A builder and the two frames that it fills in turn, as the game record keeps them, for builds without a game.
#pragma once

#include <memory>

#include "render/builder.h"

namespace test {

struct BuildJob {
    render::BuildInputs inputs;
};

class PictureStream {
public:
    /// Builds the next picture. The result is valid until the next call.
    const render::Frame& run_job(const tss::Machine& machine, const BuildJob& job) {
        render::follow_settings(*builder_, *current_, built_pack_, built_pack_serial_, built_wide_, job.inputs);
        render::build_next(*builder_, current_, previous_, machine, job.inputs);
        built_once_ = true;
        return *current_;
    }

    /// The picture built last, and the tracker as that build left it. Null before the first job.
    const render::Frame* current() const { return built_once_ ? current_.get() : nullptr; }
    const render::WideTracker* tracker() const { return built_once_ ? &builder_->tracker : nullptr; }
    const render::PhaseTimes* phase_times() const { return built_once_ ? &builder_->phase_times : nullptr; }

private:
    std::unique_ptr<render::Builder> builder_ = std::make_unique<render::Builder>();
    std::unique_ptr<render::Frame> current_ = std::make_unique<render::Frame>();
    std::unique_ptr<render::Frame> previous_ = std::make_unique<render::Frame>();
    const render::ArtPack* built_pack_ = nullptr;
    u64 built_pack_serial_ = 0;
    bool built_wide_ = true;
    bool built_once_ = false;
};

}  // namespace test
