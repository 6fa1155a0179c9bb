// What the window shows, as PNG files or as raw frames piped to an encoder.
//
// Pictures for files are the rows that the device keeps of the window target. A film has a target of its own, which
// the window pass draws into as well, read back after each refresh.
#pragma once

#include <cstdio>
#include <string>

#include "gfx/device.h"

namespace app {

struct Video {
    std::string folder;                      ///< empty unless PNG files are wanted
    std::vector<std::pair<u64, u64>> turns;  ///< first and last of each range
    int first_row = 0, end_row = 0;

    std::FILE* encoder = nullptr;
    int width = 0, height = 0;       ///< of the recording: the window's at its first picture
    gfx::Texture* target = nullptr;  ///< the film's own, RGBA8, of the window target's size
    std::vector<u32> pixels;         ///< read back from `target`

    bool recording() const { return encoder != nullptr; }
};

/// Reads VO_CAPTURE with its range and rows, and starts the command in VO_RECORD.
void start_video(Video& video);

/// Before a refresh's target is acquired. True when its picture will be kept.
bool begin_video_picture(Video& video, gfx::Device& device, u64 turn);

/// After it is acquired: the film's target, of the window target's size, for the window pass to draw into as well.
/// Null while no film is recorded, or when it cannot be made.
gfx::Texture* video_target(Video& video, gfx::Device& device, int width, int height);

/// After that refresh was presented.
void end_video_picture(Video& video, gfx::Device& device, u64 turn);

/// Ends the film, and frees its target.
void finish_video(Video& video, gfx::Device& device);

}  // namespace app
