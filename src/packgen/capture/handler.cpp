/*
 * Sorts each capture into the stores of `Captures`, with every step applying its own test to the
 * capture's name, keys or colours. `handle_dump` runs the steps in turn and gives the dump away
 * last. Bodies and bog cells are settled by the smallest `origin`, so the order in which captures
 * arrive does not decide them, whereas a hall tile stays as first seen. `liquid_keys` has to be
 * filled beforehand, because the search for bodies starts from it.
 */
#include "packgen/capture/handler.h"

#include <algorithm>
#include <ranges>

#include "packgen/debug_files.h"

namespace packgen {
namespace {

/// The pictures that the scenery is painted from.
const std::set<std::string>& kept_names() {
    // Entries have to match `Dump::identity` exactly: the run's name, a slash and the picture's
    // name.
    static const std::set<std::string> names{"l2/f00960_bg",  "l4/f01200_bg",  "l6/f01200_bg",  "l12/f01200_bg",
                                             "l14/f00780_bg", "l14/f01200_bg", "l17/f01200_bg", "l8/f01200_bg",
                                             "l3/f01200_bg",  "l7/f01200_bg",  "l11/f01200_bg", "l7/f00280_bg"};
    return names;
}

constexpr u32 kGrassLight = 0x00FF00;
constexpr u32 kGrassDark = 0x00AA00;
constexpr u32 kMud = 0xAA5500;
constexpr u32 kPeat = 0x550000;
constexpr u32 kSky = 0x0000FF;
constexpr u32 kSkyLight = 0x00AAFF;
constexpr u32 kWhite = 0xFFFFFF;

constexpr std::array kBogColours{kGrassLight, kGrassDark, kMud, kPeat, kSky};
constexpr std::array kCloudColours{kSky, kSkyLight, kWhite};

constexpr int kBogLevelRun = 10;

bool is_named(const Dump& dump) { return dump.name == "tablet" || dump.name == "items"; }
bool is_level(const Dump& dump) { return dump.name.starts_with('l'); }

/// The number after the first letter; 0 when there is none.
int level_of(const std::string& name) {
    // "l12" gives 1, then 1 * 10 + 2 = 12. "map3" gives 0, because its second character is no
    // digit. The name must not be empty, or `substr(1)` throws.
    int level = 0;
    for (const char c : std::string_view(name).substr(1)) {
        if (c < '0' || c > '9') break;
        level = level * 10 + (c - '0');
    }
    return level;
}

// Goes through `rgb_of`, so that the set can be compared with the plain colour constants above
// whatever the top byte of a pixel holds.
std::set<u32> colours_of(const Image& cell) {
    std::set<u32> colours;
    for (const u32 pixel : cell.cells) colours.insert(rgb_of(pixel));
    return colours;
}

Image cut(const Dump& dump, const DumpTile& tile) {
    return cut_tile(dump.image, tile.col, tile.row, tile.hflip != 0, tile.vflip != 0);
}

/// Replaces what is kept under `key` unless that came from an earlier capture.
void keep_earliest(std::map<u64, CapturedTile>& store, u64 key, CapturedTile tile) {
    // On equal origins the kept tile stays.
    const auto found = store.find(key);
    if (found != store.end() && found->second.origin <= tile.origin) return;
    store.insert_or_assign(key, std::move(tile));
}

void keep_picture(Captures& captures, const Dump& dump) {
    if (const std::string identity = dump.identity(); kept_names().contains(identity))
        captures.pictures[identity] = dump.image;
}

void keep_named(Captures& captures, const Dump& dump) {
    if (is_named(dump)) captures.named_dumps[dump.name] = dump;
}

// Takes hall tiles from the map piece of level 14 alone. The first cell seen for a key is kept,
// without a comparison of origins.
void keep_hall(DumpHandler& handler, const Dump& dump) {
    if (dump.name != "map14") return;
    const render::ArtKeys& keys = handler.keys;
    const auto is_hall_key = [&](u64 key) {
        return std::ranges::count(keys.hall_others, key) > 0 ||
               std::ranges::count(keys.hall_columns, key, &render::ArtKeys::HallTile::key) > 0;
    };
    for (const DumpTile& tile : dump.tiles) {
        if (!is_hall_key(tile.key_palette) || handler.captures.hall_tiles.contains(tile.key_palette)) continue;
        Image cell = cut(dump, tile);
        for (Pixel& pixel : cell.cells) pixel = tagged(pixel);
        handler.captures.hall_tiles.emplace(tile.key_palette, std::move(cell));
    }
}

void keep_shop(Captures& captures, const Dump& dump) {
    if (dump.name == "shop") captures.shop_dumps.push_back(dump);
}

void keep_curtains(DumpHandler& handler, const Dump& dump) {
    if (is_named(dump)) return;
    // The mark is recognised by `key_any` but recorded by `key_palette`, so a marked cell seen
    // under several palettes can leave several keys.
    for (const DumpTile& tile : dump.tiles) {
        if (std::ranges::count(handler.keys.curtain_marks, tile.key_any))
            handler.captures.curtain_keys.insert(tile.key_palette);
    }
}

void keep_palette(Captures& captures, const Dump& dump) {
    // Indexing creates the level's list on first use. The search before the insertion keeps out
    // duplicates and preserves the order of first sight.
    std::vector<Palette32>& palettes = captures.level_palettes[level_of(dump.name)];
    if (std::ranges::find(palettes, dump.cram) == palettes.end()) palettes.push_back(dump.cram);
}

/// The cells right below the water and swamp surfaces.
void keep_bodies(Captures& captures, const Dump& dump) {
    // Cells are looked up by position. The pointers lead into `dump.tiles`, which must not change
    // while this map is in use.
    std::map<std::pair<int, int>, const DumpTile*> at;
    for (const DumpTile& tile : dump.tiles) at[{tile.col, tile.row}] = &tile;
    for (std::size_t i = 0; i < dump.tiles.size(); ++i) {
        const DumpTile& surface = dump.tiles[i];
        if (!captures.liquid_keys.contains(surface.key_any)) continue;
        const auto below = at.find({surface.col, surface.row + 1});
        // A surface in the bottom row has no cell below it, and a surface under another surface is
        // not a body; both are passed over.
        if (below == at.end() || captures.liquid_keys.contains(below->second->key_any)) continue;
        const DumpTile& body = *below->second;
        // The origin is that of the surface, not of the body. In a full capture of 32 columns, a
        // surface at index 163 (row 5, column 3) files the cell at index 195 under the origin of
        // 163.
        keep_earliest(captures.bodies, body.key_any, {dump.origin(i), body.key_palette, cut(dump, body)});
    }
}

void keep_bog(Captures& captures, const Dump& dump) {
    if (dump.name != "l" + std::to_string(kBogLevelRun)) return;
    for (std::size_t i = 0; i < dump.tiles.size(); ++i) {
        const DumpTile& tile = dump.tiles[i];
        const u64 origin = dump.origin(i);
        const auto found = captures.bog.find(tile.key_any);
        // Checked before the cell is cut, which saves the colour test for cells that could not
        // replace the kept one anyway.
        if (found != captures.bog.end() && found->second.origin <= origin) continue;
        Image cell = cut(dump, tile);
        const std::set<u32> colours = colours_of(cell);
        const bool all_bog = std::ranges::all_of(colours, [](u32 c) { return std::ranges::count(kBogColours, c); });
        // A cell of bog colours alone is not enough: it must show both light grass and peat, so
        // plain mud or plain sky is left out. A cell that fails leaves an earlier find under its
        // key in place.
        if (all_bog && colours.contains(kGrassLight) && colours.contains(kPeat))
            captures.bog.insert_or_assign(tile.key_any, CapturedTile{origin, tile.key_palette, std::move(cell)});
    }
}

/// The colour of most pixels; of equally many, the smaller value.
u32 dominant_colour(const Image& image) {
    // The map is walked in ascending order of colour and only a strictly greater count takes over,
    // which is how ties go to the smaller value. An image without pixels gives 0.
    std::map<u32, int> counts;
    for (const u32 pixel : image.cells) ++counts[rgb_of(pixel)];
    u32 best = 0;
    int most = -1;
    for (const auto& [colour, count] : counts) {
        if (count > most) best = colour, most = count;
    }
    return best;
}

// Accepts cells made of sky, light sky and white, with exceptions. Bare sky fails, and so does sky
// with white but no light sky. Without any sky, white must be at least as frequent as light sky:
// 40 white and 24 light pixels pass, 24 white and 40 light ones fail. A cell of pure white passes.
bool is_cloud_cell(const Image& cell) {
    const std::set<u32> colours = colours_of(cell);
    const auto count = [&](u32 colour) { return std::ranges::count(cell.cells, colour, rgb_of); };
    const bool only_cloud = std::ranges::all_of(colours, [](u32 c) { return std::ranges::count(kCloudColours, c); });
    const bool sky_or_white = colours.contains(kSky) || count(kWhite) >= count(kSkyLight);
    const bool not_bare_sky = colours != std::set<u32>{kSky};
    const bool light_or_white = colours.contains(kSkyLight) || colours == std::set<u32>{kWhite};
    return only_cloud && sky_or_white && not_bare_sky && light_or_white;
}

void keep_clouds(Captures& captures, const Dump& dump) {
    if (!is_level(dump) && !dump.name.starts_with("map")) return;
    // Captures in which sky is not the leading colour are skipped whole, so white or light blue
    // cells in other scenery do not count as clouds.
    if (dominant_colour(dump.image) != kSky) return;
    for (const DumpTile& tile : dump.tiles) {
        // The flips are left as they are, since the test only counts colours and no image is kept.
        if (!is_cloud_cell(cut_tile(dump.image, tile.col, tile.row, false, false))) continue;
        captures.cloud_keys.insert(tile.key_palette);
        captures.key_pairs[tile.key_palette] = tile.key_any;
    }
}

}  // namespace

void handle_dump(DumpHandler& handler, Dump& dump) {
    Captures& captures = handler.captures;
    if (!handler.dump_folder.empty()) write_dump_files(handler.dump_folder, dump);
    keep_picture(captures, dump);
    keep_named(captures, dump);
    keep_hall(handler, dump);
    keep_shop(captures, dump);
    keep_curtains(handler, dump);
    if (is_level(dump)) {
        keep_palette(captures, dump);
        keep_bodies(captures, dump);
        keep_bog(captures, dump);
    }
    keep_clouds(captures, dump);
    // This has to stay last: the move empties the dump that the steps above read. A dump without a
    // repaint index, or with no queue set, stays with the caller.
    if (dump.index() != kNotRepainted && handler.queue) handler.queue(std::move(dump));
}

// The pointer leads into `captures` and is good only while that entry exists. An exact match among
// the kept pictures is tried before the fallback for the tablet.
const Image* find_picture(const Captures& captures, const std::string& folder, const std::string& name) {
    if (const auto found = captures.pictures.find(folder + "/" + name); found != captures.pictures.end())
        return &found->second;
    if (folder != "tablet") return nullptr;
    const auto tablet = captures.named_dumps.find("tablet");
    return tablet == captures.named_dumps.end() ? nullptr : &tablet->second.image;
}

}  // namespace packgen
