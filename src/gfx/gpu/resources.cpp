// Textures, vertex buffers and the transfer memory that fills them.
#include <cstring>

#include "base/log.h"
#include "gfx/gpu/device.h"

namespace gfx::gpu {
namespace {

// This is 8 MiB. A 1024 x 1024 texture of four-byte pixels takes 4 MiB, so two of them fill the
// ring exactly.
constexpr u32 kRingSize = 8 << 20;
constexpr u32 kUploadAlignment = 512;

// Depth falls under the four-byte case as well.
std::size_t bytes_per_pixel(TexFormat format) {
    if (format == TexFormat::R8) return 1;
    return format == TexFormat::RG8 ? 2 : 4;
}

}  // namespace

SDL_GPUTextureFormat SDLDevice::format_of(TexFormat format) const {
    switch (format) {
        case TexFormat::BGRA8: return SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
        case TexFormat::RGBA8: return SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        case TexFormat::R8: return SDL_GPU_TEXTUREFORMAT_R8_UNORM;
        case TexFormat::RG8: return SDL_GPU_TEXTUREFORMAT_R8G8_UNORM;
        case TexFormat::Depth: return depth_format_;
    }
    return SDL_GPU_TEXTUREFORMAT_INVALID;
}

// Sides below 1 are raised to 1, so an empty size still gives a texture. The trace shows the size
// that was asked for.
SDL_GPUTexture* SDLDevice::create_texture(int width, int height, SDL_GPUTextureFormat format,
                                          SDL_GPUTextureUsageFlags usage) {
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = static_cast<u32>(std::max(width, 1));
    info.height = static_cast<u32>(std::max(height, 1));
    info.layer_count_or_depth = info.num_levels = 1;
    SDL_GPUTexture* handle = SDL_CreateGPUTexture(gpu_, &info);
    if (!handle) base::trace("gfx: texture %dx%d: %s\n", width, height, SDL_GetError());
    return handle;
}

// The caller owns the result and gives it back with free_texture(). If the GPU texture can't be
// made, the description is destroyed here and the caller gets null.
Texture* SDLDevice::make_texture(int width, int height, TexFormat format, u32 usage, bool linear, bool depth_compare) {
    SDL_GPUTextureUsageFlags flags = usage & Sampled ? SDL_GPU_TEXTUREUSAGE_SAMPLER : 0;
    if (usage & Target)
        flags |=
            format == TexFormat::Depth ? SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET : SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    auto texture = describe_texture<GTex>(width, height, format, linear, depth_compare);
    texture->handle = create_texture(width, height, format_of(format), flags);
    return texture->handle ? texture.release() : nullptr;
}

// Accepts null, so a caller can hand over textures that were never made. The GPU handle goes first
// because it is read out of the object.
void SDLDevice::free_texture(Texture* texture) {
    if (!texture) return;
    SDL_ReleaseGPUTexture(gpu_, handle_of(texture));
    delete texture;
}

void SDLDevice::free_buffer(Buffer* buffer) {
    if (!buffer) return;
    // Entries that still point at the buffer are nulled before it is deleted, so that none is left
    // dangling.
    std::ranges::replace(vertex_buffers_, buffer, nullptr);
    SDL_ReleaseGPUBuffer(gpu_, static_cast<GBuf*>(buffer)->handle);
    delete buffer;
}

/// The uploads of a command buffer share one ring; only what does not fit there gets a transfer buffer of its own.
std::optional<SDLDevice::Staging> SDLDevice::begin_upload(u32 bytes) {
    if (!commands()) return std::nullopt;
    // Rounds up to whole steps of 512, so that each offset in the ring stays aligned: 1000 bytes
    // take 1024, and 1024 stay 1024.
    const u32 rounded = (bytes + kUploadAlignment - 1) / kUploadAlignment * kUploadAlignment;
    // Made by the first upload that fits. If that fails, this upload falls through to a buffer of
    // its own and the next one tries again.
    if (!upload_ring_ && rounded <= kRingSize)
        upload_ring_ = make_transfer_buffer(gpu_, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kRingSize);
    if (upload_ring_ && rounded <= kRingSize) {
        // Starts the ring over in a new command buffer, or when the rest is too short: at offset
        // 8,388,096, 1024 bytes would end 512 past the end. Cycling on the map then gives other
        // memory if the GPU may still read the old, so earlier uploads aren't overwritten.
        const bool fresh = cycle_ring_ || ring_offset_ + rounded > kRingSize;
        if (auto* ring = static_cast<u8*>(SDL_MapGPUTransferBuffer(gpu_, upload_ring_, fresh))) {
            const u32 offset = fresh ? 0 : ring_offset_;
            // Cleared only once the map has worked, so a failed one leaves the next upload to
            // cycle.
            cycle_ring_ = false;
            ring_offset_ = offset + rounded;
            return Staging{upload_ring_, offset, ring + offset};
        }
    }
    // Belongs to this upload alone; finish_upload() releases it after recording the copy.
    SDL_GPUTransferBuffer* own = make_transfer_buffer(gpu_, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, rounded);
    if (!own) return std::nullopt;
    if (void* mapped = SDL_MapGPUTransferBuffer(gpu_, own, false)) return Staging{own, 0, static_cast<u8*>(mapped)};
    SDL_ReleaseGPUTransferBuffer(gpu_, own);
    return std::nullopt;
}

/// Has `record` add the upload to a copy pass, which stays open for the next one.
template <class Record>
void SDLDevice::finish_upload(const Staging& staging, Record record) {
    // SDL wants the memory unmapped before the copy from it is recorded.
    SDL_UnmapGPUTransferBuffer(gpu_, staging.buffer);
    // A copy pass can't begin inside a render pass. begin_pass() does the reverse and ends the
    // copy pass.
    end_pass();
    if (!copy_pass_) copy_pass_ = SDL_BeginGPUCopyPass(commands_);
    record(copy_pass_);
    // Releasing it this early is allowed: SDL keeps the memory until the GPU has finished with it.
    if (staging.buffer != upload_ring_) SDL_ReleaseGPUTransferBuffer(gpu_, staging.buffer);
}

// `row_length` is the source's width in pixels and may exceed `w`. Rows are packed tight in the
// staging memory: 128 pixels out of a 1024-wide BGRA8 picture copy 512 bytes a row and step 4096.
void SDLDevice::upload_texture(Texture* texture, int x, int y, int w, int h, const void* pixels, int row_length) {
    if (!texture || w <= 0 || h <= 0) return;
    const std::size_t row_bytes = w * bytes_per_pixel(texture->format);
    const std::size_t source_pitch = row_length * bytes_per_pixel(texture->format);
    const std::optional<Staging> staging = begin_upload(static_cast<u32>(row_bytes * h));
    if (!staging) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(staging->bytes + row * row_bytes, static_cast<const u8*>(pixels) + row * source_pitch, row_bytes);

    SDL_GPUTextureRegion region{};
    region.texture = handle_of(texture);
    region.x = static_cast<u32>(x);
    region.y = static_cast<u32>(y);
    region.w = static_cast<u32>(w);
    region.h = static_cast<u32>(h);
    region.d = 1;
    const SDL_GPUTextureTransferInfo source{staging->buffer, staging->offset, region.w, region.h};
    // No cycling here, since the pixels outside the region have to survive.
    finish_upload(*staging, [&](SDL_GPUCopyPass* pass) { SDL_UploadToGPUTexture(pass, &source, &region, false); });
}

void SDLDevice::upload_buffer(Buffer* buffer, const void* data, std::size_t bytes) {
    if (bytes == 0) return;
    GBuf& vertices = *static_cast<GBuf*>(buffer);
    const auto size = static_cast<u32>(bytes);
    if (vertices.capacity < size) {
        SDL_ReleaseGPUBuffer(gpu_, vertices.handle);
        // Grows by at least half, so that slowly growing lists don't make a new buffer each time:
        // from 1000 bytes, 1100 gives 1500 and 1600 gives 1600.
        const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_VERTEX, std::max(size, vertices.capacity * 3 / 2), 0};
        vertices.handle = SDL_CreateGPUBuffer(gpu_, &info);
        // A capacity of 0 after a failure makes the next upload try again.
        vertices.capacity = vertices.handle ? info.size : 0;
        if (!vertices.handle) return base::trace("gfx: buffer %zu: %s\n", bytes, SDL_GetError());
    }
    vertices.size = bytes;
    const std::optional<Staging> staging = begin_upload(size);
    if (!staging) return;
    std::memcpy(staging->bytes, data, bytes);
    const SDL_GPUTransferBufferLocation source{staging->buffer, staging->offset};
    const SDL_GPUBufferRegion region{vertices.handle, 0, size};
    // Cycles, because the upload replaces the contents from the start and draws already recorded
    // may still read the old ones.
    finish_upload(*staging, [&](SDL_GPUCopyPass* pass) { SDL_UploadToGPUBuffer(pass, &source, &region, true); });
}

// Submits what has been recorded so far and blocks until the GPU is done, so the next commands()
// opens a new command buffer.
bool SDLDevice::read_texture(Texture* texture, std::vector<u32>& out) {
    close_passes();
    if (!commands()) return false;
    const Rows rows{handle_of(texture), texture->width, 0, texture->height};
    SDL_GPUTransferBuffer* buffer = make_transfer_buffer(gpu_, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, rows.bytes());
    if (!buffer) return false;
    record_download(commands_, rows, buffer);
    // Sized before the copy fills it. The returns above leave `out` as it was.
    out.assign(pixel_count(rows.width, rows.count), 0);
    const bool read = submit_and_wait() && copy_download(gpu_, buffer, out);
    SDL_ReleaseGPUTransferBuffer(gpu_, buffer);
    return read;
}

}  // namespace gfx::gpu
