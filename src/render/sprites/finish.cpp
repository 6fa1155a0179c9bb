#include "render/sprites/finish.h"

#include "base/bytes.h"
#include "core/rom_map.h"
#include "render/entities/wing_trace.h"
#include "render/sprites/sub_pixel.h"

namespace render {
namespace {

const base::Switch kMatchInArena{"VO_ARENA_MOTION_OLD"};
const base::Switch kBackdropSprites{"VO_BACKDROP_SPRITES"};

const base::Switch kBackdropOnly{"VO_BACKDROP_ONLY"};

/// The game copies the hero's current frame to the first patterns. Its record in the ROM begins with their count.
int hero_pattern_count(const Build& build) {
    constexpr int kTileSets = 48, kMostPatterns = 16;
    const int set = build.ram(ram::kHeroTileSet) & 0x7F;
    const u32 entry = rom::kHeroTileSets + 2 * set;
    if (!build.scene.following || set >= kTileSets || entry + 1 >= build.rom().size()) return 0;
    const u32 record = rom::kHeroTileSets + base::word_at(build.rom(), entry) % rom::kBankSize;
    return record < build.rom().size() ? std::min<int>(build.rom()[record], kMostPatterns) : 0;
}

float view_right_edge(const BuildInputs& inputs) {
    return static_cast<float>(inputs.view_right >= kWideRight ? kWideRight : inputs.view_right - kViewMargin);
}

/// A picture that repeats an earlier one shows that one's sprites.
void apply_holds(Build& build) {
    std::vector<Sprite>& sprites = build.out.sprites;
    if (build.holds.hold_sprites) sprites.clear();
    if (build.holds.held && build.previous) sprites = build.previous->sprites;
    if (build.holds.kept) {
        sprites = build.holds.kept->sprites;
        for (Sprite& sprite : sprites) sprite.from_x = sprite.from_y = 0;
    }
}

/// The pictures of the title stand in for the game's once the pack's first one is there, except, without an art pack,
/// while the game shows its first item and no label, unchanged.
bool covers_title_sprites(const Build& build, const TitleState& title) {
    const TitlePictures* pictures = build.inputs.icon_pack;
    const bool with_art = build.scene.art != nullptr;
    if (!shows_title(build) || !pictures || (*pictures)[0][with_art][0].empty()) return false;
    return with_art || !title.title_no_label || title.changing() || title.title_shown != 0;
}

/// The game adds details to its title pictures with sprites, which must not show on other pictures.
bool on_title_picture(const Sprite& sprite) {
    constexpr int kMargin = 4;
    return std::ranges::any_of(kTitleRects, [&](const TitleRect& rect) {
        const TitleRect widened{rect.left - kMargin, rect.top - kMargin, rect.right + kMargin, rect.bottom + kMargin};
        return widened.contains(sprite.x + Sprite::kWidth / 2, sprite.y + sprite.height() / 2);
    });
}

}  // namespace

void finish_sprites(Build& build, EntityState& entities, const TitleState& title, SpriteScratch& scratch) {
    const BuildInputs& inputs = build.inputs;
    Frame& out = build.out;

    if (inputs.widescreen) {
        build_entities(entities, build.machine, build.tracker, view_right_edge(inputs), out, scratch.wing_records);
    }
    apply_holds(build);
    if (covers_title_sprites(build, title)) std::erase_if(out.sprites, on_title_picture);
    if (inputs.arena) {
        out.sprites = inputs.arena_sprites;
        out.sprite_clip_x = kNoSpriteClip;
    }

    out.sprite_tile_limit = hero_pattern_count(build);
    if (build.previous && (!inputs.arena || kMatchInArena.present())) {
        // The hero's frames differ in size, and both pictures must agree on which sprites are his.
        const int limit =
            build.scene.following ? std::max(out.sprite_tile_limit, build.previous->sprite_tile_limit) : 0;
        find_sprite_motion(out, *build.previous, limit, scratch.motion);
    }
    find_sub_pixel_shifts(build);

    if (kBackdropOnly.present() && !kBackdropSprites.present()) out.sprites.clear();
    if (kWingTracePath.present())
        write_wing_trace(out, build.scene.state, entities.entity_serial, scratch.wing_records);
}

void show_backdrop_only(Frame& out) {
    if (!kBackdropOnly.present()) return;
    std::ranges::replace_if(
        out.canvas, [](u32 word) { return !(word & kBackdrop); }, 0);
    out.canvas_hi.clear();
}

}  // namespace render
