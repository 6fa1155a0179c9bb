// Small hand-made captures for the scenery: each background a flat colour with a shape in every place that the
// scenery cuts from, and a tablet of dark figures on grey stone.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "packgen/records.h"

namespace test {

// A rectangle in pixels; x1 and y1 lie just outside it, so {32, 108, 98, 160} is 66 wide and 52
// high.
struct Shaped {
    int x0, y0, x1, y1;
};

/// What is drawn in each place: an ellipse that fills it, or a line one pixel high or wide through its middle.
enum class Shape { Ellipse, Row, Column };

/// A 256 × 224 capture of `ground` with a shape of `colour` inside each rectangle.
inline packgen::Image capture(u32 ground, u32 colour, const std::vector<Shaped>& places, Shape shape = Shape::Ellipse) {
    packgen::Image picture(256, 224);
    // A new Image is clear, so the ground has to be painted before the shapes. Where places
    // overlap, the later one wins.
    picture.each([&](int x, int y) { picture.set(x, y, ground); });
    for (const Shaped& r : places) {
        if (shape != Shape::Ellipse) {
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    // The middle is an integer division: a row through 176 to 192 is drawn at 184,
                    // over the full width of the place.
                    if (shape == Shape::Row ? y == (r.y0 + r.y1) / 2 : x == (r.x0 + r.x1) / 2)
                        picture.set(x, y, colour);
                }
            }
            continue;
        }
        const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
        // The radii are one pixel short of half the place, which leaves a frame of ground. For x
        // from 32 to 98 the radius is 32 round 65: column 32 is 32.5 away and stays ground, column
        // 33 is 31.5 away and is painted. A place must be more than two pixels wide and high, or a
        // radius is not positive.
        const double rx = (r.x1 - r.x0) / 2.0 - 1, ry = (r.y1 - r.y0) / 2.0 - 1;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1) picture.set(x, y, colour);
            }
        }
    }
    return picture;
}

/// The captures by run and picture name. Colours are the console's own, off the generator's levels.
class SceneryCaptures {
public:
    explicit SceneryCaptures(Shape shape = Shape::Ellipse) : shape_(shape) {
        constexpr u32 kSky = 0x0000FF, kHill = 0x55AA55, kCloud = 0xFFFFFF, kGreen = 0x00FF00, kBrown = 0xAA5555;
        add("l2", "f00960_bg",
            capture(kSky, kHill, {{32, 108, 98, 160}, {112, 108, 178, 160}, {176, 108, 242, 160}}, shape));
        // Must follow the add of the same picture, since it draws the clouds over the hills
        // already there.
        add_over("l2", "f00960_bg", kCloud, {{30, 14, 66, 34}, {108, 44, 152, 66}});
        // The sizes of the places matter to the tests: these two are 18 × 74 and 20 × 58, the
        // sizes of the clear pieces that stand in when the capture is absent.
        add("l4", "f01200_bg", capture(kSky, kHill, {{144, 86, 162, 160}, {222, 102, 242, 160}}, shape));
        add("l6", "f01200_bg", capture(kSky, kHill, {{0, 126, 32, 160}, {184, 126, 226, 160}}, shape));
        add("l12", "f01200_bg", capture(kSky, kHill, {{140, 46, 202, 92}}, shape));
        add("l14", "f00780_bg", capture(kSky, kBrown, {{152, 36, 224, 176}, {224, 8, 256, 176}}, shape));
        add("l17", "f01200_bg", capture(kSky, kHill, {{0, 0, 32, 160}, {224, 0, 256, 160}}, shape));
        add("l8", "f01200_bg", capture(kSky, kHill, {{33, 0, 140, 160}}, shape));
        add("l3", "f01200_bg", capture(kSky, kGreen, {{174, 126, 200, 175}}, shape));
        add("l7", "f01200_bg", capture(kSky, kBrown, {{0, 0, 128, 64}}, shape));
        add("l11", "f01200_bg", capture(kSky, kHill, {{0, 176, 128, 192}}, shape));
        add("l14", "f01200_bg", capture(kSky, kHill, {{70, 0, 98, 150}}, shape));
        add("l7", "f00280_bg", capture(0x00AA00, kBrown, {{99, 40, 125, 64}}, shape));
        add("tablet", "f00950_bg",
            capture(0xAAAAAA, 0x000000,
                    {{86, 48, 106, 64},
                     {86, 72, 104, 88},
                     {110, 53, 131, 74},
                     {112, 80, 127, 97},
                     {111, 104, 129, 120},
                     {86, 118, 106, 138}},
                    shape));
    }

    /// Every picture in one colour.
    void flatten(u32 colour) {
        for (auto& entry : pictures) {
            packgen::Image& picture = entry.second;
            picture.each([&](int x, int y) { picture.set(x, y, colour); });
        }
    }

    // From then on the finder gives null for this name. Removing a name that is not there does
    // nothing.
    void remove(const std::string& run, const std::string& name) { pictures.erase(run + "/" + name); }

    packgen::FindPicture finder() const {
        // The lambda keeps a pointer to this object, which must outlive it and stay in place. It
        // looks the name up at each call, so later changes to the pictures are seen.
        return [this](const std::string& run, const std::string& name) -> const packgen::Image* {
            const auto found = pictures.find(run + "/" + name);
            if (found != pictures.end()) return &found->second;
            // A tablet picture asked for by another name falls back to the one held here. Other
            // runs get null.
            if (run != "tablet") return nullptr;
            const auto tablet = pictures.find("tablet/f00950_bg");
            return tablet != pictures.end() ? &tablet->second : nullptr;
        };
    }

    // Keyed by run and name, as in "l2/f00960_bg". Tests change pictures through operator[], which
    // adds an empty picture for a misspelt key instead of failing.
    std::map<std::string, packgen::Image> pictures;

private:
    Shape shape_;

    void add(const std::string& run, const std::string& name, packgen::Image picture) {
        pictures[run + "/" + name] = std::move(picture);
    }
    void add_over(const std::string& run, const std::string& name, u32 colour, const std::vector<Shaped>& places) {
        packgen::Image& picture = pictures[run + "/" + name];
        // The shapes are drawn on a ground of 0 and only pixels of the colour are copied, so the
        // colour must not be 0 itself.
        const packgen::Image shapes = capture(0, colour, places, shape_);
        picture.each([&](int x, int y) {
            if (shapes.rgb(x, y) == colour) picture.set(x, y, colour);
        });
    }
};

}  // namespace test
