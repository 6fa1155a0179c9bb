/*
 * Lays spikes, hanging hazards, treasure, boxes and crushers in a castle room, digs hazard pits
 * into its floors and finally clears leftover blocks. Changes that could block the way are made on
 * the room itself and undone from a saved copy when the room can no longer be crossed. Most
 * choices use the shared castle.rng, while spike traps and pits have generators of their own, so
 * their attempts do not shift the shared draws. Digging pits marks the room, and creature
 * placement reads that mark, so it has to come first.
 */
#include <algorithm>
#include <numeric>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/probes.h"
#include "randomizer/schedule.h"
#include "randomizer/walk/reach_map.h"

namespace stagegen {
namespace {

const base::Switch kSpikeDebug{"VO_SPIKE_DEBUG", base::Switch::each_time};
const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};
const base::Switch kRoomDump{"VO_ROOM_DUMP", base::Switch::each_time};

constexpr int kCrusherTop = block::kCrusherTop;
constexpr int kCrusher = block::kCrusher;

/// One room's hazards in the making.
struct Hazards : RoomAt {
    // Solid blocks with another flag, such as hazards, do not count as plain floor.
    bool plain_floor(int row, int column) const {
        return solid(row, column) && table().flag(get(row, column)) == kFlagSolid;
    }
    bool all_background(Area area) const {
        return all_cells(area, [&](int row, int column) { return background(row, column); });
    }
    bool any_breakable(Area area) const {
        return any_cell(area, [&](int row, int column) { return table().breakable(get(row, column)); });
    }
    bool all_solid(Area area) const {
        return all_cells(area, [&](int row, int column) { return solid(row, column); });
    }

    // The trap walk is run just for rooms that belong to a trap; others need only be crossable.
    bool passes() const {
        if (!room_crossable(room.cells, table())) return false;
        return room.trap_room < 0 || trap_walk_passes(castle, at, room.cells);
    }
    /// Keeps a change when the room still passes, else puts `saved` back.
    bool keep_or_undo(const BlockGrid& saved) {
        // An unchanged room returns true without being checked, so a caller that needs to know
        // whether something was placed must compare the blocks too, as place_boxes does.
        if (room.cells == saved || passes()) return true;
        room.cells = saved;
        return false;
    }
};

void hang_ceiling_hazards(Hazards& h) {
    const BlockGrid saved = h.cells();
    const int r = h.castle.rng.below(8);
    const int s = h.castle.rng.below(4);
    // Covers two to five columns: r = 5 and s = 2 give columns 7 to 10. Each column is judged
    // alone, so the row of hazards may have gaps, but keep_or_undo keeps or removes them together.
    for (int column = 2 + r; column <= 3 + r + s; ++column) {
        if (h.solid(0, column) && h.background(1, column) && h.all_background(spanning(2, 7, column, column))) {
            h.cells().set(1, column, h.blocks().ceiling_hazard);
        }
    }
    h.keep_or_undo(saved);
}

// Replaces an open stretch with hazards on row 10 over solid wall on row 11. With r = 2 and c = 1
// it takes columns 6 to 8, and rows 7 to 10 there must be background beforehand.
void lay_floor_hazards(Hazards& h) {
    const BlockGrid saved = h.cells();
    const int r = h.castle.rng.below(7);
    const int c = h.castle.rng.coin() ? 1 : 0;
    const Area pit = spanning(7, 10, 4 + r, 5 + r + c);
    if (!h.all_background(pit)) return;
    // Breakable blocks within two columns would let the surroundings change during play, so such a
    // place is refused.
    if (h.castle.switches.present_design() && h.any_breakable(spanning(6, 10, 2 + r, 7 + r + c))) return;
    h.cells().fill(spanning(10, 10, 4 + r, 5 + r + c), h.blocks().floor_hazard);
    h.cells().fill(spanning(11, 11, 4 + r, 5 + r + c), h.blocks().wall);
    h.keep_or_undo(saved);
}

// Sets one or two groups of spikes, or up to three in the finale, into plain floor. At progress
// 0.5 the chance of two is 35 in 100, and in the finale 55 in 100. Fewer are set when 40 attempts
// do not find enough places.
void set_spike_traps(Hazards& h) {
    const Castle& castle = h.castle;
    const double p = h.room.progress;
    // Depends on the room, stage, salt and seed alone, so the result is the same whatever was
    // drawn from castle.rng before.
    const u64 seed = static_cast<u64>(h.at.row * 16 + h.at.column) ^ castle.spike_salt ^ widened(castle.stage) << 8 ^
                     u64 { castle.seed } << 24 ^ 0x5B1C35;
    Rng rng{seed};
    int wanted = 0;
    if (castle.finale()) {
        wanted = rng.below(100) < 20 + static_cast<int>(70 * p) ? 2 : 1;
        if (p > 0.6 && rng.coin()) ++wanted;
    } else {
        wanted = rng.below(100) < static_cast<int>(70 * p) ? 2 : 1;
    }
    const bool debug = kSpikeDebug.present();
    int placed = 0;
    for (int attempt = 0; attempt < 40 && placed < wanted; ++attempt) {
        const int widest = p > 0.5 || castle.finale() ? 3 : 2;
        const int w = rng.below(widest) + 1;
        // Keeps the spikes within columns 4 to 11, which leaves the two flanking columns on each
        // side inside the room.
        const int x = rng.below(9 - w) + 4;
        int f = kBottomRow;
        // One attempt in three tries a raised floor on rows 5 to 10 instead of the bottom row.
        if (rng.below(3) == 0) f = rng.below(6) + 5;
        bool fits = true;
        // Two columns of plain floor are required on each side for take-off and landing. For x = 5
        // and w = 2 that covers columns 3 to 8, with three clear rows above the floor, or two in
        // the outermost columns.
        for (int column = x - 2; column <= x + w + 1 && fits; ++column) {
            const bool outer = column == x - 2 || column == x + w + 1;
            fits = h.plain_floor(f, column) && h.all_background(spanning(f - (outer ? 2 : 3), f - 1, column, column));
        }
        fits = fits && h.all_solid(spanning(0, 0, x - 1, x + w)) &&
               !h.any_breakable(spanning(f - 5, f - 1, x - 3, x + w + 2));
        // A raised floor must be solid underneath as well, so that the spikes do not replace a
        // thin ledge.
        if (fits && f != kBottomRow) fits = h.all_solid(spanning(f + 1, f + 1, x, x + w - 1));
        if (!fits) continue;
        const BlockGrid saved = h.cells();
        h.cells().fill(spanning(f, f, x, x + w - 1), h.blocks().floor_hazard);
        // Both walks are run for every group, whereas passes would leave out the trap walk in a
        // room without a trap.
        if (room_crossable(h.cells(), h.table()) && trap_walk_passes(castle, h.at, h.cells())) {
            ++placed;
            continue;
        }
        h.cells() = saved;
        if (debug) base::trace("spike trap: room %d,%d f %d x %d w %d not crossed\n", h.at.row, h.at.column, f, x, w);
    }
    if (debug) {
        base::trace("spike room: %d,%d kind %d placed %d\n", h.at.row, h.at.column, static_cast<int>(h.room.kind),
                    placed);
    }
}

// Treasure hangs up to four rows above a solid block that is not a hazard. From row 4 the rows 5
// to 8 are searched, and the first block other than background decides.
void place_treasure(Hazards& h, int wanted) {
    for (int attempt = 0; attempt < 20 && wanted > 0; ++attempt) {
        const int column = 2 + h.castle.rng.below(12);
        const int row = 3 + h.castle.rng.below(6);
        if (!h.background(row, column)) continue;
        for (int below = row + 1; below <= std::min(row + 4, kBottomRow); ++below) {
            if (h.background(below, column)) continue;
            if (h.solid(below, column) && h.table().flag(h.get(below, column)) != kFlagHazard) {
                h.cells().set(row, column, h.blocks().treasure);
                --wanted;
            }
            break;
        }
    }
}

void place_boxes(Hazards& h, int wanted) {
    for (int attempt = 0; attempt < 20 && wanted > 0; ++attempt) {
        const int column = 3 + h.castle.rng.below(10);
        const int row = 3 + h.castle.rng.below(7);
        // The box cell and the two above it must be open, and the block beneath has to be solid
        // and harmless.
        if (!h.all_background(spanning(row - 2, row, column, column))) continue;
        if (!h.solid(row + 1, column) || h.table().flag(h.get(row + 1, column)) == kFlagHazard) continue;
        const BlockGrid saved = h.cells();
        // Two boxes in three are star boxes.
        h.cells().set(row, column, h.castle.rng.below(3) != 0 ? block::kStarBox : block::kQuestionBox);
        if (h.keep_or_undo(saved) && h.cells() != saved) --wanted;
    }
}

void hang_crushers(Hazards& h) {
    Castle& castle = h.castle;
    // Columns 2 to 13 in random order, so crushers do not gather on the left. The shuffle is drawn
    // even when the room's kind then rules crushers out.
    std::vector<int> columns(12);
    std::iota(columns.begin(), columns.end(), 2);
    castle.rng.shuffle(columns);
    const int most = h.room.kind == RoomKind::kSpikeSteps ? 4 : 2;
    const bool barred_kind =
        castle.switches.present_design() && (h.room.kind == RoomKind::kPitRow || h.room.kind == RoomKind::kRoughFloor ||
                                             h.room.kind == RoomKind::kSpikedPillars);
    int placed = 0, last = -100;
    Entries entries = screen_entries(h.room.list);
    for (const int column : columns) {
        if (placed >= most) break;
        if (std::abs(column - last) < 3 || !h.solid(0, column) || barred_kind) continue;
        // Finds the first block below the ceiling that is not background. It must be wall and lie
        // between rows 5 and 9, which gives the crusher a proper drop onto something solid.
        int first = 1;
        while (first < kRows && h.background(first, column)) ++first;
        if (!base::within(first, 5, 9) || h.get(first, column) != h.blocks().wall) continue;
        h.cells().set(1, column, kCrusherTop);
        h.cells().set(2, column, kCrusher);
        // The last argument varies from 8 to 80 from one crusher to the next.
        entries.push_back(make_entry(kind::kCrusher, 0x18, column * kBlockPixels, 8 + castle.rng.below(73)));
        ++placed;
        last = column;
    }
    set_screen_entries(h.room.list, entries);
    if (kCastleTraps.present()) {
        const RoomExits& exits = castle.current.exits_of(h.at);
        base::trace("castle room %d,%d: %d crushers%s\n", h.at.row, h.at.column, placed,
                    exits.right || exits.left || castle.current.is_entrance(h.at) ? " on the way" : "");
    }
}

// The only test a pit has to pass, since dig_room_pits runs no walk afterwards; its margins are
// what keep a pit jumpable. Columns s to e become hazard, and two columns of plain floor are
// needed on each side.
bool pit_fits(const Hazards& h, int row, int s, int e) {
    const RoomExits& exits = h.castle.current.exits_of(h.at);
    for (int column = s - 2; column <= e + 2; ++column) {
        const bool outer = column == s - 2 || column == e + 2;
        if (!h.plain_floor(row, column)) return false;
        if (!h.all_background(spanning(row - (outer ? 2 : 3), row - 1, column, column))) return false;
    }
    // With an exit above and no climb set, the pit must lie under solid ceiling and not below the
    // opening.
    if (exits.up && h.room.climb < 0 && !h.all_solid(spanning(0, 0, s - 1, e + 1))) return false;
    if (!h.castle.switches.pithole_old) {
        // Keeps pits away from holes in the bottom row: s = 5 and e = 6 require columns 2 to 9
        // there to be solid or hazard.
        for (int column = s - 3; column <= std::min(e + 3, 14); ++column) {
            const int block = h.get(kBottomRow, column);
            if (!h.table().solid(block) && h.table().flag(block) != kFlagHazard) return false;
        }
    }
    if (h.any_breakable(spanning(row - 5, row - 1, s - 3, std::min(e + 3, kScreenColumns - 1)))) return false;
    return row == kBottomRow || h.all_solid(spanning(row + 1, row + 1, s, e));
}

void trace_room(const Castle& castle, Cell at, const BlockGrid& cells) {
    const BlockTable& table = castle.table();
    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int column = 0; column < kScreenColumns; ++column) {
            const int block = cells.get(row, column);
            const char mark = table.solid(block) ? '#' : block == castle.blocks().background ? '.' : '~';
            line += base::format("%02x%c", block, mark);
        }
        base::trace("%s\n", line.c_str());
    }
    base::trace("  (room %d,%d)\n", at.row, at.column);
}

/// A ladder is kept where it leads somewhere: two rungs at least, under open space and beside a wall.
void clear_stray_ladders(Castle& castle, BlockGrid& cells) {
    const BlockTable& table = castle.table();
    const int exempt = castle.exempt();
    // The separate ladder top block is recognised at this level alone; elsewhere a ladder is just
    // its run of exempt blocks.
    const bool keep = castle.level == kCastleSlot;
    for (int column = 0; column < kScreenColumns; ++column) {
        for (int row = 1; row <= 10; ++row) {
            if (cells.get(row, column) != exempt) continue;
            const int a = row;
            int z = a;
            while (z + 1 <= 10 && cells.get(z + 1, column) == exempt) ++z;
            // The top block belongs to the ladder, so it is kept or erased together with the
            // rungs.
            const int top = keep && a >= 2 && cells.get(a - 1, column) == block::kCastleLadderTop ? a - 1 : a;
            const auto side_wall = [&](int y) {
                for (const int x : {column - 1, column + 1}) {
                    // The outermost columns are not accepted as the wall beside a ladder.
                    if (!base::within(x, 1, 14)) continue;
                    const int block = cells.get(y, x);
                    if (table.solid(block) && block != exempt && !(keep && block == block::kCastleLadderTop))
                        return true;
                }
                return false;
            };
            // Needs an open block above the top, at least two rungs, and a foot that rests on
            // something solid or reaches row 8 or lower.
            bool kept = top >= 2 && !table.solid(cells.get(top - 1, column)) && cells.get(top - 1, column) != exempt &&
                        (table.solid(cells.get(z + 1, column)) || z >= 8) && a < z;
            if (kept) {
                kept = false;
                for (int y = top; y <= z - 1 && !kept; ++y) kept = side_wall(y);
            }
            if (!kept) cells.fill(spanning(top, z, column, column), castle.blocks().background);
            // Skips to the end of the run, so its lower rungs are not judged again as a shorter
            // ladder.
            row = z;
        }
    }
}

}  // namespace

void lay_room_hazards(Castle& castle, Cell at) {
    Hazards h{{castle, at, castle.current.room(at)}};
    const CastleBlocks& blocks = castle.blocks();
    const double p = h.room.progress;
    Rng& rng = castle.rng;
    if (castle.switches.present_design()) {
        // A room with side_depth 1 gets none of the hazards or rewards in this block, though
        // crushers can still be hung below.
        if (h.room.side_depth != 1) {
            // The chance grows with progress: 25 in 100 at 0 and 55 in 100 at 0.5. When the castle
            // has no such block the test stops early and nothing is drawn.
            if (blocks.ceiling_hazard != kNoBlock && rng.below(100) <= 24 + static_cast<int>(60 * p)) {
                hang_ceiling_hazards(h);
            }
            if (blocks.floor_hazard != kNoBlock && rng.below(100) <= 19 + static_cast<int>(60 * p)) {
                lay_floor_hazards(h);
            }
            // Spike traps are limited to rooms on the path that hold no trap and whose floor is
            // not already a hazard.
            const bool spikes = !castle.switches.spikes_old && h.room.path_index >= 0 && h.room.trap_room < 0 &&
                                blocks.floor_hazard != kNoBlock && !is_hazard_floor_kind(h.room.kind);
            if (spikes) set_spike_traps(h);
            if (blocks.treasure != kNoBlock && rng.coin()) place_treasure(h, 1);
            if (rng.coin()) place_boxes(h, 1);
        }
    } else {
        if (blocks.ceiling_hazard != kNoBlock && (castle.finale() || rng.below(4) != 0)) hang_ceiling_hazards(h);
        if (blocks.floor_hazard != kNoBlock && (castle.finale() || rng.below(3) != 0)) lay_floor_hazards(h);
        if (blocks.treasure != kNoBlock) place_treasure(h, rng.below(3) + 1);
        place_boxes(h, rng.coin() ? 2 : 1);
    }
    if (castle.level == kCastleSlot && h.room.trap_room < 0) hang_crushers(h);
    // The value is thrown away, but the draw still advances castle.rng; removing it would change
    // everything drawn later from the same seed.
    rng.draw();
}

void dig_room_pits(Castle& castle, Cell at) {
    Hazards h{{castle, at, castle.current.room(at)}};
    const RoomExits& exits = castle.current.exits_of(at);
    const bool digs = castle.switches.present_spikes() && castle.blocks().floor_hazard != kNoBlock &&
                      h.room.path_index >= 0 && h.room.side_depth == 0 && exits.down && !h.room.no_creatures;
    if (!digs) return;
    // Set before any attempt, so place_room_creatures treats the room as busy even if no pit fits.
    h.room.pits = true;
    const double p = h.room.progress;
    // Built like the seed in set_spike_traps but with a different constant, so the two get
    // separate streams in the same room.
    Rng rng{widened(castle.stage) * 256 ^ static_cast<u64>(16 * at.row + at.column) ^ castle.spike_salt ^
            u64{castle.seed} << 24 ^ 0x5B1C36};
    // At progress 0.5 two pits are wanted 25 times in 100, or 40 in the finale.
    int wanted = rng.below(100) < static_cast<int>(50 * p) + (castle.finale() ? 15 : 0) ? 2 : 1;
    int made = 0;
    const int widest = p > 0.5 || castle.finale() ? 3 : 2;
    for (int attempt = 0; attempt < 40 && wanted > 0; ++attempt) {
        // Here w is the width less one, so 0 stands for a single column, and e never goes past
        // column 11.
        const int w = rng.below(widest);
        const int s = 4 + rng.below(8 - w);
        int row = kBottomRow;
        if (rng.below(3) == 0) row = 5 + rng.below(6);
        const int e = s + w;
        if (!pit_fits(h, row, s, e)) continue;
        h.cells().fill(spanning(row, row, s, e), castle.blocks().floor_hazard);
        --wanted;
        ++made;
    }
    if (kSpikeDebug.present()) {
        base::trace("spike updn: %d,%d up %d dn %d climb %d placed %d\n", at.row, at.column, exits.up, exits.down,
                    h.room.climb >= 0, made);
    }
}

void finish_room(Castle& castle, Cell at) {
    CastleRoom& room = castle.current.room(at);
    // Done before the ladders are judged, because they are measured against the blocks around
    // them.
    replace_flag7_blocks(room.cells, castle.table(), 1, 10);
    if (at != castle.current.end_room) clear_stray_ladders(castle, room.cells);
    if (kRoomDump.present() && kRoomDump.number() == at.column + 10 * at.row) trace_room(castle, at, room.cells);
}

}  // namespace stagegen
