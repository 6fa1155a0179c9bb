// The choice of shader preset, and the page of its parameters.
#include <algorithm>

#include "app/app.h"
#include "app/menus/rows.h"
#include "base/log.h"
#include "base/numbers.h"
#include "gfx/programs.h"
#include "ui/widgets.h"

namespace app {
namespace {

using lang::Id;

/// The first preset when the setting names none.
int chosen_preset(const Settings& settings) {
    const auto found =
        std::ranges::find_if(gfx::preset_table, [&](const gfx::Preset& each) { return settings.shader == each.name; });
    return found == gfx::preset_table.end() ? 0 : static_cast<int>(found - gfx::preset_table.begin());
}

bool load_preset(App& app, int number, std::string& error) {
    app.settings.shader = gfx::preset_table[number].name;
    return app.renderer.load_preset(number, error);
}

std::string key_of(const Settings& settings, const gfx::PresetParam& param) {
    return settings.shader + "/" + param.name;
}

ui::MenuItem param_row(App& app, std::size_t index) {
    const auto change = [&app, index](int step) {
        gfx::PresetParam& param = app.renderer.preset_params[index];
        param.value = std::clamp(param.value + static_cast<float>(step) * param.step, param.min, param.max);
        app.settings.params[key_of(app.settings, param)] = param.value;
    };
    return {ui::upper(app.renderer.preset_params[index].label),
            [&app, index] { return base::format("%.2f", app.renderer.preset_params[index].value); }, change};
}

void fill_shader_page(App& app) {
    ui::Menu& page = app.menus.shader;
    page.title = lang::format(Id::SHADER_TITLE, {{"name", app.settings.shader}});
    page.footer = lang::tr(Id::KEYS_BACK);
    page.selected = 0;
    page.items.clear();
    for (std::size_t index = 0; index < app.renderer.preset_params.size(); ++index)
        page.items.push_back(param_row(app, index));
    if (page.items.empty()) page.items.push_back({lang::tr(Id::SHADER_NONE)});
    page.items.push_back(back_row(page));
}

}  // namespace

void apply_shader(App& app) {
    Settings& settings = app.settings;
    std::string error;
    if (!load_preset(app, chosen_preset(settings), error)) {
        show_notice(app, lang::format(Id::SAY_SHADER_BAD, {{"name", settings.shader}}));
        base::log("shader %s: %s", settings.shader.c_str(), error.c_str());
        load_preset(app, 0, error);
    }
    for (gfx::PresetParam& param : app.renderer.preset_params)
        if (const auto stored = settings.params.find(key_of(settings, param)); stored != settings.params.end())
            param.value = std::clamp(stored->second, param.min, param.max);

    // The preset key works under the open page too, whose rows would then name parameters that are gone.
    if (app.menus.shader.open) fill_shader_page(app);
}

void step_shader(App& app, int step) {
    const int next = base::floor_mod(chosen_preset(app.settings) + step, static_cast<int>(gfx::preset_table.size()));
    app.settings.shader = gfx::preset_table[next].name;
    apply_shader(app);
}

void open_shader_menu(App& app) {
    fill_shader_page(app);
    app.menus.push(app.menus.shader);
}

}  // namespace app
