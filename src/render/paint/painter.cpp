#include "render/paint/painter.h"

#include <cmath>

#include "base/numbers.h"
#include "render/scene/backdrops.h"

namespace render {
namespace {

constexpr int kKeyedVariants = 256;

u8 columns_of(const TileRun& run) { return static_cast<u8>(((1 << run.count) - 1) << run.column); }

int sway_offset(u32 number, int x, int y) {
    return static_cast<int>(std::lround(std::sin(number * 0.07 - y * 0.18 + (x >> 4) * 0.9) * 1.1));
}

u64 pack_place(const TileRun& run, const RowPlace& place, int variant) {
    const int small =
        run.row | run.from_map << 3 | place.under_water << 4 | place.over_water << 5 | (place.sway & 3) << 6;
    return run.word | static_cast<u64>(small | variant << 8) << 16 | u64{place.reached} << 32 |
           u64{place.on_page} << 48;
}

/// Adds a freshly painted pixel to its row, unless it cannot be replayed from there.
void record(TileRow& row, int column, const TilePixel& pixel) {
    if (pixel.is_volatile) return;
    const u8 bit = static_cast<u8>(1 << column);
    if (pixel.scenery.layer) {
        if (row.sampled && pixel.scenery != Scenery{row.material_layer, row.material_entry}) return;
        row.material_layer = pixel.scenery.layer;
        row.material_entry = static_cast<s8>(pixel.scenery.top_entry);
        row.sampled |= bit;
    }
    row.words[column] = pixel.flags | pixel.rgb;
    row.known |= bit;
    if (pixel.water_mark) row.water |= bit;
    if (pixel.textured) row.textured |= bit;
}

}  // namespace

TilePainter::TilePainter(Build& build, PaintCaches& caches)
    : build_(build), scene_(build.scene), caches_(caches), castle_(build, caches.depths) {}

void TilePainter::begin_row(int game_y) {
    game_y_ = game_y;
    const int line = std::clamp(game_y, 0, kGameHeight - 1);
    if (line_ < 0 || scene_.video.lines[line].cram != scene_.video.lines[line_].cram) {
        line_ = line;
        caches_.looks.use_palette(build_, line, caches_.rows.put_key);
        page_entries_.reset();
    }
    reached_ = 0;
    for (u32 rest = scene_.backdrop_screen ? scene_.major_colours : 0; rest != 0; rest &= rest - 1) {
        const int entry = std::countr_zero(rest);
        reached_ |= u32{game_y + scene_.camera_y >= scene_.tops[entry]} << entry;
    }
}

[[gnu::noinline]] ColourSet TilePainter::page_colours(int x, int y) {
    const MapView& map = scene_.map;
    Page page{x >> 8, base::floor_div(y, kGameHeight)};
    if (map.cell(page.column * kScreenColumns, page.row * kScreenRows) == kUnknownCell) {
        page.column += x < scene_.camera_x + kGameWidth / 2 ? 1 : -1;
        page.column = std::clamp(page.column, 0, std::max(map.width / kScreenColumns - 1, 0));
        page.row = std::clamp(page.row, 0, std::max(map.height / kScreenRows - 1, 0));
    }
    for (const Page& known : pages_) {
        if (known.column == page.column && known.row == page.row) return known.colours;
    }
    u32 flat_entries = 0;
    for (int at = 0; at < kScreenColumns * kScreenRows; ++at) {
        const u16 word =
            map.cell(page.column * kScreenColumns + at % kScreenColumns, page.row * kScreenRows + at / kScreenColumns);
        const u32 entries = word == kUnknownCell ? 0 : tile_entries(*scene_.map_tiles, word);
        if ((entries & (entries - 1)) == 0) flat_entries |= entries;
    }
    page.colours = scene_.video.colours_of(flat_entries);
    pages_.push_back(page);
    return page.colours;
}

u32 TilePainter::page_entries(int x, int y) {
    const std::array half_page{(x >> 8) * 2 + (x < scene_.camera_x + kGameWidth / 2), base::floor_div(y, kGameHeight)};
    if (!page_entries_ || half_page != entries_page_) {
        entries_page_ = half_page;
        page_entries_ = scene_.video.entries_in(page_colours(x, y), line_);
    }
    return *page_entries_;
}

RowPlace TilePainter::place_of(const TileRun& run, const TileLook& look) {
    RowPlace place;
    if (!scene_.art) return place;
    const int half = palette_base(run.word);
    place.reached = (reached_ >> half) & look.used;
    if (scene_.king_robe) place.on_page = static_cast<u16>(page_entries(run.x, run.y) >> half | ~look.used);
    if (scene_.split_backdrop) {
        place.under_water = game_y_ >= build_.out.water_y;
        place.over_water = game_y_ <= build_.out.water_y + 7;
    }
    if (is_solid(run.word)) return place;
    if (look.sways) place.sway = sway_offset(build_.number, run.x, run.y);
    if (castle_.active()) {
        place.pocket = look.all_backdrop && !look.has_water && castle_.pocket(run.x >> 3, run.y >> 3);
        place.castle = place.pocket || look.has_water || is_boiling_tile(run.word);
        if (place.pocket && scene_.king_robe)
            place.on_page = holds(page_colours(run.x, run.y), kWaterBlue) ? 0xFFFF : 0;
    }
    return place;
}

TileRow* TilePainter::cached_row(const TileRun& run, const TileLook& look, const RowPlace& place) {
    RowCache& cache = caches_.rows;
    if (!scene_.put_cache || (place.castle && !scene_.castle_fill)) return nullptr;
    const int left = run.x - run.column;
    const bool one_variant = look.art.count < 2 || (left >= 0 && left % 8 == 0 && look.art.count <= kKeyedVariants);
    if (one_variant && !look.art.material && !place.castle) {
        const int variant = look.art.count < 2 ? 0 : scene_.art->variant(look.art, left, run.y);
        return &cache.shared_row({look.stamp, pack_place(run, place, variant)});
    }
    u64 stamp = mix_key(look.stamp, u64{static_cast<u32>(left)} << 32 | static_cast<u32>(run.y));
    if (look.art.material) stamp = mix_key(stamp, static_cast<u32>(material_drift(*look.art.material, build_.number)));
    if (place.castle) stamp = mix_key(mix_key(stamp, cache.depth_key), scene_.video.colour(kSpeckIndex, line_));
    return &cache.row_entry({stamp, pack_place(run, place, 0)}, left, run.y);
}

void TilePainter::mark_material(int at, int colour) {
    build_.planes.material_mask[at] = 1;
    build_.planes.material_colour[at] = scene_.rgb(colour);
    build_.planes.any_material = true;
}

void TilePainter::copy_pixels(int game_x, const TileRun& run, const TileLook& look, int sway, const TileRow& row) {
    const int at = game_index(game_x, game_y_);
    u32* words = &build_.out.canvas[at];
    if (run.count == 8) {
        std::memcpy(words, row.words.data(), sizeof row.words);
    } else {
        std::copy_n(&row.words[run.column], run.count, words);
    }
    if (row.water == 0xFF && run.count == 8) {
        std::memset(&build_.planes.water_marks[at], 1, 8);
    } else if (row.water) {
        u8* marks = &build_.planes.water_marks[at];
        const unsigned water = row.water >> run.column;
        for (int i = 0, count = run.count; i < count; ++i) marks[i] = water >> i & 1;
    }
    const auto each_pixel = [&](u8 columns, auto visit) {
        for (unsigned rest = (columns & columns_of(run)) >> run.column; rest; rest &= rest - 1)
            visit(std::countr_zero(rest));
    };
    if (row.sampled) {
        const ArtPack::Layer& layer = *row.material_layer;
        const u32* pixels = layer_row(layer, Scenery{&layer, row.material_entry}.layer_y(scene_, game_y_, run.y));
        const int first = (game_x + kGameLeft) % layer.width;
        each_pixel(row.sampled, [&](int i) {
            words[i] = recoloured(words[i], pixels[first + i < layer.width ? first + i : (first + i) % layer.width]);
        });
    }
    each_pixel(row.textured, [&](int i) {
        mark_material(at + i, look.colours[look.values[source_pixel(run, look, sway, run.column + i)]]);
    });
}

[[gnu::noinline]] void TilePainter::paint_pixels(int game_x, const TileRun& run, const TileLook& look, RowPlace place,
                                                 TileRow* row) {
    const RunPainting painting{build_, castle_, run, look, place, line_};
    for (int i = 0; i < run.count; ++i) {
        const int at = game_index(game_x + i, game_y_);
        const TilePixel pixel = tile_pixel(painting, i, game_x + kGameLeft, game_y_);
        build_.canvas.put(at, pixel.flags | pixel.rgb);
        for (int sub = 0; pixel.has_block && sub < 4; ++sub) {
            build_.canvas.edit_sub_pixel(at, sub & 1, sub >> 1) = pixel.block[sub] | kOpaque;
        }
        if (pixel.water_mark) build_.planes.water_marks[at] = 1;
        if (pixel.textured) mark_material(at, pixel.colour);
        if (row) record(*row, run.column + i, pixel);
    }
}

/// Runs some twenty thousand times a picture. Inlining all but the rare paths keeps a row's key in registers.
[[gnu::flatten]] void TilePainter::paint_run(int game_x, const TileRun& run) {
    const TileLook& look = caches_.looks.look(run.word, run.from_map, run.kept);
    const RowPlace place = place_of(run, look);
    TileRow* row = cached_row(run, look, place);
    if (row && (columns_of(run) & ~row->known) == 0) {
        copy_pixels(game_x, run, look, place.sway, *row);
    } else {
        paint_pixels(game_x, run, look, place, row);
    }
}

/// The pixel is painted once, as it lies in the cell that the run covers, and copied along unless its own drawing
/// depends on where it lies.
[[gnu::noinline, gnu::flatten]] void TilePainter::paint_spread(int game_x, const TileRun& run, int column) {
    const TileLook& look = caches_.looks.look(run.word, run.from_map, run.kept);
    // Where the pattern has one colour and no drawn art, each of its columns looks like the others.
    if (!look.art.frames && (look.used & (look.used - 1)) == 0) return paint_run(game_x, run);
    const TileRun one{run.word, column, run.row, 1, run.from_map, run.x - run.column + column, run.y, run.kept};
    const RowPlace place = place_of(one, look);
    TileRow* row = cached_row(one, look, place);
    const u8 bit = static_cast<u8>(1 << column);
    if (row && !(row->known & bit)) paint_pixels(game_x, one, look, place, row);
    if (!row || !(row->known & bit) || (row->textured & bit)) {
        for (int i = 0; i < run.count; ++i)
            paint_run(game_x + i, {run.word, column, run.row, 1, run.from_map, run.x + i, run.y, run.kept});
        return;
    }
    TileRow along = *row;
    along.words.fill(row->words[column]);
    along.known = 0xFF;
    along.water = row->water & bit ? 0xFF : 0;
    along.sampled = row->sampled & bit ? 0xFF : 0;
    along.textured = 0;
    copy_pixels(game_x, run, look, place.sway, along);
}

}  // namespace render
