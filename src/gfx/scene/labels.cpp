/*
 * Turns text items into rectangles and text runs for the renderer's overlay. Each label is first
 * measured in window pixels, then placed by its own x or, if grouped, within a centred row, and
 * pushed back inside the view's sides. Its box is added before its text, so that the letters lie
 * on top. The view's place and size come from the renderer's layout, which must therefore be
 * settled before labels are added.
 */
#include "gfx/scene/labels.h"

#include <algorithm>
#include <utility>

#include "text/glyphs.h"

namespace gfx {
namespace {

using render::TextItem;

constexpr float kLetterHeight = 8;
constexpr float kRowGap = 3;  // game pixels

/// In window pixels.
struct Metrics {
    float main_scale;
    float small_scale;
    float margin;
    float box_width;
};

/// `unit` is the size of a game pixel.
Metrics measure(const TextItem& label, float unit) {
    const float main = label.scale * unit;
    const float small_scale = label.small_scale * unit;
    const float widest = std::max({text::text_width(label.text, main), text::text_width(label.upper_text, small_scale),
                                   text::text_width(label.lower_text, small_scale)});
    // The margin follows the main text up to two game pixels, but is never based on less than the
    // small scale. With a unit of 3, a main scale of 12 and a small one of 3, it is 6 * 2.5 = 15.
    const float margin = std::max(std::min(2 * unit, main), small_scale) * 2.5f;
    return {main, small_scale, margin, 2 * margin + widest};
}

/// The centre of a grouped label, from the centre of its row.
float place_in_row(const TextItem& label, std::span<const TextItem> labels, float unit) {
    // Starting one gap short cancels the gap added with the first box. At unit 1, boxes of 40 and
    // 60 make a row of 103, with centres at -31.5 and 21.5 from its middle.
    float row_width = -kRowGap * unit;
    float centre = 0;
    for (const TextItem& other : labels) {
        if (other.group != label.group) continue;
        const float box_width = measure(other, unit).box_width;
        row_width += kRowGap * unit + box_width;
        // Compared by address, so `label` must be an element of `labels`, not a copy.
        if (&other == &label) centre = row_width - box_width / 2;
    }
    return centre - row_width / 2;
}

/// Of the window target, which each drawing call is handed.
std::pair<float, float> target_size(const Renderer& r) {
    return {static_cast<float>(r.target->width), static_cast<float>(r.target->height)};
}

/// A box with a game pixel cut off each corner.
void add_box(Renderer& r, float left, float top, float width, float height, float unit, u32 colour) {
    const auto [target_width, target_height] = target_size(r);
    // The three rectangles do not overlap, so a translucent colour is not blended twice.
    r.fill_rect(target_width, target_height, left + unit, top, width - 2 * unit, height, colour);
    r.fill_rect(target_width, target_height, left, top + unit, unit, height - 2 * unit, colour);
    r.fill_rect(target_width, target_height, left + width - unit, top + unit, unit, height - 2 * unit, colour);
}

}  // namespace

void add_labels(Renderer& r, std::span<const TextItem> labels) {
    const SceneLayout& layout = r.layout;
    const auto [target_width, target_height] = target_size(r);
    const float unit = static_cast<float>(layout.view_h) / render::kGameHeight;
    const auto view_width = static_cast<float>(layout.view_w);
    for (const TextItem& label : labels) {
        const Metrics metrics = measure(label, unit);
        const float half = metrics.box_width / 2;
        // A grouped label ignores its x. Otherwise x is a fraction of the view's width, and marks
        // the centre or, when not centred, the left edge of the widest line.
        const float wanted =
            label.group != TextItem::kNoGroup
                ? view_width / 2 + place_in_row(label, labels, unit)
                : view_width * label.x + (label.style & TextItem::kCentred ? 0 : half - metrics.margin);
        // The right-hand limit is applied last, so it wins when the box is too wide: a box of 120
        // in a view of 100 spans -20 to 100.
        const float centre = static_cast<float>(layout.view_x) + std::min(view_width - half, std::max(half, wanted));
        const float top = static_cast<float>(layout.view_y) + label.y * unit;
        const float upper_height = label.upper_text.empty() ? 0 : kLetterHeight * metrics.small_scale + 2 * unit;

        if (label.style & TextItem::kBoxed) {
            const float height = kLetterHeight * metrics.main_scale + upper_height + 2 * metrics.margin -
                                 std::min(metrics.small_scale, metrics.main_scale);
            add_box(r, centre - half, top - metrics.margin, metrics.box_width, height, unit, label.box_colour);
        }
        const auto add_line = [&, width = target_width, height = target_height](const std::string& line, float y,
                                                                                float scale) {
            r.draw_text(width, height, {centre - text::text_width(line, scale) / 2, y, scale, label.colour, line});
        };
        add_line(label.upper_text, top, metrics.small_scale);
        add_line(label.text, top + upper_height, metrics.main_scale);
    }
}

}  // namespace gfx
