// Shows the objects that the game holds beyond its own screen, and hides the moments at which it makes or drops them.
#pragma once

#include <bitset>
#include <vector>

#include "core/ram_map.h"
#include "render/entities/sprite_layout.h"
#include "render/frame.h"

namespace tss {
struct Machine;
}

namespace render {

struct WideTracker;

inline constexpr int kObjectSlots = 32;

/// In pixels, with fractions.
struct Point {
    float x = 0, y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, float factor) { return {a.x * factor, a.y * factor}; }
};

/// How an object stood in one picture.
struct TrailStep {
    Point place;  ///< in the level
    u16 layout = 0;
};

/// What is known of the object in one slot of the game's table.
struct SlotTrack {
    u8 type = 0;   ///< 0 for none
    int seen = 0;  ///< pictures so far
    u32 object_id = 0;

    // At the last picture.
    int x = 0, y = 0;  ///< game coordinates
    Point place;       ///< in the level
    bool in_view = false;
    bool offscreen = false;
    bool visible_ever = false;  ///< some of it has shown on the game's screen

    bool fading = false;
    int fade_start = 0;  ///< `seen` as the fade began
    float fade_x = 0;    ///< and its game x then
    int near_fade = -1;  ///< pictures since a storm came near the game's screen

    bool in_block = false;  ///< it waits inside solid ground, where the game never shows it
    bool moved = false;
    Point start;
    int start_angle = 0;
    float lowest_y = -1e9f;

    Pieces pieces;
    u16 layout = 0, layout_before = 0;
    int layout_frames = 0;  ///< pictures since `layout` was taken up

    /// Level places and layouts of the last pictures, picture n at n mod `kRingPictures`. Only a ghost that goes on
    /// reads them, so they are made on the first `record`, and without such ghosts never.
    static constexpr int kRingPictures = 160;
    std::vector<float> ring_x, ring_y;
    std::vector<u16> ring_layout;
    int ring_count = 0;  ///< pictures recorded

    void record(Point place, u16 shown_layout);
    /// The recorded pictures still in the rings, oldest first.
    std::vector<TrailStep> trail() const;
};

struct ArmBall {
    u32 object_id = 0;
    bool dropped = false;  ///< by the game; it now keeps `step` from the ball before it
    Point place, step;
    Piece piece;
};

/// How a ghost continues its object's motion and animation. Both lists are cycles.
struct WayOn {
    std::vector<Point> moves;
    int move_index = 0;
    std::vector<u16> layouts;
    int layout_index = 0;
    int layout_frames = 0;  ///< pictures for each layout
    int frame_count = 0;    ///< pictures on this one
    int ground = -1;        ///< pixels from its pieces down to what it stands on; -1 in the air
};

/// An object that the game has dropped while the player could still see it.
struct Ghost {
    static constexpr int kGoesOn = -1;

    u8 type = 0;
    u32 object_id = 0;
    Point place;
    SpritePieces pieces;
    int layout_shift = 0;  ///< 8 when the sprites were shifted left as it was made, else 0
    bool tall = false;     ///< 8 × 16 sprites then
    int age = 0;
    int direction = 0;  ///< the edge of the game's screen that it left by: -1, 1, or 0 for neither
    int going = 0;      ///< `kGoesOn`, or the pictures for which it has been dissolving
    WayOn way_on;
    bool is_arm = false;
    std::vector<ArmBall> arm_balls;

    bool goes_on() const { return going == kGoesOn; }
    SpriteMode mode() const { return {tall, layout_shift != 0}; }
    void start_dissolving() { going = std::max(going, 0); }
};

/// The part of the layer's state that a rewind takes back.
struct EntityPast {
    std::array<SlotTrack, kObjectSlots> slots;
    std::vector<Ghost> ghosts;
    u64 entity_serial = 0;         ///< of the map that all this belongs to
    bool entities_primed = false;  ///< a pass has run since the last reset, so a new object really is new
    u32 new_objects = 0;
    int arm_in = 0;  ///< pictures since the octopus's head came into view, up to 8

    /// The game's table as the previous picture left it, because a frame's sprites show the frame before.
    std::array<std::array<u8, ram::entity::kSize>, kObjectSlots> objects{};
    int object_count = 0;
    bool objects_valid = false;

    /// The sprite patterns that the game last drew where they could not be seen.
    std::bitset<kAtlasCells> unseen_tiles;
};

struct EntityState : EntityPast {
    Point objects_cam;  ///< the camera as `objects` was copied
};

/// One object in the wing trace. Its sprites carry its number, counted from 1.
struct WingRecord {
    u32 id;
    char kind;  ///< L on the game's screen, F off it, G a ghost, P a ball of the arm to come, A one of the kept arm
    u8 type;
    Point place;
    float alpha;
    float anchor_x;
};

/// Adds the objects beside the game's screen to `out.sprites`, and tells the game's own sprites which object they
/// show. The player sees as far as game x `view_right_edge`. `records` is filled only while a wing trace is written.
void build_entities(EntityState& state, const tss::Machine& machine, const WideTracker& tracker, float view_right_edge,
                    Frame& out, std::vector<WingRecord>& records);

}  // namespace render
