/*
 * Works out where water begins in the current picture by reading back the colours and tiles on the
 * screen. Sampling records the highest line of a palette entry's area in level pixels; the water
 * entries among these give a surface in screen lines, which a memory kept between calls corrects
 * once the camera is below it. With a surface, a followed scene and a usable backdrop, it goes on
 * to pick a tile and a block of open water.
 */
#include "render/scene/water.h"

#include "base/bytes.h"
#include "base/log.h"
#include "base/switch.h"
#include "core/rom_map.h"
#include "render/scene/backdrops.h"

namespace render {
namespace {

const base::Switch kWaterDebug{"VO_WATER_DEBUG"};

constexpr std::array kWaterLevels{1, 3, 4, 5, 9, 17};

void find_top_colours(Scene& scene) {
    for (int x = 0; x < kGameWidth; x += 2) scene.top_colours |= 1u << scene.video.line_entry(x, 0);
}

/// Scans upwards, so that each entry ends with its highest line.
void find_tops(Scene& scene) {
    const u32 water = scene.art ? scene.video.entries_in(colour_set(kWaterBlue)) : 0;
    for (int line = kGameHeight - 1; line > 0; line -= 2) {
        const auto entry_in = [&](int column) { return scene.video.line_entry(column * 8 + 3, line); };
        const int middle = entry_in(16);
        if (middle == entry_in(12) && middle == entry_in(20) && !(water >> middle & 1)) {
            scene.tops[middle] = scene.camera_y + line;
        } else if (water != 0) {
            int wet = 0, last = 0;
            for (int column = 0; column < tss::kNameTableColumns; ++column) {
                const int entry = entry_in(column);
                if (!(water >> entry & 1)) continue;
                ++wet;
                last = entry;
            }
            if (wet >= 10) scene.tops[last] = (scene.camera_y + line) & ~7;
        }
    }
}

/// A sub-area has screen lists of its own, not those of the level's header.
bool in_sub_area(const Build& build) {
    const ByteSpan header = base::slice(build.rom(), rom::kLevelHeaders + 2 * build.scene.level, 2);
    if (header.empty()) return false;
    const ByteSpan own_lists = base::slice(build.rom(), base::word_at(header, 0) + 1u, 2);
    const u16 own = base::word_at(own_lists, 0);
    const u16 lists = build.ram_word(ram::kRowTable);
    return own != 0 && lists != 0 && lists != own;
}

/// The surface as this picture shows it, in game lines.
int visible_surface(Scene& scene) {
    int surface = kNoLine;
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        if (scene.video.colour(entry) == kWaterBlue && scene.tops[entry] < kNoLine) {
            surface = std::min(surface, scene.tops[entry] - scene.camera_y);
        }
    }
    scene.blue_top = scene.top_colours & scene.video.entries_in(colour_set(kSkyBlue));
    // Sky in the top line with a surface below it means that the camera is above the water, even
    // when water blue dominates. Without that, a dominant water blue means that the surface is at
    // or above the top edge, which is reported as 0.
    const bool under_sky = scene.blue_top && surface > 0 && surface < kNoLine;
    return scene.dominant_colour() == kWaterBlue && !under_sky ? 0 : surface;
}

/// A surface on the screen is remembered; one at its top edge is really where it was last seen.
int keep_surface(const Scene& scene, WaterMemory& memory, int surface) {
    if (scene.following && surface > 0 && surface < kNoLine) {
        memory = {surface + scene.camera_y, scene.level};
    } else if (!scene.following || memory.water_level != scene.level) {
        // Resetting the level is enough to forget: the old water_y is not read again until a new
        // surface has replaced it.
        memory.water_level = -1;
    } else if (surface == 0) {
        // With the surface remembered at 300 and the camera at 340 this gives -40. With the camera
        // at 280 the difference of 20 is cut to 0, since the picture shows no surface below its
        // top edge.
        return std::min(memory.water_y - scene.camera_y, 0);
    }
    return surface;
}

void trace_water(const Build& build) {
    const Scene& scene = build.scene;
    base::trace("water %u: water_y %d cam %d,%d dom %02x tops:", build.number, build.out.water_y, scene.camera_x,
                scene.camera_y, scene.dominant_colour());
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        if (scene.tops[entry] >= kNoLine) continue;
        base::trace(" %d(%02x)=%d", entry, scene.video.colour(entry), scene.tops[entry] - scene.camera_y);
    }
    base::trace("\n");
}

/// Tells open water: a tile that is not solid and is at least three quarters water.
class WaterTest {
public:
    explicit WaterTest(const Video& video) : tiles_(*video.tiles), water_(video.entries_in(colour_set(kWaterBlue))) {}

    bool operator()(u16 word) const {
        if (is_solid(word)) return false;
        const u32 entries = tile_entries(tiles_, word);
        if (!(entries & water_) || !(entries & ~water_)) return entries & water_;
        // Pixel values count from the start of the word's palette, so the mask is shifted to
        // match. Of the tile's 64 pixels 48 must be water; 47 are too few.
        const u32 water = water_ >> palette_base(word);
        return std::ranges::count_if(tiles_.tile(tile_number(word)), [=](u8 value) { return water >> value & 1; }) >=
               48;
    }

private:
    const TileSet& tiles_;
    u32 water_;
};

u16 commonest_water_tile(const Video& video, int water_y) {
    const WaterTest is_water{video};
    std::array<u16, 0x1000> votes{};
    u16 best = kUnknownCell;
    for (int line = std::max(water_y + 12, 0); line < kGameHeight; line += 8) {
        for (int column = 0; column < tss::kNameTableColumns; ++column) {
            const u16 word = video.line_word(column, line);
            const u16 look = word & 0x0FFF;
            // A look that already has a vote has passed the water test, so later cells with it
            // skip the pixel count. Solidity is still asked of the whole word, since the look
            // drops its upper four bits.
            if (is_solid(word) || (votes[look] == 0 && !is_water(word))) continue;
            ++votes[look];
            // Ties go to the smaller look, so the choice does not depend on which tile was met
            // first.
            if (best == kUnknownCell || votes[look] > votes[best] || (votes[look] == votes[best] && look < best)) {
                best = look;
            }
        }
    }
    return best;
}

void find_water_block(Scene& scene, int water_y) {
    const WaterTest is_water{scene.video};
    const int top = scene.camera_y + std::max(water_y + 16, 0);
    // Blocks start at even rows and columns. With top = 200 the search runs from row 24 to row 48,
    // and the first block made up entirely of water ends it.
    for (int row = (top >> 4) * 2; row <= (top >> 3) + 23; row += 2) {
        for (int column = (scene.camera_x >> 4) * 2; column <= (scene.camera_x >> 3) + 31; column += 2) {
            const BlockWords block = scene.map.block({column, row});
            if (!std::ranges::all_of(block, is_water)) continue;
            scene.water_block = block;
            return;
        }
    }
}

}  // namespace

void find_water(Build& build, WaterMemory& memory) {
    Scene& scene = build.scene;
    int& water_y = build.out.water_y;
    find_top_colours(scene);
    scene.tops.fill(kNoLine);
    if (scene.following) find_tops(scene);

    // Neither the game's own art nor a dark screen shows a surface, and such a picture leaves the remembered one alone.
    const bool has_surface = std::ranges::count(kWaterLevels, scene.level) != 0 && !in_sub_area(build);
    // In a followed scene, a sub-area passes kNoLine on, which keeps the memory for the return to
    // the main area as long as the level number stays the same.
    water_y = !scene.art || !build.out.display_on
                  ? kNoLine
                  : keep_surface(scene, memory, has_surface ? visible_surface(scene) : kNoLine);
    if (kWaterDebug.present()) trace_water(build);

    const ArtPack::Backdrop* backdrop = scene.level_backdrops[kWaterBlue];
    if (water_y >= kNoLine || !scene.following || !backdrop || backdrop->layers.empty()) return;
    scene.water_backdrop = backdrop;
    scene.water_tile = commonest_water_tile(scene.video, water_y);
    find_water_block(scene, water_y);
}

}  // namespace render
