// One computer player's thinking in one frame, and the stages that share it.
#pragma once

#include "arena/cpu/inner.h"

namespace game {

/// What a goal is. The numbers are those of the traces, where a chased player shows as its index instead.
enum class GoalKind {
    Player = 0,   ///< the opponent
    Middle = -1,  ///< or a point just outside a danger
    Item = -2,
    Flee = -3,
    Box = -4,  ///< the stand point beside a box
    Button = -5,
    Roam = -6,
    Lure = -7,  ///< waiting beside the trapdoor's button
};

enum class Next { GoOn, Finish };

struct Think {
    Arena& arena;
    int p;
    Arena::Player& me;
    u8& pad;
    Arena::DigPlan& dig_plan;
    CpuLevel level = CpuLevel::Normal;
    float skill = 0;
    bool cunning = false, greedy = false;

    // The goal.
    float gx = 0, gy = 0;
    GoalKind kind = GoalKind::Middle;
    int opponent = -1;  ///< the player chased, while the goal is one
    float cost = kFar;
    bool lost = false;
    int button_side = 1;  ///< where the trapdoor's button lies

    // Steering.
    float dx = 0;
    bool climb = false, over = false, gap_jump = false, digging = false;

    const Arena::Player& target() const { return arena.players[static_cast<std::size_t>(opponent)]; }
    bool chasing() const { return kind == GoalKind::Player; }
    /// The goal as the traces show it.
    int goal_number() const { return chasing() ? opponent : static_cast<int>(kind); }
    bool dig_mode() const;
    /// Whether a punch by chance comes up. Draws.
    bool punch_chance();
};

Next run_goals(Think& think);
Next run_steering(Think& think);
Next run_reflexes(Think& think);

/// The floor test from just below the player's feet.
inline bool safe(const Think& think, float x) { return think.arena.floor_safe(x, think.me.y + 2); }

}  // namespace game
