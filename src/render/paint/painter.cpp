/*
 * Paints runs of tile pixels and keeps the finished words so that later pictures can copy them.
 * begin_row settles the line's palette and colour masks, start_run works out what a run's pixels
 * share, and row_entry finds or makes the cache entry under a key of all that. A complete entry is
 * copied; otherwise each pixel is replayed or painted, and what it gave is recorded. Full rows
 * also go to a second store whose key leaves out the position, so equal rows elsewhere can take
 * them. begin_row must come before any run, and a cell named by use_cell serves one painting call.
 */
#include "render/paint/painter.h"

#include <cmath>

#include "base/numbers.h"
#include "render/paint/walls.h"
#include "render/scene/backdrops.h"
#include "render/scene/cell_store.h"

namespace render {
namespace {

// The level position and the settings generation are left out, so a row can be shared between
// places; take_from_store tests the generation, and the level row where it matters, by itself. The
// store slot is part of the key so that different art variants stay apart.
std::array<u32, StoreRow::kKeyWords> store_key(const TileRow& entry) {
    const TileRowKey& key = entry.key;
    return {key.tile,
            static_cast<u32>(key.row),
            key.place,
            key.masks,
            static_cast<u32>(key.page),
            static_cast<u32>(key.page >> 32),
            static_cast<u32>(entry.store_slot),
            static_cast<u32>(key.pattern_gen),
            static_cast<u32>(key.palette_id),
            key.mask_pair};
}

// An entry describes one material for all its eight pixels. Colours sampled by canvas row are
// taken at the current line, so only the ByTopsRow kind must also agree in layer row and
// generation.
bool same_material(const RowVersion& entry, const PixelInfo& info, s32 generation) {
    return entry.material_layer == info.layer && entry.material_kind == info.material_kind &&
           entry.material_entry == info.palette_entry &&
           (info.material_kind != MaterialKind::ByTopsRow ||
            (entry.material_row == info.layer_row && entry.material_gen == generation));
}

}  // namespace

// The table is a direct-mapped cache, so places 256 rows or 64 columns apart share a slot and the
// full place is compared before it is believed. The result is -1, 0 or 1: at counter 0 and y 0, x
// = 16 is column 1, sin(0.9) * 1.1 is about 0.86, and that rounds to 1.
int SwayOffsets::offset(u32 counter, int x, int y) {
    constexpr int kRows = 256, kColumns = 64;
    if (offsets_.empty()) offsets_.resize(kRows * kColumns);
    const int column = x >> 4;
    Offset& known = offsets_[(y & (kRows - 1)) * kColumns + (column & (kColumns - 1))];
    if (!known.made || known.counter != counter || known.y != y || known.column != column) {
        const int offset = static_cast<int>(std::lround(std::sin(counter * 0.07 - y * 0.18 + column * 0.9) * 1.1));
        known = {counter, y, column, offset, true};
    }
    return known.offset;
}

TilePainter::TilePainter(Build& build, PaintCaches& caches, PutCache& cache)
    : build_(build),
      scene_(build.scene),
      sources_(PaintSources::of(build.scene)),
      caches_(caches),
      cache_(cache),
      castle_(build, caches.depths, caches.ramp) {
    // A page that was counted while the map held only part of it would miss the tiles found since.
    const LevelMap* map = build.tracker.map.get();
    // Without a map both numbers are 0, so losing the map also empties the page table.
    const u64 serial = map ? map->serial : 0, edits = map ? map->edits : 0;
    if (serial != caches.pages.map_serial || edits != caches.pages.map_edits)
        caches.pages = {.map_serial = serial, .map_edits = edits};
}

/// Rows are keyed by the id of their palette, so that a palette seen again finds its rows.
void TilePainter::choose_palette(int line) {
    PaletteRecord wanted;
    const auto& cram = scene_.video.lines[line].cram;
    std::copy_n(cram.begin(), kPaletteSize, wanted.key.begin());
    std::copy_n(scene_.video.lines[0].cram.begin(), kPaletteSize, wanted.key.begin() + kPaletteSize);
    // The dominant entry's colour on this line belongs to the key too, since two lines with equal
    // palettes could otherwise share rows across a change of it.
    wanted.key[2 * kPaletteSize] = cram[scene_.dominant];
    auto& records = caches_.palettes;
    for (const PaletteRecord& record : records) {
        if (record.key == wanted.key) {
            palette_id_ = record.id;
            return;
        }
    }
    // The first record is picked out by its address. Ids come from a counter and are not handed
    // on, so a palette that returns after being dropped gets a new id and no longer matches its
    // old rows.
    if (records.full())
        records.erase_if([first = records.begin()](const PaletteRecord& record) { return &record == first; });
    wanted.id = ++caches_.palette_counter;
    records.push_back(wanted);
    palette_id_ = wanted.id;
}

void TilePainter::begin_row(int game_y) {
    game_y_ = game_y;
    line_index_ = game_index(0, game_y);
    // The memo's test covers neither the palette nor the colour masks, both of which may change
    // with the line, so it must not outlive the row.
    memo_ = {};
    // Rows above or below the screen borrow the palette of the nearest screen line.
    const int line = std::clamp(game_y, 0, kGameHeight - 1);
    // The test for a negative line must come first, since before the first row there is no line to
    // compare with. Looks and page entries are derived from the palette and are renewed only when
    // its colours differ.
    if (line_ < 0 || scene_.video.lines[line].cram != scene_.video.lines[line_].cram) {
        line_ = line;
        caches_.looks.use_palette(build_, line, cache_.settings_key);
        page_entries_.reset();
    }
    reached_ = 0;
    // Each turn takes the lowest set bit and clears it: 0b10100 gives entry 2, then entry 4.
    for (u32 rest = scene_.major_colours; rest != 0; rest &= rest - 1) {
        const int entry = std::countr_zero(rest);
        reached_ |= u32{game_y + scene_.camera_y >= scene_.tops[entry]} << entry;
    }
    if (!scene_.put_cache) return;
    choose_palette(line);
    unbacked_ = 0;
    // Entries 0 and 16 are left out. The mask goes into the row key through mask_pair, which keeps
    // a row painted with a backdrop from being copied to a line where its colour has none.
    for (u32 rest = scene_.backdrop_screen ? scene_.major_colours & ~1u & ~(1u << 16) : 0; rest; rest &= rest - 1) {
        const int entry = std::countr_zero(rest);
        const int colour = scene_.video.colour(entry, line);
        if (colour != scene_.dominant_colour() && !scene_.has_backdrop(colour)) unbacked_ |= 1u << entry;
    }
}

// Only the page's first cell is tested to tell whether the page is known. If it is not, a point
// left of the screen's middle looks one page to the right and any other one page to the left;
// while a map is followed the result is clamped to its width.
[[gnu::noinline]] ColourSet TilePainter::page_colours(int x, int y) {
    const MapView& map = scene_.map;
    int column = x >> 8;
    const int row = base::floor_div(y, kGameHeight);
    if (map.cell(column * kScreenColumns, row * kScreenRows) == kUnknownCell) {
        column += x < scene_.camera_x + kGameWidth / 2 ? 1 : -1;
        if (scene_.following) column = std::clamp(column, 0, std::max(map.width / kScreenColumns - 1, 0));
    }
    // A page is scanned only when its key is new. The table holds palette entries rather than
    // colours, so the last line can translate them under the palette of the present picture.
    const auto [page, made] = caches_.pages.pages.try_emplace(row + column * 256, 0);
    for (int at = 0; made && at < kScreenColumns * kScreenRows; ++at) {
        const u16 word =
            map.cell(column * kScreenColumns + at % kScreenColumns, row * kScreenRows + at / kScreenColumns);
        const u32 entries = word == kUnknownCell ? 0 : tile_entries(*sources_.map_patterns, word);
        // Clearing the lowest bit leaves zero only for a mask of at most one entry, so tiles of
        // mixed colours add nothing: 0b0100 is counted, 0b0110 is not.
        if ((entries & (entries - 1)) == 0) page->second |= entries;
    }
    return scene_.video.colours_of(page->second);
}

u32 TilePainter::page_entries(int x, int y) {
    // The page is split by the side of the screen's middle because page_colours may turn to a
    // different neighbour on each side. At x = 300 the page column is 1 and the first number is 3
    // left of the middle, 2 otherwise.
    const std::array half_page{(x >> 8) * 2 + (x < scene_.camera_x + kGameWidth / 2), base::floor_div(y, kGameHeight)};
    if (!page_entries_ || half_page != entries_page_) {
        entries_page_ = half_page;
        // Kept beside the entries because row_key puts these colours into the key.
        page_colours_ = page_colours(x, y);
        page_entries_ = scene_.video.entries_in(page_colours_, line_);
    }
    return *page_entries_;
}

RowPlace TilePainter::place_of(const TileRun& run, const TileLook& look) {
    RowPlace place;
    const int half = palette_base(run.word);
    place.reached = (reached_ >> half) & look.used;
    if (!scene_.art) return place;
    // This must precede the return for solid tiles: it also refreshes page_colours_, which the key
    // of every tile uses in this case. Colours the tile does not use count as present, so with
    // used = 0b0110 and only 0b0010 on the page, bit 2 alone is clear.
    if (scene_.king_robe) place.on_page = static_cast<u16>(page_entries(run.x, run.y) >> half | ~look.used);
    if (scene_.split_backdrop) {
        place.under_water = game_y_ >= build_.out.water_y;
        place.over_water = game_y_ <= build_.out.water_y + 7;
    }
    if (is_solid(run.word)) return place;
    if (look.sways) {
        const int last = run.x + run.count - 1;
        place.sway = caches_.sway.offset(build_.number, run.x, run.y);
        // A run has at most 8 pixels, so it can cross only one 16-pixel boundary. From x = 28 the
        // next column begins at pixel 16 - 12 = 4.
        if (last >> 4 != run.x >> 4) {
            place.next_sway = caches_.sway.offset(build_.number, last, run.y);
            place.next_from = 16 - (run.x & 15);
        }
    }
    if (castle_.active()) {
        // A pocket is asked for only where the tile is all backdrop and holds no water. Water and
        // boiling tiles set the castle flag without being pockets, which is enough to keep them
        // out of the shared store.
        place.pocket = look.all_backdrop && !look.has_water && castle_.pocket(run.x >> 3, run.y >> 3);
        place.castle = place.pocket || look.has_water || is_boiling_tile(run.word);
        if (place.pocket && scene_.king_robe)
            place.on_page = holds(page_colours(run.x, run.y), kWaterBlue) ? 0xFFFF : 0;
    }
    return place;
}

void TilePainter::start_run(u16 tile, int column, int count, int row, bool from_map, int x, int y) {
    // The kept cell is copied into the run before it is cleared, so it reaches this run and cannot
    // leak into the next one.
    run_.tile = {tile, column, row, count, from_map, x, y, kept_pattern_, kept_cell_};
    use_cell(-1, nullptr);
    run_.look = &caches_.looks.look(tile, from_map, run_.tile.kept);
    run_.place = place_of(run_.tile, *run_.look);
    // When the run stays within one sway column, next_place is left as it was; no pixel of the run
    // reads it then.
    if (run_.place.next_from < count) {
        run_.next_place = run_.place;
        run_.next_place.sway = run_.place.next_sway;
    }
}

/// The entry of a tile row at its place. Made anew, empty, when it was made for another key.
TileRow& TilePainter::row_entry(u16 tile, int col, int row, bool from_map, int x, int y, int column) {
    const int left = x - col;
    const int kept = run_.tile.kept_cell;
    // The pixels of one row painted one at a time ask for the same entry in turn.
    Memo& memo = memo_;
    // The memo compares the tile's left edge, not the pixel's x, so all pixels of one tile row
    // match it.
    if (memo.entry && memo.tile == tile && memo.row == row && memo.x == left && memo.y == y && memo.kept == kept &&
        memo.from_map == from_map && memo.column == column) {
        return *memo.entry;
    }
    const TileLook& look = *run_.look;
    const TileRun run{tile, col, row, 1, from_map, x, y, run_.tile.kept, kept};
    const PutCache& cache = cache_;
    const TileRowKey key = row_key(run, look.used, run_.place.reached, run_place(run), column);
    // An entry of one column lies in the slot of the cell that its pixel falls in.
    const std::size_t index = cache.index_of(cache.slot_of(from_map, column < 0 ? left : x), y);
    TileRow& entry = cache_.put_entries[index];
    // The key is compared as raw bytes, so each field counts, and so would any padding. Pixels
    // that depend on the water's depth are good only for the generation they were painted in.
    const auto fits = [&](const RowVersion& version) {
        return std::memcmp(&version.key, &key, sizeof key) == 0 &&
               (!version.depth_dependent || version.depth_gen == cache.depth_generation);
    };
    const bool found = fits(entry);
    if (!found) {
        // Only a row that another palette took the place of may come back, and then only painted as it is wanted now.
        TileRowKey repainted = entry.key;
        repainted.palette_id = key.palette_id;
        const bool palette_only = std::memcmp(&repainted, &key, sizeof key) == 0;
        auto old = palette_only ? std::ranges::find_if(entry.old, fits) : entry.old.end();
        if (old != entry.old.end()) {
            // Only the version part changes places, so the row painted under the present palette
            // is kept for its return.
            std::swap(static_cast<RowVersion&>(entry), *old);
        } else {
            // The present version is saved before make_entry empties it. The two old places are
            // filled in turn.
            entry.old[entry.next_old] = entry;
            entry.next_old ^= 1;
            make_entry(entry, key, run, look, run_.place);
        }
    }
    // What may change where the key does not is asked once a picture.
    if (!found || entry.checked != cache.put_pictures) note_look(entry, run, look);
    memo = {tile, row, left, y, kept, column, from_map, &entry};
    return entry;
}

/// Whether the row may be copied can change from picture to picture even where its key does not: a swaying tile, or a
/// cell's remembered pattern that the video memory no longer holds. It is a test of the look, written only when it
/// changes, so that rows that are merely read stay clean in the processor's cache.
void TilePainter::note_look(TileRow& entry, const TileRun& run, const TileLook& look) const {
    const bool uncacheable = (look.sways && !is_solid(run.word)) || look.kept_pattern;
    const bool backdrop_look = look.all_backdrop && !look.has_water;
    const s32 picture = cache_.put_pictures;
    // The used colours and the two look flags are kept here so that copy_painted_row can build its
    // key and test the castle without first fetching the look.
    if (entry.uncacheable != uncacheable || entry.checked != picture || entry.used != look.used ||
        entry.backdrop_look != backdrop_look || entry.water_look != look.has_water) {
        entry.uncacheable = uncacheable;
        entry.checked = picture;
        entry.used = look.used;
        entry.backdrop_look = backdrop_look;
        entry.water_look = look.has_water;
    }
}

/// The first copy of an entry in a picture asks the look of its tile, whose key has just matched.
bool TilePainter::check_row(TileRow& entry, const TileRun& run) {
    const TileLook& look = caches_.looks.look(run.word, run.from_map, run.kept);
    // Read before note_look overwrites it. The caller built its key with the old mask, so a
    // different one means that the match proves nothing and paint_run must decide.
    const u16 used = entry.used;
    note_look(entry, run, look);
    return look.used == used;
}

void TilePainter::make_entry(TileRow& entry, const TileRowKey& key, const TileRun& run, const TileLook& look,
                             const RowPlace& place) {
    entry.key = key;
    entry.depth_gen = cache_.depth_generation;
    entry.empty();
    const ArtPack::Tile& art = look.art;
    // The castle's holes in its water are found by the map around them, so no tile that holds water is shared.
    if (key.column_key != 0 || place.castle || (scene_.gk_gap && look.has_water) || art.material) {
        // A slot of -1 keeps the row out of the store in both directions.
        entry.store_slot = -1;
    } else if (art.count > 1) {
        // Which variant a place shows depends on its position, so the slot is the variant's
        // number. Places left of the level or off the 8-pixel grid are not shared.
        entry.store_slot = key.x >= 0 && key.x % 8 == 0 ? scene_.art->variant(art, key.x, run.y) : -1;
    } else {
        entry.store_slot = 0;
    }
    if (entry.store_slot >= 0) take_from_store(entry);
}

void TilePainter::take_from_store(TileRow& entry) {
    const auto key = store_key(entry);
    // Different keys can fall on the same index, so the full key is compared, and a row made under
    // other settings is refused.
    const StoreRow& stored = cache_.put_rows[store_index(key)];
    if (stored.key != key || stored.settings_gen != entry.key.settings_gen) return;
    // Such a row remembers one row of the material layer, which belongs to its own level row and
    // would be wrong at another height.
    if (stored.material_kind == MaterialKind::ByTopsRow && stored.y != entry.key.y) return;
    entry.words = stored.words;
    // Rows are put in the store only once all eight pixels are known.
    entry.known = 0xFF;
    entry.water = stored.water;
    entry.material = stored.material;
    entry.material_kind = stored.material_kind;
    entry.material_entry = stored.material_entry;
    entry.material_row = stored.material_row;
    entry.material_gen = stored.material_gen;
    entry.material_layer = stored.material_layer;
}

void TilePainter::put_in_store(const TileRow& entry) {
    const auto key = store_key(entry);
    // Whatever lay at this index is overwritten. The settings generation and level row are saved
    // beside the key because the key does not hold them.
    cache_.put_rows[store_index(key)] = {
        .key = key,
        .settings_gen = entry.key.settings_gen,
        .y = entry.key.y,
        .water = entry.water,
        .material = entry.material,
        .material_kind = entry.material_kind,
        .material_entry = entry.material_entry,
        .material_row = entry.material_row,
        .material_gen = entry.material_gen,
        .material_layer = entry.material_layer,
        .words = entry.words,
    };
}

// A row passes only when all its pixels can be replayed. copy_row relies on this: it uses the
// result of replayed without asking whether there is one.
bool TilePainter::complete(const TileRow& entry) const {
    if (entry.known != 0xFF || entry.uncacheable || entry.volatile_pixels) return false;
    return entry.material_kind != MaterialKind::ByTopsRow ||
           entry.material_gen == cache_.tops_gen[entry.material_entry];
}

/// The stored word of a known pixel, its sampled colour taken anew; none when it must be painted again.
std::optional<u32> TilePainter::replayed(const TileRow& entry, int index, int canvas_x) const {
    const u32 word = entry.words[index];
    if (!(entry.material >> index & 1)) return word;
    const ArtPack::Layer& layer = *entry.material_layer;
    // The colour is sampled at the present canvas position, so the same stored row gives the right
    // texture wherever it is copied.
    if (entry.material_kind == MaterialKind::ByCanvasRow) return recoloured(word, layer_rgb(layer, canvas_x, game_y_));
    if (entry.material_gen != cache_.tops_gen[entry.material_entry]) return std::nullopt;
    return recoloured(word, layer_rgb(layer, canvas_x, entry.material_row));
}

/// The run's look and place serve each of its pixels; only the plant's sway may change along it.
void TilePainter::pixel(u32* dst, u16 tile, int col, int row, bool from_map, int x, int y, TileRow* entry, int index) {
    // The difference is the pixel's index in the run, since `col` counts from the tile's edge.
    const RowPlace& place = col - run_.tile.column < run_.place.next_from ? run_.place : run_.next_place;
    const TileRun one{tile, col, row, 1, from_map, x, y, run_.tile.kept, run_.tile.kept_cell};
    const RunPainting painting{build_, castle_, one, *run_.look, place, sources_, line_};
    const int at = static_cast<int>(dst - build_.out.canvas.data());
    const TilePixel pixel = tile_pixel(painting, 0, canvas_x_of(dst), game_y_);
    build_.canvas.put(at, pixel.flags | pixel.rgb);
    // The four parts run left to right, then down: part 2 is x 0, y 1 of the block.
    for (int sub = 0; pixel.has_block && sub < 4; ++sub) {
        build_.canvas.edit_sub_pixel(at, sub & 1, sub >> 1) = pixel.block[sub] | kOpaque;
    }
    if (pixel.water_mark) build_.planes.water_marks[at] = 1;
    if (pixel.textured) {
        build_.planes.material_mask[at] = 1;
        build_.planes.material_colour[at] = sources_.rgb(pixel.colour);
        build_.planes.any_material = true;
    }
    if (!entry) return;

    const PixelInfo& info = pixel.info;
    const u8 bit = static_cast<u8>(1 << index);
    // The pixel is not marked as known, so it is painted anew each time and keeps the row from
    // counting as complete.
    if (info.is_volatile) {
        entry->volatile_pixels |= bit;
        return;
    }
    if (info.material_kind != MaterialKind::None) {
        const s32 generation = info.material_kind == MaterialKind::ByTopsRow ? cache_.tops_gen[info.palette_entry] : 0;
        // The first sampled pixel settles the entry's material. A later one that differs cannot be
        // described by the same fields and is treated as volatile.
        if (!entry->material) {
            entry->material_layer = info.layer;
            entry->material_kind = info.material_kind;
            entry->material_entry = info.palette_entry;
            entry->material_row = static_cast<s16>(info.layer_row);
            entry->material_gen = generation;
        } else if (!same_material(*entry, info, generation)) {
            entry->volatile_pixels |= bit;
            return;
        }
        entry->material |= bit;
    }
    entry->words[index] = pixel.flags | pixel.rgb;
    entry->known |= bit;
    if (info.water_mark) entry->water |= bit;
    if (info.depth_dependent) {
        // The generation is stamped by the first pixel that depends on depth, since those kept
        // before it hold at any depth. Later ones must not move the stamp, or older pixels would
        // seem current.
        if (!entry->depth_dependent) entry->depth_gen = cache_.depth_generation;
        entry->depth_dependent |= bit;
    }
    if (info.tinted) entry->tinted |= bit;
    // The last missing pixel completes the row and shares it.
    if (entry->known == 0xFF && entry->store_slot >= 0) put_in_store(*entry);
}

void TilePainter::cached_pixel(TileRow& entry, u32* dst, u16 tile, int col, int row, bool from_map, int x, int y,
                               int index) {
    // A hole in the castle's water shows the water, whatever the row was painted as before.
    if (entry.uncacheable || run_.place.pocket) return pixel(dst, tile, col, row, from_map, x, y, nullptr, index);
    if (!(entry.known >> index & 1)) return pixel(dst, tile, col, row, from_map, x, y, &entry, index);
    const std::optional<u32> word = replayed(entry, index, canvas_x_of(dst));
    // Painted without the entry on purpose: its material generation is out of date, so recording
    // the pixel would find a mismatch and mark it volatile.
    if (!word) return pixel(dst, tile, col, row, from_map, x, y, nullptr, index);
    *dst = *word;
    if (entry.water >> index & 1) build_.planes.water_marks[dst - build_.out.canvas.data()] = 1;
}

/// A complete row: a copy of its words, with the water marked and the sampled pixels coloured anew.
void TilePainter::copy_row(u32* dst, int column, int count, const TileRow& entry) {
    // A count of 8 implies column 0, because a run never passes the end of its tile.
    if (count == 8) {
        std::memcpy(dst, entry.words.data(), sizeof entry.words);
    } else {
        std::copy_n(&entry.words[column], count, dst);
    }
    u8* marks = entry.water ? &build_.planes.water_marks[dst - build_.out.canvas.data()] : nullptr;
    if (entry.water == 0xFF && count == 8) {
        std::memset(marks, 1, 8);
    } else if (entry.water) {
        // Bit 0 now stands for the run's first pixel. Dry pixels are written as 0 here, while a
        // row with no water at all leaves the marks untouched.
        const unsigned water = entry.water >> column;
        for (int i = 0; i < count; ++i) marks[i] = water >> i & 1;
    }
    // With material 0b00010100, column 2 and count 3, the mask is 0b101, so pixels 0 and 2 of the
    // run are coloured anew.
    const unsigned sampled = (entry.material >> column) & ((1u << count) - 1);
    for (unsigned rest = sampled; rest; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        dst[i] = *replayed(entry, column + i, canvas_x_of(dst + i));
    }
}

/// Runs some twenty thousand times a picture. Inlining all but the rare paths keeps a row's key in registers.
[[gnu::flatten]] void TilePainter::paint_run(u32* dst, u16 tile, int column, int count, int row, bool from_map, int x,
                                             int y) {
    start_run(tile, column, count, row, from_map, x, y);
    // The answer depends on the run's place, so start_run has to come first.
    if (painted_directly()) {
        for (int i = 0; i < count; ++i) pixel(dst + i, tile, column + i, row, from_map, x + i, y, nullptr, 0);
        return;
    }
    TileRow& entry = row_entry(tile, column, row, from_map, x, y, -1);
    // A hole in the castle's water shows the water, whatever the row was painted as before.
    if (run_.place.pocket) {
        for (int i = 0; i < count; ++i) pixel(dst + i, tile, column + i, row, from_map, x + i, y, nullptr, 0);
        return;
    }
    if (complete(entry)) return copy_row(dst, column, count, entry);
    for (int i = 0; i < count; ++i) cached_pixel(entry, dst + i, tile, column + i, row, from_map, x + i, y, column + i);
}

/// With the row cache, a map tile that lies off the 8-pixel grid keeps an entry for each of its columns.
void TilePainter::paint_pixel(u32* dst, u16 tile, int column, int row, bool from_map, int x, int y) {
    start_run(tile, column, 1, row, from_map, x, y);
    if (painted_directly()) return pixel(dst, tile, column, row, from_map, x, y, nullptr, 0);
    // At x = 21 and column 2 the tile begins at 19, off the grid. Its entry is keyed to column 2
    // and uses only pixel 21 & 7 = 5, so it never becomes complete and is read pixel by pixel.
    const bool off_grid = from_map && ((x - column) & 7) != 0;
    TileRow& entry = row_entry(tile, column, row, from_map, x, y, off_grid ? column : -1);
    cached_pixel(entry, dst, tile, column, row, from_map, x, y, off_grid ? x & 7 : column);
}

void TilePainter::paint_fill_row(u32* dst, int count, int game_x, int x, int y) {
    use_cell(-1, nullptr);
    Planes& planes = build_.planes;
    const int at = static_cast<int>(dst - build_.out.canvas.data());
    // Painting a pixel only ever sets this mask, so marks left from what was here before are
    // cleared first.
    if (scene_.art_materials) std::fill_n(&planes.material_mask[at], count, 0);
    const BlockWords& block = scene_.water_block;
    // The block is two tiles by two, laid out by level position: x = 24, y = 8 takes word 1 * 2 +
    // 1 = 3. An unknown first word falls back to the single water tile.
    const u16 word = block[0] != kUnknownCell ? block[(y >> 3 & 1) * 2 + (x >> 3 & 1)] : scene_.water_tile;
    if (word != kUnknownCell) {
        paint_run(dst, word, x & 7, count, y & 7, true, x, y);
    } else {
        // Without a water tile the backdrop must be set, since its first layer is read below. The
        // water line itself takes layer row 16.
        const bool paired = scene_.water_backdrop == build_.out.backdrop_c;
        const u32 flags = kPainted | kFromMap | (paired ? kBackdrop | kSecondBackdrop : kSeenThrough);
        const int depth = game_y_ - build_.out.water_y + 16;
        const bool large = build_.canvas.scale() > 1;
        for (int i = 0; i < count; ++i) {
            build_.canvas.put(at + i,
                              flags | layer_rgb(scene_.water_backdrop->layers[0], game_x + i + kGameLeft, depth));
            if (large) build_.canvas.keep_block(at + i);  // the water's colour, and nothing finer, at scale 2 too
        }
    }
    std::fill_n(&planes.water_marks[at], count, 1);
}

bool TilePainter::paint_wing_run(int game_x, WallFill& walls, const CellStore& cells, int word, int source_x,
                                 int source_y, int length) {
    const int x = game_x + scene_.camera_x, y = game_y_ + scene_.camera_y;
    if (!scene_.put_cache || word < 0 || length < 2 || !walls.edge().clear()) return false;
    // Source and target must lie at the same column of a tile, or the copied row would be off the
    // grid: 42 and 98 agree, both being 2 mod 8.
    if ((source_x & 7) != (x & 7)) return false;
    // The query below changes the edge, so the state for the first pixel is kept and put back when
    // the run is refused.
    const WallFill::Edge first = walls.edge();
    int last_x = 0, last_y = 0;
    // Only the last pixel is asked. The run stays within one tile, so the same word, the same
    // source row and a source x moved by length - 1 stand for all between; from 42 with length 6
    // it must be 47.
    const int last = walls.query(x + length - 1, y, last_x, last_y);
    if (last != word || !walls.edge().clear() || last_x != source_x + length - 1 || last_y != source_y) {
        walls.restore(first);
        return false;
    }
    const u16 tile = static_cast<u16>(word);
    const int cell = scene_.map.index(source_x >> 3, source_y >> 3);
    const Pattern* kept = cell_record(cells, cell, tile);
    // Must directly precede the painting call, which uses it up.
    use_cell(kept ? cell : -1, kept);
    paint_run(build_.out.canvas.data() + line_index_ + game_x, tile, source_x & 7, length, source_y & 7, true, x, y);
    return true;
}

/// The pixel is painted once, as it lies in the cell that the run covers, and copied along unless its own drawing
/// depends on where it lies.
[[gnu::noinline, gnu::flatten]] void TilePainter::paint_spread(u32* dst, u16 tile, int column, int count, int row,
                                                               bool from_map, int x, int y, int spread) {
    // Saved because the first painting call clears them, and the loop at the end names the same
    // cell for each pixel.
    const int kept_cell = kept_cell_;
    const Pattern* kept = kept_pattern_;
    const TileLook& look = caches_.looks.look(tile, from_map, kept);
    // Where the pattern has one colour and no drawn art, each of its columns looks like the others.
    if (!look.art.frames && (look.used & (look.used - 1)) == 0)
        return paint_run(dst, tile, column, count, row, from_map, x, y);
    // The place that the shown column has in the covered cell: with x = 43, column 3 and spread 6
    // it is 46.
    const int spread_x = x - column + spread;
    paint_run(dst, tile, spread, 1, row, from_map, spread_x, y);
    const u8 bit = static_cast<u8>(1 << spread);
    if (!painted_directly() && !run_.place.pocket) {
        const TileRow& entry = row_entry(tile, spread, row, from_map, spread_x, y, -1);
        // The word may be repeated only if it was kept and does not vary. A sampled pixel takes
        // its colour from its canvas position, so those go through the loop below.
        if ((entry.known & bit) && !(entry.material & bit) && !entry.uncacheable) {
            std::fill_n(dst + 1, count - 1, *dst);
            if (entry.water & bit) {
                // The fill copies canvas words only; the water marks lie in a plane of their own
                // and must follow.
                std::fill_n(&build_.planes.water_marks[dst + 1 - build_.out.canvas.data()], count - 1, u8{1});
            }
            return;
        }
    }
    for (int i = 1; i < count; ++i) {
        use_cell(kept_cell, kept);
        paint_run(dst + i, tile, spread, 1, row, from_map, x + i, y);
    }
}

}  // namespace render
