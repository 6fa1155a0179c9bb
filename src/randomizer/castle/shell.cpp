/*
 * Turns the planned castle grid into blocks, one room at a time. lay_castle_rooms fills the rooms
 * with wall and walks them row by row; lay_room then cuts out the inside and the openings, adds
 * what suits the room's exits, and hands the room on to the steps for pits, creatures, finishing
 * and list cleaning. The helpers for a room share one Visit. Their random choices come from
 * castle.rng in the order of the walk, so a draw that is added, dropped or moved changes what is
 * laid after it.
 */
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"

namespace stagegen {
namespace {

const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};

constexpr int kMostShowers = 2;
constexpr ObjectEntry kShower{kind::kShower, 0x20, 0x14, 0x16};

/// What a room's visit knows of it.
struct Visit : RoomAt {
    RoomExits exits;

    bool entrance() const { return castle.current.is_entrance(at); }
    bool end() const { return at == castle.current.end_room; }
    bool left_door() const { return exits.left || entrance(); }
    // A set climb decides before the parity does. Without one, row 2, column 3 and seed 10 add up
    // to 15, which is odd, so the result is 1. The cast keeps the sum unsigned, so a large seed
    // wraps instead of overflowing.
    int mirror() const {
        if (entrance()) return 0;
        if (room.climb >= 0) return room.climb;
        return static_cast<int>((static_cast<u32>(at.row + at.column) + castle.seed) & 1);
    }
    // True one step before the path's end. In a path of two rooms that would be index 0, the
    // path's first room, which is ruled out.
    bool before_last() const {
        return castle.switches.present_design() && room.path_index == castle.current.path_length() - 2 &&
               room.path_index != 0;
    }
    bool area_is_background(Area area) const {
        return all_cells(area, [&](int row, int column) { return background(row, column); });
    }
    bool holds_breakable(Area area) const {
        return any_cell(area, [&](int row, int column) { return table().breakable(room.cells.get(row, column)); });
    }
};

// Gives how far along the path a room lies: index 2 of a five-room path is 2 / 4 = 0.5. A side
// room takes the value of its hang_index. The divisor is at least 1, so a path of one room doesn't
// divide by zero.
double room_progress(const CastleTry& grid, const CastleRoom& room) {
    const double steps = std::max(grid.path_length() - 1, 1);
    if (room.path_index >= 0) return room.path_index / steps;
    if (room.side_depth > 0) return room.hang_index / steps;
    return 0;
}

/// Walls, doors and the holes for a way up or down. False when the room is walled up whole.
bool lay_shell(Visit& visit) {
    BlockGrid& cells = visit.cells();
    const CastleBlocks& blocks = visit.blocks();
    const int background = blocks.background;
    // Only the inside is cleared. The frame around it is still the wall from lay_castle_rooms, so
    // a side without an exit needs no work.
    cells.fill(spanning(1, 10, 1, 14), background);
    // The entrance is open for five rows, a plain left door for three. The entrance wins when both
    // apply.
    if (visit.entrance()) {
        cells.fill(spanning(6, 10, 0, 0), background);
    } else if (visit.exits.left) {
        cells.fill(spanning(8, 10, 0, 0), background);
    }
    if (visit.exits.right) cells.fill(spanning(8, 10, 15, 15), background);
    if (visit.exits.down)
        cells.fill(visit.room.side_mark ? spanning(11, 11, 6, 9) : spanning(11, 11, 3, 12), background);
    if (visit.exits.up) {
        cells.fill(spanning(0, 0, 3, 12), background);
        if (visit.room.climb >= 0) {
            const bool mirrored = visit.mirror() == 1;
            // The ledges go in after the inside and the ceiling hole are cleared, or those fills
            // would wipe them out. Mirroring takes a column to 15 minus itself, so columns 3 to 5
            // become 12 to 10.
            for (const Ledge& ledge : kStair) {
                for (int column = ledge.first; column <= ledge.last; ++column) {
                    cells.set(ledge.row, mirrored ? 15 - column : column, blocks.wall);
                }
            }
            if (kCastleTraps.present()) {
                base::trace("castle room %d,%d: stair\n", visit.at.row, visit.at.column);
            }
        }
    }
    // In the present design, a room that is neither on the path, nor a side room, nor the entrance
    // is filled again, openings included. The false result makes lay_room skip the steps that
    // follow.
    const bool taken = visit.room.path_index >= 0 || visit.room.side_depth > 0 || visit.entrance();
    if (visit.castle.switches.present_design() && !taken) {
        cells.fill(cells.whole(), blocks.wall);
        return false;
    }
    return true;
}

// Tests the deco's cells and a ring of one cell around them. All must be background, except in the
// anchor row, which must be solid over the deco's width and may hold anything at its two corners.
// A hanging 2x2 deco at row 1, column 5 needs row 0 solid at columns 5 and 6, and rows 1 to 3
// clear from column 4 to 7. The -100 matches no row, so a free deco needs a clear ring.
bool deco_fits(const Visit& visit, const CastleDeco& deco, int top, int left) {
    const BlockTable& table = visit.table();
    const int anchor_row = deco.anchor == CastleDeco::kHangs    ? top - 1
                           : deco.anchor == CastleDeco::kStands ? top + deco.height
                                                                : -100;
    return all_cells(spanning(top - 1, top + deco.height, left - 1, left + deco.width), [&](int row, int column) {
        if (row != anchor_row) return visit.background(row, column);
        if (column == left - 1 || column == left + deco.width) return true;
        return table.solid(visit.room.cells.get(row, column));
    });
}

void place_decos(Visit& visit) {
    const std::vector<CastleDeco>& decos = visit.castle.source.decos;
    // Drawn before the empty test, so a castle without decos still uses up this one number.
    const u32 draw = visit.castle.rng.draw();
    if (decos.empty()) return;
    const int attempts = static_cast<int>(draw % 3) + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const CastleDeco& deco = decos[visit.castle.rng.below(static_cast<int>(decos.size()))];
        int top = 1;
        if (deco.anchor == CastleDeco::kStands) top = 11 - deco.height;
        if (deco.anchor == CastleDeco::kFree) top = visit.castle.rng.below(6 - deco.height) + 2;
        const int left = visit.castle.rng.below(12 - deco.width) + 2;
        // A place that doesn't fit uses up its attempt. Decos laid earlier are no longer
        // background, so a later one can't touch them.
        if (!deco_fits(visit, deco, top, left)) continue;
        for (int i = 0; i < std::ssize(deco.blocks); ++i) {
            visit.cells().set(top + i / deco.width, left + i % deco.width, deco.blocks[i]);
        }
    }
}

void lay_platform(Visit& visit) {
    BlockGrid& cells = visit.cells();
    const int wall = visit.blocks().wall;
    if (visit.castle.rng.below(3) != 0) {
        const int shift = visit.castle.rng.below(3);
        cells.fill(spanning(7, 7, 5 + shift, 8 + shift), wall);
        // The box sits on one of the platform's two middle columns: with shift 1 the platform
        // covers 6 to 9 and the box stands at 7 or 8.
        const int box_column = 6 + shift + (visit.castle.rng.coin() ? 1 : 0);
        cells.set(6, box_column, block::kQuestionBox);
    }
    if (!visit.castle.rng.coin()) return;
    const bool left = visit.castle.rng.coin();
    cells.fill(left ? spanning(5, 5, 1, 3) : spanning(5, 5, 12, 14), wall);
    cells.set(4, left ? 2 : 13, block::kStarBox);
}

void lay_side_ledges(Visit& visit) {
    BlockGrid& cells = visit.cells();
    const CastleBlocks& blocks = visit.blocks();
    for (const bool right : {false, true}) {
        const auto column_of = [&](int column) { return right ? 15 - column : column; };
        int width = visit.castle.rng.below(3);
        for (int row = 1; row <= 6; ++row) {
            const int grow = visit.castle.rng.below(3);
            // The width moves by -1, 0 or 1 from row to row and stays within 0 to 2. Width 1 with
            // grow 2 gives 2, so columns 1 and 2 are walled, or 14 and 13 on the right.
            const int next = std::clamp(width + grow - 1, 0, 2);
            if (width + grow >= 2) {
                for (int column = 1; column <= next; ++column) {
                    if (visit.background(row, column_of(column))) cells.set(row, column_of(column), blocks.wall);
                }
            } else if (base::within(row, 3, 5) && blocks.treasure != kNoBlock && visit.castle.rng.below(6) == 0) {
                // Rows are laid downwards, so the wall below can't come from this loop. A ledge of
                // lay_platform in row 5 can carry a treasure in row 4, which is why lay_platform
                // runs first.
                if (cells.get(row + 1, column_of(1)) == blocks.wall) cells.set(row, column_of(1), blocks.treasure);
            }
            width = next;
        }
    }
}

void lay_feature(Visit& visit) {
    BlockGrid& cells = visit.cells();
    const CastleBlocks& blocks = visit.blocks();
    const int feature = static_cast<int>(visit.castle.rng.draw() % 5);
    // The result is thrown away, but the draw still moves the generator on; without it the later
    // choices would differ.
    visit.castle.rng.draw();
    switch (feature) {
        case 0: {
            // A way down has its hole in this same floor row, so the hazard is left out there.
            if (visit.exits.down || blocks.floor_hazard == kNoBlock) break;
            const int r = visit.castle.rng.below(7);
            if (!visit.area_is_background(spanning(7, 10, 3 + r, 5 + r))) break;
            // The breakable test reaches two columns further on both sides: with r at 2 the hazard
            // takes columns 5 to 7 and the test covers 3 to 9.
            if (visit.castle.switches.present_design() && visit.holds_breakable(spanning(6, 10, 1 + r, 7 + r))) break;
            cells.fill(spanning(11, 11, 3 + r, 5 + r), blocks.floor_hazard);
            visit.room.no_creatures = true;
            break;
        }
        case 1: {
            const int column = 4 + visit.castle.rng.below(8);
            const int high = visit.castle.rng.coin() ? 1 : 0;
            // Leaves three clear rows over the pillar at either height: a pillar one high needs
            // rows 7 to 10 clear, one two high needs 6 to 10.
            if (!visit.area_is_background(spanning(7 - high, 10, column, column))) break;
            for (int row = 10; row > 10 - (1 + high); --row) {
                int block = blocks.wall;
                if (blocks.second_wall != kNoBlock && visit.castle.rng.coin()) block = blocks.second_wall;
                cells.set(row, column, block);
            }
            break;
        }
        case 2: {
            if (blocks.second_wall == kNoBlock) break;
            const int r = visit.castle.rng.below(7);
            if (!visit.area_is_background(spanning(6, 10, 3 + r, 5 + r))) break;
            cells.set(7, 3 + r, blocks.second_wall);
            cells.set(7, 5 + r, blocks.second_wall);
            cells.set(7, 4 + r, block::kQuestionBox);
            break;
        }
        default: break;
    }
}

bool offered_shower(Visit& visit) {
    const CastleTry& grid = visit.castle.current;
    if (visit.castle.switches.present_design()) {
        if (visit.room.path_index < 0 || !visit.left_door() || !visit.exits.right || grid.showers >= kMostShowers) {
            return false;
        }
        // The room before the last gets an even chance, other path rooms one in five. The draw is
        // made only once the tests above have passed.
        return visit.before_last() ? !visit.castle.rng.coin() : visit.castle.rng.below(5) == 0;
    }
    if (!(visit.left_door() || visit.exits.right) || grid.showers > kMostShowers) return false;
    return visit.castle.rng.below(4) == 0;
}

/// Hangs a shower from the room's ceiling when it has one to hang from.
bool take_shower(Visit& visit) {
    BlockGrid& cells = visit.cells();
    const BlockTable& table = visit.table();
    // Both tests come before the first change, so a refused room is untouched and lay_room can
    // furnish it the usual way.
    if (!visit.area_is_background(spanning(1, 1, 1, 11))) return false;
    if (!all_cells(spanning(0, 0, 1, 11), [&](int row, int column) { return table.solid(cells.get(row, column)); })) {
        return false;
    }
    visit.room.shower = visit.room.no_creatures = true;
    // Sweeps out passable air blocks that aren't background, such as the decos that lay_room has
    // just placed. It runs before the pipe is laid, so that it can't take pipe blocks away.
    for_each_cell(spanning(1, 10, 1, 14), [&](int row, int column) {
        const int block = cells.get(row, column);
        if (!visit.background(row, column) && !table.solid(block) && table.flag(block) == kFlagAir) {
            cells.set(row, column, visit.blocks().background);
        }
    });
    cells.fill(spanning(1, 1, 1, 11), block::kShowerPipe);
    Entries entries = screen_entries(visit.room.list);
    entries.push_back(kShower);
    set_screen_entries(visit.room.list, entries);
    // Counted on the castle's current try, so rooms later in the walk see it in offered_shower.
    ++visit.castle.current.showers;
    if (kCastleTraps.present()) {
        base::trace("castle room %d,%d: the shower on the way\n", visit.at.row, visit.at.column);
    }
    return true;
}

/// Everything that the room loop does for one room.
void lay_room(Castle& castle, Cell at) {
    CastleRoom& room = castle.current.room(at);
    Visit visit{{castle, at, room}, castle.current.exits_of(at)};
    room.progress = room_progress(castle.current, room);
    if (!lay_shell(visit)) return;
    // The entrance and the end room get no furnishing of their own here, but still pass through
    // the four steps at the end.
    if (!visit.entrance() && !visit.end()) {
        place_decos(visit);
        if (visit.exits.up || visit.exits.down) {
            if (visit.exits.down && !visit.exits.up) lay_platform(visit);
            if (castle.switches.present_design() && room.climb < 0) lay_side_ledges(visit);
            lay_feature(visit);
        } else if (castle.finale() && offered_shower(visit) && take_shower(visit)) {
            castle.rng.draw();
        } else {
            lay_room_inside(castle, at);
            lay_room_hazards(castle, at);
        }
    }
    dig_room_pits(castle, at);
    place_room_creatures(castle, at);
    finish_room(castle, at);
    clean_room_list(castle, at);
}

}  // namespace

// Replaces the whole inside and leaves the frame alone, so doors and holes stay. When mirrored,
// column 1 takes what column 14 held.
void paste_room_inside(BlockGrid& room, const BlockGrid& from, bool mirrored) {
    for_each_cell(spanning(1, 10, 1, 14),
                  [&](int row, int column) { room.set(row, column, from.get(row, mirrored ? 15 - column : column)); });
}

void lay_castle_rooms(Castle& castle) {
    CastleTry& grid = castle.current;
    // lay_shell relies on this fill: it cuts openings but never builds the frame.
    for (CastleRoom& room : grid.rooms) room.cells = BlockGrid(kRows, kScreenColumns, castle.blocks().wall);
    // Sized by the source's full room list, so it has a slot for every room, not just for those in
    // trap_rooms.
    grid.trap_used.assign(castle.source.rooms.size(), 0);
    grid.own_used.assign(castle.source.own_layouts.size(), 0);
    grid.treasure_used.assign(castle.source.treasure_rooms.size(), 0);
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) lay_room(castle, {row, column});
    }
}

}  // namespace stagegen
