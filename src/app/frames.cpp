/*
 * Works out in each turn of the main loop how many game frames are due, runs them, and then paces
 * the loop. App::step_frames() measures the time since the last turn, hands over the settings and
 * sends the frames through run_frame(), which plays or rewinds one and then clears the taps.
 * end_turn() measures from the last_turn_ns that count_due_frames() stored, so it has to come
 * after step_frames() in a turn.
 */
#include "app/frames.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <utility>

#include "app/app.h"

namespace app {
namespace {

constexpr int kFastForwardSpeed = 4;

/// In fast forward every frame gets its picture, which keeps the side areas exact, while one takes less than this.
constexpr double kQuickBuildMs = 4;

// Device 0 is the keyboard, so player n's controller sits at 1 + n. Player 0 gets the keyboard's
// actions on top of his controller's.
Actions held_by_player(const Input& input, int player) {
    return input.held[1 + player].now() | (player == 0 ? input.held[kKeyboard].now() : 0);
}

bool held_by_anyone(const Input& input, Action action) {
    return std::ranges::any_of(input.held, [&](const HeldActions& held) { return held.now() & bit_of(action); });
}

// Seats hold device numbers, not players. The keyboard (0) borrows player 0's swap setting, and
// the clamp also keeps the index valid for an empty seat (-1), whose pad reads 0.
void fill_arena_pads(App& app) {
    for (int seat = 0; seat < kPlayers; ++seat) {
        const int device = app.input.arena_seats[seat];
        const int player = std::max(device - 1, 0);
        app.game.arena_pads[seat] =
            device == kNoDevice ? 0 : arena_pad_bits(app.input.held[device].now(), app.settings.players[player].swap);
    }
}

void play_frame(App& app) {
    // A key held since before the title came back would start the game behind the title menu's back.
    const bool title_menu = title_menu_open(app);
    const auto pad = [&](int player) -> u8 {
        return title_menu ? 0 : pad_bits(held_by_player(app.input, player), app.settings.players[player].swap);
    };
    fill_arena_pads(app);
    const bool pause = !title_menu && held_by_anyone(app.input, Action::Pause);
    app.game.step_frame(pad(0) | title_press(app), pad(1), pause);

    // The step leaves its sound in this buffer. Both the speakers and the recording must read it
    // before the clear, or the frame would be silent there.
    tss::Samples& samples = app.game.machine.samples;
    queue_game_sound(app.audio, samples);
    record_frame_sound(app.capture.sound, samples);
    samples.clear();
}

void run_frame(App& app, bool rewinding) {
    if (rewinding) {
        app.game.rewind_step();
        // A rewound frame adds an empty entry, so the recording still gets one per frame.
        record_frame_sound(app.capture.sound, {});
    } else {
        play_frame(app);
    }
    // Taps last for exactly one frame. Clearing them before the frame would lose a press that went
    // down and up between two frames.
    for (HeldActions& held : app.input.held) held.tapped = 0;
    follow_title(app);
    ++app.frames.run;
    ++app.frames.run_this_turn;
    app.pictures.new_frame = true;
}

int count_due_frames(App& app) {
    Frames& frames = app.frames;
    const u64 now = SDL_GetTicksNS();
    // The exchange stores this turn's start while giving back the last one, and end_turn() reads
    // the stored value again.
    frames.interval = (now - std::exchange(frames.last_turn_ns, now)) * 1e-9;
    if (runs_in_step(app)) return 1;
    return frames_due(frames.pacer, frames.interval, app.window.refresh_hz,
                      app.settings.vsync && app.window.refresh_known);
}

}  // namespace

void pass_settings(App& app) {
    const Settings& settings = app.settings;
    game::Game& game = app.game;
    game.rewind_on = settings.rewind;
    game.fm_on = settings.fm_music;
    game.timer_on = settings.run_timer;
    game.foods.choice = settings.food;

    const int view_width = gfx::picture_width(true, picture_aspect(app));
    // A new width asks for a new picture even when no frame runs, as when the window is reshaped
    // behind an open page.
    if (std::exchange(game.view_width, view_width) != view_width) app.pictures.new_frame = true;

    render::BuildInputs& inputs = game.inputs;
    inputs.widescreen = settings.picture.widescreen != 0;
    inputs.art = pack_for(app.packs, settings.picture.art);
    inputs.fx3d = settings.picture.fx3d != 0;
    inputs.shake = settings.picture.shake;
    inputs.hud = settings.picture.hud;
    inputs.seed_hud = settings.run_seed_hud;
    inputs.title_cursor = title_menu_open(app) ? app.title.cursor : -1;
}

bool game_is_stopped(App& app) {
    return !app.game.has_rom() || app.packs.pack_making || app.menus.active_menu() || app.menus.lobby.open ||
           app.menus.run_setup.open || app.transitions.iris;
}

void App::step_frames() {
    const int due = count_due_frames(*this);
    const bool stopped = game_is_stopped(*this);
    // Rewinding wins over fast forward when both are held, and the arena has no rewind.
    const bool rewinding = !stopped && settings.rewind && !game.in_arena() && held_by_anyone(input, Action::Rewind);
    frames.fast_forward = !stopped && !rewinding && held_by_anyone(input, Action::Fast);
    frames.run_this_turn = 0;
    pass_settings(*this);

    for (int left = frames.fast_forward ? due * kFastForwardSpeed : due; left > 0; --left) {
        if (stopped) {
            record_frame_sound(capture.sound, {});
            continue;
        }
        const bool was_in_arena = game.in_arena();
        const u64 frame_before = game.machine.frame;
        // Played or rewound, the frame counts as run, so frames.run grows in both directions of
        // game time.
        run_frame(*this, rewinding);
        // A new arena round runs hundreds of the console's frames in one step.
        if (was_in_arena && game.machine.frame != frame_before + 1) forget_lost_time(frames);
        const game::BuildWorker* worker = pictures.worker.get();
        // The last frame of the turn is left out, since only the ones before it would be
        // overwritten by a later frame.
        if (frames.fast_forward && left > 1 && worker && worker->timing().last_ms < kQuickBuildMs) {
            wait_for_worker(pictures);
            take_picture();
        }
    }

    const bool flowing = !stopped && !rewinding && !frames.fast_forward && !runs_in_step(*this);
    // Normal play shows a moment between the last two frames: with 100 frames run and a phase of
    // 0.25 the position is 99.25. Otherwise the newest frame is shown as it is, at 100.
    const double position = frames.run - 1.0 + (flowing ? frame_phase(frames.pacer) : 1);
    pictures.last_position = std::exchange(pictures.position, position);
}

// Both clocks must be reset: the pacer's debt, and the start from which the next interval is
// measured.
void forget_lost_time(Frames& frames) {
    frames.pacer.due_time = 0;
    frames.last_turn_ns = SDL_GetTicksNS();
}

void end_turn(App& app) {
    // Played-back input waits for a pack, however long that takes.
    const bool in_step = runs_in_step(app);
    if (!in_step || !app.packs.pack_making) ++app.frames.turn;

    const bool unlimited = in_step || (!app.settings.vsync && app.screen.visible);
    if (unlimited && !app.packs.pack_making) return;
    constexpr double kShortestShare = 0.9;  // of a refresh; a present that waits for the display takes all of it
    // At 60 Hz this is 15 ms, so a turn that took 4 ms sleeps for another 11.
    const u64 shortest_ns = static_cast<u64>(kShortestShare * 1e9 / app.window.refresh_hz);
    const u64 taken_ns = SDL_GetTicksNS() - app.frames.last_turn_ns;
    if (taken_ns < shortest_ns) SDL_DelayNS(shortest_ns - taken_ns);
}

}  // namespace app
