#pragma once

#include <array>
#include <string>

#include "base/types.h"

namespace render {

/// A 16 x 16 picture of 0xRRGGBBAA words in row order; 0 is a clear pixel.
inline constexpr int kIconSize = 16;
using Icon = std::array<u32, kIconSize * kIconSize>;

/// An arena player's portrait, in the same form as an icon.
inline constexpr int kPortraitWidth = 24;
inline constexpr int kPortraitHeight = 32;
using Portrait = std::array<u32, kPortraitWidth * kPortraitHeight>;

inline constexpr int kHudPlayers = 4;
template <class T>
using PerPlayer = std::array<T, kHudPlayers>;

/// The HUD values that the game record knows.
struct HudInfo {
    int rewind_mark = 0;  ///< 0 none, 1 rewinding, 2 rewinding with the history used up
    bool bar_on = false;  ///< the arena's player bar
    PerPlayer<bool> player_in{};
    PerPlayer<int> wins{};
    PerPlayer<u32> player_colour{};  ///< 0xRRGGBBAA
    bool match_over = false;
    int countdown = -1;  ///< -1 none, 0 "GO", else the number shown
    std::string banner;  ///< hides the countdown when not empty
    u32 banner_colour = 0xFFFFFFFF;
    int choice = 0;                               ///< after a match: 0 play again, 1 end
    int match_winner = -1;                        ///< a player index, -1 for a draw
    int results_age = 0;                          ///< frames since the results came up, -1 while the match goes on
    PerPlayer<const Portrait*> player_picture{};  ///< owned by the arena; null when no round runs
    PerPlayer<std::string> award;
    std::string winner_text;
    PerPlayer<bool> marker_on{};  ///< the player gets an edge marker when outside the view
    PerPlayer<float> marker_x{};  ///< game pixels
    PerPlayer<float> marker_y{};
    std::string clock;  ///< "m:ss", empty without a time limit
};

/// Everything the HUD draws over one picture. It travels with that picture, so the two never disagree.
struct Overlay {
    HudInfo hud;
    bool lives_on = false;
    bool money_on = false;
    int lives = 0;
    std::string money;
    Icon lives_icon{};
    Icon money_icon{};
    float pin_x = -1;  ///< where `money_icon` also covers the picture, in game pixels; below 0 nowhere
    float pin_y = -1;
    bool item_on = false;
    bool stage_on = false;
    std::string stage_text;
    std::string timer;      ///< empty when not shown
    std::string seed_text;  ///< empty when not shown
    Icon item_icon{};
    Icon stage_icon{};
};

}  // namespace render
