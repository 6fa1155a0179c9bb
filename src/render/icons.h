#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/types.h"
#include "render/overlay.h"

// The menus' icons, cut out of the player's ROM. They sit below the menus because the title screen shows them too.
namespace ui {

/// Icon numbers, named after their chief use.
enum IconNumber : int {
    kIconByLabel = -1,  ///< in a menu row: look the number up from the label
    kIconNone = 0,
    kIconLives = 1,
    kIconSave = 2,
    kIconFood = 3,  ///< the chosen food once the foods are built
    kIconControls = 4,
    kIconSpeed = 5,
    kIconScreen = 6,
    kIconTime = 7,
    kIconPicture = 8,
    kIconOptions = 9,
    kIconSound = 10,
    kIconCrown = 11,
    kIconQuit = 12,
    kIconRiceBall = 13,
    kIconHamburger = 14,
    kIconEnemy = 15,
};

/// The icons of one installed image; a member of the game record.
struct IconTable {
    std::array<std::optional<render::Icon>, 16> slots;
    bool hamburger = false;
};

/// One 8 x 8 tile of an icon, placed in a 24 x 24 work area.
struct IconPart {
    int x = 0;
    int y = 0;
    std::size_t tile = 0;  ///< offset of its 32 planar bytes
    bool mirrored = false;
};

/// The parts where they stand, or their inked area centred (a box larger than the icon on its middle), in the sprite
/// colours of a 32-entry palette.
render::Icon draw_icon(std::span<const IconPart> parts, std::span<const std::uint8_t> tiles,
                       std::span<const std::uint8_t> palette, bool centred);

/// Builds every slot but the two foods. An icon that the image has no pixels for stays unbuilt.
void build_icons(IconTable& icons, ByteSpan rom);

/// Builds one slot: the parts' inked area, cropped to 16 x 16 from its top left, and centred. `palette` is the offset
/// of 32 colour bytes.
void make_icon(IconTable& icons, ByteSpan rom, int slot, std::span<const IconPart> parts, std::size_t palette);

/// Builds a food's icon from its three tiles (top, bottom left, bottom right) and their x offsets, as `make_icon` does.
void make_food_icon(IconTable& icons, bool hamburger, std::span<const u8, 96> tiles,
                    const std::array<int, 3>& x_offsets, ByteSpan rom);

/// Chooses the food that `kIconFood` shows, and returns the choice.
bool set_food_icon(IconTable& icons, bool hamburger);

/// Null when the number is outside 1 to 15 or its slot is not built.
const render::Icon* icon(const IconTable& icons, int number);

/// The icon number of an English label, in any case and with or without a trailing " >"; 0 when it has none.
int icon_for_label(std::string_view label);

}  // namespace ui
