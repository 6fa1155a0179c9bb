// The highlighted item's name, in place of the game's line that asks for a button.
#include "base/switch.h"
#include "render/finish/lettering.h"
#include "render/title/title.h"

namespace render {
namespace {

// With this switch on, the label is drawn in the boot mode only.
const base::Switch kOnlyAtBoot{"VO_TITLE_DONE_OLD"};

constexpr std::array<std::string_view, kTitleItems> kBuiltInLabels{"CLASSIC", "ZANTHOR RUN", "ARENA", "OPTIONS",
                                                                   "QUIT"};

constexpr TitleRect kMenuLine{96, 160, 256, 168};
constexpr int kCentreX = (kMenuLine.left + kMenuLine.right) / 2;
constexpr int kCentreY = 165;
constexpr int kIconSize = 16;
constexpr int kIconAdvance = kIconSize + 4;
constexpr int kArrowWidth = 4;

/// Of `kLabelChangeFrames`, those that wipe the old label away.
constexpr int kWipeFrames = 6;

/// Draws into game columns from `left` up to `right` only.
struct Clip {
    Build& build;
    int left = kWideLeft, right = kWideRight;

    void put(int x, int y, u32 rgb) const {
        if (x >= left && x < right) build.canvas.put_game_pixel(x, y, rgb | kLettering);
    }
};

// `icon` holds 16 × 16 words, row by row. A word of 0 leaves the canvas alone; in others the low
// byte is dropped and the colour stands above it. Entry 17 lands one right of `x`, at y 158.
void draw_icon(const Clip& clip, const u32* icon, int x) {
    for (int at = 0; at < kIconSize * kIconSize; ++at) {
        if (icon[at]) clip.put(x + at % kIconSize, kCentreY - kIconSize / 2 + at / kIconSize, icon[at] >> 8);
    }
}

/// A triangle with its tip at `x`, which widens towards `inward`.
void draw_arrow(const Clip& clip, int x, int inward) {
    // The columns are 1, 3, 5 and 7 pixels high, counted from the tip.
    const Scene& scene = clip.build.scene;
    const u32 rgb = scene.rgb(scene.video.colour(kTitleAccentEntry));
    for (int step = 0; step < kArrowWidth; ++step) {
        for (int y = kCentreY - step; y <= kCentreY + step; ++y) clip.put(x + step * inward, y, rgb);
    }
}

void draw_title_label(const Clip& clip, int item) {
    constexpr u64 kBlinkBits = 0x30;
    const BuildInputs& inputs = clip.build.inputs;
    const std::string_view text = inputs.title_labels[item].empty() ? kBuiltInLabels[item] : inputs.title_labels[item];
    const u32* const icon = inputs.title_icons[item];
    const int indent = icon ? kIconAdvance : 0;
    const int width = indent + text_width(text);
    // Icon, gap and text are centred together. With an icon and a text 60 wide, `width` is 80 and
    // `left` 136; the text starts at 156, and the arrows' tips are at 124 and 223.
    const int left = kCentreX - width / 2;

    if (icon) draw_icon(clip, icon, left);
    const u32 ink = kLettering | (is_dark_item(item) ? kRgbMask : 0);
    draw_line(clip.build, text, left + indent, kMenuLine.top + 1, ink, clip.left, clip.right);
    // Bits 4 and 5 are both set in the last 16 of every 64 frames, and the arrows are hidden then.
    if ((clip.build.machine.frame & kBlinkBits) == kBlinkBits) return;
    draw_arrow(clip, left - 12, 1);
    draw_arrow(clip, left + width + 7, -1);
}

// Continues the row just above the line downwards, column by column. That row isn't written here,
// so it stays a clean source.
void erase_game_line(Build& build) {
    for (int y = kMenuLine.top; y < kMenuLine.bottom; ++y) {
        for (int x = kMenuLine.left; x < kMenuLine.right; ++x) {
            build.canvas.put_game_pixel(x, y, build.canvas[game_index(x, kMenuLine.top - 1)]);
        }
    }
}

}  // namespace

void draw_title_menu(Build& build, const TitleState& title) {
    // These tests come before the erasing, so the game's own line stays when no label can replace
    // it.
    if (title.title_no_label || !has_lettering(build)) return;
    if (kOnlyAtBoot.present() && build.scene.mode != ram::Mode::Boot) return;
    erase_game_line(build);

    // The edge of a wipe, moving from x = 96 at time 0 to 256 at `frames`.
    const auto swept = [](int time, int frames) { return kMenuLine.left + kMenuLine.width() * time / frames; };
    const int time = title.title_time;
    if (!title.changing() || time >= kLabelChangeFrames) {
        draw_title_label({build}, title.title_shown);
    } else if (time > kWipeFrames) {
        // Uncovers the new label from the left. The edge reaches 256 one frame before the change
        // ends, when the unclipped drawing takes over.
        const int right = swept(time - kWipeFrames, kLabelChangeFrames - 1 - kWipeFrames);
        draw_title_label({.build = build, .right = right}, title.title_shown);
    } else if (time < kWipeFrames && !title.title_no_label_before) {
        // The old label vanishes from the left: at time 3 the edge is at 176 and only the right
        // half remains. At time 6 neither label is drawn.
        draw_title_label({.build = build, .left = swept(time, kWipeFrames)}, title.title_previous);
    }
}

}  // namespace render
