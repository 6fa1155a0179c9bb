#include "render/sprites/sub_pixel.h"

#include <cmath>

#include "base/switch.h"
#include "render/sprites/motion.h"

namespace render {
namespace {

const base::Switch kOnlyNextFrame{"VO_SUBX_OLD"};

/// Pixels a picture: too slow to be seen as movement.
constexpr float kSettleStep = 1.0f / 16;

struct Shift {
    float x = 0;
    float base = 0;  ///< the game's fraction that counts as no shift
    bool on = false;
};

float towards(float value, float target) { return std::clamp(target, value - kSettleStep, value + kSettleStep); }

/// While it moves the shift follows the game's fraction; at rest it settles on a whole pixel.
Shift follow(Shift last, float fraction, bool moved) {
    const bool at_rest = !moved && last.x + last.base == fraction;
    float base = last.on ? last.base : fraction - last.x;
    if (at_rest) base = towards(base, fraction);
    const float x = std::clamp(fraction - base, -1.0f, 1.0f);
    return {x, fraction - x, true};
}

Shift decay(Shift last, float fraction) {
    const float x = towards(last.x, 0);
    return {x, fraction - x, false};
}

float fraction_of(u16 word) { return static_cast<float>(word & 0xFF) / 256; }

/// The words that this picture shows, which are those from before its frame ran. Null when they are not known.
const std::array<u16, 2>* shown_words(const Build& build) {
    if (!build.previous || build.holds.copied) return nullptr;
    const u32 gap = build.number - build.previous->number;
    if (gap == 1) return &build.previous->sub_words;
    const bool given = build.inputs.sub_valid && build.inputs.sub_number == build.number - 1;
    return gap >= 2 && gap <= 8 && given && !kOnlyNextFrame.present() ? &build.inputs.sub_words : nullptr;
}

/// The fraction belongs to the picture only when the whole screen scrolls by the camera's word.
Shift camera_shift(const Build& build, u16 word) {
    const Frame& out = build.out;
    const Frame& previous = *build.previous;
    const Shift last{previous.cam_sub_x, previous.cam_sub_base, previous.cam_sub_on};
    const u8 scroll = out.line_scroll[0];
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a signed byte, widened with its sign
    const int scrolled = static_cast<s8>(scroll - previous.line_scroll[0]);
    const bool in_step = build.scene.following && std::ranges::count(out.line_scroll, scroll) == kGameHeight &&
                         word >> 8 == scroll && out.cam_dx == static_cast<float>(-scrolled) &&
                         std::abs(scrolled) <= kLargestScrollStep;
    return in_step ? follow(last, fraction_of(word), scrolled != 0) : decay(last, fraction_of(word));
}

Shift player_shift(const Build& build, u16 word) {
    const Frame& previous = *build.previous;
    const Shift last{previous.player_sub_x, previous.player_sub_base, previous.player_sub_on};
    const std::vector<Sprite>& sprites = build.out.sprites;
    if (std::ranges::none_of(sprites, &Sprite::second_shift)) return decay(last, fraction_of(word));
    const bool moved =
        std::ranges::any_of(sprites, [](const Sprite& sprite) { return sprite.second_shift && sprite.from_x != 0; });
    return follow(last, fraction_of(word), moved);
}

}  // namespace

void find_sub_pixel_shifts(Build& build) {
    Frame& out = build.out;
    out.sub_words = {build.ram_word(ram::kScrollX), build.ram_word(ram::kHero + ram::entity::kXFraction)};
    const std::array<u16, 2>* const words = shown_words(build);

    const int tile_limit = std::max(out.sprite_tile_limit, words ? build.previous->sprite_tile_limit : 0);
    for (Sprite& sprite : out.sprites) sprite.second_shift = !is_level_sprite(sprite, tile_limit);

    Shift camera, player;
    if (const std::optional<SubPixel>& first_built = build.restored) {
        camera = {first_built->cam_sub_x, first_built->cam_sub_base, first_built->cam_sub_on};
        player = {first_built->player_sub_x, first_built->player_sub_base, first_built->player_sub_on};
    } else if (words) {
        camera = camera_shift(build, (*words)[0]);
        player = player_shift(build, (*words)[1]);
    }

    const bool continues = build.previous && (words || build.restored);
    out.cam_sub_x = camera.x;
    out.cam_sub_base = camera.base;
    out.cam_sub_on = camera.on;
    out.cam_sub_dx = continues ? camera.x - build.previous->cam_sub_x : 0;
    out.player_sub_x = player.x;
    out.player_sub_base = player.base;
    out.player_sub_on = player.on;
    out.player_sub_dx = continues ? player.x - build.previous->player_sub_x : 0;
}

}  // namespace render
