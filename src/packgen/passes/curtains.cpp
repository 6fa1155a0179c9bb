/*
 * Recolours curtain tiles in place, in one of two ways. Keys seen in the shop dumps with the
 * marker colour are gathered with every place where they were seen, since whether a pixel is on an
 * edge depends on what surrounds the tile in the picture. Those get gold trim or a gradient by
 * column. The remaining curtain keys get a plain exchange of colours. Keys without a tile are
 * passed over in both rounds.
 */
#include "packgen/passes/curtains.h"

#include <algorithm>

#include "base/switch.h"
#include "render/art_pack.h"

namespace packgen {
namespace {

const base::Switch kCurtainOld{"VO_CURTAIN_OLD", base::Switch::each_time};

constexpr u32 kMarker = 0x00FFFF;
constexpr u32 kTrimNeighbour = 0xAA5500;
constexpr u32 kGold = 0xFFFFCE00;
// By pixel column within the tile. It reads the same from both ends, so a mirrored tile shows the
// same gradient. The top byte is added on use.
constexpr std::array<u32, 8> kGradient{0x579090, 0x74ACAC, 0x74ACAC, 0x90CECE, 0x90CECE, 0x74ACAC, 0x74ACAC, 0x579090};

struct Recolour {
    u32 from, to;
};
/// Of the marked tiles, the colours that the gradient or the trim replaces; the first is the gradient's.
constexpr std::array<Recolour, 3> kMarkedColours{{{0x00FFFF, 0}, {0x00CECE, 0xFF579090}, {0x00ACAC, 0xFF347474}}};
constexpr std::array<Recolour, 5> kFlatColours{{{0x00CEFF, 0xFF90CECE},
                                                {0x00ACFF, 0xFF74ACAC},
                                                {0x0090CE, 0xFF579090},
                                                {0x3474CE, 0xFF347474},
                                                {0x5757AC, 0xFF347474}}};

// One place where a tile was seen, with its top left corner in picture pixels. `dump` points into
// the caller's vector, which must outlive it.
struct Sighting {
    const Dump* dump;
    int x, y;
    bool hflip, vflip;
};

using Marked = std::map<u64, std::vector<Sighting>>;

Marked find_marked(const std::vector<Dump>& shop_dumps) {
    Marked marked;
    for (const Dump& dump : shop_dumps) {
        for (const DumpTile& tile : dump.tiles) {
            bool has_marker = false;
            for (int i = 0; i < 64 && !has_marker; ++i)
                has_marker = dump.image.rgb(8 * tile.col + i % 8, 8 * tile.row + i / 8) == kMarker;
            if (has_marker)
                marked[tile.key_palette].push_back(
                    {&dump, 8 * tile.col, 8 * tile.row, tile.hflip != 0, tile.vflip != 0});
        }
    }
    return marked;
}

bool is_opaque(u32 word) { return word & render::kArtOpaque; }

// Combines all sightings of a tile before it changes a word: `edge` stays 1 only if the pixel is
// open in every sighting, while `trim` needs just one sighting beside the trim colour.
void shade_marked(TileWords& words, const std::vector<Sighting>& sightings) {
    std::array<u8, 64> edge, trim{};
    edge.fill(1);
    for (const Sighting& s : sightings) {
        const Image& picture = s.dump->image;
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                // Words are stored unflipped, so a mirrored sighting is read backwards: with
                // `hflip`, j = 0 reads column s.x + 7.
                const int px = s.x + (s.hflip ? 7 - j : j), py = s.y + (s.vflip ? 7 - i : i);
                // Outside the picture gives -1, which is never the marker, so pixels at the
                // picture's border count as open.
                const auto colour_at = [&](int x, int y) { return picture.inside(x, y) ? int(picture.rgb(x, y)) : -1; };
                const std::array neighbours{colour_at(px + 1, py), colour_at(px - 1, py), colour_at(px, py + 1),
                                            colour_at(px, py - 1)};
                const bool open = std::ranges::any_of(neighbours, [](int c) { return c != int(kMarker); });
                const bool trimmed = neighbours[0] == int(kTrimNeighbour) || neighbours[1] == int(kTrimNeighbour);
                edge[i * 8 + j] &= open ? 1 : 0;
                trim[i * 8 + j] |= trimmed ? 1 : 0;
            }
        }
    }
    for (int p = 0; p < 64; ++p) {
        if (!is_opaque(words[p])) continue;
        const auto found = std::ranges::find(kMarkedColours, words[p] & 0xFFFFFF, &Recolour::from);
        if (found == kMarkedColours.end()) continue;
        // Gold goes before the other choices for all three marked colours. Otherwise an opaque
        // 00FFFF at p = 11, which is column 3, becomes 0xFF90CECE, and an opaque 00CECE becomes
        // 0xFF579090 in any column.
        if (edge[p] && trim[p])
            words[p] = kGold;
        else
            words[p] = found == kMarkedColours.begin() ? 0xFF000000 | kGradient[p % 8] : found->to;
    }
}

void shade_flat(TileWords& words) {
    for (u32& word : words) {
        if (!is_opaque(word)) continue;
        const auto found = std::ranges::find(kFlatColours, word & 0xFFFFFF, &Recolour::from);
        if (found != kFlatColours.end()) word = found->to;
    }
}

}  // namespace

int shade_curtains(ChosenTiles& tiles, const std::vector<Dump>& shop_dumps, const std::set<u64>& curtain_keys) {
    int count = 0;
    if (kCurtainOld.present()) return count;
    const Marked marked = find_marked(shop_dumps);
    for (const auto& [key, sightings] : marked) {
        const auto tile = tiles.find(key);
        if (tile == tiles.end()) continue;
        shade_marked(tile->second, sightings);
        ++count;
    }
    for (const u64 key : curtain_keys) {
        const auto tile = tiles.find(key);
        // Keys with a marker were dealt with above; leaving them out here keeps the count at one
        // for each key.
        if (tile == tiles.end() || marked.contains(key)) continue;
        shade_flat(tile->second);
        ++count;
    }
    return count;
}

}  // namespace packgen
