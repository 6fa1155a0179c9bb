// A vertical stage in level 1's own look: its first screen kept, its middle drawn again in walls textured after the
// level's own pairs of blocks, with pieces of its scenery, and a dry bottom that runs out to the rice ball.
#include <algorithm>
#include <optional>

#include "base/bytes.h"
#include "base/log.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/level/groups.h"
#include "randomizer/level/probes.h"
#include "randomizer/schedule.h"
#include "randomizer/shaft/parts.h"

namespace stagegen {
namespace {

// Measures level 1's shaft and draws a new one from what it finds. `build_vertical_stage` hands
// over to `build_shaft` for another level's look and falls back to this one when that fails.
// `analyse` fills an `OwnLook` once, and each `Try` only reads it: it marks walls in a mask, turns
// the mask into blocks, adds scenery, then tests whether the bottom can be reached. One random
// state runs through all tries and on into the creatures, so adding, dropping or reordering a draw
// changes everything drawn after it. The ROM is written only after a try has succeeded.
const base::Switch kShaftLook{"VO_SHAFT_LOOK", base::Switch::each_time};

/// The shapes of a section of level 1's shaft, numbered as the draw picks them.
enum class OwnSection : int { kAlternatingShelves, kGrowingShelves, kHourglass, kWallsOnly };
// With the last generated row at 107, this covers rows 104 to 107.
constexpr int kNarrowFromRow = 104;  ///< The shaft's last rows before the bottom have walls 2 wide.

/// Level 1's shaft, taken apart once per build.
struct OwnLook {
    render::LevelHeader header;
    BlockTable table;
    BlockGrid blocks{kShaftRows, kScreenColumns};
    int air = kNoBlock;
    Mask walls;         ///< Solid mass joined to the side walls.
    PairCounts beside;  ///< (a, b): b stands right of a.
    PairCounts under;   ///< (a, b): b stands below a.
    // Block numbers seen in the walls of rows 0 to 107; the candidates when new walls are
    // textured.
    KindSet wall_set;
    // Pieces with at least one solid cell; those without any go to `decorations`.
    std::vector<Piece> solid_pieces;
    std::vector<Piece> decorations;
    // The block for the inside of thick walls; kNoBlock if no wall block repeats both ways.
    int fill = kNoBlock;
    // The floor surface, looked for only once `fill` is known, so a known `top` implies a known
    // `fill`.
    int top = kNoBlock;
    int ledge = kNoBlock;
    WallWidths row_11;  ///< The walls where the first screen ends, for the old walls.
    CreaturePools pools;
};

// Follows the first column list of the layout and pastes its ten screens below one another, screen
// 3 at row 36. False as soon as one screen doesn't unpack, which leaves `look` partly filled.
bool read_shaft(ByteSpan rom, OwnLook& look) {
    look.header = render::read_level_header(rom, kShaftSlot);
    const int column_list = layout_word(rom, look.header, look.header.column_table, 0);
    for (int screen = 0; screen < kShaftScreens; ++screen) {
        const auto blocks = unpack_listed_screen(rom, look.header, column_list, screen);
        if (!blocks) return false;
        look.blocks.paste(*blocks, blocks->whole(), {screen * kRows, 0});
    }
    look.table = read_block_table(rom, look.header.block_table);
    return true;
}

// Counts over the joined grid, so pairs that straddle two screens count too. Cells in the last
// column or row have no partner on that side and add nothing there.
void count_pairs(OwnLook& look) {
    const BlockGrid& blocks = look.blocks;
    for_each_cell(blocks.whole(), [&](int row, int column) {
        const int block = blocks.get(row, column);
        if (column + 1 < blocks.columns) look.beside.add(block, blocks.get(row, column + 1));
        if (row + 1 < blocks.rows) look.under.add(block, blocks.get(row + 1, column));
    });
}

void find_walls(OwnLook& look) {
    const BlockGrid& blocks = look.blocks;
    const BlockTable& table = look.table;
    Mask seeds(blocks.rows, blocks.columns);
    for (int row = 0; row < blocks.rows; ++row) {
        // A solid border cell is a seed whatever its flag; the test for flag bit 2 below only
        // stops the fill from spreading into further cells.
        for (const int column : {0, kScreenColumns - 1}) seeds.set(row, column, table.solid(blocks.get(row, column)));
    }
    look.walls = flood_from_seeds(seeds, [&](int row, int column) {
        const int block = blocks.get(row, column);
        return table.solid(block) && (table.flag(block) & 2) == 0;
    });
    // The bottom screen's blocks stay out of the set, though its cells are still part of `walls`.
    for_each_cell(spanning(0, kLastSectionRow, 0, kScreenColumns - 1), [&](int row, int column) {
        if (look.walls.get(row, column)) look.wall_set.set(blocks.get(row, column));
    });
    int left = 0, right = 0;
    while (left < kScreenColumns && look.walls.get(kBottomRow, left)) ++left;
    while (right < kScreenColumns && look.walls.get(kBottomRow, kScreenColumns - 1 - right)) ++right;
    // A side without wall in that row counts 0 and is raised to 1, so the old walls start with a
    // border on both sides.
    look.row_11 = {std::max(left, 1), std::max(right, 1)};
}

// Takes what is neither wall nor air, splits it into connected groups and keeps the small plain
// ones as stamps. Needs `air` and `walls` to be set already.
void find_pieces(OwnLook& look) {
    const BlockGrid& blocks = look.blocks;
    const BlockTable& table = look.table;
    Mask members(blocks.rows, blocks.columns);
    for_each_cell(blocks.whole(), [&](int row, int column) {
        members.set(row, column, !look.walls.get(row, column) && blocks.get(row, column) != look.air);
    });
    for (const Group& group : find_groups(members)) {
        // A group must fit in 7 by 4 cells and lie in one screen: one covering rows 11 and 12
        // touches screens 0 and 1 and is skipped.
        if (group.width() > 7 || group.height() > 4 || group.top / kRows != group.bottom / kRows) continue;
        // One box, bag or block with flag bit 2 rules out the whole group, not just that cell.
        const bool plain = std::ranges::none_of(group.cells, [&](Cell cell) {
            const int number = blocks.get(cell);
            return block::is_box_or_bag(number) || (table.flag(number) & 2) != 0;
        });
        if (!plain) continue;
        // Starts as all air, so the gaps of a group that isn't a full rectangle stay air and
        // `stamp_piece` leaves the grid alone there.
        Piece piece(group.height(), group.width(), look.air);
        bool solid = false;
        for (const Cell cell : group.cells) {
            piece.set(cell.row - group.top, cell.column - group.left, blocks.get(cell));
            solid = solid || table.solid(blocks.get(cell));
        }
        (solid ? look.solid_pieces : look.decorations).push_back(std::move(piece));
    }
}

/// The lowest-numbered block of the wall set with the greatest positive score, or kNoBlock.
template <class Score>
int best_wall_block(const OwnLook& look, Score score) {
    int best = kNoBlock;
    long best_score = 0;
    for (int block = 0; block < kBlockCount; ++block) {
        if (!look.wall_set[block] || block == look.air) continue;
        const long value = score(block);
        if (value > best_score) best = block, best_score = value;
    }
    return best;
}

// The order matters: `find_pieces` needs the air block and the walls, and the scores for `fill`
// and `top` need the pair counts and the wall set. Only a failed unpack or a shaft without open
// air is an error; a missing ledge, fill or top block is left as kNoBlock for the drawing code to
// handle.
bool analyse(ByteSpan rom, OwnLook& look, std::string& error) {
    if (!read_shaft(rom, look)) {
        error = "Mt Halveth's shaft didn't unpack";
        return false;
    }
    const BlockTable& table = look.table;
    const BlockCounts counts = count_blocks(look.blocks, look.blocks.whole());
    BlockCounts open{}, ledges{};
    for (int number = 0; number < kBlockCount; ++number) {
        if (!table.solid(number) && table.flag(number) == kFlagAir) open[number] = counts[number];
        // Blocks 0 to 3 and the bag are kept out, so that they can't win as the ledge block
        // however common they are.
        if (number >= 4 && number != block::kBag && table.solid(number) && table.flag(number) == kFlagBreakable)
            ledges[number] = counts[number];
    }
    look.air = most_common(open);
    if (look.air == kNoBlock) {
        error = "Mt Halveth's shaft has no open air";
        return false;
    }
    look.ledge = most_common(ledges);
    count_pairs(look);
    find_walls(look);
    find_pieces(look);
    const auto& h = look.beside;
    const auto& v = look.under;
    // The product asks for repeats in both directions: 6 pairs downward and 5 sideways score 30,
    // while a block with 40 sideways and none downward scores 0 and can't be chosen.
    look.fill = best_wall_block(look, [&](int b) { return long{v(b, b)} * h(b, b); });
    // A floor surface lies directly under air and repeats sideways.
    if (look.fill != kNoBlock) look.top = best_wall_block(look, [&](int b) { return long{v(look.air, b)} * h(b, b); });
    if (kVerticalDebug.present()) base::trace("vertical: floor top %d, fill %d\n", look.top, look.fill);
    look.pools = own_look_pools(rom);
    return true;
}

/// Picks a block of the wall set in proportion to its weight, with one draw. `fallback` answers a walk that runs
/// past the end, which rounding can make it do; without candidates no draw is taken and `none` answers.
template <class Weight>
int weighted_block(const OwnLook& look, Weight weight, u64& state, int fallback, int none) {
    std::vector<std::pair<int, double>> candidates;
    double total = 0;
    for (int block = 0; block < kBlockCount; ++block) {
        if (!look.wall_set[block]) continue;
        const double w = weight(block);
        // A weight of zero takes the block out altogether, so a draw of 0 can't land on it.
        if (w <= 0) continue;
        candidates.emplace_back(block, w);
        total += w;
    }
    if (candidates.empty()) return none;
    // Scales a draw of 0 to 999999 to the total. With weights 3 and 1, a draw of 800000 gives 3.2;
    // taking off 3 leaves 0.2, taking off 1 goes below zero, and the second block is picked.
    double x = static_cast<double>(static_cast<u32>(rng_next(state)) % 1000000) / 1000000 * total;
    for (const auto& [block, w] : candidates) {
        x -= w;
        if (x <= 0) return block;
    }
    return fallback == kNoBlock ? candidates.back().first : fallback;
}

// One attempt with its own grids. `look` and `state` are references, so a failed try leaves the
// state moved on and the next one draws a different shaft. `look.air` must be known before a `Try`
// is made, since it fills the grids.
struct Try {
    const OwnLook& look;
    u64& state;
    ShaftGrids grids{look.air};

    Mask& mask() { return grids.shaft_mask; }
    BlockGrid& grid() { return grids.shaft; }
    bool is_air(int row, int column) const { return grids.shaft.get(row, column) == look.air; }
    bool in_wall_set(int block) const { return block >= 0 && look.wall_set[block]; }

    // Marks one 12-row section in the mask and leaves its shape in `previous`, so that
    // neighbouring sections differ.
    void section(int top, int& previous) {
        int drawn = static_cast<int>(rng_next(state) & 3);
        // Steps 1 to 3 places on from the previous shape, wrapping round: after 2 come 3, 0 or 1.
        if (drawn == previous) drawn = (previous + 1 + draw_below(state, 3)) & 3;
        auto shape = static_cast<OwnSection>(drawn);
        // The first section under the mouth gets shelves instead of bare walls.
        if (previous < 0 && shape == OwnSection::kWallsOnly) shape = OwnSection::kAlternatingShelves;
        previous = static_cast<int>(shape);

        const SectionWalls widths = draw_side_walls(state);
        SectionWalls rows = widths;
        for (int i = 0; i < kRows; ++i) {
            // Only the last section, from row 96, gets this far: its rows 8 to 11 become 2 wide on
            // both sides.
            if (top + i >= kNarrowFromRow) rows[i] = {2, 2};
        }
        // The hourglass changes the widths and so must come before they go into the mask; the
        // shelves are added to the mask itself and come after.
        if (shape == OwnSection::kHourglass) draw_hourglass(state, rows, widths);
        for (int i = 0; i < kRows; ++i) mask_row(mask(), top + i, rows[i]);
        if (shape == OwnSection::kAlternatingShelves) draw_alternating_shelves(state, mask(), top, top + 9);
        if (shape == OwnSection::kGrowingShelves) draw_growing_shelves(state, mask(), top, top + 9);
    }

    /// The walls before sections had shapes: from the first screen's widths they wander between 1 and 4, and
    /// narrow toward 2 near the bottom.
    void old_walls() {
        WallWidths widths = look.row_11;
        // One step at a time: 1 becomes 2, 4 becomes 3, and 2 stays.
        const auto toward_two = [](int width) { return width + (width < 2) - (width > 2); };
        for (int row = kFirstSectionRow, next = 14 + draw_below(state, 3); row <= kLastSectionRow; ++row) {
            if (row == next) {
                if (row >= 99) {
                    widths = {toward_two(widths.left), toward_two(widths.right)};
                } else {
                    // Moves by -1, 0 or 1. The clamp also pulls in a first screen's wall wider
                    // than 4 at the first change.
                    widths.left = std::clamp(widths.left + draw_below(state, 3) - 1, 1, 4);
                    widths.right = std::clamp(widths.right + draw_below(state, 3) - 1, 1, 4);
                }
                // The next change comes 3 to 6 rows further down.
                next += draw_below(state, 4) + 3;
            }
            mask_row(mask(), row, widths);
        }
    }

    void draw_walls() {
        // Empties rows 12 to 107 only. The first screen stays as copied from the level, and the
        // mask stays clear there.
        grid().fill(spanning(kFirstSectionRow, kLastSectionRow, 0, kScreenColumns - 1), look.air);
        if (kShaftOld.present()) {
            old_walls();
            return;
        }
        for (int top = kFirstSectionRow, previous = -1; top <= 96; top += kRows) section(top, previous);
    }

    /// A cell of the mask or of anything but air; everything beyond the grid's sides and below `last_row`.
    template <class Above>
    static bool enclosed(const BlockGrid& grid, const Mask& walls, int air, int row, int column, int last_row,
                         Above above) {
        // Looks at the eight neighbours. The mask is asked as well as the grid because wall cells
        // to the right and below have no block yet while texturing runs; the grid is asked because
        // the kept first screen isn't in the mask.
        return all_cells({row - 1, column - 1, 3, 3}, [&](int r, int c) {
            if (r == row && c == column) return true;
            if (c < 0 || c >= grid.columns || r > last_row) return true;
            if (r < 0) return above(c) != air;
            return walls.get(r, c) || grid.get(r, c) != air;
        });
    }

    // Goes row by row from the left, so the blocks above and to the left are final when a cell is
    // chosen. Cells deep in the wall take `fill` without a draw; the others are drawn by how often
    // the level has such neighbours.
    void texture_shaft() {
        const OwnLook& own = look;
        const int none = [&] {
            for (int block = 0; block < kBlockCount; ++block) {
                if (own.wall_set[block]) return block;
            }
            return own.air;
        }();
        for_each_cell(spanning(kFirstSectionRow, kLastSectionRow, 0, kScreenColumns - 1), [&](int row, int column) {
            if (!mask().get(row, column)) return;
            const auto no_row_above = [](int) { return 0; };
            if (own.fill != kNoBlock && enclosed(grid(), mask(), own.air, row, column, kLastSectionRow, no_row_above)) {
                grid().set(row, column, own.fill);
                return;
            }
            const int above = grid().get(row - 1, column);
            const int left = grid().get(row, column - 1);
            const bool open_right = column < kScreenColumns - 1 && !mask().get(row, column + 1);
            const bool open_below = row < kLastSectionRow && !mask().get(row + 1, column);
            const auto weight = [&](int b) {
                // The 0.01 keeps a block possible that was not seen under `above`, but one not
                // seen right of `left` gets 0 and drops out. With 3 pairs above and 2 at the left
                // the weight is 3.01 * 2 = 6.02; with 0 and 2 it is 0.02.
                double w = (own.under(above, b) + 0.01) * (column == 0 ? 1.0 : own.beside(left, b));
                // A block that the level doesn't show with air on its right is made a thousand
                // times less likely at an open edge, not ruled out; the same goes for open air
                // below.
                if (open_right && own.beside(b, own.air) < 1) w *= 0.001;
                if (open_below && own.under(b, own.air) < 1) w *= 0.001;
                return w;
            };
            // When no block suits, the wall block above is repeated; if that isn't from the wall
            // set, the set's lowest number is used.
            const int kept = in_wall_set(above) ? above : kNoBlock;
            grid().set(row, column, weighted_block(own, weight, state, kept, kept == kNoBlock ? none : kept));
        });
    }

    /// Piece features and breakable blocks in the open.
    void features() {
        // Rows 4 to 7 apart. A feature that finds no room is skipped and the loop goes on.
        for (int v = 15; v <= 103; v += static_cast<int>(rng_next(state) & 3) + 4) {
            const int m = draw_below(state, 10);
            if (m <= 4 && !look.solid_pieces.empty()) {
                const Piece& piece = look.solid_pieces[draw_below(state, static_cast<int>(look.solid_pieces.size()))];
                for (int attempt = 0; attempt < 6; ++attempt) {
                    const int o = draw_below(state, 15 - piece.columns);
                    // Wants air in the piece's place, one row above it and one column on either
                    // side, but not below it. A piece 7 wide has `o` from 0 to 7, so the check
                    // ends at column 15 at the latest.
                    if (!air_over(v - 1, v + piece.rows - 1, o, o + piece.columns + 1)) continue;
                    stamp_piece(grid(), piece, look.air, {v, o + 1});
                    break;
                }
            } else if (m <= 6) {
                // Two to four boxes in a row; also the choice for draws 0 to 4 when the level gave
                // no solid pieces.
                const int n = draw_below(state, 3) + 2;
                const int c = draw_below(state, 13 - n);
                if (!air_over(v - 1, v + 1, c + 1, c + n + 2)) continue;
                // The box that may become a question box: the third of four, otherwise the second.
                const int odd = n == 4 ? 2 : 1;
                const bool question = draw_coin(state);
                for (int k = 0; k < n; ++k) {
                    grid().set(v, c + 2 + k, k == odd && question ? block::kQuestionBox : block::kStarBox);
                }
            } else if (m == 7) {
                int first = 0;
                while (first < kScreenColumns && !is_air(v, first)) ++first;
                int last = first;
                while (is_air(v, last + 1)) ++last;
                if (first == kScreenColumns || last - first < 5) continue;
                // Leaves a way through two cells wide with at least one cell on either side: for
                // air from column 2 to 13 the gap starts at 3 to 11.
                const int gap = first + 1 + draw_below(state, last - first - 2);
                for (int column = first; column <= last; ++column) {
                    if (column != gap && column != gap + 1 && is_air(v - 1, column))
                        grid().set(v, column, block::kStarBox);
                }
            } else {
                const int c = draw_below(state, 10);
                if (air_over(v - 1, v + 1, c + 2, c + 4)) grid().set(v, c + 3, block::kBag);
            }
        }
    }

    bool air_over(int top, int bottom, int left, int right) const {
        return air_within_sections(grids.shaft, look.air, top, bottom, left, right);
    }

    // Goes over the shaft after the solid features and ledges and uses the air they left. A third
    // of the rows are passed over, and a piece gets a single attempt.
    void decorations() {
        if (look.decorations.empty()) return;
        for (int v = 13; v <= 104; v += static_cast<int>(rng_next(state) & 3) + 3) {
            if (draw_below(state, 3) == 0) continue;
            const Piece& piece = look.decorations[draw_below(state, static_cast<int>(look.decorations.size()))];
            const int o = piece.columns > 13 ? 0 : draw_below(state, 15 - piece.columns);
            if (air_over(v - 1, v + piece.rows - 1, o, o + piece.columns + 1)) {
                stamp_piece(grid(), piece, look.air, {v, o + 1});
            }
        }
    }

    void texture_run_out() {
        const OwnLook& own = look;
        grids.mask_run_out();
        BlockGrid& out = grids.run_out;
        const Mask& walls = grids.run_out_mask;
        // The run-out's first 16 columns continue the shaft, so their upper neighbour is row 107;
        // further right there is air above.
        const auto above_top = [&](int column) {
            return column < kScreenColumns ? grids.shaft.get(kLastSectionRow, column) : own.air;
        };
        for_each_cell(out.whole(), [&](int row, int column) {
            if (!walls.get(row, column)) return;
            // The two floor rows take no draws: `top` where the cell above is open, `fill` under
            // other wall.
            if (row >= 10 && own.top != kNoBlock) {
                out.set(row, column, walls.get(row - 1, column) ? own.fill : own.top);
                return;
            }
            if (own.fill != kNoBlock && enclosed(out, walls, own.air, row, column, kBottomRow, above_top)) {
                out.set(row, column, own.fill);
                return;
            }
            if (own.wall_set.none()) {
                // Takes a draw though the result is fixed; `weighted_block` would take none for an
                // empty set.
                rng_next(state);
                out.set(row, column, own.air);
                return;
            }
            const int above = row == 0 ? above_top(column) : out.get(row - 1, column);
            const int left = out.get(row, column - 1);
            const bool open_right = column < kRunOutColumns - 1 && !walls.get(row, column + 1);
            const bool open_below = row < kBottomRow && !walls.get(row + 1, column);
            const auto weight = [&](int b) {
                // With 0.02 added on both sides no weight is 0, so a wall set with any block in it
                // yields a candidate for each cell, unlike in the shaft.
                double w = (own.under(above, b) + 0.02) * (column == 0 ? 1.0 : own.beside(left, b) + 0.02);
                if (open_right && own.beside(b, own.air) < 1) w *= 0.001;
                if (open_below && own.under(b, own.air) < 1) w *= 0.001;
                return w;
            };
            out.set(row, column, weighted_block(own, weight, state, kNoBlock, own.air));
        });
    }

    // The mask comes before the texture, and the texture before anything placed in the open air.
    // The run-out is textured after the shaft because it matches its top to row 107, and is joined
    // before the reach test, which needs the real bottom.
    bool run() {
        grids.shaft = look.blocks;
        rng_next(state);
        draw_walls();
        texture_shaft();
        features();
        if (!kShaftOld.present()) place_shaft_ledges(grid(), look.air, look.ledge, true, look.table, state);
        decorations();
        texture_run_out();
        grids.join_run_out();
        return mouth_leads_down(grid(), look.table);
    }
};

}  // namespace

bool mouth_leads_down(const BlockGrid& shaft, const BlockTable& table) {
    const Mask solid = mask_of(shaft, [&](int block) { return table.solid(block); });
    const Mask hazard = mask_of(shaft, [&](int block) { return table.flag(block) == kFlagHazard; });
    for (int row = 5; row <= kBottomRow; ++row) {
        // The first such cell decides alone: if it doesn't lead down, no other place is tried.
        if (solid.get(row, 2) && !solid.get(row - 1, 2)) return reaches_bottom(solid, hazard, solid.index(row, 2));
    }
    // Reached only when column 2 has no such cell. Starts at row 2 because two clear rows above
    // the cell are checked.
    return any_cell(spanning(2, kBottomRow, 0, kScreenColumns - 1), [&](int row, int column) {
        const bool stands = solid.get(row, column) && !hazard.get(row, column) && !solid.get(row - 1, column) &&
                            !solid.get(row - 2, column);
        return stands && reaches_bottom(solid, hazard, solid.index(row, column));
    });
}

bool build_vertical_stage(Bytes& rom, u32 seed, int stage, StageInfo* info, std::string* error) {
    // A switch value of 1 or more overrides the look drawn for the stage; 1 itself forces level
    // 1's own.
    const int chosen = kShaftLook.number();
    const int look_level = chosen >= 1 ? chosen : vertical_look(seed, stage);
    if (look_level > kLookLevelOne) {
        // On failure the ROM is unchanged, so level 1's look can still be read from it below.
        if (build_shaft(rom, seed, stage, look_level, info, error)) return true;
        if (kVerticalDebug.present())
            base::trace("vertical: the other look failed (%s): Mt Halveth's\n", error ? error->c_str() : "");
    }

    std::string message;
    OwnLook look;
    if (!analyse(rom, look, message)) {
        if (error) *error = message;
        return false;
    }
    // Depends on the seed and the stage alone, so the same pair starts from the same draws.
    u64 state = static_cast<u64>(static_cast<u32>(stage)) * kGoldenGamma ^ u64 { seed } << 24 ^ 0x5EA7;
    int tries = 0;
    const std::optional<ShaftGrids> made = first_try_down<Try>(look, state, tries, [](int tried, bool down) {
        base::trace("vertical try %d: %s\n", tried, down ? "down" : "stuck");
    });
    if (!made) {
        if (error) *error = "no shaft came together";
        return false;
    }

    StageInfo facts;
    ShaftRecord record{cut_screens(*made)};
    record.lists =
        place_shaft_creatures(ShaftLook::Own, record.screens, look.pools, look.table, look.air, stage, state, facts);
    // The first screen is the level's own, so its object list stays with it.
    record.keeps_first_list = true;
    write_shaft_record(rom, record, look.table, facts);
    facts.description = base::format(
        "level 1 tiles, down a shaft of %d screens (made in %s), out across a dry bottom "
        "to the rice ball",
        kShaftScreens, tries_text(tries).c_str());
    if (info) *info = std::move(facts);
    return true;
}

}  // namespace stagegen
