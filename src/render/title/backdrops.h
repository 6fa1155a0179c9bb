// With an art pack, each item of the title menu has scenery of its own.
#pragma once

#include <memory>

#include "render/title/title.h"

namespace render {

struct TitleBackdrops {
    using Slots = std::array<std::optional<ArtPack::Backdrop>, kTitleItems>;

    /// Pictures point into these. They live with the builder, which is made anew for another pack or another load of
    /// the same one.
    std::unique_ptr<Slots> title_slots;
    const ArtPack* title_pack = nullptr;
};

/// Replaces the picture's backdrop by the shown item's, or by a pair while one changes to another.
void choose_title_backdrop(Build& build, const TitleState& title, TitleBackdrops& backdrops);

/// Stars and two bands of cloud, the same every time.
ArtPack::Backdrop make_night_sky();

}  // namespace render
