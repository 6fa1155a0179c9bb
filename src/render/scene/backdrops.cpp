/*
 * Picks the scenery behind each picture and lights the lake's rooms. `choose_backdrops` clears the
 * frame's choice, takes a main backdrop from the dominant colour, and lets the forest shop and the
 * screens without scenery override it. While the camera follows a map it then looks for a second
 * backdrop, either a split at the water line or a pair of palette colours. `light_lake_rooms`
 * works from colour samples and carries the treasure's glow from picture to picture in `Glow`.
 * Both leave their results in `build.scene` and `build.out`.
 */
#include "render/scene/backdrops.h"

#include "base/switch.h"

namespace render {
namespace {

using Backdrop = ArtPack::Backdrop;

const base::Switch kCrashWaterOld{"VO_CRASHWATER_OLD"};
const base::Switch kLakeMapOld{"VO_SMEER_MAP_OLD"};
const base::Switch kLakeGlowOld{"VO_SMEER_GLOW_OLD"};
const base::Switch kGoldWallOld{"VO_GOLD_WALL_OLD"};
const base::Switch kVignetteOld{"VO_ROOM_VIGNETTE_OLD"};
const base::Switch kVignette{"VO_ROOM_VIGNETTE"};

constexpr int kGold = 0x0B;
constexpr int kForestGreen = 0x04;
constexpr u8 kTreasureKind = 0x52;

bool has_layers(const Backdrop* backdrop) { return backdrop && !backdrop->layers.empty(); }

/// Tells the two rooms apart by their second colour, when there is enough of it beside `background` samples.
LakeRoom room_by_colours(const Scene& scene, int background) {
    const int water = scene.samples_of(kWaterBlue);
    const int gold = scene.samples_of(kGold);
    // The second colour needs at least an eighth of the background's samples. Beside 80 of them, 9
    // give 72 and no room, while 10 give 80 and a room. Equal counts of water and gold mean the
    // door's room.
    if (std::max(water, gold) * 8 < background) return LakeRoom::None;
    return gold > water ? LakeRoom::Gold : LakeRoom::Door;
}

/// After the crash the hero swims in open water, not in the level's own.
const Backdrop* open_water_for(const Scene& scene, const Backdrop* backdrop) {
    if (!scene.crash_water || !backdrop || backdrop->id != kWaterBlue) return backdrop;
    const auto open_water = std::ranges::find_if(scene.art->backdrops, [](const Backdrop& other) {
        return !other.flag && other.id == kWaterBlue && other.variant == 0 && has_layers(&other);
    });
    // Art without an open-water backdrop keeps the level's own, so the result is null only when
    // `backdrop` was.
    return open_water == scene.art->backdrops.end() ? backdrop : &*open_water;
}

void choose_main_backdrop(Build& build) {
    Scene& scene = build.scene;
    Frame& out = build.out;
    const int colour = scene.dominant_colour();
    // Must be set before `open_water_for` is called, here and later in `pair_palette_colours`,
    // because that function reads it.
    scene.crash_water =
        scene.following && scene.level == kCrashLevel && colour == kWaterBlue && !kCrashWaterOld.present();
    out.backdrop = open_water_for(scene, scene.level_backdrops[colour]);

    if (scene.level == kLakeLevel && colour == kCaveRed) {
        const LakeRoom room =
            scene.level17_room ? LakeRoom::Entrance : room_by_colours(scene, scene.counts[scene.dominant]);
        // When the art has nothing for the room, the backdrop chosen by colour stays and
        // `special_backdrop` remains false.
        if (const Backdrop* special = room_backdrop(*scene.art, room)) {
            out.backdrop = special;
            out.special_backdrop = !scene.level17_room;
        }
    }
}

/// The forest's shop has scenery of its own, shown even while the game's display is dark.
void show_forest_shop(Build& build) {
    const Scene& scene = build.scene;
    if (scene.shop && scene.level == kForestShopLevel && scene.has_backdrop(kForestGreen)) {
        build.out.backdrop = scene.level_backdrops[kForestGreen];
    }
}

/// Screens where the game's own background must show: a pale screen, the end of a level, the start of one.
void drop_main_backdrop(Build& build) {
    const Scene& scene = build.scene;
    // Runs after the shop's choice and can take that away too. The title is exempt from the
    // pale-screen rule because it has a backdrop of its own on that colour.
    if ((scene.dominant_colour() == kPaleYellow && !scene.title) ||
        (scene.mode == ram::Mode::LevelWon && !scene.following) || scene.in_level) {
        build.out.backdrop = nullptr;
    }
}

void split_at_water_line(Build& build) {
    Scene& scene = build.scene;
    const Backdrop* sky = scene.level_backdrops[kSkyBlue];
    const Backdrop* water = scene.level_backdrops[kWaterBlue];
    const bool open_sky = scene.level == 1 || scene.level == 9 || scene.level == kLakeLevel;
    // Both halves need scenery. With only one of them the frame keeps its single backdrop, and
    // `split_backdrop` stays unset so that a pair may still be tried.
    if (build.out.water_y >= kNoLine || !open_sky || !has_layers(sky) || !has_layers(water)) return;
    build.out.backdrop_b = sky;
    build.out.backdrop_c = water;
    scene.split_backdrop = true;
}

/// A backdrop and the console colour it replaces.
struct Scenery {
    int colour = -1;
    const Backdrop* backdrop = nullptr;
};

void set_pair(Build& build, Scenery lower, Scenery higher) {
    // The pair is ordered by colour number, and each backdrop moves along with its colour. Colours
    // 9 and 4 become `pair_colours` {4, 9}, with the backdrop of colour 4 in `backdrop_b`, so
    // callers may pass them in either order.
    if (higher.colour < lower.colour) std::swap(lower, higher);
    build.out.backdrop_b = lower.backdrop;
    build.out.backdrop_c = higher.backdrop;
    build.out.backdrop_lit = true;
    build.scene.pair_colours = {lower.colour, higher.colour};
    build.scene.split_backdrop = false;
}

// A colour may join a pair when its backdrop was made for this very level. Otherwise only two
// exceptions count: the sky during an interlude, if `colour_backdrops` holds none for it, and the
// two blues of the water castle.
bool may_pair(const Scene& scene, int colour) {
    const Backdrop* backdrop = scene.level_backdrops[colour];
    if (!has_layers(backdrop)) return false;
    if (backdrop->variant == scene.level) return true;
    if (colour == kSkyBlue) return scene.pair_hold && !scene.colour_backdrops[kSkyBlue];
    return scene.level == kWaterCastleLevel && (colour == kNightBlue || colour == kWaterBlue);
}

/// Pairs the first two colours of the background palette that have scenery in this level.
void pair_palette_colours(Build& build) {
    const Scene& scene = build.scene;
    Scenery first;
    for (int entry = 0; entry < 16; ++entry) {
        const int colour = scene.video.colour(entry);
        // A repeat of the first colour is skipped, so a pair always has two different colours. If
        // the loop ends with only one found, the frame keeps its single backdrop.
        if (colour == first.colour || !may_pair(scene, colour)) continue;
        const Scenery found{colour, open_water_for(scene, scene.level_backdrops[colour])};
        if (first.backdrop) return set_pair(build, first, found);
        first = found;
    }
}

/// An interlude opens a window onto the sky, whatever the level's background is.
void pair_with_sky(Build& build) {
    const Scene& scene = build.scene;
    const Backdrop* sky = scene.level_backdrops[kSkyBlue];
    const bool sky_in_palette = scene.video.entries_in(colour_set(kSkyBlue)) & 0xFFFF;
    // The sky must differ from the main backdrop in colour and in scenery, or the pair would show
    // the same thing twice. When all holds, `set_pair` overwrites any pair that the palette gave.
    if (build.out.backdrop && scene.dominant_colour() != kSkyBlue && !scene.colour_backdrops[kSkyBlue] &&
        sky_in_palette && has_layers(sky) && sky != build.out.backdrop) {
        set_pair(build, {scene.dominant_colour(), build.out.backdrop}, {kSkyBlue, sky});
    }
}

bool gold_tiles_loaded(const Scene& scene) {
    // Looks at entries 57 to 61. A single one that still equals 1 is enough to say no.
    const auto first = scene.video.tiles->colours.begin() + 57;
    return std::all_of(first, first + 5, [](u16 colours) { return colours != 1; });
}

float vignette_strength() {
    if (kVignetteOld.present()) return 0;
    // An unset switch, or any text other than "1" and "3", gives the middle strength.
    return kVignette.text() == "1" ? 0.35f : kVignette.text() == "3" ? 0.8f : 0.55f;
}

void follow_treasure(const Build& build, Glow& glow) {
    bool found = false;
    for (int slot = 0; slot < ram::entity::kCount; ++slot) {
        const u16 entity = static_cast<u16>(ram::kEntities + slot * ram::entity::kSize);
        if (build.ram(entity) != kTreasureKind) continue;
        found = true;
        glow.glow_x = build.ram(entity + ram::entity::kX) + 8.0f;
        glow.glow_y = build.ram(entity + ram::entity::kY) + 9.0f;
    }
    // The glow rises while the treasure is found and falls once it is gone, within 0 to 32. The
    // last position is kept meanwhile, so the light fades where the treasure was. If several slots
    // match, the last one sets the position.
    glow.glow_frames = std::clamp(glow.glow_frames + (found ? build.step : -build.step), 0, 32);
}

}  // namespace

const Backdrop* room_backdrop(const ArtPack& art, LakeRoom room) {
    const int variant = static_cast<int>(room);
    const Backdrop* backdrop = room == LakeRoom::None ? nullptr : art.backdrop(kCaveRed, variant);
    // The lookup's answer counts only if its variant is exactly the room's number. Otherwise the
    // caller gets null and keeps what it had.
    return backdrop && backdrop->variant == variant ? backdrop : nullptr;
}

void choose_backdrops(Build& build) {
    Scene& scene = build.scene;
    Frame& out = build.out;
    // Everything is cleared before the first early return, so that no pointer from an earlier
    // picture, perhaps into replaced art, stays in the frame.
    out.backdrop = out.backdrop_b = out.backdrop_c = nullptr;
    out.backdrop_lit = out.special_backdrop = false;
    out.backdrop_serial = build.inputs.art ? build.inputs.art->serial : 0;
    const bool interlude_talks =
        scene.mode == ram::Mode::TextBox && build.ram(ram::kSkyWindowOpen) != 0 && build.ram(ram::kSkyWindowShut) == 0;
    // Set even without art. Both `may_pair` and the sky's window below depend on it, so it has to
    // come before them.
    scene.pair_hold = scene.mode == ram::Mode::Interlude || interlude_talks;
    if (!scene.art) return;

    if (out.display_on) choose_main_backdrop(build);
    show_forest_shop(build);
    drop_main_backdrop(build);
    // On a dark display only the shop's scenery can be left at this point, and it gets no second
    // backdrop.
    if (!out.display_on) return;
    if (scene.following) split_at_water_line(build);
    if (scene.following && !scene.split_backdrop) pair_palette_colours(build);
    // The sky's own window replaces a pair of colours, but not the split at the water line.
    if (scene.pair_hold && !scene.split_backdrop) pair_with_sky(build);
}

void light_lake_rooms(Build& build, Glow& glow) {
    Scene& scene = build.scene;
    Frame& out = build.out;
    scene.lake_view = scene.level == kLakeLevel && !scene.following && !scene.level17_room && out.display_on &&
                      (scene.mode == ram::Mode::Room || scene.mode == ram::Mode::Play) &&
                      (scene.state != ram::entering(ram::Mode::Play) || kLakeMapOld.nonzero());
    const int cave = scene.lake_view ? scene.samples_of(kCaveRed) : 0;
    // Without cave samples `smeer_kind` is left as it is, not set to `None`. The check also keeps
    // `room_by_colours` from judging against a background of zero, which any count would pass.
    if (cave > 0) scene.smeer_kind = room_by_colours(scene, cave);
    if (scene.smeer_kind == LakeRoom::Gold) {
        follow_treasure(build, glow);
    } else {
        // Outside the gold room the glow drops to zero at once, so it has to build up anew on the
        // next visit.
        glow.glow_frames = 0;
    }

    out.lights = {};
    out.vignette = 0;
    if (!scene.art || scene.smeer_kind == LakeRoom::None) return;
    scene.gold_wall = scene.smeer_kind == LakeRoom::Gold && !kGoldWallOld.present() && gold_tiles_loaded(scene);
    // Comes before the glow switch is tested, so that switch removes the lights but not the
    // vignette.
    out.vignette = vignette_strength();
    if (kLakeGlowOld.present()) return;
    if (scene.smeer_kind == LakeRoom::Door) {
        // The door's light is fixed in place, and its strength of 4 is the most that the
        // treasure's light can reach.
        out.lights[0] = {224, 160, 64, 64, {1, 0.75f, 0, 4}, 0};
    } else if (const int strength = glow.glow_frames / 8; strength > 0) {
        out.lights[1] = {glow.glow_x, glow.glow_y, 40, 40, {1, 0.75f, 0, static_cast<float>(strength)}, 0.5f};
    }
}

}  // namespace render
