// What moves in the arena besides the players.
#pragma once

#include "arena/player.h"

namespace game {

/// The numbers of the items are those that VO_HIGH_KIND takes.
enum class ItemKind {
    None = 0,
    Bracelet = 1,
    RiceBall = 2,
    Bag = 3,
    OneUp = 4,
    Powder = 5,
    CapsuleA = 6,  ///< thrown, it becomes a turret
    CapsuleB = 7,  ///< a shield
    Cane = 8,
    BigFist = 9,
    Bike = 11,
    Whirlskiff = 12,
    Boat = 13,
    // Flying objects and effects.
    Shot = 20,  ///< the Whirlskiff's
    Wave = 22,  ///< the bracelet's
    Debris = 23,
    Ghost = 24,
    ThrownCapsule = 25,
    Turret = 26,
    TurretShot = 27,
};

constexpr bool is_pickup(ItemKind kind) { return kind < ItemKind::Shot; }
constexpr bool is_ride(ItemKind kind) { return kind >= ItemKind::Bike && kind <= ItemKind::Boat; }
constexpr Ride ride_of(ItemKind kind) { return static_cast<Ride>(static_cast<int>(kind) - 10); }
constexpr ItemKind item_of(Ride ride) { return static_cast<ItemKind>(static_cast<int>(ride) + 10); }

/// The three pictures of a broken block.
enum class Rubble { Rock, Box, Brick };

/// The picture number that a piece of debris keeps in its `owner`: the first of its two patterns, counted in pairs
/// from the debris patterns, as the game numbers them.
constexpr int debris_picture(Rubble rubble) {
    switch (rubble) {
        case Rubble::Rock: return 24;
        case Rubble::Box: return 22;
        case Rubble::Brick: break;
    }
    return 26;
}

/// The `tag` of the item that VO_HIGH_ITEM keeps on a ledge.
inline constexpr int kHighItemTag = 99;

/// An item, a flying object or an effect. A pick-up's `x` and `y` are the middle of its bottom edge.
struct Item {
    ItemKind kind = ItemKind::None;
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    int owner = kNobody;  ///< the player it works for; for debris its `debris_picture`
    int timer = 0;        ///< frames left; removed at 0
    bool landed = false;
    int tag = -1;                       ///< a ghost's prey; a turret's shots left
    int ride_timer = 0, ride_hits = 0;  ///< what is left of a used ride; 0 for a fresh one
};

struct Enemy {
    enum class Kind { Walker, Spiky, Flyer };  ///< A spiky one walks too, and cannot be defeated.

    Kind kind = Kind::Walker;
    float x = 0, y = 0;  ///< the feet
    float vx = 0;
    float base_y = 0, phase = 0;  ///< a flyer's wave
    int anim_count = 0, anim_frame = 0;
    int dead = 0;  ///< frames until it comes back
    int defeat_frame = -1000;
    int defeat_x = 0, defeat_y = 0;  ///< the puff's top left corner
};

/// The storm's cloud, 24 x 16, which drifts over the arena and strikes.
enum class StormState { Away, Drifting, Charging, Striking, Fading };

}  // namespace game
