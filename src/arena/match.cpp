/*
 * Decides when a round is over, credits the win and runs the match-over panel. `round_clocks`
 * moves the clocks that `round_end_test` reads; once the round is decided, `end_round` records the
 * winner and sets `pause`. `end_pause` then either lets the next round start or opens the panel,
 * which `match_over_step` drives until it reports a new match. `over_frame` is the panel's clock
 * and also carries the request to play again, as -1.
 */
#include "arena/match.h"

#include <algorithm>

#include "arena/switches.h"
#include "base/log.h"

namespace game {
namespace {

constexpr int kNoTotal = -1048576;  ///< below any side's total
constexpr int kSkipFrom = 20;       ///< presses before this frame of the match-over screen do nothing
constexpr int kPanelBuilt = 180;

/// The side with the best total, by the lowest index of its players; `kNobody` when two sides share it. Only sides
/// with a seated player take part.
template <class Total>
int best_side(const Arena& arena, Total total) {
    PerPlayer<int> sums{};
    PerPlayer<bool> seated{};
    PerPlayer<int> first{kNobody, kNobody, kNobody, kNobody};
    for (int i = 0; i < kPlayers; ++i) {
        const Arena::Player& player = arena.players[i];
        if (!player.present()) continue;
        const int side = arena.team_of(i);
        sums[side] += total(player);
        if (!seated[side]) first[side] = i;
        seated[side] = true;
    }
    // Only a tie at the top counts: totals 7, 7, 9 give the third side, as the 9 clears `shared`,
    // while 5, 7, 7 give `kNobody`.
    int best = kNoTotal, winner = kNobody;
    bool shared = false;
    for (int side = 0; side < kPlayers; ++side) {
        if (!seated[side]) continue;
        if (sums[side] > best) {
            best = sums[side];
            winner = first[side];
            shared = false;
        } else if (sums[side] == best) {
            shared = true;
        }
    }
    return shared ? kNobody : winner;
}

/// The round goes on, or ends with the winner it gives.
bool lives_round_over(const Arena& arena, int& winner) {
    PerPlayer<bool> alive{};
    winner = kNobody;
    for (int i = 0; i < kPlayers; ++i) {
        const Arena::Player& player = arena.players[i];
        if (!player.present() || player.lives <= 0) continue;
        alive[arena.team_of(i)] = true;
        // Ends as the last living player, which stands for the winning side if just one is left,
        // and stays `kNobody` if none is. With more sides alive the value is replaced or unused.
        winner = i;
    }
    if (std::count(alive.begin(), alive.end(), true) < 2) return true;
    // `round_clocks` sets `final_clock` in the same step that fills `sudden_clock`, so the whole
    // warning runs before the totals decide.
    if (arena.sudden_clock < kLivesRoundFrames || arena.final_clock != 0) return false;
    // A life weighs 1000 points: 2 lives and a score of 300 make 2300, which beats 1 life and 900
    // at 1900.
    winner =
        best_side(arena, [](const Arena::Player& player) { return std::max(player.lives, 0) * 1000 + player.score; });
    return true;
}

void end_round(Arena& arena, int winner) {
    arena.round_winner = winner;
    arena.pause = kRoundPause;
    arena.sounds.clear();
    arena.music_after_countdown = 0;
    arena.shower_sound = false;
    arena_pending_sound = sound::kRoundWon;
    if (kSoundTrace.present()) base::trace("sound f%d %02x (the round won)\n", arena.frame, sound::kRoundWon);
    if (winner == kNobody) return;
    // Present teammates get the win too, with or without lives left. A drawn round has returned
    // above and adds none.
    for (int i = 0; i < kPlayers; ++i)
        if (arena.players[i].present() && (i == winner || arena.teammates(i, winner))) ++arena.wins[i];
    // A `best_to` below 1 counts as 1, so that the first win ends the match.
    if (arena.wins[winner] >= std::max(arena.best_to, 1)) {
        arena.match_winner = winner;
        arena.pause = kMatchPause;
    }
}

/// The panel's sounds, by its frame.
void over_sounds(Arena& arena, int frame, int players) {
    // True on `count` frames, `every` apart, from `first`: with three players, `on(26, 8,
    // players)` holds at 26, 34 and 42.
    const auto on = [&](int first, int every, int count) {
        return frame >= first && (frame - first) % every == 0 && (frame - first) / every < count;
    };
    if (frame == 8) arena.queue_sound(sound::kWave);
    if (on(26, 8, players)) arena.queue_sound(sound::kBlockBreaks);
    if (on(54, 8, 5)) arena.queue_sound(sound::kBag);
    if (frame == 96) arena.queue_sound(sound::kBoxBreaks);
    if (frame == 114) arena.queue_sound(sound::kPickUp);
    if (frame == 120) arena_pending_sound = sound::kFanfare;
    if (frame == 130 || frame == 146 || frame == 162) arena.queue_sound(sound::kHit);
    if (on(132, 10, players)) arena.queue_sound(sound::kBell);
    if (frame == 270) arena_pending_sound = sound::kResultsSong;
}

void read_seat(Arena& arena, int seat, u8 pad) {
    // Only buttons that went down since the last call count. The pad is stored before the early
    // return, so one held since the opening frames doesn't act later.
    const u8 pressed = pad & ~arena.last_pads[seat];
    arena.last_pads[seat] = pad;
    if (arena.over_frame < kPanelBuilt) {
        // Works from frame 21 on and jumps to the finished panel; the sounds of the frames passed
        // over aren't played.
        if (arena.over_frame > kSkipFrom && (pressed & 0x3F)) arena.over_frame = kPanelBuilt;
        return;
    }
    if (pressed & 0x0F) {
        arena.choice = arena.choice == kPlayAgain ? kEndMatch : kPlayAgain;
        arena.queue_sound(sound::kPunch);
    }
    // Comes after the change of choice, so a pad that does both in one frame confirms the new
    // choice. The -1 is also too low for seats read later in this frame to alter.
    if (pressed & 0x30) {
        if (arena.choice == kEndMatch)
            arena.leave = true;
        else
            arena.over_frame = -1;
    }
}

}  // namespace

void Arena::round_clocks() {
    if (timed()) {
        if (time_left <= 0) return;
        --time_left;
        if (time_left >= 1 && time_left <= 300 && time_left % kFramesPerSecond == 0) queue_sound(sound::kTick);
        return;
    }
    // Two stages: `sudden_clock` counts up to its limit, then `final_clock` runs down, starting a
    // frame after it is set.
    if (sudden_clock < kLivesRoundFrames) {
        if (++sudden_clock == kLivesRoundFrames) {
            final_clock = kWarningFrames;
            queue_sound(sound::kBell);
        }
    } else if (final_clock > 0) {
        --final_clock;
        if (final_clock != 0 && final_clock <= 600 && final_clock % kFramesPerSecond == 0) queue_sound(sound::kTick);
    }
}

void Arena::round_end_test() {
    int winner = kNobody;
    if (timed()) {
        if (time_left > 0) return;
        winner = best_side(*this, [](const Player& player) { return player.score; });
    } else if (!lives_round_over(*this, winner)) {
        return;
    }
    end_round(*this, winner);
}

// Returns true if the match goes on to another round, false once the panel is up.
bool Arena::end_pause() {
    pause = 0;
    if (match_winner < 0) return true;
    match_over = true;
    choice = kPlayAgain;
    over_frame = 0;
    last_pads.fill(0xFF);  // nothing held counts as newly pressed
    sounds.clear();
    arena_pending_sound = sound::kMatchOver;
    return false;
}

bool Arena::match_over_step(const PerPlayer<u8>& pads) {
    const int frame = ++over_frame;
    const int players = static_cast<int>(std::count_if(this->players.begin(), this->players.end(),
                                                       [](const Player& player) { return player.present(); }));
    over_sounds(*this, frame, players);
    bool people = false;
    for (int seat = 0; seat < kPlayers; ++seat) {
        if (this->players[seat].kind != PlayerKind::Human) continue;
        people = true;
        read_seat(*this, seat, pads[seat]);
    }
    // With people seated the panel waits for a confirmed rematch; choosing to end sets `leave` and
    // still returns false. Without them it restarts on frame 781.
    if (people ? over_frame != -1 : over_frame <= kOverRestartFrame) return false;
    match_over = false;
    over_frame = 0;
    match_winner = kNobody;
    wins.fill(0);
    stats.fill({});
    return true;
}

bool Arena::start_next_round(const RoundStart& start) {
    PerPlayer<PlayerKind> kinds{};
    for (int i = 0; i < kPlayers; ++i) kinds[i] = players[i].kind;
    const u32 last = seed;  // a start overwrites it, even one that fails
    // Up to four seeds are tried, counted from the saved one: after 100 they are 101 to 104. Each
    // try gets the same `kinds`, copied before the first start.
    for (u32 next = 1; next <= 4; ++next) {
        std::string error;
        if (start(last + next, kinds, error)) return true;
        base::trace("arena: round on seed %u didn't start (%s)\n", last + next, error.c_str());
    }
    return false;
}

}  // namespace game
