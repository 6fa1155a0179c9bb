#pragma once

#include "render/overlay.h"
#include "ui/surface.h"

// What is drawn over the picture during play. Nothing here keeps state between refreshes.
namespace ui {

/// With the HUD setting off, it still shows for an arena's countdown, banner and results.
bool hud_shows(bool setting, const render::HudInfo& hud);

/// The items, the run's panels, the rewind mark and the arena's bar and banners; after a match, its results instead.
void draw_hud(const Surface& surface, const render::Overlay& overlay, bool fast_forward);

/// A tag at the picture's edge for each arena player who is outside the view.
void draw_player_markers(const Surface& surface, const render::Overlay& overlay);

}  // namespace ui
