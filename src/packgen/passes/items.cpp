/*
 * Shades the many-coloured icons of the dump named "items". The inventory is read into a grid of
 * levels, its bright pixels are grouped into shapes, and shapes of two or more colours are marked.
 * The whole grid is then shaded, but only marked pixels take the shaded value. Changed tiles are
 * held apart until the end, after both checks that can fail.
 */
#include "packgen/passes/items.h"

#include <map>
#include <set>

#include "packgen/colour.h"
#include "packgen/passes/shade_grid.h"
#include "render/colour.h"

namespace packgen {
namespace {

/// The inventory begins at this picture row.
constexpr int kAreaTop = 144;
// Row 18 begins at 18 * 8 = 144, which is `kAreaTop`, so the tiles below this row have a `top` of
// at least 0.
constexpr int kLastMapRow = 17;

/// The inventory as levels, and which of its pixels belong to shapes of more than one colour.
struct Area {
    // Both vectors below hold the grid row by row: pixel (x, y) is at y * cols + x.
    int rows = 0, cols = 0;
    std::vector<Levels> levels;
    std::vector<u8> marked;

    // Pixels with no channel above 1 belong to no shape; they are what separates one shape from
    // the next.
    bool bright(int i) const { return std::max({levels[i].r, levels[i].g, levels[i].b}) > 1; }
};

// Turns each picture colour back into its console colour number by way of the dump's own palette,
// then takes the art's colour for that number.
bool read_area(const Dump& dump, std::span<const u32, 64> colours, Area& area, std::string& error) {
    std::map<u32, int> colour_numbers;
    for (const u8 byte : dump.cram) colour_numbers[render::console_rgb(byte)] = byte & render::kColourMask;
    // A picture that ends above the inventory gives 0 rows, and then no tile passes the bounds
    // test in `make_item_tiles`.
    area.rows = std::max(dump.image.height - kAreaTop, 0);
    area.cols = dump.image.width;
    for (int y = 0; y < area.rows; ++y) {
        for (int x = 0; x < area.cols; ++x) {
            const auto found = colour_numbers.find(dump.image.rgb(x, kAreaTop + y));
            if (found == colour_numbers.end()) {
                error = "items: a colour that isn't in the map's palette";
                return false;
            }
            area.levels.push_back(nearest_levels(colour_of(colours[found->second])));
        }
    }
    return true;
}

// Floods each shape over all eight neighbours with a stack of its own. Pixels are labelled when
// pushed, not when popped, so none is stacked twice.
void mark_many_coloured_shapes(Area& area) {
    area.marked.assign(area.levels.size(), 0);
    std::vector<int> labels(area.levels.size(), -1);
    int next_label = 0;
    for (int seed = 0; seed < static_cast<int>(area.levels.size()); ++seed) {
        if (!area.bright(seed) || labels[seed] >= 0) continue;
        labels[seed] = next_label;
        std::vector<int> stack{seed}, members;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            members.push_back(at);
            const int y = at / area.cols, x = at % area.cols;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int ny = y + dy, nx = x + dx;
                    if (ny < 0 || ny >= area.rows || nx < 0 || nx >= area.cols) continue;
                    const int n = ny * area.cols + nx;
                    if (!area.bright(n) || labels[n] >= 0) continue;
                    labels[n] = next_label;
                    stack.push_back(n);
                }
            }
        }
        ++next_label;
        // Compares levels, not captured colours: two console colours that the art paints alike
        // count as one.
        std::set<Levels> triples;
        for (const int member : members) triples.insert(area.levels[member]);
        if (triples.size() >= 2) {
            for (const int member : members) area.marked[member] = 1;
        }
    }
}

}  // namespace

bool make_item_tiles(const Captures& captures, std::span<const u32, 64> colours, PassTiles& tiles, int& count,
                     std::string& error) {
    const auto found = captures.named_dumps.find("items");
    if (found == captures.named_dumps.end()) {
        error = "the pause map wasn't dumped";
        return false;
    }
    const Dump& dump = found->second;
    Area area;
    if (!read_area(dump, colours, area, error)) return false;
    mark_many_coloured_shapes(area);
    const std::vector<Levels> shaded = shade_grid(area.levels, area.rows, area.cols);

    std::set<u64> done;
    PassTiles made;
    for (const DumpTile& tile : dump.tiles) {
        const int top = kTileSize * tile.row - kAreaTop;
        // A key enters `done` only once a changed tile was made from it. One that first shows up
        // without marked pixels is therefore tried again at its next place, and the first place
        // that changes it decides its look.
        if (tile.row <= kLastMapRow || done.contains(tile.key_palette) || top + 7 >= area.rows) continue;
        std::array<Levels, 64> taken;
        bool any_marked = false, changed = false;
        for (int i = 0; i < 64; ++i) {
            // For example tile row 19, column 3, i = 10: `top` is 8, so this is grid row 9, column
            // 26.
            const int at = (top + i / 8) * area.cols + kTileSize * tile.col + i % 8;
            any_marked = any_marked || area.marked[at];
            taken[i] = area.marked[at] ? shaded[at] : area.levels[at];
            changed = changed || !(taken[i] == area.levels[at]);
        }
        if (!any_marked || !changed) continue;
        made[tile.key_palette] = make_grid<u32>(kTileSize, kTileSize, [&](int j, int i) {
            // `taken` is as seen on screen, while the stored tile is unflipped, so the tile's
            // flips are undone here.
            return tagged(levels_rgb(taken[(tile.vflip ? 7 - i : i) * 8 + (tile.hflip ? 7 - j : j)]));
        });
        done.insert(tile.key_palette);
    }
    count = static_cast<int>(done.size());
    for (auto& [key, image] : made) tiles[key] = std::move(image);
    return true;
}

}  // namespace packgen
