// From the game's frames to the renderer, through the build worker where there is one.
#pragma once

#include <memory>
#include <vector>

#include "base/file.h"
#include "game/build_worker.h"
#include "game/snapshot.h"

namespace app {

struct App;

/// The game as it stood when a picture was begun.
struct PictureState {
    game::Snapshot snapshot;
    std::array<int, 3> resets{};  ///< the game record's counts of them then; others now mean that it has moved on
    bool kept = false;
};

struct Pictures {
    std::unique_ptr<game::BuildWorker> worker;
    bool new_frame = false;  ///< the game or a setting has changed since the last picture was begun
    bool fresh = false;      ///< the renderer has a picture that was not drawn yet

    /// Values of `Frames::run`: for the picture being built, and for the one that the renderer has.
    u64 building = 0, shown = 0;
    double position = 0, last_position = 0;  ///< the game's time in frames, at this turn and at the one before

    render::Overlay overlay;    ///< of the picture shown
    bool needs_canvas = false;  ///< it holds something that the console's own picture lacks
    bool shaking = false;
    bool building_needs_canvas = false;
    /// A worker's picture shows the game a turn or more before it is now: a quick save keeps what the player sees.
    PictureState building_state, shown_state;
    std::vector<endtext::Placement> ending_letters;  ///< scratch, kept for its capacity
    base::File wing_log;
};

void start_pictures(Pictures& pictures);

/// Before any change to the ROM, an art pack, the language or the font: the worker reads all four.
void wait_for_worker(Pictures& pictures);

/// The same, waiting until the renderer has the picture of the game as it is now.
void take_picture_now(App& app);

/// The game as the shown picture has it, when that is not the game as it is now but a state that it can go back to.
const game::Snapshot* shown_state(const Pictures& pictures, const game::Game& game);

/// Forgets a picture of the game as it was before a state was loaded.
void drop_picture_in_making(Pictures& pictures);

/// How far the shown picture's motion has come, from 0 to 1.
float picture_phase(const Pictures& pictures);

}  // namespace app
