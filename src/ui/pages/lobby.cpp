/*
 * Holds the rules for setting up a match: which device has which seat, and how each menu row steps
 * and reads. `move` selects the row that `change` then acts on, and `value_text` gives any row's
 * text. Computers are kept only as a number, which `seat_kinds` spreads over the free seats when
 * asked; `join` and `change` limit that number to the seats people leave free.
 */
#include "ui/pages/lobby.h"

#include <algorithm>

#include "base/numbers.h"
#include "text/lang.h"

namespace ui {
namespace {

using lang::Id;

constexpr int kMostLives = 9;
constexpr int kMostWins = 99;
// Must stay in ascending order, because `step_mode` searches it by bisection.
constexpr std::array kTimeLimits{1, 2, 3, 5};
constexpr std::array kCpuLevels{Id::V_EASY, Id::V_NORMAL, Id::V_HARD};
constexpr std::array kStageNames{"MT HALVETH", "DORVO",  "MT LURN",     "GRIMTHORN",
                                 "TASKEL",     "CALLEQ", "LAKE VELLOC", "CASTLE"};
// Entry n - 1 belongs to `teams` == n, where seat n is the partner of seat 0. `side_of` relies on
// this order.
constexpr std::array kPairings{"12 V 34", "13 V 24", "14 V 23"};

template <class Table>
constexpr int size_of(const Table& table) {
    return static_cast<int>(table.size());
}

// An index out of range gives the nearest end. The table must not be empty.
template <class Table>
auto clamped_entry(const Table& table, int index) {
    return table[std::clamp(index, 0, size_of(table) - 1)];
}

}  // namespace

// A name is added only where the search for it from the start finds this very input, so repeats
// drop out and the order of first appearance stays: A, B, A gives "A/B".
std::string join_names(std::span<const LobbyInput> inputs, std::string LobbyInput::*names) {
    std::string joined;
    for (auto input = inputs.begin(); input != inputs.end(); ++input)
        if (std::ranges::find(inputs.begin(), input, (*input).*names, names) == input)
            joined.append(input == inputs.begin() ? "" : "/").append((*input).*names);
    return joined;
}

int Lobby::human_count() const { return kSeats - static_cast<int>(std::ranges::count(seats, kFreeSeat)); }

// Given `kFreeSeat` it finds the first free seat, which `join` uses; -1 means none.
int Lobby::seat_of(int device) const {
    const auto seat = std::ranges::find(seats, device);
    return seat == seats.end() ? -1 : static_cast<int>(seat - seats.begin());
}

// A device that is already seated keeps its seat, and a full lobby gives -1. A newcomer may push
// out a computer: with four seats, two people and two computers become three and one.
int Lobby::join(int device) {
    if (const int taken = seat_of(device); taken >= 0) return taken;
    const int seat = seat_of(kFreeSeat);
    if (seat >= 0) seats[seat] = device;
    computers = std::min(computers, kSeats - human_count());
    return seat;
}

// Gives the seat that was freed, or `kSeats`, not -1, when the device had none. The number of
// computers stays as it was.
int Lobby::leave(int device) {
    const int seat = seat_of(device);
    if (seat < 0) return kSeats;
    seats[seat] = kFreeSeat;
    return seat;
}

void Lobby::move(int step) { row = base::floor_mod(row + step, kRowCount); }

void Lobby::change(int step) {
    switch (row) {
        case kComputers: computers = std::clamp(computers + step, 0, kSeats - human_count()); break;
        case kCpuLevel: cpu_level = std::clamp(cpu_level + step, 0, size_of(kCpuLevels) - 1); break;
        case kMode: step_mode(step); break;
        // Either direction toggles it.
        case kEnemies: enemies = !enemies; break;
        // One more than the table, because 0 stands for any stage; `teams` likewise uses 0 for
        // off.
        case kStage: stage = base::floor_mod(stage + step, size_of(kStageNames) + 1); break;
        case kTeams: teams = base::floor_mod(teams + step, size_of(kPairings) + 1); break;
        case kBestTo: best_to = std::clamp(best_to + step, 1, kMostWins); break;
        default: break;
    }
}

// Lives and time limits form one scale: 0 to 8 are 1 to 9 lives, and 9 to 12 are the four limits.
// From 9 lives a step up gives 8 + 1 = 9, one minute; a step back gives 8, nine lives again. Both
// ends hold. `time_minutes` is 0 while lives count.
void Lobby::step_mode(int step) {
    const int limit = static_cast<int>(std::ranges::lower_bound(kTimeLimits, time_minutes) - kTimeLimits.begin());
    const int mode = (time_minutes > 0 ? kMostLives + limit : lives - 1) + step;
    time_minutes = mode < kMostLives ? 0 : clamped_entry(kTimeLimits, mode - kMostLives);
    if (mode < kMostLives) lives = std::max(mode, 0) + 1;
}

std::string Lobby::value_text(int of_row) const {
    switch (of_row) {
        case kComputers: return std::to_string(computers);
        case kCpuLevel: return lang::tr(clamped_entry(kCpuLevels, cpu_level));
        case kMode:
            return time_minutes > 0 ? lang::format_n(Id::V_TIME_MIN, time_minutes)
                                    : lang::format_n(Id::V_LIVES_N, lives);
        case kEnemies: return lang::tr(enemies ? Id::ON : Id::OFF);
        case kStage: return stage < 1 ? lang::tr(Id::V_ANY) : clamped_entry(kStageNames, stage - 1);
        case kTeams: return teams < 1 ? lang::tr(Id::OFF) : clamped_entry(kPairings, teams - 1);
        case kBestTo: return std::to_string(best_to);
        default: return {};
    }
}

std::array<SeatKind, kSeats> Lobby::seat_kinds() const {
    std::array<SeatKind, kSeats> kinds;
    int unseated = computers;
    for (int seat = 0; seat < kSeats; ++seat)
        kinds[seat] = seats[seat] != kFreeSeat ? SeatKind::Human
                      : unseated-- > 0         ? SeatKind::Computer
                                               : SeatKind::Empty;
    return kinds;
}

// With `teams` at 0, seat 0 stands alone against all the others; at 2, seats 0 and 2 are together,
// as in "13 V 24".
int Lobby::side_of(int seat) const { return seat == 0 || seat == teams ? 0 : 1; }

}  // namespace ui
