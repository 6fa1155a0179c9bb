// Turns one frame of the console into one wide picture.
#pragma once

#include "render/finish/lettering.h"
#include "render/finish/materials.h"
#include "render/history.h"
#include "render/paint/painter.h"
#include "render/phase_times.h"
#include "render/scene/backdrops.h"
#include "render/scene/masks.h"
#include "render/scene/wall_blocks.h"
#include "render/sprites/atlas.h"
#include "render/sprites/finish.h"
#include "render/title/backdrops.h"

namespace render {

/// What the phases keep between pictures. One thread uses it at a time. It is large, so keep it on the heap; it takes
/// further memory only as it builds. The put cache's members are its own.
struct Builder : PutCache {
    using Past = render::Past;
    using CellChange = render::CellChange;
    using CellsAll = render::CellsAll;

    WideTracker tracker;  ///< has a history of its own

    // Rewound.
    Carried carried;
    std::vector<u8> kept_vram;  ///< the video memory of the last picture of play, once there was one
    EntityState entities;
    CellStore cells;
    base::Ring<Past> history;

    // Not rewound.
    bool has_last = false;  ///< `last_number` is that of a picture
    u32 last_number = 0;
    Glow glow;

    // Caches and scratch, which never change what a picture looks like.
    std::array<TileSet, 2> tile_sets;  ///< of the picture's video memory, and of the kept one
    u32 tile_version = 0;
    tss::Vram patched_vram{};
    std::vector<std::shared_ptr<tss::Vram>> spare_vram;  ///< copies of `kept_vram` that the history let go of
    int rom_font_state = 0;  ///< 0 not tried yet, 1 unpacked, -1 the image holds no whole font
    std::optional<RomFont> rom_font;
    Planes planes;
    ScreenCache screen_cache;
    WallBlocks wall_blocks;
    PaintCaches paint;
    MaterialScratch materials;
    std::vector<int> bag_lines;
    std::vector<endtext::Placement> ending_letters;
    TitleBackdrops title_backdrops;
    AtlasCache atlas;
    SpriteScratch sprites;
    PhaseTimes phase_times;  ///< of the last picture
};

/// Fills `out`, whatever the machine holds. `previous` is the picture that this builder made last, or null, and is
/// never `out`. A frame number lower than that picture's is a rewind.
void build(Builder& builder, const tss::Machine& machine, const BuildInputs& inputs, const Frame* previous, Frame& out);

/// All of `build` but following the level: the picture for the map and the place that the tracker holds.
void compose(Builder& builder, const tss::Machine& machine, const BuildInputs& inputs, const Frame* previous,
             Frame& out);

/// For another art pack or widescreen setting: forgets all but the level, its objects and the state of the screen.
/// The next build must be given no previous picture.
void carry_over(Builder& builder);

/// Starts `builder` afresh.
void renew(Builder& builder);

/// When the inputs' art pack or widescreen setting is not what `builder` was made for, carries it over to them and
/// marks `newest`, the picture built last, not valid.
void follow_settings(Builder& builder, Frame& newest, const ArtPack*& built_pack, u64& built_pack_serial,
                     bool& built_wide, const BuildInputs& inputs);

/// Builds the next picture of a pair of frames: they change places, and `current` is built after `previous` (the
/// one built last) when that is valid.
void build_next(Builder& builder, std::unique_ptr<Frame>& current, std::unique_ptr<Frame>& previous,
                const tss::Machine& machine, const BuildInputs& inputs);

}  // namespace render
