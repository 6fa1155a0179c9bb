/*
 * Finds the object that ends a stage, then tests the other objects against the scenery. find_end
 * picks the end from the screens' control records and entries, and check_objects needs that choice
 * to tell spare ends from the real one. It then tests each entry's box for solid quarter blocks
 * and, in open dry stages, simulates the walkers. Findings go into a shared StageCheck, whose
 * counts keep rising after its lists stop growing. Tracing switches print more about a finding but
 * change no result.
 */
#include "base/log.h"
#include "randomizer/level/kinds.h"
#include "randomizer/verify/written_stage.h"
#include "randomizer/walk/walker.h"

namespace stagegen {
namespace {

const base::Switch kCheckWalkers{"VO_CHECK_WALKERS"};
const base::Switch kCheckEnds{"VO_CHECK_ENDS", base::Switch::each_time};
const base::Switch kCheckInsideMap{"VO_CHECK_INSIDE_MAP", base::Switch::each_time};

constexpr int kListed = 4;
constexpr int kUnit = 8;  ///< Pixels: one quarter of a block.

// The leading space lets the results be appended to one another without a separator.
std::string name_object(const WrittenScreen& screen, const ObjectEntry& object) {
    return base::format(" %02x@screen %d,%d x %d y %d", object.kind, screen.place.row, screen.place.column, object.x,
                        object.y);
}

Entries end_records(const WrittenScreen& screen) {
    Entries objects;
    for (const ControlRecord& record : control_records(screen.list)) {
        if (record.tag == kEndRecordTag) objects.push_back(record.object);
    }
    return objects;
}

// Rounds to the nearest block instead of cutting off: with blocks of 16 pixels, x 23 gives column
// 1 and x 24 gives column 2. The cell returned is counted over the whole stage, not within the
// screen.
StageEnd end_at(const WrittenScreen& screen, const ObjectEntry& object, int kind) {
    const auto nearest = [](int pixel) { return (pixel + kBlockPixels / 2) / kBlockPixels; };
    return {kind,
            {screen.place.row * kRows + nearest(object.y), screen.place.column * kScreenColumns + nearest(object.x)},
            screen.place};
}

// Gathers the ends of one screen, control records ahead of plain entries. On the end's own screen
// the first one gathered is taken as the real end, so this order decides which is passed over; on
// other screens each one counts as spare.
void count_ends(const WrittenScreen& screen, const StageEnd& end, StageCheck& check) {
    const auto ends_level = [](int kind) { return is_duel_kind(kind) || kind == kind::kRiceBall; };
    Entries ends = end_records(screen);
    // A control record may bring in an object that does not end the level; those are not ends to
    // count.
    std::erase_if(ends, [&](const ObjectEntry& object) { return !ends_level(object.kind); });
    for (const ObjectEntry& entry : screen_entries(screen.list)) {
        if (ends_level(entry.kind) || entry.kind == 0x43 || entry.kind == kind::kElder) ends.push_back(entry);
    }
    const bool is_end_screen = screen.place == end.screen;
    for (const ObjectEntry& object : ends) {
        if (kCheckEnds.present()) {
            base::trace("end %02x: screen %d,%d (list %d) x %d y %d%s\n", object.kind, screen.place.row,
                        screen.place.column, screen.list_number, object.x, object.y,
                        is_end_screen ? " (the end's screen)" : "");
        }
        // Compares addresses, not values, so a second end with the same kind and position is still
        // counted. `ends` must not change during this loop.
        if (is_end_screen && &object == &ends.front()) continue;
        if (++check.end_count <= kListed) check.end_list += name_object(screen, object);
    }
}

/// In units of the screen; beyond it nothing is solid.
bool unit_solid(const WrittenStage& stage, const WrittenScreen& screen, int row, int column) {
    // One probe, at the top left pixel of the unit, speaks for the whole quarter block.
    return base::within(row, 0, 2 * kRows - 1) && base::within(column, 0, 2 * kScreenColumns - 1) &&
           pixel_solid(stage.cells, stage.table, screen.place.column * kScreenPixels + column * kUnit,
                       screen.place.row * kRows * kBlockPixels + row * kUnit);
}

// Kinds for which check_inside makes no test, since overlapping solid blocks is no finding for
// them.
bool belongs_in_scenery(int kind) {
    return kind == kind::kRiceBall || kind == kind::kGrumok || kind == kind::kLeaper || kind == kind::kCaptive ||
           base::within(kind, 0x10, 0x17) || is_airborne_kind(kind);
}

void trace_inside(const WrittenStage& stage, const WrittenScreen& screen, const ObjectEntry& object, Area box) {
    base::trace("kind %02x x %d y %d, screen %d,%d:\n", object.kind, object.x, object.y, screen.place.row,
                screen.place.column);
    // Rows are clamped to the screen but columns are not: those beyond its sides print as open,
    // because unit_solid answers false there.
    for (int row = std::max(object.y / kUnit - 4, 0); row <= std::min(object.y / kUnit + 5, 2 * kRows - 1); ++row) {
        std::string line;
        for (int column = object.x / kUnit - 6; column <= object.x / kUnit + 8; ++column) {
            const bool in_box =
                base::within(row - box.top, 0, box.rows - 1) && base::within(column - box.left, 0, box.columns - 1);
            // Inside the tested box, `o` is open and `X` solid; around it, `.` is open and `#`
            // solid.
            line += (in_box ? "oX" : ".#")[unit_solid(stage, screen, row, column)];
        }
        base::trace("%s\n", line.c_str());
    }
}

void check_inside(const WrittenStage& stage, const WrittenScreen& screen, const ObjectEntry& object,
                  StageCheck& check) {
    if (belongs_in_scenery(object.kind)) return;
    // A hopper's box starts a hop's height above it, or at the top of the screen if that is
    // nearer, so a ceiling in the way of its hop counts as scenery too.
    const int top = is_hopper_kind(object.kind) ? std::max(object.y - kHopHeight, 0) : object.y + 1;
    const int bottom = object.y + (object.kind == kind::kGiant ? 46 : 14);
    // The box is drawn in by a pixel on each side, so an object one pixel off the grid does not
    // touch the next unit. Any x from 39 to 41 covers unit columns 5 and 6; x 42 reaches column 7,
    // as (42 + 14) / 8 is 7.
    const Area box = spanning(top / kUnit, bottom / kUnit, (object.x + 1) / kUnit, (object.x + 14) / kUnit);
    if (!any_cell(box, [&](int row, int column) { return unit_solid(stage, screen, row, column); })) return;
    if (++check.inside_count <= kListed) check.inside_list += name_object(screen, object);
    if (kCheckInsideMap.present()) trace_inside(stage, screen, object, box);
}

void trace_walker(const WrittenStage& stage, Pixel start, const char* heading, const WalkRun& run) {
    const auto solid = [&](int x, int y) { return pixel_solid(stage.cells, stage.table, x, y); };
    int left = run.end.x + kUnit;
    int right = left;
    while (left > 0 && !solid(left - 1, run.end.y + 9)) --left;
    while (right < stage.cells.columns * kBlockPixels && !solid(right, run.end.y + 9)) ++right;
    base::trace("walker %s%s: from x %d y %d going %s, ends x %d y %d (x speed %d), room %d wide\n",
                run.stuck ? "stuck" : "", run.sunk() ? " sunk" : "", start.x, start.y, heading, run.end.x, run.end.y,
                run.speed, right - left);
    for (int row = run.end.y / kUnit - 4; row <= run.end.y / kUnit + 5; ++row) {
        std::string line;
        for (int column = run.end.x / kUnit - 8; column <= run.end.x / kUnit + 9; ++column) {
            line += solid(column * kUnit, row * kUnit) ? '#' : '.';
        }
        base::trace("  %3d %s\n", row * kUnit, line.c_str());
    }
}

void check_walker(const WrittenStage& stage, Pixel start, StageCheck& check) {
    const WalkRun run = walker_run(stage.cells, stage.table, start, stage.leftward);
    ++check.walker_count;
    if (run.fine()) return;
    // A run that is both stuck and sunk adds to both counts, and so takes up two of the places
    // that the limit below allows.
    check.stuck_count += run.stuck;
    check.sunk_count += run.sunk();
    const char* heading = stage.leftward ? "right" : "left";
    // Also ends the tracing, so only walkers that make the list are traced. check_inside differs:
    // it traces each finding, listed or not.
    if (check.stuck_count + check.sunk_count > kListed) return;
    check.walker_list += base::format(" %s%s@x %d y %d going %s (ends x %d y %d)", run.stuck ? "stuck" : "",
                                      run.sunk() ? "sunk" : "", start.x, start.y, heading, run.end.x, run.end.y);
    if (kCheckWalkers.present()) trace_walker(stage, start, heading, run);
}

}  // namespace

// A control record replaces whatever was found before it, so the last fitting record in the stage
// wins. A plain entry is taken only while nothing has been found, so the first one wins, and a
// record on a later screen still replaces it. A giant counts only on the last screen and is
// reported as a rice ball. Without an end, the raw list bytes go into `problems`, in decimal.
std::optional<StageEnd> find_end(const WrittenStage& stage, std::string& problems) {
    // A leftward stage is played towards column 0, so its last screen is the first stored.
    // `screens` must not be empty.
    const WrittenScreen& last = stage.leftward ? stage.screens.front() : stage.screens.back();
    std::optional<StageEnd> end;
    for (const WrittenScreen& screen : stage.screens) {
        for (const ObjectEntry& object : end_records(screen)) {
            if (object.kind == kind::kGrumok || object.kind == kind::kRiceBall)
                end = end_at(screen, object, object.kind);
        }
        for (const ObjectEntry& entry : screen_entries(screen.list)) {
            const bool ends = entry.kind == kind::kRiceBall || (entry.kind == kind::kGiant && &screen == &last);
            if (ends && !end) end = end_at(screen, entry, kind::kRiceBall);
        }
    }
    if (end) return end;

    problems += "no end in its lists:";
    for (std::size_t number = 0; number < stage.screens.size(); ++number) {
        const ObjectList& list = stage.screens[number].list;
        if (!list.empty()) problems += base::format(" screen %zu:", number);
        for (const u8 byte : list) problems += base::format(" %d", byte);
    }
    return std::nullopt;
}

void check_objects(const WrittenStage& stage, const StageEnd& end, StageCheck& check) {
    for (const WrittenScreen& screen : stage.screens) count_ends(screen, end, check);
    for (const WrittenScreen& screen : stage.screens) {
        for (const ObjectEntry& entry : screen_entries(screen.list)) check_inside(stage, screen, entry, check);
    }
    // Walkers are simulated only in open stages without water; the checks above hold for all kinds
    // of stage.
    if (stage.enclosed() || stage.water) return;
    for (const WrittenScreen& screen : stage.screens) {
        for (const ObjectEntry& entry : screen_entries(screen.list)) {
            if (entry.kind == kind::kWalker) {
                // An open stage has a single row of screens, so only x has to be moved by the
                // screen's place; y already fits the whole map.
                check_walker(stage, {placed_object(screen.place.column, entry).x, entry.y}, check);
            }
        }
    }
}

}  // namespace stagegen
