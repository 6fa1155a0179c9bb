// The edition's name, which is spelt out on the title screen once the game has finished drawing it.
#include <string_view>

#include "render/title/title.h"

namespace render {
namespace {

constexpr std::string_view kCaption = "AMBRELLE EDITION";
// At time t the first t / 4 + 1 characters show, the space included: one at times 0 to 3, two at 4
// to 7, all 16 from 60 on.
constexpr int kFramesPerLetter = 4;
constexpr int kSpaceAdvance = 3;
constexpr int kLetterHeight = 5;

/// With a row below the letters for their shadow.
constexpr TitleRect kBox{127, 128, 200, 128 + kLetterHeight + 1};

struct Letter {
    char name;
    // All rows of a letter must be equally long, since the first one gives the width for them all.
    std::array<std::string_view, kLetterHeight> rows;

    constexpr int width() const { return static_cast<int>(rows[0].size()); }
};

// clang-format off
constexpr std::array kLetters{
    Letter{'A', {".##.", "#..#", "####", "##.#", "##.#"}},
    Letter{'B', {"##.", "#.#", "##.", "###", "##."}},
    Letter{'D', {"###.", "#..#", "#..#", "#..#", "###."}},
    Letter{'E', {"####", "#...", "###.", "##..", "####"}},
    Letter{'I', {"#.", "#.", "##", "##", "##"}},
    Letter{'L', {"#.", "#.", "#.", "##", "##"}},
    Letter{'M', {"#...#", "##.##", "#.#.#", "##..#", "##..#"}},
    Letter{'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    Letter{'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
    Letter{'R', {"###.", "#..#", "###.", "##.#", "##.#"}},
    Letter{'T', {"####", ".#..", ".##.", ".##.", ".##."}},
};
// clang-format on

/// Null for a space.
constexpr const Letter* find_letter(char name) {
    // A character that the table lacks also gives null, and so passes for a space.
    const auto found = std::ranges::find(kLetters, name, &Letter::name);
    return found == kLetters.end() ? nullptr : &*found;
}

// One empty column follows each letter.
constexpr int advance(const Letter* letter) { return letter ? letter->width() + 1 : kSpaceAdvance; }

int caption_width() {
    // Takes back the empty column after the last letter. The whole caption is 69 wide.
    int width = -1;
    for (const char name : kCaption) width += advance(find_letter(name));
    return width;
}

using BoxInk = std::array<std::array<bool, kBox.width()>, kBox.height()>;

BoxInk spell(std::string_view text) {
    BoxInk ink{};
    // Centres the whole caption, not `text`, so that letters already there stay put as others join
    // them: (73 - 69) / 2 starts the first at column 2.
    int pen = (kBox.width() - caption_width()) / 2;
    for (const char name : text) {
        const Letter* const letter = find_letter(name);
        for (int row = 0; letter && row < kLetterHeight; ++row) {
            for (int column = 0; column < letter->width(); ++column)
                ink[row][pen + column] = letter->rows[row][column] == '#';
        }
        pen += advance(letter);
    }
    return ink;
}

}  // namespace

void draw_title_caption(Build& build, const TitleState& title) {
    if (title.title_shown != 0 || title.caption_time < 0) return;
    // While the menu is still changing to this item, the caption waits for the label's change to
    // end.
    if (title.changing() && title.title_time < kLabelChangeFrames) return;

    // `substr` cuts a length past the end down to what is there, so the time may grow without
    // limit.
    const BoxInk ink = spell(kCaption.substr(0, title.caption_time / kFramesPerLetter + 1));
    for (int row = 0; row < kBox.height(); ++row) {
        for (int column = 0; column < kBox.width(); ++column) {
            const int x = kBox.left + column, y = kBox.top + row;
            if (ink[row][column]) {
                build.canvas.put_game_pixel(x, y, kLettering | kRgbMask);
            } else if (build.inputs.fx3d && row > 0 && column > 0 && ink[row - 1][column - 1]) {
                // The shadow falls one pixel right and down, and darkens what the canvas already
                // holds: a channel of 200 becomes 128. Each pixel is visited once, so none is
                // darkened twice.
                const u32 word = build.canvas[game_index(x, y)];
                const u32 shadow = map_channels(word, [](int value) { return value * 64 / 100; });
                build.canvas.put_game_pixel(x, y, recoloured(word, shadow));
            }
        }
    }
}

}  // namespace render
