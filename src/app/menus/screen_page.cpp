// The Screen page.
#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/menus/rows.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "base/switch.h"

namespace app {
namespace {

using lang::Id;

const base::Switch kVsyncRow{"VO_FPS_MENU_OLD"};

ui::MenuItem fullscreen_mode_row(App& app) {
    const auto value = [&app] {
        return lang::tr(borderless_fullscreen(app.settings) ? Id::V_BORDERLESS : Id::V_FS_STANDARD);
    };
    // Either direction flips the mode, so the step is ignored. A fullscreen window is taken out
    // first and put back after the change, so that it enters the new mode afresh; a windowed one
    // just has the setting changed.
    const auto change = [&app](int) {
        const bool was_fullscreen = is_fullscreen(app.window);
        if (was_fullscreen) app.set_fullscreen(false);
        app.settings.fullscreen_exclusive = borderless_fullscreen(app.settings);
        if (was_fullscreen) app.set_fullscreen(true);
    };
    return {lang::tr(Id::FULLSCREEN_MODE), value, change};
}

}  // namespace

std::vector<int> App::frame_rate_choices() const {
    // Zero stands for the screen's own rate. The half frame of slack keeps a screen close to the
    // game rate from offering one speed twice: were kGameRateFps 60, 60.3 Hz would give {0} and 75
    // Hz {60, 0}.
    if (window.refresh_hz >= kGameRateFps + 0.5) return {kGameRateFps, 0};
    return {0};
}

namespace {

int frame_rate_choice(const App& app, const std::vector<int>& choices) {
    // With one choice this is 1 - 1 = 0 whatever the setting says, so a stored game rate has no
    // effect on a slow screen.
    return choices.size() == 2 && app.settings.fps == kGameRateFps ? 0 : static_cast<int>(choices.size()) - 1;
}

std::string frame_rate_text(const App& app) {
    const std::vector<int> choices = app.frame_rate_choices();
    const double hz = app.window.refresh_hz;
    if (choices[frame_rate_choice(app, choices)] == kGameRateFps || std::abs(hz - kGameRateFps) < 0.5)
        return lang::format_n(Id::V_FPS_ORIGINAL, kGameRateFps);
    // 119.98 Hz is within 0.05 of a whole number and reads 120; 143.86 Hz is not and keeps both
    // decimals.
    const bool whole = std::abs(hz - std::round(hz)) < 0.05;
    return lang::format(Id::V_FPS_SCREEN, {{"n", base::format("%.*f", whole ? 0 : 2, hz)}});
}

ui::MenuItem frame_rate_row(App& app) {
    const auto change = [&app](int step) {
        const std::vector<int> choices = app.frame_rate_choices();
        // A slow screen leaves the stored choice alone, so it counts again on a faster one.
        if (choices.size() < 2) return;
        const int next = base::floor_mod(frame_rate_choice(app, choices) + step, static_cast<int>(choices.size()));
        app.settings.fps = choices[next];
    };
    return {lang::tr(Id::FRAME_RATE), [&app] { return frame_rate_text(app); }, change};
}

ui::MenuItem vsync_row(App& app) {
    ui::MenuItem row = toggle_row(Id::FRAME_RATE, app.settings.vsync, Id::V_UNLIMITED, Id::V_SCREENS);
    // The capture copies the plain toggle before row.change is replaced. It has to run first,
    // since set_vsync is given the setting that it flips.
    row.change = [&app, toggle = row.change](int step) {
        toggle(step);
        gfx::set_vsync(app.window.display, app.settings.vsync != 0);
    };
    return row;
}

}  // namespace

bool automatic_smooth_is_on(const App& app) {
    constexpr double kFastDisplayHz = 90;
    // At 120 Hz the answer is yes with fps at 0, but no with fps at kGameRateFps and vsync on. The
    // switch lifts that exception, as its menu has no row for fps.
    const bool held_to_game_rate = !kVsyncRow.nonzero() && app.settings.vsync != 0 && app.settings.fps == kGameRateFps;
    return app.window.refresh_hz >= kFastDisplayHz && !held_to_game_rate;
}

void build_screen_page(App& app) {
    Settings& settings = app.settings;
    Menu& page = app.menus.screen;
    page.title = lang::tr(Id::M_SCREEN);
    page.footer = lang::tr(Id::KEYS_MENU);
    page.items = {
        {lang::tr(Id::FULLSCREEN), [&settings] { return on_off(settings.fullscreen); },
         [&app](int) { toggle_fullscreen(app); }},
        toggle_row(Id::INTEGER_SCALING, settings.integer_scale),
        kVsyncRow.nonzero() ? vsync_row(app) : frame_rate_row(app),
        toggle_row(Id::SHOW_FPS, settings.show_fps),
        toggle_row(Id::RUN_TIMER, settings.run_timer),
        toggle_row(Id::SEED, settings.run_seed_hud),
        back_row(page),
    };
    // The row goes in directly below Fullscreen. The second test keeps it there once the mode is
    // exclusive, so the player can change back.
    if (borderless_fullscreen(settings) || settings.fullscreen_exclusive != 0)
        page.items.insert(page.items.begin() + 1, fullscreen_mode_row(app));
}

}  // namespace app
