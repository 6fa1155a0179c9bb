// What scene analysis finds out about one picture. Later phases only read it.
#pragma once

#include <array>
#include <span>

#include "core/ram_map.h"
#include "render/art_pack.h"
#include "render/frame.h"
#include "render/level_map.h"
#include "render/name_table.h"

namespace render {

/// The levels that the builder treats in a way of their own.
inline constexpr int kCrashLevel = 5;
inline constexpr int kForestShopLevel = 8;
inline constexpr int kStormLevel = 10;
inline constexpr int kWaterCastleLevel = 16;
inline constexpr int kLakeLevel = 17;

/// The patterns of the question box.
inline constexpr int kFirstBoxTile = 5;

/// The patterns of the letters in a text box. The first is the blank.
inline constexpr int kFirstFontTile = 0xB0;
inline constexpr int kLastFontTile = 0xEF;

/// A scroll that moves further between two pictures shows another place, and is not followed smoothly.
inline constexpr int kLargestScrollStep = 16;

/// The rooms of the lake level that no map describes. The values are the variants of their backdrops.
enum class LakeRoom { None = 0, Entrance = 33, Door = 34, Gold = 35 };

/// The top-left cell of a block of 2 × 2.
struct BlockPlace {
    int column = 0, row = 0;
    auto operator<=>(const BlockPlace&) const = default;
};

/// The cells of the followed map; of no size when none is followed.
struct MapView {
    const u16* cells = nullptr;
    int width = 0, height = 0;

    bool inside(int column, int row) const { return column >= 0 && column < width && row >= 0 && row < height; }
    int index(int column, int row) const { return row * width + column; }
    /// `kUnknownCell` outside the map.
    u16 cell(int column, int row) const { return inside(column, row) ? cells[index(column, row)] : kUnknownCell; }
    /// The cell that holds a level pixel.
    u16 cell_at(int x, int y) const { return cell(x >> 3, y >> 3); }
    /// Top left, top right, bottom left, bottom right.
    BlockWords block(BlockPlace place) const {
        const auto [column, row] = place;
        return {cell(column, row), cell(column + 1, row), cell(column, row + 1), cell(column + 1, row + 1)};
    }
};

struct Scene {
    // Sources.
    Video video;
    const TileSet* map_tiles = nullptr;  ///< for cells of the map: the patterns from before a text box took some over
    const ArtPack* art = nullptr;        ///< null: the game's own art
    bool art_has_tiles = false;
    bool art_materials = false;
    int art_scale = 1;
    int canvas_width = kCanvasWidth;  ///< of the canvas at the art's scale
    bool own_art = false;             ///< a screen that keeps the game's own look whatever pack is chosen

    // The level.
    bool following = false;
    bool narrow_follow = false;  ///< the tracker knows the place, but widescreen is off
    MapView map;
    int camera_x = 0, camera_y = 0;

    // The game's state.
    u8 state = 0;
    ram::Mode mode = ram::Mode::Boot;
    int level = 0;
    bool title = false;
    bool in_level = false;  ///< a level is starting; false in ordinary play
    bool backdrop_screen = false;
    bool qbox = false;                                 ///< the question box's patterns are loaded
    std::array<int, 4> block10_tiles{-1, -1, -1, -1};  ///< the money bag's patterns

    // The screen.
    bool blank = false;
    bool masked_column = false;  ///< some line hides the leftmost eight columns
    bool shop = false;
    bool corner_view = false;  ///< a room, whose own edges fill the sides
    bool level17_room = false;
    int bottom = kGameHeight;  ///< the line where the scrolling scene ends
    bool interlude_settled = false;

    // Colours.
    std::array<int, kPaletteSize> counts{};  ///< background samples per palette entry
    int dominant = 0;                        ///< the palette entry that stands for the background
    u32 backdrop_rgb = 0;
    u32 major_colours = 0;                 ///< entries with an eighth of the samples, a bit each
    u32 top_colours = 0;                   ///< entries in the screen's top line
    std::array<int, kPaletteSize> tops{};  ///< per entry, the level y of the highest line it fills, or `kNoLine`

    // Backdrops.
    std::array<const ArtPack::Backdrop*, 64> level_backdrops{};   ///< per console colour, for this level
    std::array<const ArtPack::Backdrop*, 64> colour_backdrops{};  ///< the flagged ones, painted into the canvas
    bool crash_water = false;
    bool lake_view = false;
    LakeRoom smeer_kind = LakeRoom::None;
    bool gold_wall = false;
    bool split_backdrop = false;  ///< the frame's pair is sky over water, not two colours
    std::array<int, 2> pair_colours{-1, -1};
    bool pair_hold = false;

    // Water.
    bool blue_top = false;
    const ArtPack::Backdrop* water_backdrop = nullptr;
    u16 water_tile = kUnknownCell;
    BlockWords water_block{kUnknownCell, kUnknownCell, kUnknownCell, kUnknownCell};

    // Walls beside a level that is one screen wide.
    bool room_walls = false;
    bool page_walls = false;
    bool wall_round = false;
    std::span<const BlockPlace> wall_groups;  ///< the blocks to build them from, the commonest first
    bool king_robe = false;                   ///< a colour is background only on pages where it fills a whole tile

    // The castle with the pools.
    const ArtPack::Backdrop* gk_water_backdrop = nullptr;
    bool gk_gap = false;       ///< holes in the water are filled
    bool gk_depth = false;     ///< answers about cells are remembered for the picture
    bool castle_fill = false;  ///< the water's rows may be cached

    // The last columns of the screen, which a generated stage can leave undrawn.
    std::array<bool, 4> stale_columns{};
    int first_stale_x = kGameWidth;  ///< the first x of the game's screen in a stale column; `kGameWidth`: none

    // One byte for each pixel of the game's screen; empty on most pictures.
    ByteSpan pale_edge_mask;  ///< background colour that is part of a drawing
    ByteSpan open_mask;       ///< a picture within the picture, which keeps its colours

    bool put_cache = false;

    int first_watched_column() const { return (camera_x >> 3) + 29; }
    bool is_stale(int column) const {
        const auto watched = static_cast<std::size_t>(column - first_watched_column());
        return watched < stale_columns.size() && stale_columns[watched];
    }

    int dominant_colour() const { return video.colour(dominant); }
    /// A console colour as this picture shows it.
    u32 rgb(int colour) const { return art ? art->colour(colour) : console_rgb(colour); }
    bool has_backdrop(int colour) const { return level_backdrops[colour] != nullptr; }
    /// The samples of one console colour.
    int samples_of(int colour) const {
        int sum = 0;
        for (int entry = 0; entry < kPaletteSize; ++entry) sum += video.colour(entry) == colour ? counts[entry] : 0;
        return sum;
    }
};

}  // namespace render
