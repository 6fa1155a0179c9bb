// The game's and the menus' sound as a WAV file.
#pragma once

#include "base/file.h"

namespace app {

struct SoundFile {
    base::File file;
    u32 data_bytes = 0;
    std::vector<s16> menu_sound;  ///< what is left of it, to be mixed into the coming frames
};

/// Opens the file that VO_WAV names.
void start_sound_file(SoundFile& sound);

void record_menu_sound(SoundFile& sound, std::span<const s16> samples);

/// One frame's stereo pairs. None stands for a frame of silence, as while a page is open.
void record_frame_sound(SoundFile& sound, std::span<const s16> samples);

void finish_sound_file(SoundFile& sound);

}  // namespace app
