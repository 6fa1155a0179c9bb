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

/// The player comes in on a new life.
void note_entry(Player& player);

}  // namespace game
