/*
 * Describes a tile as one palette shows it: its pixels, its colours, the pack's art for it and the
 * classes that the painter asks about. `use_palette` has to come first, as it sets the line and
 * the epoch that `refresh` works under. A look from an earlier epoch isn't thrown away: `refresh`
 * compares a stamp of what it was made from, and builds it again only if that differs. The class
 * functions fill in a look that has just been reset.
 */
#include "render/paint/tile_look.h"

#include "base/log.h"
#include "base/numbers.h"
#include "render/scene/tile_class.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kNoSway{"VO_NO_SWAY"};

constexpr int kBoxFaceIndex = 2;
constexpr u8 kBoxFace = 0x37;  ///< the question box's face, which the game draws in a colour that changes by level

/// The pixels that have one of some colours.
u64 pixels_in(const TileLook& look, ColourSet colours) {
    // Bit 0 is the top left pixel and each row takes one byte, so bit 10 is row 1, column 2.
    u64 pixels = 0;
    for (int at = 0; at < kTilePixels; ++at) pixels |= u64{holds(colours, look.colours[look.values[at]])} << at;
    return pixels;
}

void class_sway(TileLook& look) {
    if (kNoSway.present()) return;
    const int first_water = TileClass::sway_tile(look.values, look.colours);
    look.sways = first_water >= 0;
    // The result is negative for a tile that doesn't sway; the pixel is then 0 and means nothing
    // without `sways`.
    look.sway_pixel = static_cast<u8>(std::max(first_water, 0));
}

void class_interlude(const Scene& scene, TileLook& look, ColourSet colours) {
    const int first = std::countr_zero(colours);
    // A tile of one strong blue is open all over, unless that colour has a backdrop of its own.
    // With black and one other colour, the black pixels count as open beside white and as black
    // beside anything else.
    if (std::has_single_bit(colours)) {
        const bool blue = blue_level(first) > std::max(red_level(first), green_level(first));
        if (blue && !scene.colour_backdrops[first]) look.interlude_open = ~u64{0};
    } else if (std::popcount(colours) == 2 && first == kBlack) {
        (holds(colours, kWhite) ? look.interlude_open : look.interlude_black) = pixels_in(look, colour_set(kBlack));
    }
}

/// A mesh is a bright colour dithered finely over the background, which is how the console draws a veil.
void class_mesh(const Scene& scene, TileLook& look, ColourSet colours) {
    const ColourSet other = colours & ~colour_set(scene.dominant_colour());
    if (!std::has_single_bit(other)) return;
    const int colour = std::countr_zero(other);
    const u64 bright = pixels_in(look, other);
    // A bit is set where a pixel differs from its right neighbour. The mask drops column 7, whose
    // neighbour would be the first pixel of the next row. A perfect checkerboard gives 7 a row, 56
    // in all, well over the 40 asked for.
    const u64 changes = (bright ^ bright >> 1) & 0x7F7F7F7F7F7F7F7F;
    if (red_level(colour) + green_level(colour) + blue_level(colour) <= 5 || std::popcount(changes) < 40) return;

    look.mesh_colour = static_cast<u8>(colour);
    for (int row = 0; row < 8; ++row) {
        const u8 line = static_cast<u8>(bright >> row * 8);
        look.mesh_kept |= static_cast<u64>(line & (std::rotl(line, 1) | std::rotr(line, 1))) << row * 8;
    }
    for (int at = 0; at < kTilePixels; ++at) {
        constexpr u64 kRestOfColumn = 0x0101010101010100;
        const bool dithered_row = std::popcount(static_cast<u8>(changes >> (at & ~7))) >= 6;
        // The shift binds before the `&`: moved by `at`, the constant covers the same column in
        // the rows below. A pixel is filled if its row is dithered or a kept pixel lies beneath
        // it; in the bottom row the bits are shifted out, and dithering alone decides.
        look.mesh_filled |= u64{dithered_row || (look.mesh_kept & kRestOfColumn << at)} << at;
    }
    look.mesh_filled &= ~look.mesh_kept;
}

/// A question box's art is drawn for its face in one colour, whatever the level paints it in.
ArtPack::Tile find_art(const ArtPack& art, const u8* pattern, const u8* palette, int box_tile) {
    if (box_tile < 0) return art.find(pattern, palette);
    // The face is swapped in a copy, since the palette passed in belongs to the scene. If the pack
    // has nothing under that colour, the level's own palette is tried.
    std::array<u8, 16> face{};
    std::copy_n(palette, face.size(), face.begin());
    face[kBoxFaceIndex] = kBoxFace;
    const ArtPack::Tile boxed = art.find(pattern, face.data());
    const ArtPack::Tile found = boxed ? boxed : art.find(pattern, palette);
    if (kQboxDebug.present()) {
        base::trace("qbox art %d: %s (c2 %02x)\n", box_tile, found ? "found" : "missing",
                    palette[kBoxFaceIndex] & kColourMask);
    }
    return found;
}

void decode(TileLook& look, const u8* pattern) {
    look.used = 0;
    for (int at = 0; at < kTilePixels; ++at) {
        look.values[at] = static_cast<u8>(pattern_pixel(pattern, at & 7, at >> 3));
        look.used |= static_cast<u16>(1 << look.values[at]);
    }
}

}  // namespace

void LookTable::use_palette(const Build& build, int line, u64 put_key) {
    // On the first call the table is made with every epoch at 0, which `refresh` takes for never
    // decoded. Later calls just advance the epoch, and each look is checked again when next asked
    // for.
    if (++epoch_ <= 1) {
        looks_.assign(2 * kPerSet + kKeptLooks, {});
        epoch_ = 1;
    }
    build_ = &build;
    sources_ = PaintSources::of(build.scene);
    line_ = line;
    put_key_ = put_key;
}

const TileLook& LookTable::kept_look(u16 word, const Pattern& pattern) {
    u64 id = word & (kTileNumberBits | kSpritePalette);
    for (const u64 part : std::bit_cast<std::array<u64, 4>>(pattern)) id = spread_key(spread_key(id, 1), part);
    // Kept looks share slots by the remainder of their id, so a later call may overwrite the look
    // that an earlier reference points to.
    TileLook& look = looks_[2 * kPerSet + id % kKeptLooks];
    if (look.epoch != epoch_ || look.pattern_id != id) refresh(look, word, id, pattern.data(), true);
    return look;
}

void LookTable::refresh(TileLook& look, u16 word, u64 pattern_id, const u8* pattern, bool kept) const {
    const Scene& scene = build_->scene;
    // Must come before the stamp, which reads `used`. The pixels don't depend on the palette, so
    // the same pattern isn't decoded again.
    if (look.epoch == 0 || look.pattern_id != pattern_id) decode(look, pattern);
    look.epoch = epoch_;
    look.pattern_id = pattern_id;

    const int tile = tile_number(word), first = palette_base(word);
    // A cell's remembered pattern keeps its own colours, but its art is still looked for as a box's.
    const bool box_art = scene.qbox && first == 0 && base::within(tile, kFirstBoxTile, kFirstBoxTile + 3);
    const bool box = scene.qbox && !kept && base::within(tile, kFirstBoxTile, kFirstBoxTile + 3);
    const bool bag = scene.art && scene.mode != ram::Mode::Paused && std::ranges::count(scene.block10_tiles, tile) != 0;
    // The flags take bits 0 to 2, the palette base is 0 or 16, and the top colours start at bit 8,
    // so none overlap. `put_key_` has to cover whatever else is read below, such as the art pack,
    // because an equal stamp skips it all.
    u64 stamp = spread_key(spread_key(put_key_, pattern_id),
                           box | bag << 1 | box_art << 2 | first | (scene.top_colours >> first & look.used) << 8);
    // Takes the used indexes one by one, lowest first. A colour that the tile doesn't use can
    // change without a rebuild, so `colours` is dependable only at the indexes in `used`.
    for (unsigned rest = look.used; rest != 0; rest &= rest - 1) {
        const int entry = first + std::countr_zero(rest);
        stamp = spread_key(stamp, scene.video.colour(entry, line_) << 8 | scene.video.colour(entry));
    }
    if (stamp == look.stamp) return;

    // Sets every field not named here back to its default, which the class functions count on:
    // they return early without clearing, and the mesh masks are built up with `|=`.
    look = {.epoch = epoch_,
            .pattern_id = pattern_id,
            .stamp = stamp,
            .used = look.used,
            .bag = bag,
            .kept_pattern = kept,
            .values = look.values};
    ColourSet colours = 0;
    for (int index = 0; index < 16; ++index) {
        look.colours[index] =
            box && index == kBoxFaceIndex ? kBoxFace : static_cast<u8>(scene.video.colour(first + index, line_));
        if (look.used >> index & 1) colours |= colour_set(look.colours[index]);
    }
    for (int index = 0; index < 16; ++index) {
        // As the console's own table gives them: a pack's palette may make other colours look alike.
        look.background |= static_cast<u16>((console_rgb(look.colours[index]) == scene.backdrop_rgb) << index);
    }
    look.has_water = holds(colours, kWaterBlue);
    look.all_backdrop = colours == colour_set(scene.dominant_colour());
    // Without an art pack the sway, art, interlude and mesh fields keep their defaults.
    if (!scene.art) return;

    class_sway(look);
    if (scene.art_has_tiles && !bag) {
        look.art = find_art(*scene.art, pattern, &scene.video.lines[line_].cram[first], box_art ? tile : -1);
    }
    if (scene.interlude_settled) class_interlude(scene, look, colours);
    if (scene.mode >= ram::Mode::TextBox && !scene.in_level) class_mesh(scene, look, colours);
}

}  // namespace render
