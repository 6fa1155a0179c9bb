/*
 * Opens the window with a graphics device and runs the two ends of a refresh. open_display tries
 * SDL GPU first, then OpenGL in a fresh window, and the renderer is set up on whichever device was
 * made. Each refresh then goes through acquire_target and, if that gave a target, present. The
 * path in `display.marker` links the steps: open_sdl_gpu sets it, and the first present, a refused
 * start or close_display clears it.
 */
#include "gfx/display.h"

#include <SDL3/SDL.h>

#include <utility>

#include "base/bytes.h"
#include "base/file.h"
#include "base/log.h"
#include "base/switch.h"

namespace gfx {
namespace {

// "opengl" skips SDL GPU, and other text goes to make_sdl_device as the driver name. Setting it at
// all also turns the marker off, so an explicit choice is tried whatever happened before.
const base::Switch kGfx{"VO_GFX", base::Switch::each_time};
const base::Switch kGpuMarkerOld{"VO_GPU_MARKER_OLD", base::Switch::each_time};
const base::Switch kLowDpi{"VO_LOW_DPI", base::Switch::each_time};
const base::Switch kAcquireLate{"VO_ACQUIRE_LATE", base::Switch::each_time};

constexpr const char* kMarkerName = "gpu-start.crashed";
constexpr std::string_view kMarkerText = "v1.0.0";
constexpr std::size_t kLongestMarker = 256;

/// A marker of another build says nothing about this one, and is deleted.
bool gpu_crashed_before(const std::string& marker) {
    if (!base::file_exists(marker)) return false;
    Bytes content;
    base::load_file(marker, kLongestMarker, content);
    // Trimmed first, so white space around the text does not make the marker count as another
    // build's.
    if (base::trim(base::as_text(content)) == kMarkerText) {
        base::log(
            "graphics: the GPU (SDL_GPU) crashed the game starting before (%s is there): OpenGL; delete it to try the "
            "GPU again",
            marker.c_str());
        return true;
    }
    base::remove_file(marker);
    base::log("graphics: another build's gpu-start.crashed (%s): deleted, the GPU tried again", marker.c_str());
    return false;
}

void remove_marker(Display& display, const char* reason) {
    if (display.marker.empty()) return;
    // The exchange empties the path, so the first caller deletes the file and later calls return
    // at once. That lets `present` call this on every refresh.
    base::remove_file(std::exchange(display.marker, {}));
    base::log("graphics: gpu-start.crashed removed (%s)", reason);
}

// Returns false in every case, so that a caller can report and fail in one expression. Call it
// right after the SDL call that failed, before another one replaces the error text.
bool sdl_failure(const char* what, std::string& error) {
    error = base::format("%s: %s", what, SDL_GetError());
    return false;
}

bool make_window(const DisplayRequest& request, SDL_WindowFlags flags, Display& display, std::string& error) {
    display.window =
        SDL_CreateWindow(request.title.c_str(), request.width, request.height, SDL_WINDOW_RESIZABLE | flags);
    return display.window || sdl_failure("the window", error);
}

// The order matters: the renderer's objects belong to the device, and the OpenGL device deletes
// its objects while its context still exists. Handles are nulled as they go, so a second call does
// not destroy them twice.
void tear_down(Display& display, Renderer& renderer) {
    renderer.release();
    display.device.reset();
    if (display.gl_context) SDL_GL_DestroyContext(std::exchange(display.gl_context, nullptr));
    if (display.window) SDL_DestroyWindow(std::exchange(display.window, nullptr));
}

bool open_sdl_gpu(const DisplayRequest& request, Display& display, Renderer& renderer) {
    const bool use_marker = !kGfx.present() && !kGpuMarkerOld.nonzero();
    const std::string marker = request.data_folder + kMarkerName;
    // The marker is looked at last, since the look can delete it; a run that does not try the GPU
    // leaves the file alone.
    if (kGfx.text() == "opengl" || !sdl_device_available() || (use_marker && gpu_crashed_before(marker))) return false;

    std::string error;
    const SDL_WindowFlags density = kLowDpi.nonzero() ? 0 : SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (make_window(request, density, display, error)) {
        // The path is kept only if the file was written, so remove_marker deletes nothing that
        // this run did not create.
        if (use_marker && base::write_file(marker, base::as_bytes(kMarkerText))) display.marker = marker;
        display.device = make_sdl_device(display.window, kGfx.text().c_str(), request.vsync, error);
        // The marker stays on disk after success, because the first presented picture has yet to
        // prove the driver.
        if (display.device && renderer.init(*display.device, error)) return true;
    }
    // Renderer and device go before the marker, so a crash while they are released still leaves it
    // for the next start. tear_down then releases the renderer again, so `release` has to accept a
    // repeated call and a renderer that was never set up.
    renderer.release();
    display.device.reset();
    remove_marker(display, "SDL_GPU refused cleanly");
    base::log("SDL_GPU: %s: OpenGL instead", error.c_str());
    tear_down(display, renderer);
    return false;
}

bool open_opengl(const DisplayRequest& request, Display& display, Renderer& renderer, DisplayError& error) {
    // SDL reads these attributes when it creates the window and the context, so they come before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!make_window(request, SDL_WINDOW_OPENGL, display, error.text)) return false;
    display.gl_context = SDL_GL_CreateContext(display.window);
    if (!display.gl_context || !SDL_GL_MakeCurrent(display.window, display.gl_context))
        return sdl_failure("OpenGL 3.3", error.text);
    if (!load_gl(SDL_GL_GetProcAddress, error.missing_entry_point)) {
        error.text = "OpenGL 3.3: no " + error.missing_entry_point;
        return false;
    }
    display.device = make_gl_device();
    if (!renderer.init(*display.device, error.text)) return false;
    // Comes after the device is made, because set_vsync asks the device first.
    set_vsync(display, request.vsync);
    return true;
}

}  // namespace

bool open_display(const DisplayRequest& request, Display& display, Renderer& renderer, DisplayError& error) {
    // The SDL GPU path hands vsync to make_sdl_device and never calls set_vsync, so the field is
    // filled here.
    display.vsync = request.vsync;
    // A failed OpenGL attempt can leave a window, context or device behind, which tear_down then
    // closes.
    if (!open_sdl_gpu(request, display, renderer) && !open_opengl(request, display, renderer, error)) {
        tear_down(display, renderer);
        return false;
    }
    base::log("graphics: %s", display.device->name());
    if (kAcquireLate.nonzero()) display.device->set_acquire_late(true);
    return true;
}

void close_display(Display& display, Renderer& renderer) {
    tear_down(display, renderer);
    remove_marker(display, "a clean exit");
}

Texture* acquire_target(Display& display) {
    int width = 0;
    int height = 0;
    // Asks for pixels, not window units: at a density of 2, a 640 by 480 window needs a 1280 by
    // 960 target. If the call fails, the sizes may stay 0, for which the OpenGL device returns
    // null.
    SDL_GetWindowSizeInPixels(display.window, &width, &height);
    return display.device->acquire_target(width, height);
}

void present(Display& display) {
    display.device->submit();
    if (display.gl_context) {
        SDL_GL_SwapWindow(display.window);
        // Otherwise the driver queues refreshes ahead, which adds lag and hides when the swap happened.
        if (display.vsync) display.device->wait_idle();
    }
    // Last, so that a crash in the first `submit` still finds the marker on disk.
    remove_marker(display, "a picture was presented");
}

void set_vsync(Display& display, bool on) {
    display.vsync = on;
    // GLDevice keeps the base version, which returns false, so OpenGL goes on to the swap
    // interval.
    if (display.device->set_vsync(on)) return;
    // Some drivers refuse the first request after a context is made.
    if (!SDL_GL_SetSwapInterval(on ? 1 : 0) && on) SDL_GL_SetSwapInterval(1);
}

}  // namespace gfx
