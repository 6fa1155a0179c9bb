// A whole arena scene drawn twice: by the console from the sprite table, and by the frame builder with an art pack.
// Both pictures are written to the build folder, to be looked at.
#include <gtest/gtest.h>

#include "arena/draw/patterns.h"
#include "arena/draw/sprite_pass.h"
#include "arena/draw/tiles.h"
#include "arena/draw_fixture.h"
#include "base/png.h"
#include "render/builder.h"
#include "render/canvas.h"
#include "support/files.h"
#include "support/sample_art.h"

namespace {

using namespace game;

constexpr u8 kSky = 0x34, kGroundColour = 0x06;
constexpr int kEnemyTiles = 80, kStormTiles = 96;  // in the room that the enemies' set-up gives them

/// Four players on a floor, with the crown, markers, a beam, three rides, a shield, the ghost, enemies and the storm.
struct Showcase : test::DrawScene {
    Showcase() : test::DrawScene(test::arena_art().rom) {
        tss::Vdp& vdp = machine->vdp;
        vdp.regs[1] = 0x40;  // display on
        vdp.regs[2] = 0x0E;  // names at 0x3800
        vdp.cram[0] = kSky;
        vdp.cram[1] = kGroundColour;
        for (int at = 0; at < 32; ++at) vdp.vram[32 + at] = at % 4 == 0 ? 0xFF : 0;  // pattern 1: colour 1
        for (int row = 19; row < 24; ++row)
            for (int column = 0; column < 32; ++column) vdp.vram[0x3800 + 2 * (32 * row + column)] = 1;
        arena->make_sprite_tiles(*machine);

        // What the enemies' and the storm's set-up would have copied from the level.
        const TilePixels blob = test::pixels_of(
            {"..dddd..", ".dddddd.", "dd4dd4dd", "dd6dd6dd", "dddddddd", "dddddddd", ".dddddd.", "..d..d.."});
        for (int t = 0; t < 4; ++t) {
            write_tile(vdp, kEnemyTiles + t, blob);
            arena->enemy_tile[t] = kEnemyTiles + t;
        }
        const TilePixels cloud = test::pixels_of(
            {"..cccc..", ".cccccc.", "cccccccc", "cccccccc", "cccccccc", "cccccccc", ".cccccc.", "........"});
        const TilePixels bolt = test::pixels_of(
            {"...22...", "..22....", ".222....", "..222...", "...22...", "....22..", "...22...", "..22...."});
        for (int k = 0; k < 6; ++k) {
            write_tile(vdp, kStormTiles + k, cloud);
            arena->cloud_tiles[k] = kStormTiles + k;
        }
        write_tile(vdp, kStormTiles + 6, bolt);
        arena->bolt_tile = kStormTiles + 6;

        Arena& a = *arena;
        a.frame = 13;
        a.wins = {2, 1, 0, 0};
        Arena::Player& p1 = seat(0, 40, 152);
        p1.punch = 4;
        p1.fist = 400;
        p1.shield = 400;
        p1.bracelet = 400;
        Arena::Player& p2 = seat(1, 90, 152);
        p2.entry_delay = 30;
        Arena::Player& p3 = seat(2, 140, 152);
        p3.ride = Arena::Ride::Bike;
        p3.ride_timer = 900;
        p3.facing = 0;
        p3.lives = 2;
        Arena::Player& p4 = seat(3, 200, 110);
        p4.ride = Arena::Ride::Whirlskiff;
        p4.ride_timer = 900;
        p4.on_ground = false;
        p4.lives = 1;

        Arena::Enemy walker;
        walker.x = 20;
        walker.y = 100;
        walker.vx = 0.5f;
        Arena::Enemy flyer;
        flyer.kind = Arena::Enemy::Kind::Flyer;
        flyer.x = 240;
        flyer.y = 60;
        a.enemies = {walker, flyer};
        a.storm = true;
        a.storm_state = StormState::Striking;
        a.storm_x = 120;
        a.storm_y = 4;
        a.bolt = 5;

        Arena::Item ghost{Arena::ItemKind::Ghost, 70, 70};
        ghost.tag = 0;
        a.items = {ghost,
                   Arena::Item{Arena::ItemKind::Boat, 235, 152},
                   Arena::Item{Arena::ItemKind::RiceBall, 170, 152, 0, 0, kNobody, 500},
                   Arena::Item{Arena::ItemKind::OneUp, 190, 152, 0, 0, kNobody, 500},
                   Arena::Item{Arena::ItemKind::CapsuleB, 215, 152, 0, 0, kNobody, 500},
                   Arena::Item{Arena::ItemKind::Bike, 115, 152, 0, 0, kNobody, 500}};
        a.draw(*machine);
    }

    Arena::Player& seat(int p, float x, float y) { return test::seat_human(*arena, p, x, y); }
};

std::vector<u32> console_picture(tss::Machine& machine) {
    for (int line = 0; line < tss::kScreenHeight; ++line) machine.vdp.step_line(line, 1, true);
    return {machine.vdp.picture.begin(), machine.vdp.picture.end()};
}

/// The builder's picture, with or without an art pack.
std::unique_ptr<render::Frame> build_picture(const Showcase& scene, const render::ArtPack* pack) {
    const Arena& arena = *scene.arena;
    render::BuildInputs inputs;
    inputs.art = pack;
    inputs.arena = true;
    inputs.arena_sprites = arena.sprites;
    for (int t = 0; t < kSpriteTiles; ++t) inputs.tile_overrides[t] = arena.tile_override(t);
    inputs.arena_pair = arena.fist_colours;
    inputs.arena_flash_masks = arena.flash_mask;
    inputs.arena_flash_values = arena.flash_colour;
    auto builder = std::make_unique<render::Builder>();
    auto frame = std::make_unique<render::Frame>();
    render::build(*builder, *scene.machine, inputs, nullptr, *frame);
    return frame;
}

/// Its canvas with the sprites laid over it from the atlas, their shade taken as a brightness.
std::vector<u32> composite(const std::unique_ptr<render::Frame>& frame) {
    std::vector<u32> picture(tss::kScreenWidth * tss::kScreenHeight);
    for (int y = 0; y < tss::kScreenHeight; ++y)
        for (int x = 0; x < tss::kScreenWidth; ++x)
            picture[y * tss::kScreenWidth + x] =
                0xFF000000 | (frame->canvas[render::game_index(x, y)] & render::kRgbMask);
    for (auto sprite = frame->sprites.rbegin(); sprite != frame->sprites.rend(); ++sprite) {
        for (int at = 0; at < 64; ++at) {
            const int x = sprite->x + at % 8, y = sprite->y + at / 8;
            const u32 word = frame->atlas[render::atlas_index(sprite->cell, at / 8) + at % 8];
            if (!word || x < 0 || x >= tss::kScreenWidth || y < 0 || y >= tss::kScreenHeight) continue;
            u32 rgb = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8)
                rgb |= std::min(255u, static_cast<u32>(static_cast<float>(word >> shift & 0xFF) * sprite->alpha))
                       << shift;
            picture[y * tss::kScreenWidth + x] = rgb;
        }
    }
    return picture;
}

void write(const std::string& name, const std::vector<u32>& picture) {
    EXPECT_TRUE(base::write_png(test::build_path("tests/arena/" + name), picture.data(), tss::kScreenWidth,
                                tss::kScreenHeight, false));
}

TEST(ArenaPictures, FourColoursOnTheConsoleAndInTheBuilder) {
    Showcase scene;
    // The sprite table holds the first 63 pieces: the storm, P1 and most of P2's entry.
    const std::vector<u32> console = console_picture(*scene.machine);
    write("arena_sprites_console.png", console);
    EXPECT_EQ(console[136 * 256 + 36], 0xFFFF0000u);  // P1's clothes
    EXPECT_EQ(console[20 * 256 + 131], 0xFFFFFF00u);  // the bolt

    // The builder is given every piece. Its patterns show the players' bodies in their four colours.
    const auto plain = build_picture(scene, nullptr);
    write("arena_sprites_plain.png", composite(plain));
    EXPECT_EQ(plain->sprites.size(), scene.arena->sprites.size());
    EXPECT_GT(plain->sprites.size(), 63u);
    const std::array<u32, 4> bodies{0xFF0000, 0x00AAFF, 0x00FF00, 0xFFFF00};
    for (int p = 0; p < 4; ++p) {
        const int column = p == 2 ? 3 : 4;  // P3's bike faces left, so his patterns are mirrored
        const u32 word = plain->atlas[render::atlas_index(16 * p + 2, 0) + column];  // the torso's first row
        EXPECT_EQ(word & render::kRgbMask, bodies[p]) << p;
    }

    const render::ArtPack pack = test::sample_art(*scene.machine);
    const auto art = build_picture(scene, &pack);
    write("arena_sprites_art.png", composite(art));
    // With art the big fist is drawn from its shade codes in the fist's own two colours.
    const u32 fill = plain->atlas[render::atlas_index(tiles::kFistRight, 4) + 4] & render::kRgbMask;
    EXPECT_NE(art->atlas[render::atlas_index(tiles::kFistRight, 1) + 4] & render::kRgbMask,
              art->atlas[render::atlas_index(tiles::kFistRight, 4) + 4] & render::kRgbMask);
    EXPECT_EQ(plain->atlas[render::atlas_index(tiles::kFistRight, 1) + 4] & render::kRgbMask, fill);
}

}  // namespace
