// The computer players, as the rest of the arena sees them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "arena/cpu/plan.h"
#include "arena/field.h"
#include "arena/player.h"
#include "core/machine.h"

namespace game {
struct Arena;
enum class CpuLevel;
}  // namespace game

namespace game {

/// The route probe's tables, kept so that a probe allocates nothing.
struct RouteTables {
    std::array<int, kCells> parent{};
    std::array<int, kCells> queue{};
    std::array<u8, kCells> kind{};
    // What the grids give, worked out again when they change.
    Grid solid, hazard;
    bool ready = false;
    std::array<bool, kCells> floor{};
    std::array<int, kCells> solid_above{};  ///< solid cells in the column from row 0 to this row, inclusive
};

/// Scratch space that the computer players reuse from frame to frame.
struct Scratch {
    std::vector<float> link_costs;
    std::vector<std::pair<float, int>> heap;
    std::vector<Point> near, all;  ///< wander candidates
    std::vector<u8> reached, reached_after;
    std::vector<int> stack, blocks, more_blocks, cells;
    // The wander candidates of the present grids.
    Grid solid, hazard;
    bool candidates_ready = false;
    std::vector<Point> candidates;
};

/// Forgets the last round's level.
void reset_cpu_maps(Arena& arena);

/// Keeps the maps up to date with the blocks. Once a frame, before anybody moves, while a computer player takes part.
void update_maps(Arena& arena);

/// The thinking of the computer player with this index: its pad byte for the frame, in the arena's layout.
void cpu_think(Arena& arena, int index, u8& pad);

/// Presses or holds back fire for the thinking's pad. After `cpu_think`, unless VO_SHOOT_OLD is set.
void cpu_shoot(Arena& arena, int index, u8& pad);

/// Swaps a pad that leads to death for a safer one. After the turn filter and the jump hold.
void guard(Arena& arena, int index, u8& pad, CpuLevel level);

/// `cpu_think`, then `cpu_shoot` unless VO_SHOOT_OLD is set.
u8 make_pad(Arena& arena, int index);

/// The player comes in on a new life.
void note_entry(Player& player);

/// `breaker`, or nobody, has broken the block with this middle; `box` is what it held.
void note_broken_block(Arena& arena, Point middle, std::optional<BoxKind> box, int breaker);

/// Shuts a box in with blocks when VO_DIG_BOX asks for it. Before the spots are collected.
void rig_dig_box(Arena& arena, tss::Machine& machine);

}  // namespace game
