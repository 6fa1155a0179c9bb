// What the generators know about the game's objects: which kinds fly, which may be copied, and how close they may be.
#pragma once

#include <bitset>

#include "base/numbers.h"
#include "base/switch.h"
#include "randomizer/level/block_table.h"
#include "randomizer/level/object_list.h"

namespace stagegen {

namespace kind {
constexpr u8 kGrumok = 0x1C;
constexpr u8 kFirstHenchman = 0x1D;
constexpr u8 kLastHenchman = 0x1F;
constexpr u8 kBird = 0x20;
constexpr u8 kGiant = 0x25;   ///< Three blocks tall. On a level's last screen it guards the rice ball.
constexpr u8 kLeaper = 0x2C;  ///< Jumps out of a hazard pit.
constexpr u8 kPatroller = 0x3E;
constexpr u8 kRiceBall = 0x44;
constexpr u8 kSaint = 0x45;
constexpr u8 kBracelet = 0x4F;
constexpr u8 kElder = 0x50;
constexpr u8 kCaptive = 0x51;
constexpr u8 kTreasure = 0x52;
constexpr u8 kGoalKeeper = 0x53;
constexpr u8 kWalker = 0x54;  ///< Follows the terrain, turning at walls and dropping off ledges.

// The castles'.
constexpr u8 kCrusher = 0x10;  ///< Hangs from its two blocks and drops.
constexpr u8 kShower = 0x15;
constexpr u8 kFrog = 0x2F;
constexpr u8 kFlameWalker = 0x57;
}  // namespace kind

using KindSet = std::bitset<256>;

/// The lowest y at which an object still has a block row under it.
constexpr int kLowestY = 176;
constexpr int kHighestY = 8;

/// A hopper needs this many pixels of room above it.
constexpr int kHopHeight = 36;

inline const base::Switch kScreenCapOld{"VO_SCREEN_CAP_OLD"};

bool is_airborne_kind(int kind);
bool is_fixture_kind(int kind);
/// The castles' traps and showers, which the game's rooms place themselves.
constexpr bool is_trap_kind(int kind) { return base::within(kind, kind::kCrusher, 0x17); }
constexpr bool is_boss_kind(int kind) { return base::within(kind, kind::kGiant, 0x28) || kind == 0x49 || kind == 0x4A; }
constexpr bool is_hopper_kind(int kind) { return kind == 0x2F || kind == 0x37; }
constexpr bool is_storm_kind(int kind) { return kind == 0x40 || kind == 0x41; }
constexpr bool is_duel_kind(int kind) { return base::within(kind, kind::kGrumok, kind::kLastHenchman); }
constexpr bool is_figure_kind(int kind) { return base::within(kind, 0x46, 0x48); }
constexpr bool is_fish_kind(int kind) { return kind == 0x2E || kind == 0x30 || kind == 0x34 || kind == 0x35; }

/// The bosses, which are kept out of generated stages unless VO_BOSS_POOL_OLD lets them in.
bool is_barred_boss(int kind);

/// Whether the kind may not be copied into a creature pool.
bool not_for_pool(int kind);

/// Whether the water level's tiles can show the kind. With `mode` 3 the patroller fits too.
bool water_kind_fits(int water_level, int mode, int kind);
void drop_unfit_water_kinds(Entries& entries, int water_level, int mode);

/// The height at which a kind walks, from its gaps to the ground; 0 unless 60 % agree on one from 1 to 24.
int usual_gap(std::span<const int> gaps);

/// At most 5 objects on a screen, and 9 with either neighbour. `candidate`, when given, stands in for its list.
bool screen_within_cap(std::span<const ObjectList> lists, int screen, const ObjectList* candidate = nullptr);

/// Within 15 pixels both ways.
bool object_near_point(std::span<const ObjectEntry> entries, int x, int y);
bool list_has_object_near(const ObjectList& list, int x, int y);

/// No entry but number `skipped` lies within 23 pixels both ways.
bool far_from_objects(std::span<const ObjectEntry> entries, int y, int x, int skipped = -1);

/// The column of the object's left edge, and that of its right edge.
constexpr int left_column(int screen, const ObjectEntry& entry) {
    return screen * kScreenColumns + entry.x / kBlockPixels;
}
constexpr int right_column(int screen, const ObjectEntry& entry) {
    return screen * kScreenColumns + (entry.x + kBlockPixels - 1) / kBlockPixels;
}

/// The row under the feet of an object at `y`.
constexpr int foot_row(int y) { return y / kBlockPixels + 1; }

/// Where an object can stand: cells that the builder laid as ground, whatever block they got, and solid blocks other
/// than the backdrop.
Mask standing_ground(const Mask& laid, const BlockGrid& cells, const BlockTable& table, int backdrop);

/// Drops the entries that have `ground` under neither foot, other than airborne and `exempt` kinds.
void drop_unsupported_objects(Entries& entries, int screen, const Mask& ground, const KindSet& exempt);

/// An object with its x counted from the stage's left edge.
struct PlacedObject {
    int kind = 0;
    int y = 0;
    int x = 0;

    friend bool operator==(const PlacedObject&, const PlacedObject&) = default;
};

constexpr PlacedObject placed_object(int screen, const ObjectEntry& entry) {
    return {entry.kind, entry.y, screen * kScreenPixels + entry.x};
}

/// Drops the entries of `flagged` kinds that are not among `references`.
void drop_unmatched_kinds(Entries& entries, int screen, const KindSet& flagged,
                          std::span<const PlacedObject> references);

}  // namespace stagegen
