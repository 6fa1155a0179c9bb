// The sprite program, pixel by pixel.
#include <map>

#include "base/bytes.h"
#include "on_display.h"

namespace gfx_test {
namespace {

constexpr u32 kRed = 0xFF0000, kBlue = 0x0000FF, kBehind = 0x000057;

// Maps levels 0 to 7 to the eight brightnesses used here, so expected colours can be compared
// exactly: (4, 3, 2) gives 144, 116 and 87, or 0x907457.
constexpr u32 from_levels(int red, int green, int blue) {
    constexpr u32 kLevels[] = {0, 52, 87, 116, 144, 172, 206, 255};
    return kLevels[red] << 16 | kLevels[green] << 8 | kLevels[blue];
}

// Draws small sprites through the real back ends and checks single pixels of the result. A test
// either places flat blocks in the frame or calls sketch() to write a sprite as letters, then
// calls draw() and looks with seen() or counts a colour.
class Sprites : public OnDisplay {
protected:
    /// One sprite at (0, 0) in the 16-bit art, from rows of up to 8 letters between slashes.
    void sketch(std::string_view rows) {
        static const std::map<char, u32> inks{
            {'.', 0},
            {'#', kOpaque | from_levels(1, 0, 0)},
            {'a', kOpaque | from_levels(4, 3, 2)},
            {'b', kOpaque | from_levels(2, 5, 3)},
            {'o', kOpaque | from_levels(7, 5, 0)},
            {'w', kOpaque | from_levels(7, 7, 7)},
            {'f', 0xFE000000 | from_levels(0, 0, 6)},
        };
        frame->atlas.fill(0);
        int y = 0;
        for (const std::string_view row : base::split(rows, '/')) {
            for (std::size_t x = 0; x < row.size(); ++x) atlas_pixel(*frame, 0, int(x), y) = inks.at(row[x]);
            ++y;
        }
        // Replacing the list gives a sprite with default values, so a flag such as `raw` set for
        // an earlier sketch doesn't carry over; the atlas is blanked for the same reason, as
        // sketches differ in size.
        frame->sprites = {{}};
        frame->has_art = true;
        frame->clear_colour = kBehind;
    }
};
ON_BOTH_BACK_ENDS(Sprites);

TEST_P(Sprites, StackFirstOnTopAndHideBehindTheForeground) {
    // The red sprite covers columns 4 to 11 and the blue one 10 to 17, so column 11 is red and 12
    // blue. Column 7 is cut off by the clip at 8, and row 25 lies in the tall sprite's lower half,
    // which comes from the blue cell.
    add_block_sprite(*frame, 4, 10, kRed).tall = true;  // its lower half is the next sprite's cell
    add_block_sprite(*frame, 10, 10, kBlue);
    paint(*frame, 9, 12, 1, 1, render::kPainted | render::kInFront | 0x00FF00);
    paint(*frame, 9, 13, 1, 1, render::kPainted | 0x00FF00);
    frame->sprite_clip_x = 8;
    draw();
    EXPECT_EQ(std::tuple(seen(7, 10), seen(11, 10), seen(12, 10), seen(8, 25)), std::tuple(0, kRed, kBlue, kBlue));
    EXPECT_EQ(std::tuple(seen(9, 12), seen(9, 13)), std::tuple(0x00FF00, kRed));
}

TEST_P(Sprites, DissolveOrTurnBlueByTheirAlpha) {
    render::Sprite& sprite = add_block_sprite(*frame, -20, 10, kRed);
    sprite.alpha = 0.25f;
    EXPECT_EQ(draw().count(kRed), 16);
    // Alpha 0.25 keeps 16 of the 64 pixels, but a fade that began 16 pixels beyond the left edge
    // isn't shown at all, so the sprite is whole.
    sprite.alpha_x = -kSide - 16;
    EXPECT_EQ(draw().count(kRed), 64) << "it began to fade in out of sight";
    sprite.alpha_x = 0;
    sprite.alpha = 1.5f;
    draw();
    EXPECT_TRUE(close_to(seen(-20, 10), 0xA60F26));  // halfway to (0.3, 0.12, 0.3)
}

TEST_P(Sprites, AreRepaintedInThe16BitArt) {
    constexpr const char* kBox = "aaaaa/aaaaa/aaaaa/aaaaa/aaaaa/aaaaa";
    const struct {
        const char* rule;
        const char* rows;
        int x, y;
        // The pixel at x, y is the one checked. Box edges move red and green by one or two levels
        // and leave blue alone. A stair averages its colours: (4, 3, 2) and (2, 5, 3) give (3, 4,
        // 3), rounded up. A crease halves (2, 5, 3) to (1, 2, 1), rounded down.
        u32 expected;
    } cases[] = {
        {"highlight", kBox, 2, 0, from_levels(6, 5, 2)},
        {"top corner", kBox, 0, 0, from_levels(5, 4, 2)},
        {"middle", kBox, 2, 2, from_levels(4, 3, 2)},
        {"above the bottom", kBox, 2, 4, from_levels(3, 2, 2)},
        {"deep bottom", kBox, 2, 5, from_levels(2, 1, 2)},
        {"shallow bottom", "aaa/aaa", 1, 1, from_levels(3, 2, 2)},
        {"thin line", "aaaaa", 2, 0, from_levels(4, 3, 2)},
        {"silhouette", "###/#a#/###", 1, 0, from_levels(1, 0, 0)},
        {"hole in a checker", "b#./#.#/.#.", 1, 1, from_levels(1, 2, 1)},
        {"checker of outline", "a#a/#a#/a#a", 1, 1, from_levels(3, 2, 1)},
        {"stair", "bb#/ba#/#aa", 1, 1, from_levels(3, 4, 3)},
        {"thick outline", "###/###/aaa", 1, 1, from_levels(3, 2, 1)},
        {"crease", "b#b/b#b/b#b", 1, 1, from_levels(1, 2, 1)},
        {"enclosed white", "####/#ww#/#ww#/#ww#/####", 1, 3, from_levels(6, 6, 6)},
        {"open white", "#..#/#ww#/#ww#/#ww#/####", 1, 3, from_levels(7, 7, 7)},
        {"small orange", "ooo/ooo", 1, 0, from_levels(7, 5, 0)},
        {"large orange", "ooooooo/ooooooo/ooooooo/ooooooo", 1, 0, from_levels(7, 7, 0)},
    };
    for (const auto& [rule, rows, x, y, expected] : cases) {
        sketch(rows);
        draw();
        EXPECT_EQ(seen(x, y), expected) << rule;
    }

    sketch("afa/aaa/aaa/aaa");
    frame->flash_colour = kOpaque | from_levels(4, 3, 2);
    draw();
    EXPECT_EQ(std::tuple(seen(1, 0), seen(1, 1)), std::tuple(from_levels(0, 0, 6), from_levels(4, 3, 2)))
        << "a flashing pixel keeps its own colour, and is no edge to its neighbours";

    sketch(kBox);
    frame->sprites[0].raw = true;
    EXPECT_EQ(draw().count(from_levels(4, 3, 2)), 30);
    sketch(kBox);
    const base::SwitchOverride off{"VO_NO_SPRITE_FX", "0"};
    EXPECT_EQ(draw().count(from_levels(4, 3, 2)), 30);
}

TEST_P(Sprites, CanBeDumpedInTheMiddleOfARefresh) {
    const test::TempFolder folder;
    const base::SwitchOverride dump{"VO_DUMP_SPR", folder.path("sprites")};
    add_block_sprite(*frame, -kSide, 0, kBlue);
    take();
    renderer.draw_scene(gfx::acquire_target(display), view, 0);  // straight into the window's image
    renderer.draw_window();
    gfx::present(display);

    const Bytes file = test::read_file(folder.path("sprites"));
    ASSERT_EQ(file.size(), 8u + 4 * kWidth * 192);
    base::Reader words(file);
    // Width and height come first, then four bytes a pixel. The sprite sits at the left edge, so
    // the first pixel is blue, stored as red, green, blue, alpha.
    for (const u32 expected : {448u, 192u, 0xFFFF0000}) EXPECT_EQ(words.read<u32>(), expected);
}

}  // namespace
}  // namespace gfx_test
