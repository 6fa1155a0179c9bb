// With an art pack, each item of the title menu has scenery of its own.
#pragma once

#include <memory>

#include "render/title/title.h"

namespace render {

struct TitleBackdrops {
    using Slots = std::array<std::optional<ArtPack::Backdrop>, kTitleItems>;

    /// Pictures point into these, and the renderer knows a backdrop by its address. So those for another pack are made
    /// while the old ones still hold theirs.
    std::unique_ptr<Slots> title_slots;
    const ArtPack* title_pack = nullptr;
    u64 pack_serial = 0;
};

/// Replaces the picture's backdrop by the shown item's, or by a pair while one changes to another.
void choose_title_backdrop(Build& build, const TitleState& title, TitleBackdrops& backdrops);

/// Stars and two bands of cloud, the same every time.
ArtPack::Backdrop make_night_sky();

}  // namespace render
