#include <algorithm>
#include <array>

#include "arena/arena.h"
#include "arena/draw/layouts.h"
#include "arena/draw/sprite_pass.h"
#include "arena/match.h"
#include "arena/player_step.h"
#include "arena/rules/actions.h"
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

void shake_screen(Arena& arena) {
    if (arena.shake_step >= 0 && arena.shake_step < static_cast<int>(kShake.size())) {
        arena.shake_x = kShake[arena.shake_step].first;
        arena.shake_y = kShake[arena.shake_step].second;
        ++arena.shake_step;
    } else {
        arena.shake_x = arena.shake_y = 0;
        arena.shake_step = -1;
    }
}

/// The start countdown with its sounds and song, and the machinery, which runs from the frame before the start.
void countdown_and_machinery(Arena& arena, tss::Machine& machine) {
    if (arena.countdown <= kGoCountdown && arena.pause == 0) round_clocks(arena);
    if (arena.countdown > 0) {
        const int left = arena.countdown;
        if (!kNoCountSound.present() && left > kGoCountdown && (left - kGoCountdown) % kFramesPerSecond == 0)
            queue_sound(arena, sound::kTick);
        if (left == kGoCountdown) queue_sound(arena, sound::kBell);
        if (arena.music_after_countdown != 0 && left == (kGoSongNow.present() ? kGoCountdown : 21)) {
            arena.music = arena.music_after_countdown;
            queue_sound(arena, arena.music);
            arena.music_after_countdown = 0;
        }
        --arena.countdown;
    }
    if (arena.countdown > kGoCountdown) return;
    item_timer_step(arena);
    step_shower(arena, machine);
    step_crushers(arena, machine);
    step_enemies(arena);
    if (arena.storm && arena.pause <= 0) step_storm(arena);
}

/// The match goes on, on the first of the next seeds whose stage builds. When none does, `running` stays clear.
void next_round(Arena& arena, tss::Machine& machine) {
    start_next_round(arena, [&](u32 seed, const PerPlayer<PlayerKind>& kinds, std::string& error) {
        return start_round(arena, machine, arena.base_rom, seed, kinds, &error);
    });
}

}  // namespace

void step(Arena& arena, tss::Machine& machine, const PerPlayer<u8>& pads) {
    resume_music(arena, machine);
    if (!arena.running) return;
    ++arena.frame;
    animate_tiles(arena, machine);
    trap_rig(arena);
    shake_screen(arena);
    request_sound(arena);

    if (arena.match_over) {
        if (match_over_step(arena, pads)) next_round(arena, machine);
        return;
    }
    if (arena.pause > 0) {
        if (arena.pause == 1) {
            if (end_pause(arena))
                next_round(arena, machine);
            else
                make_pictures(arena, machine);  // for the match-over panel
            return;
        }
        --arena.pause;
    }

    for (Player& player : arena.players) {
        player.prev_x = player.x;
        player.prev_y = player.y;
    }
    if (std::ranges::any_of(arena.players, &Player::is_computer)) update_maps(arena);
    for (int i = 0; i < kPlayers; ++i) player_step(arena, machine, i, pads[i]);
    push_apart(arena);
    update_objects(arena, machine);
    countdown_and_machinery(arena, machine);
    item_switches(arena);
    trap_at(arena);
    apply_block_edits(arena, machine);
    hazards_step(arena);
    if (arena.pause == 0) round_end_test(arena);
    draw(arena, machine);
}

}  // namespace game
