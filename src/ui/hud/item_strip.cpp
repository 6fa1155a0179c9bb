// The stage, lives, held item and money at the top of the picture.
#include <algorithm>

#include "base/switch.h"
#include "render/small_list.h"
#include "ui/hud/parts.h"

namespace ui {
namespace {

const base::Switch kLayoutSwitch{"VO_HUD_LAYOUT"};

// The values are the numbers that the switch takes.
enum Layout { kLivesLeft = 0, kStacked = 1, kOnePanel = 2 };

// Borrows its icon and text: the overlay and the string behind `text` must outlive the list.
struct Item {
    const render::Icon* icon = nullptr;
    std::string_view text;
    bool is_lives = false;

    // An item without text is just its icon, without the space of 4 units.
    float width(float u) const { return render::kIconSize * u + (text.empty() ? 0 : 4 * u + ink_width(text, u)); }
};

using Items = render::SmallList<Item, 4>;

// `content` gets 6 units of padding on either side, and the panel ends 4 units from the picture's
// right edge.
Rect top_right_panel(const Surface& surface, float content, float u) {
    const float width = content + 12 * u;
    return {std::round(surface.picture.right() - 4 * u - width), std::round(surface.picture.y + 4 * u), width, 26 * u};
}

void draw_item(const Surface& surface, const Item& item, float x, float top, float u) {
    draw_pixels(surface, x, top + 5 * u, u, *item.icon, render::kIconSize);
    // The text's offset must agree with the icon and space that `Item::width` counts, or panels
    // and separators no longer fit.
    draw_label(surface, x + 20 * u, top + 9 * u, colour::kWhite, item.text, u);
}

void draw_in_one_panel(const Surface& surface, const Items& items, float u) {
    const float gap = 10 * u;
    // Starting one gap short leaves gaps only between items: widths of 40 and 16 units give -10 +
    // 50 + 26 = 66, which is 40 + 10 + 16.
    float content = -gap;
    for (const Item& item : items) content += item.width(u) + gap;
    const Rect box = top_right_panel(surface, content, u);
    draw_panel(surface, box, u);

    const float start = box.x + 6 * u;
    float x = start;
    for (const Item& item : items) {
        // The line falls inside the 10-unit gap, with 4 units before it and 5 after.
        if (x > start) surface.fill({x - 6 * u, box.y + 6 * u, u, 14 * u}, colour::kDarkGrey);
        draw_item(surface, item, x, box.y, u);
        x += item.width(u) + gap;
    }
}

void draw_in_own_panels(const Surface& surface, const Items& items, int layout, float u) {
    float widest = 0, drop = 0;
    for (const Item& item : items) widest = std::max(widest, item.width(u));
    for (const Item& item : items) {
        // Stacked panels share the widest item's width so that their left edges line up too.
        Rect box = top_right_panel(surface, layout == kStacked ? widest : item.width(u), u);
        if (layout == kLivesLeft && item.is_lives) box.x = std::round(surface.picture.x + 4 * u);
        box.y += drop;
        // A panel is 26 units high, which leaves 2 between neighbours.
        if (layout == kStacked) drop += 28 * u;
        draw_panel(surface, box, u);
        draw_item(surface, item, box.x + 6 * u, box.y, u);
    }
}

}  // namespace

void draw_item_strip(const Surface& surface, const render::Overlay& overlay, float u) {
    // Has to live until the drawing is done, since the item only holds a view of it.
    const std::string lives = std::to_string(overlay.lives);
    Items items;
    if (overlay.stage_on) items.push_back({&overlay.stage_icon, overlay.stage_text});
    if (overlay.lives_on) items.push_back({&overlay.lives_icon, lives, true});
    if (overlay.item_on) items.push_back({&overlay.item_icon});
    if (overlay.money_on) items.push_back({&overlay.money_icon, overlay.money});
    // With no items the single panel would still appear, as a sliver of -10 + 12 = 2 units.
    if (items.empty()) return;

    if (const int layout = kLayoutSwitch.number(kOnePanel); layout == kOnePanel) {
        draw_in_one_panel(surface, items, u);
    } else {
        draw_in_own_panels(surface, items, layout, u);
    }
}

}  // namespace ui
