// The passes over a draft, in the order in which they run. They all draw from the draft's one generator, so adding,
// dropping or moving a single draw changes every stage of every seed.
#pragma once

#include "randomizer/stage/draft.h"

namespace stagegen {

/// The stage's length, its shop and end screens, and the object that ends it.
void frame_stage(Draft& draft);

/// The floor of a run stage, laid left to right in steps, gaps, banks, shapes and copied stretches.
void lay_profile(Draft& draft);
/// The floor of an arena level: one island in the middle.
void lay_arena_island(Draft& draft);

/// Turns the profile into ground and air.
void mark_ground(Draft& draft);
/// Gives each gap the water or lava of one of the base level's.
void fill_gaps(Draft& draft);
/// Sometimes terraces the arena's island, or breaks it up.
void vary_arena_island(Draft& draft);
/// Draws the floaters and shapes, then gives each ground cell a block that suits its neighbours.
void fill_blocks(Draft& draft);

/// Carries over the canopy of the one level that has one, and the trunks under it.
void hang_ceiling(Draft& draft);

/// Platforms, boxes, the trapdoor and the hazards of an arena level.
void place_arena_fixtures(Draft& draft);
/// Clears blocks until the players can get everywhere and back.
void fix_arena_flow(Draft& draft);

/// Walks the floor of a run stage and builds on it.
void place_ground_features(Draft& draft);
/// Boxes and bags over the shapes and gaps of a run stage, and as many bags as the base level has.
void place_prizes(Draft& draft);
void hang_loose_clusters(Draft& draft);

/// Fills each screen that has no list yet with creatures from the levels in `rom`.
void place_creatures(Draft& draft, ByteSpan rom);

/// The open surface of water, the closing wall, cave ceilings and stems.
void finish_terrain(Draft& draft);
/// Carves through whatever stops a rough model of the hero.
void carve_passage(Draft& draft);

/// Gives the ends of platforms the base level's end blocks.
void cap_platforms(Draft& draft);
/// Fills notches, then opens low roofs, traps and walls until the simulated hero gets through. False when he is
/// still stopped or trapped after the last try.
bool mend_walk(Draft& draft);

/// Stands the objects on the terrain as it now is, and closes bottomless holes.
void settle_objects(Draft& draft);
/// Notes in the facts what is still wrong. It changes nothing else.
void check_stage(Draft& draft);

/// Turns a leftward stage round, clears the sky for the whirlskiff and takes out prizes beyond reach.
void run_last_passes(Draft& draft);
/// Gives a walking creature that would get stuck some ground, or takes it out.
void fix_walkers(Draft& draft);

bool write_stage(Draft& draft, Bytes& rom, std::string& error);
void describe_stage(Draft& draft);

}  // namespace stagegen
