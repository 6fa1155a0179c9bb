/*
 * Draws the sprite patterns of the current picture into the frame's atlas, taking the pixels from
 * arena codes, the art pack or the game's own pattern data. Facts that hold for the whole picture
 * are settled first, because the drawing reads them; then the cells are drawn in turn and copied
 * to their places. At scale 1 a cache spares the drawing of patterns whose inputs have not
 * changed, while scale 2 draws afresh and fills a second atlas of twice the width and height.
 */
#include "render/sprites/atlas.h"

#include <cstring>

#include "base/bytes.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "render/small_list.h"

namespace render {
namespace {

const base::Switch kNoRepair{"VO_BIKE_BOOM_OLD"};
const base::Switch kOldFlash{"VO_INVINC_FLASH_OLD"};
const base::Switch kNoEffects{"VO_NO_SPRITE_FX"};

const base::Switch kAtlasDebug{"VO_ATLAS_DEBUG"};

// Takes the place of kOpaque in a pixel that flashes; the frame's flash_colour holds the colour
// that goes with it.
constexpr u32 kFlashing = 0xFE000000;
constexpr int kFlashColour = 0x03;
constexpr int kClothesValue = 4;  ///< the hero's, which the game flashes while he cannot be hurt

/// The game loads an explosion over the motorbike's patterns while they are still on the screen.
constexpr int kBikeType = 3;
constexpr int kFirstBikePattern = 17;
constexpr int kBikePatterns = 14;
constexpr u32 kBikePatternsInRom = 0x1D429;

/// Colours are alike when no channel differs by more than this.
constexpr int kAlike = 40;

/// The pixels of one pattern at some scale, row by row.
using CellPixels = std::span<u32>;

bool alike(u32 a, u32 b) {
    return std::abs(red(a) - red(b)) <= kAlike && std::abs(green(a) - green(b)) <= kAlike &&
           std::abs(blue(a) - blue(b)) <= kAlike;
}

/// What is the same for all patterns of a picture.
struct Sheet {
    // Initialisers run in declaration order, so build and scene have to stay ahead of the members
    // computed from them. The sheet refers into the Build and must not outlive it.
    const Build& build;
    const Scene& scene = build.scene;
    // The palette is that of the top line and serves for the whole picture.
    const u8* palette = &scene.video.lines[0].cram[tss::kSpritePalette];
    u32 background = scene.rgb(scene.dominant_colour());
    ByteSpan bike_patterns;  ///< to use in place of video memory's; usually none
    bool invincible = false;
    bool pattern_flash = false;

    u32 rgb(int value) const { return scene.rgb(palette[value & 15] & kColourMask); }
    u64 flash_mask(int cell) const { return pattern_flash ? build.inputs.arena_flash_masks[cell] : 0; }

    const u8* pattern(int cell) const {
        // With the bike patterns in place, cells 17 to 30 come from them: cell 20 reads the slice
        // at 3 * kPatternBytes. For other cells the slice is empty and video memory serves.
        const ByteSpan bike = base::slice(bike_patterns, (cell - kFirstBikePattern) * kPatternBytes, kPatternBytes);
        if (!bike.empty()) return bike.data();
        return scene.video.vram + scene.video.lines[0].regs.sprite_patterns() + cell * kPatternBytes;
    }
};

/// One pattern, and the art for it.
struct Cell {
    const Sheet& sheet;
    int number;
    const u8* pattern = sheet.pattern(number);
    bool hidden = std::all_of(pattern, pattern + kPatternBytes, [](u8 plane) { return plane == 0; });
    ArtPack::Tile art = sheet.scene.art_has_tiles ? sheet.scene.art->find(pattern, sheet.palette) : ArtPack::Tile{};

    int value(int at) const { return pattern_pixel(pattern, at % 8, at / 8); }

    /// The art at (x, y) of the pattern when that is drawn at `scale`.
    u32 art_pixel(int x, int y, int scale = 1) const {
        // Picks one art pixel per step: art of scale 4 drawn at 2 has a step of 2, so (3, 5) reads
        // (6, 10). The art's scale has to be a multiple of `scale`.
        const int step = sheet.scene.art->scale / scale;
        return sheet.scene.art->pixel(art, x * step, y * step, x * step, y * step);
    }
};

/// Art that was made from a picture has that picture's background around the figure. This finds such a colour.
std::optional<u32> find_extra_colour(const Cell& cell) {
    struct Group {
        u32 first;
        int size;
    };
    SmallList<Group, kTilePixels> groups;
    int clear = 0, largest = 0;
    u32 extra = 0;
    for (int at = 0; at < kTilePixels; ++at) {
        if (cell.value(at) != 0) continue;
        ++clear;
        const u32 pixel = cell.art_pixel(at % 8, at / 8);
        // Transparent and dark art pixels join no group but still count in `clear`, which raises
        // the share that a colour needs below.
        if (!(pixel & kArtOpaque) || std::max({red(pixel), green(pixel), blue(pixel)}) < 96) continue;
        Group* const group =
            std::ranges::find_if(groups, [&](const Group& other) { return alike(other.first, pixel); });
        // The list holds its elements in place, so after the push `group`, the old end, points at
        // the new element. The list cannot overflow, since a pixel adds at most one group and
        // there is room for one per pixel.
        if (group == groups.end()) groups.push_back({pixel, 0});
        if (++group->size > largest) {
            largest = group->size;
            extra = pixel;
        }
    }
    // With 20 clear pixels a colour needs 10 of them; with 8 it still needs 6.
    return largest >= 6 && 2 * largest >= clear ? std::optional{extra} : std::nullopt;
}

u32 game_word(const Cell& cell, int at) {
    const Sheet& sheet = cell.sheet;
    const int value = cell.value(at);
    if (value == 0) return 0;
    const bool marked =
        (sheet.flash_mask(cell.number) >> at & 1) && value == sheet.build.inputs.arena_flash_values[cell.number];
    return sheet.rgb(value) | (marked || (sheet.invincible && value == kClothesValue) ? kFlashing : kOpaque);
}

u32 art_word(const Cell& cell, int at, u32 pixel, std::optional<u32> extra) {
    // Background colours are dropped only where the game's own pixel is transparent, so a figure
    // keeps the parts that happen to match the background.
    const bool surround =
        cell.value(at) == 0 && (alike(pixel, cell.sheet.background) || (extra && alike(pixel, *extra)));
    return (pixel & kArtOpaque) && !surround ? pixel | kOpaque : 0;
}

/// Fills a cell from `word(at, x, y)`: `at` counts the pattern's 64 pixels, and x and y are at the cell's scale.
template <class Word>
void fill_cell(CellPixels pixels, int scale, Word word) {
    for (int y = 0; y < 8 * scale; ++y) {
        // At scale 2 the pixel (5, 3) belongs to pattern pixel 3 / 2 * 8 + 5 / 2 = 10, so four
        // neighbours share one `at`.
        for (int x = 0; x < 8 * scale; ++x) pixels[y * 8 * scale + x] = word(y / scale * 8 + x / scale, x, y);
    }
}

/// Draws a pattern at scale 1 into `pixels` and, unless `doubled` is empty, at scale 2 into it, from one look-up.
void draw_cell(const Sheet& sheet, int number, CellPixels pixels, CellPixels doubled = {}) {
    const BuildInputs& inputs = sheet.build.inputs;
    // `word` is called with a scale and returns the function that fill_cell then asks for each
    // pixel.
    const auto both_scales = [&](auto word) {
        fill_cell(pixels, 1, word(1));
        if (!doubled.empty()) fill_cell(doubled, 2, word(2));
    };
    if (const u8* const codes = sheet.scene.art ? inputs.tile_overrides[number] : nullptr) {
        const u32 body = sheet.rgb(inputs.arena_pair[0]), trim = sheet.rgb(inputs.arena_pair[1]);
        return both_scales([&](int) {
            return [&](int at, int, int) { return codes[at] ? arena_tile_colour(codes[at], body, trim) : 0; };
        });
    }
    const Cell cell{sheet, number};
    // A blank pattern skips its art, so nothing appears where the game draws nothing.
    if (!cell.art || cell.hidden) {
        return both_scales([&](int) { return [&](int at, int, int) { return game_word(cell, at); }; });
    }
    // Found once, at scale 1, so that both scales drop the same surround.
    const std::optional<u32> extra = find_extra_colour(cell);
    both_scales([&](int scale) {
        return [&, scale](int at, int x, int y) { return art_word(cell, at, cell.art_pixel(x, y, scale), extra); };
    });
}

template <int Scale>
void place_cell(const u32* pixels, int number, u32* atlas) {
    constexpr int kEdge = 8 * Scale, kPitch = kAtlasSize * Scale;
    // Sixteen cells make a row. Cell 18 at scale 1 lies at (1 * kPitch + 2) * 8, which is 8 pixel
    // rows down and 16 pixels to the right.
    u32* const corner = atlas + (number / 16 * kPitch + number % 16) * kEdge;
    for (int row = 0; row < kEdge; ++row) std::memcpy(corner + row * kPitch, pixels + row * kEdge, kEdge * sizeof(u32));
}

/// None for a pattern whose pixels depend on more than a key holds.
std::optional<AtlasCache::Key> cache_key(const Sheet& sheet, int number) {
    // The key leaves out flash masks and arena codes, so a stored cell could not be told from one
    // drawn with different ones.
    if (sheet.flash_mask(number) || sheet.build.inputs.tile_overrides[number]) return std::nullopt;
    AtlasCache::Key key{
        .background = sheet.background, .flashing = sheet.invincible || sheet.pattern_flash, .art = sheet.scene.art};
    std::memcpy(key.pattern.data(), sheet.pattern(number), key.pattern.size());
    std::memcpy(key.palette.data(), sheet.palette, key.palette.size());
    return key;
}

void repair_bike(Build& build, Sheet& sheet) {
    build.out.slot_kind3 = false;
    for (int slot = 0; slot < ram::entity::kCount; ++slot) {
        build.out.slot_kind3 |= (build.ram(ram::kEntities + slot * ram::entity::kSize) & 0x7F) == kBikeType;
    }
    // The previous frame counts as well, so the repair lasts one picture beyond the last bike in a
    // slot.
    const bool riding = build.out.slot_kind3 || (build.previous && build.previous->slot_kind3);
    if (riding && !build.inputs.arena && !kNoRepair.present()) {
        sheet.bike_patterns = base::slice(build.rom(), kBikePatternsInRom, kBikePatterns * kPatternBytes);
    }
}

void choose_flash(Build& build, Sheet& sheet) {
    build.out.flash_colour = 0;
    if (!build.scene.art || kOldFlash.present() || kNoEffects.present()) return;
    if (build.inputs.arena) {
        sheet.pattern_flash = std::ranges::any_of(build.inputs.arena_flash_values, [](u8 value) { return value != 0; });
    } else {
        constexpr ColourSet kFlashingClothes = colour_set(0x33, kWhite);
        // The item alone is not enough: the clothes must also show one of the flashing colours in
        // this picture, so the flag follows the palette from picture to picture.
        sheet.invincible = base::within(build.ram(ram::kItemInUse), 1, 2) &&
                           holds(kFlashingClothes, sheet.palette[kClothesValue] & kColourMask);
    }
    if (sheet.pattern_flash || sheet.invincible) build.out.flash_colour = build.scene.rgb(kFlashColour) | kOpaque;
}

void trace_sprites_at(const Sheet& sheet, int y) {
    for (int number = 0; number < kAtlasCells; ++number) {
        for (const Sprite& sprite : sheet.build.out.sprites) {
            if (sprite.y != y || !base::within(number, sprite.cell, sprite.cell + sprite.tall)) continue;
            const Cell cell{sheet, number};
            int game_pixels = 0, art_pixels = 0;
            for (int at = 0; at < kTilePixels; ++at) {
                game_pixels += cell.value(at) != 0;
                art_pixels += cell.art && (cell.art_pixel(at % 8, at / 8) & kArtOpaque);
            }
            base::trace("atlas tile %d at %d,%d: game px %d, redraw %s px %d, hidden %d, alpha %.2f extra %d\n", number,
                        sprite.x, sprite.y, game_pixels, cell.art ? "yes" : "no", art_pixels,
                        cell.hidden && sheet.scene.art, sprite.alpha, sprite.extra);
        }
    }
}

}  // namespace

void build_atlas(Build& build, AtlasCache& cache) {
    Frame& out = build.out;
    Sheet sheet{build};
    repair_bike(build, sheet);
    choose_flash(build, sheet);

    out.atlas_hi.resize(out.scale == 2 ? 4 * out.atlas.size() : 0);
    // A cache entry holds pixels at scale 1, so scale 2 bypasses the cache; the debug switch does
    // too.
    const bool cached = out.scale == 1 && !kAtlasDebug.present();
    for (int number = 0; number < kAtlasCells; ++number) {
        if (cached) {
            AtlasCache::Entry& entry = cache.entries[number];
            // A pattern without a key is redrawn each time, and storing the empty key makes the
            // next picture that has one redraw it too.
            if (const auto key = cache_key(sheet, number); !key || key != entry.key) {
                draw_cell(sheet, number, entry.pixels);
                entry.key = key;
            }
            place_cell<1>(entry.pixels.data(), number, out.atlas.data());
            continue;
        }
        std::array<u32, kTilePixels> pixels;
        std::array<u32, 4 * kTilePixels> doubled;
        // At scale 1 `doubled` stays unfilled and is not read.
        draw_cell(sheet, number, pixels, out.scale == 2 ? CellPixels{doubled} : CellPixels{});
        place_cell<1>(pixels.data(), number, out.atlas.data());
        if (out.scale == 2) place_cell<2>(doubled.data(), number, out.atlas_hi.data());
    }
    if (kAtlasDebug.present()) trace_sprites_at(sheet, kAtlasDebug.number());
}

}  // namespace render
