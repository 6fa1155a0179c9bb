// The kinds of row that the option pages are made of, and the pages themselves.
#pragma once

#include <functional>

#include "text/lang.h"
#include "ui/pages/menu.h"

namespace app {

struct App;

/// Finds a setting each time it is needed, since which one a row edits may depend on the page's tab.
using SettingRef = std::function<int&()>;

inline std::string on_off(int setting) { return lang::tr(setting != 0 ? lang::Id::ON : lang::Id::OFF); }

/// Flips a setting between 0 and 1, whichever way it is stepped.
inline ui::MenuItem toggle_row(lang::Id label, const SettingRef& setting, lang::Id off = lang::Id::OFF,
                               lang::Id on = lang::Id::ON) {
    return {.label = lang::tr(label),
            .value = [=] { return lang::tr(setting() != 0 ? on : off); },
            .change = [=](int) { setting() = setting() == 0; }};
}

inline ui::MenuItem toggle_row(lang::Id label, int& setting, lang::Id off = lang::Id::OFF, lang::Id on = lang::Id::ON) {
    return toggle_row(
        label, [&setting]() -> int& { return setting; }, off, on);
}

inline ui::MenuItem action_row(lang::Id label, std::function<void()> choose) {
    return {.label = lang::tr(label), .choose = std::move(choose)};
}

inline ui::MenuItem submenu_row(lang::Id label, std::function<void()> open) {
    return {.label = lang::tr(label) + std::string(ui::kSubmenuMark), .choose = std::move(open)};
}

inline ui::MenuItem back_row(Menu& page) {
    return action_row(lang::Id::BACK, [&page] { page.open = false; });
}

inline std::string tabbed_footer() { return lang::tr(lang::Id::PIC_TAB_HINT) + "  " + lang::tr(lang::Id::KEYS_MENU); }

// Each keeps its page's selection and tab, and whether it is open.
void build_picture_page(App& app);
void build_screen_page(App& app);
void build_controls_page(App& app);

}  // namespace app
