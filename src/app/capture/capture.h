// The tools for tests, films and measurements. Each but the milestones is off unless its switch is set; see
// docs/switches/app.md.
#pragma once

#include "app/capture/milestones.h"
#include "app/capture/pace_log.h"
#include "app/capture/playback.h"
#include "app/capture/sound_file.h"
#include "app/capture/video.h"

namespace app {

struct Capture {
    Playback playback;
    SoundFile sound;
    Video video;
    PaceLog pace_log;
    PaceProbe pace_probe;
    Milestones milestones;
};

}  // namespace app
