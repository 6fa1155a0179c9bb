/*
 * Turns 8 x 8 four-plane tiles into small RGBA icons. Parts are painted in order into a 24 x 24
 * work area where 0 means untouched, and the inked box is then cropped and centred into the icon.
 * `build_icons` runs a list of recipes through `make_icon`, food icons take their tiles from the
 * caller, and `draw_icon` returns a picture without touching the table. Lookups read what was
 * built before: `icon_for_label` gives a number, and `icon` turns it into a pointer into the
 * table.
 */
#include "render/icons.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/rom_map.h"
#include "text/unicode.h"

namespace ui {
namespace {

constexpr int kWorkSize = 24;
constexpr int kTileSize = 8;
constexpr std::size_t kTileBytes = 32;
constexpr std::size_t kSpriteColours = 16;  // the sprite half of a palette
using rom::kHeroPalette;
constexpr std::size_t kItemPalette = 9213;

using WorkArea = std::array<std::array<u32, kWorkSize>, kWorkSize>;

// One line of the list in `build_icons`. It owns its parts because `square` and `layout_parts`
// compute theirs at run time.
struct Recipe {
    int slot;
    std::size_t palette;
    std::vector<IconPart> parts;
};

/// Four consecutive tiles as a 16 x 16 square.
std::vector<IconPart> square(std::size_t first) {
    // The order is top left, top right, bottom left, bottom right: a first tile at 94609 is
    // followed by 94641, 94673 and 94705.
    return {{0, 0, first}, {8, 0, first + kTileBytes}, {0, 8, first + 2 * kTileBytes}, {8, 8, first + 3 * kTileBytes}};
}

/// The parts of the sprite layout that the quit icon shows: a count, a spare byte, the y offsets, then pairs of an x
/// offset and a tile code. Entries that the image does not hold whole are left out.
std::vector<IconPart> layout_parts(ByteSpan rom) {
    constexpr std::size_t kLayoutPointer = 35949;
    constexpr std::size_t kFirstTile = 126921;
    constexpr std::size_t kMostEntries = 8;
    constexpr int kFirstCode = 32;
    constexpr int kTiles = 7;  // the next seven codes are the same tiles mirrored
    constexpr int kMargin = 4;

    std::vector<IconPart> parts;
    if (kLayoutPointer + 2 > rom.size()) return parts;
    // The pointer is stored low byte first and is used directly as an offset into the image.
    const std::size_t layout = rom[kLayoutPointer] + 256u * rom[kLayoutPointer + 1];
    if (layout >= rom.size()) return parts;
    const std::size_t count = rom[layout];  // the y offsets of all of them come before the first pair
    for (std::size_t i = 0; i < std::min(count, kMostEntries); ++i) {
        // With a count of 4 the y offsets fill layout + 2 to layout + 5, and the pairs start at
        // layout + 6.
        const std::size_t pair = layout + 2 + count + 2 * i;
        // The y offset of entry i lies before its pair, so this one check covers both reads. Later
        // pairs lie further on, so the loop can end here.
        if (pair + 2 > rom.size()) break;
        const int code = rom[pair + 1] - kFirstCode;
        // Codes 32 to 45 are drawn; another code skips only its own entry. Code 41 becomes 9,
        // which is tile 2 mirrored.
        if (code < 0 || code >= 2 * kTiles) continue;
        // Offsets are signed bytes, and the margin moves them into the work area: 0xFC is -4 and
        // lands on 0.
        parts.push_back({static_cast<s8>(rom[pair]) + kMargin, static_cast<s8>(rom[layout + 2 + i]) + kMargin,
                         kFirstTile + static_cast<std::size_t>(code % kTiles) * kTileBytes, code >= kTiles});
    }
    return parts;
}

// Two bits each for red, green and blue, from the lowest up. Multiplying by 0x55 spreads 0 to 3
// over 0 to 255, so 0x1B gives 0xFFAA55FF. The full alpha also keeps a black pixel from being 0,
// which `crop_and_centre` takes for empty.
u32 icon_colour(u32 console) {
    const auto channel = [&](int shift) { return (console >> shift & 3) * 0x55; };
    return channel(0) << 24 | channel(2) << 16 | channel(4) << 8 | 0xFF;
}

// Each tile row is four consecutive bytes, one per plane. `tiles` and `rom` are separate because a
// food's tiles do not come from the image that holds its palette.
void draw_part(WorkArea& area, const IconPart& part, ByteSpan tiles, ByteSpan rom, std::size_t palette) {
    for (int row = 0; row < kTileSize; ++row) {
        const std::size_t planes = part.tile + 4 * static_cast<std::size_t>(row);
        const int y = part.y + row;
        // A row that is cut short by the end of the data, or falls outside the area, is skipped
        // alone; the other rows are still drawn.
        if (planes + 4 > tiles.size() || y < 0 || y >= kWorkSize) continue;
        for (int column = 0; column < kTileSize; ++column) {
            // Bit 7 is the leftmost pixel, so a mirrored tile reads its bits from 0 upwards.
            const int bit = part.mirrored ? column : 7 - column;
            std::size_t index = 0;
            // Plane 0 gives the lowest bit of the index: a pixel set in planes 0 and 2 has index
            // 5.
            for (std::size_t plane = 0; plane < 4; ++plane) index |= (tiles[planes + plane] >> bit & 1u) << plane;
            const std::size_t entry = palette + kSpriteColours + index;
            const int x = part.x + column;
            // Index 0 is transparent and leaves what an earlier part drew there.
            if (index != 0 && entry < rom.size() && x >= 0 && x < kWorkSize) area[y][x] = icon_colour(rom[entry]);
        }
    }
}

/// What is kept of an inked box larger than the icon.
enum class Overflow {
    TopLeft,  ///< the menus' icons
    Middle,   ///< the HUD's food
};

// Finds the smallest box round the non-zero pixels and copies it to the centre of an empty icon.
// Gives nothing when no pixel was drawn.
std::optional<render::Icon> crop_and_centre(const WorkArea& area, Overflow overflow) {
    int left = kWorkSize, top = kWorkSize, right = -1, bottom = -1;
    for (int y = 0; y < kWorkSize; ++y) {
        for (int x = 0; x < kWorkSize; ++x) {
            if (area[y][x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            // Rows are visited downwards, so the latest inked one is the lowest.
            bottom = y;
        }
    }
    if (right < 0) return std::nullopt;

    // Kept whole, a box larger than the icon has negative offsets, rounded toward zero, and shows its middle.
    constexpr int kSize = render::kIconSize;
    // For a box 20 wide and an icon 16 wide, `TopLeft` keeps the first 16 columns with dx 0.
    // `Middle` keeps the size at 20, so dx is -2 and columns 2 to 17 of the box are shown.
    const auto kept = [&](int size) { return overflow == Overflow::TopLeft ? std::min(size, kSize) : size; };
    const int width = kept(right - left + 1);
    const int height = kept(bottom - top + 1);
    const int dx = (kSize - width) / 2;
    const int dy = (kSize - height) / 2;
    render::Icon picture{};
    // The limits clip to the icon on both sides, and subtracting dx and dy maps each target pixel
    // back into the box, also when they are negative.
    for (int y = std::max(0, dy); y < std::min(kSize, dy + height); ++y)
        for (int x = std::max(0, dx); x < std::min(kSize, dx + width); ++x)
            picture[y * kSize + x] = area[top + y - dy][left + x - dx];
    return picture;
}

std::optional<render::Icon> compose(std::span<const IconPart> parts, ByteSpan tiles, ByteSpan rom, std::size_t palette,
                                    Overflow overflow) {
    WorkArea area{};
    for (const IconPart& part : parts) draw_part(area, part, tiles, rom, palette);
    return crop_and_centre(area, overflow);
}

// clang-format off
constexpr std::pair<std::string_view, IconNumber> kLabelIcons[]{
    {"RESUME", kIconLives},         {"SHADER", kIconPicture},          {"INTERLUDES", kIconScreen},
    {"PICTURE", kIconPicture},      {"SHADER SETTINGS", kIconPicture}, {"LIVES", kIconLives},
    {"SCREEN", kIconScreen},        {"FULLSCREEN", kIconScreen},       {"START", kIconFood},
    {"SOUND", kIconSound},          {"INTEGER SCALING", kIconOptions}, {"COMPUTERS", kIconLives},
    {"SAVE STATE", kIconSave},      {"FRAME RATE", kIconSpeed},        {"CPU LEVEL", kIconControls},
    {"LOAD STATE", kIconFood},      {"SHOW FRAME RATE", kIconSpeed},   {"MODE", kIconTime},
    {"BACK TO TITLE", kIconCrown},  {"HUD", kIconSave},                {"ENEMIES", kIconEnemy},
    {"QUIT", kIconQuit},            {"RUN TIMER", kIconTime},          {"STAGE", kIconScreen},
    {"ART", kIconOptions},          {"VOLUME", kIconSound},            {"TEAMS", kIconSound},
    {"WIDESCREEN", kIconScreen},    {"PLAYERS", kIconLives},           {"BEST TO", kIconCrown},
    {"FOOD", kIconFood},            {"CONTROLS", kIconControls},       {"CLASSIC", kIconLives},
    {"SMOOTH MOTION", kIconSpeed},  {"SEED", kIconOptions},            {"ZANTHOR RUN", kIconFood},
    {"3D", kIconControls},          {"NEW SEED", kIconPicture},        {"ARENA", kIconControls},
    {"3D SHADOWS", kIconControls},  {"STAGES", kIconSpeed},            {"OPTIONS", kIconOptions},
};
// clang-format on

}  // namespace

// The palette span stands in for the image, with its palette at offset 0. Centred parts without
// any ink give a blank icon; uncentred ones keep their place, and what lies beyond the icon's size
// is cut off.
render::Icon draw_icon(std::span<const IconPart> parts, ByteSpan tiles, ByteSpan palette, bool centred) {
    if (centred) return compose(parts, tiles, palette, 0, Overflow::Middle).value_or(render::Icon{});
    WorkArea area{};
    for (const IconPart& part : parts) draw_part(area, part, tiles, palette, 0);
    render::Icon picture;
    for (int y = 0; y < render::kIconSize; ++y)
        std::copy_n(area[y].begin(), render::kIconSize, &picture[y * render::kIconSize]);
    return picture;
}

// The `kIconFood` slot filled here is what `icon` falls back on while the chosen food is not
// built.
void build_icons(IconTable& icons, ByteSpan rom) {
    const Recipe recipes[]{
        {kIconLives, kHeroPalette, square(94609)},
        {kIconSave, kHeroPalette, {{1, 0, 119625}, {9, 0, 119657}, {0, 8, 119689}, {8, 8, 119721}}},
        {kIconFood, kHeroPalette, {{4, 0, 127145}, {2, 8, 127177}, {10, 8, 127209}}},
        {kIconControls, kHeroPalette, {{0, 0, 94385}, {8, 0, 94417}, {0, 8, 94449}, {8, 8, 94449, true}}},
        {kIconSpeed, kItemPalette, square(94481)},
        {kIconScreen, kItemPalette, square(94737)},
        {kIconTime, kItemPalette, {{4, 0, 93969}, {4, 8, 94001}}},
        {kIconPicture, kItemPalette, {{0, 0, 94033}, {8, 0, 94033, true}, {0, 8, 94065}, {8, 8, 94097}}},
        {kIconOptions, kItemPalette, square(94129)},
        {kIconSound, kItemPalette, square(94257)},
        {kIconCrown, kItemPalette, square(115785)},
        {kIconQuit, kHeroPalette, layout_parts(rom)},
        {kIconEnemy, kHeroPalette, square(122185)},
    };
    for (const Recipe& recipe : recipes) make_icon(icons, rom, recipe.slot, recipe.parts, recipe.palette);
}

// The image supplies both tiles and colours. The result replaces the slot even when nothing was
// drawn, which empties it. `slot` indexes the array directly and must be 0 to 15.
void make_icon(IconTable& icons, ByteSpan rom, int slot, std::span<const IconPart> parts, std::size_t palette) {
    icons.slots[slot] = compose(parts, rom, rom, palette, Overflow::TopLeft);
}

void make_food_icon(IconTable& icons, bool hamburger, std::span<const u8, 96> tiles,
                    const std::array<int, 3>& x_offsets, ByteSpan rom) {
    // Tile offsets count from the start of the 96 bytes, not of the image: 0 for the top tile, 32
    // and 64 for the two below.
    const IconPart parts[]{{x_offsets[0], 0, 0}, {x_offsets[1], 8, kTileBytes}, {x_offsets[2], 8, 2 * kTileBytes}};
    icons.slots[hamburger ? kIconHamburger : kIconRiceBall] =
        compose(parts, tiles, rom, kHeroPalette, Overflow::TopLeft);
}

// Only the flag changes; `icon` reads it at each call, so nothing has to be rebuilt.
bool set_food_icon(IconTable& icons, bool hamburger) { return icons.hamburger = hamburger; }

// The pointer leads into `icons`, so it is good only as long as the table lives and the slot stays
// built. The food choice affects `kIconFood` alone; numbers 13 and 14 give their own slots
// whatever is chosen.
const render::Icon* icon(const IconTable& icons, int number) {
    if (number < kIconLives || number > kIconEnemy) return nullptr;
    const int food = icons.hamburger ? kIconHamburger : kIconRiceBall;
    const auto& slot = icons.slots[number == kIconFood && icons.slots[food] ? food : number];
    return slot ? &*slot : nullptr;
}

int icon_for_label(std::string_view label) {
    std::string key = text::ascii_upper(std::string(label));
    // Strips any run of trailing spaces and ">". For a label made only of these, npos + 1 wraps to
    // 0 and the key becomes empty.
    key.erase(key.find_last_not_of(" >") + 1);
    for (const auto& [name, number] : kLabelIcons)
        if (key == name) return number;
    // Names in the table must match whole, while a rewind label may go on with other text after
    // its first word.
    return key.starts_with("REWIND") ? kIconTime : kIconNone;
}

}  // namespace ui
