// The last phase of a build: which sprites the picture shows, and how they move.
#pragma once

#include "render/build.h"
#include "render/entities/entities.h"
#include "render/sprites/motion.h"
#include "render/title/title.h"

namespace render {

struct SpriteScratch {
    MotionScratch motion;
    std::vector<WingRecord> wing_records;
};

void finish_sprites(Build& build, EntityState& entities, const TitleState& title, SpriteScratch& scratch);

/// Under VO_BACKDROP_ONLY, clears all of the canvas that is not backdrop.
void show_backdrop_only(Frame& out);

}  // namespace render
