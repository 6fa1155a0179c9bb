// A surface without a window, and what was drawn on it, read back from the overlay.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ui/surface.h"

namespace test {

struct Fill {
    ui::Rect box;
    u32 colour;
};

/// Glyphs drawn one after the other on a line in one colour. Any glyph outside ASCII reads as '#'.
struct Run {
    ui::Rect box;  ///< of the glyphs' 8 rows and their ink columns at most
    u32 colour;
    std::string text;
};

struct Drawing {
    /// The picture fills the window.
    Drawing(float width, float height) : surface{renderer, icons, width, height, {0, 0, width, height}} {}

    std::vector<Fill> fills() const;
    std::vector<ui::Rect> fills_in(u32 colour) const;
    /// Without the black ones, which are shadows.
    std::vector<Run> runs() const;
    std::vector<std::string> texts() const;
    /// The first with this text; an empty one, and a test failure, when there is none.
    Run run(std::string_view text) const;
    /// The outlines of the framed panels.
    std::vector<ui::Rect> panels(float unit) const;

    /// Fails the test for each text that leaves `box` or touches another.
    void expect_texts_apart_within(const ui::Rect& box) const;

    gfx::Renderer renderer;  ///< with no device
    ui::IconTable icons;
    ui::Surface surface;
};

bool overlap(const ui::Rect& a, const ui::Rect& b);

}  // namespace test

namespace ui {
inline bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << rect.x << ", " << rect.y << ", " << rect.w << " x " << rect.h;
}
}  // namespace ui
