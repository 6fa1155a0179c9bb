/*
 * Checks the arithmetic that places the scene in a window and the labels over it, without opening
 * a window. The layout cases run lay_out_scene under one switch each and compare its result as a
 * single line of text. The label case gives a bare renderer a target and a layout, lets add_labels
 * fill its overlay, and measures the vertices that come out.
 */
#include "gfx/scene/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/strings.h"
#include "base/switch.h"
#include "gfx/scene/labels.h"

namespace gfx {
namespace {

constexpr float kWide = 16.0f / 9;

TEST(Layout, PlacesAndScalesTheScene) {
    // The expected text holds the view's size and offset, the scene scale, then the scene's size
    // in pixels. In the first row 1080 / 192 is 5.6, so the scale is 5; 192 lines at 16:9 are 341
    // wide, giving 341 * 5 = 1705 by 960. With whole scaling at 1280x720 the scale is 3, and the
    // 768x576 view is centred at (1280 - 768) / 2 = 256 and (720 - 576) / 2 = 72.
    const struct {
        int width, height;
        SceneView view;
        const char* expected;
        int art_scale = 1;
        const char* set_switch = "VO_NONE";
        const char* value = "1";
    } cases[] = {
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x5 1705x960"},
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x6 2046x1152", 1, "VO_SCENE_FIT_OLD"},
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x8 2728x1536", 1, "VO_SCENE_SCALE", "12"},
        {1920, 1080, {.aspect = kWide, .scale = 2}, "1920x1080+0+0 x2 682x384"},
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x4 1364x768", 2},
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x5 1705x960", 2, "VO_SHIMMER_OLD"},
        {1920, 1080, {.aspect = kWide}, "1920x1080+0+0 x5 1705x960", 2, "VO_EVEN_SCALE_OLD"},
        {1920, 1080, {.aspect = kWide, .integer_scale = true}, "1705x960+107+60 x5 1705x960", 2},
        {1920, 1080, {.aspect = kWide, .fx = kFxSideBySide}, "1920x1080+0+0 x5 2046x960"},
        {1920, 1080, {.widescreen = false, .aspect = kWide, .fx = kFxSideBySide}, "1440x1080+240+0 x5 1280x960"},
        {3840, 2160, {.aspect = kWide}, "3836x2160+2+0 x6 2046x1152"},
        {3840, 2160, {.aspect = kWide}, "3836x2160+2+0 x8 2728x1536", 1, "VO_SCENE_CAP_OLD"},
        {5120, 1440, {.aspect = 9}, "5120x1429+0+5 x5 3440x960"},
        {1280, 720, {.integer_scale = true}, "768x576+256+72 x3 768x576"},
        {1, 1, {.aspect = 9, .integer_scale = true}, "1x1+0+0 x1 688x192"},
    };
    for (const auto& [width, height, view, expected, art_scale, set_switch, value] : cases) {
        // The override ends with each pass of the loop, so no switch leaks into the next row.
        const base::SwitchOverride with{set_switch, value};
        const SceneLayout l = lay_out_scene(width, height, view, art_scale);
        EXPECT_EQ(base::format("%dx%d+%d+%d x%d %dx%d", l.view_w, l.view_h, l.view_x, l.view_y, l.scene_scale,
                               l.width(), l.height),
                  expected);
    }
    // The scene is 341 wide around the game's 256, so it begins (256 - 341) / 2 = -42.5 game
    // pixels from the game's left edge.
    EXPECT_EQ(lay_out_scene(1920, 1080, {.aspect = kWide}, 1).left(), -42.5f);
}

/// Left, top, right and bottom of all that one label draws.
std::array<float, 4> extent(std::span<const OverlayVertex> vertices) {
    // The range must not be empty, since minmax has no result for one.
    const auto [left, right] = std::ranges::minmax(vertices, {}, &OverlayVertex::x);
    const auto [top, bottom] = std::ranges::minmax(vertices, {}, &OverlayVertex::y);
    return {left.x, top.y, right.x, bottom.y};
}

TEST(Labels, StandInCentredRowsAndStayInsideTheView) {
    // A game pixel is 2 here, so a letter is 18 wide, the margin 5 and the box of one letter 28 by 24.
    const SceneLayout layout{.view_x = 100, .view_y = 10, .view_w = 512, .view_h = 384};
    using render::TextItem;
    const auto label = [](float x, u32 group, bool centred = true) {
        const u16 style = TextItem::kBoxed | (centred ? TextItem::kCentred : 0);
        return TextItem{.x = x, .y = 20, .text = "A", .style = style, .group = group};
    };
    constexpr u32 kAlone = TextItem::kNoGroup;
    const std::vector labels{label(0, 3), label(0.25f, kAlone, false), label(0, 3), label(1, kAlone), label(0, 3)};
    Renderer renderer;
    Texture window;
    renderer.target = &window;
    renderer.layout = layout;
    add_labels(renderer, labels);

    constexpr std::size_t kVerticesEach = 4 * 6;
    ASSERT_EQ(renderer.overlay.size(), labels.size() * kVerticesEach);
    std::span rest{renderer.overlay};
    // The three labels of group 3 form one row although others stand between them in the list:
    // boxes of 28 with gaps of 6 span 308 to 404, centred on 356, the middle of the view. The
    // uncentred one starts at 100 + 512 / 4 - 5 = 223. The last would pass the right edge at 612
    // and is moved back to 612 - 28 = 584.
    for (const float left : {308, 223, 342, 584, 376}) {
        // The top is 10 + 20 * 2 - 5 = 45 for all of them, and the height of 24 gives 69.
        EXPECT_EQ(extent(rest.first(kVerticesEach)), (std::array{left, 45.0f, left + 28, 69.0f}));
        rest = rest.subspan(kVerticesEach);
    }
}

}  // namespace
}  // namespace gfx
