// A game record on the test cartridge.
#pragma once

#include "game/game.h"
#include "support/player.h"

namespace test {

/// At power-on. It builds no pictures.
inline std::unique_ptr<game::Game> new_game() {
    auto game = std::make_unique<game::Game>();
    std::string error;
    game->build_in_step = false;
    return game->install_rom(cartridge(), error) ? std::move(game) : nullptr;
}

/// In play, at the start of a level.
inline std::unique_ptr<game::Game> game_in_level(int level) {
    auto game = new_game();
    game->machine.quiet = true;
    if (!start_level(game->machine, level)) return nullptr;
    game->machine.quiet = false;
    return game;
}

/// Steps that many frames with these pad bits held, and throws the sound away.
inline void hold(game::Game& game, u8 pads, int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) {
        game.step_frame(pads, 0, false);
        game.machine.samples.clear();
    }
}

/// Runs right, jumping and punching now and then.
inline u8 restless_pads(int frame) {
    return tss::pad::kRight | (frame % 50 < 25 ? tss::pad::kButton1 : 0) | (frame % 16 < 2 ? tss::pad::kButton2 : 0);
}

}  // namespace test
