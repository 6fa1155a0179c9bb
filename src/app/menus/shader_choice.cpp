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

/// The position in the list of the preset that the setting names; the first when it names none.
int chosen_preset(const App& app) {
    const std::vector<PresetChoice>& presets = app.menus.presets;
    const auto found = std::ranges::find(presets, app.settings.shader, &PresetChoice::name);
    return found == presets.end() ? 0 : static_cast<int>(found - presets.begin());
}

bool load_preset(App& app, const PresetChoice& choice, std::string& error) {
    // The name stays when the load fails, so apply_shader has to put it in its notice before it
    // falls back to the first preset.
    app.settings.shader = choice.name;
    return app.renderer.load_preset(choice.number, error);
}

std::string key_of(const Settings& settings, const gfx::PresetParam& param) {
    // The preset's name is part of the key, so a parameter name that two presets share keeps a
    // value for each.
    return settings.shader + "/" + param.name;
}

ui::MenuItem param_row(App& app, std::size_t index) {
    // The row holds an index and looks the parameter up at each use, because a load may replace
    // the list under it. After a load the index may mean another parameter or none, which is why
    // apply_shader rebuilds an open page.
    const auto change = [&app, index](int step) {
        gfx::PresetParam& param = app.renderer.preset_params[index];
        // At 0.95 with a step of 0.1 and a maximum of 1, one step up gives 1.00, not 1.05.
        param.value = std::clamp(param.value + static_cast<float>(step) * param.step, param.min, param.max);
        app.settings.params[key_of(app.settings, param)] = param.value;
    };
    return {ui::upper(app.renderer.preset_params[index].label),
            [&app, index] { return base::format("%.2f", app.renderer.preset_params[index].value); }, change};
}

void fill_shader_page(App& app) {
    Menu& page = app.menus.shader;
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

void App::list_presets() {
    std::vector<PresetChoice>& presets = menus.presets;
    presets.clear();
    for (const gfx::Preset& preset : gfx::preset_table) {
        if (!preset.name) break;
        // The size before the push is the entry's position in the table, and that number is what
        // the renderer loads by.
        presets.push_back({preset.name, static_cast<int>(presets.size())});
    }
}

void App::apply_shader() {
    const std::vector<PresetChoice>& presets = menus.presets;
    std::string error;
    // An unknown name gives position 0, and load_preset then writes that preset's name into the
    // settings. The list must not be empty here.
    if (!load_preset(*this, presets[chosen_preset(*this)], error)) {
        show_notice(lang::format(Id::SAY_SHADER_BAD, {{"name", settings.shader}}));
        base::log("shader %s: %s", settings.shader.c_str(), error.c_str());
        load_preset(*this, presets.front(), error);
    }
    // This comes after any fallback, so the keys use the name of the preset tried last. A stored
    // value is clamped to the parameter's present range; a parameter without one keeps the value
    // it has.
    for (gfx::PresetParam& param : renderer.preset_params)
        if (const auto stored = settings.params.find(key_of(settings, param)); stored != settings.params.end())
            param.value = std::clamp(stored->second, param.min, param.max);

    // The preset key works under the open page too, whose rows would then name parameters that are gone.
    if (menus.shader.open) fill_shader_page(*this);
}

void App::step_shader(int step) {
    const std::vector<PresetChoice>& presets = menus.presets;
    // With 5 presets, a step of -1 from position 0 wraps to 4.
    settings.shader = presets[base::floor_mod(chosen_preset(*this) + step, static_cast<int>(presets.size()))].name;
    apply_shader();
}

void App::open_shader_menu() {
    fill_shader_page(*this);
    menus.push(menus.shader);
}

}  // namespace app
