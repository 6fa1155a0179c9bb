/*
 * Keeps the window's pictures in two ways that can run at once: chosen turns as PNG files, and a
 * stream of raw frames into an encoder's pipe. For a refresh the calls go begin_video_picture,
 * video_target, end_video_picture, with the same turn at both ends, since each end asks wants_file
 * anew. The encoder pointer tells whether a film is running: finish_video clears it, also from
 * within record after a failure, and the PNG files go on without it.
 */
#include "app/capture/video.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/platform/platform.h"
#include "base/file.h"
#include "base/log.h"
#include "base/png.h"
#include "base/switch.h"

namespace app {
namespace {

const base::Switch kCapture{"VO_CAPTURE", base::Switch::each_time};
const base::Switch kCaptureRange{"VO_CAPTURE_RANGE", base::Switch::each_time};
const base::Switch kCaptureRows{"VO_CAPTURE_ROWS", base::Switch::each_time};
const base::Switch kRecord{"VO_RECORD", base::Switch::each_time};

/// "7" or "7-12".
std::optional<std::pair<u64, u64>> parse_range(std::string_view text) {
    // "7" is a single piece, both front and back, so it gives the range 7 to 7.
    const std::vector<std::string_view> ends = base::split(text, '-');
    const auto first = base::parse_number<u64>(ends.front()), last = base::parse_number<u64>(ends.back());
    return first && last ? std::optional{std::pair{*first, *last}} : std::nullopt;
}

bool wants_file(const Video& video, u64 turn) {
    const auto holds = [&](const auto& range) { return turn >= range.first && turn <= range.second; };
    // No ranges at all means every turn. Both ends of a range count, and one written backwards
    // holds no turn.
    return !video.folder.empty() && (video.turns.empty() || std::ranges::any_of(video.turns, holds));
}

/// A film has one size, so a window that has changed since its first picture is cut or filled with black.
void record(Video& video, gfx::Device& device) {
    if (!video.target || !device.read_texture(video.target, video.pixels)) {
        base::log("capture: the film's picture can't be made");
        return finish_video(video, device);
    }
    const gfx::Texture& picture = *video.target;
    if (video.width == 0) {
        video.width = picture.width;
        video.height = picture.height;
        base::log("capture: recording RGBA frames of %dx%d", video.width, video.height);
    }
    // Opaque black stays wherever the picture does not reach. With a film of 640x480 and a window
    // now 800x400, each row loses its last 160 pixels and rows 400 to 479 are black.
    std::vector<u32> frame(static_cast<std::size_t>(video.width) * video.height, 0xFF000000);
    for (int y = 0; y < std::min(video.height, picture.height); ++y) {
        // Picture and film each step by their own width, which differ once the window has been
        // resized.
        std::copy_n(&video.pixels[y * picture.width], std::min(video.width, picture.width), &frame[y * video.width]);
    }
    if (std::fwrite(frame.data(), sizeof(u32), frame.size(), video.encoder) != frame.size())
        finish_video(video, device);
}

void write_file(const Video& video, gfx::Capture& picture, u64 turn) {
    // Turn 42 becomes 000042.png; the zeros keep the files in order when sorted by name.
    const std::string path = base::format("%s/%06u.png", video.folder.c_str(), static_cast<unsigned>(turn));
    gfx::swap_red_and_blue(picture.pixels);
    if (!base::write_png(path, picture.pixels.data(), picture.width, picture.rows, false)) {
        base::log("capture: %s can't be written", path.c_str());
    }
}

}  // namespace

void start_video(Video& video) {
    video.folder = kCapture.text();
    if (!video.folder.empty()) base::make_folders(video.folder);
    for (const std::string_view text : base::split(kCaptureRange.text(), ',')) {
        // A piece that does not parse is passed over, and if none is left every turn is kept.
        if (const auto range = parse_range(text)) video.turns.push_back(*range);
    }
    constexpr u64 kLastRow = std::numeric_limits<s16>::max();
    const auto rows = parse_range(kCaptureRows.text()).value_or(std::pair{u64{0}, kLastRow});
    video.first_row = std::min(rows.first, kLastRow);
    // One past the last row: "10-20" gives 10 and 21. The clamp comes before the addition, so even
    // a huge number fits the int.
    video.end_row = std::min(rows.second, kLastRow) + 1;

    if (kRecord.present()) {
        video.encoder = platform::open_pipe(kRecord.text());
        if (!video.encoder) base::log("capture: the encoder can't be started");
    }
}

bool begin_video_picture(Video& video, gfx::Device& device, u64 turn) {
    const bool file = wants_file(video, turn);
    device.set_capture_rows(file, video.first_row, video.end_row);
    return file || video.recording();
}

gfx::Texture* video_target(Video& video, gfx::Device& device, int width, int height) {
    if (!video.recording()) return nullptr;
    if (video.target && (video.target->width != width || video.target->height != height)) {
        device.free_texture(std::exchange(video.target, nullptr));
    }
    if (!video.target)
        video.target = device.make_texture(width, height, gfx::TexFormat::RGBA8, gfx::Sampled | gfx::Target);
    return video.target;
}

void end_video_picture(Video& video, gfx::Device& device, u64 turn) {
    if (video.recording()) record(video, device);
    if (!wants_file(video, turn)) return;
    std::vector<gfx::Capture> pictures;
    device.take_capture(pictures);
    for (gfx::Capture& picture : pictures) write_file(video, picture, turn);
}

void finish_video(Video& video, gfx::Device& device) {
    if (video.encoder && !platform::close_pipe(video.encoder)) base::log("capture: the encoder failed");
    video.encoder = nullptr;
    // The exchange leaves null behind, so a second call cannot free the same texture again.
    device.free_texture(std::exchange(video.target, nullptr));
}

}  // namespace app
