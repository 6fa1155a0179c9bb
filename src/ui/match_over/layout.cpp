/*
 * Works out, afresh for each frame, the measures, texts and colours that the drawing code reads.
 * The order in `lay_out` matters: the unit comes first, the cards' words set the card width, the
 * row of cards and the title set the panel's width, and the cards are placed from the panel last.
 */
#include <algorithm>

#include "base/strings.h"
#include "text/lang.h"
#include "ui/match_over/results.h"

namespace ui::results {
namespace {

using lang::Id;

// Stands in for a negative age: past every step of the timeline, yet small enough that the
// multiples taken of an age still fit an int.
constexpr int kSettledAge = 1 << 20;
constexpr std::array kWinWords{Id::WIN_ONE, Id::WIN_FEW, Id::WIN_MANY};  // by plural form

/// The first word, and under it the next two.
Lines award_lines(std::string_view award) {
    std::vector<std::string_view> words = base::split(award, ' ');
    // Repeated spaces would otherwise count as words. An award without words gives no lines.
    std::erase(words, "");
    Lines lines(words.begin(), words.begin() + std::min<std::ptrdiff_t>(std::ssize(words), 2));
    // More than two words means that two lines exist, so `back` is valid. "A B C D" becomes "A"
    // and "B C"; the fourth word is dropped.
    if (words.size() > 2) lines.back().append(" ").append(words[2]);
    return lines;
}

std::string title_of(const Layout& layout) {
    if (!layout.has_winner()) return lang::tr(Id::MATCH_OVER);
    return layout.hud.winner_text.empty() ? lang::format_n(Id::P_WINS, layout.hud.match_winner + 1)
                                          : layout.hud.winner_text;
}

float card_width(const Layout& layout, int count) {
    const float u = layout.u;
    float widest = 0;
    for (const Id word : kWinWords) widest = std::max(widest, ink_width(lang::tr(word), u));
    for (const Card& card : layout.cards)
        for (const std::string& line : card.award) widest = std::max(widest, ink_width(line, u));
    // One gap more than the row has, so that the row with the panel's margins stays inside the picture.
    const float room = std::floor((layout.surface.picture.w - (20 + kCardGap * count) * u) / count / u) * u;
    // The minimum wins over the room: four cards in a picture 320 wide, at a unit of 1, have room
    // for 67 each but get 76.
    return std::max(76 * u, std::min(room, widest + 6 * u));
}

/// The panel jolts as it opens and again, harder, as the crown lands.
void shake(Layout& layout) {
    const int strength = layout.between(kOpened, kOpened + 5) ? 1 : layout.between(kCrowned, kCrowned + 7) ? 2 : 0;
    if (strength == 0) return;
    // The lowest bit of the age flips the sideways push every frame and the next bit flips the
    // vertical one every second frame, so the panel visits four corners in four frames.
    layout.panel.x += (layout.age & 1 ? 1 : -1) * (strength + 1) * layout.u;
    layout.panel.y += (layout.age & 2 ? 1 : -1) * strength * layout.u;
}

}  // namespace

const std::string& wins_word(int wins) { return lang::tr(kWinWords[lang::plural_form(wins)]); }

// The result refers to `surface` and `hud`, so both must outlive it.
Layout lay_out(const Surface& surface, const render::HudInfo& hud) {
    const Rect& picture = surface.picture;
    const int height = static_cast<int>(picture.h);
    // A whole number of pixels, at least 1, and no larger than lets the panel fit the height: 1080
    // gives min(3, max(2, 2)) = 2, and 480 gives 1.
    const auto u = static_cast<float>(std::max(1, std::min(height / kPanelHeight, std::max(2, height / 440))));
    Layout layout{surface, hud, hud.results_age < 0 ? kSettledAge : hud.results_age, u};
    layout.title = title_of(layout);
    if (layout.has_winner()) layout.flash = hud.player_colour[hud.match_winner];
    for (int player = 0; player < render::kHudPlayers; ++player) {
        if (!hud.player_in[player]) continue;
        // The place is the number of cards so far, so absent players leave no gap: players 0 and 2
        // get places 0 and 1.
        layout.cards.push_back({player, static_cast<int>(layout.cards.size()), player == hud.match_winner,
                                award_lines(hud.award[player])});
        layout.colours.push_back(hud.player_colour[player]);
    }
    // Gold also keeps the list from being empty, which `colour_at` needs for its modulo.
    layout.colours.push_back(colour::kGold);

    // At least one, because `card_width` divides by it.
    const int count = std::max(1, static_cast<int>(layout.cards.size()));
    const float card = card_width(layout, count);
    const float row = count * card + (count - 1) * kCardGap * u;
    const float width = std::round(std::max(ink_width(layout.title, u) + 24 * u, row) + 26 * u);
    layout.panel = {snap(picture.x + (picture.w - width) / 2, u),
                    snap(picture.y + std::max(0.0f, (picture.h - kPanelHeight * u) / 2), u), width, kPanelHeight * u};
    // Must come before the cards are placed, so that they move with the panel.
    shake(layout);

    const float left = snap(layout.panel.x + (width - row) / 2, u);
    for (Card& each : layout.cards)
        each.box = {left + each.place * (card + kCardGap * u), layout.panel.y + kCardsTop * u, card, kCardHeight * u};
    return layout;
}

}  // namespace ui::results
