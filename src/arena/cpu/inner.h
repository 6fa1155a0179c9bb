// What the computer players' files share among themselves.
#pragma once

#include "arena/arena.h"
#include "arena/rules/physics.h"
#include "arena/switches.h"
#include "base/switch.h"

namespace game {

inline const base::Switch kDigSolo{"VO_DIG_SOLO"};
inline const base::Switch kDigOff{"VO_DIG_OFF"};
inline const base::Switch kNoShieldFlee{"VO_NO_SHIELD_FLEE"};

/// Room that the computer players reuse from frame to frame, so that thinking allocates little. One for the process:
/// the arena runs on the main thread alone.
struct Scratch {
    std::vector<float> link_costs;
    std::vector<std::pair<float, int>> heap;
    std::vector<Point> near, all;  ///< wander candidates
    std::vector<u8> reached, reached_after;
    std::vector<int> stack, blocks, more_blocks, cells;
    // The wander candidates of the present grids.
    Arena::Grid solid, hazard;
    bool candidates_ready = false;
    std::vector<Point> candidates;
};

inline Scratch cpu_scratch;

/// Where the computer players will stand, and the edges past which a body counts as lost to the field.
inline constexpr float kStandLeft = -216, kStandRight = 472;
inline constexpr float kLostLeft = -226, kLostRight = 482, kLostBelow = 200;
/// The highest that a look-ahead lets a body go.
inline constexpr float kCeilingY = 26;

constexpr int level_number(CpuLevel level) { return static_cast<int>(level); }

constexpr int sign_of(float value) { return value > 0 ? 1 : -1; }
/// -1, 0 or 1 for the pad's sideways bits, right before left.
constexpr int pad_direction(u8 pad) { return pad & pad::kRight ? 1 : pad & pad::kLeft ? -1 : 0; }
constexpr u8 with_direction(u8 pad, int direction) {
    return static_cast<u8>((pad & ~pad::kSideways) | pad::towards(direction));
}
/// Whether a body with this `facing` (1 right, 0 left) looks towards `x` from `from`.
constexpr bool faces(u8 facing, float from, float x) { return (facing != 0) == (x > from); }

inline bool Arena::in_shower_band(float x) const {
    return shower_state != ShowerState::Waiting && shower_col0 >= 0 && x > static_cast<float>(shower_col0 * 8 - 266) &&
           x < static_cast<float>(shower_col1 * 8 - 238);
}

inline bool in_play(const Arena::Player& player) { return player.in_play() && player.launch_frames == 0; }

inline bool Arena::skull_box_near(float x, float y) const {
    for (const Box& box : boxes)
        if (box.kind == BoxKind::Skull && std::abs(box.x - x) <= 8 && std::abs(box.y - y) <= 8) return true;
    return false;
}

inline bool Arena::on_skull_block(float x, float y) const {
    for (const SkullBlock& block : skull_blocks)
        if (x >= block.x && x < block.x + 16 && y >= block.y && y < block.y + 8) return true;
    return false;
}

inline bool near_point(float x, float y, float px, float py, float reach) {
    return std::abs(x - px) < reach && std::abs(y - py) < reach;
}

}  // namespace game
