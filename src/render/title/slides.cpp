// Laying an item's pictures over the game's, and changing from one item's to another's.
#include <cmath>

#include "base/switch.h"
#include "render/title/title.h"

namespace render {
namespace {

const base::Switch kTitleSlideOld{"VO_TITLE_SLIDE_OLD"};
const base::Switch kTitleFlashOld{"VO_TITLE_FLASH_OLD"};

constexpr int kNightItem = 4;
constexpr int kSlideFrames = 14;

/// The order in which the rectangles change when they do so one after another.
constexpr std::array kRectOrder{4, 2, 3, 1, 0};
constexpr int kLargestRect = 80 * 112;
static_assert(std::ranges::all_of(kTitleRects,
                                  [](TitleRect rect) { return rect.width() * rect.height() <= kLargestRect; }));

const TitlePictureSet& pictures_of(const Build& build, int item) {
    return (*build.inputs.icon_pack)[item][build.scene.art != nullptr];
}

bool has_pictures(const Build& build, int item) {
    return std::ranges::any_of(pictures_of(build, item), [](const auto& picture) { return !picture.empty(); });
}

/// With an art pack, the flat night sky of the last item's pictures gets lighter towards their bottom.
u32 shade_night(u32 rgb, int column, int row, int height) {
    constexpr std::array<u32, 4> kBands{0x000034, 0x000057, 0x000074, 0x000090};
    if (rgb == 0x00004A) return kBands[1];
    if (rgb != 0x00003C && rgb != 0x000057 && rgb != 0x0A0E3C) return rgb;
    const double depth = (row + 0.5) / height * 4 - 0.5;
    const int band = std::clamp(static_cast<int>(std::floor(depth)), 0, 2);
    const double share = std::clamp((depth - band - 0.25) * 2, 0.0, 1.0);
    return kBands[band + (bayer(column, row) < static_cast<int>(share * 16))];
}

/// One of the five rectangles, with what the game drew there.
struct Slide {
    Build& build;
    int index;
    const TitleRect rect = kTitleRects[index];
    std::array<u32, kLargestRect> game_words{};

    template <class Visit>
    void for_each_pixel(Visit visit) const {
        for (int row = 0; row < rect.height(); ++row) {
            for (int column = 0; column < rect.width(); ++column) visit(column, row);
        }
    }

    void capture() {
        for_each_pixel([&](int column, int row) {
            game_words[row * rect.width() + column] = build.canvas[game_index(rect.left + column, rect.top + row)];
        });
    }

    void put(int column, int row, u32 word) const {
        build.canvas.put_game_pixel(rect.left + column, rect.top + row, word);
    }

    /// The first item's pictures stand in for the game's, and so appear only as the game shows its own.
    u32 title_pixel(int item, int column, int row) const {
        const std::vector<u32>& picture = pictures_of(build, item)[index];
        const ByteSpan shown = build.scene.open_mask;
        const int at = row * rect.width() + column;
        const bool not_yet = item == 0 && !shown.empty() && !shown[(rect.top + row) * kGameWidth + rect.left + column];
        if (picture.empty() || not_yet) return game_words[at];
        const bool night = item == kNightItem && build.scene.art;
        return (night ? shade_night(picture[at], column, row, rect.height()) : picture[at]) | kLettering;
    }
};

/// The old picture leaves and the new one follows it in, easing out.
void slide_over(const Slide& slide, const TitleState& title, int time) {
    const int width = slide.rect.width();
    const float left = 1 - std::clamp(static_cast<float>(time) / kSlideFrames, 0.0f, 1.0f);
    const int offset = title.title_direction * static_cast<int>(static_cast<float>(width) * (1 - left * left * left));
    slide.for_each_pixel([&](int column, int row) {
        const int source = column + offset;
        const int item = source >= 0 && source < width ? title.title_previous : title.title_shown;
        slide.put(column, row, slide.title_pixel(item, (source + width) % width, row));
    });
}

/// From the top, a row of tiles every two frames, as the console would.
void wipe_over(const Slide& slide, const TitleState& title, int time) {
    slide.for_each_pixel([&](int column, int row) {
        const bool wiped = !title.changing() || row < time / 2 * 8;
        slide.put(column, row, slide.title_pixel(wiped ? title.title_shown : title.title_previous, column, row));
    });
}

void flash_frame(const Slide& slide) {
    constexpr u32 kFlash = kLettering | kRgbMask;
    const int width = slide.rect.width(), height = slide.rect.height();
    for (int column = -1; column <= width; ++column) {
        for (const int row : {-1, height}) slide.put(column, row, kFlash);
    }
    for (int row = 0; row < height; ++row) {
        for (const int column : {-1, width}) slide.put(column, row, kFlash);
    }
}

}  // namespace

bool draws_title_pictures(const Build& build, const TitleState& title) {
    if (!shows_title(build) || !build.inputs.icon_pack) return false;
    if (title.changing()) return has_pictures(build, title.title_shown) || has_pictures(build, title.title_previous);
    const bool untouched = title.title_shown == 0 && title.title_no_label && !build.scene.art;
    return !untouched && has_pictures(build, title.title_shown);
}

void draw_title_pictures(Build& build, const TitleState& title) {
    int turn = 0;
    for (const int index : kRectOrder) {
        Slide slide{build, index};
        slide.capture();
        if (title.changing() && build.scene.art) {
            const int time = title.title_time - 3 * turn;
            slide_over(slide, title, time);
            if (kTitleFlashOld.nonzero() && (time == kSlideFrames || time == kSlideFrames + 1)) flash_frame(slide);
        } else {
            wipe_over(slide, title, title.title_time - 4 * turn);
        }
        turn += kTitleSlideOld.nonzero();
    }
}

}  // namespace render
