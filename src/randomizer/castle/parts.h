// What the castle generator's phases share: what it reads of the game's castle once, the records of one try and of
// one room, and the phases themselves.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "randomizer/level/block_table.h"
#include "randomizer/level/grid.h"
#include "randomizer/level/object_list.h"
#include "randomizer/level/room_probes.h"
#include "randomizer/rng.h"
#include "randomizer/stage_info.h"
#include "render/level_records.h"

namespace stagegen {

// ---- What is read of the game's castle

/// One distinct screen of the game's castle.
struct GameRoom {
    int screen_address = 0;  ///< The key that makes screens distinct.
    BlockGrid cells;
    int list_index = -1;  ///< Of the place where it was first met.
    ObjectList list;      ///< That list, when the level's table has it.
    std::array<u8, kRows> left_edge{};
    std::array<u8, kRows> right_edge{};
    std::array<u8, kScreenColumns> top_edge{};
    std::array<u8, kScreenColumns> bottom_edge{};
    bool water = false;
};

/// Each is kNoBlock when the castle has none.
struct CastleBlocks {
    int wall = kNoBlock;
    int second_wall = kNoBlock;
    int background = kNoBlock;
    int floor_hazard = kNoBlock;
    int ceiling_hazard = kNoBlock;
    int treasure = kNoBlock;
    int exempt = kNoBlock;
};

/// A small ornament of the game's rooms.
struct CastleDeco {
    enum Anchor : int { kFree, kHangs, kStands };
    int width = 1;
    int height = 1;
    std::vector<int> blocks;  ///< Row by row.
    int anchor = kFree;
};

struct PoolEntry {
    u8 kind = 0;
    u8 y = 0;
    u8 parameter = 0;
    int usual_gap = 0;  ///< Pixels between its top and its floor; 0 for a flier.
};

/// Everything that the build takes from the game's castle, read before the first try and never changed.
struct CastleSource {
    int level = 0;
    render::LevelHeader header;
    BlockTable table;
    int list_count = 0;  ///< Lists looked at.
    int grumok_list = -1;
    std::vector<GameRoom> rooms;
    std::vector<int> room_grid;  ///< Room index by variant and screen; -1 where none unpacked.
    int start_room = -1;
    int second_room = -1;
    int grumok_room = -1;
    int above_grumok = -1;
    CastleBlocks blocks;
    std::vector<CastleDeco> decos;
    std::vector<PoolEntry> pool;
    int patroller_gap = 16;  ///< How high the patroller walks.
    std::vector<int> trap_rooms;
    std::vector<BlockGrid> own_layouts;
    std::vector<BlockGrid> treasure_rooms;

    bool finale() const;
    /// The gap of the last pool entry of the kind, 0 when none.
    int gap_of(int kind) const;
    /// The last pool entry of the kind with a gap, if any.
    std::optional<PoolEntry> last_walker(int kind) const;
};

// ---- Switches that a build reads once

struct CastleSwitches {
    bool design_old = false;
    bool pool_old = false;
    bool item_old = false;
    bool walkrun_old = false;
    bool shower_old = false;
    bool weed_old = false;
    bool spikes_old = false;
    bool wet_doors_old = false;
    bool pithole_old = false;
    bool shower_edge_old = false;
    bool shower_head_old = false;
    bool empty_old = false;
    bool frogs_old = false;
    bool frogwalk_old = false;
    bool flamespk_old = false;
    bool fill2_old = false;

    /// The present design of the whole castle, not the earlier one.
    bool present_design() const { return !design_old; }
    bool present_spikes() const { return !design_old && !spikes_old; }
};

CastleSwitches castle_switches();

// ---- One try

/// What a room's inside was made as. Kinds from `kOwnLayout` to `kCeilingSpikes` name the layouts of the catalogue;
/// the earlier design also draws kinds 2 and 3, which lay none out, and any kind past `kCeilingSpikes` lays out as a
/// shelf.
enum class RoomKind : int {
    kNone = -1,
    kOwnLayout = 4,     ///< Kinds 4 to 7 copy one of the game's own layouts; only 4 is drawn in the present design.
    kGameTrapRoom = 4,  ///< Marks a room that took one of the game's trap rooms.
    kLastOwnLayout = 7,
    kPillars,
    kSpikedFloor,
    kSplitRoom,
    kMound,
    kShelf,
    kSpikeSteps,
    kBlockOfBoxes,
    kSpikeBed,
    kBridge,
    kPitRow,
    kRoughFloor,
    kLadderLedge,
    kSpikedPillars,
    kCeilingSpikes,
    kTreasureSideRoom = 30,
};

/// The counts of a try's rooms by kind.
using KindCounts = std::array<int, 256>;
inline int& count_of(KindCounts& counts, RoomKind kind) { return counts[static_cast<std::size_t>(kind)]; }
inline int count_of(const KindCounts& counts, RoomKind kind) { return counts[static_cast<std::size_t>(kind)]; }

/// The layouts whose floor is a hazard.
constexpr bool is_hazard_floor_kind(RoomKind kind) {
    return kind == RoomKind::kSpikeSteps || kind == RoomKind::kSpikeBed || kind == RoomKind::kPitRow ||
           kind == RoomKind::kSpikedPillars;
}

/// One cell of the grid of rooms.
struct CastleRoom {
    BlockGrid cells;
    ObjectList list = make_list();
    int path_index = -1;
    int side_depth = 0;  ///< 1 at the far end of a side branch, 2 for the room before it.
    int hang_index = -1;
    bool side_mark = false;
    int climb = -1;  ///< Below a climb: 1 when the path then goes on to the right, else 0.
    bool shower = false;
    bool no_creatures = false;
    bool fliers_only = false;
    bool pits = false;
    RoomKind kind = RoomKind::kNone;
    int trap_room = -1;
    double progress = 0;
};

struct CastleTry {
    int number = 0;
    int columns = 0;  ///< C: the rooms between the border columns.
    int rows = 0;
    std::vector<RoomExits> exits;
    std::vector<CastleRoom> rooms;
    std::vector<Cell> path;
    std::vector<Cell> side_rooms;  ///< In the order they were hung.
    Cell end_room;

    std::vector<u8> trap_used;
    std::vector<u8> own_used;
    std::vector<u8> treasure_used;
    KindCounts kind_counts{};
    RoomKind last_kind = RoomKind::kNone;
    std::array<int, 256> placed{};
    int placed_total = 0;
    int showers = 0;
    CastleFacts counts;

    int stride() const { return columns + 2; }
    int index(Cell cell) const { return cell.row * stride() + cell.column; }
    CastleRoom& room(Cell cell) { return rooms[index(cell)]; }
    const CastleRoom& room(Cell cell) const { return rooms[index(cell)]; }
    const RoomExits& exits_of(Cell cell) const { return exits[index(cell)]; }
    bool in_castle(Cell cell) const {
        return cell.row >= 0 && cell.row < rows && cell.column >= 1 && cell.column <= columns;
    }
    bool is_entrance(Cell cell) const { return cell == Cell{1, 1}; }
    /// The finale keeps the cell above Grumok's room for the game's own room.
    bool above_end(Cell cell, bool finale) const { return finale && cell == Cell{end_room.row - 1, end_room.column}; }
    int path_length() const { return static_cast<int>(path.size()); }
};

/// The whole build: its inputs, the generator that runs on across tries, and the try in hand.
struct Castle {
    ByteSpan rom;
    u32 seed = 0;
    int stage = 0;
    int level = 0;
    const CastleSource& source;
    const CastleSwitches& switches;
    Rng rng;
    u64 spike_salt = 0;
    CastleTry current;

    // The room walk settings, which the trap rooms' tests change for a while.
    bool all_solid = false;
    int jump_height = 3;

    bool finale() const { return source.finale(); }
    const CastleBlocks& blocks() const { return source.blocks; }
    const BlockTable& table() const { return source.table; }
    int exempt() const { return source.blocks.exempt; }
};

/// One room of the try in hand, as the phases that work on a room see it.
struct RoomAt {
    Castle& castle;
    Cell at;
    CastleRoom& room;

    const CastleBlocks& blocks() const { return castle.blocks(); }
    const BlockTable& table() const { return castle.table(); }
    BlockGrid& cells() { return room.cells; }
    const BlockGrid& cells() const { return room.cells; }
    int get(int row, int column) const { return room.cells.get(row, column); }
    bool background(int row, int column) const { return get(row, column) == blocks().background; }
    bool solid(int row, int column) const { return table().solid(get(row, column)); }
};

// ---- The phases, in the order of a build

/// Reads the game's castle. False, with `error` set, when a room or block that it needs is missing.
bool read_castle(ByteSpan rom, int level, const CastleSwitches& switches, CastleSource& out, std::string& error);

/// Picks the grid, walks and chooses the path, joins it and hangs the side rooms. False when the path is too short.
bool lay_castle_path(Castle& castle);

/// The shell and contents of every room, its hazards, pits and creatures, and its finishing.
void lay_castle_rooms(Castle& castle);

/// The steps across rooms that follow the room loop.
void finish_castle_rooms(Castle& castle);

/// Counts what the room checks find and runs the walk checks; false when the try is to be thrown away.
bool check_castle(Castle& castle);

/// Gives the rooms on the way that still have no creature one each.
void fill_empty_rooms(Castle& castle);

/// The way through as text, one line a region.
std::string castle_route(const Castle& castle);

/// Packs the rooms and their lists into `rom`, and fills the facts.
bool write_castle(Castle& castle, Bytes& rom, StageInfo* info, std::string& error);

// ---- Room tests and pieces that several phases use

/// The five ledges of a stair: its row and first and last columns, as drawn unmirrored.
struct Ledge {
    int row = 0;
    int first = 0;
    int last = 0;
};
inline constexpr Ledge kStair[] = {{10, 2, 3}, {8, 4, 6}, {6, 8, 10}, {4, 12, 14}, {2, 3, 9}};

/// A room of background blocks that takes rows 1 to 10, columns 1 to 14 of `from`, with `to_background` cleared.
template <class Clear>
BlockGrid copy_room_inside(const BlockGrid& from, int background, Clear to_background) {
    BlockGrid room(kRows, kScreenColumns, background);
    for_each_cell(spanning(1, 10, 1, 14), [&](int row, int column) {
        const int block = from.get(row, column);
        room.set(row, column, to_background(block) ? background : block);
    });
    return room;
}

/// Fills rows 1 to 10, columns 1 to 14 of `room` from the same cells of `from`, mirrored when asked.
void paste_room_inside(BlockGrid& room, const BlockGrid& from, bool mirrored = false);

/// The settings of the walk test in `stagegen::floor_walk_reaches`.
struct WalkTest {
    bool all_solid = false;
    int jump_height = 3;
};

/// The standing cells reachable from `start` (a cell index), the start first; empty when it is no standing cell.
std::vector<int> room_reach_cells(const BlockGrid& room, const BlockTable& table, int exempt, int start);

/// Whether every place reachable from the floor at column `entry` leads back there.
bool room_round_trip(const BlockGrid& room, const BlockTable& table, int exempt, int entry);

/// Whether a walker gets along the floor from column `from` to column `to`.
bool floor_walk_reaches(const BlockGrid& room, const BlockTable& table, int exempt, int from, int to,
                        WalkTest test = {});

/// Whether the room can be crossed the way that the path crosses it.
bool trap_walk(const Castle& castle, Cell at, const BlockGrid& room);

/// The same, unless an old rule or the finale's water rooms let it pass.
bool trap_walk_passes(const Castle& castle, Cell at, const BlockGrid& room);

/// The weighted room kind, `kOwnLayout` to `kCeilingSpikes`, for a room at `progress`.
struct KindChoice {
    double progress = 0;
    RoomKind previous_kind = RoomKind::kNone;
    const KindCounts& kind_counts;
    std::span<const u8> own_used;
    int level = 0;
    u64& state;
};
RoomKind pick_room_kind(const KindChoice& choice);

/// Lays out a room that has neither a way up nor a way down.
void lay_room_inside(Castle& castle, Cell at);
/// Its hazards, boxes and crushers.
void lay_room_hazards(Castle& castle, Cell at);
/// Spike pits in a path room's floor when it has a way down.
void dig_room_pits(Castle& castle, Cell at);
/// Creatures from the pool, by the room's place along the path.
void place_room_creatures(Castle& castle, Cell at);
/// Replaces boxes and clears stray ladders.
void finish_room(Castle& castle, Cell at);
/// Lifts, drops and caps the room's creatures, and gives the end room its object.
void clean_room_list(Castle& castle, Cell at);

/// A kind that the steps after the room loop do not count as a creature.
bool is_no_creature_kind(int kind);

/// The entries of a room's list, without its control records.
int entry_count(const ObjectList& list);

/// A signed number as the seeds of the rooms' own generators take it.
constexpr u64 widened(int number) { return static_cast<u64>(static_cast<s64>(number)); }

}  // namespace stagegen
