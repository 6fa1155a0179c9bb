// The navigation graph: stretches of floor, and the jumps and drops between them that the physics really makes.
#pragma once

#include "arena/arena.h"

namespace game {

/// Tries that a frame's share of a rebuild may use.
inline constexpr int kBuildBudget = 300;
/// Enough to finish any build in one call.
inline constexpr int kWholeBuild = 1073741824;

/// Starts or goes on with a build. Once a frame, and by the follower when no graph exists yet.
void update_nav(Arena& arena);

/// Clears the graph under construction and finds its stretches.
void begin_nav(Arena& arena);

/// Runs up to `budget` tries of the build; true when it finished and was swapped in.
bool build_nav(Arena& arena, int budget);

/// Whether a player can stand on this cell: solid, with three free cells above and no hazard or skull block.
bool standable(const Arena& arena, int row, int column);

/// Finds the links of stretch `from` of the graph under construction, from take-off point `pos` on, and returns the
/// tries that it counted. It stops before a point once `budget` is reached; after the last point come the drops,
/// whatever the budget, and `pos` becomes -1. Called within `build_nav`, which lends the graph's cells to `nav`.
int link_stretch(Arena& arena, int from, int& pos, int budget);

/// Adds a link to the graph under construction, unless one much like it is there.
void add_link(Arena& arena, const Link& link);

/// One look-ahead frame of a copy of a player: the turn filter of `level`, steering and the physics.
void sim_step(Arena& arena, Player& copy, u8 pad, CpuLevel level);

/// Flies `copy` with the direction `first` until, and for `delay` frames after, it leaves the ground, and `steer`
/// from then on; jump is held for the first `hold` frames, unless it is a `drop`, which walks off without jumping.
/// The stretch of `nav` that it comes to rest on, -1 when the flight is deadly, or -2 when it leads nowhere; the
/// landing's x and the frames in the air go to `landing_x` and `frames`. With `nav_checks` set the shower, its band
/// and the crushers are deadly too.
int sim_jump(Arena& arena, Player copy, CpuLevel level, int first, int hold, int steer, int delay, bool drop,
             float& landing_x, int& frames);

/// The stretch of `nav` under a standing point; -1 for none.
int stretch_at(const Arena& arena, float x, float y);
/// The stretch of `nav` that a point would fall onto; -1 for none.
int stretch_below(const Arena& arena, float x, float y);

}  // namespace game
