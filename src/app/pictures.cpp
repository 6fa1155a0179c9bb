/*
 * Carries frames of the game to the renderer, building their pictures on a worker thread if there
 * is one and in place if not. begin_picture records what it builds in the building fields and
 * submits the game; collect later hands the finished frame to show, which copies those fields to
 * the shown ones. exchange_pictures begins the next picture only when the worker is idle, so the
 * building fields still belong to the frame that collect receives.
 */
#include "app/pictures.h"

#include <SDL3/SDL_cpuinfo.h>

#include <algorithm>

#include "app/app.h"
#include "app/platform/platform.h"
#include "base/log.h"
#include "base/switch.h"

namespace app {
namespace {

/// Show each picture in the turn that ran its frame, rather than in the next, by waiting a little for the worker.
const base::Switch kAhead{"VO_AHEAD"};
const base::Switch kOneCore{"VO_ONE_CORE", base::Switch::each_time};
const base::Switch kWingLog{"VO_WING_LOG", base::Switch::each_time};
constexpr double kAheadWaitMs = 6;

bool needs_canvas(Pictures& pictures, const render::BuildInputs& inputs, const tss::Machine& machine) {
    if (inputs.title_cursor >= 0 || inputs.run_stage >= 0 || inputs.arena) return true;
    if (msgtext::render_state(inputs.messages).drawing) return true;
    // Reached only when the tests above say no, so after an earlier return the scratch list still
    // holds what an older call put there.
    endtext::placements(inputs.ending, machine, pictures.ending_letters);
    return !pictures.ending_letters.empty();
}

std::array<int, 3> resets_of(const game::Game& game) {
    return {game.tracker_resets, game.builder_remakes, game.frame_invalidations};
}

void show(App& app, const render::Frame& frame, const u32* console_picture) {
    Pictures& pictures = app.pictures;
    // Copied now, because begin_picture writes the next picture's state over building_state.
    pictures.shown_state = pictures.building_state;
    app.renderer.take_frame(frame, console_picture);
    pictures.overlay = frame.overlay;
    pictures.shown = pictures.building;
    pictures.needs_canvas = pictures.building_needs_canvas;
    pictures.shaking = frame.view_x != 0 || frame.view_y != 0;
    pictures.fresh = true;
    if (pictures.wing_log) {
        const auto [places, motions] = render::sprite_digest(frame.sprites);
        const std::string line =
            base::format("%u %016llx %016llx\n", frame.number, static_cast<unsigned long long>(places),
                         static_cast<unsigned long long>(motions));
        std::fputs(line.c_str(), pictures.wing_log.get());
    }
}

void begin_picture(App& app) {
    Pictures& pictures = app.pictures;
    game::Game& game = app.game;
    pass_settings(app);
    game.keep_edits();  // the language or the food may have changed while the game stood still
    game.refresh_inputs();
    pictures.new_frame = false;
    pictures.building = app.frames.run;
    pictures.building_needs_canvas = needs_canvas(pictures, game.inputs, game.machine);
    if (pictures.worker) {
        PictureState& state = pictures.building_state;
        // The snapshot and the counts are taken from the game as it is submitted, before it runs
        // on, so they match the picture.
        game::take_snapshot(game, state.snapshot);
        state.resets = resets_of(game);
        // An arena's state is not kept, so shown_state gives null for its picture.
        state.kept = !game.in_arena();
        pictures.worker->submit(game);
    } else {
        pictures.building_state.kept = false;  // the picture is of the game as it is
        game.build_frame();
        show(app, *game.current, game.machine.vdp.picture.data());
    }
}

/// Shows what the worker has finished, and says whether it is free.
bool collect(App& app) {
    // Without a worker, begin_picture has built and shown its picture by the time it returns, so
    // nothing is ever pending.
    if (!app.pictures.worker) return true;
    const game::BuildWorker::Look look = app.pictures.worker->look();
    if (look.frame) show(app, *look.frame, look.picture);
    return look.idle;
}

void exchange_pictures(App& app) {
    if (collect(app) && app.pictures.new_frame && app.game.has_rom() && !app.packs.pack_making) begin_picture(app);
}

}  // namespace

void start_pictures(Pictures& pictures) {
    if (SDL_GetNumLogicalCPUCores() >= 2 && !kOneCore.present()) {
        pictures.worker = std::make_unique<game::BuildWorker>(
            [] { platform::set_thread_scheduling(platform::Priority::AboveNormal); });
        base::log("pictures built on a second core");
    }
    if (kWingLog.present()) pictures.wing_log = base::open_file(kWingLog.text(), "w");
}

void wait_for_worker(Pictures& pictures) {
    if (pictures.worker) pictures.worker->wait_idle();
}

void App::take_picture() {
    if (runs_in_step(*this)) return take_picture_now(*this);
    exchange_pictures(*this);
    // Waits up to 6 ms. If the worker is not done by then, a later exchange shows the picture.
    if (pictures.worker && kAhead.nonzero() && pictures.worker->wait_idle_for(kAheadWaitMs)) collect(*this);
}

void take_picture_now(App& app) {
    // The first wait frees the worker, so that the exchange can begin a picture of the present
    // state; the second lets collect show it. Without a worker the exchange does it all.
    wait_for_worker(app.pictures);
    exchange_pictures(app);
    wait_for_worker(app.pictures);
    collect(app);
}

const game::Snapshot* shown_state(const Pictures& pictures, const game::Game& game) {
    const PictureState& state = pictures.shown_state;
    return state.kept && state.resets == resets_of(game) ? &state.snapshot : nullptr;
}

void drop_picture_in_making(Pictures& pictures) {
    if (!pictures.worker) return;
    pictures.worker->wait_idle();
    // Takes a finished frame and throws it away, or the next collect would show it.
    pictures.worker->look();
    pictures.building_state.kept = pictures.shown_state.kept = false;
}

float picture_phase(const Pictures& pictures) {
    // The worker's picture comes a turn late, so its motion goes by the time of the turn before.
    const bool late = pictures.worker && !kAhead.nonzero();
    // With shown at 100, a position of 99.4 gives 0.4 and one of 100.2 gives 1. The 1.0 makes this
    // a subtraction of doubles: in u64, a shown of 0 would wrap.
    return std::clamp((late ? pictures.last_position : pictures.position) - (pictures.shown - 1.0), 0.0, 1.0);
}

}  // namespace app
