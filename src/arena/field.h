// The arena's own picture of the level: what is solid, breakable or deadly, and the traps that change it.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "base/types.h"

namespace arena {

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

/// One flag for each 8 x 8 cell. Outside it reads as clear, and writes are dropped.
struct Grid {
    std::array<std::array<u8, kColumns>, kRows> cells{};

    bool operator==(const Grid&) const = default;

    static constexpr bool holds(int row, int column) {
        return static_cast<unsigned>(row) < kRows && static_cast<unsigned>(column) < kColumns;
    }
    bool get(int row, int column) const { return holds(row, column) && cells[row][column]; }
    /// The same as `get(row_of(y), column_of(x))`. The bounds are tested before the conversion, inside which truncation
    /// is the floor: the players' physics asks this many times for each frame that it flies.
    bool at(float x, float y) const {
        const float row = y * 0.125f;
        const float column = (x - kGridLeft) * 0.125f;
        if (!(row >= 0 && row < kRows && column >= 0 && column < kColumns)) return false;
        return cells[static_cast<int>(row)][static_cast<int>(column)] != 0;
    }
    void set(int row, int column, bool value = true) {
        if (holds(row, column)) cells[row][column] = value;
    }
};

/// The name-table words of a 16 x 16 block: top left, top right, bottom left, bottom right.
using BlockWords = std::array<u16, 4>;

enum class BoxKind { Star, Question, Skull };

/// `x` and `y` are its middle.
struct Box {
    float x = 0, y = 0;
    BoxKind kind = BoxKind::Star;
};

/// A broken box that waits to come back.
struct BoxReturn {
    Box box;
    int frame = 0;                      ///< from when on it may
    int name_row = 0, name_column = 0;  ///< of its top left cell
};

/// A floor block that lets a ghost out when stood on. `x` and `y` are its top left corner.
struct SkullBlock {
    float x = 0, y = 0;
    int timer = 0;  ///< frames that it stays spent
};

/// A place where a player's feet can rest.
using Spot = Point;

struct Crusher {
    enum class State { Waiting, Falling, Down, Rising };

    int col = 0;  ///< block column
    int pos = 1;  ///< block row of its head; 1 when drawn up
    State state = State::Waiting;
    int timer = 0;

    float left() const { return block_left(col); }
    float middle() const { return left() + 8; }
    bool hurts(float x, float y) const {
        return state != State::Waiting && x > left() - 2 && x < left() + 18 && y > block_top(pos) &&
               y < block_top(pos + 1);
    }
};

/// The shower, which pours down a band of columns from time to time.
enum class ShowerState { Waiting, Warning, Falling, Holding, Receding };

/// The trapdoor, a piece of floor that slides open, down to the bottom of the screen, when its button is punched.
enum class TrapState { Shut, Opening, Open, Shutting };

struct Field {
    Grid solid;
    Grid breakable;  ///< known on the screen only; a breakable cell is also solid
    Grid hazard;     ///< spikes, lava and stakes

    int level = 0;         ///< the game's number of the level that holds the stage
    int castle_level = 0;  ///< 11 or 16, else 0
    bool under_water = false;
    float water_y = 160;  ///< where boats float

    std::vector<Spot> spots;  ///< where players may come in
    std::vector<Box> boxes;
    std::vector<BoxReturn> box_returns;
    std::vector<SkullBlock> skull_blocks;
    std::vector<Crusher> crushers;
    std::array<int, kBlockColumns> crusher_reach{};  ///< by block column, one more than the lowest row a head comes to

    int shower_col0 = -1, shower_col1 = -1;  ///< the band's first and last grid column; -1 when the level has none
    int shower_row = 0;                      ///< the grid row that it starts from
    ShowerState shower_state = ShowerState::Waiting;
    int shower_timer = 0;
    int shower_fill = 0;                                          ///< the row being covered
    int shower_clear = 0;                                         ///< the row being uncovered
    Grid shower;                                                  ///< the covered cells
    std::array<std::array<u16, kColumns>, kRows> shower_words{};  ///< what each covered cell showed before

    int trap_col = -1;   ///< the trapdoor's first block column; -1 when the level has none
    int trap_width = 0;  ///< in blocks
    int trap_row = 0;    ///< block row
    TrapState trap_state = TrapState::Shut;
    std::array<int, 2> trap_timer{};           ///< frames in the state, then the grid columns that have moved in it
    float button_x = -1000, button_y = -1000;  ///< the top left corner of its 16 x 16 button
    std::vector<u16> trap_words;               ///< of its cells as the level drew them, row by row from its top left
    std::vector<u8> trap_solid;                ///< and whether each was solid

    BlockWords backdrop{};     ///< the game's empty block, which a broken block leaves above water
    BlockWords plain_block{};  ///< the stage's backdrop, which a broken block leaves under water
    BlockWords crusher_shaft{}, crusher_head{};
    std::array<BlockWords, 3> box_words{};  ///< by `BoxKind`

    bool solid_at(float x, float y) const { return solid.at(x, y); }
    bool breakable_at(float x, float y) const { return breakable.at(x, y); }
    bool hazard_at(float x, float y) const { return hazard.at(x, y); }
    bool shower_at(float x, float y) const { return shower.at(x, y); }
    bool crusher_at(float x, float y) const {
        for (const Crusher& crusher : crushers)
            if (crusher.hurts(x, y)) return true;
        return false;
    }

    /// The lowest block row that a crusher's head comes down to.
    int crusher_lowest(const Crusher& crusher) const {
        constexpr int kBeyondTheGrid = 10;
        return crusher.col >= 0 && crusher.col < kBlockColumns
                   ? crusher_reach[static_cast<std::size_t>(crusher.col)] - 1
                   : kBeyondTheGrid;
    }

    bool has_shower() const { return shower_col0 >= 0; }
    bool has_trap() const { return trap_col >= 0; }
    float trap_left() const { return block_left(trap_col); }
    float trap_right() const { return block_left(trap_col + trap_width); }
    float trap_top() const { return block_top(trap_row); }
};

}  // namespace arena
