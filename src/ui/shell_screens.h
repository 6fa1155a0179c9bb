// What the window shows when there is no picture, and the shell's own small texts.
#pragma once

#include <string_view>

#include "ui/surface.h"

namespace ui {

/// The unit of the texts here and of `draw_notice`, which follows the window's height.
float notice_unit(const Surface& surface);

/// Asks for the ROM. Returns the rectangle of its button.
Rect draw_rom_choice(const Surface& surface, std::string_view game_name, bool hovered);

/// While an art pack is made. `once` adds that it will not happen again.
void draw_making_screen(const Surface& surface, float fraction, int seconds, bool once);

/// White on translucent black, near the bottom.
void draw_window_notice(const Surface& surface, std::string_view text);

/// In the corner of the window that the HUD leaves free.
void draw_frame_rate(const Surface& surface, int pictures_a_second);

}  // namespace ui
