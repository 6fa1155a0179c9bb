/*
 * Reports suspicious movement of the fighters as trace lines, each kind of check turned on by its
 * own switch. The idle and climb checks judge computer players over many frames, with counts that
 * last between calls in idle_counts and in the player. The fall check looks at a single move of
 * any player, so its caller must pass the height from before the move. Positions and speeds are
 * only read; what is written to a player is the climb check's own count and anchor.
 */
#include "arena/arena.h"

#include <array>
#include <cmath>
#include <string>

#include "base/log.h"
#include "base/switch.h"

namespace game {
namespace {

const base::Switch kArenaTrace{"VO_ARENA_TRACE"};
const base::Switch kIdleCheck{"VO_IDLE_CHECK"};
const base::Switch kClimbCheck{"VO_CLIMB_CHECK"};
const base::Switch kThroughCheck{"VO_THROUGH_CHECK"};
const base::Switch kIdleVerbose{"VO_IDLE_VERBOSE", base::Switch::each_time};

constexpr int kStuckFrames = 300;
constexpr int kIdleReport = 90;
constexpr int kClimbWait = 180;
constexpr int kClimbCountdown = 45;  ///< the check starts this many frames before the countdown ends

constexpr float kStill = 0.05f;

/// Per seat, frames in a row that a computer player has not moved. They belong to the one running machine and go on
/// from round to round and from match to match.
std::array<int, kPlayers> idle_counts{};

int seat(int index) { return index + 1; }

/// The solid cells around the player, its own column marked.
void print_map(const Arena& arena, const Arena::Player& player) {
    const int centre_row = row_of(player.y), centre = column_of(player.x);
    for (int row = centre_row - 4; row <= centre_row + 1; ++row) {
        std::string cells;
        for (int column = centre - 4; column <= centre + 4; ++column) {
            const bool solid = arena.solid_at(column_left(column), row_top(row));
            // '@' and '|' are the player's own column, solid and open; '#' and '.' are the same
            // for the others.
            cells += static_cast<char>(column == centre ? (solid ? 0x40 : 0x7C) : (solid ? 0x23 : 0x2E));
        }
        base::trace("   r%2d %s\n", row, cells.c_str());
    }
}

}  // namespace

void Arena::trace_player(int index, u8 pad) const {
    // The switch holds a seat number, which starts at 1, so 2 traces players[1].
    if (kArenaTrace.number() != seat(index)) return;
    const Player& p = players[index];
    base::trace("trace f%d P%d x %.1f y %.1f vx %.2f vy %.2f ground %d pad %02x hurt %d plan %d target %d\n", frame,
                seat(index), p.x, p.y, p.vx, p.vy, p.on_ground ? 1 : 0, pad, p.hurt, static_cast<int>(p.plan),
                p.target);
}

void Arena::check_idle(int index, u8 pad, Point before) {
    // Countdown and pause leave the count as it is, so a stretch of stillness runs on across them.
    if (!kIdleCheck.present() || countdown != 0 || pause != 0) return;
    const Player& p = players[index];
    if (!p.is_computer()) return;
    int& count = idle_counts[static_cast<std::size_t>(index)];
    // A hurt player counts as moving, which ends the stretch.
    const bool still = std::abs(p.x - before.x) < kStill && std::abs(p.y - before.y) < kStill && p.hurt == 0;
    if (still) {
        ++count;
        // Equality gives one report for a long stretch, at its 300th frame; the verbose switch
        // adds one for each frame from the 91st.
        if (count == kStuckFrames || (count > kIdleReport && kIdleVerbose.present())) {
            base::trace(
                "idle f%d: P%d STUCK at %.2f,%.2f pad %02x crouch %d plan %d wander %d still %d ground %d vx "
                "%.2f vy %.2f jt %d\n",
                frame, seat(index), p.x, p.y, pad, p.crouch ? 1 : 0, static_cast<int>(p.plan), p.wander_timer,
                p.idle_frames, p.on_ground ? 1 : 0, p.vx, p.vy, p.jump);
            print_map(*this, p);
        }
        return;
    }
    // Movement is back: a stretch of 120 frames gets one line with its length, one of 60 is
    // dropped silently.
    if (count >= kIdleReport)
        base::trace("idle f%d: P%d %d frames at %.0f,%.0f pad %02x crouch %d plan %d wander %d\n", frame, seat(index),
                    count, p.x, p.y, pad, p.crouch ? 1 : 0, static_cast<int>(p.plan), p.wander_timer);
    count = 0;
}

void Arena::check_climb(int index) {
    Player& p = players[index];
    if (!kClimbCheck.present() || !p.is_computer() || countdown > kClimbCountdown || pause != 0) return;
    const bool waiting =
        p.on_foot() && p.goal_y <= p.y - 20 && std::abs(p.x - p.climb_x) <= 16 && std::abs(p.y - p.climb_y) <= 12;
    // A report needs 180 waiting frames near the anchor. After it, as after any move away, count
    // and anchor start afresh, so a player who stays put is reported again 180 frames later.
    if (waiting && ++p.climb_frames < kClimbWait) return;
    if (waiting)
        base::trace("arena f%d: P%d stuck under at %.0f,%.0f making for %.0f,%.0f\n", frame, seat(index), p.x, p.y,
                    p.goal_x, p.goal_y);
    p.climb_frames = 0;
    p.climb_x = p.x;
    p.climb_y = p.y;
}

void Arena::check_through(int index, float y_before) const {
    const Player& p = players[index];
    if (!kThroughCheck.present() || p.vy < 0) return;
    const int ride = static_cast<int>(p.ride);
    // Tests the cell tops crossed in the fall. If cell_top gives 56, a fall to 75 tests 64 and 72,
    // while one to 72 tests only 64, since standing exactly on a top is no fault.
    for (float line = cell_top(y_before) + 8; line <= p.y - 1; line += 8)
        if (solid_at(p.x - 4, line) || solid_at(p.x + 4, line))
            base::trace("through check: f%d P%d fell through the top of %.0f,%.0f (y %.1f to %.1f, ride %d, hurt %d)\n",
                        frame, seat(index), p.x, line, y_before, p.y, ride, p.hurt);
    if (solid_at(p.x, p.y - 4) && solid_at(p.x, p.y - 12))
        base::trace("through check: f%d P%d inside a block at %.0f,%.0f (ride %d, hurt %d)\n", frame, seat(index), p.x,
                    p.y, ride, p.hurt);
    if (!p.on_ground) {
        // In the air both heights on a side must be solid, while on the ground either is enough,
        // with the probes half a pixel nearer the centre.
        for (const float side : {-5.5f, 5.5f})
            if (solid_at(p.x + side, p.y - 1) && solid_at(p.x + side, p.y - 7) && p.hurt == 0)
                base::trace("through check: f%d P%d sinking in a block at %.1f,%.1f (side %+.0f, vy %.2f)\n", frame,
                            seat(index), p.x, p.y, side, p.vy);
    } else {
        for (const float side : {-5.0f, 5.0f})
            if (solid_at(p.x + side, p.y - 4) || solid_at(p.x + side, p.y - 12))
                base::trace("through check: f%d P%d lodged in a block's side at %.1f,%.1f (side %+.0f, ride %d)\n",
                            frame, seat(index), p.x, p.y, side, ride);
    }
}

}  // namespace game
