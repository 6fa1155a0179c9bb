#include "arena/rules/physics.h"
#include "arena/switches.h"

namespace game {
namespace {

/// In frames.
struct Delays {
    int start;    ///< to stand before setting off
    int reverse;  ///< to keep to a direction
};

constexpr std::array kDelays{Delays{10, 24}, Delays{3, 16}, Delays{2, 12}};
constexpr std::array kOldDelays{Delays{10, 20}, Delays{3, 12}, Delays{1, 8}};

bool allows(const Arena::Player& body, int wanted, CpuLevel level, bool old_rule) {
    const Delays& delays = (old_rule ? kOldDelays : kDelays)[static_cast<std::size_t>(level)];
    if (wanted == 0) return false;
    if (wanted != body.move_dir && body.move_frames < (body.move_dir == 0 ? delays.start : delays.reverse))
        return false;
    // A short stop in between does not earn a reversal any sooner.
    return old_rule || body.want_dir != -wanted || body.want_frames >= delays.reverse;
}

}  // namespace

void Arena::turn_player(Player& body, u8& pad, CpuLevel level) const {
    const int wanted = pad & pad::kRight ? 1 : pad & pad::kLeft ? -1 : 0;
    const int direction = allows(body, wanted, level, arena_old_turn_filter(frame)) ? wanted : 0;

    body.move_frames = direction == body.move_dir ? body.move_frames + 1 : 0;
    body.move_dir = direction;
    if (direction != 0 && direction != body.want_dir) {
        body.want_dir = direction;
        body.want_frames = 0;
    } else {
        ++body.want_frames;
    }
    pad = static_cast<u8>((pad & ~pad::kSideways) | pad::towards(direction));
}

}  // namespace game
