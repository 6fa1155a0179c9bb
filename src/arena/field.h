// The arena's own picture of the level: what is solid, breakable or deadly, and the traps that change it.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "base/types.h"

namespace game {

// Positions are pixels of the game's 256 x 192 screen, y downwards. The level goes on for one screen to either side.
inline constexpr int kCellSize = 8;
inline constexpr int kBlockSize = 16;
inline constexpr int kRows = 24;
inline constexpr int kColumns = 96;
inline constexpr int kBlockColumns = kColumns / 2;
inline constexpr int kGridLeft = -256;
inline constexpr int kFirstScreenColumn = -kGridLeft / kCellSize;

struct Point {
    float x = 0, y = 0;

    bool operator==(const Point&) const = default;
};

/// In place of `hypot`, whose last bit differs between C libraries.
inline float length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

/// Whether the offset lies strictly inside a box with these half sides.
inline bool inside(float dx, float dy, float half_width, float half_height) {
    return std::abs(dx) < half_width && std::abs(dy) < half_height;
}

/// Exact for every float that an int holds; beyond them, and for NaN, a value that lies in no cell.
constexpr int floor_to_int(float value) {
    constexpr float kIntRange = 2147483648.0f;
    if (!(value >= -kIntRange && value < kIntRange)) return value > 0 ? INT_MAX : INT_MIN;
    const int whole = static_cast<int>(value);
    return whole - (static_cast<float>(whole) > value);
}

constexpr int column_of(float x) { return floor_to_int((x - kGridLeft) * 0.125f); }
constexpr int row_of(float y) { return floor_to_int(y * 0.125f); }
constexpr float column_left(int column) { return static_cast<float>(column * kCellSize + kGridLeft); }
constexpr float row_top(int row) { return static_cast<float>(row * kCellSize); }
constexpr float block_left(int block_column) { return column_left(2 * block_column); }
constexpr float block_top(int block_row) { return row_top(2 * block_row); }
/// The top edge of the cell that holds `y`.
constexpr float cell_top(float y) { return row_top(row_of(y)); }

/// The name-table words of a 16 x 16 block: top left, top right, bottom left, bottom right.
using BlockWords = std::array<u16, 4>;

enum class BoxKind { Star, Question, Skull };

/// A floor block that lets a ghost out when stood on. `x` and `y` are its top left corner.
struct SkullBlock {
    float x = 0, y = 0;
    int timer = 0;  ///< frames that it stays spent
};

/// The shower, which pours down a band of columns from time to time.
enum class ShowerState { Waiting, Warning, Falling, Holding, Receding };

/// The trapdoor, a piece of floor that slides open, down to the bottom of the screen, when its button is punched.
enum class TrapState { Shut, Opening, Open, Shutting };

}  // namespace game
