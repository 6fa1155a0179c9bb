// What the window shows, as PNG files or as raw frames piped to an encoder.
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
    int width = 0, height = 0;  ///< of the recording: the window's at its first picture

    bool recording() const { return encoder != nullptr; }
};

/// Reads VO_CAPTURE with its range and rows, and starts the command in VO_RECORD.
void start_video(Video& video);

/// Before a refresh's target is acquired. True when its picture will be kept.
bool begin_video_picture(Video& video, gfx::Device& device, u64 turn);

/// After that refresh was presented.
void end_video_picture(Video& video, gfx::Device& device, u64 turn);

void finish_video(Video& video);

}  // namespace app
