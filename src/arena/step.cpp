/*
 * Advances the arena by one frame. A stopped arena, a finished match and the last frame of a pause
 * leave early, and the last two can lead into the next round. Other frames step the players, then
 * objects and machinery, and only then apply block edits, run the hazards, test for the round's
 * end and draw.
 */
#include <algorithm>
#include <array>

#include "arena/arena.h"
#include "arena/draw/layouts.h"
#include "arena/draw/sprite_pass.h"
#include "arena/match.h"
#include "arena/player_step.h"
#include "arena/rules/items.h"
#include "arena/rules/objects.h"
#include "arena/rules/traps.h"
#include "arena/start/round_start.h"
#include "arena/switches.h"

namespace game {
namespace {

struct Shake {
    int first, second;
};
constexpr std::array<Shake, 10> kShake{
    {{2, 2}, {-2, -1}, {2, -2}, {-1, 2}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}}};

// A shake runs while shake_step is 0 to 9, one table entry a frame. The call that finds 10 is out
// of range, so it centres the picture and sets -1, the resting value.
void shake_screen(Arena& arena) {
    if (arena.shake_step >= 0 && arena.shake_step < static_cast<int>(kShake.size())) {
        arena_shake = {kShake[arena.shake_step].first, kShake[arena.shake_step].second};
        ++arena.shake_step;
    } else {
        arena_shake = {0, 0};
        arena.shake_step = -1;
    }
}

/// The start countdown with its sounds and song, and the machinery, which runs from the frame before the start.
void countdown_and_machinery(Arena& arena, tss::Machine& machine) {
    if (arena.countdown <= kGoCountdown && arena.pause == 0) arena.round_clocks();
    if (arena.countdown > 0) {
        const int left = arena.countdown;
        // The remainder is 0 on the bell's own frame too, so the test for more than kGoCountdown
        // keeps a tick from sounding with the bell.
        if (!kNoCountSound.present() && left > kGoCountdown && (left - kGoCountdown) % kFramesPerSecond == 0)
            arena.queue_sound(sound::kTick);
        if (left == kGoCountdown) arena.queue_sound(sound::kBell);
        if (arena.music_after_countdown != 0 && left == (kGoSongNow.present() ? kGoCountdown : 21)) {
            arena.music = arena.music_after_countdown;
            arena.queue_sound(arena.music);
            // Cleared so that the song is queued once.
            arena.music_after_countdown = 0;
        }
        --arena.countdown;
    }
    // This sees the count after the decrement: a frame that began at kGoCountdown + 1 passes,
    // while the clocks above, tested before it, wait one frame more.
    if (arena.countdown > kGoCountdown) return;
    arena.item_timer_step();
    arena.step_shower(machine);
    arena.step_crushers(machine);
    arena.step_enemies();
    if (arena.storm && arena.pause <= 0) arena.step_storm();
}

/// The match goes on, on the first of the next seeds whose stage builds. When none does, `running` stays clear.
void next_round(Arena& arena, tss::Machine& machine) {
    arena.start_next_round([&](u32 seed, const PerPlayer<PlayerKind>& kinds, std::string& error) {
        return arena.start_round(machine, arena.base_rom, seed, kinds, &error);
    });
}

}  // namespace

void Arena::step(tss::Machine& machine, const PerPlayer<u8>& pads) {
    resume_music(machine);
    if (!running) return;
    ++frame;
    animate_tiles(machine);
    trap_rig();
    shake_screen(*this);
    request_sound();

    if (match_over) {
        if (match_over_step(pads)) next_round(*this, machine);
        return;
    }
    if (pause > 0) {
        if (pause == 1) {
            if (end_pause())
                next_round(*this, machine);
            else
                make_pictures(machine);  // for the match-over panel
            return;
        }
        // A pause of 3 gives two full frames, at 3 and 2, and ends on the third.
        --pause;
    }

    // Must come before player_step, which would otherwise overwrite the old position.
    for (Player& player : players) {
        player.prev_x = player.x;
        player.prev_y = player.y;
    }
    if (std::ranges::any_of(players, &Player::is_computer)) update_maps();
    for (int i = 0; i < kPlayers; ++i) player_step(machine, i, pads[i]);
    push_apart();
    update_objects(machine);
    countdown_and_machinery(*this, machine);
    item_switches();
    trap_at();
    apply_block_edits(machine);
    hazards_step();
    // A pause of 2 is 1 by now, so the test stays off while a pause runs.
    if (pause == 0) round_end_test();
    draw(machine);
}

}  // namespace game
