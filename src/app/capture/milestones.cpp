/*
 * Writes a log line when a round, match or level begins or ends, or the title comes back. Each
 * call compares the game with what `Milestones` kept from the call before, so a state that lasts
 * is logged once.
 */
#include "app/capture/milestones.h"

#include "base/log.h"
#include "core/ram_map.h"
#include "game/game.h"

namespace app {
namespace {

void note_arena(Milestones& milestones, const game::Arena& arena) {
    if (arena.round_count != milestones.arena_rounds) {
        milestones.arena_rounds = arena.round_count;
        base::log("arena: a round begins (seed %u)", arena.seed);
    }
    if (arena.match_over && !milestones.match_over) {
        const int winner = arena.match_winner;
        if (winner == game::kNobody) {
            base::log("arena: the match is over, with no winner");
        } else {
            // Winners count from 0, players in the log from 1.
            base::log("arena: the match is over; player %d wins", winner + 1);
        }
    }
    milestones.match_over = arena.match_over;
}

void note_game(Milestones& milestones, const game::Game& game) {
    const u8 state = game.machine.ram_at(ram::kGameState);
    const ram::Mode mode = ram::mode_of(state), before = ram::mode_of(milestones.state);
    // Read before both fields are overwritten. `state` is not updated during a match, so
    // `in_arena` is what tells a return from the arena to the title.
    const bool was_away = milestones.in_arena || !ram::on_title(milestones.state);
    if (ram::on_title(state) && was_away) base::log("play: back at the title");
    milestones.state = state;
    milestones.in_arena = false;
    if (mode == before) return;
    // Only the step from `LevelStart` to `Play` counts as a beginning; coming back to `Play` from
    // another mode logs nothing.
    if (mode != ram::Mode::Play || before != ram::Mode::LevelStart) return;

    const int level = game.machine.ram_at(ram::kLevel);
    if (game.run.record.on != 0) {
        base::log("play: run stage %d begins, on level %d", game.run.stage + 1, level);
    } else {
        base::log("play: level %d begins", level);
    }
}

}  // namespace

void note_milestones(Milestones& milestones, const game::Game& game) {
    if (!game.has_rom()) return;
    if (game.in_arena()) {
        milestones.in_arena = true;
        return note_arena(milestones, game.arena);
    }
    // Forgets the last match, so that the first round of the next one is logged again.
    milestones.arena_rounds = 0;
    milestones.match_over = false;
    note_game(milestones, game);
}

}  // namespace app
