// The window with its graphics device: SDL GPU where that works, and OpenGL where it does not.
#pragma once

#include <SDL3/SDL_video.h>

#include "gfx/renderer.h"

namespace gfx {

struct DisplayRequest {
    std::string title;
    int width = 0;
    int height = 0;
    bool vsync = true;
    std::string data_folder;  ///< with its closing slash; it takes the start-up marker
};

struct DisplayError {
    std::string text;
    std::string missing_entry_point;  ///< of OpenGL, when that is the reason
};

struct Display {
    SDL_Window* window = nullptr;
    SDL_GLContext gl_context = nullptr;  ///< null on the SDL GPU device
    std::unique_ptr<Device> device;
    bool vsync = true;
    std::string marker;  ///< the path of the start-up marker, while this run's is on disk
};

/// Makes the window and the device, and sets up the renderer on them. SDL's video must be initialised. After a failure
/// nothing is left open.
///
/// A driver can crash the process while it starts. A marker file therefore stands from just before the SDL GPU device
/// is made until the first picture is presented, and a run that finds it goes straight to OpenGL.
bool open_display(const DisplayRequest& request, Display& display, Renderer& renderer, DisplayError& error);

/// Releases the renderer, then the device and the window.
void close_display(Display& display, Renderer& renderer);

/// This refresh's window target, or null when there is nothing to draw into or to present.
Texture* acquire_target(Display& display);

/// Ends a refresh that had a target.
void present(Display& display);

void set_vsync(Display& display, bool on);

}  // namespace gfx
