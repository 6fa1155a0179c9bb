/*
 * Fills the object list of a castle room with creatures drawn from a pool, and in a separate pass
 * tidies that list. Placement settles how many creatures the room wants, then draws pool entries
 * until enough of them find a position or the draws run out. The totals per kind live in
 * castle.current and are shared by the rooms of one try, so earlier rooms influence what later
 * ones accept. The draws come from the shared castle.rng, so adding, removing or reordering one
 * changes what the same seed produces from there on.
 */
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/probes.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

const base::Switch kInsideOld{"VO_INSIDE_OLD", base::Switch::each_time};
const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};
const base::Switch kCastleNoenemy{"VO_CASTLE_NOENEMY", base::Switch::each_time};
const base::Switch kCastleBallAt{"VO_CASTLE_BALL_AT", base::Switch::each_time};
const base::Switch kCrusherTest{"VO_CRUSHER_TEST", base::Switch::each_time};

// Bounds the loop in place_room_creatures, because a draw can be refused. A room may therefore end
// with fewer creatures than it wanted.
constexpr int kDrawsPerRoom = 120;
constexpr std::size_t kMostKept = 5;  ///< Entries already kept when another is still let in.
constexpr u8 kRiceBallList[] = {kEndRecordTag, kind::kRiceBall, 0x90, 0x80, 0x00, 0x00};

struct Placing : RoomAt {
    RoomExits exits;

    // The exempt block never counts as water here, even if the table flags it so.
    bool water(int row, int column) const {
        const int block = get(row, column);
        return !table().solid(block) && table().flag(block) == kFlagWater && block != castle.exempt();
    }
};

// The older design works from b alone: stage 8 gives b = 2 and, in a room that is not busy, 2 to 4
// creatures. The present design also scales with progress: b = 4 at progress 0.5 gives n = int(4 *
// 1.15 + 0.5) = 5, so 3 or 4 creatures, or 1 or 2 when busy.
int creature_count(Placing& p, bool busy) {
    Castle& castle = p.castle;
    const double progress = p.room.progress;
    const int b = castle.finale() ? 6 : castle.stage / 4;
    if (!castle.switches.present_design()) {
        if (busy) {
            const int lo = b < 4 ? 1 : b / 2;
            const int hi = b / 2 + 1;
            return lo + castle.rng.below(hi - lo + 1);
        }
        return b / 2 + 1 + castle.rng.below(castle.finale() ? 4 : 3);
    }
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the figure is positive, and a seed must keep giving this castle
    const int n = std::max(1, static_cast<int>(std::max(b, 2) * (0.9 * progress + 0.7) + 0.5));
    // Returns before any draw, so such a room takes nothing from castle.rng for its count.
    if (p.room.side_depth == 1) return progress > 0.5 ? 2 : 1;
    if (busy) return 1 + castle.rng.below(n / 3 + 1);
    return n / 2 + 1 + castle.rng.below(castle.finale() && progress > 0.5 ? 3 : 2);
}

// Refuses a kind whose share of the creatures placed so far exceeds its share of the pool by more
// than 0.12. With 2 of 10 pool entries the limit is 0.32, so 3 of 10 placed still passes and 4 of
// 10 does not. Below four placed the shares are too coarse to compare. The pool must not be empty,
// which the caller checks first.
bool unbalanced(const Castle& castle, int kind) {
    const CastleTry& grid = castle.current;
    if (!castle.switches.present_design() || grid.placed_total < 4) return false;
    const auto& pool = castle.source.pool;
    const auto of_kind = std::ranges::count_if(pool, [&](const PoolEntry& e) { return e.kind == kind; });
    const double share = static_cast<double>(grid.placed[kind]) / grid.placed_total;
    return share > static_cast<double>(of_kind) / static_cast<double>(pool.size()) + 0.12;
}

bool stands_on_plain_ground(int kind) {
    return !is_airborne_kind(kind) && kind != kind::kLeaper && !is_hopper_kind(kind) && !is_trap_kind(kind) &&
           !is_fixture_kind(kind) && !is_boss_kind(kind);
}

/// Where the pool entry goes in the room, if anywhere: its y, or nothing.
std::optional<int> find_place(Placing& p, const PoolEntry& entry, int column, bool& weed) {
    Castle& castle = p.castle;
    // Pixels from the creature's y down to the top of its floor. Zero means the entry keeps the y
    // given in the pool and needs no floor.
    const int gap = entry.usual_gap;
    weed =
        castle.finale() && castle.switches.present_design() && !castle.switches.weed_old && entry.kind == kind::kLeaper;
    int y = entry.y;
    // Rounds to the nearest row for entries without a gap: y 72 gives (72 + 8) / 16 = 5, and rows
    // 5 and 6 must then be background.
    int top = (y + 8) / kBlockPixels;
    if (gap > 0) {
        std::vector<int> floors;
        if (weed) {
            const bool wet = any_cell(p.room.cells.whole(), [&](int r, int c) { return p.water(r, c); });
            if (!wet) return std::nullopt;
            for (int row = 2; row < kRows; ++row) {
                if (!p.solid(row, column)) continue;
                // Every row from the one holding the creature's y down to the one above the floor
                // has to be water.
                const int first = (16 * row - gap) / 16;
                bool in_water = first <= row - 1;
                for (int r = first; r <= row - 1 && in_water; ++r) in_water = p.water(r, column);
                if (in_water && p.get(row - 1, column) != castle.exempt()) floors.push_back(row);
            }
        } else {
            for (int row = 2; row < kRows; ++row) {
                // For floor row 11 and gap 24, t is (176 - 24) / 16 = 9, so rows 8 to 10 must be
                // background: the creature's own height and one row over it.
                const int t = (16 * row - gap) / 16;
                if (!p.solid(row, column) || t < 2) continue;
                bool clear = true;
                for (int r = t - 1; r <= row - 1 && clear; ++r) clear = p.background(r, column);
                if (clear) floors.push_back(row);
            }
        }
        if (floors.empty()) return std::nullopt;
        // This draw is taken only when a floor was found, so the number of draws per attempt
        // varies with the room.
        const int floor = floors[castle.rng.below(static_cast<int>(floors.size()))];
        y = 16 * floor - gap;
        top = y / kBlockPixels;
    }
    // The bound on top also keeps the later look at top + 1 inside the grid.
    if (!base::within(top, 1, 10)) return std::nullopt;
    if (weed ? !p.water(top, column) : !p.background(top, column)) return std::nullopt;
    if (gap == 0 && !p.background(top + 1, column)) return std::nullopt;
    if (gap > 0 && castle.switches.present_spikes() && stands_on_plain_ground(entry.kind) &&
        ledge_near_hazard(p.room.cells, p.table(), castle.exempt(), (y + gap) / 16, column)) {
        return std::nullopt;
    }
    if (entry.kind == kind::kPatroller && castle.switches.present_design() && !castle.switches.walkrun_old &&
        flag4_surface_width(p.room.cells, p.table(), (y + castle.source.patroller_gap) / 16, column) < 3) {
        return std::nullopt;
    }
    // Near the floor, row 10 must be free of solid blocks on at least one side of the creature as
    // far as the side wall. For column 5 that is columns 1 to 4 or 6 to 14.
    if (top == 9 || top == 10) {
        const auto clear_row = [&](int first, int last) {
            return !any_cell(spanning(10, 10, first, last), [&](int r, int c) { return p.solid(r, c); });
        };
        if (!clear_row(1, column - 1) && !clear_row(column + 1, 14)) return std::nullopt;
    }
    return y;
}

// The box is 16 pixels wide: x 48 touches column 3 alone, while x 56 touches columns 3 and 4. Rows
// and columns beyond the grid are clipped, so they count as empty.
bool box_holds_solid(const Placing& p, int top_row, int bottom_row, int x) {
    for (int row = std::max(top_row, 0); row <= std::min(bottom_row, kBottomRow); ++row) {
        for (int column = x / 16; column <= std::min((x + 15) / 16, kScreenColumns - 1); ++column) {
            if (p.solid(row, column)) return true;
        }
    }
    return false;
}

/// Lifts creatures out of walls and drops those that stand on nothing.
Entries stand_entries(const Placing& p, const Entries& entries) {
    const Castle& castle = p.castle;
    const bool inside_old = kInsideOld.present();
    const bool traces = kCastleTraps.present();
    Entries kept;
    for (ObjectEntry entry : entries) {
        const int gap = castle.source.gap_of(entry.kind);
        // Without a gap there is no floor to measure against, so the entry stays as it is.
        if (gap <= 0) {
            kept.push_back(entry);
            continue;
        }
        int y = entry.y;
        const int x = entry.x;
        const auto overlaps = [&](int at) { return box_holds_solid(p, at / 16, (at + gap - 1) / 16, x); };
        if (!inside_old) {
            // A creature lifted above the room's top would wrap round to its bottom.
            for (int lifts = 0; y >= 16 && lifts < 2 && overlaps(y); ++lifts) y -= 16;
            // After at most two lifts, 32 pixels in all, a creature still inside a wall is given
            // up.
            if (overlaps(y)) continue;
            // Hoppers also need the 36 pixels above them free. At y 100 that means rows 4 to 6.
            if (is_hopper_kind(entry.kind) && box_holds_solid(p, std::max(0, y - 36) / 16, (y - 1) / 16, x)) continue;
        }
        // Tested on the lifted y, so a creature that was sunk into its floor survives once its
        // feet rest on it. The comparison with 192 comes first because the row below would lie
        // outside the room.
        if (y + gap >= 192 || !p.solid((y + gap) / 16, x / 16)) {
            if (traces) {
                base::trace("castle room %d,%d: %02x at %d,%d stood on nothing, taken out\n", p.at.row, p.at.column,
                            entry.kind, x, entry.y);
            }
            continue;
        }
        entry.y = static_cast<u8>(y);
        kept.push_back(entry);
    }
    return kept;
}

// Traps are copied first, so other entries cannot push them out; this also moves them to the front
// of the list.
Entries cap_entries(const Placing& p, const Entries& entries) {
    Entries kept;
    for (const ObjectEntry& entry : entries) {
        if (is_trap_kind(entry.kind)) kept.push_back(entry);
    }
    for (const ObjectEntry& entry : entries) {
        // The test is against the entries already kept, so a sixth still gets in and a seventh
        // does not. Traps skip this limit but count towards it.
        if (is_trap_kind(entry.kind) || kept.size() > kMostKept) continue;
        // Closer than 16 pixels on both axes means the two overlap. The entry kept earlier wins.
        const bool crowded = std::ranges::any_of(kept, [&](const ObjectEntry& other) {
            return std::abs(other.x - entry.x) < 16 && std::abs(other.y - entry.y) < 16;
        });
        if (crowded) continue;
        if (is_airborne_kind(entry.kind) && box_holds_solid(p, entry.y / 16, (entry.y + 15) / 16, entry.x)) continue;
        kept.push_back(entry);
    }
    return kept;
}

}  // namespace

bool is_no_creature_kind(int kind) { return is_trap_kind(kind) || is_fixture_kind(kind) || is_boss_kind(kind); }

int entry_count(const ObjectList& list) { return static_cast<int>(screen_entries(list).size()); }

void place_room_creatures(Castle& castle, Cell at) {
    CastleTry& grid = castle.current;
    if (grid.is_entrance(at) || at == grid.end_room) return;
    Placing p{{castle, at, grid.room(at)}, grid.exits_of(at)};
    CastleRoom& room = p.room;
    // Kept on the room because wants_fill later reads it to pass over such rooms.
    room.fliers_only = is_hazard_floor_kind(room.kind) || room.trap_room >= 0;
    const bool special_inside = room.trap_room >= 0 || room.kind == RoomKind::kTreasureSideRoom;
    const bool busy = room.no_creatures || room.pits || (p.exits.down && !special_inside);
    // Called before the room can be ruled out below. Moving it after that return would shift the
    // later draws of castle.rng.
    int wanted = creature_count(p, busy);
    const auto& pool = castle.source.pool;
    if (room.no_creatures || kCastleNoenemy.present() || wanted <= 0 || pool.empty()) return;

    // Lets floor creatures into a busy room when exactly one of the up and down exits is open and
    // no climb is set.
    const bool walkers_welcome = castle.switches.present_design() && room.climb < 0 && p.exits.up != p.exits.down;
    Entries entries = screen_entries(room.list);
    for (int draw = 0; draw < kDrawsPerRoom && wanted > 0; ++draw) {
        const PoolEntry& entry = pool[castle.rng.below(static_cast<int>(pool.size()))];
        if (unbalanced(castle, entry.kind)) continue;
        if (entry.usual_gap > 0 && (room.fliers_only || (busy && !walkers_welcome))) continue;
        const int column = 3 + castle.rng.below(10);
        bool weed = false;
        const std::optional<int> y = find_place(p, entry, column, weed);
        if (!y) continue;
        entries.push_back(make_entry(entry.kind, *y, kBlockPixels * column, entry.parameter));
        --wanted;
        // These totals feed unbalanced for the following draws and rooms. They count placements,
        // and clean_room_list does not lower them.
        ++grid.placed[entry.kind];
        ++grid.placed_total;
    }
    set_screen_entries(room.list, entries);
}

// Order matters: creatures are stood on their floors before the cap, so dropped ones use up no
// room in it. The end room and the test switches come last, because they replace or extend the
// finished list.
void clean_room_list(Castle& castle, Cell at) {
    CastleTry& grid = castle.current;
    Placing p{{castle, at, grid.room(at)}, grid.exits_of(at)};
    ObjectList& list = p.room.list;
    if (!castle.source.pool.empty()) set_screen_entries(list, stand_entries(p, screen_entries(list)));
    if (castle.switches.present_design()) set_screen_entries(list, cap_entries(p, screen_entries(list)));
    const ObjectList rice_ball(std::begin(kRiceBallList), std::end(kRiceBallList));
    if (at == grid.end_room) {
        list = castle.finale() ? castle.source.rooms[castle.source.grumok_room].list : rice_ball;
    }
    // Rooms are numbered 10 * row + column here, so 34 means row 3, column 4.
    if (castle.level == kCastleSlot && kCastleBallAt.present() && kCastleBallAt.number() == at.column + 10 * at.row) {
        list = rice_ball;
    }
    // Builds a slab on row 8 under two crushers at columns 7 and 11, and adds their entries after
    // the cap so they are not dropped.
    if (castle.level == kCastleSlot && grid.is_entrance(at) && kCrusherTest.present()) {
        p.room.cells.fill(spanning(8, 8, 6, 12), castle.blocks().wall);
        Entries entries = screen_entries(list);
        for (const int column : {7, 11}) {
            p.room.cells.set(1, column, block::kCrusherTop);
            p.room.cells.set(2, column, block::kCrusher);
            entries.push_back(make_entry(kind::kCrusher, 0x18, kBlockPixels * column, 8));
        }
        set_screen_entries(list, entries);
    }
}

}  // namespace stagegen
