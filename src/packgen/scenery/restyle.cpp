#include "packgen/scenery/restyle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

#include "packgen/distinct.h"
#include "packgen/masks.h"
#include "packgen/scenery/pictures.h"

namespace packgen {
namespace {

constexpr int kSpeckSize = 3;
constexpr int kLongestHole = 3;
constexpr int kDarkLimit = 399;

/// How bright a colour looks, in whole numbers.
int brightness(u32 pixel) { return 3 * red(pixel) + 6 * green(pixel) + blue(pixel); }

/// The hash by which the candidates of a halved pixel are ordered: it is the order of their slots.
u64 sample_hash(u32 pixel) {
    u64 h = 0x27D4EB2F165667C5;
    for (const int value : {red(pixel), green(pixel), blue(pixel), static_cast<int>(tag_of(pixel))}) {
        h += static_cast<u64>(value) * 0xC2B2AE3D27D4EB4F;
        h = std::rotl(h, 31);
        h *= 0x9E3779B185EBCA87;
    }
    return h + 0x27D4EB2F1663B4B2;
}

/// Of the opaque pixels of a 2 × 2 block, the most common one, the darker on a tie; clear when fewer than two.
u32 halved_pixel(const Image& source, int x, int y) {
    std::array<u64, 4> hashes{};
    std::array<int, 4> values{};
    std::size_t samples = 0;
    static constexpr std::array<std::pair<int, int>, 4> kBlock{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    for (const auto& [dx, dy] : kBlock) {
        const u32 pixel = source.at(2 * x + dx, 2 * y + dy);
        if (tag_of(pixel) == kEmptyTag) continue;
        hashes[samples] = sample_hash(pixel);
        values[samples++] = static_cast<int>(pixel);
    }
    if (samples < 2) return 0;
    const std::span sampled(values.data(), samples);
    const auto count_of = [&](int value) { return std::ranges::count(sampled, value); };

    u32 best = 0;
    bool first = true;
    for (const int index : distinct_keys(std::span(hashes.data(), samples), sampled)) {
        const u32 candidate = static_cast<u32>(values[index]);
        const auto count = count_of(values[index]), best_count = count_of(static_cast<int>(best));
        if (first || count > best_count || (count == best_count && brightness(candidate) < brightness(best))) {
            best = candidate;
        }
        first = false;
    }
    return best;
}

Image halved(const Image& source) {
    return make_grid<u32>(source.width / 2, source.height / 2,
                          [&](int x, int y) { return halved_pixel(source, x, y); });
}

void remove_specks(Mask& mask) {
    const Components groups = label_components(mask, Connectivity::Eight);
    mask.each([&](int x, int y) {
        if (mask.at(x, y) && groups.size_at(x, y) <= kSpeckSize) mask.at(x, y) = 0;
    });
}

/// Gaps of one to three rows in a column are filled from the pixel above them.
void fill_holes(Mask& mask, Image& picture) {
    for (int x = 0; x < mask.width; ++x) {
        int above = -1;
        for (int y = 0; y < mask.height; ++y) {
            if (!mask.at(x, y)) continue;
            if (above >= 0 && y - above >= 2 && y - above <= kLongestHole + 1) {
                for (int r = above + 1; r < y; ++r) {
                    mask.at(x, r) = 1;
                    picture.at(x, r) = picture.at(x, above);
                }
            }
            above = y;
        }
    }
}

void keep_largest_shape(Mask& mask) {
    const Components groups = label_components(mask, Connectivity::Four);
    if (groups.sizes.empty()) return;
    int largest = 0;
    for (int label = 1; label < std::ssize(groups.sizes); ++label) {
        if (groups.sizes[label] > groups.sizes[largest]) largest = label;
    }
    mask.each([&](int x, int y) { mask.at(x, y) = groups.labels.at(x, y) == largest; });
}

/// The dark pixels of the shape take its most common bright colour, when it has one.
void flatten_darks(const Mask& mask, Image& picture) {
    std::map<u32, int> counts;
    mask.each([&](int x, int y) {
        if (mask.at(x, y) && brightness(picture.at(x, y)) > kDarkLimit) ++counts[picture.rgb(x, y)];
    });
    if (counts.empty()) return;
    auto dominant = counts.begin();
    for (auto entry = counts.begin(); entry != counts.end(); ++entry) {
        if (entry->second > dominant->second) dominant = entry;
    }
    mask.each([&](int x, int y) {
        if (mask.at(x, y) && brightness(picture.at(x, y)) <= kDarkLimit) {
            picture.set(x, y, dominant->first, picture.tag(x, y));
        }
    });
}

/// A column one pixel wide, with the row wrapping on its left, is doubled into the pixel on its right.
void thicken(const Mask& mask, Image& result) {
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x + 1 < mask.width; ++x) {
            const int left = x == 0 ? mask.width - 1 : x - 1;
            if (mask.at(x, y) && !mask.at(left, y) && !mask.at(x + 1, y)) result.at(x + 1, y) = result.at(x, y);
        }
    }
}

}  // namespace

Image restyle_picture(const Image& source, Colour colour, bool halve, double strength) {
    Image work = trim_picture(source);
    if (halve) work = halved(work);

    Mask mask = make_grid<u8>(work.width, work.height, [&](int x, int y) { return work.tag(x, y) != kEmptyTag; });
    remove_specks(mask);
    fill_holes(mask, work);
    keep_largest_shape(mask);
    flatten_darks(mask, work);

    Image result = tint_picture(work, colour, strength);
    result.each([&](int x, int y) {
        if (!mask.at(x, y)) result.at(x, y) = 0;
    });
    thicken(mask, result);
    return result;
}

}  // namespace packgen
