/*
 * Turns one dumped picture into a repainted one by sending a shared Tablet record through a fixed
 * chain of steps. read_palette reduces pixels to palette indices, classify sorts them into masks,
 * and light_from_top_left and place_marks build the shade that paint_stone looks up. paint_stone
 * must come first among the painters because it fills the whole output, and paint_figures needs
 * the lit mask that paint_carving leaves. Nothing reaches the caller's picture or keys until the
 * palette check has passed.
 */
#include "packgen/passes/tablet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>

#include "packgen/colour.h"
#include "packgen/masks.h"
#include "packgen/passes/twister.h"
#include "render/colour.h"

namespace packgen {
namespace {

// Console colour numbers, looked up in the first 16 palette entries; read_palette fails without
// the first three, while the fallback may be absent.
constexpr int kBlack = 0x00;
constexpr int kGrey = 0x2A;
constexpr int kBlue = 0x25;
constexpr int kFigureFallback = 0x0F;

constexpr int kLargestSpeck = 15;
constexpr u64 kMarkSeed = 11;
constexpr int kMarkSpacing = 13;
constexpr int kMostMarks = 16;
constexpr int kMarkRoom = 3;  ///< a mark needs this much stone on every side

constexpr Levels kLitWall{6, 6, 5};     // 0xCECEAC
constexpr Levels kShadedWall{1, 1, 2};  // 0x343457

/// By shade, from -3 up; the middle entry is the stone's own.
constexpr std::array<Levels, 6> kStoneRamp{{{2, 2, 3}, {3, 3, 4}, {4, 4, 4}, {}, {6, 6, 5}, {7, 7, 6}}};
/// By value, from -2 up; the middle entry is the blue's own.
constexpr std::array<Levels, 4> kSurroundRamp{{{1, 1, 3}, {1, 1, 4}, {}, {3, 3, 6}}};

struct Offset {
    int dy, dx, value;
};
constexpr Offset kCrack[] = {{0, 0, -1}, {1, 1, -1}, {2, 1, -1}, {3, 2, -1}, {4, 3, -1}};
constexpr Offset kSmallPit[] = {{0, 0, -1}, {0, 1, -1}, {1, 1, 1}};
constexpr Offset kLargePit[] = {{0, 0, -2}, {0, 1, -2}, {1, 0, -1}, {1, 1, 1}, {1, 2, 1}, {2, 1, 1}};

/// What the steps share.
struct Tablet {
    const Dump& dump;
    std::span<const u32, 64> colours;
    int width = 0, height = 0;

    Grid<int> index;  ///< into the background half of the palette
    int black = 0, grey = 0, blue = 0;

    Mask background, is_black, is_grey, is_blue, other;
    Mask specks, body, outline, carved, figures, face;
    // Kept between -3 and 2, since paint_stone adds 3 and uses the sum as an index into six ramp
    // entries.
    Grid<int> shade;
    Grid<Levels> out;

    Mask lit;  ///< of the carved pixels

    Mask where(auto test) const { return make_grid<u8>(width, height, test); }
    Levels triple_of(int palette_index) const {
        return nearest_levels(colour_of(colours[dump.cram[palette_index] & render::kColourMask]));
    }
};

// Takes the first of repeated entries, as read_palette does for pixels, so that both agree on the
// index; -1 when there is none.
int lowest_index_of(const Dump& dump, int colour) {
    for (int i = 0; i < 16; ++i) {
        if ((dump.cram[i] & render::kColourMask) == colour) return i;
    }
    return -1;
}

bool read_palette(Tablet& t, std::string& error) {
    t.index = Grid<int>(t.width, t.height, -1);
    bool all_found = true;
    t.index.each([&](int x, int y) {
        for (int i = 0; i < 16 && t.index.at(x, y) < 0; ++i) {
            if (render::console_rgb(t.dump.cram[i]) == t.dump.image.rgb(x, y)) t.index.at(x, y) = i;
        }
        all_found = all_found && t.index.at(x, y) >= 0;
    });
    if (!all_found) {
        error = "tablet: the picture isn't in its palette";
        return false;
    }
    t.black = lowest_index_of(t.dump, kBlack);
    t.grey = lowest_index_of(t.dump, kGrey);
    t.blue = lowest_index_of(t.dump, kBlue);
    if (t.black < 0 || t.grey < 0 || t.blue < 0) {
        error = "tablet: the dump isn't the Dravelo Stone's close-up";
        return false;
    }
    return true;
}

void classify(Tablet& t) {
    const auto of_index = [&](int wanted) { return t.where([&](int x, int y) { return t.index.at(x, y) == wanted; }); };
    t.background = of_index(0);
    t.is_black = of_index(t.black);
    t.is_grey = of_index(t.grey);
    t.is_blue = of_index(t.blue);
    t.other = t.where([&](int x, int y) {
        const int i = t.index.at(x, y);
        return i != 0 && i != t.black && i != t.grey && i != t.blue;
    });

    const Components grey = label_components(t.is_grey, Connectivity::Four);
    // A grey patch of 15 pixels is still a speck, one of 16 belongs to the body; patches that meet
    // only at a corner count apart.
    t.specks = t.where([&](int x, int y) { return t.is_grey.at(x, y) && grey.size_at(x, y) <= kLargestSpeck; });
    t.body = t.where([&](int x, int y) { return t.is_grey.at(x, y) && grey.size_at(x, y) > kLargestSpeck; });

    const Components black = label_components(t.is_black, Connectivity::Eight);
    // One pixel with background or blue around it makes its whole black group outline; a group
    // without such a pixel is carved. Outline stays out of face, so the bevel starts where the
    // stone meets it.
    std::vector<u8> touches(black.sizes.size(), 0);
    const Mask open = t.where([&](int x, int y) { return t.background.at(x, y) || t.is_blue.at(x, y); });
    t.is_black.each([&](int x, int y) {
        if (t.is_black.at(x, y) && any_around(open, x, y)) touches[black.labels.at(x, y)] = 1;
    });
    t.outline = t.where([&](int x, int y) { return t.is_black.at(x, y) && touches[black.labels.at(x, y)]; });
    t.carved = t.where([&](int x, int y) { return t.is_black.at(x, y) && !touches[black.labels.at(x, y)]; });

    t.figures = t.where([&](int x, int y) { return t.other.at(x, y) || t.specks.at(x, y); });
    t.face = t.where([&](int x, int y) { return t.is_grey.at(x, y) || t.figures.at(x, y) || t.carved.at(x, y); });
}

/// The nearest step, 1 to 3, at which the face ends going `sign` rows and columns away; 0 when it goes on.
int edge_distance(const Mask& face, int x, int y, int sign) {
    // Checks column, row and diagonal at each step; beyond the picture get returns 0, so the
    // border ends the face too.
    for (int k = 1; k <= 3; ++k) {
        const int d = sign * k;
        if (!face.get(x, y + d) || !face.get(x + d, y) || !face.get(x + d, y + d)) return k;
    }
    return 0;
}

int bevel(int distance) { return distance == 1 ? 2 : distance >= 2 ? 1 : 0; }

void light_from_top_left(Tablet& t) {
    t.shade = Grid<int>(t.width, t.height, 0);
    int left = t.width, top = t.height;
    t.face.each([&](int x, int y) {
        if (t.face.at(x, y)) left = std::min(left, x), top = std::min(top, y);
    });
    if (left == t.width) return;
    int reach = 0;
    t.face.each([&](int x, int y) {
        if (t.face.at(x, y)) reach = std::max(reach, x - left + y - top);
    });
    const std::array thresholds{0.24 * reach, 0.6 * reach, 0.88 * reach};
    t.shade.each([&](int x, int y) {
        const int d = x - left + y - top;
        // The zone falls from 1 to -2 along the diagonal. With a reach of 100 the thresholds are
        // 24, 60 and 88: d = 10 gives 1, 50 gives 0, 70 gives -1 and 95 gives -2.
        int zone = 1;
        for (const double threshold : thresholds) {
            // Within one of a threshold only pixels with odd x + y drop, which breaks up the step.
            // Since x + y is constant along a diagonal, whole diagonals alternate.
            if (d > threshold + 1 || (std::abs(d - threshold) <= 1 && (x + y) % 2 == 1)) --zone;
        }
        // Up-left edges brighten and down-right ones darken. Zone 1 with an up-left edge one pixel
        // away and no opposite edge sums to 3 and is held at 2.
        const int shade = zone + bevel(edge_distance(t.face, x, y, -1)) - bevel(edge_distance(t.face, x, y, 1));
        t.shade.at(x, y) = std::clamp(shade, -3, 2);
    });
}

/// Draws below `n` by taking the top bits of the twister's outputs until one fits.
int draw_below(Twister& twister, int n) {
    // For n = 5 this takes 3 bits, and 5, 6 and 7 are drawn again, which keeps the odds even. n
    // must be at least 1, since 0 bits would mean a shift by 32.
    const int bits = std::bit_width(static_cast<unsigned>(n));
    for (;;) {
        const u32 value = twister.draw() >> (32 - bits);
        if (value < static_cast<u32>(n)) return static_cast<int>(value);
    }
}

void place_marks(Tablet& t) {
    std::vector<std::pair<int, int>> candidates;
    t.body.each([&](int x, int y) {
        if (t.body.at(x, y) && all_around(t.body, x, y, kMarkRoom)) candidates.emplace_back(x, y);
    });
    Twister twister;
    seed_twister(twister, kMarkSeed);
    // Shuffles from the end down. The result hangs on the row-by-row order of the candidates and
    // on the sequence of draws, so a change to either moves the marks.
    for (int n = static_cast<int>(candidates.size()); n >= 2; --n)
        std::swap(candidates[n - 1], candidates[draw_below(twister, n)]);

    std::vector<std::pair<int, int>> placed;
    Grid<int> marks(t.width, t.height, 0);
    for (const auto& candidate : candidates) {
        const int x = candidate.first, y = candidate.second;
        if (placed.size() >= kMostMarks) break;
        const bool apart = std::ranges::all_of(placed, [&](const auto& mark) {
            return std::abs(mark.second - y) > kMarkSpacing || std::abs(mark.first - x) > kMarkSpacing;
        });
        if (!apart) continue;
        placed.emplace_back(x, y);

        std::map<std::pair<int, int>, int> cells;
        // The size already counts this mark: the first is a crack, the second a small pit, the
        // third a large pit, the fourth a crack again.
        switch (placed.size() % 3) {
            case 1:
                for (const Offset& o : kCrack) cells[{o.dy, o.dx}] = o.value;
                for (const Offset& o : kCrack) cells.try_emplace({o.dy, o.dx + 1}, 1);
                break;
            case 2:
                for (const Offset& o : kSmallPit) cells[{o.dy, o.dx}] = o.value;
                break;
            default:
                for (const Offset& o : kLargePit) cells[{o.dy, o.dx}] = o.value;
        }
        for (const auto& [at, value] : cells) {
            // A crack with its rim reaches four pixels out, one more than kMarkRoom, so its far
            // cells could fall outside the picture. Cells that leave the body have no effect, as
            // paint_stone shades body pixels only.
            if (marks.inside(x + at.second, y + at.first)) marks.at(x + at.second, y + at.first) = value;
        }
    }
    t.shade.each([&](int x, int y) {
        if (marks.at(x, y) != 0) t.shade.at(x, y) = std::clamp(t.shade.at(x, y) + marks.at(x, y), -3, 2);
    });
}

void paint_stone(Tablet& t) {
    // Gives every pixel its own colour first, so background and outline keep theirs when no later
    // step paints them.
    t.out = make_grid<Levels>(t.width, t.height, [&](int x, int y) { return t.triple_of(t.index.at(x, y)); });
    std::array ramp = kStoneRamp;
    ramp[3] = t.triple_of(t.grey);
    t.body.each([&](int x, int y) {
        if (t.body.at(x, y)) t.out.at(x, y) = ramp[t.shade.at(x, y) + 3];
    });
}

void paint_surround(Tablet& t) {
    const Mask solid_not_blue =
        t.where([&](int x, int y) { return (t.face.at(x, y) || t.outline.at(x, y)) && !t.is_blue.at(x, y); });
    std::array ramp = kSurroundRamp;
    ramp[2] = t.triple_of(t.blue);
    t.is_blue.each([&](int x, int y) {
        if (!t.is_blue.at(x, y)) return;
        int up = 0, down = 0;
        // Counting down leaves the nearest hit in up and down; 0 means none within five.
        for (int k = 5; k >= 1; --k) {
            if (solid_not_blue.get(x, y - k)) up = k;
            // Outside the picture counts as blue, so the lower border gets no dark line.
            if (!t.is_blue.get(x, y + k, 1)) down = k;
        }
        int value = up == 2 ? 1 : 0;
        // Comes second, so a pixel right above something else is darkened even when up is 2; it
        // goes to -2 unless blue continues on its right.
        if (down == 1) value = t.is_blue.get(x + 1, y, 1) ? -1 : -2;
        t.out.at(x, y) = ramp[value + 2];
    });
}

void paint_carving(Tablet& t) {
    const auto figures_at = [&](int dy, int dx) { return shift_mask(t.figures, dy, dx); };
    const Mask below = figures_at(1, 0), right = figures_at(0, 1), below_right = figures_at(1, 1);
    const Mask up1 = figures_at(-1, 0), up2 = figures_at(-2, 0);
    const Mask left1 = figures_at(0, -1), left2 = figures_at(0, -2);
    const Mask corner1 = figures_at(-1, -1), corner2 = figures_at(-2, -2);
    // A lit pixel has body around it, no figure in the first three shifts, and a figure at both
    // one and two steps in the same direction, so a figure only one pixel deep that way does not
    // light it.
    t.lit = t.where([&](int x, int y) {
        if (!t.carved.at(x, y) || !any_around(t.body, x, y)) return false;
        if (below.at(x, y) || right.at(x, y) || below_right.at(x, y)) return false;
        return (up1.at(x, y) && up2.at(x, y)) || (left1.at(x, y) && left2.at(x, y)) ||
               (corner1.at(x, y) && corner2.at(x, y));
    });
    t.carved.each([&](int x, int y) {
        if (t.carved.at(x, y)) t.out.at(x, y) = t.lit.at(x, y) ? kLitWall : kShadedWall;
    });
}

Levels darkened(Levels c) {
    // Red from 6 up loses one level, below that two: {6, 5, 4} becomes {5, 3, 3}, and {5, 5, 1}
    // becomes {3, 3, 0}.
    return {std::max(c.r - (c.r >= 6 ? 1 : 2), 0), std::max(c.g - 2, 0), std::max(c.b - 1, 0)};
}
Levels lightened(Levels c) { return {std::min(c.r + 1, 7), std::min(c.g + 1, 7), std::min(c.b + 2, 7)}; }

void paint_figures(Tablet& t) {
    const auto shaded_wall = [&](int x, int y) { return t.carved.get(x, y) && !t.lit.get(x, y); };
    t.other.each([&](int x, int y) {
        if (!t.other.at(x, y)) return;
        const Levels own = t.triple_of(t.index.at(x, y));
        if (shaded_wall(x, y - 1) || shaded_wall(x - 1, y))
            t.out.at(x, y) = darkened(own);
        else if (t.lit.get(x, y + 1) || t.lit.get(x + 1, y))
            t.out.at(x, y) = lightened(own);
        else
            t.out.at(x, y) = own;
    });
}

/// A speck takes the colour that most figure pixels around it have, a shade darker.
void paint_specks(Tablet& t) {
    const int fallback = lowest_index_of(t.dump, kFigureFallback);
    t.specks.each([&](int x, int y) {
        if (!t.specks.at(x, y)) return;
        std::vector<std::pair<int, int>> counts;  // index, count, in the order first met
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Specks are not in other, so one speck never takes its colour from another.
                if ((dx == 0 && dy == 0) || !t.other.get(x + dx, y + dy)) continue;
                const int i = t.index.at(x + dx, y + dy);
                const auto found = std::ranges::find(counts, i, &std::pair<int, int>::first);
                if (found == counts.end())
                    counts.emplace_back(i, 1);
                else
                    ++found->second;
            }
        }
        int chosen = fallback;
        int most = 0;
        for (const auto& [i, count] : counts) {
            if (count > most) chosen = i, most = count;
        }
        // Without figure neighbours or a fallback entry the speck keeps the colour that
        // paint_stone gave it.
        if (chosen >= 0) t.out.at(x, y) = darkened(t.triple_of(chosen));
    });
}

// Keys come out once each, in the order of the dump's tiles. Index 0 is background and get gives 0
// outside the picture, so a tile with no other index adds no key.
std::vector<u64> tablet_keys(const Tablet& t) {
    std::vector<u64> keys;
    for (const DumpTile& tile : t.dump.tiles) {
        bool drawn = false;
        for (int i = 0; i < kTileSize * kTileSize && !drawn; ++i) {
            const int x = tile.col * kTileSize + i % kTileSize, y = tile.row * kTileSize + i / kTileSize;
            drawn = t.index.get(x, y) > 0;
        }
        if (drawn && std::ranges::find(keys, tile.key_palette) == keys.end()) keys.push_back(tile.key_palette);
    }
    return keys;
}

}  // namespace

bool make_tablet(const Dump& dump, std::span<const u32, 64> colours, Image& picture, std::vector<u64>& keys,
                 std::string& error) {
    Tablet t{dump, colours, dump.image.width, dump.image.height};
    if (!read_palette(t, error)) return false;
    classify(t);
    light_from_top_left(t);
    place_marks(t);
    paint_stone(t);
    paint_surround(t);
    paint_carving(t);
    paint_figures(t);
    paint_specks(t);
    keys = tablet_keys(t);
    picture = make_grid<u32>(t.width, t.height, [&](int x, int y) { return tagged(levels_rgb(t.out.at(x, y))); });
    return true;
}

}  // namespace packgen
