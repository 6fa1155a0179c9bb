/*
 * Finishes a castle try whose rooms are already laid: copies in the game's own start and finale
 * rooms, alters shower rooms, and then moves, adds and removes creatures. `finish_castle_rooms`
 * runs the steps, with the switches deciding which take part. They share `castle.current`, whose
 * rooms hold a block grid and an object list, and a step sees what the earlier ones left there:
 * blocks settle first, walkers are moved, empty rooms are filled, and the hazard check comes last
 * so that it also covers creatures just added.
 */
#include <algorithm>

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

const base::Switch kShowerEdge{"VO_SHOWER_EDGE", base::Switch::each_time};

constexpr Cell kStartRoomCell{1, 0};

bool is_hazard_except(const Castle& castle, int block) {
    return castle.table().flag(block) == kFlagHazard && !castle.table().solid(block) && block != castle.exempt();
}

bool no_hazard_near(const Castle& castle, const BlockGrid& cells, Area area) {
    return !any_cell(area, [&](int row, int column) { return is_hazard_except(castle, cells.get(row, column)); });
}

bool has_creature(const ObjectList& list) {
    return std::ranges::any_of(screen_entries(list), [](const ObjectEntry& e) { return !is_no_creature_kind(e.kind); });
}
bool has_shower(const ObjectList& list) {
    return std::ranges::any_of(screen_entries(list), [](const ObjectEntry& e) { return e.kind == kind::kShower; });
}

// `side` is -1 or 1. A side past the grid's edge counts as no entries, while column 0 is a real
// neighbour of column 1, so the start room's objects weigh on the room beside it.
int neighbour_count(const CastleTry& grid, Cell at, int side) {
    const Cell beside{at.row, at.column + side};
    if (beside.column < 0 || beside.column >= grid.stride()) return 0;
    return entry_count(grid.room(beside).list);
}

// Asked before an entry is added. Four entries here and five beside make 9, so one more may come;
// four and six make 10, which is full. Each side is summed with this room on its own, never all
// three together.
bool crowded(const CastleTry& grid, Cell at) {
    const int count = entry_count(grid.room(at).list);
    return count >= 6 || count + neighbour_count(grid, at, -1) >= 10 || count + neighbour_count(grid, at, 1) >= 10;
}

/// Rooms on the way that may get a creature of the steps after the room loop.
bool may_fill(const Castle& castle, Cell at) {
    const CastleTry& grid = castle.current;
    const CastleRoom& room = grid.room(at);
    if (room.path_index < 0 && room.side_depth == 0) return false;
    return !grid.is_entrance(at) && at != grid.end_room && !room.fliers_only && !room.shower &&
           !grid.above_end(at, castle.finale());
}

// Must run before the other steps, as it overwrites whole rooms. The finale's end room gets the
// game's blocks but keeps its object list, while the room above it gets both; an end room in row 0
// has no room above, so neither is touched.
void put_in_game_rooms(Castle& castle) {
    CastleTry& grid = castle.current;
    const CastleSource& source = castle.source;
    const GameRoom& start = source.rooms[source.start_room];
    grid.room(kStartRoomCell).cells = start.cells;
    grid.room(kStartRoomCell).list = start.list;
    if (!castle.finale() || grid.end_room.row < 1) return;
    grid.room(grid.end_room).cells = source.rooms[source.grumok_room].cells;
    const GameRoom& above = source.rooms[source.above_grumok];
    CastleRoom& over = grid.room({grid.end_room.row - 1, grid.end_room.column});
    over.cells = above.cells;
    over.list = above.list;
}

void drop_old_weeds(Castle& castle) {
    CastleTry& grid = castle.current;
    for (int i = 0; i < std::ssize(grid.rooms); ++i) {
        const Cell at{i / grid.stride(), i % grid.stride()};
        if (at == grid.end_room || grid.above_end(at, castle.finale())) continue;
        erase_entries_if(grid.rooms[i].list, [](const ObjectEntry& e) { return e.kind == kind::kTreasure; });
    }
}

void edge_showers(Castle& castle) {
    CastleTry& grid = castle.current;
    const CastleBlocks& blocks = castle.blocks();
    const BlockTable& table = castle.table();
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            CastleRoom& room = grid.room({row, column});
            if (!room.shower && !has_shower(room.list)) continue;
            // The way out is known from the next room on the path; a room off the path or at its
            // end has none, and a move up or down leaves the side edges alone.
            if (room.path_index < 0 || room.path_index + 1 >= grid.path_length()) continue;
            const Cell next = grid.path[room.path_index + 1];
            if (next.row != row) continue;
            const bool right = next.column > column;
            const int edge = right ? 15 : 0;
            const int inner = right ? 14 : 1;
            if (!castle.switches.shower_edge_old) {
                Entries entries = screen_entries(room.list);
                for (ObjectEntry& entry : entries) {
                    if (entry.kind != kind::kShower) continue;
                    const ObjectEntry old = entry;
                    entry.x = right ? 4 : 20;
                    entry.parameter = 30;
                    if (kShowerEdge.present()) {
                        base::trace("shower edge: seed %u stage %d room %d,%d out %s: x %d n %d -> x %d n %d\n",
                                    castle.seed, castle.stage + 1, row, column, right ? "right" : "left", old.x,
                                    old.parameter, entry.x, entry.parameter);
                    }
                }
                set_screen_entries(room.list, entries);
            }
            BlockGrid& cells = room.cells;
            // The first of rows 1 to 3 that holds a pipe is taken as the head; either branch then
            // breaks off, so lower rows are not looked at.
            for (int head = 1; head <= 3; ++head) {
                if (!any_cell(spanning(head, head, 1, 14),
                              [&](int r, int c) { return cells.get(r, c) == block::kShowerPipe; })) {
                    continue;
                }
                if (!castle.switches.shower_head_old) {
                    replace_in_row(cells, head, 1, 14, blocks.background, block::kShowerPipe);
                    break;
                }
                for (int c = 1; c <= 14; ++c) {
                    if (cells.get(head, c) != blocks.background) continue;
                    cells.set(head, c, block::kShowerPipe);
                    for (int below = head + 1; cells.get(below, c) == blocks.wall; ++below) {
                        cells.set(below, c, blocks.background);
                    }
                }
                break;
            }
            // A castle without a second wall block leaves the shower's edge open.
            if (blocks.second_wall == kNoBlock) continue;
            // Narrows the open edge from inside: where column 15 (or 0) is not solid and the cell
            // next to it, 14 (or 1), is background, that inner cell becomes the second wall block.
            // Anything but background in the inner column stays.
            for (int r = 1; r <= 10; ++r) {
                if (!table.solid(cells.get(r, edge)) && cells.get(r, inner) == blocks.background) {
                    cells.set(r, inner, blocks.second_wall);
                }
            }
        }
    }
}

// Takes nothing from `castle.rng`, so moving a walker does not shift later draws there. Cell 6,
// entry 3 gives 51 in the low bits; the salt changes after a failed try, so a retry may pick
// differently.
u64 entry_seed(const Castle& castle, int cell_index, int entry_index) {
    return widened(castle.stage) << 8 ^ static_cast<u64>(8 * cell_index + entry_index) ^ u64 { castle.seed } << 24 ^
           castle.spike_salt ^ 0x3E3E;
}

void move_short_run_walkers(Castle& castle) {
    CastleTry& grid = castle.current;
    const BlockTable& table = castle.table();
    const int gap = castle.source.patroller_gap;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const Cell at{row, column};
            CastleRoom& room = grid.room(at);
            if (room.fliers_only) continue;
            const BlockGrid& cells = room.cells;
            const Entries entries = screen_entries(room.list);
            Entries kept;
            bool changed = false;
            for (int i = 0; i < std::ssize(entries); ++i) {
                ObjectEntry entry = entries[i];
                // The feet are `gap` pixels below `y`, and the middle is 8 right of `x`: with gap
                // 16, y 144 and x 72 the walker stands on row 10, column 5. Three or more cells of
                // surface let it stay.
                if (entry.kind != kind::kPatroller ||
                    flag4_surface_width(cells, table, (entry.y + gap) / 16, (entry.x + 8) / 16) >= 3) {
                    kept.push_back(entry);
                    continue;
                }
                changed = true;
                std::vector<Pixel> candidates;
                for_each_cell(spanning(3, 11, 3, 12), [&](int r, int c) {
                    // The inverse of the foot formula, so the walker's feet land on row `r`. A
                    // spot needs a surface of at least three cells and two background cells above
                    // it.
                    const int y = 16 * r - gap;
                    if (flag4_surface_width(cells, table, r, c) <= 2 || y < 16) return;
                    if (cells.get(r - 1, c) != castle.blocks().background ||
                        cells.get(r - 2, c) != castle.blocks().background) {
                        return;
                    }
                    if (!castle.switches.spikes_old && ledge_near_hazard(cells, table, castle.exempt(), r, c)) return;
                    if (!far_from_objects(entries, y, 16 * c, i)) return;
                    candidates.push_back({16 * c, y});
                });
                // Not pushing the entry to `kept` drops it: a patroller with no wider surface to
                // go to leaves the room.
                if (candidates.empty()) continue;
                u64 state = entry_seed(castle, grid.index(at), i);
                const u32 v = static_cast<u32>(rng_next(state));
                const Pixel chosen = candidates[v % candidates.size()];
                entry.x = static_cast<u8>(chosen.x);
                entry.y = static_cast<u8>(chosen.y);
                kept.push_back(entry);
            }
            if (changed) set_screen_entries(room.list, kept);
        }
    }
}

/// A patroller for a room that has nothing in it, on a plain floor clear of the others.
void fill_quiet_rooms(Castle& castle) {
    const CastleSource& source = castle.source;
    std::vector<const PoolEntry*> patrollers;
    for (const PoolEntry& entry : source.pool) {
        if (entry.kind == kind::kPatroller && entry.usual_gap > 0) patrollers.push_back(&entry);
    }
    if (patrollers.empty()) return;
    CastleTry& grid = castle.current;
    const BlockTable& table = castle.table();
    const int background = castle.blocks().background;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const Cell at{row, column};
            CastleRoom& room = grid.room(at);
            if (!may_fill(castle, at) || has_creature(room.list) || has_shower(room.list) || crowded(grid, at)) {
                continue;
            }
            // The patroller is drawn before a spot is looked for, so a room that ends up with no
            // spot still uses up a draw. `castle.rng` is shared, so an added or missing draw
            // alters what is drawn from it later.
            const PoolEntry& chosen = *patrollers[castle.rng.below(static_cast<int>(patrollers.size()))];
            const int gap = chosen.usual_gap;
            const BlockGrid& cells = room.cells;
            const Entries entries = screen_entries(room.list);
            const bool open_above = castle.current.exits_of(at).up;
            std::vector<Pixel> first, second;
            const auto spot_at = [&](int r, int c) -> std::optional<Pixel> {
                const int block = cells.get(r, c);
                if (!table.solid(block) || table.flag(block) != kFlagSolid) return std::nullopt;
                if (flag4_surface_width(cells, table, r, c) < 2) return std::nullopt;
                if (cells.get(r - 1, c) != background || cells.get(r - 2, c) != background) return std::nullopt;
                const Pixel spot{16 * c, 16 * r - gap};
                if (!far_from_objects(entries, spot.y, spot.x)) return std::nullopt;
                return spot;
            };
            // Spots are sorted into two classes: `first` has no hazard by the ledge and no hole in
            // the ceiling above it, `second` takes what fails either test and is used when `first`
            // is empty.
            for_each_cell(spanning(2, 11, 4, 11), [&](int r, int c) {
                const auto spot = spot_at(r, c);
                if (!spot) return;
                const bool safe = !ledge_near_hazard(cells, table, castle.exempt(), r, c);
                const bool under_hole = open_above && !table.solid(cells.get(0, c));
                (safe && !under_hole ? first : second).push_back(*spot);
            });
            std::optional<Pixel> spot;
            if (!first.empty()) {
                spot = first[castle.rng.below(static_cast<int>(first.size()))];
            } else if (!second.empty()) {
                spot = second[castle.rng.below(static_cast<int>(second.size()))];
            } else if (castle.current.exits_of(at).down) {
                // Last resort for a room with a way down: the bottom row at columns 2 and 13,
                // which the search over columns 4 to 11 never visits. Column 13 is tried if 2 does
                // not do, and no draw is made.
                for (const int c : {2, 13}) {
                    if (!spot) spot = spot_at(kBottomRow, c);
                }
            }
            if (!spot) continue;
            Entries added = entries;
            added.push_back(make_entry(chosen.kind, spot->y, spot->x, chosen.parameter));
            set_screen_entries(room.list, added);
        }
    }
}

std::vector<Pixel> frog_places(const Castle& castle, Cell at, int gap) {
    const CastleTry& grid = castle.current;
    const CastleRoom& room = grid.room(at);
    const BlockGrid& cells = room.cells;
    const BlockTable& table = castle.table();
    const int background = castle.blocks().background;
    const bool open_top = any_cell(spanning(0, 0, 1, 14), [&](int r, int c) { return !table.solid(cells.get(r, c)); });
    const bool below_way = room.path_index >= 1 && grid.path[room.path_index - 1] == Cell{at.row - 1, at.column};
    std::vector<Pixel> places;
    for_each_cell(spanning(2, 11, 3, 12), [&](int r, int c) {
        if (!walker_has_room(cells, table, background, gap, r, c)) return;
        const int y = 16 * r - gap;
        if (!castle.switches.walkrun_old) {
            const int narrowest = castle.switches.frogwalk_old ? 2 : 3;
            if (flag4_surface_width(cells, table, r, c) < narrowest) return;
        }
        // With an opening in the ceiling, a place needs solid blocks over its own column and both
        // neighbours, and unless the path comes down from the room above it must be on the bottom
        // row too. Columns 3 to 12 keep the neighbours within 2 to 13.
        if (open_top) {
            if (!all_cells(spanning(0, 0, c - 1, c + 1),
                           [&](int y0, int x) { return table.solid(cells.get(y0, x)); })) {
                return;
            }
            if (!below_way && r != kBottomRow) return;
        }
        if (!no_hazard_near(castle, cells, spanning(r - 1, std::min(r + 1, kBottomRow), c - 2, c + 2))) return;
        places.push_back({16 * c, y});
    });
    return places;
}

void place_frogs(Castle& castle) {
    const CastleSwitches& switches = castle.switches;
    if (switches.frogs_old && switches.walkrun_old) return;
    const auto hopper = castle.source.last_walker(switches.frogs_old ? kind::kFlameWalker : kind::kFrog);
    if (!hopper) return;
    CastleTry& grid = castle.current;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const Cell at{row, column};
            CastleRoom& room = grid.room(at);
            if (!may_fill(castle, at) || has_shower(room.list)) continue;
            const int along = room.path_index >= 0 ? room.path_index : room.side_depth > 0 ? room.hang_index : 0;
            // How far along the path the room lies, from 0 at its first room to 1 at its last; the
            // `max` keeps a path of one room from dividing by zero. A side room goes by its
            // `hang_index`.
            const double d = along / static_cast<double>(std::max(1, grid.path_length() - 1));
            Rng rng{u64{castle.seed} << 24 ^ widened(castle.stage) << 8 ^ static_cast<u64>(16 * row + column) ^
                    castle.spike_salt ^ 0xF206};
            const u32 v = rng.draw();
            // The chance in percent: at d = 0.5 the 22.5 is cut to 22, giving 47, or 67 in the
            // finale. Past the middle of the finale about one room in three is then raised to two,
            // and a room without a creature gets at least one unless `walkrun_old` is set.
            int due = v % 100 < static_cast<u32>(static_cast<int>(45 * d) + (castle.finale() ? 45 : 25)) ? 1 : 0;
            if (castle.finale() && d > 0.5 && rng.draw() % 3 == 0) due = 2;
            if (!switches.walkrun_old && !has_creature(room.list)) due = std::max(due, 1);
            const std::vector<Pixel> places = frog_places(castle, at, hopper->usual_gap);
            for (int attempt = 0; attempt < 20 && due > 0 && !places.empty(); ++attempt) {
                // Asked again at each attempt, since the entry just added may have filled the
                // room. A place too near another object also uses up one of the 20 attempts, so
                // `due` may stay unmet.
                if (crowded(grid, at)) break;
                const Pixel place = places[rng.draw() % places.size()];
                Entries entries = screen_entries(room.list);
                if (!far_from_objects(entries, place.y, place.x)) continue;
                entries.push_back(make_entry(hopper->kind, place.y, place.x, hopper->parameter));
                set_screen_entries(room.list, entries);
                --due;
            }
        }
    }
}

bool walker_by_hazard(const Castle& castle, const BlockGrid& cells, const ObjectEntry& entry, int gap) {
    const int kind = entry.kind;
    const int foot = (entry.y + gap) / 16;
    const int column = entry.x / 16;
    // Flame walkers get a wider berth than the rest: a hazard within two columns either side, on
    // the surface row or the one above, is enough.
    if (kind == kind::kFlameWalker && !castle.switches.flamespk_old) {
        return !no_hazard_near(castle, cells, spanning(foot - 1, foot, column - 2, column + 2));
    }
    if (is_airborne_kind(kind) || kind == kind::kLeaper || is_hopper_kind(kind) || is_no_creature_kind(kind)) {
        return false;
    }
    if (ledge_near_hazard(cells, castle.table(), castle.exempt(), foot, column)) return true;
    // The column the body fills, from its top to the surface: y 100 with gap 28 spans rows 6 to 8.
    if (!no_hazard_near(castle, cells, spanning(entry.y / 16, foot, column, column))) return true;
    return kind == kind::kPatroller && !castle.switches.walkrun_old &&
           flag4_surface_width(cells, castle.table(), foot, column) < 3;
}

void drop_walkers_by_hazards(Castle& castle) {
    CastleTry& grid = castle.current;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 1; column <= grid.columns; ++column) {
            const Cell at{row, column};
            CastleRoom& room = grid.room(at);
            if (room.fliers_only || at == grid.end_room || grid.above_end(at, castle.finale())) continue;
            erase_entries_if(room.list, [&](const ObjectEntry& entry) {
                // Kinds without a positive gap have no foot row to test and stay.
                const int gap = castle.source.gap_of(entry.kind);
                return gap > 0 && walker_by_hazard(castle, room.cells, entry, gap);
            });
        }
    }
}

}  // namespace

void finish_castle_rooms(Castle& castle) {
    const CastleSwitches& switches = castle.switches;
    put_in_game_rooms(castle);
    if (switches.weed_old && switches.present_design()) drop_old_weeds(castle);
    if (castle.finale() && switches.present_design() && !switches.shower_old) edge_showers(castle);
    if (switches.present_design() && !switches.walkrun_old) move_short_run_walkers(castle);
    if (!switches.empty_old) fill_quiet_rooms(castle);
    // Comes after `fill_quiet_rooms`, so the rule that gives a hopper to a room with no creature
    // applies to the rooms that step left empty.
    if (switches.present_design()) place_frogs(castle);
    if (switches.present_spikes()) drop_walkers_by_hazards(castle);
}

}  // namespace stagegen
