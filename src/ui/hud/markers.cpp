// The tags that point at arena players outside the view.
#include <algorithm>
#include <optional>

#include "render/small_list.h"
#include "ui/hud/hud.h"
#include "ui/hud/parts.h"

namespace ui {
namespace {

enum class Edge { Left, Right, Top, Bottom };

// Whether the edge runs vertically, so that tags are spaced by their height and not by their
// width.
constexpr bool is_upright(Edge edge) { return edge == Edge::Left || edge == Edge::Right; }

struct Marker {
    int player = 0;
    Edge edge = Edge::Left;
    float along = 0;  ///< its centre on the edge, in window pixels
};

using Markers = render::SmallList<Marker, render::kHudPlayers>;

float marker_width(int player, float u) { return tag_width(player_label(player), u); }

// Gives a player at most one marker. The sides are tested first, so a player beyond a corner is
// marked at the left or right. The sides compare window pixels because the picture may be wider
// than the game's screen; top and bottom can use game pixels, as the screen fills the picture's
// height.
std::optional<Marker> marker_for(const render::HudInfo& hud, int player, const Rect& picture) {
    constexpr float kHalfWidth = 8, kHeight = 24;  // of a player, whose position is between the feet
    if (!hud.marker_on[player]) return std::nullopt;
    const GameScreen screen(picture);
    const float x = hud.marker_x[player], y = hud.marker_y[player];
    // The player must be wholly outside: in a picture just as wide as the game's screen, that
    // starts at x = -8 on the left.
    if (screen.x(x + kHalfWidth) <= picture.x) return Marker{player, Edge::Left, screen.y(y - kHeight / 2)};
    if (screen.x(x - kHalfWidth) >= picture.right()) return Marker{player, Edge::Right, screen.y(y - kHeight / 2)};
    if (y <= 0) return Marker{player, Edge::Top, screen.x(x)};
    // The head is 24 above the feet, so on a screen 192 high this starts at y = 216.
    if (y - kHeight >= render::kGameHeight) return Marker{player, Edge::Bottom, screen.x(x)};
    return std::nullopt;
}

/// Neighbours keep their player order, so that tags do not swap as players jostle. That comparison is not transitive,
/// which rules out a library sort.
void sort_markers(Markers& markers, float size) {
    // With a size of 10, take player 2 at 0, player 1 at 15 and player 0 at 30. Player 1 goes
    // before 2 and 0 before 1, as both pairs are closer than 20, yet 2 goes before 0.
    const auto before = [size](const Marker& a, const Marker& b) {
        return std::abs(a.along - b.along) < 2 * size ? a.player < b.player : a.along < b.along;
    };
    // An insertion sort compares neighbours only and stops at the front, so it ends even when the
    // comparisons form a circle.
    for (auto next = markers.begin(); next != markers.end(); ++next)
        for (auto at = next; at != markers.begin() && before(at[0], at[-1]); --at) std::swap(at[0], at[-1]);
}

/// Keeps the centres between `first` and `last` and at least `pitch` apart.
void spread(Markers& markers, float first, float last, float pitch) {
    // Needs sorted markers. The first pass pushes them towards `last`, possibly beyond it, and the
    // second pulls them back from there. With a range of 10 to 100 and a pitch of 20, centres 95
    // and 98 become 95 and 115, then 80 and 100. The lower limit holds only if all the pitches fit
    // into the range.
    float least = first;
    for (Marker& marker : markers) {
        marker.along = std::max(least, std::min(marker.along, last));
        least = marker.along + pitch;
    }
    float most = last;
    for (auto marker = markers.end(); marker != markers.begin();) {
        --marker;
        marker->along = std::min(marker->along, most);
        most = marker->along - pitch;
    }
}

/// A triangle in the player's colour, ringed in black and white, that widens from `tip` in the direction `inward`.
void draw_arrowhead(const Surface& surface, bool upright, float tip, float inward, float middle, u32 fill, float u) {
    // The largest layer goes first, so that each smaller one leaves a ring of 1 unit around
    // itself.
    const std::pair<int, u32> layers[]{{2, colour::kWhite}, {1, colour::kBlack}, {0, fill}};
    for (const auto& [growth, layer_colour] : layers) {
        // A layer starts `growth` units outside the tip with a single unit and gains one on each
        // side per row. All layers end at row 6, so the base has no ring where it meets the tag.
        for (int row = -growth; row <= 6; ++row) {
            const float across = tip + inward * row * u;
            const float start = middle - (growth + row) * u, length = (2 * (growth + row) + 1) * u;
            surface.fill(upright ? Rect{across, start, u, length} : Rect{start, across, length, u}, layer_colour);
        }
    }
}

void draw_marker(const Surface& surface, const Marker& marker, u32 player_colour, float u) {
    const Rect& picture = surface.picture;
    const bool upright = is_upright(marker.edge);
    const bool leading = marker.edge == Edge::Left || marker.edge == Edge::Top;
    const float width = marker_width(marker.player, u), height = tag_height(u);

    // The white ring reaches 2 units beyond the tip and so stops 1 unit short of the picture's
    // edge. The far edges need 4 units instead of 3 because a row is painted from its left or top
    // side.
    const float tip = std::round(leading ? (upright ? picture.x : picture.y) + 3 * u
                                         : (upright ? picture.right() : picture.bottom()) - 4 * u);
    // The tag begins right where row 6 of the arrowhead ends, on either side.
    const float across = leading ? tip + 7 * u : tip - 6 * u - (upright ? width : height);
    const float along = std::round(marker.along - (upright ? height : width) / 2);
    draw_tag(surface, upright ? across : along, upright ? along : across, player_colour, player_label(marker.player),
             u);
    // Unit 9 is the middle of the tag's 19. A width is halved and rounded down to whole units,
    // which keeps the arrowhead on the tag's pixel grid.
    const float middle = along + (upright ? 9 * u : std::floor(width / 2 / u) * u);
    draw_arrowhead(surface, upright, tip, leading ? 1 : -1, middle, player_colour, u);
}

}  // namespace

void draw_player_markers(const Surface& surface, const render::Overlay& overlay) {
    const Rect& picture = surface.picture;
    if (picture.h <= 0) return;
    const float u = ui_scale(surface);
    // Each edge is arranged by itself, so tags only make room for others on the same edge.
    for (const Edge edge : {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom}) {
        Markers markers;
        for (int player = 0; player < render::kHudPlayers; ++player)
            if (const auto marker = marker_for(overlay.hud, player, picture); marker && marker->edge == edge)
                markers.push_back(*marker);

        // One size serves the whole edge: the width of player 0's tag stands for all of them at
        // the top and bottom.
        const float size = is_upright(edge) ? tag_height(u) : marker_width(0, u);
        // Limits the centres, not the tags, hence the half size: a tag at either end keeps 4 units
        // from the corner. The pitch below leaves 1 unit between tags.
        const Rect range = picture.inset(4 * u + size / 2);
        sort_markers(markers, size);
        spread(markers, is_upright(edge) ? range.y : range.x, is_upright(edge) ? range.bottom() : range.right(),
               size + u);
        for (const Marker& marker : markers) draw_marker(surface, marker, overlay.hud.player_colour[marker.player], u);
    }
}

}  // namespace ui
