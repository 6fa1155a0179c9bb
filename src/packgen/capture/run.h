// Runs the game without picture or sound through one planned run, and captures what it shows.
#pragma once

#include <functional>
#include <memory>

#include "packgen/capture/dump.h"
#include "packgen/capture/plan.h"

namespace game {
struct Game;
}

namespace packgen {

/// May move the dump's contents away.
using DumpSink = std::function<void(Dump&)>;
/// Called before each frame with its index; false stops the run.
using FrameCheck = std::function<bool(int frame)>;

/// The game record of a run: at power-on, without picture or sound, with the game's own text and no patch on but
/// what installing the image turns on. Null when the image is refused.
std::unique_ptr<game::Game> capture_game(ByteSpan rom);

/// True when every frame was run. False when the image is refused or `on_frame` stopped the run.
///
/// The run has a game record of its own, set up from the image alone: whatever language, picture mode or randomizer
/// run the player's record has, the same image gives the same captures.
bool run_headless(ByteSpan rom, const LevelRun& run, const DumpSink& on_dump, const FrameCheck& on_frame);

}  // namespace packgen
