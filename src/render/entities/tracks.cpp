// The objects that the game holds: following each slot, fading its object in, and drawing what the game does not.
#include <cmath>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"
#include "render/entities/pass.h"

namespace render {
namespace {

const base::Switch kOldFlames{"VO_FLAME_START_OLD"};
const base::Switch kNeverHide{"VO_INBLOCK_OLD"};
const base::Switch kHideWhenStill{"VO_INBLOCK_STILL_OLD"};

/// Off the screen, an object that returns to a layout within this many pictures is flickering, not animating.
constexpr int kFlickerPictures = 7;

/// A storm is made far ahead. It shows only from this near to the game's screen, and takes this long to.
constexpr float kStormReach = 64;
constexpr int kStormFadePictures = 24;

// Each axis is compared on its own, so the reach is a square and not a circle; a distance equal to
// it still counts.
bool within_pixels(Point a, Point b, float reach) {
    return std::abs(a.x - b.x) <= reach && std::abs(a.y - b.y) <= reach;
}

/// Whether some of a sprite's place lies in the game's columns, allowing for the widest.
bool near_game_columns(const Sprite& sprite) { return base::within(sprite.x, -15, kGameWidth - 1); }

/// One object during one picture.
struct LiveObject {
    // The references lead to the pass and to locals of one turn of the loop in track_objects, so
    // this must not outlive that turn. The two places below are computed from `object` and `pass`
    // and have to stay declared after them.
    EntityPass& pass;
    int slot;
    const GameObject& object;
    SlotTrack& track;

    /// In the level, under the camera of this picture and under that of the copied table.
    const Point place = object.point() + object.fraction + pass.camera();
    // Measured under the camera that belongs to the object table, for judging the object's own
    // movement and for the recorded trail.
    const Point copied_place = object.point() + object.fraction + pass.state.objects_cam;

    Sprite sprite(const Piece& piece) const { return piece.at(object.x, object.y); }
    PieceBox box() const { return box_of(track.pieces, object.point().x, object.point().y); }

    // `seen` is raised only in remember, at the end of the picture, so a fade begun here takes its
    // first step when advance_fade runs in the same picture.
    void start_fade() const {
        track.fading = true;
        track.fade_start = track.seen;
        track.fade_x = object.point().x;
    }
};

/// An object that turns into another keeps its identity, and the new one does not fade in.
void change_object(EntityPass& pass, int slot, u8 type) {
    SlotTrack& track = pass.state.slots[slot];
    // A ball that vanishes is listed by its id, while one that turns into something else only sets
    // `replaced`.
    if (is_arm_ball(track.type)) {
        if (type == 0) pass.arm.vanished.push_back(track.object_id);
        pass.arm.replaced |= type != 0;
    }
    // leave_ghost is tried only when a used slot falls empty, and before the track is cleared
    // below. The event is logged when it returns false, or when one type gives way to another.
    if (track.type != 0 && !(type == 0 && leave_ghost(pass, slot))) {
        pass.event("entev %u: gone k%d type %02x at %.0f,%.0f seen %d, now type %02x\n", pass.out.number, slot,
                   track.type, static_cast<double>(track.x), static_cast<double>(track.y), track.seen, type);
    }

    if (type == 0) {
        track = {};
    } else if (track.type == 0) {
        // The id is raised before it is used. claim_game_sprite takes an id of 0 to mean that a
        // sprite has no object yet.
        track = {.type = type, .object_id = ++pass.state.new_objects};
    } else {
        // Starting with `seen` at 1 keeps fade_in_new_object from taking this for a first picture,
        // and `moved` keeps hide_inside_block from treating it as waiting. Fields not named here,
        // such as the layout, a running fade and the recorded trail, go back to their defaults.
        track = {.type = type,
                 .seen = 1,
                 .object_id = track.object_id,
                 .x = track.x,
                 .y = track.y,
                 .place = track.place,
                 .offscreen = track.offscreen,
                 .visible_ever = track.visible_ever,
                 .moved = true};
    }
}

void follow_layout(const LiveObject& live) {
    SlotTrack& track = live.track;
    // Suppose an object offscreen changes from layout A to B, and A returns two pictures later. B
    // is kept while the count climbs from 2 to 7, and only then is A accepted. A layout other than
    // A or B is taken at once.
    const bool flickers = track.seen > 0 && live.object.offscreen() && live.object.layout == track.layout_before &&
                          track.layout_frames < kFlickerPictures;
    if (live.object.layout == track.layout || flickers) {
        ++track.layout_frames;
    } else {
        // The layout being replaced becomes the one whose quick return counts as flicker.
        track.layout_before = std::exchange(track.layout, live.object.layout);
        track.layout_frames = 0;
    }
    // The pieces come from the layout that was kept, not from the object's current one, so they
    // hold steady through a flicker.
    track.pieces = decode_sprite_layout(live.pass.machine.rom, track.layout, live.pass.mode);
}

void fade_in_new_object(const LiveObject& live) {
    const GameObject& object = live.object;
    // The bounds are shifted 4 pixels to the left: an object at x -4 is not beside the screen, but
    // one at -5 is.
    const bool beside = object.x < -4 || object.x >= kGameWidth - 4;
    const bool announced = is_arm_ball(object.type) && live.pass.arm.root;
    // Only an object's first picture can start this fade, and not before the entities are primed.
    // A ball is left out while the arm has its root.
    if (live.track.seen == 0 && live.pass.state.entities_primed && live.pass.in_view(object.x, object.y) && beside &&
        !announced) {
        live.start_fade();
    }
}

/// Beside a room nothing is drawn, so what comes in through its wall has not been seen on its way.
void fade_in_at_room_edge(const LiveObject& live) {
    const EntityPass& pass = live.pass;
    const GameObject& object = live.object;
    SlotTrack& track = live.track;
    // Once set, `visible_ever` stays set, so the fade below can start once at most for an object.
    // Weather offscreen is left to advance_storm_fade.
    if (track.visible_ever || (object.offscreen() && is_weather(object.type))) return;
    track.visible_ever = std::ranges::any_of(track.pieces, [&](const Piece& piece) {
        const Sprite sprite = live.sprite(piece);
        return near_game_columns(sprite) && base::within(sprite.y, -15, kGameHeight - 1) &&
               !pass.state.unseen_tiles[piece.cell];
    });
    // The first picture is excluded by `seen`, being the business of fade_in_new_object.
    // `track.offscreen` still tells of the picture before, because remember has not run yet.
    if (track.visible_ever && pass.room_mode && pass.state.entities_primed && track.seen > 0 &&
        (edge_at(object.x) != 0 || track.offscreen)) {
        live.start_fade();
        pass.event("entev %u: fade in (room) k%d type %02x at %.0f,%.0f\n", pass.out.number, live.slot, object.type,
                   static_cast<double>(object.x), static_cast<double>(object.y));
    }
}

/// A flame is placed by its angle, and is still waiting for as long as that stays.
void notice_movement(const LiveObject& live) {
    SlotTrack& track = live.track;
    if (live.object.type == object_type::kFlame && !kOldFlames.present()) {
        // The angle is taken on both of the first two pictures, so a change between them does not
        // count as movement.
        if (track.seen < 2) track.start_angle = live.object.angle;
        track.moved |= live.object.angle != track.start_angle;
    } else {
        // Movement is measured from the first picture's place and not from picture to picture, so
        // a slow drift also counts once it passes 2 pixels on either axis.
        if (track.seen == 0) track.start = live.copied_place;
        track.moved |= !within_pixels(live.copied_place, track.start, 2);
    }
}

void hide_inside_block(const LiveObject& live) {
    if (kNeverHide.present()) return;
    SlotTrack& track = live.track;
    const Point camera = live.pass.camera();
    // The test for pieces must come before the box is asked for, since box_of needs at least one.
    const bool inside = live.object.offscreen() && !track.pieces.empty() &&
                        live.pass.solid_at(live.box().centre_x() + camera.x, live.box().centre_y() + camera.y);
    // By default an object waits until it has moved. With the switch present, it waits while its
    // place changes by at most 1.5 pixels on each axis, and one already hidden goes on waiting
    // until its centre leaves the block.
    const bool waiting = kHideWhenStill.present()
                             ? track.in_block || (track.seen > 0 && within_pixels(live.place, track.place, 1.5f))
                             : !track.moved && !is_arm_ball(track.type);
    // exchange returns the old state, so the fade starts on the one picture where the object stops
    // being hidden.
    if (std::exchange(track.in_block, inside && waiting) && !track.in_block) live.start_fade();
}

float advance_fade(const LiveObject& live) {
    SlotTrack& track = live.track;
    if (!track.fading) return 1;
    if (track.seen == 0) {
        live.pass.event("entev %u: fade in k%d type %02x at %.0f,%.0f\n", live.pass.out.number, live.slot, track.type,
                        static_cast<double>(live.object.x), static_cast<double>(live.object.y));
    }
    // A fade begun at `seen` 5 gives 1 / kFadePictures at once and twice that on the next picture.
    // The picture that reaches 1 also ends the fade.
    const int pictures = track.seen - track.fade_start + 1;
    track.fading = pictures < kFadePictures;
    return static_cast<float>(pictures) / kFadePictures;
}

float advance_storm_fade(const LiveObject& live) {
    SlotTrack& track = live.track;
    // A negative `near_fade` means that the approach has not begun. Weather that is onscreen by
    // then is shown in full, but an approach already begun runs on to its end even onscreen.
    if (!is_weather(track.type) || (!live.object.offscreen() && track.near_fade < 0)) return 1;
    if (track.near_fade < 0) {
        if (track.pieces.empty()) return 0;
        if (live.box().left > kGameWidth + kStormReach || live.box().right < -kStormReach) return 0;
        track.near_fade = 0;
        track.fade_x = live.object.point().x;
    }
    // The first picture in reach gets 1/24 and the twelfth 12/24, or half. The cap holds it at 1
    // from the 24th on.
    track.near_fade = std::min(track.near_fade + 1, kStormFadePictures);
    return static_cast<float>(track.near_fade) / kStormFadePictures;
}

/// Marks the game's own sprite for a piece as the object's. False when it has none.
bool claim_game_sprite(EntityPass& pass, const Sprite& piece, const Appearance& look) {
    // Only the first `game_sprites` entries are searched, so sprites past them cannot be claimed.
    // A match needs the same cell and nearly the same place.
    for (Sprite& sprite : std::span{pass.out.sprites}.first(pass.game_sprites)) {
        if (sprite.cell != piece.cell || !sprite.lies_near(piece, 1, 1)) continue;
        // Marks that are already set stay, so of two objects that match a sprite the first keeps
        // it. The fade is overwritten regardless. A look with alpha below 1 must have its
        // `alpha_x` set, as draw sees to.
        if (sprite.object_id == 0) sprite.object_id = look.object_id;
        if (sprite.trace_index == 0) sprite.trace_index = look.trace_index;
        if (look.alpha < 1) {
            sprite.alpha = look.alpha;
            sprite.alpha_x = *look.alpha_x;
        }
        return true;
    }
    return false;
}

/// Whether a piece is the layer's to draw. The game leaves out those that cross an edge of its screen.
bool needs_sprite(const LiveObject& live, const Sprite& sprite, const Appearance& look) {
    EntityPass& pass = live.pass;
    // An object just above the screen gets no sprites from the layer, but any that the game drew
    // for it still receive its id and fade.
    if (live.object.just_above()) {
        claim_game_sprite(pass, sprite, look);
        return false;
    }
    if (live.object.offscreen()) {
        const bool stood_in_for = is_arm_ball(live.object.type) && pass.arm.held;
        return !live.track.in_block && !stood_in_for && (!pass.room_mode || near_game_columns(sprite));
    }
    // A piece whose left edge is outside the game's columns is drawn without looking for the
    // game's own sprite.
    if (!base::within(sprite.x, 0, kGameWidth - 1)) return true;
    // The claim comes first because it also marks the sprite it finds. A piece with no match is
    // added only near the left edge, or when the whole object reaches past the right one;
    // otherwise its absence is the game's choice.
    return !claim_game_sprite(pass, sprite, look) && (sprite.x < kEdgeWidth || live.box().right > kGameWidth);
}

void draw(const LiveObject& live, float alpha) {
    EntityPass& pass = live.pass;
    const SlotTrack& track = live.track;
    const WingRecord record{track.object_id, live.object.offscreen() ? 'F' : 'L',
                            track.type,      live.object.point() + pass.camera(),
                            alpha,           track.fade_x};
    // The record is added first because add_record returns the index that every sprite of this
    // object then carries. write_wing_trace uses that index to find them.
    const Appearance look{alpha, track.fade_x, track.object_id, pass.add_record(record)};
    const bool hidden = pass.all_unseen(track.pieces);
    for (const Piece& piece : track.pieces) {
        const Sprite sprite = live.sprite(piece);
        // `hidden` is tested last so that needs_sprite still marks the game's sprites when all the
        // pieces are unseen.
        if (pass.shows(sprite) && needs_sprite(live, sprite, look) && !hidden) pass.add_sprite(sprite, look);
    }
}

// Must come after the other steps, which compare this picture with the place, the offscreen state
// and the count stored here.
void remember(const LiveObject& live) {
    SlotTrack& track = live.track;
    track.x = live.object.x;
    track.y = live.object.y;
    track.place = live.place;
    // y grows downwards, so the lowest point reached is the largest y.
    track.lowest_y = std::max(track.lowest_y, live.place.y);
    track.offscreen = live.object.offscreen();
    track.in_view = live.pass.in_view(live.object.x, live.object.y);
    ++track.seen;
    if (kGhostsGoOn.present()) track.record(live.copied_place, track.layout);
}

}  // namespace

void SlotTrack::record(Point point, u16 shown_layout) {
    // The buffers are allocated at the first recorded step, so a track that records nothing has
    // none.
    if (ring_x.empty()) {
        ring_x.resize(kRingPictures);
        ring_y.resize(kRingPictures);
        ring_layout.resize(kRingPictures);
    }
    // `ring_count` counts every step ever recorded and is not wrapped; only the index is.
    const int at = ring_count++ % kRingPictures;
    ring_x[at] = point.x;
    ring_y[at] = point.y;
    ring_layout[at] = shown_layout;
}

std::vector<TrailStep> SlotTrack::trail() const {
    const int count = std::min(ring_count, kRingPictures);
    std::vector<TrailStep> steps;
    steps.reserve(count);
    // Gives the steps oldest first. In a ring of 4 after 6 steps, pictures 2 to 5 are read from
    // indices 2, 3, 0 and 1.
    for (int picture = ring_count - count; picture < ring_count; ++picture) {
        const int at = picture % kRingPictures;
        steps.push_back({{ring_x[at], ring_y[at]}, ring_layout[at]});
    }
    return steps;
}

// Brings each slot's track up to date and draws its object. A change of type is handled before
// empty slots are skipped, so that a slot just vacated still gets its ghost and its reset.
void track_objects(EntityPass& pass) {
    // Slot 0 is the hero, who never leaves the screen.
    for (int slot = 1; slot < pass.state.object_count; ++slot) {
        const GameObject object{pass.state.objects[slot]};
        SlotTrack& track = pass.state.slots[slot];
        if (object.type != track.type) change_object(pass, slot, object.type);
        if (object.type == 0) continue;
        if (kEntityDebug.number() >= 2) {
            base::trace("ent %u: k%d type %02x x %.0f y %.0f off %d,%d fl %02x desc %02x%02x\n", pass.out.number, slot,
                        object.type, static_cast<double>(object.x), static_cast<double>(object.y), object.page_x,
                        object.page_y, object.flags, object.layout >> 8, object.layout & 0xFF);
        }

        const LiveObject live{pass, slot, object, track};
        // The layout goes first since the later steps use its pieces. Movement is noted before
        // hiding, which depends on it, and whatever may start a fade comes before the fades
        // advance.
        follow_layout(live);
        fade_in_new_object(live);
        fade_in_at_room_edge(live);
        notice_movement(live);
        hide_inside_block(live);
        const float fade = advance_fade(live);
        // Both fades advance on every picture, and the fainter one wins.
        draw(live, std::min(fade, advance_storm_fade(live)));
        remember(live);
    }
}

}  // namespace render
