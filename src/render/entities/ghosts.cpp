// Objects that the game has dropped in plain view. They dissolve, after going on their way if they can.
#include <cmath>

#include "base/numbers.h"
#include "render/entities/pass.h"

namespace render {
namespace {

/// Why a ghost ends.
enum class Ending { Lasts, GameHasItAgain, OutOfView, Dissolved };

// Only these two endings need words here: `update_ghosts` skips `Lasts`, and gives
// `GameHasItAgain` a message of its own.
const char* reason(Ending ending) { return ending == Ending::OutOfView ? "out of view" : "dissolved"; }

/// A ghost gives way to an object of its kind this near.
constexpr float kSameObjectReach = 48;

/// Several creatures have one type for each way that they face, or for sitting and jumping.
int kind_of(u8 type) {
    // The second type of a pair becomes the first, and other types stay as they are: 0x31 and 0x32
    // both give 0x31, while 0x22 gives 0x22. So a creature that has just turned round still counts
    // as the same kind.
    constexpr std::array<std::pair<u8, u8>, 7> kTwins{
        {{0x31, 0x32}, {0x2D, 0x33}, {0x30, 0x34}, {0x2E, 0x35}, {0x20, 0x36}, {0x2F, 0x37}, {0x3E, 0x3F}}};
    for (const auto& [first, second] : kTwins) {
        if (type == second) return first;
    }
    return type;
}

/// Shots, debris and weather have no way of their own to go on with, nor has a hopper in the middle of a jump.
bool may_go_on(const SlotTrack& track) {
    // y grows downwards, so a hopper may go on only within a pixel of its lowest place. With
    // `lowest_y` at 100, a y of 99.5 passes and 60 does not.
    if (track.type == object_type::kHopperInAir) return track.lowest_y - track.place.y <= 1;
    const bool short_lived = track.type == 0x22 || track.type == 0x29 || base::within(track.type, 0x38, 0x3B);
    return !short_lived && !is_weather(track.type);
}

// Looks at the leading edge only, at half height and 4 pixels above the bottom, so that a shallow
// overlap with the floor does not count as a wall. Without pieces or a sideways move there is no
// such edge. The ledge test is for ghosts on the ground: nothing solid at their standing depth
// means that the ground ends there.
bool meets_wall_or_ledge(const EntityPass& pass, const Ghost& ghost, Point place, float dx) {
    if (ghost.pieces.empty() || dx == 0) return false;
    const PieceBox box = box_of(ghost.pieces, place.x, place.y);
    const float front = dx > 0 ? box.right - 1 : box.left;
    if (pass.solid_at(front, box.centre_y()) || pass.solid_at(front, box.bottom - 4)) return true;
    return ghost.way_on.ground >= 0 && !pass.solid_at(front, box.bottom + static_cast<float>(ghost.way_on.ground));
}

template <class Item>
int next_in(const std::vector<Item>& cycle, int index) {
    // Wraps from the last item to the first, so three items give 0, 1, 2, 0. The list must not be
    // empty, or this divides by zero.
    return (index + 1) % static_cast<int>(cycle.size());
}

// Needs a way with at least one move and one layout. The step is tested before it is taken, so a
// blocked ghost stays where it was. As it then no longer goes on, later pictures skip this method
// and it dissolves in its last pose.
void go_on(const EntityPass& pass, Ghost& ghost) {
    WayOn& way = ghost.way_on;
    const Point move = way.moves[way.move_index];
    way.move_index = next_in(way.moves, way.move_index);
    if (meets_wall_or_ledge(pass, ghost, ghost.place + move, move.x)) {
        const Point point = ghost.place + move - pass.camera();
        pass.event("entev %u: ghost of type %02x runs into something at %.0f,%.0f: dissolves\n", pass.out.number,
                   ghost.type, point.x, point.y);
        ghost.start_dissolving();
    } else {
        ghost.place = ghost.place + move;
    }

    // With 4 pictures for each layout, the fourth call resets the count and takes the next layout.
    if (++way.frame_count >= way.layout_frames) {
        way.frame_count = 0;
        way.layout_index = next_in(way.layouts, way.layout_index);
    }
    // Decodes in the sprite mode kept from the ghost's making, since the game may have changed its
    // own mode by now.
    ghost.pieces = as_sprites(decode_sprite_layout(pass.machine.rom, way.layouts[way.layout_index], ghost.mode()));
    // A ghost without pieces cannot be visible, so `update_object_ghost` ends it in this same
    // picture.
    if (pass.all_unseen(ghost.pieces)) ghost.pieces.clear();
}

bool game_has_it_again(const EntityPass& pass, const Ghost& ghost) {
    return std::ranges::any_of(pass.state.slots, [&](const SlotTrack& track) {
        const Point apart = track.place - ghost.place;
        // `seen` is 0 for an empty slot. The reach holds for each axis by itself, so 48 across and
        // 48 down still match. Both places are in the level, which keeps scrolling out of the
        // comparison.
        return track.seen > 0 && kind_of(track.type) == kind_of(ghost.type) && std::abs(apart.x) <= kSameObjectReach &&
               std::abs(apart.y) <= kSameObjectReach;
    });
}

bool within_canvas_columns(const Sprite& sprite) {
    return sprite.x + Sprite::kWidth > kWideLeft && sprite.x < kWideRight && sprite.y < kGameHeight;
}

bool on_canvas(const Sprite& sprite) { return within_canvas_columns(sprite) && sprite.y + 16 > -kGameTop; }

/// Counts one picture of a dissolve.
Ending fade(Ghost& ghost, bool visible) {
    // Visibility comes first, so an unseen ghost ends whether or not it goes on. `kGoesOn` must
    // not be counted up, or it would turn into a dissolve. From 0, twelve calls return `Lasts` and
    // the thirteenth `Dissolved`.
    if (!visible) return Ending::OutOfView;
    return ghost.goes_on() || ++ghost.going <= kFadePictures ? Ending::Lasts : Ending::Dissolved;
}

/// Draws pieces at a place in the level with the ghost's alpha. `record` names what they are. Each sprite keeps what
/// its piece carries, its object among it.
void draw(EntityPass& pass, const Ghost& ghost, std::span<const Sprite> pieces, WingRecord record) {
    const Point point = record.place - pass.camera();
    // `fade` has already counted this picture, so a dissolve starts at 11/12 and its twelfth
    // picture has alpha 0.
    record.alpha = ghost.goes_on() ? 1 : 1 - static_cast<float>(ghost.going) / kFadePictures;
    record.anchor_x = std::floor(point.x);
    // One record serves all the pieces, so they share its number in the wing trace.
    Appearance look{.alpha = record.alpha, .trace_index = pass.add_record(record)};
    for (const Sprite& piece : pieces) {
        const Sprite sprite = sprite_at(piece, point);
        look.object_id = piece.object_id;
        if (within_canvas_columns(sprite)) pass.add_sprite(sprite, look);
    }
}

Ending update_object_ghost(EntityPass& pass, Ghost& ghost) {
    if (ghost.goes_on()) go_on(pass, ghost);
    // Tested after the move and before drawing, so that the ghost and the game's own object do not
    // show together.
    if (game_has_it_again(pass, ghost)) return Ending::GameHasItAgain;

    const Point point = ghost.place - pass.camera();
    // A ghost that left on the left is back once its x is above 8. The other test also takes
    // direction 0, but such a ghost is dissolving already, and `start_dissolving` leaves a running
    // count alone.
    const bool back_on_screen = ghost.direction < 0 ? point.x > kEdgeWidth : point.x < kGameWidth - kEdgeWidth;
    if (back_on_screen) ghost.start_dissolving();

    const bool visible =
        std::ranges::any_of(ghost.pieces, [&](const Sprite& piece) { return on_canvas(sprite_at(piece, point)); });
    if (const Ending ending = fade(ghost, visible); ending != Ending::Lasts) return ending;
    draw(pass, ghost, ghost.pieces, {ghost.object_id, 'G', ghost.type, ghost.place});
    return Ending::Lasts;
}

/// The game drops the arm ball by ball. Those that it still has go on waving, and pull the dropped ones along.
Ending update_arm_ghost(EntityPass& pass, Ghost& ghost) {
    const ArmBall* before = nullptr;
    bool visible = false;
    for (ArmBall& ball : ghost.arm_balls) {
        const auto track = std::ranges::find(pass.state.slots, ball.object_id, &SlotTrack::object_id);
        if (!ball.dropped && track != pass.state.slots.end()) ball.place = track->place;
        // The list order matters: the ball before has its new place by now, so a pull runs down
        // the chain in one picture. If it stands at x 100 and two dropped balls each have a step
        // of 6, they come to 106 and 112. A dropped first ball has nothing to follow and stays
        // put.
        if (ball.dropped && before) ball.place = before->place + ball.step;
        visible |= on_canvas(sprite_at(ball.piece, ball.place - pass.camera()));
        before = &ball;
    }
    // `visible` can be true only if there is a ball, so it must be tested before `arm_balls[0]` is
    // read.
    if (visible && ghost.arm_balls[0].place.x - pass.camera().x > kEdgeWidth) ghost.start_dissolving();

    if (const Ending ending = fade(ghost, visible); ending != Ending::Lasts) return ending;
    for (const ArmBall& ball : ghost.arm_balls) {
        // The balls that the game still has only steer the others, and are not drawn by the ghost.
        if (!ball.dropped) continue;
        Sprite piece = ball.piece.at(0, 0);
        piece.object_id = ball.object_id;
        draw(pass, ghost, {&piece, 1}, {ball.object_id, 'A', ghost.type, ball.place});
    }
    return Ending::Lasts;
}

}  // namespace

bool leave_ghost(EntityPass& pass, int slot) {
    const SlotTrack& track = pass.state.slots[slot];
    if (!track.in_view || track.pieces.empty() || track.type == object_type::kPuff || is_arm_ball(track.type)) {
        return false;
    }
    Ghost ghost{.type = track.type,
                .object_id = track.object_id,
                .place = track.place,
                .pieces = pass.all_unseen(track.pieces) ? SpritePieces{} : as_sprites(track.pieces),
                .layout_shift = pass.mode.shifted ? kEdgeWidth : 0,
                .tall = pass.mode.tall,
                .direction = track.offscreen ? 0 : edge_at(track.x)};
    // `find_way_on` comes last because it works through the trail and fills in `way_on`. If any
    // test fails, `going` stays 0 and the ghost dissolves from its first update.
    if (kGhostsGoOn.present() && ghost.direction != 0 && may_go_on(track) && find_way_on(pass, track, ghost)) {
        ghost.going = Ghost::kGoesOn;
    }

    pass.event("entev %u: ghost of k%d type %02x at %.0f,%.0f%s, now type %02x\n", pass.out.number, slot, ghost.type,
               ghost.place.x, ghost.place.y, ghost.goes_on() ? "" : " (dissolving)", 0);
    if (const WayOn& way = ghost.way_on; ghost.goes_on()) {
        pass.event("entev %u: ghost of k%d goes on: %zu moves (first %.2f,%.2f), %zu layouts of %d frames, %s\n",
                   pass.out.number, slot, way.moves.size(), way.moves[0].x, way.moves[0].y, way.layouts.size(),
                   way.layout_frames, way.ground >= 0 ? "on the ground" : "in the air");
    }
    // The move empties the ghost's lists, so the log lines that read them have to come before it.
    pass.state.ghosts.push_back(std::move(ghost));
    return true;
}

void update_ghosts(EntityPass& pass) {
    constexpr int kEnded = -1;
    for (Ghost& ghost : pass.state.ghosts) {
        ++ghost.age;
        const Ending ending = ghost.is_arm ? update_arm_ghost(pass, ghost) : update_object_ghost(pass, ghost);
        if (ending == Ending::Lasts) continue;
        const Point point = ghost.place - pass.camera();
        if (ghost.is_arm) {
            pass.event("entev %u: the octopus's arm ends (%s)\n", pass.out.number, reason(ending));
        } else if (ending == Ending::GameHasItAgain) {
            pass.event("entev %u: ghost of type %02x ends at %.0f,%.0f after %d frames (the game has it again)\n",
                       pass.out.number, ghost.type, point.x, point.y, ghost.age);
        } else {
            pass.event("entev %u: ghost of type %02x ends at %.0f,%.0f after %d frames (%s)\n", pass.out.number,
                       ghost.type, point.x, point.y, ghost.age, reason(ending));
        }
        // The age is at least 1 by now, so -1 is free to mark an ended ghost. Erasing waits until
        // after the loop, which would otherwise lose its place in the list.
        ghost.age = kEnded;
    }
    std::erase_if(pass.state.ghosts, [](const Ghost& ghost) { return ghost.age == kEnded; });
}

}  // namespace render
