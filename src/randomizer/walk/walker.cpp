/*
 * Plays a walking creature frame by frame in fixed-point pixels, feeling the map at a few points
 * around its body. Each step turns it at a wall or checks the floor under its trailing foot, then
 * moves it and either settles or drops it. run_walker repeats this until the creature is gone or
 * time runs out, counting sunk frames and watching its last positions. The two public runs differ
 * just in the flags they set.
 */
#include "randomizer/walk/walker.h"

#include <algorithm>

namespace stagegen {
namespace {

// Positions and speeds have eight fraction bits.
constexpr int kFractionBits = 8;
// 96 / 256 is three eighths of a pixel a frame, or 90 pixels over the watched frames when nothing
// turns it.
constexpr int kWalkSpeed = 96;
constexpr int kFirstFallSpeed = 64;
constexpr int kGravity = 16;

constexpr int kFrames = 1800;
constexpr int kWatchedFrames = 240;
constexpr int kStuckSpan = 12;

// Where it feels its way, from its top left.
constexpr int kLeftProbe = 2;
constexpr int kRightProbe = 14;

// walker_run fills the three flags by position, so their order matters.
struct Walker {
    const BlockGrid& cells;
    const BlockTable& table;
    bool feels_after_step = false;    ///< For the ground under the trailing foot's new place rather than its old.
    bool lands_on_turn = true;        ///< Turning on the ground settles it onto the block grid as a step does.
    bool sinks_as_it_leaves = false;  ///< The step that takes it off the map or out of the run may count as sunk.
    int fine_x = 0;
    int fine_y = 0;
    int speed = 0;
    int fall_speed = 0;
    int sunk_frames = 0;

    int x() const { return fine_x >> kFractionBits; }
    int y() const { return fine_y >> kFractionBits; }
    bool feels(int dx, int dy) const { return pixel_solid(cells, table, x() + dx, y() + dy); }
};

void count_sunk(Walker& walker) {
    // Both sides must be inside solid ground, so brushing a wall with one side does not count.
    if (walker.feels(kLeftProbe, 13) && walker.feels(kRightProbe - 1, 13)) ++walker.sunk_frames;
}

void stand(Walker& walker) {
    walker.fall_speed = 0;
    const int depth = walker.y() % kBlockPixels;
    // Lifts it out of the ground when it is less than half a block deep. With 16-pixel blocks, a
    // height of 35 becomes 32, while 40 is left alone.
    if (depth >= 1 && depth < kBlockPixels / 2) walker.fine_y = (walker.y() - depth) << kFractionBits;
}

/// True when it stands after the step.
bool step(Walker& walker) {
    const int ahead = walker.speed > 0 ? kRightProbe : kLeftProbe;
    const int behind = walker.speed > 0 ? kLeftProbe : kRightProbe;
    bool standing = false;
    bool turned = false;
    if (walker.feels(ahead, 1) || walker.feels(ahead, 9)) {
        walker.speed = -walker.speed;
        // The floor is not felt on a turn; having no fall speed stands in for it. In the air it
        // keeps falling at the same speed, without gaining any in this frame.
        standing = walker.fall_speed == 0;
        turned = true;
    } else {
        const int foot = (walker.fine_x + (walker.feels_after_step ? walker.speed : 0)) >> kFractionBits;
        // Feeling under the trailing foot keeps it up until its whole body has passed the ledge.
        standing = pixel_solid(walker.cells, walker.table, foot + behind, walker.y() + 17);
        // A fall begins at 64, since 0 + 16 is below the minimum, and goes on with 80, 96 and so
        // on.
        if (!standing) walker.fall_speed = std::max(walker.fall_speed + kGravity, kFirstFallSpeed);
    }
    // Uses the speed after any turn, so it moves away from the wall in the same frame.
    walker.fine_x += walker.speed;
    if (!standing) {
        walker.fine_y += walker.fall_speed;
    } else if (!turned || walker.lands_on_turn) {
        stand(walker);
    }
    return standing;
}

WalkRun run_walker(Walker walker, Pixel start, bool facing_right) {
    const int direction = facing_right ? 1 : -1;
    walker.fine_x = start.x << kFractionBits;
    walker.fine_y = start.y << kFractionBits;
    walker.speed = kWalkSpeed * direction;
    const BlockGrid& cells = walker.cells;
    // The distance counts along the starting direction, so walking back past the start never ends
    // the run that way.
    const auto gone = [&] {
        return walker.x() < 0 || walker.x() >= (cells.columns - 1) * kBlockPixels ||
               walker.y() >= cells.rows * kBlockPixels || (walker.x() - start.x) * direction >= kScreenPixels;
    };
    std::vector<int> watched;
    for (int frame = 0; frame < kFrames; ++frame) {
        const bool standing = step(walker);
        const bool ends = gone();
        if (standing && (!ends || walker.sinks_as_it_leaves)) count_sunk(walker);
        if (ends) break;
        if (frame >= kFrames - kWatchedFrames) watched.push_back(walker.x());
    }
    // Asking gone() first also guards the range calls: a run that ended early may have watched
    // nothing, and max and min need at least one value.
    const bool stuck = !gone() && std::ranges::max(watched) - std::ranges::min(watched) <= kStuckSpan;
    return {stuck, walker.sunk_frames, {walker.x(), walker.y()}, walker.speed};
}

}  // namespace

bool pixel_solid(const BlockGrid& cells, const BlockTable& table, int x, int y) {
    // The signs are checked before dividing, because a small negative such as -1 would round to
    // cell 0 and be read as part of the map.
    return x >= 0 && y >= 0 && (table.quarters(cells.get(y / kBlockPixels, x / kBlockPixels)) & quarter_bit(x, y)) != 0;
}

WalkRun walk_run(const BlockGrid& cells, const BlockTable& table, Pixel start, bool facing_right) {
    return run_walker({cells, table}, start, facing_right);
}

WalkRun walker_run(const BlockGrid& cells, const BlockTable& table, Pixel start, bool facing_right) {
    return run_walker({cells, table, true, false, true}, start, facing_right);
}

}  // namespace stagegen
