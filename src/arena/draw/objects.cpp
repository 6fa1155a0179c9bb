// What the sprite pass draws besides the players: enemies, the storm, items and flying objects.
#include "arena/arena.h"
#include "arena/draw/art_rom.h"
#include "arena/draw/sprite_pass.h"
#include "arena/rom_layout.h"
#include "arena/switches.h"
#include "base/bytes.h"

namespace game {
namespace {

using Item = Arena::Item;
using ItemKind = Arena::ItemKind;

// The puff shows while 1 to 32 frames have passed since the defeat. After that a dead enemy draws
// nothing.
constexpr int kPuffFrames = 32;
constexpr int kPuffChange = 16;  ///< the puff's second picture follows this many frames

/// Blinks through its last 120 frames.
bool item_visible(int timer) { return timer > 0 && (timer > 120 || timer / 5 % 2 == 1); }

/// Pieces of the level's own tiles, where the round start gave those tiles a sprite pattern.
void put_level_pieces(Pass& pass, const CompactLayout& layout, int x, int y) {
    // Maps a tile number of the level's own set to a sprite pattern.
    const auto& enemy_tile = pass.arena.enemy_tile;
    for (int i = 0; i < layout.count; ++i) {
        // A negative entry marks a tile without a pattern. Its piece is left out and the others
        // keep their places.
        const int tile = enemy_tile[static_cast<std::size_t>(layout.tile[i])];
        if (tile >= 0) pass.add(x + layout.x[i], y + layout.y[i], tile);
    }
}

// A live enemy is drawn with its feet at `enemy.y`. A dead one still gets that picture on the very
// frame of its defeat, then the puff at the place where it fell, then nothing. With
// `arena_puff_old()` on, a dead enemy is not drawn at all, not even on frame 0.
void draw_enemy(Pass& pass, const Arena::Enemy& enemy) {
    const ByteSpan rom = pass.arena.rom;
    if (enemy.dead > 0) {
        const int since = pass.arena.frame - enemy.defeat_frame;
        if (since >= 1 && since <= kPuffFrames && !arena_puff_old()) {
            pass.set_motion(0, 0);
            // The first two frames of the puff's table, whatever its count.
            const u32 picture = since <= kPuffChange ? 0 : 1;
            // The 1 skips the table's count byte and each frame is a word, so picture 0 is read at
            // +1 and picture 1 at +3. At 16 frames since the defeat it is still picture 0, at 17
            // picture 1.
            const u32 layout = base::word_at(rom, rom_layout::sprite_set::kPuff + 1 + 2 * picture);
            put_level_pieces(pass, compact_layout(rom, layout), enemy.defeat_x, enemy.defeat_y);
            return;
        }
        if (since != 0 || arena_puff_old()) return;
    }
    const CompactLayout layout =
        compact_layout(rom, table_frame(rom, Arena::enemy_sprite_set(enemy), enemy.anim_frame));
    // Only the sideways speed is passed on as motion; the vertical one is given as 0.
    pass.set_motion(enemy.vx, 0);
    // `height()` reaches past the lowest piece, so the picture stands on `enemy.y`: with a height
    // of 16 and y 100 its origin lies at 84.
    put_level_pieces(pass, layout, round_px(enemy.x) - 8, round_px(enemy.y) - layout.height());
}

// The ghost looks towards the player whose index is in `tag`. At equal x it looks right, and with
// a tag outside the players it looks left.
void draw_ghost(Pass& pass, const Item& ghost) {
    const Arena& arena = pass.arena;
    const bool chased_right = ghost.tag >= 0 && ghost.tag < kPlayers && arena.players[ghost.tag].x >= ghost.x;
    const u32 table = chased_right ? art::kGhostRight : art::kGhostLeft;
    // Two pictures take turns every 24 ticks of the timer, read past the table's count byte.
    const u32 offset = base::word_at(arena.rom, table + 1 + 2 * static_cast<u32>(ghost.timer / 24 % 2));
    const CompactLayout layout = compact_layout(arena.rom, offset);
    // These tiles lie in the ghost's own place from `kGhost` on, so they don't go through
    // `enemy_tile` as an enemy's do.
    for (int i = 0; i < layout.count; ++i)
        pass.add(trunc_px(ghost.x) + layout.x[i] - 8, trunc_px(ghost.y) + layout.y[i] - 8,
                 layout.tile[i] + tiles::kGhost);
}

// Two pieces, one above the other, from the owner's own slot, so that each player's shots can have
// their own colours. An owner outside the players uses slot 0.
void draw_turret_shot(Pass& pass, const Item& shot) {
    const int owner = shot.owner >= 0 && shot.owner < kPlayers ? shot.owner : 0;
    const bool right = shot.vx > 0;
    // `make_turret_shot_tiles` fills four tiles a player: the first pair serves shots to the left,
    // the second those to the right.
    const int t = tiles::kSlotTiles * owner + tiles::kTurretShot + (right ? 2 : 0);
    // `^` binds more loosely than `%`, so this is 1 in frames 0 to 4, 0 in 5 to 9, and so on, in
    // time with the change of the tiles.
    const int step = pass.arena.frame / 5 % 2 ^ 1;
    const int x = trunc_px(shot.x) - 4, y = trunc_px(shot.y);
    pass.add(x, y - 8, t);
    // The lower piece jogs one pixel against the direction of flight.
    pass.add(x + (right ? -step : step), y, t + 1);
}

void draw_item(Pass& pass, const Item& item) {
    // A landed item gets no vertical motion, even if `vy` still holds a value.
    pass.set_motion(item.vx, item.landed ? 0 : item.vy);
    const int kind = static_cast<int>(item.kind);
    const int x = trunc_px(item.x) - 4, y = trunc_px(item.y) - 4;
    // This test and the next rely on the order of `ItemKind`: the kinds up to `BigFist` are drawn
    // as icons, and the rides lie before `Shot`.
    if (kind >= 0 && kind <= static_cast<int>(ItemKind::BigFist)) {
        if (item_visible(item.timer)) Arena::put_item_icon(pass, item.kind, item.x, item.y);
        return;
    }
    if (kind >= static_cast<int>(ItemKind::Bike) - 1 && kind < static_cast<int>(ItemKind::Shot)) {
        if (item.kind == ItemKind::Boat) {
            // Each boat loads its tiles into a slot of its own, counted in `pass.boats`. Once the
            // slots are used up, further boats are not drawn this frame.
            if (pass.boats >= tiles::kBoatSlots) return;
            Arena::put_layout(pass, art::kBoat, tiles::kBoatSlot + pass.boats++, kBoatOwner, item.x, item.y, false,
                              false, 0, false);
        } else if (item_visible(item.timer)) {
            const int first = item.kind == ItemKind::Bike ? tiles::kBike : tiles::kSkiff;
            pass.add_block(round_px(item.x) - 8, round_px(item.y) - 16, first);
        }
        return;
    }
    switch (item.kind) {
        case ItemKind::Shot: return pass.add(x, y, tiles::kShot);
        case ItemKind::Wave: return pass.add(x, y, item.vx > 0 ? tiles::kWaveRight : tiles::kWaveLeft);
        case ItemKind::Debris:
            // For debris `owner` holds a picture number, not a player. The timer switches between
            // that tile and the next every 8 ticks.
            return pass.add(x, y, tiles::kDebris + item.owner - tiles::kFirstDebrisPicture + item.timer / 8 % 2);
        case ItemKind::Ghost: return draw_ghost(pass, item);
        case ItemKind::ThrownCapsule:
            // An icon stands on the y that it is given and is 16 high, so adding 8 centres it on
            // the capsule.
            return Arena::put_item_icon(pass, item.tag == 1 ? ItemKind::CapsuleA : ItemKind::CapsuleB, item.x,
                                        item.y + 8);
        case ItemKind::Turret:
            // Replaces the motion set at the top. The icon is steady above 60 ticks, then blinks:
            // hidden at 60, shown from 59 to 55.
            pass.set_motion(0, 0);
            if (item.timer > 60 || item.timer / 5 % 2 == 1)
                Arena::put_item_icon(pass, ItemKind::CapsuleA, item.x, item.y);
            return;
        case ItemKind::TurretShot: return draw_turret_shot(pass, item);
        default: return;
    }
}

}  // namespace

void draw_enemies(Pass& pass) {
    for (const Arena::Enemy& enemy : pass.arena.enemies) draw_enemy(pass, enemy);
}

// Puts the storm at the front of the list, ahead of everything drawn before it. This shifts every
// index into the list, so it must not run while a caller still holds one.
void draw_storm(Pass& pass) {
    const Arena& arena = pass.arena;
    if (!arena.storm || arena.storm_state == StormState::Away) return;
    const int x = round_px(arena.storm_x), y = round_px(arena.storm_y);
    constexpr std::array<std::array<int, 2>, 6> kCloud{{{1, 0}, {9, 0}, {17, 0}, {0, 8}, {8, 8}, {16, 8}}};
    // A negative bolt length counts as none.
    const std::size_t bolt = static_cast<std::size_t>(std::max(arena.bolt, 0));
    // Makes room in one go; the loops below then overwrite these blank entries by index, cloud
    // first.
    pass.list.insert(pass.list.begin(), kCloud.size() + bolt, Arena::SpriteEntry{});
    for (std::size_t i = 0; i < kCloud.size(); ++i)
        pass.list[i] = {x + kCloud[i][0], y + kCloud[i][1], arena.cloud_tiles[i], arena.storm_vx, 0, 1};
    // The bolt hangs below the middle of the cloud, one tile every 8 pixels: a length of 3 gives y
    // + 16, y + 24 and y + 32.
    for (std::size_t i = 0; i < bolt; ++i)
        pass.list[kCloud.size() + i] = {x + 8, y + 16 + 8 * static_cast<int>(i), arena.bolt_tile, 0, 0, 1};
}

void draw_items(Pass& pass) {
    for (const Item& item : pass.arena.items) draw_item(pass, item);
}

}  // namespace game
