/*
 * Counts the colours of a grid and finds the pixels that lie in flat squares, short runs or
 * connected pieces. The search for flat squares works on rows packed into bits: it compares each
 * pixel with its right and lower neighbours, ANDs shifted copies of those rows to find where
 * squares start, and ORs the starts back out over the pixels they cover. The two shift helpers
 * rely on the bits past the width being 0. Colour sets hold one bit a colour, so cells must lie in
 * -1 to 63. No state is kept between calls.
 */
#include "packgen/repaint/grids.h"

#include <algorithm>
#include <array>
#include <bit>

namespace packgen {
namespace {

constexpr int kWordBits = 64;

/// One bit a pixel, a row of whole words a line; the bits past the width are 0.
struct BitRows {
    int width = 0, height = 0, words = 0;
    // Pixel x is bit x % 64 of word x / 64, so a shift to lower bits moves pixels toward the row's
    // start.
    std::vector<u64> bits;

    BitRows(int columns, int rows)
        : width(columns),
          height(rows),
          words((columns + kWordBits - 1) / kWordBits),
          bits(static_cast<std::size_t>(words) * rows) {}

    u64* row(int y) { return &bits[static_cast<std::size_t>(y) * words]; }
    const u64* row(int y) const { return &bits[static_cast<std::size_t>(y) * words]; }
    // The pixels in use in a row's last word: a width of 70 takes two words, and the second keeps
    // its low 6 bits. A full last word is a case of its own, as its remainder of 0 would otherwise
    // give an empty mask.
    u64 last_word_mask() const { return width % kWordBits == 0 ? ~u64{0} : (u64{1} << (width % kWordBits)) - 1; }
};

/// out[x] = in[x + shift]; a bit from beyond the row's end is `fill`.
void look_right(const u64* in, u64* out, const BitRows& rows, int shift, bool fill) {
    const int whole = shift / kWordBits, part = shift % kWordBits;
    const auto word = [&](int i) { return i < rows.words ? in[i] : u64{0}; };
    for (int i = 0; i < rows.words; ++i) {
        // Each output word joins the upper bits of one input word with the lower bits of the next.
        // When part is 0 the second term must be skipped, because shifting a 64-bit word by 64 is
        // undefined.
        out[i] = word(i + whole) >> part | (part != 0 ? word(i + whole + 1) << (kWordBits - part) : 0);
    }
    if (!fill) return;
    // The last `shift` pixels look past the end. They are 0 so far, since the input has no bits
    // past the width, and only they are set; a shift beyond the width sets the whole row.
    for (int x = std::max(0, rows.width - shift); x < rows.width; ++x) out[x / kWordBits] |= u64{1} << (x % kWordBits);
}

/// out[x] = in[x - shift]; a bit from before the row's start is 0.
void look_left(const u64* in, u64* out, const BitRows& rows, int shift) {
    const int whole = shift / kWordBits, part = shift % kWordBits;
    const auto word = [&](int i) { return i >= 0 ? in[i] : u64{0}; };
    for (int i = rows.words - 1; i >= 0; --i) {
        out[i] = word(i - whole) << part | (part != 0 ? word(i - whole - 1) >> (kWordBits - part) : 0);
    }
    // The shift can push pixels past the width into the spare bits, which have to be 0 again.
    // Needs at least one word in the row.
    out[rows.words - 1] &= rows.last_word_mask();
}

}  // namespace

ColourSet colour_set_of(const ColourGrid& grid) {
    ColourSet set = 0;
    for (const int colour : grid.cells) {
        if (colour >= 0) set |= ColourSet{1} << colour;
    }
    return set;
}

std::vector<int> members(ColourSet set) {
    std::vector<int> list;
    // set & (set - 1) drops the lowest set bit, so the list comes out ascending: 0b10010 gives 1,
    // then 4.
    for (; set != 0; set &= set - 1) list.push_back(std::countr_zero(set));
    return list;
}

std::vector<int> used_colours(const ColourGrid& grid) { return members(colour_set_of(grid)); }

int colour_counts(std::span<const int> cells, std::span<const u8> mask, std::vector<int>& values,
                  std::vector<int>& counts) {
    std::array<int, 65> tally{};  // -1 and the 64 colours
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (mask.empty() || mask[i] != 0) ++tally[cells[i] + 1];
    }
    // Whatever the caller's vectors held is dropped, so they can be reused between calls.
    values.clear();
    counts.clear();
    int most = 0, most_count = 0;
    for (int value = -1; value < 64; ++value) {
        const int count = tally[value + 1];
        if (count == 0) continue;
        values.push_back(value);
        counts.push_back(count);
        // Strictly more is needed to replace the leader, so on a tie the smaller value stays:
        // three cells of -1 and three of 5 give -1.
        if (count > most_count) {
            most = value;
            most_count = count;
        }
    }
    return most;
}

int colour_counts(const ColourGrid& grid, const Mask* mask) {
    std::vector<int> values, counts;
    // A null mask becomes an empty span, which counts every cell.
    return colour_counts(grid.cells, mask != nullptr ? std::span<const u8>(mask->cells) : std::span<const u8>{}, values,
                         counts);
}

Mask flat_mask(const ColourGrid& grid, int window) {
    const int width = grid.width, height = grid.height;
    Mask flat(width, height);
    // The code below takes the address of a row's cells and writes to its last word, so it needs
    // at least one pixel.
    if (width == 0 || height == 0) return flat;

    // A pixel's relations with the next pixel to the right and below. There is none past an edge, which cuts the
    // squares off there.
    BitRows valid(width, height), same_right(width, height), same_below(width, height);
    for (int y = 0; y < height; ++y) {
        const int* row = &grid.cells[static_cast<std::size_t>(y) * width];
        const int* below = y + 1 < height ? row + width : nullptr;
        for (int word = 0; word < valid.words; ++word) {
            u64 is_valid = 0, right = 0, down = 0;
            for (int bit = 0, x = word * kWordBits; bit < kWordBits && x < width; ++bit, ++x) {
                const int colour = row[x];
                is_valid |= u64{colour >= 0} << bit;
                // Colourless pixels match each other here too; `valid` takes their squares out
                // later. Past an edge the relation holds, so that it never breaks a square.
                right |= u64{x + 1 == width || row[x + 1] == colour} << bit;
                down |= u64{below == nullptr || below[x] == colour} << bit;
            }
            valid.row(y)[word] = is_valid;
            same_right.row(y)[word] = right;
            same_below.row(y)[word] = down;
        }
    }

    // A row run starts at x when the `window` pixels from x along its row are one colour.
    const int words = valid.words;
    BitRows run(width, height);
    std::vector<u64> shifted(words);
    for (int y = 0; y < height; ++y) {
        u64* out = run.row(y);
        std::fill_n(out, words, ~u64{0});
        // A run of `window` pixels needs window - 1 equal pairs. For the row 2 2 2 7 7 and a
        // window of 3, same_right is 1 1 0 1 1 and the runs start at 0, 3 and 4: the two 7s count
        // because the edge cuts the run off.
        for (int step = 0; step + 1 < window; ++step) {
            look_right(same_right.row(y), shifted.data(), same_right, step, true);
            for (int i = 0; i < words; ++i) out[i] &= shifted[i];
        }
        // With a window of 1 the loop does not run and the spare bits are still set from the fill.
        out[words - 1] &= run.last_word_mask();
    }

    // A square starts at (x, y) when the rows of runs below it start there too and its first column is one colour.
    BitRows corner(width, height);
    for (int y = 0; y < height; ++y) {
        u64* out = corner.row(y);
        // Testing the corner alone for a colour is enough, as the rest of the square has to equal
        // it.
        std::copy_n(valid.row(y), words, out);
        for (int step = 0; step < window && y + step < height; ++step) {
            for (int i = 0; i < words; ++i) out[i] &= run.row(y + step)[i];
        }
        for (int step = 0; step + 1 < window && y + step < height; ++step) {
            for (int i = 0; i < words; ++i) out[i] &= same_below.row(y + step)[i];
        }
    }

    // Every pixel of a square, by spreading the corners right and then down.
    BitRows spread(width, height);
    for (int y = 0; y < height; ++y) {
        u64* out = spread.row(y);
        for (int step = 0; step < window; ++step) {
            // Shifts of 0 to window - 1 mark the pixels to the right of each corner; those beyond
            // the width drop out.
            look_left(corner.row(y), shifted.data(), corner, step);
            for (int i = 0; i < words; ++i) out[i] |= shifted[i];
        }
    }
    for (int y = 0; y < height; ++y) {
        // From here `shifted` gathers the row's result: a pixel is covered when a square's top row
        // lies on it or up to window - 1 rows above.
        std::fill(shifted.begin(), shifted.end(), 0);
        for (int step = 0; step < window && y - step >= 0; ++step) {
            for (int i = 0; i < words; ++i) shifted[i] |= spread.row(y - step)[i];
        }
        u8* out = &flat.cells[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            out[x] = shifted[static_cast<unsigned>(x) / kWordBits] >> (x & (kWordBits - 1)) & 1;
    }
    return flat;
}

Mask run_mask(const Mask& mask, bool horizontal) {
    Mask runs(mask.width, mask.height);
    const int along = horizontal ? mask.width : mask.height;
    const std::ptrdiff_t step = horizontal ? 1 : mask.width;
    const u8* in = mask.cells.data();
    u8* out = runs.cells.data();
    mask.each([&](int x, int y) {
        const std::ptrdiff_t i = std::ptrdiff_t{y} * mask.width + x;
        if (!in[i]) return;
        const int at = horizontal ? x : y;
        // The position is tested before the cell is read. Otherwise x = 1 would look two back into
        // the end of the row above, and the first rows would read before the array.
        const bool before2 = at >= 2 && in[i - 2 * step], before = at >= 1 && in[i - step];
        const bool after = at + 1 < along && in[i + step], after2 = at + 2 < along && in[i + 2 * step];
        out[i] = (before2 && before) || (before && after) || (after && after2);
    });
    return runs;
}

int largest_group(const Mask& mask) {
    const Components pieces = label_components(mask, Connectivity::Four);
    // The maximum of an empty range is undefined, so a mask without pieces is answered first.
    return pieces.sizes.empty() ? 0 : std::ranges::max(pieces.sizes);
}

}  // namespace packgen
