#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "text/ids.h"
#include "ui/surface.h"

namespace ui {

inline constexpr int kSeats = 4;
inline constexpr int kFreeSeat = -1;
inline constexpr int kKeyboardDevice = 0;  ///< device n above it is controller n

/// An input device that is present, with the names of its keys or buttons.
struct LobbyInput {
    int number = kKeyboardDevice;
    std::string join_names;
    std::string leave_names;
    std::string go_names;
};

/// One kind of name of all the inputs: each distinct one once, in order, joined by "/".
std::string join_names(std::span<const LobbyInput> inputs, std::string LobbyInput::*names);

enum class SeatKind { Empty, Human, Computer };

/// The page on which players take seats for an arena match and set it up.
struct Lobby {
    enum Row { kComputers, kCpuLevel, kMode, kEnemies, kStage, kTeams, kBestTo, kStart, kBack, kRowCount };

    bool open = false;
    std::array<int, kSeats> seats{kFreeSeat, kFreeSeat, kFreeSeat, kFreeSeat};  ///< the device in each
    int computers = 0;                                                          ///< they take the free seats in order
    int lives = 5;
    bool enemies = false;
    int best_to = 20;
    int cpu_level = 1;
    int time_minutes = 0;  ///< 0 plays by lives
    int stage = 0;         ///< 0 is any
    int teams = 0;         ///< 0 none; else player 1's partner is player 2, 3 or 4
    std::vector<LobbyInput> inputs;
    int row = kStart;
    int frames = 0;  ///< draws so far

    int human_count() const;

    /// -1 when the device has no seat.
    int seat_of(int device) const;

    /// The device's seat: the one it has, else the first free one, for which a computer makes way. -1 when all are
    /// taken.
    int join(int device);

    /// The seat that became free, or `kSeats` when the device had none.
    int leave(int device);

    /// Moves the selection, wrapping.
    void move(int step);

    /// Changes the selected row's value.
    void change(int step);

    /// Steps through 1 to 9 lives and on through the time limits.
    void step_mode(int step);

    /// Empty for START and BACK.
    std::string value_text(int of_row) const;

    std::array<SeatKind, kSeats> seat_kinds() const;

    /// 0 or 1, the letter A or B that the seat's box shows. Only with teams, and only for the drawing: the arena pairs
    /// its players by its own rule, which this follows and which decides whether a match can start.
    int side_of(int seat) const;

    /// Draws the page at the largest scale whose height fits, which it returns.
    float draw(const Surface& surface);

    void draw_page(const Surface& surface, float scale) const;
};

}  // namespace ui
