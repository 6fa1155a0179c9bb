/*
 * Opens the program's window, sizes it to the primary display, and moves it in and out of full
 * screen. Opening fills the window's display and the renderer first, because the frames-in-flight
 * note and the full-screen step both need the finished window. Full screen takes one of two paths:
 * a borderless window laid over the display, whose way back is kept in the Window record, or SDL's
 * own mode, whose state SDL keeps. The refresh rate and the picture's aspect are worked out from
 * whatever display and window size are current at the call.
 */
#include "app/window.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <optional>

#include "app/app.h"
#include "base/log.h"
#include "base/switch.h"
#include "text/lang.h"

namespace app {
namespace {

const base::Switch kOldFullscreen{"VO_FS_BORDERLESS_OLD"};
const base::Switch kFramesInFlight{"VO_FRAMES_IN_FLIGHT", base::Switch::each_time};
const base::Switch kDeeperOnFastDisplays{"VO_WIN_FIF2_OLD"};

constexpr double kFastDisplayHz = 90;

constexpr float kNarrowest = 4.0f / 3;
constexpr float kWidest = 32.0f / 9;

/// By the "widescreen" setting. 0 takes the window's.
constexpr std::array kAspects{kNarrowest, 0.0f, 16.0f / 10, 16.0f / 9, 21.0f / 9, kWidest};

/// 1280 x 720, or less on a display that has no room for that with the window's frame.
void choose_size(gfx::DisplayRequest& request) {
    constexpr float kWidth = 1280, kHeight = 720, kShare = 0.9f;
    float scale = 1;
    if (SDL_Rect room; SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &room)) {
        // Starting from 1 means the window is never enlarged, and taking the smallest ratio keeps
        // 16:9. With 1366 x 728 usable, the ratios are about 0.96 and 0.91, so the window becomes
        // 1165 x 655.
        scale = std::min({scale, room.w * kShare / kWidth, room.h * kShare / kHeight});
    }
    request.width = std::lround(kWidth * scale);
    request.height = std::lround(kHeight * scale);
}

/// Of the display that the window is on; none when the system does not say.
std::optional<double> display_rate(SDL_Window* window) {
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    return mode && mode->refresh_rate > 0 ? std::optional<double>(mode->refresh_rate) : std::nullopt;
}

/// Unless a switch chose the frames in flight.
void note_frames_in_flight(Window& window) {
    if (kFramesInFlight.present() || kDeeperOnFastDisplays.nonzero()) return;
    // An empty optional compares below every number, so an unknown rate counts as not fast.
    window.two_in_flight_on_fast_display =
        window.display.device->frames_in_flight() == 2 && display_rate(window.display.window) >= kFastDisplayHz;
}

void show_graphics_error(const gfx::DisplayError& error) {
    const std::string text = graphics_error_text(error);
    base::log("graphics: %s", text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, text.c_str(), nullptr);
}

void enter_borderless(Window& window) {
    SDL_Window* handle = window.display.window;
    SDL_Rect display;
    // Nothing has been changed yet here, so a failure leaves the window as it was and `borderless`
    // clear.
    if (!SDL_GetDisplayBounds(SDL_GetDisplayForWindow(handle), &display)) return;
    window.was_maximised = SDL_GetWindowFlags(handle) & SDL_WINDOW_MAXIMIZED;
    // The flag is read before this and the place after it: restoring first makes the saved
    // rectangle the ordinary window's, not the maximised one's. The sync waits for the restore to
    // take effect.
    if (window.was_maximised) SDL_RestoreWindow(handle);
    SDL_SyncWindow(handle);
    SDL_GetWindowPosition(handle, &window.windowed_place.x, &window.windowed_place.y);
    SDL_GetWindowSize(handle, &window.windowed_place.w, &window.windowed_place.h);

    SDL_SetWindowBordered(handle, false);
    SDL_SetWindowPosition(handle, display.x, display.y);
    SDL_SetWindowSize(handle, display.w, display.h);
    SDL_RaiseWindow(handle);
    window.borderless = true;
}

void leave_borderless(Window& window) {
    SDL_Window* handle = window.display.window;
    SDL_SetWindowBordered(handle, true);
    SDL_SyncWindow(handle);  // a window manager places the frame, which it has only now
    SDL_SetWindowSize(handle, window.windowed_place.w, window.windowed_place.h);
    SDL_SetWindowPosition(handle, window.windowed_place.x, window.windowed_place.y);
    // Comes last, so that un-maximising later returns to the saved rectangle.
    if (window.was_maximised) SDL_MaximizeWindow(handle);
    window.borderless = false;
}

}  // namespace

std::string graphics_error_text(const gfx::DisplayError& error) {
    if (error.missing_entry_point.empty()) return error.text;
    return lang::format(lang::Id::GL_MISSING, {{"name", error.missing_entry_point}});
}

bool open_window(App& app) {
    gfx::DisplayRequest request{.title = kTitle, .vsync = app.settings.vsync != 0, .data_folder = app.folders.data};
    choose_size(request);
    if (gfx::DisplayError error; !gfx::open_display(request, app.window.display, app.renderer, error)) {
        show_graphics_error(error);
        return false;
    }
    note_frames_in_flight(app.window);
    if (app.settings.fullscreen) app.set_fullscreen(true);
    return true;
}

void read_refresh_rate(Window& window) {
    const std::optional<double> rate = display_rate(window.display.window);
    window.refresh_known = rate.has_value();
    window.refresh_hz = rate.value_or(60);
    base::log("pacing: the display refreshes at %.2f Hz%s%s", window.refresh_hz,
              window.refresh_known ? "" : " (a guess)",
              window.two_in_flight_on_fast_display ? ", with 2 frames in flight" : "");
}

float picture_aspect(const App& app) {
    // The setting indexes the table directly, so it must be 0 to 5; 1 is the entry that follows
    // the window.
    if (const float chosen = kAspects[app.settings.picture.widescreen]; chosen != 0) return chosen;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(app.window.display.window, &width, &height);
    // The floor of 1 avoids dividing by zero: a size of 0 x 0 gives 0, which clamps to 4:3. A 1080
    // x 1920 window also gets 4:3, while 3440 x 1440 keeps its 2.39.
    return std::clamp(static_cast<float>(width) / std::max(height, 1), kNarrowest, kWidest);
}

bool borderless_fullscreen(const Settings& settings) {
    return !kOldFullscreen.present() && !settings.fullscreen_exclusive;
}

bool is_fullscreen(const Window& window) {
    // SDL's flag does not cover the borderless kind, which is just a resized window, so both are
    // asked.
    return window.borderless || SDL_GetWindowFlags(window.display.window) & SDL_WINDOW_FULLSCREEN;
}

void App::set_fullscreen(bool on) {
    // Leaving goes by the window's state, not the settings, so it still works if the kind of full
    // screen was changed meanwhile.
    if (!on && window.borderless) {
        leave_borderless(window);
    } else if (on && borderless_fullscreen(settings)) {
        // Entering twice would save the display-sized rectangle as the place to go back to.
        if (!window.borderless) enter_borderless(window);
    } else {
        SDL_SetWindowFullscreen(window.display.window, on);
    }
}

void toggle_fullscreen(App& app) {
    app.settings.fullscreen_chosen = 1;
    app.settings.fullscreen = !app.settings.fullscreen;
    app.set_fullscreen(app.settings.fullscreen);
}

}  // namespace app
