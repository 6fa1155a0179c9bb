// What the phases of one build share.
#pragma once

#include <algorithm>
#include <optional>

#include "core/machine.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/inputs.h"
#include "render/scene/scene.h"
#include "render/track/tracker.h"

namespace render {

/// What the holds decided about a picture's sprites.
struct HoldOutcome {
    bool hold_sprites = false;    ///< it shows none
    bool held = false;            ///< it shows the previous picture's
    bool copied = false;          ///< its canvas is that of an earlier picture
    const Frame* kept = nullptr;  ///< the frozen picture that replaced it
};

/// The shifts of less than a pixel that a picture was built with.
struct SubPixel {
    float cam_sub_x = 0, cam_sub_base = 0;
    float player_sub_x = 0, player_sub_base = 0;
    bool cam_sub_on = false, player_sub_on = false;
};

/// The game's letters: characters 32 to 95, eight rows each, bit 7 leftmost.
using RomFont = std::array<u8, 64 * 8>;

struct Build {
    const tss::Machine& machine;
    const BuildInputs& inputs;
    const WideTracker& tracker;
    const Frame* previous;  ///< null when there is no valid one
    Frame& out;
    Planes& planes;
    u32 number = 0;  ///< the machine's frame number
    int step = 1;    ///< game frames since the previous picture, 0 to 8

    Canvas canvas{out, planes};
    Scene scene;
    HoldOutcome holds;
    const RomFont* font = nullptr;     ///< null when the image has none
    std::optional<SubPixel> restored;  ///< after a rewind: what this picture had when it was first built

    u8 ram(unsigned address) const { return machine.ram_at(address); }
    u16 ram_word(unsigned address) const { return machine.ram_word(address); }
    ByteSpan rom() const { return machine.rom; }

    /// The canvas columns that are painted: from `view_begin` up to, not including, `view_end`.
    int view_begin() const { return std::clamp(inputs.view_left + kGameLeft, 0, kCanvasWidth); }
    int view_end() const { return std::clamp(inputs.view_right + kGameLeft, view_begin(), kCanvasWidth); }
};

}  // namespace render
