#pragma once

#include <string>
#include <vector>

#include "base/numbers.h"
#include "render/overlay.h"
#include "ui/widgets.h"

// The layout of the match-over panel, which its phases share.
namespace ui::results {

// The timeline, in frames since the results came up.
inline constexpr int kOpened = 8;
inline constexpr int kFirstCard = 18;
inline constexpr int kCountStart = 54;
inline constexpr int kCountFrames = 40;
inline constexpr int kWinnerPop = 96;
inline constexpr int kCrownDrop = 104;
inline constexpr int kCrowned = 114;
inline constexpr int kFireworks = 118;
inline constexpr int kFirstAward = 132;
inline constexpr int kChaser = 154;
inline constexpr int kChoices = 180;

// In units.
inline constexpr int kPanelHeight = 284;
inline constexpr int kCardsTop = 31;
inline constexpr int kCardHeight = 196;
inline constexpr int kCardGap = 8;

struct Card {
    int player = 0;
    int place = 0;  ///< among the players present, from the left
    bool winner = false;
    Lines award;
    Rect box;  ///< where it comes to rest
};

struct Layout {
    const Surface& surface;
    const render::HudInfo& hud;
    int age = 0;
    float u = 1;
    std::string title;
    u32 flash = colour::kGold;  ///< the winner's colour
    std::vector<u32> colours;   ///< the players' and gold
    Rect panel;
    std::vector<Card> cards;

    bool has_winner() const { return base::within(hud.match_winner, 0, render::kHudPlayers - 1); }
    bool between(int first, int last) const { return base::within(age, first, last); }
    u32 colour_at(int index) const { return colours[static_cast<std::size_t>(index) % colours.size()]; }
};

Layout lay_out(const Surface& surface, const render::HudInfo& hud);

/// The bare word for `wins` wins.
const std::string& wins_word(int wins);

void draw_cards(const Layout& layout);

/// Rays, fireworks and confetti, behind the panel.
void draw_celebration(const Layout& layout);

}  // namespace ui::results
