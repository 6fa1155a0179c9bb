// What the window draws between the picture and the pages.
#include "app/draw.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/transitions.h"
#include "support/files.h"

namespace {

TEST(ShellLayer, TheHudAndTheMarkersStayWhileAnIrisClosesAndWhileTheWindowIsHeldBlack) {
    const test::TempFolder folder;
    const auto shell = std::make_unique<app::App>();
    shell->folders.data = folder.path();
    std::string error;
    ASSERT_TRUE(shell->game.install_rom(test::cartridge(), error)) << error;
    render::HudInfo& hud = shell->pictures.overlay.hud;
    hud.banner = "ROUND 2";
    hud.marker_on[0] = true;
    hud.marker_x[0] = -40;  // off the left edge

    const auto drawn = [&] {
        gfx::Renderer renderer;
        const ui::IconTable icons{};
        app::draw_shell_layer(*shell, {renderer, icons, 640, 480, {0, 0, 640, 480}});
        return renderer.overlay;
    };
    const auto plain = drawn();
    ASSERT_FALSE(plain.empty());
    shell->transitions.iris = app::Iris{};
    EXPECT_TRUE(drawn() == plain) << "closing iris";
    shell->transitions.iris.reset();
    shell->transitions.blank_through = shell->pictures.shown + 10;
    EXPECT_TRUE(drawn() == plain) << "held black";
}

}  // namespace
