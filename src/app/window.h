#pragma once

#include <SDL3/SDL_rect.h>

#include "app/settings.h"
#include "gfx/display.h"

namespace app {

struct App;

struct Window {
    gfx::Display display;
    double refresh_hz = 60;
    bool refresh_known = false;  ///< a guessed rate is never locked to
    /// The device kept its usual 2 frames in flight on a display of 90 Hz or more, as the pacing's log line tells.
    bool two_in_flight_on_fast_display = false;

    /// While a borderless window covers the display: what to go back to.
    bool borderless = false;
    SDL_Rect windowed_place{};
    bool was_maximised = false;
};

/// Tells the player why when it fails.
bool open_window(App& app);

/// What the player is told when no graphics device starts: the missing entry point of OpenGL in the current language,
/// or the reason as it stands.
std::string graphics_error_text(const gfx::DisplayError& error);

/// Again whenever the window may be on another display.
void read_refresh_rate(Window& window);

/// The picture's width over its height, as the "widescreen" setting and the window have it.
float picture_aspect(const App& app);

/// Whether full screen means a borderless window rather than the system's own kind.
bool borderless_fullscreen(const Settings& settings);
bool is_fullscreen(const Window& window);

/// The player's wish: it also changes the setting.
void toggle_fullscreen(App& app);

}  // namespace app
