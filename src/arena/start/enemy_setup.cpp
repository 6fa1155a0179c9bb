/*
 * Prepares a round's enemies and storm, finding room for their sprite patterns in video memory and
 * places to start from. enemy_tile maps the level's tile numbers to their new places, and is
 * filled upwards from 64 without gaps; a negative entry has none. setup_enemies clears the map,
 * loads the sprite sets and makes up to two enemies of each kind that loaded. setup_storm has to
 * come after it, as it uses tiles above the highest one the enemies took. Enemy patterns come from
 * sprite_vram, the storm's from the ROM with their colours changed.
 */
#include "arena/arena.h"

#include <algorithm>

#include "arena/rom_layout.h"
#include "arena/start/phases.h"
#include "arena/switches.h"

namespace game {
namespace {

namespace set = rom_layout::sprite_set;

constexpr int kTileBytes = 32;
constexpr int kFirstFreeTile = 64, kLastFreeTile = 111;

/// Where each of the round's two enemies of a kind first makes for, and which way it goes.
struct Start {
    float x;
    float direction;
};
constexpr std::array kStarts{Start{56, 1}, Start{200, -1}};
constexpr float kWalkerSpeed = 0.5f, kFlyerSpeed = 0.75f;

constexpr std::array kStormTiles{76, 77, 78, 79, 92, 93, 94, 95, 108, 109, 110, 111};
constexpr std::size_t kStormTileCount = 7;
constexpr int kPlayerColours[2]{8, 11};  ///< first and last entry that the players' bodies take

unsigned pattern_address(const tss::Vdp& vdp, int tile) {
    return vdp.regs.sprite_patterns() + static_cast<unsigned>(tile * kTileBytes);
}

// Places are given out in order and not returned, so the count of filled entries is enough: with 3
// filled, the next is 67.
int next_free_tile(const Arena& arena) {
    const auto& map = arena.enemy_tile;
    return kFirstFreeTile + static_cast<int>(std::ranges::count_if(map, [](int tile) { return tile >= 0; }));
}

bool blank_in_level(const Arena& arena, int tile) {
    const Bytes& vram = arena.sprite_vram;
    const auto first = static_cast<std::size_t>(tile) * kTileBytes;
    if (first + kTileBytes > vram.size()) return true;
    return std::all_of(vram.begin() + static_cast<std::ptrdiff_t>(first),
                       vram.begin() + static_cast<std::ptrdiff_t>(first + kTileBytes),
                       [](u8 byte) { return byte == 0; });
}

// Walks a set's data: a count of frames, a word for each frame that points to its layout, and a
// piece count at the start of a layout. Frame 2 has its word at offset + 5. The list may name a
// tile twice.
std::vector<int> tiles_of_set(const Arena& arena, u32 offset) {
    std::vector<int> tiles;
    const int frames = std::min<int>(arena.rom_byte(offset), set::kMostFrames);
    for (int frame = 0; frame < frames; ++frame) {
        const u32 layout = arena.rom_word(offset + 1 + 2 * static_cast<u32>(frame));
        if (layout >= arena.rom.size()) continue;
        const int pieces = arena.rom_byte(layout);
        for (int piece = 0; piece < std::min(pieces, set::kMostPieces); ++piece)
            tiles.push_back(arena.rom_byte(set::tile_offset(layout, pieces, piece)));
    }
    return tiles;
}

bool column_clear(const Arena& arena, float x, float height) {
    for (float y = height - 26; y <= height + 16; y += 4)
        if (arena.solid_at(x - 6, y) || arena.solid_at(x + 6, y)) return false;
    return true;
}

// Searches outwards in steps of 4, right before left: from 200 it tries 204, 196, 208 and so on,
// up to 116 away. If nothing is clear, the wanted x stands.
float clear_flyer_x(const Arena& arena, float wanted, float height) {
    for (int offset = 0; offset < 120; offset += 4)
        for (const float x : {wanted + static_cast<float>(offset), wanted - static_cast<float>(offset)})
            if (column_clear(arena, x, height)) return x;
    return wanted;
}

std::optional<Arena::Enemy> make_enemy(const Arena& arena, Arena::Enemy::Kind kind, Start start, u32 draw) {
    Arena::Enemy enemy{.kind = kind};
    if (kind == Arena::Enemy::Kind::Flyer) {
        const float height = arena.flyer_height(start.x);
        enemy.vx = start.direction * kFlyerSpeed;
        enemy.x = clear_flyer_x(arena, start.x, height);
        enemy.y = enemy.base_y = height;
    } else {
        const std::optional<Point> place = arena.place_enemy(start.x);
        if (!place) return std::nullopt;
        enemy.x = place->x;
        enemy.y = place->y;
        enemy.vx = start.direction * kWalkerSpeed;
    }
    // Spreads the enemies over phases 0 to 5.94; a draw of 157 gives 57 * 0.06 = 3.42.
    enemy.phase = static_cast<float>(draw % 100) * 0.06f;
    return enemy;
}

// Sums the squared differences of the three two-bit channels, so 0x03 against 0x01 gives 4 and the
// furthest colours are 27 apart.
int channel_distance(u8 a, u8 b) {
    int sum = 0;
    for (int shift = 0; shift < 6; shift += 2) {
        const int difference = (a >> shift & 3) - (b >> shift & 3);
        sum += difference * difference;
    }
    return sum;
}

/// The level's colours for the storm: those that the players' bodies took are matched to the nearest others.
std::array<u8, 16> storm_colours(const Arena& arena, const tss::Vdp& vdp) {
    std::array<u8, 16> map{};
    for (int colour = 0; colour < 16; ++colour) {
        map[static_cast<std::size_t>(colour)] = static_cast<u8>(colour);
        if (colour < kPlayerColours[0] || colour > kPlayerColours[1]) continue;
        int best = -1, best_distance = 0;
        for (int other = 1; other < 16; ++other) {
            // A replacement must not be an entry that the players' bodies or the hero's colour
            // use. The loop starts at 1 because entry 0 is transparent in sprites.
            if (other == arena.hero_colour || (other >= kPlayerColours[0] && other <= kPlayerColours[1])) continue;
            const int distance = channel_distance(vdp.cram[16 + static_cast<std::size_t>(other)],
                                                  arena.sprite_palette[static_cast<std::size_t>(colour)]);
            if (best < 0 || distance < best_distance) {
                best = other;
                best_distance = distance;
            }
        }
        if (best >= 0) map[static_cast<std::size_t>(colour)] = static_cast<u8>(best);
    }
    return map;
}

void write_recoloured(const Arena& arena, tss::Vdp& vdp, u32 offset, int tile, const std::array<u8, 16>& map) {
    const unsigned address = pattern_address(vdp, tile);
    for (unsigned row = 0; row < 8; ++row) {
        std::array<u8, 4> planes{};
        for (int bit = 7; bit >= 0; --bit) {
            // Each plane holds one bit of the colour. Bits 1, 0, 0, 1 in planes 0 to 3 make colour
            // 9; if the map turns 9 into 2, just plane 1 gets a bit.
            int colour = 0;
            for (unsigned plane = 0; plane < 4; ++plane)
                colour |= (arena.rom_byte(offset + 4 * row + plane) >> bit & 1) << plane;
            const u8 mapped = map[static_cast<std::size_t>(colour)];
            for (unsigned plane = 0; plane < 4; ++plane) planes[plane] |= static_cast<u8>((mapped >> plane & 1) << bit);
        }
        for (unsigned plane = 0; plane < 4; ++plane)
            vdp.vram[(address + 4 * row + plane) % tss::kVramSize] = planes[plane];
    }
}

}  // namespace

// Returns false when the set cannot be shown whole. An empty set, or one beyond the ROM, needs
// nothing and gives true. When room runs out part way, the tiles placed so far keep their entries,
// which a later set can share.
bool Arena::load_sprite_set(tss::Machine& machine, u32 offset) {
    tss::Vdp& vdp = machine.vdp;
    if (offset >= rom.size() || rom_byte(offset) == 0) return true;
    const std::vector<int> tiles = tiles_of_set(*this, offset);
    // Checked before anything is placed, so a set whose patterns this level lacks takes up no
    // room.
    if (std::ranges::any_of(tiles, [&](int tile) { return blank_in_level(*this, tile); })) return false;
    auto& map = enemy_tile;
    for (const int tile : tiles) {
        if (map[static_cast<std::size_t>(tile)] >= 0) continue;
        const int free = next_free_tile(*this);
        if (free > kLastFreeTile) return false;
        map[static_cast<std::size_t>(tile)] = free;
        const auto from = static_cast<std::size_t>(tile) * kTileBytes;
        for (unsigned byte = 0; byte < kTileBytes; ++byte)
            vdp.vram[(pattern_address(vdp, free) + byte) % tss::kVramSize] = sprite_vram[from + byte];
    }
    return true;
}

void Arena::setup_enemies(tss::Machine& machine, int walker_kind, bool bats) {
    enemy_tile.fill(kNoTile);
    std::vector<Enemy::Kind> kinds;
    if (walker_kind == 0 && load_sprite_set(machine, set::kWalkerLeft) && load_sprite_set(machine, set::kWalkerRight))
        kinds.push_back(Enemy::Kind::Walker);
    if (walker_kind == 1 && load_sprite_set(machine, set::kSpiky)) kinds.push_back(Enemy::Kind::Spiky);
    if (bats && load_sprite_set(machine, set::kBats)) kinds.push_back(Enemy::Kind::Flyer);
    // Loaded last, so the enemies have first claim on the room, and they appear whether or not it
    // fits.
    if (!kinds.empty() && !arena_puff_old()) load_sprite_set(machine, set::kPuff);

    for (const Enemy::Kind kind : kinds) {
        for (const Start& start : kStarts) {
            // Drawn even if no place is found, so the count of random numbers used here depends on
            // the kinds alone.
            const u32 draw = next_random();
            if (const std::optional<Enemy> enemy = make_enemy(*this, kind, start, draw)) enemies.push_back(*enemy);
        }
    }
}

std::optional<Point> Arena::place_enemy(float wanted_x) const {
    const Spot* best = nullptr;
    for (const Spot& spot : spots) {
        if (!solid_at(spot.x, spot.y + 2) || solid_at(spot.x, spot.y - 8) || solid_at(spot.x, spot.y - 16) ||
            hazard_at(spot.x, spot.y + 2) || shower_at(spot.x, spot.y - 4))
            continue;
        if (!best || std::abs(spot.x - wanted_x) < std::abs(best->x - wanted_x)) best = &spot;
    }
    if (best) return *best;
    // With no fit spot, looks up the screen from 188 at the wanted x for a solid point with free
    // space 1 and 16 above it. Ending at 17 keeps the highest probe at 1.
    for (int y = 188; y >= 17; --y) {
        const auto fy = static_cast<float>(y);
        if (solid_at(wanted_x, fy) && !solid_at(wanted_x, fy - 1) && !solid_at(wanted_x, fy - 16))
            return Point{wanted_x, fy};
    }
    return std::nullopt;
}

float Arena::flyer_height(float x) const {
    float best_y = 0, best_score = 0;
    for (int y = 40; y <= 128; y += 4) {
        const auto fy = static_cast<float>(y);
        int solid = 0;
        for (int a = -32; a <= 32; a += 8)
            for (int b = -24; b <= 12; b += 6) solid += solid_at(x + static_cast<float>(a), fy + static_cast<float>(b));
        // Of 63 points around the flyer the solid ones count 1 each. The height adds at most 0.48,
        // for 128 against 80, so it decides just between heights with equally many solid points.
        const float score = static_cast<float>(solid) + 0.01f * std::abs(fy - 80);
        if (y == 40 || score < best_score) {
            best_y = fy;
            best_score = score;
        }
    }
    return best_y;
}

u32 Arena::enemy_sprite_set(const Arena::Enemy& enemy) {
    switch (enemy.kind) {
        case Arena::Enemy::Kind::Walker: return enemy.vx < 0 ? set::kWalkerLeft : set::kWalkerRight;
        case Arena::Enemy::Kind::Spiky: return set::kSpiky;
        default: return set::kBats;
    }
}

void Arena::setup_storm(tss::Machine& machine) {
    tss::Vdp& vdp = machine.vdp;
    const auto& map = enemy_tile;
    const int lowest = std::max(kFirstFreeTile, *std::ranges::max_element(map) + 1);
    std::vector<int> tiles;
    for (const int tile : kStormTiles)
        if (tile >= lowest && tiles.size() < kStormTileCount) tiles.push_back(tile);
    // Gives up before it writes anything, leaving storm as it was. From 93 up exactly seven of the
    // listed tiles remain; from 94 there are six, which is too few.
    if (tiles.size() < kStormTileCount) return;

    const std::array<u8, 16> colours = storm_colours(*this, vdp);
    for (std::size_t piece = 0; piece < kStormTileCount; ++piece) {
        // The first six pieces follow each other in the ROM and form the cloud; the seventh is the
        // bolt.
        const u32 offset = piece + 1 < kStormTileCount ? rom_layout::kCloudTiles + kTileBytes * static_cast<u32>(piece)
                                                       : rom_layout::kBoltTile;
        write_recoloured(*this, vdp, offset, tiles[piece], colours);
    }
    std::copy_n(tiles.begin(), cloud_tiles.size(), cloud_tiles.begin());
    bolt_tile = tiles.back();
    storm = true;
    storm_state = StormState::Away;
    storm_timer = 240 + static_cast<int>(next_random() % 240);
}

}  // namespace game
