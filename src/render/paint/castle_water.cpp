/*
 * Recolours water pixels that are otherwise finished, by how far they lie below the air. For each
 * pixel, shade first lets boil fade the top of a pit into the lake's backdrop; what boil declines
 * goes to deepen, which reads the water material by depth, or takes plain_water where there is no
 * material. Both rest on walks up the map's cells. When the scene has depth records, the results
 * of the deeper walks are kept per cell and count only while their epoch matches, so the pixels of
 * a cell share one walk.
 */
#include "render/paint/castle_water.h"

#include "render/scene/backdrops.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kSpikesOld{"VO_GK_SPIKES_OLD"};
const base::Switch kBandsOld{"VO_GK_BANDS_OLD"};
const base::Switch kPocketOld{"VO_GK_POCKET_OLD"};
const base::Switch kCeilingDotOld{"VO_GK_CEIL_DOT_OLD"};
const base::Switch kPitLakeOld{"VO_GK_PIT_LAKE_OLD"};
const base::Switch kBoilBandOld{"VO_GK_BOIL_BAND_OLD"};
const base::Switch kBoilFade{"VO_GK_BOIL_FADE"};
const base::Switch kBoilFadeOld{"VO_GK_BOIL_FADE_OLD"};
const base::Switch kPoolSpecksOld{"VO_GK_POOL_SPECKS_OLD"};
const base::Switch kPoolShadowOld{"VO_GK_POOL_SHADOW_OLD"};

constexpr int kDeepestCells = 30;
constexpr int kFarthestColumn = 48;
constexpr u32 kBoilTop = 0x34ACFF;
// This exact colour is also where boil enters the lake's ramp. A ramp without it above the lake's
// shade is not used, and the fade is then kBoilTop, this colour, lake.
constexpr u32 kBoilSecond = 0x00ACFF;

bool is_bubble_tile(u16 word) { return base::within(tile_number(word), kSteamTile + 1, kLastBubbleTile); }

CastleWaterRules chosen_rules() {
    // One switch governs two rules: without the band under the steam, pits do not fade into the
    // lake either.
    const bool band = !kBoilBandOld.present();
    return {
        .specks_are_spikes = !kSpikesOld.present(),
        .depth_by_blocks = !kBandsOld.present(),
        .roofs_take_nearest = !kPocketOld.present() && !kBandsOld.present(),
        .ceiling_dots_deepen = !kCeilingDotOld.present(),
        .lake_under_pits = !kPitLakeOld.present() && band,
        .band_under_steam = band,
        .specks_in_pits = !kPoolSpecksOld.present(),
        .pits_show_lake = !kPoolShadowOld.present(),
        .band_height = kBoilFadeOld.present() ? 0 : std::clamp(kBoilFade.number(24), 0, 32),
    };
}

/// How many pixel rows a pixel lies below the bubbles of its pit; -1 when that is `height` or more, or in no pit.
int rows_into_band(const MapView& map, int x, int y, int height) {
    // Counts up from the pixel to the bottom edge of the bubbles. With y & 7 = 3 and one boiling
    // cell between, rows goes 3, then 11, and 11 is returned. Bubbles count only with steam
    // directly above them.
    for (int rows = y & 7, row = (y >> 3) - 1; rows < height; rows += 8, --row) {
        const u16 word = map.cell(x >> 3, row);
        if (is_solid(word) || !is_boiling_tile(word) || tile_number(word) == kSteamTile) break;
        if (is_bubble_tile(word)) return tile_number(map.cell(x >> 3, row - 1)) == kSteamTile ? rows : -1;
    }
    return -1;
}

u32 plain_water(int depth) { return depth < 14 ? 0x34CEFF : depth < 22 ? 0x0090FF : 0x0057CE; }

/// Nearly half way to a pale shade of `target`.
u32 tinted(u32 rgb, u32 target) {
    // The target is first moved three quarters of the way to white: a channel of 0 becomes 192, so
    // 0 tinted towards 0 gives 86. The signed ints matter, as both differences can be negative.
    return map_channels(rgb, target, [](int from, int to) { return from + ((to - 255) / 4 + 255 - from) * 9 / 20; });
}

}  // namespace

std::span<const u32> LayerRamp::of(const ArtPack& pack, const ArtPack::Layer& layer) {
    // The result points into colours_, so a call for another layer invalidates spans handed out
    // before.
    if (pack_serial_ == pack.serial && layer_ == &layer) return colours_;
    pack_serial_ = pack.serial;
    layer_ = &layer;
    colours_.clear();
    for (int row = 0; row < layer.height; ++row) {
        const std::span pixels{&layer.pixels[row * layer.width], static_cast<std::size_t>(layer.width)};
        const u32 rgb = pixels[0] & kRgbMask;
        // This compares with the last colour kept, not the last row. A plain row that follows a
        // mixed one is therefore dropped if its colour is still the same, while a colour that
        // returns after another is listed again.
        if (!colours_.empty() && colours_.back() == rgb) continue;
        if (std::ranges::all_of(pixels, [=](u32 pixel) { return (pixel & kRgbMask) == rgb; })) colours_.push_back(rgb);
    }
    return colours_;
}

CastleWater::CastleWater(const Build& build, DepthCells& cells, LayerRamp& ramps)
    : scene_(build.scene),
      rules_(chosen_rules()),
      active_(scene_.art && scene_.following && scene_.level == kWaterCastleLevel),
      records_(scene_.gk_depth ? &cells : nullptr),
      tiles_(scene_, *scene_.map_tiles),
      pockets_(scene_, tiles_, records_),
      material_(first_layer(scene_.gk_water_backdrop)),
      lake_(nullptr) {
    if (records_) cells.begin_picture(scene_.map);
    // lake_ stays null here, and shade takes that as the sign not to call boil, which dereferences
    // it.
    if (!active_ || scene_.pair_colours[1] != kWaterBlue || !rules_.lake_under_pits) return;
    lake_ = first_layer(build.out.backdrop_c);
    if (lake_) ramp_ = ramps.of(*scene_.art, *lake_);
}

template <class Value, class Work>
int CastleWater::remembered(int column, int row, s32 DepthCell::*epoch, Value DepthCell::*value, Work work) {
    // Without records, or outside the map where there is no record to index, the work is done anew
    // on each call.
    if (!records_ || !scene_.map.inside(column, row)) return work();
    DepthCell& record = records_->depth_cells[scene_.map.index(column, row)];
    if (record.*epoch != records_->pocket_epoch) {
        record.*value = static_cast<Value>(work());
        record.*epoch = records_->pocket_epoch;
    }
    return record.*value;
}

int CastleWater::water_depth(int column, int row) {
    return remembered(column, row, &DepthCell::column_epoch, &DepthCell::column_depth, [&] {
        const u16 start = scene_.map.cell(column, row);
        if (start == kUnknownCell || !(tiles_.has_water(start) || pocket(column, row))) return -1;
        // Counts the water cells above this one: with water in the two rows above and air over
        // them the result is 2, and directly under the air it is 0. Rock on the way, or 30 cells
        // without an end, gives -1.
        for (int passed = 0; passed < kDeepestCells; ++passed) {
            const int above = row - 1 - passed;
            const u16 word = scene_.map.cell(column, above);
            if (word == kUnknownCell || above <= 0) break;  // no surface found below the map's top row
            if (pocket(column, above) || (tiles_.has_water(word) && (tiles_.only_water(word) || spikes_go_on(word))))
                continue;
            return is_solid(word) ? -1 : passed;
        }
        return -1;
    });
}

int CastleWater::nearest_depth(int column, int row) {
    return remembered(column, row, &DepthCell::near_epoch, &DepthCell::near_cells, [&] {
        for (int away = 1; away <= kFarthestColumn; ++away) {
            // Both sides are tried at each distance before going further, and the shallower wins a
            // tie: 3 and 5 give 3, while -1 and 5 give 5.
            const int left = water_depth(column - away, row), right = water_depth(column + away, row);
            if (left >= 0 || right >= 0) return left < 0 ? right : right < 0 ? left : std::min(left, right);
        }
        return -1;
    });
}

/// Whether the walk to the surface may cross a cell without looking at its pixels.
bool CastleWater::passes_whole(int column, int row) {
    const u16 word = scene_.map.cell(column, row);
    if (word == kUnknownCell) return false;
    if (pocket(column, row)) return true;
    // Rock without backdrop pixels can hold no air and is crossed whole. Rock with some must be
    // searched line by line, which depth does.
    if (looked_into(word)) return !tiles_.has_backdrop(word);
    return tiles_.has_water(word) || !tiles_.has_surface(word);
}

/// The pixel rows between a pixel and the air above it, through rock as through water.
int CastleWater::depth(int x, int y, int limit) {
    const int column = x >> 3;
    int rows = y & 7;
    for (int row = (y >> 3) - 1; rows < limit; --row) {
        // Stored under the cell where the walk starts, so it must not depend on x & 7 or on the
        // limit. A pixel with y & 7 = 5 under two whole cells of water and then air gets 5 + 16 =
        // 21.
        const int whole = remembered(column, row, &DepthCell::depth_epoch, &DepthCell::depth_rows, [&] {
            int passed = 0;
            while (passed < kDeepestCells && passes_whole(column, row - passed)) ++passed;
            return passed;
        });
        rows += 8 * whole;
        row -= whole;
        const u16 word = scene_.map.cell(column, row);
        if (word == kUnknownCell || !looked_into(word)) break;
        // Goes from the bottom line up in the pixel's own column, so two pixels under the same
        // ragged rock can get different depths. If no line shows the dominant colour, the cell has
        // added 8 rows and the walk goes on.
        for (int line = 7; line >= 0; --line, ++rows) {
            if (tiles_.colour_at(word, x & 7, line) == scene_.dominant_colour()) return std::min(rows, limit);
        }
    }
    return std::min(rows, limit);
}

/// Dithers from the bright top of a pit, through the lake's own shades, into the lake. False outside that band.
bool CastleWater::boil(TilePixel& pixel) {
    const int height = rules_.band_height;
    const int rows = rows_into_band(scene_.map, pixel.x, pixel.y, height);
    // This return also guards the division by height below, since a height of 0 always ends here.
    if (rows < 0) return false;

    const u32 lake = layer_rgb(*lake_, pixel.canvas_x - kGameLeft, pixel.game_y);
    const auto last = std::ranges::find(ramp_, lake);
    auto first = ramp_.end();
    // Only shades above the lake's own are searched, and the last match is kept. If the lake's
    // shade is not in the ramp, first stays at the end and the two-step fade is used.
    for (auto shade = ramp_.begin(); last != ramp_.end() && shade != last; ++shade) {
        if (*shade == kBoilSecond) first = shade;
    }
    const bool ramped = first != ramp_.end();
    const int steps = ramped ? static_cast<int>(last - first) + 1 : 2;
    // Fixed point with 256 to a step, taken at the middle of the pixel row. Row 12 of 24 gives
    // 133, or 266 over two steps: one step is passed and 10 remain, so the next shade shows only
    // where bayer is 0.
    const int progress = steps * ((rows * 512 + 256) / (2 * height));
    const int passed = std::min(progress / 256, steps - 1);
    const auto shade_at = [&](int x, int y) {
        const int step = passed + ((progress - 256 * passed) / 8 >= 2 * bayer(x, y) + 1);
        return step == 0 ? kBoilTop : step >= steps ? lake : ramped ? first[step - 1] : kBoilSecond;
    };

    pixel.set_rgb(shade_at(pixel.x, pixel.y));
    // The lake is read by place in the picture, the band and dither by place in the map, so the
    // colour can change as the camera moves over an unchanged tile.
    pixel.is_volatile = true;
    pixel.has_block = scene_.art_scale > 1;
    for (int sub = 0; sub < 4; ++sub) pixel.block[sub] = shade_at(pixel.x * 2 + (sub & 1), pixel.y * 2 + (sub >> 1));
    return true;
}

void CastleWater::deepen(const RunPainting& painting, TilePixel& pixel, bool spike) {
    if (!material_) return pixel.set_rgb(plain_water(depth(pixel.x, pixel.y, 24)));

    const int column = pixel.x >> 3, row = pixel.y >> 3;
    int rows = depth(pixel.x, pixel.y, kDeepestCells * 8);
    // Reaching the limit means that no air was found. With the nearest open column 3 cells deep
    // and y & 7 = 5, the pixel is shaded as row 29; if there is none, it keeps the limit.
    if (rows == kDeepestCells * 8 && rules_.roofs_take_nearest) {
        // Under a roof, the water is as deep as it is in the nearest open column.
        if (const int cells = nearest_depth(column, row); cells >= 0) rows = cells * 8 + (pixel.y & 7);
    }
    pixel.set_rgb(layer_rgb(*material_, pixel.x, rows + 16));

    const bool speckled = painting.place.pocket || (is_boiling_tile(painting.run.word) && rules_.specks_in_pits);
    // The four patterns are laid out by the parity of the cell, two by two: row 5, column 2 takes
    // tile 120 + 2 + 0 = 122. They supply specks to cells of pockets and pits, whatever those
    // cells' own pixels are.
    const auto specks = scene_.map_tiles->tile(kFirstSpeckTile + (row & 1) * 2 + (column & 1));
    if (spike) {
        pixel.rgb = tinted(pixel.rgb, scene_.rgb(pixel.colour));
    } else if (speckled && specks[(pixel.y & 7) * 8 + (pixel.x & 7)] == kSpeckIndex) {
        pixel.rgb = tinted(pixel.rgb, scene_.rgb(scene_.video.colour(kSpeckIndex, painting.line)));
    }
}

void CastleWater::shade(const RunPainting& painting, TilePixel& pixel) {
    if (pixel.see_through) return;
    const u16 word = painting.run.word;
    const int column = pixel.x >> 3, row = pixel.y >> 3;
    const u16 above = scene_.map.cell(column, row - 1);
    const bool under_steam = is_bubble_tile(word) && tile_number(above) == kSteamTile && rules_.band_under_steam;
    const bool submerged = above != kUnknownCell && tiles_.has_water(above) && !under_steam;

    // Comes before the test for water colours, so inside the band every pixel is replaced,
    // whatever its colour. Below the band boil gives false and the pixel is shaded by depth like
    // other water.
    if (submerged && lake_ && is_boiling_tile(word) && boil(pixel)) {
        constexpr u32 kLake = kBackdrop | kSecondBackdrop;
        if ((pixel.flags & kLake) == kLake && rules_.pits_show_lake) pixel.flags |= kSeenThrough;
        return;
    }
    if (!painting.look.has_water && !painting.place.pocket) return;
    const bool spike = holds(kLightColours, pixel.colour) && pixel.colour != scene_.dominant_colour() &&
                       (pixel.value == kSpeckIndex || !rules_.specks_are_spikes);
    const bool light = spike || pixel.colour == kFoam || pixel.colour == kPaleFoam;
    const bool under_ceiling = spike && is_known_solid(above) && rules_.ceiling_dots_deepen;
    // Blue is always shaded. Light pixels are left alone at the surface, where they are the foam
    // and spikes seen against the air, and shaded only with water, a pocket or, for spikes, a
    // ceiling above.
    if (pixel.colour == kWaterBlue || (light && (submerged || under_ceiling || pocket(column, row - 1)))) {
        deepen(painting, pixel, spike);
    }
}

}  // namespace render
