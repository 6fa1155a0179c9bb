/*
 * Turns the game's object records into coordinates, answers what can be seen or is solid, and
 * appends sprites with their trace records. The phases reach the frame's sprites through
 * `add_sprite`, which numbers them on from the game's own. Fractions are rounded down in one
 * helper, so pieces and level cells agree on whole pixels.
 */
#include "render/entities/pass.h"

#include <cmath>

#include "base/bytes.h"
#include "base/log.h"
#include "base/numbers.h"
#include "render/entities/wing_trace.h"
#include "render/track/tracker.h"

namespace render {
namespace {

/// How far above and below the game's screen an object can be and still reach onto the canvas.
constexpr int kViewTop = -48;
constexpr int kViewBottom = kGameHeight + kGameTop;

// Floor, not a plain cast: -0.5 must give -1, as a cast would make the pixels on both sides of
// zero one.
int whole(float value) { return static_cast<int>(std::floor(value)); }

}  // namespace

// The two pages count in opposite directions: `page_x` 1 lies to the left of the screen, `page_y`
// 1 below it. The masks drop the type's top bit, so 0xA4 becomes 0x24, and keep the angle within 0
// to 0x1FF.
GameObject::GameObject(std::span<const u8, ram::entity::kSize> record)
    : type(record[ram::entity::kKind] & 0x7F),
      flags(record[ram::entity::kFlags]),
      layout(base::word_at(record, ram::entity::kLayout)),
      page_x(static_cast<s8>(record[ram::entity::kPageX])),
      page_y(static_cast<s8>(record[ram::entity::kPageY])),
      x(record[ram::entity::kX] - page_x * kGameWidth),
      y(record[ram::entity::kY] + page_y * kGameHeight),
      fraction{record[ram::entity::kXFraction] / 256.0f, record[ram::entity::kYFraction] / 256.0f},
      angle(base::word_at(record, ram::entity::kAngle) & 0x1FF) {}

Sprite sprite_at(const Piece& piece, Point point) { return piece.at(whole(point.x), whole(point.y)); }

Sprite sprite_at(Sprite piece, Point point) {
    piece.x = static_cast<s16>(piece.x + whole(point.x));
    piece.y = static_cast<s16>(piece.y + whole(point.y));
    return piece;
}

bool EntityPass::in_view(int x, int y) const {
    return x > out.level_left - 24 && x < out.level_right + 8 && y > kViewTop && y < kViewBottom;
}

bool EntityPass::shows(const Sprite& sprite) const {
    return base::within(sprite.x, out.level_left - 16, out.level_right) &&
           base::within(sprite.y, kViewTop, kGameHeight - 1);
}

bool EntityPass::solid_at(float x, float y) const {
    const int word = tracker.cell(whole(x / 8), whole(y / 8));
    return word < 0 ? room_mode : is_solid(static_cast<u16>(word));
}

void EntityPass::add_sprite(Sprite sprite, const Appearance& look) {
    // The order is a byte, so it stops at 255 instead of wrapping round to the game's own numbers.
    sprite.order = static_cast<u8>(std::min(next_order++, 0xFF));
    sprite.alpha = look.alpha;
    sprite.alpha_x = look.alpha_x.value_or(sprite.x);
    sprite.extra = true;
    sprite.trace_index = look.trace_index;
    sprite.object_id = look.object_id;
    out.sprites.push_back(sprite);
}

u16 EntityPass::add_record(const WingRecord& record) {
    if (!kWingTracePath.present()) return 0;
    records.push_back(record);
    // The size after the push makes the first record number 1, which leaves 0 for no record.
    return static_cast<u16>(records.size());
}

void EntityPass::event(const char* pattern, ...) const {
    if (!kEntityDebug.nonzero()) return;
    std::va_list arguments;
    va_start(arguments, pattern);
    // The finished text goes through "%s", so a percent sign in it is not read as a pattern again.
    base::trace("%s", base::format_list(pattern, arguments).c_str());
    va_end(arguments);
}

}  // namespace render
