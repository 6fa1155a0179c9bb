#include "game/arena_match.h"

#include "game/game.h"
#include "text/lang.h"

namespace game {

bool Game::in_arena() const { return match.running; }

bool Game::start_arena(u32, const SeatKinds&, const ArenaOptions&, std::string& error) {
    error = lang::tr(lang::Id::SAY_ARENA_FAILED);
    return false;
}

void Game::leave_arena() { reset(); }

void step_arena(Game&) {}
void end_arena(Game& game) { game.match.running = false; }
void fill_arena_inputs(Game&) {}
void fill_arena_hud(Game&) {}

}  // namespace game
