/*
 * Reduces the gathered appearances of each tile key to the one picture that goes into the pack.
 * Repainted variants are first rounded and merged, then the most frequent one is picked, and tiles
 * made by rule replace that pick. Curtains and single pixels are corrected on the result, and the
 * tablet's keys are taken out at the end. The stages work on one `ChosenPack` and must keep this
 * order, as each one builds on or overwrites what the earlier ones left.
 */
#include "packgen/choose.h"

#include <algorithm>

#include "packgen/passes/curtains.h"
#include "render/art_pack.h"

namespace packgen {
namespace {

// A tile needs at least eight yellow pixels to be taken for part of a box.
constexpr int kMostYellowOfPlainTiles = 7;
// Column first, then row.
constexpr std::array<std::pair<int, int>, 4> kCorners{{{0, 0}, {7, 0}, {0, 7}, {7, 7}}};

bool painted(u32 word) { return word >> 24 > 127; }
u32 r_of(u32 word) { return word >> 16 & 0xFF; }
u32 g_of(u32 word) { return word >> 8 & 0xFF; }
u32 b_of(u32 word) { return word & 0xFF; }

bool is_yellow(u32 word) { return painted(word) && r_of(word) > 199 && g_of(word) > 169 && b_of(word) < 61; }

/// The gold and pale rims of a question box.
bool is_box_edge(u32 word) {
    // Red must be 200 or more. Gold then needs green from 100 and blue up to 120, pale needs green
    // from 200 and blue from 140. Blue from 121 to 139 fits neither.
    return painted(word) && r_of(word) > 199 &&
           ((g_of(word) > 99 && b_of(word) <= 120) || (g_of(word) > 199 && b_of(word) > 139));
}

/// Boxes get round corners where both edges through a corner are rim. Gives how many.
int round_box_corners(const TileWords& words, TileWords& out) {
    if (std::ranges::count_if(words, is_yellow) <= kMostYellowOfPlainTiles) return 0;
    int rounded = 0;
    for (const auto& [column, row] : kCorners) {
        bool rim = true;
        // The test reads `words` while the change goes to `out`. Neighbouring corners share an
        // edge, so clearing (0, 0) in the tile being tested would make (7, 0) fail, because row 0
        // would no longer be all rim.
        for (int i = 0; i < 8; ++i) rim = rim && is_box_edge(words[row * 8 + i]) && is_box_edge(words[i * 8 + column]);
        if (!rim) continue;
        out[row * 8 + column] = render::kArtBackdrop;
        ++rounded;
    }
    return rounded;
}

void consolidate(const std::set<u64>& repainted_keys, TileVariants& variants, const PassTiles& pass_tiles,
                 ChosenPack& pack) {
    for (const u64 key : repainted_keys) {
        const auto list = variants.find(key);
        if (pass_tiles.contains(key) || list == variants.end()) continue;
        std::vector<TileVariant> sorted = list->second;
        // Sorting by origin makes the merged entry carry the lowest origin of its group, which
        // later settles ties in `choose_seen_most`.
        std::ranges::stable_sort(sorted, {}, &TileVariant::origin);
        std::vector<TileVariant> kept;
        for (const TileVariant& variant : sorted) {
            TileVariant copy = variant;
            // Corners are counted for each variant before merging: two variants with four round
            // corners each add eight, even if they become one.
            pack.rounded_corners += round_box_corners(variant.pixels, copy.pixels);
            // Merging adds the counts, which can change the winner: 3 and 5 become 8 and beat
            // another variant's 6.
            const auto same = std::ranges::find(kept, copy.pixels, &TileVariant::pixels);
            if (same != kept.end())
                same->count += variant.count;
            else
                kept.push_back(copy);
        }
        list->second = std::move(kept);
    }
}

void choose_seen_most(const TileVariants& variants, ChosenPack& pack) {
    for (const auto& [key, list] : variants) {
        if (list.empty()) continue;
        const TileVariant* best = &list.front();
        for (const TileVariant& variant : list) {
            // The higher count wins, and equal counts go to the lower origin, so the pick doesn't
            // depend on the order of the list.
            if (variant.count > best->count || (variant.count == best->count && variant.origin < best->origin))
                best = &variant;
        }
        pack.tiles[key] = best->pixels;
        pack.differing_keys += list.size() > 1;
    }
}

void put_rule_tiles(const PassTiles& pass_tiles, ChosenPack& pack) {
    for (const auto& [key, image] : pass_tiles) {
        // Creates the key's tile if there is none, and otherwise overwrites the repainted one.
        TileWords& words = pack.tiles[key];
        for (int i = 0; i < 64; ++i) words[i] = tile_word(image.at(i % 8, i / 8));
    }
}

void edit_pixels(const render::ArtKeys& keys, ChosenPack& pack) {
    const auto source = pack.tiles.find(keys.edit_source_key);
    // Without the source tile there is no colour to copy, so no edit is made. A missing target is
    // merely skipped, which leaves `edited_pixels` below the planned number.
    if (source == pack.tiles.end()) return;
    for (const render::ArtKeys::Edit& edit : keys.edits) {
        const auto target = pack.tiles.find(edit.key);
        if (target == pack.tiles.end()) continue;
        for (const auto& [column, row] : edit.pixels) {
            target->second[column + 8 * row] = source->second[keys.edit_source.column + 8 * keys.edit_source.row];
            ++pack.edited_pixels;
        }
    }
}

}  // namespace

u32 tile_word(u32 pixel) {
    if (is_painted(pixel)) return pixel;
    return tag_of(pixel) == kBackdropTag ? render::kArtBackdrop : 0;
}

ChosenPack choose_tiles(const std::set<u64>& repainted_keys, TileVariants& variants, const PassTiles& pass_tiles,
                        const Captures& captures, const render::ArtKeys& keys, const std::vector<u64>& tablet_keys) {
    ChosenPack pack;
    consolidate(repainted_keys, variants, pass_tiles, pack);
    choose_seen_most(variants, pack);
    put_rule_tiles(pass_tiles, pack);
    // Runs before the edits, so the pixel that `edit_pixels` copies already has its final shade.
    pack.curtains = shade_curtains(pack.tiles, captures.shop_dumps, captures.curtain_keys);
    edit_pixels(keys, pack);
    // These keys show the material instead, so a tile that any earlier stage chose for them must
    // go.
    for (const u64 key : tablet_keys) {
        pack.material_keys.insert(key);
        pack.tiles.erase(key);
    }
    return pack;
}

}  // namespace packgen
