/*
 * Creates the SDL GPU device, settles what stays fixed for its life, and tears it down again. The
 * factory makes the raw device and claims the window, then passes both to an SDLDevice, whose
 * start picks the formats, makes the samplers and sets up the capture queue. The presentation mode
 * and the number of frames in flight can be changed later.
 */
#include "gfx/gpu/device.h"

#include <SDL3/SDL.h>

#include "base/log.h"
#include "base/switch.h"

namespace gfx {
namespace {

const base::Switch kDeeperOnFastDisplays{"VO_WIN_FIF2_OLD"};
const base::Switch kFramesInFlight{"VO_FRAMES_IN_FLIGHT", base::Switch::each_time};
const base::Switch kGpuDebug{"VO_GPU_DEBUG", base::Switch::each_time};

constexpr int kMostFramesInFlight = 3;

/// `lead` ends in ": ", and the media library says the rest.
std::string with_reason(const char* lead) { return std::string(lead) + SDL_GetError(); }

}  // namespace

// A display at 100 Hz or more gets 3 when the first switch is nonzero, and the rest get 2. The
// result is held to 1 to 3, so a setting of 5 gives 3 and one of 0 gives 1.
int initial_frames_in_flight(float refresh_hz) {
    const int usual = refresh_hz >= 100 && kDeeperOnFastDisplays.nonzero() ? 3 : 2;
    return std::clamp(kFramesInFlight.number(usual), 1, kMostFramesInFlight);
}

std::unique_ptr<Device> make_sdl_device(SDL_Window* window, const char* driver, bool vsync, std::string& error) {
    const bool debug = kGpuDebug.present();
    // A null or empty driver name leaves the choice to SDL.
    SDL_GPUDevice* gpu = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, debug,
                                             driver && *driver ? driver : nullptr);
    if (!gpu) {
        error = with_reason("no GPU device: ");
        return nullptr;
    }
    if (window && !SDL_ClaimWindowForGPUDevice(gpu, window)) {
        error = with_reason("the window: ");
        // No SDLDevice owns the device yet, so it has to be destroyed by hand here.
        SDL_DestroyGPUDevice(gpu);
        return nullptr;
    }
    auto device = std::make_unique<gpu::SDLDevice>(gpu, window);
    // On failure the destructor cleans up, so it has to cope with a start that stopped half way.
    if (!device->start(vsync, error)) return nullptr;
    return device;
}

namespace gpu {

bool SDLDevice::start(bool vsync, std::string& error) {
    if (window_) {
        // The mode can be null. A rate of 0 then counts as a slow display.
        const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window_));
        frames_in_flight_ = initial_frames_in_flight(mode ? mode->refresh_rate : 0);
        SDL_SetGPUAllowedFramesInFlight(gpu_,
                                        static_cast<u32>(frames_in_flight_));  // the count stands, whatever it answers
        base::log("frames in flight: %u", static_cast<unsigned>(frames_in_flight_));
    }
    if (!choose_formats(error) || !make_samplers(error)) return false;
    // This has to follow choose_formats, which finds the window's format; the queue uses it to
    // decide whether to swap red and blue.
    captures_.emplace(gpu_, window_format_ == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM ||
                                window_format_ == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM_SRGB);
    return set_vsync(vsync);
}

SDLDevice::~SDLDevice() {
    // Commands that were begun are submitted first, so that the wait below covers them too and
    // nothing is released while in use.
    if (commands_) submit();
    SDL_WaitForGPUIdle(gpu_);
    for (const auto& pair : samplers_)
        for (SDL_GPUSampler* sampler : pair) SDL_ReleaseGPUSampler(gpu_, sampler);
    SDL_ReleaseGPUTransferBuffer(gpu_, upload_ring_);
    // Reset by hand because the queue releases its buffers through `gpu_`. Left to the member
    // destructors, it would run after the device is destroyed.
    captures_.reset();
    release_off_screen();
    if (window_) SDL_ReleaseWindowFromGPUDevice(gpu_, window_);
    SDL_DestroyGPUDevice(gpu_);
}

bool SDLDevice::choose_formats(std::string& error) {
    const SDL_GPUShaderFormat offered = SDL_GetGPUShaderFormats(gpu_);
    // MSL wins when both are offered. With neither, the mask leaves 0, which the next test
    // catches.
    shader_format_ =
        offered & SDL_GPU_SHADERFORMAT_MSL ? SDL_GPU_SHADERFORMAT_MSL : offered & SDL_GPU_SHADERFORMAT_SPIRV;
    if (!shader_format_) {
        error = "no shader format this GPU takes";
        return false;
    }
    if (window_) window_format_ = SDL_GetGPUSwapchainTextureFormat(gpu_, window_);

    // Tried from the most precise down. The format has to serve both as a depth target and as a
    // texture that shaders sample.
    for (const SDL_GPUTextureFormat format :
         {SDL_GPU_TEXTUREFORMAT_D32_FLOAT, SDL_GPU_TEXTUREFORMAT_D24_UNORM, SDL_GPU_TEXTUREFORMAT_D16_UNORM}) {
        depth_format_ = format;
        if (SDL_GPUTextureSupportsFormat(gpu_, format, SDL_GPU_TEXTURETYPE_2D,
                                         SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET))
            return true;
    }
    error = "no depth format";
    return false;
}

bool SDLDevice::make_samplers(std::string& error) {
    SDL_GPUSamplerCreateInfo info{};
    info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    info.address_mode_u = info.address_mode_v = info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    // Set for all four samplers, but it counts only where enable_compare is on.
    info.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    for (const bool compare : {false, true}) {
        for (const bool linear : {false, true}) {
            info.min_filter = info.mag_filter = linear ? SDL_GPU_FILTER_LINEAR : SDL_GPU_FILTER_NEAREST;
            info.enable_compare = compare;
            samplers_[compare][linear] = SDL_CreateGPUSampler(gpu_, &info);
            if (!samplers_[compare][linear]) {
                error = with_reason("sampler: ");
                return false;
            }
        }
    }
    return true;
}

bool SDLDevice::set_vsync(bool on) {
    if (!window_) return true;
    const auto choose_mode = [&] {
        // Without vsync the immediate mode is preferred, then mailbox. With vsync on neither can
        // match, and the loop falls through to the mode that SDL supports on every window.
        for (const SDL_GPUPresentMode mode : {SDL_GPU_PRESENTMODE_IMMEDIATE, SDL_GPU_PRESENTMODE_MAILBOX})
            if (!on && SDL_WindowSupportsGPUPresentMode(gpu_, window_, mode)) return mode;
        return SDL_GPU_PRESENTMODE_VSYNC;
    };
    SDL_SetGPUSwapchainParameters(gpu_, window_, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, choose_mode());
    return true;
}

bool SDLDevice::set_frames_in_flight(int count) {
    close_passes();
    count = std::clamp(count, 1, kMostFramesInFlight);
    // The stored count changes only once SDL has accepted the new one, so frames_in_flight() keeps
    // reporting the old count after a refusal.
    if (!SDL_SetGPUAllowedFramesInFlight(gpu_, static_cast<u32>(count))) return false;
    frames_in_flight_ = count;
    return true;
}

}  // namespace gpu
}  // namespace gfx
