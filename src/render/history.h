// The side areas depend on earlier pictures as well as on the machine. So that a rewound stretch looks as it did, the
// builder keeps what each picture handed to the next.
#pragma once

#include <memory>
#include <optional>

#include "base/ring.h"
#include "render/entities/entities.h"
#include "render/finish/fades.h"
#include "render/finish/holds.h"
#include "render/finish/hud_values.h"
#include "render/finish/tint.h"
#include "render/history_span.h"
#include "render/scene/camera.h"
#include "render/scene/cell_store.h"
#include "render/scene/lightning.h"
#include "render/scene/screen.h"
#include "render/scene/water.h"
#include "render/sprites/list.h"
#include "render/title/title.h"

namespace render {

struct Builder;

/// What one picture hands to the next, and a rewind takes back.
struct Carried {
    int kept_level = -1;  ///< the level of `Builder::kept_vram`; -1 after screens other than play and its boxes

    SceneCounters counters;
    WaterMemory water;
    BackdropCamera backdrop_camera;
    Lightning lightning;
    TitleState title;
    bool banner_on = false;
    HudState hud;
    SpriteListState sprite_list;
    HoldState holds;
    FadeState fade;
    TintState tint;
};

/// One entry of the history.
struct Past {
    u32 number = 0;
    Carried carried;
    std::shared_ptr<tss::Vram> kept_vram;  ///< a copy of the builder's, shared with the entry before when equal
    EntityPast entities;
    SubPixel sub_pixel;
};

/// Records the picture just built.
void remember(Builder& builder, const Frame& picture);

/// Goes back to just before picture `number`, and gives that picture's sub-pixel values if it was built. When the
/// history does not reach so far, the builder goes on from where it is.
std::optional<SubPixel> restore(Builder& builder, u32 number);

}  // namespace render
