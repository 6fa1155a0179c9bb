/*
 * Gathers facts from the current scene that the painting of its side areas depends on. The wall
 * pass first settles which kind of wall applies, since the counting reads that choice, then
 * tallies solid blocks of the map and reduces them to groups that add no palette entry to the
 * commonest block's. The passes for castle water and stale columns work on their own and write
 * their answers into the same Scene.
 */
#include "render/scene/wall_blocks.h"

#include "base/log.h"
#include "render/scene/backdrops.h"
#include "render/scene/tile_class.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kGapOld{"VO_GK_GAP_OLD"};
const base::Switch kWaterOld{"VO_GK_WATER_OLD", base::Switch::each_time};
const base::Switch kDepthOld{"VO_GK_DEPTH_OLD"};
const base::Switch kRoundRooms{"VO_WALL_ROUND_ROOMS"};
const base::Switch kKingRobeOld{"VO_KING_ROBE_OLD"};
const base::Switch kStaleDebug{"VO_STALE_DEBUG"};

using Tally = WallBlocks::Tally;

// Colours whose green level is at least 2 and beats both red and blue. The 1 in the maximum keeps
// out the darkest greens: red 0, green 1, blue 0 fails, while red 1, green 2, blue 0 passes.
constexpr ColourSet kGreens = [] {
    ColourSet greens = 0;
    for (int colour = 0; colour <= kColourMask; ++colour) {
        if (green_level(colour) > std::max({blue_level(colour), red_level(colour), 1})) greens |= colour_set(colour);
    }
    return greens;
}();

u32 block_entries(const TileSet& tiles, const BlockWords& words) {
    u32 entries = 0;
    for (const u16 word : words) entries |= tile_entries(tiles, word);
    return entries;
}

/// Counts the block at `place` if it is solid throughout and uses none of the `barred` palette entries.
void count_block(const Scene& scene, BlockPlace place, u32 barred, std::vector<Tally>& tallies) {
    const BlockWords words = scene.map.block(place);
    if (!std::ranges::all_of(words, is_known_solid) || (block_entries(*scene.map_tiles, words) & barred)) return;
    const auto known = std::ranges::find(tallies, words, &Tally::words);
    if (known == tallies.end()) {
        tallies.push_back({words, 1, place});
    } else {
        ++known->count;
    }
}

void count_blocks(const Build& build, std::vector<Tally>& tallies) {
    const Scene& scene = build.scene;
    const u32 background = scene.video.entries_in(colour_set(scene.dominant_colour()));
    for (int row = 0; scene.page_walls && row < scene.map.height; row += 2) {
        count_block(scene, {build.out.page_left / 8, row}, background, tallies);
        // The right-hand block starts two columns inside the page edge: a page_right of 256 gives
        // 256 / 8 - 2 = 30, so columns 30 and 31 are read.
        count_block(scene, {build.out.page_right / 8 - 2, row}, background, tallies);
    }
    // Otherwise the topmost row of masonry serves; grass is none.
    const u32 barred = background | scene.video.entries_in(kGreens);
    // The empty test runs before a row starts, so the first row that yields a block is still
    // counted to its end and the rows below it are skipped.
    for (int row = 0; tallies.empty() && row < scene.map.height; row += 2) {
        for (int column = 0; column < scene.map.width; column += 2) count_block(scene, {column, row}, barred, tallies);
    }
}

/// Keeps the commonest block and the frequent ones that add no colour to it.
void choose_groups(const TileSet& tiles, WallBlocks& blocks) {
    if (blocks.tallies.empty()) return;
    // Equal counts fall back to the position, so the same map gives the same order however the
    // sort treats ties.
    std::ranges::sort(blocks.tallies, [](const Tally& a, const Tally& b) {
        return a.count != b.count ? a.count > b.count : a.first < b.first;
    });
    const Tally& best = blocks.tallies.front();
    const u32 allowed = block_entries(tiles, best.words);
    for (const Tally& tally : blocks.tallies) {
        // With a best count of 50, a block seen 5 times passes and one seen 4 times does not. The
        // floor of 3 applies to the best block too, so a map whose commonest block occurs twice
        // yields no groups.
        if (tally.count >= 3 && tally.count * 10 >= best.count && !(block_entries(tiles, tally.words) & ~allowed)) {
            blocks.groups.push_back(tally.first);
        }
    }
}

bool column_is_stale(const Build& build, int column) {
    constexpr int kLine = kGameHeight / 2;
    const Scene& scene = build.scene;
    const Video& video = scene.video;
    const int x = column * 8 - scene.camera_x;
    if (x > kGameWidth - 5) return false;
    // Goes from the screen to the name table, wrapping at 256 pixels. With x = 100 and a scroll of
    // 20, (104 - 20) >> 3 gives column 10.
    const int name_column = ((x + 4 - video.scroll_register(kLine)) & 0xFF) >> 3;
    int rows = 0, unlike = 0, a_screen_back = 0;
    for (int y = 4; y < kGameHeight; y += 8) {
        const int row = (y + scene.camera_y) >> 3;
        const u16 cell = scene.map.cell(column, row);
        if (cell == kUnknownCell) continue;
        ++rows;
        const u16 shown = video.word(name_column, (y + video.vscroll(kLine)) % kNameHeight >> 3, kLine);
        if (same_shape(shown, cell)) continue;
        ++unlike;
        a_screen_back += column >= kScreenColumns && same_shape(shown, scene.map.cell(column - kScreenColumns, row));
    }
    if (unlike < 3) return false;
    // Three unlike cells do not settle it: the map must also know at least eight rows of the
    // column, and the run stage must not be negative.
    const bool stale = build.inputs.run_stage >= 0 && rows >= 8;
    if (kStaleDebug.present()) {
        base::trace(
            "stale%s: frame %u column %d (screen x %d): %d of %d rows unlike the map, %d like it a screen back\n",
            stale ? "" : " (no)", build.number, column, x, unlike, rows, a_screen_back);
    }
    return stale;
}

}  // namespace

void find_wall_blocks(Build& build, WallBlocks& blocks) {
    Scene& scene = build.scene;
    scene.room_walls = scene.following && build.tracker.castle;
    scene.page_walls = build.out.bd_vertical && !scene.room_walls;
    scene.wall_round = scene.art && !kWallEdgeOld.present() && (!scene.room_walls || kRoundRooms.present());
    scene.king_robe =
        scene.room_walls || (scene.following && build.out.backdrop_lit && !scene.pair_hold && !kKingRobeOld.present());

    blocks.tallies.clear();
    blocks.groups.clear();
    if (scene.room_walls || scene.page_walls) count_blocks(build, blocks.tallies);
    choose_groups(*scene.map_tiles, blocks);
    scene.wall_groups = blocks.groups;
}

void plan_castle_water(Scene& scene) {
    if (!scene.art || scene.level != kWaterCastleLevel) return;
    if (!kWaterOld.present()) scene.gk_water_backdrop = scene.level_backdrops[kWaterBlue];
    const bool gk_water = first_layer(scene.gk_water_backdrop) != nullptr;
    scene.gk_gap = gk_water && scene.following && !kGapOld.present();
    scene.gk_depth = scene.map.width > 0 && !kDepthOld.present();
    scene.castle_fill = gk_water && scene.gk_depth && !kCastlePerfOld.nonzero();
}

void find_stale_columns(Build& build) {
    Scene& scene = build.scene;
    if (!scene.following || scene.mode != ram::Mode::Play) return;
    for (int last = 0; last < std::ssize(scene.stale_columns); ++last) {
        scene.stale_columns[last] = column_is_stale(build, scene.first_watched_column() + last);
    }
    // Looks for the leftmost screen pixel over a stale column, using the flags just written. With
    // camera_x = 13 and column 30 stale, 13 + 227 = 240 gives x = 227. If no column is stale,
    // first_stale_x keeps its value.
    for (int x = 0; x < kGameWidth; ++x) {
        if (scene.is_stale((scene.camera_x + x) >> 3)) {
            scene.first_stale_x = x;
            break;
        }
    }
}

}  // namespace render
