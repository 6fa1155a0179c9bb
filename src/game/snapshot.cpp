/*
 * Copies a game's machine, hook state, timer and run record into a snapshot and back.
 */
#include "game/snapshot.h"

#include "game/game.h"

namespace game {

void take_snapshot(const Game& game, Snapshot& snapshot) {
    tss::capture_state(game.machine, snapshot.machine);
    snapshot.hooks = game.patches.state;
    snapshot.timer = game.timer;
    snapshot.run = game.run.record;
}

void restore_snapshot(Game& game, const Snapshot& snapshot) {
    tss::restore_state(game.machine, snapshot.machine);
    game.patches.state = snapshot.hooks;
    game.timer = snapshot.timer;
    game.fm_music.reset();
    // The machine must be back by now, because this reads the stage from its RAM.
    restore_run(game, snapshot.run);
    game.keep_edits();
}

}  // namespace game
