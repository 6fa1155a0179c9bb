// Items that lie in the arena until a player walks over them, and the round's item timer.
#pragma once

#include "arena/arena.h"

namespace game {

inline constexpr int kBoxItemFrames = 480;
inline constexpr int kTestItemFrames = 900;
inline constexpr int kRideFrames = 720;
inline constexpr int kRideKnocks = 3;

/// One frame of an item's fall, or of its time lying still.
void move_item(Arena& arena, Item& item);

/// Player `index` takes what it stands over. The list may grow meanwhile.
void pick_up_items(Arena& arena, int index);

/// Draws a new wait now and then; it makes no item, but its draws are part of the round's sequence.
void item_timer_step(Arena& arena);

/// VO_GLOVE_EVERY, VO_HIGH_ITEM, VO_RIDES, VO_CAPSULE_EVERY and VO_POWDER_AT.
void item_switches(Arena& arena);

/// Keeps one item on a high ledge, for trying out climbs.
void place_high_item(Arena& arena);

/// Copies the level's animated tiles into video memory, a step every 18 frames.
void animate_tiles(Arena& arena, tss::Machine& machine);

}  // namespace game
