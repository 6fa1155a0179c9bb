/*
 * Runs a match inside the game's own machine. Settings go from the lobby into the arena, the arena
 * steps the machine, and its state flows out to the picture builder and the HUD. Game::start_arena
 * resets, writes the settings and starts a round; step_arena then compares the arena's round count
 * with the one last seen. The flag arena.running ties the parts together: while it is false, the
 * fill functions pass on empty lists and a switched-off bar, clock and countdown.
 */
#include "game/arena_match.h"

#include <algorithm>
#include <cstdio>

#include "arena/arena.h"
#include "arena/draw/tiles.h"
#include "arena/start/round_start.h"
#include "base/switch.h"
#include "game/game.h"
#include "text/lang.h"

namespace game {
namespace {

// While this switch is present, step_arena keeps the tracker across a change of round.
const base::Switch kRoundWideOld{"VO_ARENA_ROUND_WIDE_OLD", base::Switch::each_time};

constexpr int kCountdownShown = 46;  ///< from here down to the start the countdown shows "GO"
constexpr int kTimeShown = 300;      ///< the last frames of a time match show their seconds
constexpr int kFinalShown = 600;     ///< likewise the last frames of a lives match's final count

game::PerPlayer<game::PlayerKind> arena_kinds(const SeatKinds& kinds) {
    game::PerPlayer<game::PlayerKind> out{};
    std::ranges::transform(kinds, out.begin(), [](SeatKind kind) {
        return kind == SeatKind::Human      ? game::PlayerKind::Human
               : kind == SeatKind::Computer ? game::PlayerKind::Computer
                                            : game::PlayerKind::None;
    });
    return out;
}

/// A console colour byte, two bits a channel, as 0xRRGGBBAA.
u32 rgba_of(u8 colour) {
    // Multiplying by 0x55 spreads two bits over a byte, 3 becoming 0xFF. So 0x0B, with red 3,
    // green 2 and blue 0, gives 0xFFAA00FF.
    const auto channel = [&](int shift) { return static_cast<u32>((colour >> shift) & 3) * 0x55u; };
    return channel(0) << 24 | channel(2) << 16 | channel(4) << 8 | 0xFFu;
}

// Returns the number to show, 0 once the start is near, or -1 for nothing. The start countdown
// goes before the two closing clocks.
int countdown_shown(const game::Arena& arena) {
    // 106 gives 120 / 60 = 2, 105 down to 46 give 1, and 45 and less give 0.
    if (arena.countdown > 0) return arena.countdown >= kCountdownShown ? (arena.countdown + 14) / 60 : 0;
    // Rounds up, so a number stays until its second is spent: 300 and 241 both give 5, 240 gives
    // 4.
    if (arena.timed() && arena.time_left > 0 && arena.time_left <= kTimeShown) return (arena.time_left + 59) / 60;
    if (!arena.timed() && arena.final_clock > 0 && arena.final_clock <= kFinalShown)
        return (arena.final_clock + 59) / 60;
    return -1;
}

}  // namespace

void choose_arena_settings(game::Arena& arena, const ArenaOptions& options) {
    arena.lives_setting = options.lives;
    arena.best_to = options.best_to;
    arena.cpu_level = static_cast<game::CpuLevel>(options.cpu_level);
    arena.time_limit = options.time_limit;
    arena.stage = options.stage;
    arena.teams = options.teams;
    arena.enemies_on = options.enemies;
}

bool Game::in_arena() const { return arena.running; }

bool Game::start_arena(u32 seed, const SeatKinds& kinds, const ArenaOptions& options, std::string& error) {
    reset();

    choose_arena_settings(arena, options);
    arena.shake = inputs.shake;
    arena.narrow = !inputs.widescreen;

    const bool started = arena.start_round(machine, untouched_rom, seed, arena_kinds(kinds), &error);
    if (!started) {
        // The machine has already been handed to start_round, so a failed start is undone with a
        // whole reset.
        leave_arena();
        return false;
    }
    // Matching the counts here keeps the first step_arena from taking this round for a new one.
    arena_rounds_seen = arena.round_count;
    rewind.clear();
    remake_builder();  // the round's pictures owe nothing to those of the title
    return true;
}

void Game::leave_arena() {
    // The reset puts the untouched image back, and with it the game's own run callback.
    reset();
}

void step_arena(Game& game) {
    game::Arena& arena = game.arena;
    game.machine.pause = false;
    // Set anew before each step, so that a change of screen width or food reaches a running round.
    arena.narrow = !game.inputs.widescreen;
    arena.food_piece_x = game.foods.chosen().x;
    arena.step(game.machine, game.arena_pads);

    if (arena.round_count != game.arena_rounds_seen) {
        game.arena_rounds_seen = arena.round_count;
        // Another stage stands behind the same addresses.
        if (!kRoundWideOld.present()) game.reset_tracker();
    }
    // Tested before the running flag, so that a wanted exit doesn't print the failure message.
    if (arena.leave) {
        game.leave_arena();
    } else if (!arena.running) {
        std::fputs("arena: the next round couldn't start: back to the title\n", stderr);
        game.leave_arena();
    }
}

// Drops the flag without a reset of its own, so that a reset can use it without calling itself.
void end_arena(Game& game) { game.arena.running = false; }

void fill_arena_inputs(Game& game) {
    render::BuildInputs& inputs = game.inputs;
    const game::Arena& arena = game.arena;
    inputs.arena = arena.running;
    inputs.arena_lines = arena.running ? arena.score_lines() : std::vector<std::string>{};
    // The pointers are borrowed, not copied. A build on another thread needs its own bytes, which
    // BuildWorker::fill_job makes.
    for (int tile = 0; tile < game::kSpriteTiles; ++tile)
        inputs.tile_overrides[static_cast<std::size_t>(tile)] = arena.running ? arena.tile_override(tile) : nullptr;
    inputs.arena_pair = arena.fist_colours;
    inputs.arena_view_x = arena_shake[0];
    inputs.arena_view_y = arena_shake[1];
    if (!arena.running) {
        inputs.arena_sprites.clear();
        inputs.arena_flash_masks.fill(0);
        inputs.arena_flash_values.fill(0);
        return;
    }
    inputs.arena_sprites = arena.sprites;
    std::ranges::copy(arena.flash_mask, inputs.arena_flash_masks.begin());
    std::ranges::copy(arena.flash_colour, inputs.arena_flash_values.begin());
}

void fill_arena_hud(const Game& game, render::HudInfo& hud) {
    const game::Arena& arena = game.arena;
    const bool running = arena.running;
    const bool over = running && arena.match_over;
    hud.bar_on = running && !over;
    hud.match_over = over;
    hud.countdown = running && !over ? countdown_shown(arena) : -1;
    hud.banner.clear();
    hud.banner_colour = 0xFFFFFFFF;
    // The pause text goes before the final count's. A negative winner has no seat to take a colour
    // from, so the banner stays white.
    if (running && !over && arena.pause > 0) {
        hud.banner = arena.winner_text(arena.round_winner);
        if (arena.round_winner >= 0) hud.banner_colour = rgba_of(arena.player_colour(game.machine, arena.round_winner));
    } else if (running && !arena.timed() && arena.final_clock > kFinalShown) {
        // Stands while the final clock is above 600; at 600 countdown_shown takes over with 659 /
        // 60 = 10.
        hud.banner = lang::tr(lang::Id::MOST_LIVES);
    }
    hud.choice = arena.choice;
    hud.match_winner = arena.match_winner;
    hud.results_age = over ? arena.over_frame : -1;
    hud.winner_text = over ? arena.winner_text(arena.match_winner) : "";
    for (int seat = 0; seat < game::kPlayers; ++seat) {
        const game::Arena::Player& player = arena.players[seat];
        hud.player_in[seat] = running && player.present();
        hud.wins[seat] = arena.wins[seat];
        hud.player_colour[seat] = rgba_of(running ? arena.player_colour(game.machine, seat) : 0);
        hud.player_picture[seat] = running ? &arena.pictures[seat] : nullptr;
        hud.award[seat] = over ? arena.award_text(seat) : "";
        hud.marker_on[seat] = running && !over && player.present() && player.lives > 0 && player.out == 0;
        hud.marker_x[seat] = player.x;
        hud.marker_y[seat] = player.y;
    }
    hud.clock = running && !over ? arena.clock_text() : "";
}

}  // namespace game
