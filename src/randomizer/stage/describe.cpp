/*
 * Sums up a finished draft in its StageInfo: sizes, a one-line description and the enemies in the
 * final lists, so it has to run after the creatures are placed. For an arena, describe_stage also
 * copies out the collision grid, the block map, the tiles of certain blocks and what the level's
 * own objects allow the arena to use.
 */
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

void list_enemies(const Draft& draft, StageInfo& facts) {
    KindSet listed;
    for (const ObjectList& list : draft.lists) {
        for (const ObjectEntry& entry : screen_entries(list)) {
            ++facts.enemy_count;
            // The separator depends on whether a kind was listed before, so the kind is set only
            // afterwards. Objects 1f, 03, 1f give the text "1f 03" and a count of 3.
            if (!listed[entry.kind]) facts.enemy_kinds += base::format("%s%02x", listed.any() ? " " : "", entry.kind);
            listed.set(entry.kind);
        }
    }
}

std::string description(const Draft& draft) {
    std::string text =
        base::format("level %d tiles, %d screens, %d features (%zu set pieces of the level's %zu)", draft.base.level,
                     draft.screens, draft.facts.features, draft.used_stretches.size(), draft.analysis.stretches.size());
    const auto tell = [&](std::size_t count, const char* things) {
        // Parts with a count of zero are left out of the text.
        if (count != 0) text += base::format(", %zu %s", count, things);
    };
    if (draft.shop) text += ", a shop";
    tell(draft.seams, "seams");
    tell(draft.floaters.size(), "islands");
    tell(draft.structures, "structures");
    tell(draft.shapes.size(), "shapes");
    const int style = draft.plan.shown_style();
    // The last branch takes every style that is not plain, sky or caves.
    if (style != kPlain) text += style == kSky ? ", the sky" : style == kCaves ? ", caves" : ", a fort";
    if (draft.flown) text += ", by whirlskiff";
    if (draft.plan.boat) text += ", by boat";
    if (draft.plan.leftward) {
        text += base::format(", right to left in the Swamp's place (%d blocks turned, %d not)", draft.turned.turned,
                             draft.turned.unturned);
    }
    return text;
}

void copy_arena_grids(const Draft& draft, ArenaFacts& arena) {
    // Two cells per block in each direction, each 8 pixels wide. Cell row 5, column 7 lies in
    // block row 2, column 3, and its bit is looked up for the pixel at x = 56, y = 40.
    Mask tiles(2 * kRows, 2 * draft.columns());
    for_each_cell(tiles.whole(), [&](int row, int column) {
        const int quarters = draft.table().quarters(draft.cells.get(row / 2, column / 2));
        tiles.set(row, column, (quarters & quarter_bit(8 * column, 8 * row)) != 0);
    });
    arena.grid_width = tiles.columns;
    arena.tile_grid = std::move(tiles.cells);
    arena.block_map.assign(draft.cells.cells.begin(), draft.cells.cells.end());
    // Rows count downwards, so the smallest floor is the highest ground; the result is its top in
    // pixels.
    arena.floor_top = std::ranges::min(draft.profile, {}, &Column::floor).floor * kBlockPixels;
}

void copy_arena_tiles(const Draft& draft, ArenaFacts& arena) {
    const auto& words = draft.table().tile_words;
    const TileWords& pipe = words[block::kShowerPipe];
    arena.backdrop_tiles = words[draft.backdrop()];
    // The pipe's first two words are used twice, and its other words are not needed.
    arena.strip_tiles = {pipe[0], pipe[1], pipe[0], pipe[1]};
    arena.crusher_top_tiles = words[block::kCrusherTop];
    arena.crusher_tiles = words[block::kCrusher];
    arena.block86_tiles = words[block::kShowerWater];
    arena.box_tiles = {words[block::kStarBox], words[block::kQuestionBox], words[block::kSkullBox]};
}

/// The arena may only use creatures whose tiles the level loads.
void find_arena_creatures(const Draft& draft, ArenaFacts& arena) {
    // A castle's arena gets fixed answers, without a look at the base level's objects.
    if (draft.plan.castle_level != 0) {
        arena.top_mode = 1;
        arena.has_fliers = true;
        return;
    }
    for (const ObjectList& list : draft.base.screen_lists) {
        for (const ObjectEntry& entry : screen_entries(list)) {
            // The first patroller decides: 0 if its parameter is zero, otherwise 1. Later ones
            // find the mode set, and without any patroller it keeps the value it came with.
            if (entry.kind == kind::kPatroller && arena.top_mode < 0) arena.top_mode = entry.parameter != 0;
            if (entry.kind == kind::kBird) arena.has_fliers = true;
        }
    }
}

}  // namespace

void describe_stage(Draft& draft) {
    StageInfo& facts = draft.facts;
    facts.screens = draft.screens;
    facts.water_level = draft.plan.water_level;
    // Zero when there is no boat.
    facts.boat_screens_less_one = draft.plan.boat ? draft.screens - 1 : 0;
    facts.description = description(draft);
    list_enemies(draft, facts);
    // The arena's facts are left untouched for all other stages.
    if (!draft.plan.arena) return;
    facts.is_arena = true;
    facts.castle_level = draft.plan.castle_level;
    copy_arena_grids(draft, facts.arena);
    copy_arena_tiles(draft, facts.arena);
    find_arena_creatures(draft, facts.arena);
}

}  // namespace stagegen
