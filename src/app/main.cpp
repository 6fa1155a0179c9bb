/*
 * Takes the process from launch to exit: it parses the command line, starts SDL, sets up one App,
 * runs turns until a quit is due and then tears everything down. Setup has a fixed order, since
 * the folders lead to the log and the settings, and the window brings the device that the tools
 * need. A turn takes input first, then steps the game, then draws and measures. A failed start
 * leaves through the same teardown as a normal exit, so the teardown checks for a window and a
 * device before it uses them.
 */
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/draw.h"
#include "app/platform/platform.h"
#include "base/log.h"
#include "render/icons.h"

namespace app {
namespace {

constexpr int kUsageStatus = 2;

void read_files(App& app) {
    app.folders = find_folders();
    open_log(app.folders.data);
    base::log("vaskorlo %s: data in %s", kVersion, app.folders.data.c_str());
    app.settings = load_settings(settings_path(app));
    repair_key_bindings(app.settings.keys);
    ui::set_food_icon(app.game.icons, app.settings.food == game::kHamburger);  // before any frame of the game says so
    apply_language(app);
    load_packs(app);
}

void start_tools(App& app) {
    Capture& capture = app.capture;
    start_playback(capture.playback);
    start_sound_file(capture.sound);
    start_video(capture.video);
    start_pace_log(capture.pace_log, app.folders.data);
    // Dereferences the device, so the tools may start only after open_window has succeeded.
    start_pace_probe(capture.pace_probe, *app.window.display.device);
}

/// The reason when the subsystem could not start; none when it did.
std::optional<std::string> start_subsystem(SDL_InitFlags subsystem) {
    if (SDL_InitSubSystem(subsystem)) return std::nullopt;
    // The text is copied into a string, as a later SDL error would replace what SDL_GetError
    // points to.
    return SDL_GetError();
}

/// The program goes on without sound or controllers. Their failures wait for the log.
struct MediaStart {
    std::optional<std::string> no_sound;
    std::optional<std::string> no_controllers;
};

/// Video, then sound and controllers. None when there is no display.
std::optional<MediaStart> start_media() {
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        base::trace("graphics: there is no display: %s\n", SDL_GetError());
        return std::nullopt;
    }
    MediaStart media{.no_sound = start_subsystem(SDL_INIT_AUDIO), .no_controllers = start_subsystem(SDL_INIT_GAMEPAD)};
    // An empty reason means that the subsystem started.
    if (!media.no_controllers) platform::keep_controller_library();
    return media;
}

bool start(App& app, const CommandLine& line, const MediaStart& media) {
    read_files(app);
    if (media.no_sound) base::log("sound: none: %s", media.no_sound->c_str());
    if (media.no_controllers) base::log("input: no controllers: %s", media.no_controllers->c_str());
    if (!open_window(app)) return false;
    app.list_presets();
    app.apply_shader();
    start_pictures(app.pictures);
    read_refresh_rate(app.window);
    open_audio(app.audio, app.settings.volume);
    // Rows take their labels in the current language, which read_files has applied by now.
    app.build_menu();
    start_tools(app);

    app.game.build_in_step = false;
    if (line.interpreter) app.game.wanted_runner = recomp::Runner::Interpreter;
    find_rom(app, line.rom);
    forget_lost_time(app.frames);
    return true;
}

void measure_pace(App& app) {
    gfx::Device& device = *app.window.display.device;
    // Seconds become milliseconds: an interval of 0.02 is written as 20. Without a picture worker
    // the build time is 0, and a negative swap wait is raised to 0.
    const PaceSample sample{
        .turn = app.frames.turn,
        .interval_ms = app.frames.interval * 1000,
        .frames = app.frames.run_this_turn,
        .locked = app.frames.pacer.interval != 0,
        .build_ms = app.pictures.worker ? app.pictures.worker->timing().last_ms : 0,
        .swap_wait_ms = std::max(device.swap_wait_ms(), 0.0),
        .sound_queue_ms = queued_seconds(app.audio) * 1000,
    };
    write_pace_row(app.capture.pace_log, sample);
    step_pace_probe(app.capture.pace_probe, device, sample, app.window.refresh_hz);
}

// The event queue is emptied before the game steps, so a press can count in this same turn.
// Measuring comes after the presentation and before end_turn, so that the row describes the turn
// just drawn.
void run_turn(App& app) {
    play_back(app.capture.playback, app.frames.turn, app.window.display.window);
    for (SDL_Event event; SDL_PollEvent(&event);) handle_event(app, event);
    take_picked_rom(app);
    follow_pack_making(app);
    advance_transitions(app);

    app.step_frames();
    note_milestones(app.capture.milestones, app.game);
    update_rumble(app);
    app.take_picture();
    app.draw_and_present();

    measure_pace(app);
    end_turn(app);
}

// Also runs when open_window has failed, so the calls without a check must accept tools that were
// never started. The video is finished before close_display, because it needs the device.
void shut_down(App& app) {
    stop_pack_making(app);
    if (app.window.display.window) app.save_preset();
    if (app.window.display.device) finish_video(app.capture.video, *app.window.display.device);
    finish_sound_file(app.capture.sound);
    close_controllers(app.input);
    stop_playback(app.capture.playback);
    gfx::close_display(app.window.display, app.renderer);
    close_audio(app.audio);
    SDL_Quit();
}

}  // namespace
}  // namespace app

int main(int argc, char** argv) {
    platform::prefer_smooth_scheduling();
    // Drops the program name: an argc of 3 leaves two arguments. With an argc of 0 the offset is 0
    // too, since an offset of 1 would lie outside the span.
    const auto line = app::parse_command_line(std::span(argv, argc).subspan(argc > 0));
    if (!line) {
        base::trace("%s", app::kUsage);
        return app::kUsageStatus;
    }

    const auto media = app::start_media();
    if (!media) {
        SDL_Quit();
        return EXIT_FAILURE;
    }
    auto state = std::make_unique<app::App>();
    const bool started = app::start(*state, *line, *media);
    while (started && !app::quit_is_due(*state)) app::run_turn(*state);
    app::shut_down(*state);
    // The App is destroyed while the log is still open. SDL has already quit, so whatever needs
    // SDL must be released in shut_down and not be left to a destructor.
    state.reset();
    app::close_log();
    return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
