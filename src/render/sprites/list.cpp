/*
 * Turns the console's sprite table into the list of sprites that the picture will show. The table
 * is split by visibility against the background, and a hidden sprite returns only as part of an
 * object that shows. The outcome is compared with the sprites of the frame before, kept in the
 * caller's SpriteListState, to find those that vanished from crowded lines. One that vanishes
 * twice within a few frames is put back for that picture, at a place worked out from its
 * neighbours or the scrolling.
 */
#include "render/sprites/list.h"

#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"

namespace render {
namespace {

const base::Switch kOldColumn{"VO_SPRITE_COLUMN_OLD"};
const base::Switch kUnseenDebug{"VO_UNSEEN_DEBUG"};
const base::Switch kHoldOverGaps{"VO_FF_PICTURE_OLD"};
const base::Switch kHoldDebug{"VO_HOLD_DEBUG"};

using Sprites = std::span<const Sprite>;

/// With this many others on its lines, the console has no room for a sprite's whole object.
constexpr int kCrowded = 7;

struct Move {
    int dx = 0, dy = 0;
};

/// Whether two sprites touch or overlap.
bool adjoins(const Sprite& a, const Sprite& b) { return a.lies_near(b, Sprite::kWidth, a.height()); }

Sprite moved(Sprite sprite, Move move) {
    sprite.x = static_cast<s16>(sprite.x + move.dx);
    sprite.y = static_cast<s16>(sprite.y + move.dy);
    return sprite;
}

bool has_twin_near(Sprites sprites, const Sprite& wanted, int reach) {
    return std::ranges::any_of(sprites, [&](const Sprite& sprite) {
        return sprite.cell == wanted.cell && sprite.lies_near(wanted, reach, reach);
    });
}

/// The game blanks its first column to hide the scrolling, which the wide picture has no need of.
int clip_column(const Build& build) {
    const Scene& scene = build.scene;
    const bool masked = scene.video.hides_left_column(0) || scene.masked_column;
    const bool column_painted = scene.following || (scene.smeer_kind != LakeRoom::None && !kOldColumn.present());
    return masked && !(column_painted && build.inputs.narrow_follow) ? Sprite::kWidth : kNoSpriteClip;
}

/// The background that a sprite pixel lies over: the line's own scrolls hold in every column, also where the game
/// keeps the right-hand columns still.
BackgroundPixel background_under(const Video& video, int x, int line) {
    // The name table wraps at 256 pixels: x 3 with a scroll of 10 gives -7, masked to 249, which
    // is pixel 1 of column 31.
    const int name_x = (x - video.hscroll(line)) & 0xFF, name_y = video.name_y(line);
    return {video.word(name_x >> 3, name_y >> 3, line), name_x & 7, name_y & 7};
}

// Compares final colours rather than palette entries, so a pixel is unseen when two entries hold
// the same colour. A priority tile covers the sprite only where its own pixel is not 0.
bool stands_out(const Video& video, int value, int x, int line) {
    const BackgroundPixel under = background_under(video, x, line);
    const int background = tile_value(*video.tiles, under.word, under.column, under.row);
    if (background != 0 && (under.word & kPriority)) return false;
    return video.colour(background + palette_base(under.word), line) != video.colour(tss::kSpritePalette + value, line);
}

bool is_visible(const Video& video, const Sprite& sprite) {
    const int first_tile = static_cast<int>(video.lines[0].regs.sprite_patterns()) / kPatternBytes + sprite.cell;
    // Rows above and below the screen are skipped: with y at -3 the loop starts at row 3. Row 10
    // of a tall sprite is row 2 of the next tile, so its column 3 is read at 2 * 8 + 3 = 19.
    for (int row = std::max(-sprite.y, 0); row < std::min(sprite.height(), kGameHeight - sprite.y); ++row) {
        const auto pixels = video.tiles->tile(first_tile + row / 8);
        for (int column = 0; column < std::min(Sprite::kWidth, kGameWidth - sprite.x); ++column) {
            const int value = pixels[row % 8 * 8 + column];
            if (value != 0 && stands_out(video, value, sprite.x + column, sprite.y + row)) return true;
        }
    }
    return false;
}

GameSprites read_sprite_table(const Video& video) {
    const tss::VdpRegisters& registers = video.lines[0].regs;
    const u8* const table = video.vram + registers.sprite_table();
    GameSprites sprites;
    for (int index = 0; index < tss::kSpriteCount && table[index] != tss::kSpriteListEnd; ++index) {
        const int top = tss::sprite_top(table[index]);
        if (top >= kGameHeight) continue;
        const u8* const pair = table + tss::kSpritePairsOffset + 2 * index;
        // The shift can take x below 0, from 3 to -5. For tall sprites the chip ignores the lowest
        // pattern bit, so 0x35 means 0x34.
        sprites.push_back({.x = static_cast<s16>(pair[0] - (registers.sprites_shifted() ? 8 : 0)),
                           .y = static_cast<s16>(top),
                           .cell = static_cast<u8>(registers.tall_sprites() ? pair[1] & 0xFE : pair[1]),
                           .tall = registers.tall_sprites(),
                           .order = static_cast<u8>(index)});
    }
    return sprites;
}

/// Over a redrawn backdrop, a sprite in the old background's colour would appear from nowhere. It is left out unless it
/// is part of an object that can be seen.
void list_visible(Build& build, std::bitset<kAtlasCells>& unseen_tiles) {
    std::vector<Sprite>& shown = build.out.sprites;
    GameSprites hidden;
    for (const Sprite& sprite : read_sprite_table(build.scene.video)) {
        if (is_visible(build.scene.video, sprite)) {
            shown.push_back(sprite);
            unseen_tiles[sprite.cell] = false;
        } else {
            hidden.push_back(sprite);
        }
    }
    for (const Sprite& sprite : hidden) {
        // A kept sprite joins `shown` at once, so hidden ones after it can be kept through it. A
        // tall sprite takes two patterns, hence the double reach: for pattern 32 the neighbour may
        // have 28 to 36.
        const bool kept = std::ranges::any_of(shown, [&](const Sprite& other) {
            return adjoins(sprite, other) && std::abs(other.cell - sprite.cell) <= (sprite.tall ? 4 : 2);
        });
        if (kept) shown.push_back(sprite);
        unseen_tiles[sprite.cell] = !kept;
        if (kUnseenDebug.present()) {
            base::trace("%s f%u %d,%d tile %d\n", kept ? "kept" : "unseen", build.number, sprite.x, sprite.y,
                        sprite.cell);
        }
    }
}

/// Where the same pattern is now, if it stayed close.
std::optional<Move> move_of(const Sprite& before, Sprites shown) {
    const Sprite* nearest = nullptr;
    for (const Sprite& sprite : shown) {
        if (sprite.cell != before.cell || !sprite.lies_near(before, 8, 8)) continue;
        if (!nearest || sprite.distance_squared(before) < nearest->distance_squared(before)) nearest = &sprite;
    }
    return nearest ? std::optional{Move{nearest->x - before.x, nearest->y - before.y}} : std::nullopt;
}

/// How the sprites around a lost one moved, or `scroll` when all are lost too. None when they did not move as one.
std::optional<Move> group_move(const Sprite& lost, Sprites before, Sprites shown, Move scroll) {
    std::optional<Move> group;
    bool some_lost = false;
    for (const Sprite& neighbour : before) {
        // The lost sprite is told by its address, so `lost` must be an element of `before`, not a
        // copy.
        if (&neighbour == &lost || !adjoins(lost, neighbour)) continue;
        const std::optional<Move> move = move_of(neighbour, shown);
        some_lost |= !move;
        if (!group) group = move;
        // Each move is measured against the first one found: with a first dx of 2, a neighbour
        // with 3 still agrees and one with 4 ends the search.
        if (move && (std::abs(move->dx - group->dx) > 1 || std::abs(move->dy - group->dy) > 1)) return std::nullopt;
    }
    if (!group) return scroll;
    return some_lost ? std::nullopt : group;
}

/// Where a sprite of the previous picture would be now, if it seems to have been dropped only for want of room.
std::optional<Sprite> find_dropped(const Frame& out, const Sprite& old, Sprites before) {
    const Sprites shown = out.sprites;
    if (old.alpha < 1 || !base::within(old.x, 8, kGameWidth - 17)) return std::nullopt;
    const Move scroll{static_cast<int>(std::lround(old.x + out.line_dx[canvas_row(old)])) - old.x, 0};
    const Sprite scrolled = moved(old, scroll);
    const auto in_its_place = [&](const Sprite& sprite) { return sprite.lies_near(scrolled, 2, 2); };
    if (has_twin_near(shown, scrolled, 10) || std::ranges::any_of(shown, in_its_place)) return std::nullopt;

    const std::optional<Move> move = group_move(old, before, shown, scroll);
    if (!move) return std::nullopt;
    const Sprite held = moved(old, *move);
    // A newcomer beside the sprite points to a new animation frame, in which the old piece may no
    // longer belong.
    const auto is_new_beside = [&](const Sprite& sprite) {
        return adjoins(held, sprite) && !has_twin_near(before, sprite, 9);
    };
    // Counts whole sprites, not those on one line: for a tall one held at y 50, tops from 35 to 65
    // count.
    const auto shares_lines = [&](const Sprite& sprite) { return std::abs(sprite.y - held.y) < held.height(); };
    if (std::ranges::any_of(shown, is_new_beside) || std::ranges::count_if(shown, shares_lines) < kCrowded) {
        return std::nullopt;
    }
    return held;
}

/// The sprites that are missing for the second time in a few frames.
GameSprites find_flickering(const Build& build, SpriteListState& state) {
    std::erase_if(state.missing,
                  [&](const auto& record) { return build.number - record.frame > SpriteListState::kFlickerFrames; });
    // Records added below belong to this picture. Only the earlier ones may vouch for a sprite, or
    // two like ones lost together would confirm each other.
    const std::size_t earlier = state.missing.size();
    GameSprites flickering;
    for (const Sprite& old : state.last_sprites) {
        const std::optional<Sprite> held = find_dropped(build.out, old, state.last_sprites);
        if (!held) continue;
        const bool missed_before =
            std::ranges::any_of(std::span{state.missing}.first(earlier), [&](const auto& record) {
                return record.cell == held->cell && held->lies_near({record.x, record.y}, 16, 16);
            });
        // Lost in frame 10, shown in 11 and lost again in 12, a sprite is held in 12, as its
        // record is 2 frames old. The first loss only leaves a record.
        if (missed_before) flickering.push_back(*held);
        state.missing.push_back({held->cell, held->x, held->y, build.number});
    }
    return flickering;
}

void trace_holds(u32 frame, Sprites held) {
    std::string list;
    for (const Sprite& sprite : held) list += base::format(" [t%d %d,%d]", sprite.cell, sprite.x, sprite.y);
    base::trace("hold frame %u: %zu%s\n", frame, held.size(), list.c_str());
}

}  // namespace

void list_sprites(Build& build, SpriteListState& state, std::bitset<kAtlasCells>& unseen_tiles) {
    Frame& out = build.out;
    out.sprites.clear();
    out.sprite_clip_x = clip_column(build);
    if (out.display_on) list_visible(build, unseen_tiles);

    // Moves are judged against the frame directly before, so after a jump in the numbers the old
    // list is dropped.
    if (state.last_sprites_frame != build.number - 1 && !kHoldOverGaps.nonzero()) state.last_sprites.clear();
    const GameSprites held = find_flickering(build, state);
    state.last_sprites_frame = build.number;
    // Taken before the held sprites are added. Otherwise one that is gone for good could be held
    // again from its own held copy, picture after picture.
    state.last_sprites.clear();
    for (const Sprite& sprite : out.sprites) state.last_sprites.push_back(sprite);

    for (Sprite sprite : held) {
        // Its old table index may belong to another sprite by now, so it takes the last one.
        sprite.order = tss::kSpriteCount - 1;
        out.sprites.push_back(sprite);
    }
    if (kHoldDebug.present()) trace_holds(build.number, held);
}

}  // namespace render
