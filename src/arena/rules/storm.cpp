#include <cmath>

#include "arena/rules/hits.h"
#include "arena/rules/traps.h"

namespace arena {
namespace {

constexpr float kDrift = 0.6f;
constexpr int kLongestBolt = 22;

/// How far the bolt reaches before the bottom of the screen or a solid cell.
int bolt_depth(const Arena& arena, const Storm& storm) {
    for (int i = 0; i < kLongestBolt; ++i) {
        const float y = storm.bolt_top() + static_cast<float>(8 * i);
        if (y >= tss::kScreenHeight || arena.field.solid_at(storm.bolt_x(), y + 4)) return std::max(i, 1);
    }
    return kLongestBolt;
}

/// Moves the cloud on. False while it is away, or when it has just left.
bool move_storm(Arena& arena, Storm& storm) {
    switch (storm.state) {
        case Storm::State::Away:
            if (--storm.timer > 0) return false;
            if (arena.draw_below(2) == 0) {
                storm.x = 260;
                storm.vx = -kDrift;
            } else {
                storm.x = -28;
                storm.vx = kDrift;
            }
            storm.state = Storm::State::Drifting;
            storm.y = static_cast<float>(10 + arena.draw_below(12));
            storm.timer = 60 + arena.draw_below(90);
            return true;
        case Storm::State::Drifting:
            storm.x += storm.vx;
            if (storm.x < -32 || storm.x > 264) {
                storm.state = Storm::State::Away;
                storm.timer = 420 + arena.draw_below(480);
                return false;
            }
            if (--storm.timer <= 0 && storm.x > 8 && storm.x < 224) {
                storm.state = Storm::State::Charging;
                storm.timer = 24;
            }
            return true;
        case Storm::State::Charging:
            if (--storm.timer > 0) return true;
            storm.bolt_depth = bolt_depth(arena, storm);
            storm.bolt = 0;
            storm.state = Storm::State::Striking;
            storm.timer = 0;
            queue_sound(arena, sound::kLightning);
            return true;
        case Storm::State::Striking:
            if (++storm.timer % 2 == 0 && ++storm.bolt >= storm.bolt_depth) {
                storm.state = Storm::State::Fading;
                storm.timer = 20;
            }
            return true;
        case Storm::State::Fading:
            if (--storm.timer <= 0) {
                storm.bolt = 0;
                storm.state = Storm::State::Drifting;
                storm.timer = 90 + arena.draw_below(120);
            }
            return true;
    }
    return false;
}

bool struck(const Storm& storm, const Player& player) {
    const float x = player.x, y = player.y;
    const bool by_bolt = storm.bolt > 0 && std::abs(x - storm.bolt_x()) < 8 && y > storm.bolt_top() &&
                         y - 22 < storm.bolt_top() + static_cast<float>(8 * storm.bolt);
    const bool by_cloud = x > storm.x - 4 && x < storm.x + 28 && y > storm.y + 2 && y - 22 < storm.y + 14;
    return by_bolt || by_cloud;
}

}  // namespace

void step_storm(Arena& arena) {
    Storm& storm = arena.storm;
    if (!move_storm(arena, storm)) return;
    for (int i = 0; i < kPlayers; ++i) {
        const Player& player = arena.players[i];
        if (!player.in_play() || !struck(storm, player) || player.hurt > 0) continue;
        hit(arena, kNobody, i, {.strength = 9, .dir = player.x >= storm.bolt_x() ? 1.0f : -1.0f});
    }
}

}  // namespace arena
