// One computer player's thinking in one frame, and the stages that share it.
#pragma once

#include "arena/cpu/inner.h"

namespace arena::cpu {

/// Goal kinds besides a player's index.
namespace goal {
inline constexpr int kMiddle = -1;  ///< or a point just outside a danger
inline constexpr int kItem = -2;
inline constexpr int kFlee = -3;
inline constexpr int kBox = -4;  ///< the stand point beside a box
inline constexpr int kButton = -5;
inline constexpr int kRoam = -6;
inline constexpr int kLure = -7;  ///< waiting beside the trapdoor's button
}  // namespace goal

enum class Next { GoOn, Finish };

struct Think {
    Arena& arena;
    int p;
    Player& me;
    Brain& brain;
    u8& pad;
    CpuLevel level = CpuLevel::Normal;
    float skill = 0;
    bool cunning = false, greedy = false;

    // The goal.
    float gx = 0, gy = 0;
    int kind = goal::kMiddle;
    float cost = kFar;
    bool lost = false;
    int button_side = 1;  ///< where the trapdoor's button lies

    // Steering.
    float dx = 0;
    bool climb = false, over = false, gap_jump = false, digging = false;

    const Player& target() const { return arena.players[static_cast<std::size_t>(kind)]; }
    bool dig_mode() const;
    /// Whether a punch by chance comes up. Draws.
    bool punch_chance();
};

Next run_goals(Think& t);
Next run_steering(Think& t);
Next run_reflexes(Think& t);

/// Whether the floor below `x` is safe to come down on from `y0`: no pit, hazard or skull block.
bool floor_safe(const Arena& arena, float x, float y0);

/// Plans player `p`'s digging.
void plan_dig(Arena& arena, int p, CpuLevel level);

/// An x on the target's floor at about `distance` from it, from which the shooter can fire.
float shooting_spot(const Arena& arena, int shooter, int target, float distance);

}  // namespace arena::cpu
