// The choice of shader preset and of its parameters.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/menus/menus.h"
#include "gfx/recording_device.h"

namespace {

// Gives each test an app that draws on a recording device, with the presets listed. TearDown
// releases the renderer while the device is still alive.
class ShaderChoice : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app->renderer.init(device, error)) << error;
        app->list_presets();
    }
    void TearDown() override { app->renderer.release(); }

    /// The chooser as the player would open it, after the setting was read.
    Menu& chooser(const char* shader) {
        // The setting has to be applied before the menu opens, as the items show the parameters of
        // the renderer's preset. The reference is to the app's own menu, so it shows later
        // changes, and a second call refills it.
        app->settings.shader = shader;
        app->apply_shader();
        app->open_shader_menu();
        return app->menus.shader;
    }

    // Declared before app, so it is destroyed after it.
    gfx_test::RecordingDevice device;
    std::unique_ptr<app::App> app = std::make_unique<app::App>();
    std::string error;
};

TEST_F(ShaderChoice, StepsRoundThePresets) {
    // sharp is the first preset and composite the last, so both of these steps wrap round. An
    // unknown name counts as the first, and one step on from it gives crt-scanlines.
    const struct {
        const char* from;
        int step;
        const char* to;
    } cases[]{{"sharp", -1, "composite"}, {"composite", 1, "sharp"}, {"no such preset", 1, "crt-scanlines"}};
    for (const auto& [from, step, to] : cases) {
        app->settings.shader = from;
        app->step_shader(step);
        EXPECT_EQ(app->settings.shader, to) << from;
        EXPECT_EQ(gfx::preset_table[app->renderer.preset_index].name, std::string{to}) << from;
    }

    app->settings.shader = "sharp";
    std::string walked;
    for (int press = 0; press < 5; ++press) {
        app->step_shader(1);
        walked += app->settings.shader + " ";
    }
    EXPECT_EQ(walked, "crt-scanlines crt-curved lcd composite sharp ");
}

TEST_F(ShaderChoice, ChangesAndRestoresParametersWithinTheirRange) {
    const Menu& sharp = chooser("sharp");
    ASSERT_EQ(sharp.items.size(), 2u);
    EXPECT_EQ(sharp.items[0].label, "This shader has no settings");
    EXPECT_EQ(sharp.items[1].label, "Back");

    // A copy, so refilling the menu can't leave it dangling; value() still gives the current
    // number.
    const ui::MenuItem scanline = chooser("crt-scanlines").items[0];
    EXPECT_EQ(scanline.value(), "0.55");
    scanline.change(1);
    EXPECT_EQ(scanline.value(), "0.60");
    EXPECT_FLOAT_EQ(app->settings.params.at("crt-scanlines/SCANLINE"), 0.6f);
    // A step is 0.05. Twenty more from 0.60 would reach 1.60, but the value stops at 1.00.
    for (int press = 0; press < 20; ++press) scanline.change(1);
    EXPECT_EQ(scanline.value(), "1.00");

    // A stored number past the parameter's top is brought down when the preset is applied, here
    // from 5 to 0.40.
    app->settings.params["lcd/GAPW"] = 5;
    const Menu& lcd = chooser("lcd");
    EXPECT_EQ(lcd.items[1].value(), "0.40");
    chooser("crt-scanlines");
    EXPECT_FLOAT_EQ(app->renderer.preset_params[0].value, 1.0f) << "kept from before";
}

TEST_F(ShaderChoice, PresetKeyUnderTheOpenChooserListsTheNewPresetsParameters) {
    // Held by reference: step_shader refills this same menu, which goes from four parameters and
    // Back to two and Back.
    const Menu& page = chooser("crt-curved");
    ASSERT_EQ(page.items.size(), 5u);
    app->step_shader(1);
    EXPECT_EQ(page.title, "Shader: lcd");
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].label, "GAP DARKNESS");
    EXPECT_EQ(page.items[1].value(), "0.12");
    EXPECT_EQ(page.items[2].label, "Back");
}

TEST_F(ShaderChoice, PresetThatCannotBeMadeFallsBackToTheFirst) {
    // The device turns down lcd's program. The app then goes to preset 0 and rewrites the setting
    // too, so the stored name matches what is drawn.
    device.refused_program = "post:lcd";
    app->settings.shader = "lcd";
    app->apply_shader();
    EXPECT_EQ(app->settings.shader, "sharp");
    EXPECT_EQ(app->renderer.preset_index, 0);
    EXPECT_TRUE(app->renderer.preset_params.empty());
    EXPECT_EQ(app->notice.text, "Shader lcd can't be used here");
}

}  // namespace
