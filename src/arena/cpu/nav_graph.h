// The navigation graph: stretches of floor, and the jumps and drops between them that the physics really makes.
#pragma once

#include "arena/arena.h"

namespace arena::cpu {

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

/// One look-ahead frame of a body: the turn filter of `level`, steering and the physics.
void sim_step(const Round& round, Body& body, u8 pad, CpuLevel level);

/// How a copy is flown.
struct Flight {
    int first = 0;  ///< direction until, and for `delay` frames after, it leaves the ground
    int hold = 0;   ///< frames that jump is held
    int steer = 0;  ///< direction afterwards
    int delay = 0;
    bool drop = false;  ///< walks off without jumping
};

/// Where a flight came down.
struct Landing {
    float x = 0;
    int frames = 0;  ///< in the air
};

/// Flies `body` until it lands. The stretch of `graph` that it comes to rest on, -1 when the flight is deadly, or
/// -2 when it leads nowhere. `nav_checks` also makes the shower, its band and the crushers deadly: the graph's own
/// build leaves it off, since those come and go, and the players who follow the graph turn it on.
int sim_jump(const Round& round, const Nav& graph, Body body, CpuLevel level, const Flight& flight, bool nav_checks,
             Landing& landing);

/// The stretch under a standing point; -1 for none.
int stretch_at(const Nav& graph, float x, float y);
/// The stretch that a point would fall onto; -1 for none.
int stretch_below(const Round& round, const Nav& graph, float x, float y);

}  // namespace arena::cpu
