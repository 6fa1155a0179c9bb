/*
 * Paints liquids from three sources. Surfaces are patterns read from the ROM and coloured with the
 * palettes captured for their levels; bodies are captured tiles with their colours mapped and
 * softened; bog cells are redrawn on a green ramp from local averages. The three steps run in that
 * order and write straight into `tiles`, so where keys coincide the later one stays. A separate
 * entry point only collects surface keys and paints nothing.
 */
#include "packgen/passes/liquids.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "packgen/colour.h"
#include "packgen/distinct.h"
#include "render/colour.h"
#include "render/tile_keys.h"
#include "render/tile_set.h"

namespace packgen {
namespace {

// Frames lie one after the other from `offset`: water has 4 of 64 bytes, 0x100 in all, and so ends
// at 0x17953, where swamp begins. `levels` names the levels whose captured palettes colour the
// liquid.
struct LiquidKind {
    std::string_view name;
    u32 offset;  ///< of frame 0 in the image
    int frame_bytes;
    int frames;
    std::vector<int> levels;
};

const std::array<LiquidKind, 5>& liquid_kinds() {
    static const std::array<LiquidKind, 5> kinds{{
        {"water", 0x17853, 64, 4, {1, 3, 5, 9, 16, 17}},
        {"swamp", 0x17953, 64, 4, {2, 6, 10, 13, 15}},
        {"lavaA", 0x17A53, 96, 4, {4}},
        {"boil", 0x17BD3, 96, 4, {16}},
        {"lavaB", 0x17D53, 96, 4, {7}},
    }};
    return kinds;
}

constexpr std::array<u32, 6> kLavaRamp{0x740000, 0xCE0000, 0xFF5700, 0xFFAC00, 0xFFE657, 0xFFFFCE};
constexpr std::array<u32, 9> kBogRamp{0x003400, 0x343400, 0x345700, 0x577400, 0x579000,
                                      0x74AC00, 0x90CE34, 0xACFF57, 0xCEFF90};

constexpr u32 kSwampLight = 0x349000;  // (52, 144, 0)
constexpr u32 kSwampDark = 0x005700;   // (0, 87, 0)
// Compared with the sum of the three channels; a sum above it takes the light green, others the
// dark one.
constexpr int kSwampBrightest = 199;

constexpr u32 kBogBlue = 0x0000FF;

u32 snapped(u32 rgb) { return snap_rgb(colour_of(rgb)); }

/// The patterns of each frame of a liquid that lie wholly inside the image.
template <class Visit>
void each_pattern(ByteSpan rom, const LiquidKind& kind, Visit visit) {
    for (int frame = 0; frame < kind.frames; ++frame) {
        for (int tile = 0; tile < kind.frame_bytes / render::kPatternBytes; ++tile) {
            const std::size_t at = kind.offset + std::size_t(frame) * kind.frame_bytes + tile * render::kPatternBytes;
            if (at + render::kPatternBytes <= rom.size()) visit(&rom[at]);
        }
    }
}

int brightness(u8 colour) {
    return render::red(render::console_rgb(colour)) + render::green(render::console_rgb(colour)) +
           render::blue(render::console_rgb(colour));
}

// Paints one pattern according to the kind's name: lava by the rank of its colours on a ramp,
// swamp with its reddish colours turned green, and the rest with the art's colour for each palette
// entry.
Image paint_surface(const LiquidKind& kind, const u8* pattern, const Palette32& palette,
                    std::span<const u32, 64> colours) {
    std::array<int, 64> indices;
    for (int i = 0; i < 64; ++i) indices[i] = render::pattern_pixel(pattern, i % 8, i / 8);
    std::vector<int> order = distinct_values(indices);
    // From dark to bright. The sort is stable, so entries of equal brightness stay in the order
    // that `distinct_values` gave them.
    std::ranges::stable_sort(order, {}, [&](int i) { return brightness(palette[i]); });
    const int n = static_cast<int>(order.size());

    Image tile(kTileSize, kTileSize);
    tile.each([&](int x, int y) {
        const int i = indices[y * 8 + x];
        const u8 c = palette[i];
        const u32 level = colours[c & render::kColourMask];
        if (kind.name.starts_with("lava")) {
            const int k = static_cast<int>(std::ranges::find(order, i) - order.begin());
            // Spreads the ranks over ramp entries 1 to 5: with four colours, k = 0, 1, 2, 3 gives
            // 1, 2, 3, 5. The inner `max` avoids a division by zero when the pattern has a single
            // colour.
            const int entry = std::min(4 * k / std::max(n - 1, 1) + 1, 5);
            // Index 0 keeps its palette colour, yet still takes up a rank in `order`.
            tile.set(x, y, i == 0 ? level : snapped(kLavaRamp[entry]));
        } else if (kind.name == "swamp") {
            // Compares colours, not indices, so another entry with the same colour as entry 0 is
            // left empty too.
            if (c == palette[0]) return;  // left empty
            const int r = render::red(level), g = render::green(level), b = render::blue(level);
            // Only colours with more red than green are replaced: (170, 85, 0) sums to 255 and
            // turns light, (85, 0, 0) turns dark.
            tile.set(x, y, r > g ? (r + g + b > kSwampBrightest ? kSwampLight : kSwampDark) : level);
        } else {
            tile.set(x, y, level);
        }
    });
    return kind.name.starts_with("lava") ? tile : soften(tile, false);
}

void make_surfaces(ByteSpan rom, const Captures& captures, std::span<const u32, 64> colours, PassTiles& tiles) {
    for (const LiquidKind& kind : liquid_kinds()) {
        for (const int level : kind.levels) {
            const auto palettes = captures.level_palettes.find(level);
            // A level without captured palettes adds no surface tiles.
            if (palettes == captures.level_palettes.end()) continue;
            for (const Palette32& palette : palettes->second) {
                each_pattern(rom, kind, [&](const u8* pattern) {
                    const Image tile = paint_surface(kind, pattern, palette, colours);
                    // One picture, coloured from the first half of the palette, is stored for both
                    // halves and for the key that takes no palette. That last key is the same for
                    // every palette, so the last palette visited decides it.
                    tiles[render::key_palette(pattern, &palette[0])] = tile;
                    tiles[render::key_palette(pattern, &palette[16])] = tile;
                    tiles[render::key_any(pattern)] = tile;
                });
            }
        }
    }
}

/// The entries of a store, earliest capture first.
std::vector<std::pair<u64, const CapturedTile*>> by_origin(const std::map<u64, CapturedTile>& store) {
    std::vector<std::pair<u64, const CapturedTile*>> entries;
    entries.reserve(store.size());
    for (const auto& [key, tile] : store) entries.emplace_back(key, &tile);
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        // The key settles ties in origin, which makes the order, and so the tile that wins a
        // shared key, the same on every run.
        return std::pair(a.second->origin, a.first) < std::pair(b.second->origin, b.first);
    });
    return entries;
}

/// A captured colour as the art paints it: console colours through `colours`, tints and all.
u32 to_levels(u32 rgb, std::span<const u32, 64> colours) {
    const int colour = console_colour(rgb);
    // A negative number means that the colour isn't one of the console's; it is snapped instead of
    // looked up.
    return colour >= 0 ? colours[colour] : snapped(rgb);
}

void make_bodies(const Captures& captures, std::span<const u32, 64> colours, PassTiles& tiles) {
    for (const auto& [key, body] : by_origin(captures.bodies)) {
        Image tile = body->image;
        // Colours are mapped before softening, so that the blend works on the art's colours and
        // not on the captured ones.
        for (Pixel& pixel : tile.cells) pixel = tagged(to_levels(rgb_of(pixel), colours));
        tile = soften(tile, true);
        tiles[key] = tile;
        tiles[body->other_key] = tile;
    }
}

// How light a captured colour counts in the bog average, from 0 to 1; colours not listed give 0.1.
double bog_value(u32 rgb) {
    switch (rgb) {
        case kBogBlue: return 0;
        case 0x00FF00: return 1.0;
        case 0x00AA00: return 0.7;
        case 0xAA5500: return 0.4;
        default: return 0.1;
    }
}

// Blue pixels stay empty. A cell with any blue is treated as an edge: its neighbourhoods leave out
// blue pixels and rows beyond the cell. A cell without blue wraps from top to bottom as if
// repeated. Columns wrap in both cases.
Image paint_bog(const Image& cell) {
    const auto blue = [&](int x, int y) { return cell.rgb(x, y) == kBogBlue; };
    bool edge = false;
    cell.each([&](int x, int y) { edge = edge || blue(x, y); });

    Image tile(kTileSize, kTileSize);
    tile.each([&](int x, int y) {
        if (blue(x, y)) return;
        double sum = 0;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = (x + dx + 8) % 8;
                int ny = y + dy;
                if (edge) {
                    if (ny < 0 || ny >= 8 || blue(nx, ny)) continue;
                } else {
                    ny = (ny + 8) % 8;
                }
                sum += bog_value(cell.rgb(nx, ny));
                ++count;
            }
        }
        // Half local mean, half the pixel's own value. The pixel itself isn't blue and is always
        // counted, so `count` is at least 1. A cell wholly of 00FF00 gives s = 1 and t = 6; one
        // wholly of AA5500 gives s = 0.4 and t = 3.
        const double s = 0.5 * (sum / count) + 0.5 * bog_value(cell.rgb(x, y));
        int t = static_cast<int>(round_half_even(5 * s)) + 1;
        if (edge) {
            int open_above = 0;
            for (int above = 0; above < y; ++above) open_above += !blue(x, above);
            // Lightens the top of the bog. If a column is blue down to row 2, row 3 gains 2, rows
            // 4 and 5 gain 1, and rows from 6 on gain nothing.
            t += y == 0 || open_above == 0 ? 2 : open_above <= 2 ? 1 : 0;
        }
        // The highest t is 6 + 2 = 8, the last entry of the ramp.
        tile.set(x, y, snapped(kBogRamp[std::min(t, 8)]));
    });
    return tile;
}

void make_bog(const Captures& captures, PassTiles& tiles) {
    for (const auto& [key, bog] : by_origin(captures.bog)) {
        const Image tile = paint_bog(bog->image);
        tiles[key] = tile;
        tiles[bog->other_key] = tile;
    }
}

}  // namespace

// Gives the keys that take no palette, for water and swamp only, so it needs no captures and can
// run before any tile is made.
void collect_liquid_keys(ByteSpan rom, std::set<u64>& keys) {
    for (const LiquidKind& kind : liquid_kinds()) {
        if (kind.name != "water" && kind.name != "swamp") continue;
        each_pattern(rom, kind, [&](const u8* pattern) { keys.insert(render::key_any(pattern)); });
    }
}

LiquidCounts make_liquid_tiles(ByteSpan rom, const Captures& captures, std::span<const u32, 64> colours,
                               PassTiles& tiles) {
    make_surfaces(rom, captures, colours, tiles);
    make_bodies(captures, colours, tiles);
    make_bog(captures, tiles);
    // Counts captured entries, not keys written: each entry is stored under its own key and its
    // `other_key`, and surfaces aren't counted.
    return {captures.bodies.size(), captures.bog.size()};
}

}  // namespace packgen
