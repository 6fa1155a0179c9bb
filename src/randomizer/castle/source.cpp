/*
 * Reads one castle level out of the ROM and works out what new castles can be built from.
 * read_castle fills a CastleSource in stages: the block table, object lists and distinct rooms
 * come straight from the ROM, and the usual blocks, decos, creature pool, trap rooms and layouts
 * are derived from them. The stages share a Reading and lean on the results of earlier ones, so
 * their order matters. Missing rooms or blocks end the reading with false and an error text. The
 * lookups on CastleSource search the finished pool.
 */
#include <algorithm>
#include <map>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/castle/parts.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/kinds.h"
#include "randomizer/level/probes.h"
#include "randomizer/level/unpack.h"
#include "randomizer/schedule.h"

namespace stagegen {
namespace {

// Each is looked up once, and kept for the whole run.
const base::Switch kDesignOld{"VO_CASTLE_DESIGN_OLD"};
const base::Switch kPoolOld{"VO_CASTLE_POOL_OLD"};
const base::Switch kItemOld{"VO_CASTLE_ITEM_OLD"};
const base::Switch kWalkrunOld{"VO_CASTLE_WALKRUN_OLD"};
const base::Switch kShowerOld{"VO_CASTLE_SHOWER_OLD"};
const base::Switch kWeedOld{"VO_CASTLE_WEED_OLD"};
const base::Switch kSpikesOld{"VO_CASTLE_SPIKES_OLD"};
const base::Switch kWetDoorsOld{"VO_WET_DOORS_OLD"};
const base::Switch kPitholeOld{"VO_CASTLE_PITHOLE_OLD"};
const base::Switch kShowerEdgeOld{"VO_SHOWER_EDGE_OLD"};
const base::Switch kShowerHeadOld{"VO_SHOWER_HEAD_OLD"};
const base::Switch kEmptyOld{"VO_CASTLE_EMPTY_OLD"};
const base::Switch kFrogsOld{"VO_CASTLE_FROGS_OLD"};
const base::Switch kFrogwalkOld{"VO_CASTLE_FROGWALK_OLD"};
const base::Switch kFlamespkOld{"VO_CASTLE_FLAMESPK_OLD"};
const base::Switch kFill2Old{"VO_CASTLE_FILL2_OLD"};
const base::Switch kCastleBlocks{"VO_CASTLE_BLOCKS", base::Switch::each_time};
const base::Switch kGrumokRooms{"VO_GRUMOK_ROOMS", base::Switch::each_time};
const base::Switch kCastleDecos{"VO_CASTLE_DECOS", base::Switch::each_time};
const base::Switch kWho{"VO_WHO", base::Switch::each_time};
const base::Switch kCastleTraps{"VO_CASTLE_TRAPS", base::Switch::each_time};

constexpr int kMostLists = 80;
constexpr int kMostVariants = 11;
constexpr u8 kGrumokListStart[] = {kEndRecordTag, kind::kGrumok};
constexpr int kTrapRoomHazards = 6;

// Level 11's crusher parts and level 16's shower, which the own layouts leave out.
constexpr int kCastleHook = block::kCrusherTop;
constexpr int kCrusher = block::kCrusher;
constexpr int kCastleSpikes = block::kCastleSpikes;
constexpr int kFinaleSpikes = block::kFinaleSpikes;
constexpr int kTreasureBlock = block::kBag;

enum EdgeClass : u8 { kEdgeOpen, kEdgeSolid, kEdgeWet, kEdgeHazard };

// The order of the tests matters: a block that is both solid and a hazard counts as a hazard. For
// passable blocks kFlagWater itself still counts as open, and kEdgeWet starts with the flags above
// it.
u8 edge_class(const BlockTable& table, int block) {
    if (table.flag(block) == kFlagHazard) return kEdgeHazard;
    if (table.solid(block)) return kEdgeSolid;
    return table.flag(block) <= kFlagWater ? kEdgeOpen : kEdgeWet;
}

bool solid_flag(const BlockTable& table, int block, int flag) {
    return table.solid(block) && table.flag(block) == flag;
}

// Carries the state that the reading stages share. It refers to the caller's switches and result,
// so both must outlive it.
struct Reading {
    ByteSpan rom;
    const CastleSwitches& switches;
    CastleSource& out;
    // Stays -1 until read_rooms meets the screen that uses Grumok's list.
    int grumok_variant = -1;

    bool finale() const { return out.level == kFinaleSlot; }
    int variant_screens() const { return out.header.last_column; }  // S: each variant steps the lists by this
    // A row of this grid is one wider than the step between object lists. With variant_screens()
    // at 5, variant 2 and screen 3 are cell 2 * 6 + 3 = 15 here, but list 2 * 5 + 3 = 13. There is
    // no range check, so callers must keep both numbers within the grid.
    int& grid(int variant, int screen) { return out.room_grid[variant * (variant_screens() + 1) + screen]; }
};

void read_blocks(Reading& reading) {
    CastleSource& out = reading.out;
    out.table = read_block_table(reading.rom, out.header.block_table);
    // Only the trace depends on this switch; the table has been read by now.
    if (kCastleBlocks.number(-1) != out.level) return;
    for (int block = 0; block < kBlockCount; ++block) {
        base::trace("castle %d block %02x solid %d flag %d tiles %x\n", out.level, block, out.table.solid(block),
                    out.table.flag(block), out.table.quarters(block));
    }
}

void read_lists(Reading& reading) {
    CastleSource& out = reading.out;
    out.list_count = std::min(object_table_length(reading.rom, out.level), kMostLists);
    if (!reading.finale()) return;
    for (int i = 0; i < out.list_count; ++i) {
        const ObjectList list = level_list(reading.rom, out.level, i);
        // The size test keeps the comparison from running past a short list. The loop doesn't stop
        // at a match, so the last matching list is the one kept.
        if (list.size() >= 2 && std::equal(std::begin(kGrumokListStart), std::end(kGrumokListStart), list.begin())) {
            out.grumok_list = i;
        }
    }
}

// Takes over the cells and notes the class of every block along the four borders. The block table
// must be read before this, as the classes come from it.
GameRoom make_room(const Reading& reading, int address, BlockGrid cells, int list_index) {
    const BlockTable& table = reading.out.table;
    GameRoom room{.screen_address = address, .cells = std::move(cells), .list_index = list_index};
    for (int row = 0; row < kRows; ++row) {
        room.left_edge[row] = edge_class(table, room.cells.get(row, 0));
        room.right_edge[row] = edge_class(table, room.cells.get(row, kScreenColumns - 1));
    }
    for (int column = 0; column < kScreenColumns; ++column) {
        room.top_edge[column] = edge_class(table, room.cells.get(0, column));
        room.bottom_edge[column] = edge_class(table, room.cells.get(kBottomRow, column));
    }
    // Looks at the whole room, not just its borders. It follows edge_class, so a room whose only
    // water is flagged kFlagWater isn't marked.
    room.water = std::ranges::any_of(room.cells.cells, [&](int block) { return edge_class(table, block) == kEdgeWet; });
    return room;
}

// Walks the variants and their screens, and stores a room once however many screens point to its
// address. The grid then leads from a variant and screen to the room's index.
void read_rooms(Reading& reading) {
    CastleSource& out = reading.out;
    const int screens = reading.variant_screens();
    const int variants = std::min(out.header.last_row + 1, kMostVariants);
    // Has space for kMostVariants even when the level has fewer. build_pool may ask for a variant
    // the level lacks, and then finds the -1.
    out.room_grid.assign((screens + 1) * kMostVariants, -1);
    std::map<int, int> rooms_by_address;
    for (int variant = 0; variant < variants; ++variant) {
        const int screen_list = layout_word(reading.rom, out.header, out.header.row_table, variant);
        for (int screen = 0; screen <= screens; ++screen) {
            const int address = layout_word(reading.rom, out.header, screen_list, screen);
            const int list_index = variant * screens + screen;
            auto known = rooms_by_address.find(address);
            if (known == rooms_by_address.end()) {
                auto cells = unpack_screen(reading.rom, render::banked_offset(out.header.bank, address));
                // The grid cell stays -1, and the address isn't remembered, so another screen that
                // points to it tries again.
                if (!cells) continue;
                known = rooms_by_address.emplace(address, static_cast<int>(out.rooms.size())).first;
                out.rooms.push_back(make_room(reading, address, std::move(*cells), list_index));
            }
            reading.grid(variant, screen) = known->second;
            // The last screen of one variant shares its list number with the first screen of the
            // next: with 5 as the step, variant 0, screen 5 and variant 1, screen 0 both give list
            // 5. When both match, the later one sets Grumok's room.
            if (reading.finale() && list_index == out.grumok_list) {
                out.grumok_room = known->second;
                // The room may have been stored earlier under another screen's list, so its list
                // is set to Grumok's here.
                out.rooms[known->second].list_index = out.grumok_list;
                // The variant above has been walked already, so its cell is filled in. In variant
                // 0 there is nothing above.
                out.above_grumok = variant >= 1 ? reading.grid(variant - 1, screen) : -1;
                reading.grumok_variant = variant;
            }
        }
    }
    const int start_variant = out.header.start_row;
    // A start variant outside those read leaves both rooms unset, which read_castle then checks
    // for.
    if (base::within(start_variant, 0, variants - 1)) {
        out.start_room = reading.grid(start_variant, 0);
        out.second_room = screens >= 1 ? reading.grid(start_variant, 1) : -1;
    }
    // Done after the walk, because finding Grumok's room can change a list_index.
    for (GameRoom& room : out.rooms) {
        if (room.list_index >= 0) {
            room.list = level_list(reading.rom, out.level, room.list_index);
        }
    }
}

// Runs before read_castle checks for missing rooms, so the room above may still be -1; it is then
// traced as a number without blocks.
void trace_grumok_rooms(const Reading& reading) {
    const CastleSource& out = reading.out;
    if (reading.grumok_variant < 1 || !kGrumokRooms.present()) return;
    for (const int index : {out.above_grumok, out.grumok_room}) {
        const GameRoom* room = index >= 0 ? &out.rooms[index] : nullptr;
        base::trace("room %d (list %d):\n", index, room ? room->list_index : -1);
        if (!room) continue;
        for (int row = 0; row < kRows; ++row) {
            std::string line;
            for (int column = 0; column < kScreenColumns; ++column) {
                line += base::format("%02x ", room->cells.get(row, column));
            }
            base::trace("%s\n", line.c_str());
        }
    }
}

/// The most used block among the cells that pass `test`, over every distinct room.
template <class Test>
int census(const CastleSource& out, Test test) {
    BlockCounts counts{};
    for (const GameRoom& room : out.rooms) {
        for_each_cell(room.cells.whole(), [&](int row, int column) {
            const int block = room.cells.get(row, column);
            // The block number is used as an index, so negative ones are passed over before the
            // test sees them.
            if (block >= 0 && test(room.cells, row, column, block)) ++counts[block];
        });
    }
    return most_common(counts);
}

// Finds out which blocks play which part in this level by counting how they are used in the game's
// own rooms. Only the wall and the background are required. The others may end up as kNoBlock, and
// the code that lays them has to check for that.
bool take_census(Reading& reading, std::string& error) {
    CastleSource& out = reading.out;
    const BlockTable& table = out.table;
    CastleBlocks& blocks = out.blocks;
    const auto inner = [](int row) { return base::within(row, 1, 10); };

    blocks.exempt = exempt_block(out.level);
    blocks.wall =
        census(out, [&](const BlockGrid&, int, int, int block) { return solid_flag(table, block, kFlagSolid); });
    blocks.second_wall = census(out, [&](const BlockGrid&, int, int, int block) {
        return table.solid(block) && table.flag(block) >= kFlagBreakable && block >= 4;
    });
    blocks.background = census(out, [&](const BlockGrid&, int, int, int block) {
        return !table.solid(block) && table.flag(block) == kFlagAir;
    });
    // A floor hazard stands on something solid and has something passable above it. The row test
    // comes first, so the rows looked at above and below lie within the grid: row 10 looks at 9
    // and 11.
    blocks.floor_hazard = census(out, [&](const BlockGrid& cells, int row, int column, int block) {
        return inner(row) && table.flag(block) == kFlagHazard && !table.solid(cells.get(row - 1, column)) &&
               table.solid(cells.get(row + 1, column));
    });
    // The finale takes its own spikes over the counted hazard, provided the level's table marks
    // them as one. With pool_old the count stands.
    if (reading.finale() && !reading.switches.pool_old && table.hazard(kFinaleSpikes)) {
        blocks.floor_hazard = kFinaleSpikes;
    }
    BlockCounts ceiling{};
    for (const GameRoom& room : out.rooms) {
        for_each_cell(spanning(1, 10, 0, kScreenColumns - 1), [&](int row, int column) {
            const int block = room.cells.get(row, column);
            if (block < 0 || table.flag(block) != kFlagHazard) return;
            // Crushers and castle spikes aren't counted in this level, so neither can become its
            // ceiling hazard.
            if (out.level == kCastleSlot && (block == kCrusher || block == kCastleSpikes)) return;
            if (table.solid(room.cells.get(row - 1, column)) && !table.solid(room.cells.get(row + 1, column))) {
                ++ceiling[block];
            }
        });
    }
    // Keeps one block from being both the floor and the ceiling hazard. It has to follow the
    // finale's choice above, which may have changed the floor hazard.
    if (blocks.floor_hazard != kNoBlock) ceiling[blocks.floor_hazard] = 0;
    blocks.ceiling_hazard = most_common(ceiling, 2);
    // The bag block is used only if this level's table makes it passable and flags it as a bag;
    // otherwise the castle gets no treasure block.
    blocks.treasure =
        !table.solid(kTreasureBlock) && table.flag(kTreasureBlock) == kFlagBag ? kTreasureBlock : kNoBlock;
    if (blocks.background == kNoBlock || blocks.wall == kNoBlock) {
        error = "Grumok's Castle's blocks weren't found";
        return false;
    }
    return true;
}

// Turns away the crusher's top in the castle level, shower parts in the finale, and any run of
// blocks already collected, so a deco that appears in many rooms is stored once.
bool deco_is_dropped(const CastleSource& out, const std::vector<int>& blocks) {
    const auto holds = [&](int block) { return std::ranges::count(blocks, block) != 0; };
    if (out.level == kCastleSlot && holds(kCastleHook)) return true;
    if (out.level == kFinaleSlot && (holds(block::kShowerFitting) || holds(block::kShowerPipe))) return true;
    return std::ranges::any_of(out.decos, [&](const CastleDeco& deco) { return deco.blocks == blocks; });
}

// Gathers small pieces of scenery by flood fill. A piece is a group of touching cells that are
// passable, flagged as air and not the background block.
void collect_decos(Reading& reading) {
    CastleSource& out = reading.out;
    const BlockTable& table = out.table;
    const bool trace = kCastleDecos.present();
    for (int index = 0; index < std::ssize(out.rooms); ++index) {
        if (index == out.start_room) continue;
        const BlockGrid& cells = out.rooms[index].cells;
        const auto part_of_deco = [&](int row, int column) {
            const int block = cells.get(row, column);
            return cells.inside(row, column) && block != out.blocks.background && !table.solid(block) &&
                   table.flag(block) == kFlagAir;
        };
        Mask seen(kRows, kScreenColumns);
        for_each_cell(cells.whole(), [&](int row, int column) {
            if (seen.get(row, column) || !part_of_deco(row, column)) return;
            std::vector<Cell> region{{row, column}};
            // Cells are marked when they are queued, not when they are visited, so none is queued
            // twice.
            seen.set(row, column, 1);
            for (std::size_t next = 0; next < region.size(); ++next) {
                // Copied rather than referred to, because push_back below may move the vector's
                // storage. The loop goes by index for the same reason.
                const Cell at = region[next];
                for (const Cell step : {Cell{0, -1}, Cell{0, 1}, Cell{-1, 0}, Cell{1, 0}}) {
                    const Cell to{at.row + step.row, at.column + step.column};
                    // The deco test comes first because it checks that the cell is inside the
                    // room, which the mask lookup relies on.
                    if (!part_of_deco(to.row, to.column) || seen.get(to)) continue;
                    seen.set(to, 1);
                    region.push_back(to);
                }
            }
            int top = kRows, bottom = -1, left = kScreenColumns, right = -1;
            for (const Cell at : region) {
                top = std::min(top, at.row), bottom = std::max(bottom, at.row);
                left = std::min(left, at.column), right = std::max(right, at.column);
            }
            CastleDeco deco{.width = right - left + 1, .height = bottom - top + 1};
            // Keeps only filled rectangles of up to 3 by 3. An L of three cells has a 2 by 2 box,
            // and 3 isn't 4, so it is dropped. place_decos relies on these limits when it picks a
            // random place.
            if (deco.width > 3 || deco.height > 3 || std::ssize(region) != deco.width * deco.height) return;
            for_each_cell(spanning(top, bottom, left, right),
                          [&](int y, int x) { deco.blocks.push_back(cells.get(y, x)); });
            if (deco_is_dropped(out, deco.blocks)) return;
            const auto solid_row = [&](int y) {
                return all_cells(spanning(y, y, left, right),
                                 [&](int r, int c) { return table.solid(cells.get(r, c)); });
            };
            // A piece with solid blocks both above and below counts as hanging. The row limits
            // keep the lookups inside the room, and a piece with neither keeps the default anchor.
            if (top >= 1 && solid_row(top - 1)) {
                deco.anchor = CastleDeco::kHangs;
            } else if (bottom <= 10 && solid_row(bottom + 1)) {
                deco.anchor = CastleDeco::kStands;
            }
            if (trace) {
                base::trace("castle %d deco %dx%d anchor %d:%s\n", out.level, deco.width, deco.height, deco.anchor,
                            hex_bytes(Bytes(deco.blocks.begin(), deco.blocks.end())).c_str());
            }
            out.decos.push_back(std::move(deco));
        });
    }
}

// Traps, captives and barred bosses never join. Treasure does so only under design_old or
// item_old.
bool joins_pool(int kind, const CastleSwitches& switches) {
    if (is_trap_kind(kind) || kind == kind::kCaptive || is_barred_boss(kind)) return false;
    if (kind == kind::kTreasure) return switches.design_old || switches.item_old;
    return true;
}

// Stores an entry for every accepted appearance of a creature, so a common kind is in the pool
// many times. The gap to the ground is measured per appearance and then settled per kind.
void build_pool(Reading& reading) {
    CastleSource& out = reading.out;
    // A level whose last column is 0 would otherwise divide by zero below.
    const int screens = std::max(reading.variant_screens(), 1);
    const bool who = kWho.present();
    std::array<std::vector<int>, 256> gaps;
    for (int i = 0; i < out.list_count; ++i) {
        // Turns the list number back into its place: with 5 screens, list 13 is variant 2, screen
        // 3.
        const int variant = i / screens;
        const int screen = i % screens;
        const int room_index = variant < kMostVariants ? reading.grid(variant, screen) : -1;
        const GameRoom* room = room_index >= 0 ? &out.rooms[room_index] : nullptr;
        for (const ObjectEntry& entry : screen_entries(level_list(reading.rom, out.level, i))) {
            if (who) {
                base::trace("who L%d list %d (room %d,%d ri %d): %02x y %02x x %02x p %02x\n", out.level, i, variant,
                            screen, room_index, entry.kind, entry.y, entry.x, entry.parameter);
            }
            if (!joins_pool(entry.kind, reading.switches)) continue;
            // A list without a known room still adds its creatures to the pool, but gives no
            // measurement.
            if (room) {
                int gap = -1;
                if (entry.y < 184) {
                    const int column = entry.x / kBlockPixels;
                    // Looks down from the creature for the first solid block. With 16-pixel
                    // blocks, y 100 starts at row 108 / 16 = 6, and ground at row 8 gives 128 -
                    // 100 = 28. Where none is found the gap stays -1.
                    for (int row = (entry.y + 8) / kBlockPixels; row < kRows; ++row) {
                        if (out.table.solid(room->cells.get(row, column))) {
                            gap = row * kBlockPixels - entry.y;
                            break;
                        }
                    }
                }
                gaps[entry.kind].push_back(gap);
            }
            out.pool.push_back({entry.kind, entry.y, entry.parameter});
        }
    }
    // A second pass, since a kind's usual gap is known only after the last list. Entries of the
    // same kind end up with the same gap.
    for (PoolEntry& entry : out.pool) {
        entry.usual_gap = usual_gap(gaps[entry.kind]);
        // A gap of 0 is kept for airborne kinds alone; last_walker uses it to tell them apart.
        if (entry.usual_gap == 0 && !is_airborne_kind(entry.kind)) entry.usual_gap = 16;
    }
    // Must follow the loop above, as last_walker passes over entries whose gap is 0.
    if (const auto patroller = out.last_walker(kind::kPatroller))
        out.patroller_gap = std::max(patroller->usual_gap, 16);
}

// An index of -1 for a room that wasn't found matches nothing, as room numbers start at 0.
bool is_special(const CastleSource& out, int index) {
    return index == out.start_room || index == out.second_room || index == out.grumok_room || index == out.above_grumok;
}

// Lists the game's rooms that can serve as trap rooms. The finale also leaves out its second room
// and Grumok's own.
void pick_trap_rooms(Reading& reading) {
    CastleSource& out = reading.out;
    const BlockTable& table = out.table;
    const bool trace = kCastleTraps.present();
    for (int index = 0; index < std::ssize(out.rooms); ++index) {
        const GameRoom& room = out.rooms[index];
        if (index == out.start_room || index == out.above_grumok || room.list_index < 0) continue;
        if (reading.finale() && (index == out.second_room || index == out.grumok_room)) continue;
        const Entries entries = screen_entries(room.list);
        const bool has_traps = std::ranges::any_of(entries, [](const ObjectEntry& e) {
            return base::within(e.kind, 0x10, 0x13) || base::within(e.kind, 0x15, 0x17);
        });
        const bool barred = std::ranges::any_of(entries, [](const ObjectEntry& e) { return e.kind == kind::kCaptive; });
        int hazards = 0;
        for_each_cell(spanning(1, 10, 1, 14),
                      [&](int row, int column) { hazards += table.flag(room.cells.get(row, column)) == kFlagHazard; });
        const bool wet = reading.finale() && room.water;
        // A captive rules the room out whatever else it holds. Otherwise one trap object is
        // enough, or six hazard cells inside, or water in the finale.
        bool trap = !barred && (has_traps || wet || hazards >= kTrapRoomHazards);
        if (trap && reading.finale()) {
            // By default any passable block other than air and hazards fails here. With
            // wet_doors_old only kEdgeWet fails, so a block flagged kFlagWater passes.
            const auto door_fails = [&](int row, int column) {
                const int block = room.cells.get(row, column);
                if (reading.switches.wet_doors_old) return edge_class(table, block) == kEdgeWet;
                return !table.solid(block) && table.flag(block) != kFlagAir && table.flag(block) != kFlagHazard;
            };
            // The two columns just inside the left and the right wall must pass from row 7 to 10,
            // or the finale can't use the room.
            for (const int column : {1, 2, 13, 14}) {
                trap = trap && !any_cell(spanning(7, 10, column, column), door_fails);
            }
        }
        if (!trap) continue;
        out.trap_rooms.push_back(index);
        if (trace) {
            base::trace("castle %d: the game's room %d (list %d) a trap room%s, %d spikes\n", out.level, index,
                        room.list_index, wet ? ", water" : "", hazards);
        }
    }
}

// Builds two sets of layouts from the game's rooms: plain ones, and ones that keep their treasure.
// The same room may end up in both.
void collect_layouts(Reading& reading) {
    CastleSource& out = reading.out;
    const BlockTable& table = out.table;
    const int background = out.blocks.background;
    const bool trace = kCastleTraps.present();
    const auto solid_cells = [&](const BlockGrid& room) {
        return std::ranges::count_if(room.cells, [&](int block) { return table.solid(block); });
    };
    // Names the blocks that belong to a level's special machinery. Castle spikes count as such for
    // plain layouts but not for treasure rooms.
    const auto game_piece = [&](int block, bool treasure) {
        if (out.level == kCastleSlot) {
            return block == kCastleHook || block == kCrusher || (!treasure && block == kCastleSpikes);
        }
        return out.level == kFinaleSlot && (block == block::kShowerFitting || block == block::kShowerPipe);
    };
    for (int index = 0; index < std::ssize(out.rooms); ++index) {
        const GameRoom& room = out.rooms[index];
        if (is_special(out, index) || room.water) continue;
        // Passable blocks that are neither air nor hazards are picked out here too, so bags and
        // water don't count as part of a plain layout.
        BlockGrid layout = copy_room_inside(room.cells, background, [&](int block) {
            return game_piece(block, false) ||
                   (!table.solid(block) && table.flag(block) != kFlagAir && table.flag(block) != kFlagHazard);
        });
        // Bounds the solid cells from 6 to 70, so that rooms almost bare or almost filled are
        // passed over.
        if (base::within(static_cast<int>(solid_cells(layout)), 6, 70)) out.own_layouts.push_back(std::move(layout));
    }
    if (trace) base::trace("castle %d: %zu rooms of its own to lay out from\n", out.level, out.own_layouts.size());

    if (reading.switches.design_old || out.blocks.treasure == kNoBlock) return;
    for (int index = 0; index < std::ssize(out.rooms); ++index) {
        const GameRoom& room = out.rooms[index];
        if (is_special(out, index)) continue;
        // room.water wouldn't do here: it goes by the flags above kFlagWater, while this looks for
        // kFlagWater itself.
        const bool wet = std::ranges::any_of(room.cells.cells, [&](int block) {
            return block != background && !table.solid(block) && table.flag(block) == kFlagWater;
        });
        if (wet) continue;
        BlockGrid layout = copy_room_inside(room.cells, background, [&](int block) {
            return game_piece(block, true) || (!table.solid(block) && table.flag(block) == kFlagWater);
        });
        const auto treasures = std::ranges::count(layout.cells, kTreasureBlock);
        // Takes at least two bags, counted after the copy, and at most 80 solid cells.
        if (treasures >= 2 && solid_cells(layout) < 81) out.treasure_rooms.push_back(std::move(layout));
    }
    if (trace) base::trace("castle %d: %zu treasure rooms of its own\n", out.level, out.treasure_rooms.size());
}

}  // namespace

bool CastleSource::finale() const { return level == kFinaleSlot; }

// Searches from the end. Entries of one kind share their gap, so any of them would give the same
// answer. A 0 means either that the kind isn't in the pool or that its gap is 0.
int CastleSource::gap_of(int kind) const {
    for (auto entry = pool.rbegin(); entry != pool.rend(); ++entry) {
        if (entry->kind == kind) return entry->usual_gap;
    }
    return 0;
}

// Gives a copy of the kind's last appearance, with that one's height and parameter. A kind whose
// gap is 0 gives nothing, just like one that isn't in the pool.
std::optional<PoolEntry> CastleSource::last_walker(int kind) const {
    for (auto entry = pool.rbegin(); entry != pool.rend(); ++entry) {
        if (entry->kind == kind && entry->usual_gap != 0) return *entry;
    }
    return std::nullopt;
}

// Gathers the switches into one value, so that the reading and the building go by the same set.
CastleSwitches castle_switches() {
    return {
        .design_old = kDesignOld.present(),
        .pool_old = kPoolOld.present(),
        .item_old = kItemOld.present(),
        .walkrun_old = kWalkrunOld.present(),
        .shower_old = kShowerOld.present(),
        .weed_old = kWeedOld.present(),
        .spikes_old = kSpikesOld.present(),
        .wet_doors_old = kWetDoorsOld.present(),
        .pithole_old = kPitholeOld.present(),
        .shower_edge_old = kShowerEdgeOld.present(),
        .shower_head_old = kShowerHeadOld.present(),
        .empty_old = kEmptyOld.present(),
        .frogs_old = kFrogsOld.present(),
        .frogwalk_old = kFrogwalkOld.present(),
        .flamespk_old = kFlamespkOld.present(),
        .fill2_old = kFill2Old.present(),
    };
}

// Expects an empty result to fill, since rooms, decos, pool and layouts are added to without being
// cleared. On failure the result is left partly filled.
bool read_castle(ByteSpan rom, int level, const CastleSwitches& switches, CastleSource& out, std::string& error) {
    out.level = level;
    out.header = render::read_level_header(rom, level);
    // The level and header must be set before this is used, as its helpers read them from the
    // result.
    Reading reading{rom, switches, out};
    // The table comes first because make_room classes blocks by it, and the lists come before the
    // rooms because read_rooms looks for Grumok's list number.
    read_blocks(reading);
    read_lists(reading);
    read_rooms(reading);
    trace_grumok_rooms(reading);
    // Grumok's end is the two rooms of his, so the finale needs the one above his as well.
    const bool missing = out.start_room < 0 || out.second_room < 0 ||
                         (reading.finale() && (out.grumok_room < 0 || out.above_grumok < 0));
    if (missing) {
        error = "Grumok's Castle's rooms weren't where they were looked for";
        return false;
    }
    // The stages after this one need the background block, so they don't run when it wasn't found.
    if (!take_census(reading, error)) return false;
    collect_decos(reading);
    build_pool(reading);
    pick_trap_rooms(reading);
    collect_layouts(reading);
    return true;
}

}  // namespace stagegen
