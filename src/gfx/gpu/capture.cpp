/*
 * Copies rows of a texture back to the CPU without stalling each refresh. A download is recorded
 * into the same command buffer as the picture, and its fence waits in a queue until the GPU has
 * passed it. Collecting goes from the oldest on, so captures come out in the order they were
 * submitted. Transfer buffers go round between the queue and a list of spares that all have one
 * size.
 */
#include "gfx/gpu/capture.h"

#include <cstring>
#include <utility>

namespace gfx::gpu {
namespace {

constexpr std::size_t kMostDownloads = 3;

}  // namespace

SDL_GPUTransferBuffer* make_transfer_buffer(SDL_GPUDevice* gpu, SDL_GPUTransferBufferUsage usage, u32 bytes) {
    const SDL_GPUTransferBufferCreateInfo info{usage, bytes, 0};
    return SDL_CreateGPUTransferBuffer(gpu, &info);
}

void record_download(SDL_GPUCommandBuffer* commands, const Rows& rows, SDL_GPUTransferBuffer* buffer) {
    SDL_GPUTextureRegion source{};
    source.texture = rows.texture;
    source.y = static_cast<u32>(rows.first);
    source.w = static_cast<u32>(rows.width);
    source.h = static_cast<u32>(rows.count);
    source.d = 1;
    // The row length equals the width, so the rows lie without gaps and copy_download can take
    // them with one memcpy.
    const SDL_GPUTextureTransferInfo destination{buffer, 0, source.w, source.h};
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
    SDL_DownloadFromGPUTexture(pass, &source, &destination);
    SDL_EndGPUCopyPass(pass);
}

// The size of `out` decides how much is read, so it must not be larger than the buffer.
bool copy_download(SDL_GPUDevice* gpu, SDL_GPUTransferBuffer* buffer, std::span<u32> out) {
    // False means no cycling: with it SDL could hand over fresh memory instead of the downloaded
    // pixels.
    const void* mapped = SDL_MapGPUTransferBuffer(gpu, buffer, false);
    if (!mapped) return false;
    std::memcpy(out.data(), mapped, out.size_bytes());
    SDL_UnmapGPUTransferBuffer(gpu, buffer);
    return true;
}

// Downloads that were not collected are dropped without waiting for them.
CaptureQueue::~CaptureQueue() {
    for (const Download& download : pending_) {
        SDL_ReleaseGPUFence(gpu_, download.fence);
        spares_.push_back(download.buffer);
    }
    release_spares();
}

void CaptureQueue::submit_with_download(SDL_GPUCommandBuffer* commands, const Rows& rows) {
    while (pending_.size() >= kMostDownloads) collect_oldest();
    SDL_GPUTransferBuffer* buffer = take_buffer(rows.bytes());
    // The commands hold the picture itself, so they are submitted even when it cannot be captured.
    if (!buffer) {
        SDL_SubmitGPUCommandBuffer(commands);
        return;
    }
    record_download(commands, rows, buffer);
    if (SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands))
        pending_.push_back({fence, buffer, rows});
    else
        spares_.push_back(buffer);
}

// Takes at most one download a call and does not block, since the fence has already been passed.
void CaptureQueue::poll() {
    if (!pending_.empty() && SDL_QueryGPUFence(gpu_, pending_.front().fence)) collect_oldest();
}

std::vector<Capture> CaptureQueue::take() {
    while (!pending_.empty()) collect_oldest();
    release_spares();
    return std::exchange(captures_, {});
}

SDL_GPUTransferBuffer* CaptureQueue::take_buffer(u32 bytes) {
    // Spares of another size are useless now. Buffers of the old size still in flight are caught
    // in collect_oldest, which compares against this new size.
    if (std::exchange(spare_size_, bytes) != bytes) release_spares();
    if (spares_.empty()) return make_transfer_buffer(gpu_, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, bytes);
    SDL_GPUTransferBuffer* buffer = spares_.back();
    spares_.pop_back();
    return buffer;
}

void CaptureQueue::collect_oldest() {
    const auto [fence, buffer, rows] = pending_.front();
    pending_.pop_front();
    Capture capture{rows.width, rows.count, std::vector<u32>(pixel_count(rows.width, rows.count))};
    // If either step fails the picture is lost, but the fence and the buffer are still given back
    // below.
    if (SDL_WaitForGPUFences(gpu_, true, &fence, 1) && copy_download(gpu_, buffer, capture.pixels)) {
        if (blue_first_) swap_red_and_blue(capture.pixels);
        captures_.push_back(std::move(capture));
    }
    SDL_ReleaseGPUFence(gpu_, fence);
    if (rows.bytes() == spare_size_)
        spares_.push_back(buffer);
    else
        SDL_ReleaseGPUTransferBuffer(gpu_, buffer);
}

void CaptureQueue::release_spares() {
    for (SDL_GPUTransferBuffer* buffer : spares_) SDL_ReleaseGPUTransferBuffer(gpu_, buffer);
    spares_.clear();
}

}  // namespace gfx::gpu
