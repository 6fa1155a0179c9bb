/*
 * Turns one pixel of a tile run into a colour and a set of flags. `tile_pixel` finds the pattern
 * pixel and its console colour, then passes one `TilePixel` by reference through steps that may
 * replace either: pack art, colour backdrops, the shop floor, the interlude, the castle's water,
 * lettering and the mesh. Their order matters, since later steps read what earlier ones left in
 * `see_through`, `scenery` and the flags. Without an art pack the work ends after the shop floor.
 */
#include "render/paint/tile_pixel.h"

#include "render/paint/castle_water.h"
#include "render/scene/backdrops.h"
#include "render/switches.h"

namespace render {
namespace {

constexpr u32 kBothBackdrops = kBackdrop | kSecondBackdrop;

// Map runs never match, as their x and y can be places in the level, which do not index a
// picture-sized mask. The bounds are tested before the byte is read.
bool masked(ByteSpan mask, const TileRun& run, const TilePixel& pixel) {
    return !mask.empty() && !run.from_map && pixel.x < kGameWidth && pixel.y < kGameHeight &&
           mask[pixel.y * kGameWidth + pixel.x];
}

void apply_art(const RunPainting& painting, TilePixel& pixel) {
    const Scene& scene = painting.build.scene;
    const ArtPack::Tile& art = painting.look.art;
    const int scale = scene.art_scale;
    int x = pixel.x;
    if (art.material) {
        pixel.is_volatile = true;
        pixel.textured = art.material->jitter && !pixel.background;
        // The art is sampled farther along as the build number grows: at number 80 a step of 3
        // gives 80 / 8 × 3 = 30 pixels. Hence the pixel is volatile.
        x += material_drift(*art.material, painting.build.number);
    }
    for (int sub = 0; sub < scale * scale; ++sub) {
        const int right = sub & 1, down = sub >> 1;
        // `source` already allows for flips, but the halves within a pixel must be mirrored too.
        // At scale 2 with `kFlipX`, pattern column 3 gives the left half art column 7 and the
        // right half column 6.
        const int column = (pixel.source & 7) * scale + (painting.run.word & kFlipX ? scale - 1 - right : right);
        const int row = (pixel.source >> 3) * scale + (painting.run.word & kFlipY ? scale - 1 - down : down);
        const u32 drawn = scene.art->pixel(art, column, row, x * scale + right, pixel.y * scale + down);
        pixel.block[sub] = drawn & kArtOpaque      ? drawn & kRgbMask
                           : drawn == kArtBackdrop ? painting.sources.rgb(scene.dominant_colour())
                                                   : pixel.rgb;
        // Flags hold for the whole pixel, so the top left sub-pixel alone decides; it also becomes
        // the canvas colour below.
        if (sub == 0) pixel.see_through = drawn == kArtBackdrop;
    }
    pixel.rgb = pixel.block[0];
    pixel.has_block = scale > 1;
}

bool on_page(const RunPainting& painting, const TilePixel& pixel) { return painting.place.on_page >> pixel.value & 1; }

bool is_pair_colour(const Scene& scene, int colour) {
    return colour == scene.pair_colours[0] || colour == scene.pair_colours[1];
}

/// The flags of a pixel that shows one of the frame's two backdrops; 0 for any other.
u32 pair_flags(const RunPainting& painting, const TilePixel& pixel) {
    const Scene& scene = painting.build.scene;
    // In the surface's own tile row both `under_water` and `over_water` hold, so the colour
    // decides: water blue gets both flags, sky blue only the first.
    if (scene.split_backdrop && pixel.colour == kWaterBlue && painting.place.under_water) return kBothBackdrops;
    if (scene.split_backdrop && pixel.colour == kSkyBlue && painting.place.over_water) return kBackdrop;
    if (!is_pair_colour(scene, pixel.colour) || !on_page(painting, pixel)) return 0;
    return pixel.colour == scene.pair_colours[1] ? kBothBackdrops : kBackdrop;
}

/// A second background colour, such as the sky through a window, gets the farthest layer of its own backdrop.
Scenery scenery_for(const RunPainting& painting, const TilePixel& pixel) {
    const Scene& scene = painting.build.scene;
    if (const auto* flagged = scene.colour_backdrops[pixel.colour]) return {first_layer(flagged)};
    const ArtPack::Backdrop* backdrop = scene.level_backdrops[pixel.colour];
    if (!backdrop || pixel.value == 0 || pixel.colour == scene.dominant_colour() || !on_page(painting, pixel))
        return {};
    const int entry = pixel.value + palette_base(painting.run.word);
    const bool exact = backdrop->variant == scene.level;
    // Hung scenery needs an index whose area has begun by this row; for water the backdrop's
    // variant need not be this level. Index 5 with a palette base of 16 hangs from `tops[21]`, and
    // a pixel on that very line samples layer row 16.
    if ((painting.place.reached >> pixel.value & 1) && (exact || pixel.colour == kWaterBlue)) {
        return {first_layer(backdrop), entry};
    }
    if (pixel.colour == kSkyBlue && (exact || (scene.top_colours >> entry & 1))) return {first_layer(backdrop)};
    return {};
}

void apply_scenery(const RunPainting& painting, TilePixel& pixel) {
    const Scenery scenery = scenery_for(painting, pixel);
    if (!scenery.layer) return;
    const Scene& scene = painting.build.scene;
    pixel.fill_rgb(layer_rgb(*scenery.layer, pixel.canvas_x, scenery.layer_y(scene, pixel.game_y, pixel.y)),
                   scene.art_scale);
    // This must follow `fill_rgb`, which clears `scenery` by way of `set_rgb`.
    pixel.scenery = scenery;
}

u32 backdrop_flags(const RunPainting& painting, const TilePixel& pixel, u32 pair) {
    const Scene& scene = painting.build.scene;
    if (pixel.see_through) return kBackdrop;
    if (scene.crash_water && pixel.colour == kWaterBlue) return kBothBackdrops;
    if (pair != 0) return pair;
    const bool drawn_edge = masked(scene.pale_edge_mask, painting.run, pixel);
    const u32 shop_window = scene.shop && drawn_edge ? kSeenThrough : 0;
    // A pair colour that gets here was refused by `on_page`, so it must not become backdrop merely
    // for being the background colour.
    if (pixel.background && !is_pair_colour(scene, pixel.colour)) {
        return drawn_edge ? shop_window : kBackdrop;
    }
    return pixel.scenery.layer ? kSeenThrough : shop_window;
}

bool on_shop_floor(const RunPainting& painting, const TilePixel& pixel) {
    const Scene& scene = painting.build.scene;
    return scene.shop && !painting.run.from_map && pixel.y >= scene.bottom && pixel.y < kGameHeight;
}

void make_text_box(TilePixel& pixel) { pixel.flags = (pixel.flags & kInFront) | kTextBox; }

void blacken_shop_floor(const Scene& scene, TilePixel& pixel) {
    pixel.set_rgb(0);
    if (pixel.see_through) return;
    if (!scene.art) {
        pixel.flags &= ~kBackdrop;
    } else if (kBoxOld.present()) {
        pixel.flags = (pixel.flags & kInFront) | kPainted;
    } else {
        make_text_box(pixel);
    }
}

void apply_interlude(const TileLook& look, TilePixel& pixel) {
    if (look.interlude_open >> pixel.source & 1) pixel.flags = (pixel.flags | kBackdrop) & ~kSeenThrough;
    // Tested second, so a pixel in both masks ends as text box: `make_text_box` drops the
    // `kBackdrop` just set.
    if ((look.interlude_black >> pixel.source & 1) && !kBoxOld.present()) make_text_box(pixel);
}

/// Bags cast a shadow but take none, and the game's lettering does neither.
void mark_bags_and_text(const RunPainting& painting, TilePixel& pixel) {
    const Scene& scene = painting.build.scene;
    const u16 word = painting.run.word;
    if (painting.look.bag) pixel.flags |= kCastsShadow | kNoShadow;
    if (painting.run.from_map || !base::within(tile_number(word), kFirstFontTile, kLastFontTile)) return;
    const bool talking = scene.mode == ram::Mode::TextBox || scene.mode == ram::Mode::Interlude;
    // While talking, the word's high byte must hold the priority flag and nothing else. On the
    // shop floor the high byte does not matter.
    if (((talking && (word & 0xFF00) == kPriority) || on_shop_floor(painting, pixel)) && !kBoxOld.present()) {
        make_text_box(pixel);
    }
}

void apply_mesh(const RunPainting& painting, const TileLook& look, TilePixel& pixel) {
    if (!((look.mesh_kept | look.mesh_filled) >> pixel.source & 1)) return;
    pixel.set_rgb(painting.sources.rgb(look.mesh_colour));
    // Both kinds lose their backdrop flags first, so a kept pixel ends solid, while a filled one
    // gets `kBackdrop` back but not `kSecondBackdrop`.
    pixel.flags &= ~(kBothBackdrops | kSeenThrough);
    if (look.mesh_filled >> pixel.source & 1) pixel.flags |= kBackdrop | kCastsShadow | kNoShadow;
}

/// What the row cache needs to replay the pixel, or to know that it cannot.
TilePixel& with_info(const RunPainting& painting, TilePixel& pixel, u32 unshaded) {
    // `set_rgb` clears `scenery`, so a pixel blackened or meshed after sampling a layer is
    // recorded as `None`. Filled in earlier, the record would name a layer that no longer shows.
    const Scenery& scenery = pixel.scenery;
    pixel.info = {.is_volatile = pixel.is_volatile,
                  .material_kind = !scenery.layer          ? MaterialKind::None
                                   : scenery.top_entry < 0 ? MaterialKind::ByCanvasRow
                                                           : MaterialKind::ByTopsRow,
                  .layer = scenery.layer,
                  .palette_entry = static_cast<s8>(scenery.top_entry),
                  .water_mark = pixel.water_mark,
                  .depth_dependent = painting.place.castle,
                  .tinted = painting.place.castle && pixel.rgb != unshaded};
    if (scenery.layer) pixel.info.layer_row = scenery.layer_y(painting.build.scene, pixel.game_y, pixel.y);
    return pixel;
}

}  // namespace

TilePixel tile_pixel(const RunPainting& painting, int index, int canvas_x, int game_y) {
    const Scene& scene = painting.build.scene;
    const TileRun& run = painting.run;
    const TileLook& look = painting.look;

    TilePixel pixel{.x = run.x + index, .y = run.y, .canvas_x = canvas_x + index, .game_y = game_y};
    const RowPlace& place = painting.place;
    // With a sway of 2, run column 5 shows pattern column 3 before flips, while column 1 falls
    // outside the tile and shows `sway_pixel`.
    pixel.source = source_pixel(run, look, index < place.next_from ? place.sway : place.next_sway, run.column + index);
    // A plant's sway moves with the picture's counter, and a cell's remembered pattern may go at any time.
    pixel.is_volatile = (look.sways && !is_solid(run.word)) || look.kept_pattern;
    pixel.value = look.values[pixel.source];
    pixel.colour = painting.place.pocket ? kWaterBlue : look.colours[pixel.value];
    // A pocket ignores the tile's own colours, so the look's background bit says nothing about it
    // and the colours themselves are compared.
    pixel.background =
        painting.place.pocket ? console_rgb(kWaterBlue) == scene.backdrop_rgb : look.background >> pixel.value & 1;
    pixel.rgb = painting.sources.rgb(pixel.colour);
    if (look.art && !painting.place.pocket) apply_art(painting, pixel);

    const bool own_colours = masked(scene.open_mask, run, pixel);
    const u32 pair = pair_flags(painting, pixel);
    // This must run before the flags are made, since `backdrop_flags` turns a sampled layer into
    // `kSeenThrough`. Holes and pair colours belong to the frame's backdrops and take no layer
    // here.
    if (scene.backdrop_screen && !own_colours && !pixel.see_through && pair == 0) apply_scenery(painting, pixel);
    pixel.flags = kPainted | backdrop_flags(painting, pixel, pair) | (run.from_map ? kFromMap : 0) |
                  (is_solid(run.word) ? kCastsShadow : 0) | (own_colours ? kNoShadow : 0) |
                  ((run.word & kPriority) && pixel.value != 0 ? kInFront : 0);
    if (pixel.background && on_shop_floor(painting, pixel)) blacken_shop_floor(scene, pixel);
    pixel.water_mark = pixel.colour == kWaterBlue && !pixel.see_through;
    if (!scene.art) return with_info(painting, pixel, pixel.rgb);

    if (!run.from_map) apply_interlude(look, pixel);
    const u32 unshaded = pixel.rgb;
    if (painting.place.castle) painting.castle.shade(painting, pixel);
    if (!(pixel.flags & kBackdrop)) mark_bags_and_text(painting, pixel);
    if (!own_colours) apply_mesh(painting, look, pixel);
    return with_info(painting, pixel, unshaded);
}

}  // namespace render
