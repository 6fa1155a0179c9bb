// The life of a command buffer: the window target, passes and presenting.
#include <SDL3/SDL.h>

#include "gfx/gpu/device.h"

namespace gfx::gpu {

/// The command buffer being recorded, opened when there is none. Null only when the device is lost.
SDL_GPUCommandBuffer* SDLDevice::commands() {
    if (!commands_) commands_ = SDL_AcquireGPUCommandBuffer(gpu_);
    return commands_;
}

/// Hands over the command buffer, if there is one, for submission. That presents any image it holds, so a later pass
/// into the window has to ask for another.
SDL_GPUCommandBuffer* SDLDevice::finish_commands() {
    close_passes();
    window_image_.handle = nullptr;
    image_asked_ = false;
    cycle_ring_ = true;
    return std::exchange(commands_, nullptr);
}

bool SDLDevice::submit_and_wait() {
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(finish_commands());
    if (!fence) return false;
    const bool done = SDL_WaitForGPUFences(gpu_, true, &fence, 1);
    SDL_ReleaseGPUFence(gpu_, fence);
    return done;
}

void SDLDevice::end_copy_pass() {
    if (copy_pass_) SDL_EndGPUCopyPass(std::exchange(copy_pass_, nullptr));
}

void SDLDevice::close_passes() {
    end_copy_pass();
    end_pass();
}

/// Asks for the window's image, once for each command buffer, and tells whether there is one. The GPU API refuses
/// the image while a pass is open, the copy pass of this refresh's uploads too.
bool SDLDevice::wait_for_image() {
    close_passes();
    if (std::exchange(image_asked_, true)) return window_image_.handle != nullptr;
    u32 width = 0;
    u32 height = 0;
    const u64 start = SDL_GetPerformanceCounter();
    const bool answered =
        SDL_WaitAndAcquireGPUSwapchainTexture(commands(), window_, &window_image_.handle, &width, &height);
    swap_wait_ms_ = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                    static_cast<double>(SDL_GetPerformanceFrequency());
    if (!answered) window_image_.handle = nullptr;
    if (!window_image_.handle) return false;
    window_image_.width = static_cast<int>(width);
    window_image_.height = static_cast<int>(height);
    return true;
}

/// Gives the window image its size for this refresh. False when there is nothing to draw into.
bool SDLDevice::size_window_image() {
    if (!window_ || !commands()) return false;
    window_image_.format = TexFormat::BGRA8;
    if (!acquire_late_) return wait_for_image();
    int width = 0;
    int height = 0;
    if (!SDL_GetWindowSizeInPixels(window_, &width, &height) || width <= 0 || height <= 0) return false;
    window_image_.width = width;
    window_image_.height = height;
    swap_wait_ms_ = 0;  // until a pass into the window waits for its image
    return true;
}

bool SDLDevice::prepare_off_screen() {
    if (off_screen_.handle && off_screen_.width == window_image_.width && off_screen_.height == window_image_.height)
        return true;
    release_off_screen();
    off_screen_ = window_image_;
    off_screen_.handle = create_texture(off_screen_.width, off_screen_.height, window_format_,
                                        SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    return off_screen_.handle != nullptr;
}

void SDLDevice::release_off_screen() {
    SDL_ReleaseGPUTexture(gpu_, std::exchange(off_screen_.handle, nullptr));
    off_screen_in_use_ = off_screen_drawn_ = false;
}

Texture* SDLDevice::acquire_target(int& width, int& height) {
    off_screen_in_use_ = false;
    if (!size_window_image()) {
        submit();  // the caller will not, and uploads would pile up for as long as the window is minimised
        return nullptr;
    }
    width = window_image_.width;
    height = window_image_.height;
    off_screen_in_use_ = (capture_rows_.on || keep_picture_) && prepare_off_screen();
    if (off_screen_in_use_) return &off_screen_;
    off_screen_drawn_ = false;
    return &window_image_;
}

void SDLDevice::begin_pass(Texture* colour, Texture* depth, const Vec4* clear, u8 flags) {
    end_copy_pass();
    pipeline_ = nullptr;
    if (!commands() || (colour == &window_image_ && !wait_for_image())) return;
    if (colour == &off_screen_) off_screen_drawn_ = true;

    SDL_GPUColorTargetInfo colour_target{};
    if (colour) colour_target.texture = handle_of(colour);
    if (clear) colour_target.clear_color = {(*clear)[0], (*clear)[1], (*clear)[2], (*clear)[3]};
    colour_target.load_op = clear ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    colour_target.store_op = SDL_GPU_STOREOP_STORE;

    SDL_GPUDepthStencilTargetInfo depth_target{};
    if (depth) depth_target.texture = handle_of(depth);
    depth_target.clear_depth = 1;
    depth_target.load_op = (flags & kClearDepth) ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    depth_target.store_op = SDL_GPU_STOREOP_STORE;
    depth_target.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depth_target.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;

    render_pass_ = SDL_BeginGPURenderPass(commands_, &colour_target, colour ? 1 : 0, depth ? &depth_target : nullptr);
}

void SDLDevice::end_pass() {
    if (render_pass_) SDL_EndGPURenderPass(std::exchange(render_pass_, nullptr));
    pipeline_ = nullptr;
}

void SDLDevice::submit() {
    if (std::exchange(off_screen_in_use_, false) && commands())
        present_off_screen();
    else if (SDL_GPUCommandBuffer* finished = finish_commands())
        SDL_SubmitGPUCommandBuffer(finished);
}

void SDLDevice::present_off_screen() {
    close_passes();
    if (wait_for_image()) {
        const auto whole = [](const GTex& texture) {
            return SDL_GPUBlitRegion{
                texture.handle, 0, 0, 0, 0, static_cast<u32>(texture.width), static_cast<u32>(texture.height)};
        };
        SDL_GPUBlitInfo blit{};
        blit.source = whole(off_screen_);
        blit.destination = whole(window_image_);
        blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
        blit.filter = SDL_GPU_FILTER_NEAREST;
        SDL_BlitGPUTexture(commands_, &blit);
    }
    const CaptureRows rows = capture_rows_.within(off_screen_.height);
    if (rows.on && rows.count() > 0)
        captures_->submit_with_download(finish_commands(),
                                        {off_screen_.handle, off_screen_.width, rows.first, rows.count()});
    else
        SDL_SubmitGPUCommandBuffer(finish_commands());
    captures_->poll();
}

void SDLDevice::wait_idle() {
    end_copy_pass();
    if (!commands_) {
        SDL_WaitForGPUIdle(gpu_);
        return;
    }
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(std::exchange(commands_, nullptr));
    cycle_ring_ = true;
    if (!fence) return;
    SDL_WaitForGPUFences(gpu_, true, &fence, 1);
    SDL_ReleaseGPUFence(gpu_, fence);
}

bool SDLDevice::take_capture(std::vector<Capture>& out) {
    out = captures_->take();
    if (!keep_picture_ && !off_screen_in_use_) release_off_screen();
    return !out.empty();
}

void SDLDevice::keep_picture(bool on) {
    if (keep_picture_ && !on && !capture_rows_.on && !off_screen_in_use_) release_off_screen();
    keep_picture_ = on;
}

}  // namespace gfx::gpu
