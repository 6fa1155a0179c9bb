/*
 * Runs the storm cloud through a timed cycle and hurts the fighters it touches. move_storm
 * advances the state by one frame, with storm_timer counting down except while the bolt grows,
 * when it counts up. step_storm goes on to test the players when move_storm reports the cloud
 * present. The bolt's reach is measured once, as charging ends, so a block that changes during the
 * strike does not alter it.
 */
#include <cmath>

#include "arena/rules/hits.h"
#include "arena/rules/traps.h"

namespace game {
namespace {

constexpr float kDrift = 0.6f;
constexpr int kLongestBolt = 22;

/// How far the bolt reaches before the bottom of the screen or a solid cell.
int bolt_depth(const Arena& arena) {
    for (int i = 0; i < kLongestBolt; ++i) {
        const float y = arena.storm_bolt_top() + static_cast<float>(8 * i);
        // The probe sits in the middle of an 8-pixel step. A solid cell at i = 5 gives depth 5,
        // and one at i = 0 still gives 1, so a strike has at least one step.
        if (y >= tss::kScreenHeight || arena.solid_at(arena.storm_bolt_x(), y + 4)) return std::max(i, 1);
    }
    return kLongestBolt;
}

/// Moves the cloud on. False while it is away, or when it has just left.
bool move_storm(Arena& arena) {
    switch (arena.storm_state) {
        case StormState::Away:
            if (--arena.storm_timer > 0) return false;
            if (arena.random_below(2) == 0) {
                arena.storm_x = 260;
                arena.storm_vx = -kDrift;
            } else {
                arena.storm_x = -28;
                arena.storm_vx = kDrift;
            }
            arena.storm_state = StormState::Drifting;
            arena.storm_y = static_cast<float>(10 + arena.random_below(12));
            arena.storm_timer = 60 + arena.random_below(90);
            return true;
        case StormState::Drifting:
            arena.storm_x += arena.storm_vx;
            if (arena.storm_x < -32 || arena.storm_x > 264) {
                arena.storm_state = StormState::Away;
                arena.storm_timer = 420 + arena.random_below(480);
                return false;
            }
            // A timer that runs out near an edge goes on below 0, and the cloud charges in the
            // first frame that finds it between 8 and 224.
            if (--arena.storm_timer <= 0 && arena.storm_x > 8 && arena.storm_x < 224) {
                arena.storm_state = StormState::Charging;
                arena.storm_timer = 24;
            }
            return true;
        case StormState::Charging:
            if (--arena.storm_timer > 0) return true;
            arena.bolt_depth = bolt_depth(arena);
            arena.bolt = 0;
            arena.storm_state = StormState::Striking;
            arena.storm_timer = 0;
            arena.queue_sound(sound::kLightning);
            return true;
        case StormState::Striking:
            // The bolt grows on even counts: at depth 5 it is full, and fading begins, on the
            // tenth frame.
            if (++arena.storm_timer % 2 == 0 && ++arena.bolt >= arena.bolt_depth) {
                arena.storm_state = StormState::Fading;
                arena.storm_timer = 20;
            }
            return true;
        case StormState::Fading:
            // The bolt keeps its full length, and still strikes, until the fading ends.
            if (--arena.storm_timer <= 0) {
                arena.bolt = 0;
                arena.storm_state = StormState::Drifting;
                arena.storm_timer = 90 + arena.random_below(120);
            }
            return true;
    }
    return false;
}

bool struck(const Arena& arena, const Arena::Player& player) {
    const float x = player.x, y = player.y;
    const bool by_bolt = arena.bolt > 0 && std::abs(x - arena.storm_bolt_x()) < 8 && y > arena.storm_bolt_top() &&
                         y - 22 < arena.storm_bolt_top() + static_cast<float>(8 * arena.bolt);
    const bool by_cloud =
        x > arena.storm_x - 4 && x < arena.storm_x + 28 && y > arena.storm_y + 2 && y - 22 < arena.storm_y + 14;
    return by_bolt || by_cloud;
}

}  // namespace

void Arena::step_storm() {
    if (!move_storm(*this)) return;
    for (int i = 0; i < kPlayers; ++i) {
        const Player& player = players[i];
        // A player who is still hurt is passed over, or the cloud would hit again in every frame
        // of contact.
        if (!player.in_play() || !struck(*this, player) || player.hurt > 0) continue;
        hit(kNobody, i, {.strength = 9, .dir = player.x >= storm_bolt_x() ? 1.0f : -1.0f});
    }
}

}  // namespace game
