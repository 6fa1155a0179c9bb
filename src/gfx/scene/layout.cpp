#include "gfx/scene/layout.h"

#include <algorithm>
#include <cmath>

#include "gfx/switches.h"
#include "render/frame.h"

namespace gfx {
namespace {

using render::kGameHeight;

constexpr int kMaxScale = 8;
constexpr int kPixelBudget = 4'194'816;
/// A very large view leaves the scene less, since its own pass costs so much more.
constexpr int kLargeView = 8'000'000;
constexpr int kLargeViewBudget = 3'200'000;
/// A border of no more than this is not worth showing: the picture is stretched over it.
constexpr int kHairline = 2;

int rounded(float value) { return static_cast<int>(std::lround(value)); }

/// Sets the view, and returns the fitted height from before any stretch.
int place_view(SceneLayout& layout, int window_width, int window_height, bool integer_scale) {
    const auto picture_width = static_cast<float>(layout.picture_width);
    float width = static_cast<float>(window_width);
    float height = kGameHeight * width / picture_width;
    if (height > static_cast<float>(window_height)) {
        height = static_cast<float>(window_height);
        width = picture_width * height / kGameHeight;
    }
    if (integer_scale && height >= kGameHeight) {
        const float times = std::floor(height / kGameHeight);
        width = times * picture_width;
        height = times * kGameHeight;
    }
    const auto extent = [&](float fitted, int available) {
        const int size = std::max(rounded(fitted), 1);
        return integer_scale || available - size > kHairline ? size : available;
    };
    layout.view_w = extent(width, window_width);
    layout.view_h = extent(height, window_height);
    layout.view_x = (window_width - layout.view_w) / 2;
    layout.view_y = (window_height - layout.view_h) / 2;
    return rounded(height);
}

int eye_width(const SceneLayout& layout, int scale) {
    return (layout.eyes == 2 ? (scale + 1) / 2 : scale) * layout.picture_width;
}

bool within_budget(const SceneLayout& layout, int scale) {
    const bool large = s64{layout.view_w} * layout.view_h >= kLargeView && !kSceneCapOld.nonzero();
    return layout.eyes * eye_width(layout, scale) * scale * kGameHeight <= (large ? kLargeViewBudget : kPixelBudget);
}

int choose_scale(const SceneLayout& layout, int fitted_height, const SceneView& view, int art_scale) {
    const float times = static_cast<float>(fitted_height) / kGameHeight;
    const bool forced = kSceneScale.present();

    // The view's own multiple needs no filtering at all, so it goes before every other wish.
    if (view.integer_scale && view.widescreen && times >= 1 && !forced && !old_switch_on(kIntegerScaleSceneOld)) {
        const int exact = rounded(times);
        if (exact <= kMaxScale && within_budget(layout, exact)) return exact;
    }

    const int wanted = view.scale >= 1 ? view.scale : static_cast<int>(std::ceil(times));
    int scale = std::clamp(kSceneScale.number(wanted), 1, kMaxScale);
    if (!forced && !kSceneFitOld.nonzero()) scale = std::clamp(static_cast<int>(times + 0.001f), 1, scale);
    while (scale > 1 && !within_budget(layout, scale)) --scale;

    // Double-size art would have texels of unequal size at an odd scale.
    const bool wants_even = art_scale == 2 && view.widescreen && !old_switch_on(kEvenScaleOld);
    return wants_even && scale > 1 ? scale / 2 * 2 : scale;
}

}  // namespace

float SceneLayout::left() const { return static_cast<float>(render::kGameWidth - picture_width) / 2; }

int picture_width(bool widescreen, float aspect) {
    return widescreen ? std::clamp(rounded(kGameHeight * aspect), render::kGameWidth, render::kCanvasWidth)
                      : render::kGameWidth;
}

SceneLayout lay_out_scene(int window_width, int window_height, const SceneView& view, int art_scale) {
    SceneLayout layout;
    layout.picture_width = picture_width(view.widescreen, view.aspect);
    layout.eyes = view.widescreen && view.fx == kFxSideBySide ? 2 : 1;
    const int fitted_height = place_view(layout, window_width, window_height, view.integer_scale);
    layout.scene_scale = choose_scale(layout, fitted_height, view, art_scale);
    layout.eye_width = eye_width(layout, layout.scene_scale);
    layout.height = layout.scene_scale * kGameHeight;
    return layout;
}

}  // namespace gfx
