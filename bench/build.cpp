#include <benchmark/benchmark.h>

#include <chrono>

#include "render/builder.h"
#include "support/picture_stream.h"
#include "support/player.h"
#include "support/route.h"
#include "support/sample_art.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kLevel = 2;

/// The input that wins the level.
const Bytes& route() {
    static const Bytes pads = test::find_route(*test::playing_level(kLevel)).value();
    return pads;
}

/// Plays the level with a new builder, giving `took` the time of each picture for as long as it returns true.
/// With `onwards` it goes on through the level's end and the map into the next level.
template <class Took, class Phases = void (*)(const render::PhaseTimes&)>
bool play(
    bool with_art, bool onwards, Took took, Phases phases = [](const render::PhaseTimes&) {}) {
    const auto machine = test::playing_level(kLevel);
    machine->quiet = false;
    const render::ArtPack art = test::sample_art(*machine);
    test::PictureStream stream;
    test::BuildJob job;
    job.inputs.art = with_art ? &art : nullptr;
    render::set_view_width(job.inputs, render::kCanvasWidth);
    stream.run_job(*machine, job);
    for (std::size_t frame = 0; frame < route().size() + (onwards ? 900 : 0); ++frame) {
        test::hold(*machine, frame < route().size() ? route()[frame] : 0);
        const auto start = std::chrono::steady_clock::now();
        const render::Frame& picture = stream.run_job(*machine, job);
        const Seconds time = std::chrono::steady_clock::now() - start;
        phases(*stream.phase_times());
        if ((onwards || picture.cam_dx != 0) && !took(frame, time.count())) return false;
    }
    return true;
}

/// One picture at the full width while the level scrolls.
void build(benchmark::State& state, bool with_art) {
    const auto took = [&](std::size_t, double seconds) {
        if (!state.KeepRunning()) return false;
        state.SetIterationTime(seconds);
        return true;
    };
    while (play(with_art, false, took)) {
    }
}

/// The slowest picture of a play-through with art. Each counts with its best of three times, which leaves out what
/// the system adds.
void build_slowest(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> best;
        for (int attempt = 0; attempt < 3; ++attempt) {
            play(true, true, [&](std::size_t frame, double seconds) {
                if (attempt == 0) best.push_back(seconds);
                best[frame] = std::min(best[frame], seconds);
                return true;
            });
        }
        state.SetIterationTime(std::ranges::max(best));
    }
}

/// A picture with art while the level scrolls, with the mean time of each phase as a share of the whole.
void build_phases(benchmark::State& state) {
    render::PhaseTimes sums;
    double pictures = 0;
    const auto took = [&](std::size_t, double seconds) {
        if (!state.KeepRunning()) return false;
        state.SetIterationTime(seconds);
        return true;
    };
    const auto phases = [&](const render::PhaseTimes& times) {
        for (std::size_t phase = 0; phase < times.ms.size(); ++phase) sums.ms[phase] += times.ms[phase];
        ++pictures;
    };
    while (play(true, false, took, phases)) {
    }
    double whole = 0;
    for (const double ms : sums.ms) whole += ms;
    for (std::size_t phase = 0; phase < sums.ms.size(); ++phase)
        state.counters[std::string(render::kPhaseNames[phase].substr(7))] = whole > 0 ? sums.ms[phase] / whole : 0;
}

void build_plain(benchmark::State& state) { build(state, false); }
void build_art(benchmark::State& state) { build(state, true); }

}  // namespace

BENCHMARK(build_plain)->UseManualTime();
BENCHMARK(build_art)->UseManualTime();
BENCHMARK(build_phases)->UseManualTime();
BENCHMARK(build_slowest)->UseManualTime()->Iterations(1);
