/*
 * Turns the overlay's vertices back into boxes and words that tests can compare. Six vertices make
 * a quad, and its texture coordinates tell a plain fill from a glyph. Neighbouring glyphs are
 * joined into runs, from which the text queries and the layout check work. Everything is computed
 * anew from the overlay at each call, so a query sees whatever has been drawn so far.
 */
#include "ui/drawing.h"

#include <gtest/gtest.h>

#include "text/glyphs.h"

namespace test {
namespace {

/// The quad whose first vertex is `first`.
Fill quad_at(const gfx::OverlayVertex* first) {
    // Packs the channels with red on top, so opaque red gives 0xFF0000FF. Rounding undoes the
    // division by 255 exactly.
    u32 colour = 0;
    for (const float channel : {first->r, first->g, first->b, first->a})
        colour = colour << 8 | static_cast<u32>(std::lround(channel * 255));
    // Vertex 4 is the corner opposite the first.
    return {{first->x, first->y, first[4].x - first->x, first[4].y - first->y}, colour};
}

// A fill has the same u at both corners, while a glyph spans some width of the texture.
bool is_fill(const gfx::OverlayVertex* first) { return first->u == first[4].u; }

Run glyph_at(const gfx::OverlayVertex* first) {
    const auto [box, colour] = quad_at(first);
    const int u = static_cast<int>(first->u), v = static_cast<int>(first->v);
    // The top 64 rows hold ASCII in cells of 8 x 8, 16 to a row: u = 8, v = 16 gives 32 + 32 + 1 =
    // 65, an A.
    if (v < 64) return {box, colour, {static_cast<char>(32 + v / 8 * 16 + u / 8)}};
    const float scale = box.h / 16;
    // Larger glyphs have cells of 16 x 16. Only the middle 8 rows count, without the blank last
    // column of the advance, so the box compares with an ASCII one.
    return {{box.x, box.y + 4 * scale, (text::glyph((v - 64) / 16 * 64 + u / 16).advance - 1) * scale, 8 * scale},
            colour,
            "#"};
}

}  // namespace

bool overlap(const ui::Rect& a, const ui::Rect& b) {
    // Strict comparisons, so boxes that only share an edge do not overlap.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

std::vector<Fill> Drawing::fills() const {
    std::vector<Fill> all;
    for (std::size_t at = 0; at < renderer.overlay.size(); at += 6)
        if (is_fill(&renderer.overlay[at])) all.push_back(quad_at(&renderer.overlay[at]));
    return all;
}

std::vector<ui::Rect> Drawing::fills_in(u32 colour) const {
    std::vector<ui::Rect> boxes;
    for (const Fill& fill : fills())
        if (fill.colour == colour) boxes.push_back(fill.box);
    return boxes;
}

std::vector<Run> Drawing::runs() const {
    std::vector<Run> all;
    for (std::size_t at = 0; at < renderer.overlay.size(); at += 6) {
        if (is_fill(&renderer.overlay[at])) continue;
        const Run glyph = glyph_at(&renderer.overlay[at]);
        if (glyph.colour == ui::colour::kBlack) continue;
        const bool same_line = !all.empty() && all.back().colour == glyph.colour && all.back().box.y == glyph.box.y;
        // Measured in glyph pixels: at twice the size a box is 16 high and 2 pixels make a gap of
        // 1. A gap of 1 continues the word and 10 is a blank between words; anything else starts a
        // new run.
        const float gap = same_line ? (glyph.box.x - all.back().box.right()) * 8 / glyph.box.h : 0;
        if (gap == 1 || gap == 10) {
            all.back().text += (gap == 1 ? "" : " ") + glyph.text;
            all.back().box.w = glyph.box.right() - all.back().box.x;
        } else {
            all.push_back(glyph);
        }
    }
    return all;
}

std::vector<std::string> Drawing::texts() const {
    std::vector<std::string> all;
    for (const Run& each : runs()) all.push_back(each.text);
    return all;
}

Run Drawing::run(std::string_view text) const {
    for (const Run& each : runs())
        if (each.text == text) return each;
    ADD_FAILURE() << text << " is not among " << testing::PrintToString(texts());
    return {};
}

std::vector<ui::Rect> Drawing::panels(float unit) const {
    std::vector<ui::Rect> boxes = fills_in(ui::colour::kPanelBlue);
    // The blue lies inside a frame 2 units thick, so a negative inset grows it to the outline.
    for (ui::Rect& box : boxes) box = box.inset(-2 * unit);
    return boxes;
}

void Drawing::expect_texts_apart_within(const ui::Rect& box) const {
    const std::vector<Run> all = runs();
    for (const Run& each : all) {
        EXPECT_TRUE(box.contains(each.box.x, each.box.y) && box.contains(each.box.right(), each.box.bottom()))
            << each.text;
        // Compares with the earlier runs only, so each pair is tested once and no run is tested
        // against itself.
        for (const Run* other = all.data(); other != &each; ++other)
            EXPECT_FALSE(overlap(each.box, other->box)) << each.text << " and " << other->text;
    }
}

}  // namespace test
