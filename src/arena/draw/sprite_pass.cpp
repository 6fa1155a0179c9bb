/*
 * Builds the list of sprite pieces for one frame, front to back, and hands it on twice: whole as
 * `sprites`, and cut to the hardware's limits as the sprite table in video memory. Players,
 * enemies, storm and items add to one list through a shared `Pass`, which also carries the current
 * motion and the leader's wins. Placing a layout loads its tiles first, and the crown is then
 * positioned by reading those patterns back, so a picture has to be placed before its crown.
 */
#include "arena/draw/sprite_pass.h"

#include <algorithm>

#include "arena/draw/art_rom.h"
#include "arena/draw/patterns.h"
#include "arena/draw/tiles.h"
#include "base/bytes.h"
#include "base/switch.h"

namespace game {
namespace {

using ItemKind = Arena::ItemKind;
using SpriteEntry = Arena::SpriteEntry;

// When present, `clear_round_pictures` leaves the flash mask and colours as they are.
const base::Switch kFlashOld{"VO_ARENA_FLASH_OLD", base::Switch::each_time};

constexpr int kHardwareSprites = 63;  ///< the table keeps its last y byte for the end mark
constexpr float kBuilderFadeX = 128;  ///< inside every view, so the builder never draws a piece opaque for it
// Palette entries that the shield runs through.
constexpr std::array<u8, 3> kShieldColours{1, 3, 12};
constexpr int kShieldTiles = 3;

/// The body colours of players 2 to 4, after the level's own entries.
constexpr int kFirstOtherBody = 8;
// Follows the three other bodies at 8 to 10. It equals owner 4 plus 7, the sum that `put_layout`
// uses for a filling colour.
constexpr int kBoatBody = 11;

// Writes each player's colour to the sprite palette and picks the entry with which a powdered
// player flashes.
void set_body_colours(Pass& pass) {
    Arena& arena = pass.arena;
    tss::Cram& cram = pass.machine.vdp.cram;
    for (int p = 0; p < kPlayers; ++p) {
        // Reset first, so that a player skipped below does not keep the flash of an earlier frame.
        arena.flash_index[p] = kNoColour;
        const int entry = p == 0 ? arena.hero_colour : kFirstOtherBody + p - 1;
        // A negative `hero_colour` means that the first player has no palette entry here; such a
        // player gets no flash either.
        if (entry < 0) continue;
        cram[tss::kSpritePalette + entry] = arena.player_colours[p];
        const Arena::Player& player = arena.players[p];
        if (!player.present() || player.out != 0 || player.lives <= 0 || !power_visible(player.powder, arena.frame))
            continue;
        // Four ROM colours take turns, 5 frames each, so the cycle lasts 20 frames.
        const u8 colour = base::byte_at(arena.rom, art::kFlashColours + static_cast<u32>(arena.frame / 5 % 4));
        // The palette has no room for the flash colour itself, so the nearest existing entry
        // stands in. The body entries are barred, or a flash could take on another player's
        // colour.
        arena.flash_index[p] = nearest_colour(
            cram, colour, [&](int k) { return k == arena.hero_colour || (k >= kFirstOtherBody && k <= kBoatBody); });
    }
}

// The highest number of wins among the players present, or 0 when none of them has won, in which
// case `put_crown` draws nothing. Players level at the top all wear a crown.
int leader_wins(const Arena& arena) {
    int most = 0;
    for (int p = 0; p < kPlayers; ++p)
        if (arena.players[p].present()) most = std::max(most, arena.wins[p]);
    return most;
}

// Rewrites four tiles in each player's slot. Both pairs come from the same two ROM tiles and
// differ in the last argument; `phase` moves on to the next two ROM tiles every 5 frames. In phase
// 2, k 1 and k 3 both read source tile 3.
void make_turret_shot_tiles(Pass& pass) {
    const int phase = 2 * (pass.arena.frame / 5 % 2);
    for (int p = 0; p < kPlayers; ++p) {
        for (int k = 0; k < 4; ++k) {
            const u32 source = art::kTurretShotTiles + tss::kPatternBytes * static_cast<u32>(phase + k % 2);
            pass.arena.put_owned_tile(pass.machine.vdp, tiles::kSlotTiles * p + tiles::kTurretShot + k,
                                      rom_tile(pass.arena.rom, source), p, k >= 2);
        }
    }
}

void make_shield_tiles(Pass& pass) {
    // Changes every 2 frames: 1 in frames 0 and 1, 3 in 2 and 3, 12 in 4 and 5, then again from
    // the start.
    const u8 colour = kShieldColours[pass.arena.frame / 2 % kShieldColours.size()];
    for (int k = 0; k < kShieldTiles; ++k) {
        TilePixels pixels = rom_tile(pass.arena.rom, art::kShieldTiles + tss::kPatternBytes * k);
        // Keeps the shape and replaces every visible pixel by the one colour.
        for (u8& pixel : pixels) pixel = pixel ? colour : 0;
        write_tile(pass.machine.vdp, tiles::kShield + k, pixels);
    }
}

// Fills the table from the front of the list, so when there are too many pieces the rearmost are
// dropped.
void write_sprite_table(const std::vector<SpriteEntry>& list, tss::Vdp& vdp) {
    const unsigned base = vdp.regs.sprite_table();
    int written = 0;
    for (const SpriteEntry& entry : list) {
        if (written == kHardwareSprites) break;
        // Pieces wholly off the screen are passed over and take none of the 63 places.
        if (entry.y < -8 || entry.y > 191 || entry.x < -8 || entry.x > 255) continue;
        // The hardware shows a sprite one line below its stored y. For the range let through, -8
        // to 191, the byte is 247 to 255 or 0 to 190.
        vdp.vram[(base + written) % tss::kVramSize] = static_cast<u8>(entry.y - 1);
        vdp.vram[(base + tss::kSpritePairsOffset + 2 * written) % tss::kVramSize] =
            static_cast<u8>(std::max(entry.x, 0));
        vdp.vram[(base + tss::kSpritePairsOffset + 2 * written + 1) % tss::kVramSize] = static_cast<u8>(entry.tile);
        ++written;
    }
    // Comes right after the last y. With all 63 places taken it lands in the byte kept for it.
    vdp.vram[(base + written) % tss::kVramSize] = tss::kSpriteListEnd;
}

}  // namespace

SpritePiece sprite_piece(const SpriteEntry& entry, int index) {
    SpritePiece piece;
    piece.x = static_cast<s16>(entry.x);
    piece.y = static_cast<s16>(entry.y);
    piece.cell = static_cast<u8>(entry.tile);
    piece.order = static_cast<u8>(index);
    piece.from_x = entry.motion_x;
    piece.from_y = entry.motion_y;
    piece.alpha = entry.shade;
    piece.alpha_x = kBuilderFadeX;
    // Marks pieces whose tile has an override.
    piece.raw = has_tile_override(entry.tile);
    return piece;
}

void Arena::clear_round_pictures() {
    sprites.clear();
    if (kFlashOld.present()) return;
    flash_mask.fill(0);
    flash_colour.fill(0);
}

void Arena::draw(tss::Machine& machine) {
    std::vector<SpriteEntry> list;  // this frame's pieces, front to back
    Pass pass{*this, machine, list};
    set_body_colours(pass);
    // Must be set before the players are drawn, since `put_crown` compares against it.
    pass.leader_wins = leader_wins(*this);
    // Players come first and so lie in front of enemies and items; the storm then inserts itself
    // ahead of them all.
    for (int p = 0; p < kPlayers; ++p) draw_player(pass, p);
    draw_enemies(pass);
    draw_storm(pass);
    // The list holds tile numbers, not pixels, so these patterns may be written after the shield
    // pieces that use them were added.
    make_turret_shot_tiles(pass);
    make_shield_tiles(pass);
    draw_items(pass);

    sprites.clear();
    // Takes every piece, including those that the hardware table leaves out.
    for (std::size_t i = 0; i < list.size(); ++i) sprites.push_back(sprite_piece(list[i], static_cast<int>(i)));
    write_sprite_table(list, machine.vdp);
}

// Loads a layout's tiles into `slot` and adds its pieces with the bottom centre at (x, y). The
// tiles are in video memory when it returns, which `put_crown` and `clear_label` rely on.
Layout Arena::put_layout(Pass& pass, u32 offset, int slot, int owner, float x, float y, bool mirror, bool fill_holes,
                         int width, bool fixed_height) {
    const Layout layout = pass.arena.load_layout(pass.machine, offset, slot, owner, mirror);
    if (fill_holes) {
        const int hero = pass.arena.hero_colour;
        // The owner's body entry: 8 for owner 1, as in `set_body_colours`. Owner 0 uses the hero's
        // entry, or 1 when that is not above 0.
        Arena::fill_layout_holes(pass.machine, layout, owner > 0 ? owner + 7 : hero > 0 ? hero : 1);
    }
    // With width 16 and x 100 the layout's origin falls at 92, however far its pieces reach.
    const int across = width != 0 ? width : layout.width();
    // With 24 the origin stays 24 above y even when the pieces end higher up.
    const int height = fixed_height ? 24 : layout.height();
    for (int i = 0; i < layout.count; ++i)
        pass.add(round_px(x) - across / 2 + layout.x[i], round_px(y) + layout.y[i] - height,
                 layout.first_tile + layout.tile[i]);
    return layout;
}

// Puts a crown on every player whose wins equal the leader's, and raises the label if the crown
// needs the room. `first` must be where the player's pieces start; afterwards it is the index of
// the crown's first piece.
void Arena::put_crown(Pass& pass, int p, std::size_t first, float& label) {
    if (pass.leader_wins <= 0 || pass.arena.wins[p] != pass.leader_wins || first >= pass.list.size()) return;
    constexpr u8 kCrownMark = 2;  ///< the palette entry that a crown sits on
    const tss::Vdp& vdp = pass.machine.vdp;
    // The topmost row with the mark, over all pieces; unchanged if there is none.
    int mark_top = 1 << 20;
    for (std::size_t i = first; i < pass.list.size(); ++i) {
        const TilePixels pixels = read_tile(vdp, pass.list[i].tile);
        for (int at = 0; at < 64; ++at)
            if (pixels[at] == kCrownMark) mark_top = std::min(mark_top, pass.list[i].y + at / 8);
    }

    int cx = 0, top = 0;
    if (mark_top != 1 << 20) {
        long sum = 0, count = 0;
        for (std::size_t i = first; i < pass.list.size(); ++i) {
            const SpriteEntry& entry = pass.list[i];
            const TilePixels pixels = read_tile(vdp, entry.tile);
            for (int at = 0; at < 64; ++at) {
                const int row = entry.y + at / 8;
                // Only the top four rows of the mark count, so pixels of the same entry lower on
                // the body don't pull the crown aside.
                if (pixels[at] != kCrownMark || row < mark_top || row > mark_top + 3) continue;
                sum += entry.x + at % 8;
                ++count;
            }
        }
        // `count` is at least 1, because the pixel that gave `mark_top` is counted again here.
        const float mean = static_cast<float>(sum) / static_cast<float>(count);
        // The half turns a mean of pixel indices into a centre: a mark on columns 100 to 103 has
        // mean 101.5 and centre 102, so the 16 wide crown starts at 94.
        cx = round_px(mean + 0.5f) - 8;
        // The crown's last row covers the top row of the mark.
        top = mark_top - 15;
    } else {
        // Without a mark, the crown is centred over the pieces that begin within 7 pixels of the
        // highest one and overlaps them by two rows. Pieces at x 92 and 100 span 92 to 108, so the
        // crown starts at 92.
        int highest = 1 << 20;
        for (std::size_t i = first; i < pass.list.size(); ++i) highest = std::min(highest, pass.list[i].y);
        int left = 1 << 20, right = -(1 << 20);
        for (std::size_t i = first; i < pass.list.size(); ++i) {
            if (pass.list[i].y > highest + 7) continue;
            left = std::min(left, pass.list[i].x);
            right = std::max(right, pass.list[i].x + 8);
        }
        cx = (left + right) / 2 - 8;
        top = highest - 14;
    }
    const std::array<SpriteEntry, 4> crown{{
        {cx, top, tiles::kCrown, pass.motion_x, pass.motion_y, 1},
        {cx + 8, top, tiles::kCrown + 1, pass.motion_x, pass.motion_y, 1},
        {cx, top + 8, tiles::kCrown + 2, pass.motion_x, pass.motion_y, 1},
        {cx + 8, top + 8, tiles::kCrown + 3, pass.motion_x, pass.motion_y, 1},
    }};
    // Goes ahead of the player's own pieces, and so in front of them.
    pass.list.insert(pass.list.begin() + static_cast<std::ptrdiff_t>(first), crown.begin(), crown.end());
    label = std::min(label, static_cast<float>(top + 3));
}

// Draws an item with its bottom centre at (x, y), for items on the ground as well as over a
// player's head.
void Arena::put_item_icon(Pass& pass, ItemKind kind, float x, float y) {
    const int X = round_px(x), Y = round_px(y);
    // Each of the three food pieces has its own x offset, held by the arena.
    const auto& food = pass.arena.food_piece_x;
    switch (kind) {
        case ItemKind::Bracelet: return pass.add_block(X - 8, Y - 16, tiles::kBracelet);
        case ItemKind::RiceBall:
            pass.add(X - 8 + food[0], Y - 16, tiles::kFood);
            pass.add(X - 8 + food[1], Y - 8, tiles::kFood + 1);
            pass.add(X - 8 + food[2], Y - 8, tiles::kFood + 2);
            return;
        case ItemKind::Bag:
            pass.add(X - 7, Y - 16, tiles::kBag);
            pass.add(X + 1, Y - 16, tiles::kBag + 1);
            pass.add(X - 8, Y - 8, tiles::kBag + 2);
            pass.add(X, Y - 8, tiles::kBag + 3);
            return;
        case ItemKind::OneUp: return pass.add_block(X - 8, Y - 16, tiles::kOneUp);
        case ItemKind::Powder:
            pass.add(X - 8, Y - 16, tiles::kPowder);
            // The top half is one tile and its mirror image; the lower half has two tiles of its
            // own.
            pass.add(X, Y - 16, tiles::kPowderMirrored);
            pass.add(X - 8, Y - 8, tiles::kPowder + 1);
            pass.add(X, Y - 8, tiles::kPowder + 2);
            return;
        case ItemKind::CapsuleA: return pass.add_block(X - 8, Y - 16, tiles::kCapsuleA);
        case ItemKind::CapsuleB: return pass.add_block(X - 8, Y - 16, tiles::kCapsuleB);
        case ItemKind::Cane:
            pass.add(X - 4, Y - 16, tiles::kCane);
            pass.add(X - 4, Y - 8, tiles::kCane + 1);
            return;
        // Shares its tiles with the fist of a player punching to the right.
        case ItemKind::BigFist: return pass.add_block(X - 8, Y - 16, tiles::kFistRight);
        // `None` ends here, so callers may pass it without a test.
        default: return;
    }
}

}  // namespace game
