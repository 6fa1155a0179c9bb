// One card for each player: portrait, wins and award, and the winner's frame and crown.
#include <algorithm>
#include <array>
#include <optional>

#include "text/glyphs.h"
#include "ui/match_over/results.h"

namespace ui::results {
namespace {

constexpr u32 kAwardColour = 0xC0C8D8FF;

constexpr float squared(float value) { return value * value; }

/// Where a card is now: it falls in from above the picture and bounces once. Nothing before its turn.
std::optional<Rect> falling_box(const Layout& layout, const Card& card) {
    constexpr int kFallFrames = 8;
    const int age = layout.age - (kFirstCard + kFallFrames * card.place);
    if (age < 0) return std::nullopt;
    const float u = layout.u;
    Rect box = card.box;
    if (age < kFallFrames) {
        const float to_go = squared(1 - (age + 1.0f) / kFallFrames);
        box.y -= snap((box.bottom() - layout.surface.picture.y + 20 * u) * to_go, u);
    }
    if (age == kFallFrames) box.y += 2 * u;
    if (age == kFallFrames + 1) box.y -= u;
    return box;
}

void draw_winner_frame(const Layout& layout, const Rect& box) {
    const bool white = layout.between(kWinnerPop, kWinnerPop + 2) || layout.between(kCrowned, kFireworks - 1);
    const bool thick = layout.between(kWinnerPop, kWinnerPop + 3) || layout.between(kCrowned, kFireworks + 5);
    const u32 resting = layout.between(kFireworks, kChaser - 1) ? layout.colour_at(layout.age / 3) : colour::kGold;
    layout.surface.fill(box.inset((thick ? -3 : -1) * layout.u), white ? colour::kWhite : resting);
}

/// A streak of light that runs clockwise along the winner's frame.
void draw_chaser(const Layout& layout, const Rect& box) {
    const float u = layout.u;
    const int across = static_cast<int>(box.w / u) + 1, down = kCardHeight + 1;
    for (int i = 0; i < 12; ++i) {
        const int along = (3 * (layout.age - kChaser) + i) % (2 * (across + down));
        const int x = std::min(along, across) - std::clamp(along - across - down, 0, across);
        const int y = std::clamp(along - across, 0, down) - std::max(along - 2 * across - down, 0);
        layout.surface.fill({box.x + (x - 1) * u, box.y + (y - 1) * u, u, u}, colour::kWhite);
    }
}

/// Portraits are drawn with pixels of two units.
Rect portrait_box(const Rect& box, float u) {
    const float width = render::kPortraitWidth * 2 * u;
    return {box.x + snap((box.w - width) / 2, u), box.y + 16 * u, width, render::kPortraitHeight * 2 * u};
}

/// The crown at rest: centred over the top three rows of the head, its lowest row on the head's second.
std::optional<Rect> crown_box(const Layout& layout, const Card& card, const Rect& box) {
    const render::Icon* crown = icon(layout.surface.icons, kIconCrown);
    const render::Portrait* portrait = layout.hud.player_picture[card.player];
    if (!crown || !portrait) return std::nullopt;

    // The head is the first three rows with ink, which need not be adjacent.
    constexpr int kHeadRows = 3;
    std::array<int, kHeadRows> head_rows{};
    int rows_seen = 0, column_sum = 0, inked = 0;
    for (int row = 0; row < render::kPortraitHeight && rows_seen < kHeadRows; ++row) {
        const int before = inked;
        for (int column = 0; column < render::kPortraitWidth; ++column) {
            if ((*portrait)[row * render::kPortraitWidth + column] == 0) continue;
            column_sum += column;
            ++inked;
        }
        if (inked > before) head_rows[rows_seen++] = row;
    }
    if (inked == 0) return std::nullopt;
    const int second_row = rows_seen > 1 ? head_rows[1] : head_rows[0] + 1;

    int left = render::kIconSize, right = 0, lowest = 0;
    for (int i = 0; i < std::ssize(*crown); ++i) {
        if ((*crown)[i] == 0) continue;
        left = std::min(left, i % render::kIconSize);
        right = std::max(right, i % render::kIconSize);
        lowest = i / render::kIconSize;
    }
    const float pixel = 2 * layout.u;
    const Rect figure = portrait_box(box, layout.u);
    const float shift = std::round(static_cast<float>(column_sum) / inked - (left + right) / 2.0f);
    return Rect{figure.x + shift * pixel, figure.y + (second_row - lowest) * pixel, render::kIconSize * pixel,
                render::kIconSize * pixel};
}

/// It drops from above the picture, bounces, and later hops now and then.
float crown_lift(const Layout& layout, float portrait_top) {
    constexpr int kFirstHop = 175;
    const float u = layout.u;
    const int age = layout.age;
    if (age < kCrowned) {
        const float fallen = squared((age - kCrownDrop + 1.0f) / (kCrowned - kCrownDrop));
        return (40 * u + portrait_top - layout.surface.picture.y) * (1 - fallen);
    }
    if (age < kCrowned + 3) return (kCrowned + 3 - age) * 2 * u / 3;
    return age >= kFirstHop && (age - kCrowned) % 90 < 6 ? 2 * u : 0;
}

void draw_figure(const Layout& layout, const Card& card, const Rect& box) {
    const float pixel = 2 * layout.u;
    const Rect figure = portrait_box(box, layout.u);
    if (const render::Portrait* portrait = layout.hud.player_picture[card.player])
        draw_pixels(layout.surface, figure.x, figure.y, pixel, *portrait, render::kPortraitWidth);
    if (!card.winner || layout.age < kCrownDrop) return;
    if (const std::optional<Rect> crown = crown_box(layout, card, box))
        draw_pixels(layout.surface, crown->x, crown->y - snap(crown_lift(layout, figure.y), pixel), pixel,
                    *icon(layout.surface.icons, kIconCrown), render::kIconSize);
}

/// A line of the card at any scale, centred on the place that a line of one unit has at `y`. A half pixel is kept:
/// the line's middle stays where the unit line's is.
void draw_line(const Layout& layout, const Rect& box, float y, u32 colour, std::string_view text, float scale,
               bool shadow = false) {
    const float x = snap(box.x + (box.w - ink_width(text, scale)) / 2, layout.u);
    y += centring_drop(layout.u, scale);
    if (shadow) return draw_shadowed(layout.surface, x, y, colour, text, scale, layout.u);
    draw_label(layout.surface, x, y, colour, text, scale);
}

/// A line that shrinks, and at last is shortened, to stay two units clear of the card's sides.
void draw_fitted(const Layout& layout, const Rect& box, float y, u32 colour, std::string_view text) {
    const float room = box.w - 4 * layout.u;
    const float scale = fitting_scale(text, room, layout.u);
    draw_line(layout, box, y, colour, shortened(text, room, scale), scale);
}

void draw_wins(const Layout& layout, const Card& card, const Rect& box) {
    const float u = layout.u;
    const int wins = layout.hud.wins[card.player];
    const int counted = std::clamp(layout.age - kCountStart, 0, kCountFrames) * wins / kCountFrames;
    const bool popping = card.winner && layout.between(kWinnerPop, kWinnerPop + 5);
    const bool gold = card.winner && !layout.between(kWinnerPop, kWinnerPop + 1);
    // NOLINTBEGIN(bugprone-integer-division): the pop grows in whole steps
    draw_line(layout, box, box.y + 110 * u, gold ? colour::kGold : colour::kWhite, std::to_string(counted),
              popping ? u + (kWinnerPop + 7 - layout.age) / 2 * u : u, true);
    // NOLINTEND(bugprone-integer-division)
    draw_fitted(layout, box, box.y + 137 * u, colour::kGrey, wins_word(wins));
}

void draw_award(const Layout& layout, const Card& card, const Rect& box) {
    const float u = layout.u;
    const int age = layout.age - (kFirstAward + 10 * card.place);
    if (age < 0) return;
    const float pitch = (text::has_wide_glyph(layout.hud.award[card.player]) ? 14 : 11) * u;
    const u32 colour = card.winner ? colour::kGold : kAwardColour;
    float y = box.y + 166 * u + (card.award.size() == 1 ? snap(pitch / 2, u) : 0);
    for (const std::string& line : card.award) {
        if (age < 2) {
            draw_line(layout, box, y, colour, line, (3 - age) * u);
        } else {
            draw_fitted(layout, box, y, colour, line);
        }
        y += pitch;
    }
}

void draw_card(const Layout& layout, const Card& card, const Rect& box) {
    const float u = layout.u;
    const u32 own = layout.hud.player_colour[card.player];
    if (card.winner) draw_winner_frame(layout, box);
    layout.surface.fill(box, shade(own, 0.2f));
    if (card.winner && layout.age >= kChaser) draw_chaser(layout, box);
    draw_figure(layout, card, box);
    draw_line(layout, box, box.y + 92 * u, own, player_label(card.player), u, true);
    draw_wins(layout, card, box);
    layout.surface.fill({box.x + 14 * u, box.y + 156 * u, box.w - 28 * u, u}, shade(own, card.winner ? 0.8f : 0.55f));
    draw_award(layout, card, box);
}

void draw_winner_bursts(const Layout& layout, const Card& card) {
    const auto burst = [&](const Rect& around, float y, int start, int count, int duration, float spread) {
        draw_sparks(layout.surface, around.x + around.w / 2, y, start, count, duration, spread, layout.age, layout.u);
    };
    burst(card.box, card.box.y + 120 * layout.u, kWinnerPop, 12, 24, 3);
    if (std::optional<Rect> crown = crown_box(layout, card, card.box)) {
        // From where the crown is as it is drawn, which is still landing when the first burst begins.
        crown->y -= snap(crown_lift(layout, portrait_box(card.box, layout.u).y), 2 * layout.u);
        burst(*crown, crown->y + crown->h / 2, kCrowned, 16, 34, 4);
        burst(*crown, crown->y + crown->h / 2, kFireworks, 10, 30, 2.4f);
    }
}

}  // namespace

void draw_cards(const Layout& layout) {
    for (const Card& card : layout.cards)
        if (const std::optional<Rect> box = falling_box(layout, card)) draw_card(layout, card, *box);
    for (const Card& card : layout.cards)
        if (card.winner) draw_winner_bursts(layout, card);
}

}  // namespace ui::results
