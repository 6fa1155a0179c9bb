// Puts tile rows on the canvas, through the row cache where it may be used.
#pragma once

#include <unordered_map>

#include "render/paint/castle_water.h"
#include "render/paint/row_cache.h"
#include "render/small_list.h"

namespace render {

class WallFill;
struct CellStore;

/// One palette that rows were painted under, by the colours of its line and of line 0.
struct PaletteRecord {
    s32 id = 0;
    std::array<u8, 2 * kPaletteSize + 1> key{};
};

/// For each page of the followed map, by page row + 256 × page column: the palette entries that fill a whole tile of
/// it. Made once for each page of a map as it stands, and kept in palette entries so that it follows the palette.
struct PageEntries {
    u64 map_serial = 0, map_edits = 0;
    std::unordered_map<int, u32> pages;
};

/// How far plants sway at each place, by level row mod 256 and 16-pixel column mod 64, with what each was worked out
/// for.
class SwayOffsets {
public:
    int offset(u32 counter, int x, int y);

private:
    struct Offset {
        u32 counter = 0;
        s32 y = 0, column = 0;
        int offset = 0;
        bool made = false;
    };
    std::vector<Offset> offsets_;
};

/// What painting keeps from picture to picture. None of it changes what a picture looks like.
struct PaintCaches {
    static constexpr int kPaletteRecords = 16;

    LookTable looks;
    PageEntries pages;
    SwayOffsets sway;
    DepthCells depths;
    LayerRamp ramp;
    SmallList<PaletteRecord, kPaletteRecords> palettes;  ///< the oldest first
    s32 palette_counter = 0;
};

/// Lives for one build.
class TilePainter {
public:
    TilePainter(Build& build, PaintCaches& caches, PutCache& cache);

    /// The runs that follow lie on this game line, which may be above or below the game's screen.
    void begin_row(int game_y);

    /// The map cell whose pixels are painted next, and the pattern that the cell store remembers for it (null: the
    /// video memory's own). Holds for the next painting call only.
    void use_cell(int cell, const Pattern* kept) {
        kept_cell_ = kept ? cell : -1;
        kept_pattern_ = kept;
    }

    /// Paints `count` pixels (at most 8 - `column`) of row `row` of tile `tile` from canvas word `dst` on. (x, y) is
    /// the first pixel's place: in the level for a map tile or while one is followed, else in the name table.
    void paint_run(u32* dst, u16 tile, int column, int count, int row, bool from_map, int x, int y);

    /// What `paint_run` does with a tile row that was painted whole under the same key: its words are copied, without
    /// the run's place or a new key. Returns false, having painted nothing, when `paint_run` must decide. Costs a key
    /// comparison and a copy, and once a picture for each entry the tile's look.
    bool copy_painted_row(u32* dst, u16 tile, int column, int count, int row, bool from_map, int x, int y) {
        if (!scene_.put_cache || (scene_.king_robe && scene_.art)) return false;  // the page would need the map
        const TileRun run{tile, column, row, count, from_map, x, y, kept_pattern_, kept_cell_};
        PutCache& cache = cache_;
        const int left = run.x - run.column;
        if (run.from_map && (left & 7) != 0) return false;
        TileRow& entry = cache.put_entries[cache.index_of(cache.slot_of(run.from_map, left), run.y)];
        const u16 reached = static_cast<u16>((reached_ >> palette_base(run.word)) & entry.used);
        const TileRowKey key = row_key(run, entry.used, reached, run_place(run), -1);
        if (std::memcmp(&entry.key, &key, sizeof key) != 0) return false;
        if (entry.checked != cache.put_pictures && !check_row(entry, run)) return false;
        if (!complete(entry) || (entry.depth_dependent && entry.depth_gen != cache.depth_generation)) return false;
        if (castle_.active() && !is_solid(run.word)) {
            // The castle's water is only cached where the depth key tells its changes; a hole in it is always painted.
            const bool pocket = entry.backdrop_look && castle_.pocket(run.x >> 3, run.y >> 3);
            if (pocket || ((entry.water_look || is_boiling_tile(run.word)) && !scene_.castle_fill)) return false;
        }
        copy_row(dst, run.column, run.count, entry);
        use_cell(-1, nullptr);
        return true;
    }

    /// The same, but every pixel shows column `spread` of the tile's row.
    void paint_spread(u32* dst, u16 tile, int column, int count, int row, bool from_map, int x, int y, int spread);

    /// Paints one pixel. A map tile that lies off the 8-pixel grid is kept in an entry for each of its columns.
    void paint_pixel(u32* dst, u16 tile, int column, int row, bool from_map, int x, int y);

    /// Below the water line where nothing else is: `count` pixels of the level's water tiles from canvas word `dst`, at
    /// game x `game_x`, on, or of the water backdrop. (x, y) is the first pixel's level position.
    void paint_fill_row(u32* dst, int count, int game_x, int x, int y);

    /// Beside a shaft: paints `length` pixels of wall from game x `game_x` on at once when one row of one tile, clear
    /// of the rock's outline, covers them all, and returns whether it did. `walls` last answered `word` and the source
    /// pixel (`source_x`, `source_y`) for the first, and answers so again when it did not. The run ends at or before
    /// the end of the first pixel's tile.
    bool paint_wing_run(int game_x, WallFill& walls, const CellStore& cells, int word, int source_x, int source_y,
                        int length);

    /// The colours that fill a whole tile somewhere on the level's screen that holds a point. A point beside the known
    /// screens takes those of its neighbour on the camera's side.
    ColourSet page_colours(int x, int y);

private:
    /// The last call of `row_entry`, which the other pixels of a row usually repeat.
    struct Memo {
        u16 tile = 0;
        int row = -1, x = 0, y = 0, kept = -1, column = -1;
        bool from_map = false;
        TileRow* entry = nullptr;
    };

    /// The run being painted and what all its pixels share, worked out once for them: its tile's look and its place.
    struct Run {
        TileRun tile;
        const TileLook* look = nullptr;
        RowPlace place;
        RowPlace next_place;  ///< of the pixels from `place.next_from` on, when the run reaches the next 16 columns
    };

    /// Begins a run of a painting call, with the cell it was told of, which it uses up.
    void start_run(u16 tile, int column, int count, int row, bool from_map, int x, int y);
    int canvas_x_of(const u32* dst) const {
        return static_cast<int>(dst - build_.out.canvas.data()) - line_index_ + kGameLeft;
    }

    RowPlace place_of(const TileRun& run, const TileLook& look);
    /// The `place` of a run's key: where it was taken from, and where it lies against the water line.
    u8 run_place(const TileRun& run) const {
        const bool kept_set = run.from_map && sources_.kept_set();
        return static_cast<u8>((run.from_map ? kRowFromMap : 0) | (kept_set ? kRowKeptSet : 0) |
                               (game_y_ >= build_.out.water_y ? kRowUnderWater : 0) |
                               (game_y_ <= build_.out.water_y + 7 ? kRowOverWater : 0));
    }
    /// The key of a run whose tile's look has the colour indexes `used`. `column` is that of an entry kept for one
    /// column of a map tile off the 8-pixel grid, or -1.
    TileRowKey row_key(const TileRun& run, u16 used, u16 reached, u8 place, int column) const {
        const int half = palette_base(run.word);
        const int left = run.x - run.column;
        return {
            .page = scene_.king_robe && scene_.art ? page_colours_ : 0,
            .y = run.y,
            .x = left,
            .kept = run.kept_cell,
            .pattern_gen = static_cast<s32>(sources_.patterns(run.from_map).versions[tile_number(run.word)]),
            .masks = reached,
            .palette_id = palette_id_,
            .tile = run.word,
            .row = static_cast<u8>(run.row),
            .place = place,
            .column_key = column < 0 ? 0 : 0x100 + column,
            .mask_pair = (scene_.top_colours >> half & used) | (unbacked_ >> half & used) << 16,
            .settings_gen = cache_.put_generation,
        };
    }
    u32 page_entries(int x, int y);
    void choose_palette(int line);

    /// The entry for one row of the run in progress: (tile, col, row, from_map, x, y) name a pixel of it, `column`
    /// the column of an entry kept for one column of a map tile off the 8-pixel grid, or -1.
    TileRow& row_entry(u16 tile, int col, int row, bool from_map, int x, int y, int column);
    void note_look(TileRow& entry, const TileRun& run, const TileLook& look) const;
    bool check_row(TileRow& entry, const TileRun& run);
    void make_entry(TileRow& entry, const TileRowKey& key, const TileRun& run, const TileLook& look,
                    const RowPlace& place);
    void take_from_store(TileRow& entry);
    void put_in_store(const TileRow& entry);
    bool complete(const TileRow& entry) const;
    std::optional<u32> replayed(const TileRow& entry, int index, int canvas_x) const;
    /// Pixel `index` of `entry`, which is column `col` of the run in progress at canvas word `dst`.
    void cached_pixel(TileRow& entry, u32* dst, u16 tile, int col, int row, bool from_map, int x, int y, int index);
    void copy_row(u32* dst, int column, int count, const TileRow& entry);
    /// Paints column `col` of the run in progress with the painter itself, and keeps what it gave as pixel `index` of
    /// `entry` when there is one.
    void pixel(u32* dst, u16 tile, int col, int row, bool from_map, int x, int y, TileRow* entry, int index);
    /// Whether the run in progress is painted without the cache: the castle's water is only cached where the depth key
    /// tells its changes.
    bool painted_directly() const { return !scene_.put_cache || (run_.place.castle && !scene_.castle_fill); }

    Build& build_;
    const Scene& scene_;
    const PaintSources sources_;
    PaintCaches& caches_;
    PutCache& cache_;
    CastleWater castle_;

    int game_y_ = 0;
    int line_index_ = 0;  ///< of the canvas word at game x 0 on that line
    int line_ = -1;       ///< whose palette is in force
    u32 reached_ = 0;     ///< major palette entries whose area has begun by this row
    s32 palette_id_ = 0;
    u32 unbacked_ = 0;  ///< major entries whose colour on this line is not the background's and has no backdrop
    Memo memo_;
    Run run_;
    int kept_cell_ = -1;
    const Pattern* kept_pattern_ = nullptr;

    std::array<int, 2> entries_page_{};  ///< the half page that `page_entries_` belongs to
    std::optional<u32> page_entries_;
    ColourSet page_colours_ = 0;  ///< of that half page
};

}  // namespace render
