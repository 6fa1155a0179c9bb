/*
 * Keeps a record of which menu item is highlighted and turns the game's title frame into that
 * item's version on the canvas. `update_title` comes first: it advances the running change and
 * starts a new one when the cursor moves. `draw_title` then works from that state, each step
 * editing the words that earlier steps left. Without an art pack the background is recoloured;
 * with one, two backdrops are dithered into each other.
 */
#include "render/title/title.h"

#include "base/numbers.h"

namespace render {
namespace {

constexpr int kChangeFrames = 36;
// Has to outlast the slides: set off one after another, the last starts at frame 12, lands at 26
// and may flash on 26 and 27.
constexpr int kChangeFramesWithArt = 34;
constexpr int kGamePictures = 6;

/// Without an art pack. The first is the game's own.
constexpr std::array<u32, kTitleItems> kItemColours{0xFFFFAA, 0xFFAA55, 0xFFAAFF, 0x550000, 0x0000AA};

constexpr u32 kWhiteRgb = 0xFFFFFF;
constexpr u32 kLightBlueRgb = 0x55AAFF;

// Parts of the game's title screen.
constexpr TitleRect kWholeCanvas{kWideLeft, -kGameTop, kWideRight, kGameHeight + kGameTop};
constexpr TitleRect kSubtitle{150, 46, 212, 77};
constexpr TitleRect kBottomLines{100, 160, 256, 192};
constexpr TitleRect kCreditLine{92, 176, 222, 184};
constexpr TitleRect kCreditLogo{140, 176, 180, 184};

/// Gives each canvas word of a rectangle what `change(word, x, y)` makes of it.
template <class Change>
void change_words(Build& build, const TitleRect& rect, Change change) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const int at = game_index(x, y);
            // A callback leaves a pixel alone by returning its word unchanged.
            if (const u32 word = change(build.canvas[at], x, y); word != build.canvas[at]) build.canvas.put(at, word);
        }
    }
}

/// A change goes through one colour between the two, as the console would fade.
u32 background_colour(const TitleState& title) {
    const u32 old_colour = kItemColours[title.title_previous], new_colour = kItemColours[title.title_shown];
    // Idle is -1, so it falls outside the range and gives the settled colour.
    if (!base::within(title.title_time, 0, 7)) return new_colour;
    if (title.title_time < 4) return old_colour;
    // Rounds each channel's mean to a multiple of 85. From 0xFFFFAA to 0x550000 the means 170, 127
    // and 85 give 0xAA5555.
    return map_channels(old_colour, new_colour, [](int a, int b) { return ((a + b) / 2 + 42) / 85 * 85; });
}

void recolour_background(Build& build, const TitleState& title) {
    const u32 colour = background_colour(title);
    if (colour == kItemColours[0]) return;
    change_words(build, kWholeCanvas, [colour](u32 word, int x, int y) {
        if ((word & (kBackdrop | kRgbMask)) != (kBackdrop | kItemColours[0])) return word;
        const bool in_picture =
            std::ranges::any_of(kTitleRects, [=](const TitleRect& rect) { return rect.contains(x, y); });
        // The rectangles keep the game's words, which `draw_title_pictures` captures afterwards
        // and shows wherever an item has no picture.
        return in_picture ? word : recoloured(word, colour);
    });
    build.out.clear_colour = colour | kOpaque;
}

bool is_ink(u32 word) { return (word & (kPainted | kBackdrop)) == kPainted; }
bool is_logo_blue(u32 rgb) { return blue(rgb) > 150 && red(rgb) + 30 < blue(rgb); }

// Near-black is tested first, so it turns white in the logo and the text alike. After that
// 0x0000AA becomes white in a redrawn logo but light blue elsewhere.
u32 credit_on_dark(u32 rgb, bool redrawn_logo) {
    if (red(rgb) + green(rgb) + blue(rgb) < 120) return kWhiteRgb;
    if (redrawn_logo) return is_logo_blue(rgb) ? kWhiteRgb : rgb;
    return red(rgb) < 100 && green(rgb) < 100 && blue(rgb) > 150 ? kLightBlueRgb : rgb;
}

/// The line at the bottom was drawn for a pale background, and has to be read on all of them.
void recolour_credit(Build& build, const TitleState& title) {
    change_words(build, kCreditLine, [&](u32 word, int x, int y) {
        if (!is_ink(word)) return word;
        const bool redrawn_logo = build.scene.art && kCreditLogo.contains(x, y);
        if (is_dark_item(title.title_shown)) return recoloured(word, credit_on_dark(word, redrawn_logo));
        return redrawn_logo && is_logo_blue(word) ? recoloured(word, 0) : word;
    });
}

void lift_lettering(Build& build) {
    const int accent = build.scene.video.colour(kTitleAccentEntry);
    if (build.scene.art && holds(colour_set(0x02, 0x03), accent)) {
        const u32 red_ink = build.scene.rgb(accent) | kPainted;
        change_words(build, kSubtitle, [red_ink](u32 word, int, int) {
            // The mask leaves out the other flags, so they cannot spoil the match.
            return (word & (kPainted | kRgbMask)) == red_ink ? recoloured(word, kWhiteRgb) : word;
        });
    }
    for (const TitleRect& rect : {kSubtitle, kBottomLines}) {
        change_words(build, rect, [](u32 word, int, int) { return word & kPainted ? word | kNoShadow : word; });
    }
}

void count_caption(const Build& build, TitleState& title) {
    if (build.ram(ram::kTitlePicturesShown) < kGamePictures) {
        // Idle is -1, so the first frame with all six pictures counts as 0. Drawing the same frame
        // again adds nothing.
        title.caption_time = TitleState::kIdle;
    } else if (std::exchange(title.caption_frame, build.number) != build.number) {
        ++title.caption_time;
    }
}

/// Tells the renderer, pixel by pixel, which of the two backdrops shows.
void dither_backdrops(Build& build, const TitleState& title) {
    const Frame& out = build.out;
    if (!build.scene.art || !out.backdrop_lit || !out.backdrop_c || !title.changing()) return;
    // Runs from 0 at time 0, through 8 at time 8, to 16 at time 17, and stays at or above that
    // until the change ends.
    const int threshold = 16 * (title.title_time + 1) / kBackdropChangeFrames;
    change_words(build, kWholeCanvas, [&](u32 word, int x, int y) {
        if (!(word & kPainted)) word = build.scene.backdrop_rgb | kFlatBackdrop;
        if (!(word & kBackdrop)) return word;
        return bayer(x + kGameLeft, y + kGameTop) < threshold ? word | kSecondBackdrop : word & ~kSecondBackdrop;
    });
}

}  // namespace

void update_title(const Build& build, TitleState& title) {
    // Leaving the title forgets the item, so the next visit starts afresh. A title with the
    // display off only pauses the change.
    if (!build.scene.title) {
        title.title_shown = 0;
        title.title_time = TitleState::kIdle;
        title.title_no_label = true;
        title.title_frame.reset();
    }
    if (!shows_title(build)) return;

    // The exchange stands first so that the frame is noted even when idle. Time advances before
    // the cursor is read, so a new change is first drawn at 0.
    if (std::exchange(title.title_frame, build.number) != build.number && title.changing()) {
        title.title_time += build.step;
        if (title.title_time >= (build.scene.art ? kChangeFramesWithArt : kChangeFrames))
            title.title_time = TitleState::kIdle;
    }
    const bool highlighted = base::within(build.inputs.title_cursor, 0, kTitleItems - 1);
    const int item = highlighted ? build.inputs.title_cursor : 0;
    if (item != title.title_shown) {
        // A move during a change restarts it from the item that was coming in, even if that had
        // not fully arrived.
        title.title_previous = std::exchange(title.title_shown, item);
        title.title_time = 0;
        // Wraps round: from item 4 to 0 counts as forward, from 0 to 4 as back.
        title.title_direction = item == (title.title_previous + 1) % kTitleItems ? 1 : -1;
        title.title_no_label_before = title.title_no_label;
    }
    // Set after the copy above, which needs the old value. Going from no highlight to item 0
    // changes only this flag and starts no change.
    title.title_no_label = !highlighted;
}

void draw_title(Build& build, TitleState& title) {
    if (!shows_title(build)) return;
    if (!build.scene.art) recolour_background(build, title);
    if (draws_title_pictures(build, title)) draw_title_pictures(build, title);
    recolour_credit(build, title);
    lift_lettering(build);
    // Counted before the caption is drawn, so that it sees this frame's time.
    count_caption(build, title);
    draw_title_caption(build, title);
    draw_title_menu(build, title);
    // Comes last, to sort the words as the caption and menu have left them.
    dither_backdrops(build, title);
}

}  // namespace render
