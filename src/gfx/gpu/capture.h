// Reading pictures back from an SDL GPU device.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <deque>

#include "gfx/bindings.h"

namespace gfx::gpu {

/// Whole rows of a texture of four bytes a pixel.
struct Rows {
    SDL_GPUTexture* texture;
    int width;
    int first;
    int count;

    u32 bytes() const { return static_cast<u32>(pixel_count(width, count) * sizeof(u32)); }
};

SDL_GPUTransferBuffer* make_transfer_buffer(SDL_GPUDevice* gpu, SDL_GPUTransferBufferUsage usage, u32 bytes);

/// Records a download of `rows` to the start of `buffer`. No pass may be open.
void record_download(SDL_GPUCommandBuffer* commands, const Rows& rows, SDL_GPUTransferBuffer* buffer);

/// Fills `out` from the start of a buffer whose download has finished.
bool copy_download(SDL_GPUDevice* gpu, SDL_GPUTransferBuffer* buffer, std::span<u32> out);

/// Captures of presented pictures. They are downloaded behind the refreshes, at most three at a time, into buffers
/// that are used again.
class CaptureQueue {
public:
    CaptureQueue(SDL_GPUDevice* gpu, bool blue_first) : gpu_(gpu), blue_first_(blue_first) {}
    ~CaptureQueue();
    CaptureQueue(const CaptureQueue&) = delete;
    CaptureQueue& operator=(const CaptureQueue&) = delete;

    /// Adds the download to `commands` and submits them. Without memory or a fence the picture is not captured.
    void submit_with_download(SDL_GPUCommandBuffer* commands, const Rows& rows);
    /// Collects the oldest download if it is done.
    void poll();
    /// Waits for every download.
    std::vector<Capture> take();

private:
    struct Download {
        SDL_GPUFence* fence;
        SDL_GPUTransferBuffer* buffer;
        Rows rows;
    };

    SDL_GPUTransferBuffer* take_buffer(u32 bytes);
    void collect_oldest();
    void release_spares();

    SDL_GPUDevice* gpu_;
    bool blue_first_;  ///< the window's pixels are B, G, R, A
    std::deque<Download> pending_;
    std::vector<SDL_GPUTransferBuffer*> spares_;
    u32 spare_size_ = 0;
    std::vector<Capture> captures_;
};

}  // namespace gfx::gpu
