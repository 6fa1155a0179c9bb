// The SDL GPU back end. It records one command buffer a refresh and presents by submitting it. Passes draw straight
// into the window's image, unless a capture or the kept picture needs an off-screen target.
#pragma once

#include <utility>

#include "gfx/gpu/capture.h"

namespace gfx::gpu {

struct GTex : Texture {
    SDL_GPUTexture* handle = nullptr;
};

struct GBuf : Buffer {
    SDL_GPUBuffer* handle = nullptr;  ///< null until the first upload
    u32 capacity = 0;
};

struct GPipe : Pipeline {
    GPipe(SDL_GPUGraphicsPipeline* made, Bindings matched) : handle(made), bindings(std::move(matched)) {}

    SDL_GPUGraphicsPipeline* handle;
    Bindings bindings;
};

inline SDL_GPUTexture* handle_of(const Texture* texture) { return static_cast<const GTex*>(texture)->handle; }

class SDLDevice final : public Device {
public:
    /// Takes over `gpu`, and the claim on `window` when there is one.
    SDLDevice(SDL_GPUDevice* gpu, SDL_Window* window) : gpu_(gpu), window_(window) {}
    ~SDLDevice() override;
    bool start(bool vsync, std::string& error);
    const char* name() const override { return SDL_GetGPUDeviceDriver(gpu_); }
    /// Whether it holds work that has not been submitted.
    bool recording() const { return commands_ != nullptr; }

    // device.cpp
    bool set_vsync(bool on) override;
    bool set_frames_in_flight(int count) override;
    int frames_in_flight() const override { return frames_in_flight_; }
    void set_acquire_late(bool on) override { acquire_late_ = on; }
    double swap_wait_ms() const override { return swap_wait_ms_; }

    // refresh.cpp
    Texture* acquire_target(int& width, int& height) override;
    void begin_pass(Texture* colour, Texture* depth, const Vec4* clear, u8 flags) override;
    void end_pass() override;
    void submit() override;
    void wait_idle() override;
    void set_capture_rows(bool on, int first, int last) override { capture_rows_ = {on, first, last}; }
    bool take_capture(std::vector<Capture>& out) override;
    void keep_picture(bool on) override;
    bool has_kept_picture() const override { return keep_picture_ && off_screen_drawn_; }

    // resources.cpp
    Texture* make_texture(int width, int height, TexFormat format, u32 usage, bool linear, bool depth_compare) override;
    void upload_texture(Texture* texture, int x, int y, int w, int h, const void* pixels, int row_length) override;
    void free_texture(Texture* texture) override;
    bool read_texture(Texture* texture, std::vector<u32>& out) override;
    Buffer* make_buffer(u64 /*size_hint*/) override { return new GBuf; }
    void upload_buffer(Buffer* buffer, const void* data, std::size_t bytes) override;
    void free_buffer(Buffer* buffer) override;

    // pipelines.cpp
    Pipeline* make_pipeline(const PipelineDesc& desc, std::string& error) override;
    void free_pipeline(Pipeline* pipeline) override;
    void bind_pipeline(Pipeline* pipeline) override;
    void set_viewport(int x, int y, int w, int h) override;
    void set_uniform(std::string_view uniform, const void* data, std::size_t bytes) override;
    void bind_texture(std::string_view sampler, Texture* texture) override;
    void bind_vertex_buffer(Buffer* buffer, int slot) override;
    void draw(u32 count, u32 first) override;

private:
    /// Mapped transfer memory for one upload.
    struct Staging {
        SDL_GPUTransferBuffer* buffer;
        u32 offset;
        u8* bytes;
    };

    bool choose_formats(std::string& error);
    bool make_samplers(std::string& error);

    SDL_GPUCommandBuffer* commands();
    SDL_GPUCommandBuffer* finish_commands();
    bool submit_and_wait();
    void end_copy_pass();
    void close_passes();
    bool wait_for_image();
    bool size_window_image();
    bool prepare_off_screen();
    void release_off_screen();
    void present_off_screen();

    SDL_GPUTextureFormat format_of(TexFormat format) const;
    SDL_GPUTexture* create_texture(int width, int height, SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage);
    std::optional<Staging> begin_upload(u32 bytes);
    template <class Record>
    void finish_upload(const Staging& staging, Record record);

    SDL_GPUShader* create_shader(const ProgramEntry& program, SDL_GPUShaderStage kind, std::string& error);
    void push_uniforms();
    bool bind_samplers();
    bool bind_vertices();

    SDL_GPUDevice* gpu_;
    SDL_Window* window_;
    SDL_GPUShaderFormat shader_format_ = SDL_GPU_SHADERFORMAT_INVALID;
    SDL_GPUTextureFormat window_format_ = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    SDL_GPUTextureFormat depth_format_ = SDL_GPU_TEXTUREFORMAT_INVALID;
    std::array<std::array<SDL_GPUSampler*, 2>, 2> samplers_{};  ///< [depth compare][linear]
    int frames_in_flight_ = 2;
    bool acquire_late_ = false;
    double swap_wait_ms_ = 0;

    SDL_GPUCommandBuffer* commands_ = nullptr;
    SDL_GPURenderPass* render_pass_ = nullptr;
    SDL_GPUCopyPass* copy_pass_ = nullptr;
    GPipe* pipeline_ = nullptr;
    std::array<GBuf*, 2> vertex_buffers_{};

    GTex window_image_;         ///< its handle belongs to `commands_`
    bool image_asked_ = false;  ///< `commands_` has waited for it, whether or not one came
    GTex off_screen_;
    bool off_screen_in_use_ = false;
    bool off_screen_drawn_ = false;  ///< it holds the latest picture
    bool keep_picture_ = false;
    CaptureRows capture_rows_;
    std::optional<CaptureQueue> captures_;

    SDL_GPUTransferBuffer* upload_ring_ = nullptr;
    u32 ring_offset_ = 0;
    bool cycle_ring_ = true;  ///< the GPU may still be reading the ring, so the next upload starts a fresh one
};

}  // namespace gfx::gpu
