// Carrying what the game changes into the map, so that it stays changed once it has scrolled off the screen.
#include "base/log.h"
#include "base/numbers.h"
#include "render/track/tracking.h"

namespace render {
namespace {

const base::Switch kEdgeDebug{"VO_EDGE_DEBUG"};

using PendingBlock = TrackerState::PendingBlock;

// A block is dropped when its age exceeds this, so one aged exactly 8 still waits.
constexpr int kPendingFrames = 8;
constexpr u8 kBlockRequested = 0x80;
constexpr int kNameTableBytes = 2 * tss::kNameTableColumns * tss::kNameTableRows;

/// The game keeps a list of removed blocks for this many castle rooms.
constexpr int kRoomColumns = 8;
constexpr int kRoomRows = 6;
constexpr int kRoomListBytes = 32;
// One count byte and 15 entries of two bytes take 31 bytes, which is all that fits into a list of
// 32.
constexpr int kRoomListEntries = 15;

/// The last grid column whose cells are trusted: the game may be drawing into the next one.
constexpr int kLastKeptColumn = Screen::kColumns - 1;

/// A word as the game sees it while the block bank is mapped.
u16 game_word(const tss::Machine& machine, u16 address) {
    // Addresses from kRamStart up are read from RAM, those below from the block bank in ROM, so a
    // block's words may come from either.
    return address >= tss::kRamStart ? machine.ram_word(address) : rom_word(machine.rom, kBlockBank, address);
}

/// The address of a block's four tile words.
u16 block_word(const Tracking& tracking, int number) {
    return game_word(tracking.machine, static_cast<u16>(tracking.source.block_table + 2 * number));
}

/// The blocks that are still to be drawn.
std::span<PendingBlock> pending_of(TrackerState& tracker) {
    // A view into the tracker's own array. Take it again after pending_count changes, because its
    // length is fixed when it is made.
    return std::span{tracker.pending_blocks}.first(tracker.pending_count);
}

// Removes the entries for which `drop` returns true and clears the slots they free. The rest keep
// their order, oldest first, which note_pending_blocks relies on when it makes room. remove_if
// calls `drop` exactly once per entry, so a `drop` with side effects, as in capture_drawn_blocks,
// is fine.
template <class Drop>
void drop_pending(TrackerState& tracker, Drop drop) {
    const std::span<PendingBlock> pending = pending_of(tracker);
    const auto kept_end = std::remove_if(pending.begin(), pending.end(), drop);
    std::fill(kept_end, pending.end(), PendingBlock{});
    tracker.pending_count = static_cast<int>(kept_end - pending.begin());
}

// ---- Castle rooms

bool holds_room(const LevelMap& map, MapPlace room) {
    // Two opposite corners are enough, since both the room and the map are rectangles.
    return map.inside(room.column * kScreenColumns, room.row * kScreenRows) &&
           map.inside((room.column + 1) * kScreenColumns - 1, (room.row + 1) * kScreenRows - 1);
}

/// Empties the blocks that the game lists as removed from a room.
bool apply_room_blocks(const Tracking& tracking, MapPlace room) {
    if (room.column >= kRoomColumns || room.row >= kRoomRows || !holds_room(tracking.map(), room)) return false;
    const tss::Machine& machine = tracking.machine;
    const BlockWords empty = rom_block(machine.rom, block_word(tracking, 0));
    // Lists lie row by row: room column 2, row 1 has index 1 * 8 + 2 = 10 and starts 320 bytes in.
    const int list = ram::kCastleBlockLists + kRoomListBytes * (room.row * kRoomColumns + room.column);
    // Capped, so that a larger count byte cannot carry the loop into the next room's list.
    const int entries = std::min<int>(machine.ram_at(list), kRoomListEntries);

    bool changed = false;
    // Skips the count byte, then steps over pairs: with two entries, it reads at offsets 1 and 3.
    for (int entry = list + 1; entry < list + 1 + 2 * entries; entry += 2) {
        const int block = machine.ram_at(entry + 1);
        // A zero first byte marks an entry that is not applied, and a block number past the screen
        // would land in another room.
        if (machine.ram_at(entry) == 0 || block >= kScreenBlocks) continue;
        // Blocks are numbered along the rows of a room and are two cells wide and high, hence the
        // doubling of both column and row.
        changed |= put_block(tracking.map(), room.column * kScreenColumns + block % kScreenBlockColumns * 2,
                             room.row * kScreenRows + block / kScreenBlockColumns * 2, empty);
    }
    return changed;
}

/// A room that the hero enters is drawn anew, and whatever is not on its list grows back.
bool redraw_room(const Tracking& tracking, MapPlace room) {
    LevelMap& map = tracking.map();
    const std::shared_ptr<const Cells>& as_drawn = tracking.tracker.castle_cells;
    // The copy is indexed with the map's width, so it must have the same number of cells.
    if (!holds_room(map, room) || !as_drawn || as_drawn->size() != map.cells.size()) return false;
    bool changed = false;
    for (int row = room.row * kScreenRows; row < (room.row + 1) * kScreenRows; ++row) {
        for (int column = room.column * kScreenColumns; column < (room.column + 1) * kScreenColumns; ++column) {
            changed |= map.put(column, row, (*as_drawn)[row * map.width + column]);
        }
    }
    if (wide_debug.present()) {
        base::trace("wide: frame %u: room %d,%d slid into, as the game draws it\n", tracking.tracker.frame, room.column,
                    room.row);
    }
    // The call stands to the left of || so that it runs even if the redraw changed something. The
    // other way round, the removed blocks would come back.
    return apply_room_blocks(tracking, room) || changed;
}

bool keep_castle_rooms(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    bool changed = false;
    // A new serial means another map. Its cells are copied before the lists are applied, so that
    // redraw_room has the rooms with all their blocks. Forgetting the rooms seen makes those on
    // screen count as newly entered.
    if (std::exchange(tracker.castle_serial, tracker.map->serial) != tracker.map->serial) {
        tracker.castle_cells = std::make_shared<const Cells>(tracker.map->cells);
        tracker.rooms_seen_count = 0;
        for (int room = 0; room < kRoomColumns * kRoomRows; ++room) {
            changed |= apply_room_blocks(tracking, {room % kRoomColumns, room / kRoomColumns});
        }
    }

    const auto listed = [](std::span<const MapPlace> rooms, MapPlace room) {
        return std::ranges::count(rooms, room) > 0;
    };
    // A copy, because the loop below overwrites rooms_seen while still comparing with the last
    // call's rooms. The span has to take the old count before it is reset.
    const auto before = tracker.rooms_seen;
    const std::span seen_before = std::span{before}.first(tracker.rooms_seen_count);
    tracker.rooms_seen_count = 0;
    // The screen's four corners touch every room in view. The -1 keeps a camera that is lined up
    // with a room from counting the neighbour as entered.
    for (const int y : {tracker.camera_y, tracker.camera_y + tss::kScreenHeight - 1}) {
        for (const int x : {tracker.camera_x, tracker.camera_x + tss::kScreenWidth - 1}) {
            // Rounds down, so a camera just left of the map gives column -1 and not 0.
            const MapPlace room{base::floor_div(x, tss::kScreenWidth), base::floor_div(y, tss::kScreenHeight)};
            // Corners often share a room; it is noted and redrawn once.
            if (listed(std::span{tracker.rooms_seen}.first(tracker.rooms_seen_count), room)) continue;
            tracker.rooms_seen[tracker.rooms_seen_count++] = room;
            if (!listed(seen_before, room)) changed |= redraw_room(tracking, room);
        }
    }
    std::fill(tracker.rooms_seen.begin() + tracker.rooms_seen_count, tracker.rooms_seen.end(), MapPlace{});
    return changed;
}

// ---- Blocks that the game draws. They may lie at the screen's edge, outside the grid.

void trace_drawn_block(const Tracking& tracking, MapPlace name_cell, MapPlace on_screen, const BlockWords& words) {
    if (!kEdgeDebug.nonzero()) return;
    const TrackerState& tracker = tracking.tracker;
    // A switch value of 1 traces only blocks at the left or right edge, a higher one traces them
    // all. The check of single tiles below runs for both.
    if (kEdgeDebug.number() > 1 || on_screen.column <= 1 || on_screen.column >= kLastKeptColumn) {
        base::trace(
            "edge: frame %u: block at name table %d,%d (screen column %d, row %d, fine %d, map %d,%d) -> %04x %04x "
            "%04x %04x\n",
            tracker.frame, name_cell.column, name_cell.row, on_screen.column, on_screen.row, tracking.screen.fine_x(),
            tracker.camera_col + on_screen.column, tracker.camera_row + on_screen.row, words[0], words[1], words[2],
            words[3]);
    }
    // Words go left to right, then down: i % 2 is the column and i / 2 the row, as in the other
    // loops over a block.
    for (int i = 0; i < 4; ++i) {
        const int column = on_screen.column + i % 2, row = on_screen.row + i / 2;
        if (!base::within(column, 1, Screen::kColumns) || !base::within(row, 1, Screen::kRows)) continue;
        if (tracking.screen.word(column, row) == words[i]) continue;
        base::trace("edge check: frame %u: block at name table %d,%d: screen tile %d,%d is %04x, not %04x\n",
                    tracker.frame, name_cell.column, name_cell.row, column, row, tracking.screen.word(column, row),
                    words[i]);
    }
}

/// The grid place of a name-table cell. The last two rows of the table count as above the screen.
MapPlace place_on_screen(const Screen& screen, MapPlace name_cell) {
    // Adding 2 before the remainder and taking it off afterwards moves the seam: a cell one row
    // above the top has difference -1, becomes 1, and comes out as row -1 instead of near the
    // table's end.
    return {base::floor_mod(name_cell.column - screen.left_column(), tss::kNameTableColumns),
            base::floor_mod(name_cell.row - screen.top_row() + 2, tss::kNameTableRows) - 2};
}

// Puts a requested block into the map once the name table shows all four of its words. Until then
// the predicate returns false and the block waits for a later call or grows too old. This reaches
// cells at the screen's edge that keep_screen does not trust.
bool capture_drawn_blocks(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    bool changed = false;
    drop_pending(tracker, [&](const PendingBlock& block) {
        // Two bytes per cell, so half the offset is the cell's index in the table.
        // note_pending_blocks has made sure that the target lies within it.
        const int index = (block.target - ram::kNameTableCopy) / 2;
        const MapPlace cell{index % tss::kNameTableColumns, index / tss::kNameTableColumns};
        BlockWords words;
        for (int i = 0; i < 4; ++i) {
            words[i] = game_word(tracking.machine, static_cast<u16>(block.source + 2 * i));
            if (tracking.screen.name_word(cell.column + i % 2, cell.row + i / 2) != words[i]) return false;
        }
        const MapPlace place = place_on_screen(tracking.screen, cell);
        changed |= put_block(tracking.map(), tracker.camera_col + place.column, tracker.camera_row + place.row, words);
        trace_drawn_block(tracking, cell, place, words);
        return true;
    });
    return changed;
}

// ---- What the screen shows

/// A block's words as far as the trusted part of the grid shows them.
using ShownBlock = std::array<std::optional<u16>, 4>;

// Cells outside the trusted columns and rows stay empty, which the callers take as "not seen" and
// not as a blank tile.
ShownBlock shown_block(const Tracking& tracking, MapPlace corner) {
    ShownBlock shown;
    for (int i = 0; i < 4; ++i) {
        const int column = corner.column + i % 2 - tracking.tracker.camera_col;
        const int row = corner.row + i / 2 - tracking.tracker.camera_row;
        if (base::within(column, 1, kLastKeptColumn) && base::within(row, 1, Screen::kRows)) {
            shown[i] = tracking.screen.word(column, row);
        }
    }
    return shown;
}

/// The level's first block that looks like `shown` and is no bag.
std::optional<BlockWords> find_in_block_table(const LevelSource& source, const ShownBlock& shown) {
    for (int number = 0; number < 256; ++number) {
        const u16 address = rom_word(source.rom, kBlockBank, source.block_table + 2 * number);
        // An entry that does not point into the paged window has no block to read in the bank.
        if (!in_paged_window(address)) continue;
        const BlockWords block = rom_block(source.rom, address);
        const bool alike = std::ranges::equal(block, shown, [](u16 word, std::optional<u16> seen) {
            // An unseen word matches anything, so the fewer cells are seen, the more the table's
            // order decides. Only the bits in kVideoBits are compared.
            return !seen || ((word ^ *seen) & kVideoBits) == 0;
        });
        if (alike && !is_bag(block[0])) return block;
    }
    return std::nullopt;
}

/// A bag taken at the screen's edge is only partly seen to go. This removes the rest of it.
bool clear_taken_bag(const Tracking& tracking, MapPlace cell) {
    LevelMap& map = tracking.map();
    // Blocks begin at even cells, so clearing the lowest bit gives the corner: cell 13,7 belongs
    // to the block at 12,6.
    const MapPlace corner{cell.column & ~1, cell.row & ~1};
    BlockWords block;
    for (int i = 0; i < 4; ++i) block[i] = map.cell(corner.column + i % 2, corner.row + i / 2);
    // Several cells of one bag may be on the list, and keep_screen may have replaced them all
    // already. With no bag word left, there is nothing to do.
    if (!map.inside(corner.column + 1, corner.row + 1) || std::ranges::none_of(block, is_bag)) return false;

    const ShownBlock shown = shown_block(tracking, corner);
    const std::optional<BlockWords> listed = find_in_block_table(tracking.source, shown);
    // Each word comes from the screen if seen, else from its neighbour in the same row (i ^ 1
    // pairs 0 with 1 and 2 with 3), else from the map. It is used only if the table has no match.
    for (int i = 0; i < 4; ++i) block[i] = shown[i].value_or(shown[i ^ 1].value_or(block[i]));
    if (wide_debug.present()) {
        base::trace("map: bag at %d,%d taken (frame %u): %s\n", corner.column, corner.row, tracking.tracker.frame,
                    listed ? "its block from the table" : "from the screen");
    }
    return put_block(map, corner.column, corner.row, listed.value_or(block));
}

bool keep_screen(const Tracking& tracking) {
    LevelMap& map = tracking.map();
    // Has room for every cell the loops visit, each of which is added at most once.
    SmallList<MapPlace, Screen::kRows * kLastKeptColumn> taken_bags;
    bool changed = false;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= kLastKeptColumn; ++column) {
            const int x = tracking.tracker.camera_col + column, y = tracking.tracker.camera_row + row;
            const u16 shown = tracking.screen.word(column, row);
            if (!map.inside(x, y) || map.at(x, y) == shown) continue;
            // Noted before column 1 is skipped: a bag seen to go there is still cleared, though
            // the cell itself is not copied.
            if (is_bag(map.at(x, y)) && !is_bag(shown)) taken_bags.push_back({x, y});
            if (column == 1) continue;  // where the game draws the columns that are coming in
            if (wide_debug.present()) {
                base::trace("map %d,%d: %04x -> %04x (frame %u)\n", x, y, map.at(x, y), shown, tracking.tracker.frame);
            }
            changed |= map.put(x, y, shown);
        }
    }
    // Runs after the whole grid is copied, so that the map's words show which parts of a bag are
    // really left.
    for (const MapPlace cell : taken_bags) changed |= clear_taken_bag(tracking, cell);
    return changed;
}

}  // namespace

// Ages the waiting blocks first, so that a block added in this call does not take on the frames
// already passed.
void note_pending_blocks(Tracking& tracking, int frames) {
    TrackerState& tracker = tracking.tracker;
    for (PendingBlock& block : pending_of(tracker)) block.age += frames;
    drop_pending(tracker, [](const PendingBlock& block) { return block.age > kPendingFrames; });

    const tss::Machine& machine = tracking.machine;
    const PendingBlock asked{machine.ram_word(ram::kBlockChangePlace), machine.ram_word(ram::kBlockChangeWords)};
    const auto is_asked = [&](const PendingBlock& block) {
        return block.target == asked.target && block.source == asked.source;
    };
    // A request that stays in RAM over several frames is queued once. Its age is not reset either.
    if (machine.ram_at(ram::kBlockChangeRequest) != kBlockRequested ||
        std::ranges::any_of(pending_of(tracker), is_asked))
        return;
    if (!base::within(asked.target - ram::kNameTableCopy, 0, kNameTableBytes - 1)) return;
    const int capacity = static_cast<int>(tracker.pending_blocks.size());
    if (tracker.pending_count == capacity) {
        // When the queue is full, the oldest block at the front gives way and the last slot
        // becomes free.
        std::shift_left(tracker.pending_blocks.begin(), tracker.pending_blocks.end(), 1);
        --tracker.pending_count;
    }
    tracker.pending_blocks[tracker.pending_count++] = asked;
}

void keep_map_in_step(Tracking& tracking) {
    if (tracking.mode != ram::Mode::Play && tracking.state != ram::running(ram::Mode::Demo)) return;
    // Rooms come first, then drawn blocks, then the screen, so what the screen shows has the last
    // word over a redrawn room. The |= on the later steps runs them even if an earlier one changed
    // something.
    bool changed = tracking.tracker.castle && keep_castle_rooms(tracking);
    changed |= capture_drawn_blocks(tracking);
    changed |= keep_screen(tracking);
    // One step per call, however many cells changed.
    if (changed) ++tracking.map().edits;
}

}  // namespace render
