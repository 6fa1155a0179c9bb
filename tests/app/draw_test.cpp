// What the window draws between the picture and the pages.
#include "app/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/transitions.h"
#include "support/files.h"
#include "text/lang.h"
#include "ui/drawing.h"
#include "ui/widgets.h"

namespace {

/// A shell on the test cartridge whose last picture has a banner and player 1's marker, off the left edge.
std::unique_ptr<app::App> shell_with_hud(const test::TempFolder& folder) {
    auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    std::string error;
    // The ASSERT macros return without a value and can't be used in a function that returns one,
    // so the failure is recorded by hand and callers test for null.
    if (!shell->game.install_rom(test::cartridge(), error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    // Written straight into the last picture, so no frame of the game has to run before the layer
    // is drawn.
    render::HudInfo& hud = shell->pictures.overlay.hud;
    hud.banner = "ROUND 2";
    hud.marker_on[0] = true;
    hud.marker_x[0] = -40;
    return shell;
}

TEST(ShellLayer, TheHudAndTheMarkersStayWhileAnIrisClosesAndWhileTheWindowIsHeldBlack) {
    const test::TempFolder folder;
    const auto shell = shell_with_hud(folder);
    ASSERT_TRUE(shell);

    // Each call draws into a new renderer, so its overlay holds one pass only and can be compared
    // whole with another.
    const auto drawn = [&] {
        gfx::Renderer renderer;
        const ui::IconTable icons{};
        app::draw_shell_layer(*shell, {renderer, icons, 640, 480, {0, 0, 640, 480}});
        return renderer.overlay;
    };
    const auto plain = drawn();
    // Two empty overlays would be equal too, and the comparisons below would then prove nothing.
    ASSERT_FALSE(plain.empty());
    shell->transitions.iris = app::Iris{};
    EXPECT_TRUE(drawn() == plain) << "closing iris";
    // Taken away first, so that the black hold is tested by itself.
    shell->transitions.iris.reset();
    // Counted in shown pictures: ten beyond the current one keeps the hold in force while the
    // layer is drawn.
    shell->transitions.blank_through = shell->pictures.shown + 10;
    EXPECT_TRUE(drawn() == plain) << "held black";
}

TEST(ShellLayer, TheHudStaysUnderTheMakingScreenWhileAnArtPackIsMade) {
    const test::TempFolder folder;
    const auto shell = shell_with_hud(folder);
    ASSERT_TRUE(shell);

    const auto texts = [&] {
        test::Drawing drawing(640, 480);
        app::draw_shell_layer(*shell, drawing.surface);
        return drawing.texts();
    };
    const auto shows = [](const std::vector<std::string>& texts, std::string_view text) {
        return std::ranges::find(texts, text) != texts.end();
    };
    const std::vector<std::string> playing = texts();
    // The texts must be there before the making screen is, or finding them under it would say
    // nothing about what that screen leaves alone.
    ASSERT_TRUE(shows(playing, "ROUND 2") && shows(playing, "P1"));
    // An empty record is enough, as its presence is what puts the making screen up.
    shell->packs.pack_making = std::make_shared<app::PackMaking>();
    const std::vector<std::string> making = texts();
    EXPECT_TRUE(shows(making, "ROUND 2")) << "the HUD";
    EXPECT_TRUE(shows(making, "P1")) << "the markers";
    EXPECT_TRUE(shows(making, ui::upper(lang::tr(lang::Id::PACK_MAKING)))) << "the making screen";
    shell->packs.pack_making.reset();
}

TEST(ShellLayer, TheSelectRomButtonStands22UnitsBelowTheMiddleOfTheWindow) {
    // The unit is one pixel in the first window and two in the others, which puts the tops at 262,
    // 349 and 404.5. The odd height shows that the half is not rounded.
    const struct {
        float width, height;
        float top;  ///< the window's half height, and 22 of its units
    } cases[]{{640, 480, 240 + 22}, {700, 610, 305 + 2 * 22}, {1280, 721, 360.5f + 2 * 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto shell = std::make_unique<app::App>();
        test::Drawing drawing(c.width, c.height);
        app::draw_shell_layer(*shell, drawing.surface);
        // Drawing the layer is what places the button, so this is read afterwards. Halves are
        // exact in a float and need no tolerance.
        EXPECT_EQ(shell->screen.rom_button.y, c.top);
    }
}

}  // namespace
