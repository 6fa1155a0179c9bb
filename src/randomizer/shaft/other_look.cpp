// A shaft in another level's look: walls, shelves and ledges drawn as a mask and dressed in that level's ground,
// its scenery hung in the open, its creatures placed, and the whole written as level 1.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/bytes.h"
#include "base/log.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/groups.h"
#include "randomizer/level/pack.h"
#include "randomizer/level/probes.h"
#include "randomizer/schedule.h"
#include "randomizer/shaft/parts.h"

namespace stagegen {
namespace {

const base::Switch kCapDebug{"VO_CAP_DEBUG", base::Switch::each_time};

constexpr int kMoonriseLevel = 17;  ///< Of several rows; its first is the look.
constexpr int kCapLessLevel = 8;
constexpr int kMouthStart = 114;  ///< Row 7, column 2: on top of the mouth's left wall.
/// The shapes of a section of a shaft in another level's look, numbered as the draw picks them.
enum class OtherSection : int { kAlternatingShelves, kStaggeredLedges, kGrowingShelves, kHourglass, kMiddleLedges };
// Must equal the number of shapes in OtherSection, since a draw below it is cast straight to the
// enum.
constexpr int kSectionShapes = 5;

/// What a try takes from the look level.
struct Look {
    int level = 0;
    Level source;
    int air = kNoBlock;
    int fill = kNoBlock;
    int top = kNoBlock;
    // Stays kNoBlock when the look has no cap; dress then leaves the plain tops.
    int cap = kNoBlock;
    int ledge = kNoBlock;
    // Also decides whether shaft ledges may mix star boxes in.
    bool breakables = false;  ///< Blocks 3, and 2 in a row's middle, can be broken.
    bool bags = false;        ///< Block 10 is a money bag.
    std::vector<Piece> pieces;
    CreaturePools pools;

    const BlockTable& table() const { return source.table; }
};

int find_air(const Level& level) {
    const BlockTable& table = level.table;
    // Only rows 3 to 8 are counted, so what fills the top rows or the floor cannot win.
    return most_common(count_blocks(level.blocks, spanning(3, 8, 0, level.columns() - 1), [&](int, int, int block) {
        return !table.solid(block) && table.flag(block) == kFlagAir;
    }));
}

/// The blocks of the solid mass that stands on the floor.
KindSet find_ground(const Level& level) {
    const BlockGrid& blocks = level.blocks;
    const BlockTable& table = level.table;
    Mask starts(blocks.rows, blocks.columns);
    for (int column = 0; column < blocks.columns; ++column) {
        starts.set(kBottomRow, column, table.solid(blocks.get(kBottomRow, column)));
    }
    const Mask reached = flood_from_seeds(starts, [&](int row, int column) {
        const int block = blocks.get(row, column);
        // Blocks 1 to 3 stop the flood, as do those with flag bit 2, so boxes resting on the
        // ground do not carry it upwards.
        return table.solid(block) && (table.flag(block) & 2) == 0 && (block == 0 || block > 3);
    });
    KindSet ground;
    for_each_cell(blocks.whole(), [&](int row, int column) {
        const int block = blocks.get(row, column);
        // Records kinds, not cells: a kind reached once counts as ground wherever else it stands
        // in the level.
        if (reached.get(row, column) && table.flag(block) <= kFlagFixture) ground.set(block);
    });
    return ground;
}

/// Lowest number on ties; kNoBlock when no block of the set scores.
template <class Score>
int best_of(const KindSet& set, Score score) {
    int best = kNoBlock;
    for (int block = 0; block < kBlockCount; ++block) {
        // Any member beats kNoBlock, even with a score of 0 or less, so the callers check the
        // winner's count themselves.
        if (set[block] && (best == kNoBlock || score(block) > score(best))) best = block;
    }
    return best;
}

bool find_fill_and_top(Look& look, std::string& error) {
    const BlockGrid& blocks = look.source.blocks;
    const KindSet ground = find_ground(look.source);
    std::array<int, kBlockCount> inside{}, surface{};
    for_each_cell(spanning(1, kBottomRow, 0, blocks.columns - 1), [&](int row, int column) {
        const int block = blocks.get(row, column);
        if (!ground[block]) return;
        const int above = blocks.get(row - 1, column);
        // Inside means ground above and below. The bottom row is tested first because there is no
        // row beneath it to read.
        if (ground[above] && (row == kBottomRow || ground[blocks.get(row + 1, column)])) ++inside[block];
        if (above == look.air) ++surface[block];
    });
    // Surface cells weigh double against a block: 30 inside and 10 on the surface score 10, and
    // lose to 15 inside with none on the surface.
    const int fill = best_of(ground, [&](int block) { return inside[block] - 2 * surface[block]; });
    int top = best_of(ground, [&](int block) { return surface[block]; });
    if (top != kNoBlock && surface[top] == 0) top = kNoBlock;
    // Fill and top stand in for each other when only one was found, so later steps can count on
    // both once this returns true.
    look.fill = fill != kNoBlock && inside[fill] != 0 ? fill : top;
    look.top = top != kNoBlock ? top : look.fill;
    if (look.fill == kNoBlock) {
        error = base::format("level %d's look has no ground to build walls of", look.level);
        return false;
    }
    return true;
}

void find_cap(Look& look) {
    const BlockGrid& blocks = look.source.blocks;
    const BlockTable& table = look.table();
    const BlockCounts counts =
        count_blocks(blocks, spanning(1, kBottomRow, 1, blocks.columns - 2), [&](int row, int column, int block) {
            // A cap candidate is a full block with nothing solid above and air on at least one
            // side. Fill and top are excluded, so find_fill_and_top has to run first. The area
            // leaves out row 0 and the outer columns because neighbours are read.
            return table.full(block) && (table.flag(block) & 3) == 0 && block != look.fill && block != look.top &&
                   !table.solid(blocks.get(row - 1, column)) &&
                   (blocks.get(row, column - 1) == look.air || blocks.get(row, column + 1) == look.air);
        });
    look.cap = look.level == kCapLessLevel ? kNoBlock : most_common(counts, 1);
    if (kCapDebug.present()) base::trace("caps shaft look %d: %d\n", look.level, look.cap);
}

void find_ledge(Look& look) {
    const BlockGrid& blocks = look.source.blocks;
    const BlockTable& table = look.table();
    // Kinds seen within one cell of air, diagonals included, anywhere in the level. The count
    // below then takes in each cell of such a kind, not just those near air.
    KindSet near_air;
    for_each_cell(blocks.whole(), [&](int row, int column) {
        if (blocks.get(row, column) != look.air) return;
        for_each_cell({row - 1, column - 1, 3, 3}, [&](int r, int c) {
            if (blocks.inside(r, c)) near_air.set(blocks.get(r, c));
        });
    });
    BlockCounts counts = count_blocks(blocks, blocks.whole(), [&](int, int, int block) {
        return block >= 4 && block != block::kBag && near_air[block] && table.solid(block) &&
               table.flag(block) == kFlagBreakable;
    });
    look.ledge = most_common(counts);
}

/// Small scenery from the top rows, standing alone in the air.
void find_pieces(Look& look) {
    const BlockGrid& blocks = look.source.blocks;
    const BlockTable& table = look.table();
    const Mask members = mask_of(
        blocks, [&](int block) { return block != look.air && !table.solid(block) && table.flag(block) == kFlagAir; });
    for (const Group& group : find_groups(members)) {
        // Keeps groups that end by row 4 and are at most 4 wide and 2 high.
        if (group.top > 4 || group.bottom > 4 || group.width() > 4 || group.height() > 2) continue;
        const bool alone = std::ranges::all_of(group.cells, [&](Cell cell) {
            for (const Cell step : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
                const Cell next{cell.row + step.row, cell.column + step.column};
                // The level's edge does not spoil a group; any neighbour that is neither scenery
                // nor air does.
                if (blocks.inside(next.row, next.column) && !members.get(next) && blocks.get(next) != look.air)
                    return false;
            }
            return true;
        });
        if (!alone) continue;
        // Starts as air, so gaps in the group stay see-through when stamp_piece skips air.
        Piece piece(group.height(), group.width(), look.air);
        for (const Cell cell : group.cells) piece.set(cell.row - group.top, cell.column - group.left, blocks.get(cell));
        // Repeats are kept, so scenery that occurs often in the look level is drawn more often.
        look.pieces.push_back(std::move(piece));
    }
}

bool analyse_look(ByteSpan rom, int level, Look& look, std::string& error) {
    look.level = level;
    if (!unpack_level(rom, level, look.source, error, level == kMoonriseLevel ? 0 : kOnlyRow)) return false;
    // Air comes first because the ground, cap, ledge and scenery searches compare against it.
    // Missing air or ground ends the analysis; a missing cap, ledge, box, bag or piece only leaves
    // that feature out.
    look.air = find_air(look.source);
    if (look.air == kNoBlock) {
        error = base::format("level %d's look has no open air", level);
        return false;
    }
    if (!find_fill_and_top(look, error)) return false;
    find_cap(look);
    find_ledge(look);
    const BlockTable& table = look.table();
    look.breakables = table.flag(block::kQuestionBox) == kFlagBox && table.flag(block::kStarBox) == kFlagBox &&
                      table.solid(block::kStarBox);
    // The table's flag is not enough: the look level must also use at least one bag.
    look.bags = table.flag(block::kBag) == kFlagBag && std::ranges::count(look.source.blocks.cells, block::kBag) > 0;
    find_pieces(look);
    look.pools = look_pools(look.source, look.air);
    return true;
}

/// One try at the shaft.
struct Try {
    const Look& look;
    u64& state;
    // Walls are drawn into the masks and then dressed into blocks. Features placed later go into
    // the blocks alone, so shaft_mask still tells walls from boxes. Needs look declared before it,
    // as members are initialised in order.
    ShaftGrids grids{look.air};

    Mask& mask() { return grids.shaft_mask; }
    bool is_air(int row, int column) const { return grids.shaft.get(row, column) == look.air; }

    void fill_mask(int row, int left, int length) { mask().fill({row, left, 1, length}, 1); }

    void staggered_ledges(int top) {
        int row = top + 1 + draw_below(state, 3);
        for (int align = draw_below(state, 3); row < top + 10;) {
            const int g = static_cast<int>(rng_next(state) & 3);
            const int n = g + 4;
            // Align 0, 1 and 2 put the ledge left, middle and right. With n = 4 it starts at
            // column 2 to 4, 5 to 7, or 8 to 10, and its end never passes column 13.
            const int x = align == 0   ? draw_below(state, 3) + 2
                          : align == 1 ? draw_below(state, 3) + (16 - n) / 2 - 1
                                       : 14 - n - draw_below(state, 3);
            fill_mask(row, x, n);
            fill_mask(row + 1, x + 1, n - 2);
            // Ledges of 4 or 5 columns get a smaller companion two rows lower half the time, if
            // there is room.
            if (g <= 1 && draw_coin(state)) {
                const int q = draw_coin(state) + 3;
                const int column = align == 2 ? 2 + draw_coin(state) : 14 - q - draw_coin(state);
                // Leaves at least two open columns between the ledges: one of 4 at column 2 ends
                // at 5, and a companion at 11 is 9 away, more than the 5 asked. The row test keeps
                // the companion's underside within the section.
                if (std::abs(column - x) > g + 5 && row + 2 < top + 11) {
                    fill_mask(row + 2, column, q);
                    fill_mask(row + 3, column + 1, q - 2);
                }
            }
            row += draw_below(state, 3) + 4;
            // Moves on by 1 or 2 of 3, so two ledges in a row never share an alignment.
            align = (align + 1 + draw_coin(state)) % 3;
        }
    }

    void middle_ledges(int top) {
        const int wanted = draw_coin(state) + 1;
        for (int attempt = 0, placed = 0; attempt < 10 && placed < wanted; ++attempt) {
            // Row + 3 can be the first row of the next section, which is still blank because
            // sections are drawn from the top down.
            const int row = top + 3 + draw_below(state, 7);
            const int offset = draw_below(state, 9);
            const int longer = draw_coin(state);
            const bool open = all_cells(spanning(row - 3, row + 3, offset + 2, offset + 5 + longer),
                                        [&](int r, int c) { return c == 14 || !mask().get(r, c); });
            if (!open) continue;
            fill_mask(row, offset + 3, 2 + longer);
            ++placed;
        }
    }

    void section(int k, int& previous) {
        const int top = kRows * k;
        int drawn = draw_below(state, kSectionShapes);
        // Picks evenly by offset among the other four shapes: after 4, the offsets 1 to 4 give 0
        // to 3. The same shape therefore never comes twice running.
        if (drawn == previous) drawn = (previous + 1 + static_cast<int>(rng_next(state) & 3)) % kSectionShapes;
        auto shape = static_cast<OtherSection>(drawn);
        if (k == 1 && shape == OtherSection::kMiddleLedges) shape = OtherSection::kAlternatingShelves;
        // Stores the shape after the swap for the first section, so the second section avoids what
        // was really built.
        previous = static_cast<int>(shape);

        SectionWalls rows = draw_side_walls(state);
        // The hourglass widens walls that are already drawn, so it has to come between
        // draw_side_walls and mask_row.
        if (shape == OtherSection::kHourglass) draw_hourglass(state, rows, SectionWalls{rows});
        for (int i = 0; i < kRows; ++i) mask_row(mask(), top + i, rows[i]);
        switch (shape) {
            // Shelves start above top + 10, which leaves a row for the underside of the last one
            // inside the section.
            case OtherSection::kAlternatingShelves: draw_alternating_shelves(state, mask(), top, top + 10); break;
            case OtherSection::kStaggeredLedges: staggered_ledges(top); break;
            case OtherSection::kGrowingShelves: draw_growing_shelves(state, mask(), top, top + 10); break;
            case OtherSection::kMiddleLedges: middle_ledges(top); break;
            case OtherSection::kHourglass: break;
        }
    }

    /// The walls before sections had shapes: widths that wander between 1 and 4, and ledges in free spots.
    void old_walls() {
        WallWidths widths{3, 3};
        for (int row = kFirstSectionRow, next = 14; row <= kLastSectionRow; ++row) {
            if (row == next) {
                // Each side moves by -1, 0 or 1 and holds for 3 to 6 rows.
                widths.left = std::clamp(widths.left + draw_below(state, 3) - 1, 1, 4);
                widths.right = std::clamp(widths.right + draw_below(state, 3) - 1, 1, 4);
                next += draw_below(state, 4) + 3;
            }
            mask_row(mask(), row, widths);
        }
        for (int row = 15; row <= 103; row += draw_below(state, 4) + 5) {
            const int n = draw_below(state, 3) + 3;
            const int x = draw_below(state, kScreenColumns - n + 1);
            // A spot with wall in it or in the rows just above and below is given up, not moved,
            // though its draws are spent. The columns beside it are not tested, so a ledge may
            // join a wall.
            if (any_cell(spanning(row - 1, row + 1, x, x + n - 1), [&](int r, int c) { return mask().get(r, c); }))
                continue;
            fill_mask(row, x, n);
            fill_mask(row + 1, x + 1, n - 2);
        }
    }

    void draw_walls() {
        // Leaves columns 5 to 10 open as the shaft's mouth.
        mask().fill(spanning(7, kBottomRow, 0, 4), 1);
        mask().fill(spanning(7, kBottomRow, 11, 15), 1);
        if (kShaftOld.present()) {
            old_walls();
        } else {
            // A previous of -1 matches no shape, so the first section is free to take what it
            // draws.
            for (int k = 1, previous = -1; k <= kSections; ++k) section(k, previous);
        }
        grids.mask_run_out();
    }

    /// Ground under open sky, fill below it, and caps on the edges of the tops.
    void dress(BlockGrid& grid, const Mask& walls) {
        for_each_cell(grid.whole(), [&](int row, int column) {
            if (!walls.get(row, column)) return;
            // Row 0 counts as covered. This gives the run-out's walls fill where they carry on
            // from the shaft, though it is dressed apart from it.
            grid.set(row, column, row == 0 || walls.get(row - 1, column) ? look.fill : look.top);
        });
        if (look.cap == kNoBlock) return;
        for_each_cell(spanning(1, grid.rows - 1, 0, grid.columns - 1), [&](int row, int column) {
            if (!walls.get(row, column) || walls.get(row - 1, column)) return;
            const auto open_beside = [&](int side) {
                // The grid's edge does not count as open. A shelf from column 5 to 8 gets caps at
                // 5 and 8 and keeps tops at 6 and 7.
                return walls.inside(row, column + side) && !walls.get(row, column + side);
            };
            if (open_beside(-1) || open_beside(1)) grid.set(row, column, look.cap);
        });
    }

    bool free_ground(int row, int column) const {
        // Asks for three cells of air over a floor that is both solid and part of the walls, so
        // box tops and the ledges from place_shaft_ledges do not qualify.
        return is_air(row, column) && is_air(row - 1, column) && is_air(row - 2, column) &&
               look.table().solid(grids.shaft.get(row + 1, column)) && grids.shaft_mask.get(row + 1, column);
    }

    bool ground_spot(int row, int column) const {
        return all_cells(spanning(row - 2, row, column - 1, column + 1), [&](int r, int c) { return is_air(r, c); }) &&
               all_cells(spanning(row + 1, row + 1, column - 1, column + 1), [&](int r, int c) {
                   return look.table().solid(grids.shaft.get(r, c)) && grids.shaft_mask.get(r, c);
               });
    }

    void breakable_row(Cell at, int length, bool middle_box) {
        for (int k = 0; k < length; ++k) {
            // The question box can only be the second block, so a row of one never has it.
            grids.shaft.set(at.row, at.column + k, k == 1 && middle_box ? block::kQuestionBox : block::kStarBox);
        }
    }

    /// Bags and breakable blocks on the ground of each section.
    void ground_spots() {
        for (int i = 0; i < kSections; ++i) {
            std::vector<Cell> spots;
            for_each_cell(spanning(13 + kRows * i, 22 + kRows * i, 2, 13), [&](int row, int column) {
                if (ground_spot(row, column)) spots.push_back({row, column});
            });
            const int taken = draw_coin(state) + 2;
            // A turn is used up even when its spot is rejected, so a section may get fewer
            // features than were drawn.
            for (int t = 0; t < taken && !spots.empty(); ++t) {
                const auto chosen = spots.begin() + draw_below(state, static_cast<int>(spots.size()));
                const Cell spot = *chosen;
                spots.erase(chosen);
                // Tested again because an earlier row of boxes in this section may have covered
                // the spot or its surroundings.
                if (!ground_spot(spot.row, spot.column)) continue;
                if (look.bags && (rng_next(state) & 3) == 0) {
                    grids.shaft.set(spot, block::kBag);
                } else if (look.breakables) {
                    int length = draw_below(state, 3) + 1;
                    const bool middle_box = draw_below(state, 3) == 0;
                    while (length > 0 && !free_ground(spot.row, spot.column + length)) --length;
                    breakable_row(spot, length, middle_box);
                }
            }
        }
    }

    bool air_over(int top, int bottom, int left, int right) const {
        return air_within_sections(grids.shaft, look.air, top, bottom, left, right);
    }

    void floating_features() {
        for (int v = 14; v <= 104; v += static_cast<int>(rng_next(state) & 3) + 3) {
            const int m = draw_below(state, 10);
            // With all features at hand, boxes take 4 draws in 10, bags 4 and scenery 2. Without
            // boxes their share falls to bags, and without bags to scenery.
            if (m <= 3 && look.breakables) {
                const int width = draw_coin(state) + 2;
                const int o = draw_below(state, 13 - width);
                // The middle-box coin is an argument of the call, so it is drawn only when the row
                // has room.
                if (air_over(v - 1, v + 1, o + 1, o + width + 2)) breakable_row({v, o + 2}, width, draw_coin(state));
            } else if (m <= 7 && look.bags) {
                const int width = draw_coin(state) + 1;
                const int c = draw_below(state, 9);
                if (air_over(v - 1, v + 1, c + 2, c + width + 3)) grids.shaft.fill({v, c + 3, 1, width}, block::kBag);
            } else if (!look.pieces.empty()) {
                const Piece& piece = look.pieces[draw_below(state, static_cast<int>(look.pieces.size()))];
                const int o = piece.columns > 13 ? 0 : draw_below(state, 15 - piece.columns);
                // Unlike boxes and bags, scenery needs no clear row below it and may sit right on
                // the ground.
                if (air_over(v - 1, v + piece.rows - 1, o, o + piece.columns + 1)) {
                    stamp_piece(grids.shaft, piece, look.air, {v, o + 1});
                }
            }
        }
    }

    bool run() {
        draw_walls();
        dress(grids.shaft, grids.shaft_mask);
        dress(grids.run_out, grids.run_out_mask);
        // Joined after both grids are dressed and before features are placed, so the features are
        // laid out around the run-out's real blocks.
        grids.join_run_out();
        if (!kShaftOld.present()) {
            place_shaft_ledges(grids.shaft, look.air, look.ledge, look.breakables, look.table(), state);
            ground_spots();
        }
        floating_features();
        const Mask solid = mask_of(grids.shaft, [&](int block) { return look.table().solid(block); });
        // Comes last so that boxes and ledges count as obstacles. The hazard mask is passed
        // without marking any cell, so this test looks at solid blocks alone.
        return reaches_bottom(solid, Mask(kShaftRows, kScreenColumns), kMouthStart);
    }
};

void copy_look_entries(Bytes& rom, int level) {
    copy_look(rom, level, kShaftSlot);
    for (const int table : {kLevelSongs, kLevelVariants}) rom[table + kShaftSlot] = rom[table + level];
}

}  // namespace

bool build_shaft(Bytes& rom, u32 seed, int stage, int look_level, StageInfo* info, std::string* error) {
    std::string message;
    Look look;
    if (!analyse_look(rom, look_level, look, message)) {
        if (error) *error = message;
        return false;
    }
    // The same seed, stage and look level give the same start, and so the same shaft. Shifts bind
    // tighter than ^, so only the seed is moved up by 26 bits. The cast to u32 keeps a negative
    // stage from spreading its sign into the upper half.
    u64 state = static_cast<u64>(static_cast<u32>(stage)) * kGoldenGamma ^ static_cast<u64>(look_level) ^
                u64 { seed } << 26 ^ 0xB10E;

    int tries = 0;
    const std::optional<ShaftGrids> made = first_try_down<Try>(look, state, tries, [&](int tried, bool down) {
        base::trace("vertical (level %d's look) try %d: %s\n", look_level, tried, down ? "down" : "stuck");
    });
    // Both ways of failing return before anything is written to the rom.
    if (!made) {
        if (error) *error = "no shaft came together";
        return false;
    }

    StageInfo facts;
    ShaftRecord record{cut_screens(*made)};
    // Works on the screens already cut, and goes on from the state the tries left, so the
    // creatures also depend on how many tries were needed.
    record.lists = place_shaft_creatures(ShaftLook::Other, record.screens, look.pools, look.table(), look.air, stage,
                                         state, facts);
    record.block_table = look.source.header.block_table;
    write_shaft_record(rom, record, look.table(), facts);
    copy_look_entries(rom, look_level);
    facts.description = base::format(
        "level %d's look down Mt Halveth's shaft, %d screens (made in %s), out across "
        "the bottom to the rice ball",
        look_level, kShaftScreens, tries_text(tries).c_str());
    // Moved out last, after the creature step, the record and the description have had their use
    // of facts.
    if (info) *info = std::move(facts);
    return true;
}

}  // namespace stagegen
