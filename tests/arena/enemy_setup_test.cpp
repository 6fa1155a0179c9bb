/*
 * Checks how an arena gets its enemies and its storm from sprite data, and where walkers stand and
 * come back. EnemyFixture supplies a zeroed ROM, a copy of the level's sprite patterns and a
 * floor; its set() writes sprite sets, which must be in place before setup_enemies or
 * load_sprite_set runs. Loading copies the tiles that a set uses into free patterns of the video
 * chip and notes each new number in enemy_tile, which setup_storm then has to stay above.
 */
#include <gtest/gtest.h>

#include "arena/arena.h"
#include "arena/rules/traps.h"
#include "fixtures.h"

namespace {

using namespace game;

constexpr u32 kWalkerLeft = 0x826B, kWalkerRight = 0x8286, kBats = 0x8BBD;

/// A ROM with sprite sets of one frame each, a level whose sprite patterns are all drawn, and a floor.
struct EnemyFixture {
    std::unique_ptr<Arena> arena = test::empty_arena();
    std::unique_ptr<tss::Machine> machine = std::make_unique<tss::Machine>();
    // Refers into the machine, so it must be declared after it.
    tss::Vdp& vdp = machine->vdp;
    // Where the next layout goes; set() moves it on by 0x40, and it must fit the two address bytes
    // of a set.
    u32 next_layout = 0x9000;

    EnemyFixture() {
        arena->rom.assign(0x20000, 0);
        // 256 tiles of 32 bytes, none of them blank, since a blank tile counts as one that the
        // level never loaded.
        arena->sprite_vram.assign(8192, 0x11);
        arena->enemy_tile.fill(kNoTile);
        vdp.regs[6] = 0x04;  // sprite patterns at 0x2000
        // Columns 32 to 63 are x 0 to 255, and row 20 has its top at y 160, the height that the
        // tests expect of a walker.
        test::lay_floor(*arena, 20, 32, 63);
    }

    /// A set at `offset` of one frame whose pieces show `tiles`.
    void set(u32 offset, std::initializer_list<int> tiles) {
        Bytes& rom = arena->rom;
        rom[offset] = 1;
        rom[offset + 1] = static_cast<u8>(next_layout);
        rom[offset + 2] = static_cast<u8>(next_layout >> 8);
        const auto n = static_cast<u32>(tiles.size());
        rom[next_layout] = static_cast<u8>(n);
        u32 piece = 0;
        // The tile is the second byte of each pair after the n heights: for tiles {1, 2} these are
        // bytes 5 and 7 of the layout. Heights and x offsets stay 0.
        for (const int tile : tiles) rom[next_layout + 3 + n + 2 * piece++] = static_cast<u8>(tile);
        next_layout += 0x40;
    }
};

TEST(ArenaEnemySetup, WalkersAndBatsComeInPairsWithTheirTilesCopied) {
    EnemyFixture f;
    f.set(kWalkerLeft, {1, 2});
    f.set(kWalkerRight, {2, 3});
    f.set(kBats, {9});
    // A mark in the source tile, to be found again in its copy.
    f.arena->sprite_vram[9 * 32] = 0x42;
    f.arena->setup_enemies(*f.machine, 0, true);

    const auto& enemies = f.arena->enemies;
    ASSERT_EQ(enemies.size(), 4u);
    EXPECT_EQ(enemies[0].kind, Arena::Enemy::Kind::Walker);
    EXPECT_EQ(enemies[0].vx, 0.5f);
    EXPECT_EQ(enemies[1].vx, -0.5f);
    EXPECT_EQ(enemies[0].y, 160);  // on the floor
    EXPECT_EQ(enemies[2].kind, Arena::Enemy::Kind::Flyer);
    EXPECT_EQ(enemies[2].vx, 0.75f);
    EXPECT_EQ(enemies[3].vx, -0.75f);
    EXPECT_EQ(enemies[2].y, enemies[2].base_y);

    const auto& copied = f.arena->enemy_tile;
    // Copies are numbered from 64 in the order in which the sets use them. Tile 2 is in both
    // walker sets but takes one pattern, so 3 gets 66 and the bat's 9 gets 67.
    EXPECT_EQ(copied[1], 64);
    EXPECT_EQ(copied[2], 65);
    EXPECT_EQ(copied[3], 66);
    EXPECT_EQ(copied[9], 67);
    EXPECT_EQ(f.vdp.vram[0x2000 + 67 * 32], 0x42);
}

TEST(ArenaEnemySetup, NothingComesOfAnUnknownKindOrTilesTheLevelNeverLoaded) {
    EnemyFixture f;
    f.set(kWalkerLeft, {1});
    f.set(kWalkerRight, {2});
    f.set(kBats, {9});
    f.arena->setup_enemies(*f.machine, 3, false);
    EXPECT_TRUE(f.arena->enemies.empty());
    EXPECT_EQ(f.arena->enemy_tile[1], kNoTile);

    std::fill_n(f.arena->sprite_vram.begin() + 2 * 32, 32, 0);  // the right-facing walker's tile is blank
    f.arena->setup_enemies(*f.machine, 0, true);
    // The left-facing set is complete, yet one blank tile in the other drops both walkers; the two
    // left are the bats.
    ASSERT_EQ(f.arena->enemies.size(), 2u);
    EXPECT_EQ(f.arena->enemies[0].kind, Arena::Enemy::Kind::Flyer);
}

TEST(ArenaEnemySetup, TheFreePatternsRunOutAfterFortyEight) {
    EnemyFixture f;
    for (int first = 0; first < 56; first += 8) {
        // Sets lie 32 bytes apart, and each needs three.
        const u32 offset = 0xA000 + static_cast<u32>(first) * 4;
        f.set(offset, {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7});
        // The set that starts at 40 takes the last free patterns, 40 + 8 being 48; the one that
        // starts at 48 is refused.
        const bool fits = first + 8 <= 48;
        EXPECT_EQ(f.arena->load_sprite_set(*f.machine, offset), fits) << first;
    }
    // 64 + 47 is 111, the last pattern for enemies; pattern 112 is the first of the food icon.
    EXPECT_EQ(f.arena->enemy_tile[47], 111);
    EXPECT_EQ(f.arena->enemy_tile[48], kNoTile);
}

TEST(ArenaEnemySetup, AWalkerWithoutASpotStandsOnTheLowestFloorOfItsColumn) {
    EnemyFixture f;
    test::lay_floor(*f.arena, 10, 38, 40);  // a ledge at y 80 above x 56
    // Both the ledge at 80 and the floor at 160 lie under x 56, and the lower one is taken.
    EXPECT_EQ(f.arena->place_enemy(56), (Point{56, 160}));
    EXPECT_FALSE(f.arena->place_enemy(-100));  // no floor in that column
    f.arena->spots = {{100, 160}, {20, 160}};
    // Once there are spots, the enemy's own column no longer decides: the spot at 20 is 36 pixels
    // away, the one at 100 is 44.
    EXPECT_EQ(f.arena->place_enemy(56), (Point{20, 160}));
}

TEST(ArenaEnemySetup, ADefeatedWalkerComesBackAtAFreshPlace) {
    EnemyFixture f;
    f.arena->spots = {{120, 160}};
    f.arena->enemies = {{.kind = Arena::Enemy::Kind::Walker, .x = 40, .y = 300, .vx = 0.5f, .dead = 2},
                        {.kind = Arena::Enemy::Kind::Flyer, .x = 40, .y = 300, .vx = 0.75f, .dead = 2}};
    f.arena->step_enemies();
    // A dead count of 2 lasts through the first step, so nothing has moved yet; the second step
    // brings the walker back.
    EXPECT_EQ(f.arena->enemies[0].x, 40);
    f.arena->step_enemies();
    EXPECT_EQ(f.arena->enemies[0].x, 120);
    EXPECT_EQ(f.arena->enemies[0].y, 160);
    EXPECT_EQ(f.arena->enemies[1].x, 40);  // a flyer comes back where it was
}

TEST(ArenaEnemySetup, TheStormTakesSevenPatternsAboveTheEnemies) {
    struct Case {
        int highest;  ///< pattern of the enemies
        bool storm;
        std::array<int, 7> tiles;
    };
    // The seven patterns are four in a row and three more 16 higher. With enemies up to 80 the
    // start moves from 76 to 92. Above 100 a start at 108 would need 124 to 126, past the enemies'
    // last pattern 111, so there is no storm.
    for (const Case& c : {Case{-1, true, {76, 77, 78, 79, 92, 93, 94}}, Case{80, true, {92, 93, 94, 95, 108, 109, 110}},
                          Case{100, false, {}}}) {
        EnemyFixture f;
        // With -1 the table keeps kNoTile throughout, as if no enemy had been loaded.
        if (c.highest >= 0) f.arena->enemy_tile[5] = c.highest;
        f.arena->setup_storm(*f.machine);
        EXPECT_EQ(f.arena->storm, c.storm) << c.highest;
        if (c.storm) {
            EXPECT_TRUE(std::equal(f.arena->cloud_tiles.begin(), f.arena->cloud_tiles.end(), c.tiles.begin()));
            EXPECT_EQ(f.arena->bolt_tile, c.tiles[6]);
        }
    }
}

TEST(ArenaEnemySetup, TheStormsColoursAvoidThePlayers) {
    EnemyFixture f;
    Arena& arena = *f.arena;
    // Entries 3 and 9 match the blue exactly but belong to players, so the less exact entry 12 has
    // to win.
    arena.hero_colour = 3;
    arena.sprite_palette[9] = 0x30;  // the level's colour 9 was blue
    f.vdp.cram[16 + 3] = 0x30;       // now the hero's
    f.vdp.cram[16 + 9] = 0x30;       // now a player's
    f.vdp.cram[16 + 12] = 0x20;      // the nearest that is free
    for (int row = 0; row < 8; ++row) arena.rom[0x1E0C9 + 4 * static_cast<u32>(row)] = 0x80;  // colour 1 at the left
    // Byte 3 of a row is plane 3, worth 8, which joins the 1 from plane 0.
    arena.rom[0x1E0C9 + 3] = 0x80;  // the top left pixel is colour 9
    arena.setup_storm(*f.machine);
    ASSERT_TRUE(arena.storm);
    const unsigned cloud = 0x2000 + 76 * 32;
    // Colour 12 is 1100 in planes 0 to 3.
    EXPECT_EQ(f.vdp.vram[cloud], 0x00);
    // Colour 9 is 1001 and 12 is 1100, so plane 0 is cleared, plane 2 is set and plane 3 stays.
    EXPECT_EQ(f.vdp.vram[cloud + 2], 0x80);
    EXPECT_EQ(f.vdp.vram[cloud + 3], 0x80);
    EXPECT_EQ(f.vdp.vram[cloud + 4], 0x80);  // the next row's colour 1 stays
}

}  // namespace
