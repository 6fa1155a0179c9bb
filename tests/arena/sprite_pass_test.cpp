// The sprite pass: what each player, enemy, item and the storm put into the working list, the sprite table and the
// builder's pieces.
#include <gtest/gtest.h>

#include "arena/draw/patterns.h"
#include "arena/draw/sprite_pass.h"
#include "arena/draw/tiles.h"
#include "arena/draw_fixture.h"
#include "arena/rom_layout.h"
#include "base/switch.h"

namespace {

using namespace game;

/// The fixture's art after a round start, with its tiles made.
struct Scene : test::DrawScene {
    // The base has to be built first, since it supplies the arena and the machine used here. The
    // countdown is set to 0 because a running one changes how an entering player is shaded; the
    // entry test turns it on again where it wants it.
    Scene() : test::DrawScene(test::arena_art().rom) {
        arena->make_sprite_tiles(*machine);
        arena->countdown = 0;
    }

    Arena::Player& seat(int p, float x = 100, float y = 120) { return test::seat_human(*arena, p, x, y); }

    // Runs the whole drawing pass and returns the list by value, in drawing order. Callers that
    // bind the result to a const reference keep that list alive until the end of their scope, and
    // a later draw does not change it.
    std::vector<Arena::SpriteEntry> draw() {
        arena->draw(*machine);
        return test::pass_list(*arena);
    }
};

// Keeps order and repeats, so a comparison also checks which piece comes in front of which.
std::vector<int> tiles_of(const std::vector<Arena::SpriteEntry>& list) {
    std::vector<int> tiles;
    for (const Arena::SpriteEntry& entry : list) tiles.push_back(entry.tile);
    return tiles;
}

// Consecutive tile numbers: run(181, 4) gives 181, 182, 183 and 184.
std::vector<int> run(int first, int count) {
    std::vector<int> tiles;
    for (int i = 0; i < count; ++i) tiles.push_back(first + i);
    return tiles;
}

// The left side is taken by value and extended, so neither operand in the caller changes and
// several lists can be chained.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Positions in the list follow from the counts: the cloud is at 0 to 5, the bolt at 6 and 7, the
// crown at 8 to 11, the fist at 12 to 15, and the body starts at 16. Adding or dropping a piece in
// an earlier group moves all the later indices used below.
TEST(SpritePass, ALeaderIsDrawnCrownFistBodyMarkersIconShield) {
    Scene scene;
    Arena::Player& p1 = scene.seat(0);
    p1.lives = 2;
    p1.punch = 5;
    p1.fist = 300;
    p1.bracelet = 300;
    p1.shield = 300;
    scene.seat(1, 160);
    scene.arena->wins = {1, 0, 0, 0};
    scene.arena->storm = true;
    scene.arena->storm_state = StormState::Striking;
    scene.arena->bolt = 2;
    scene.arena->cloud_tiles = {200, 201, 202, 203, 204, 205};
    scene.arena->bolt_tile = 206;

    const std::vector<Arena::SpriteEntry>& list = scene.draw();
    // A player's body tiles start at 16 times the seat, so P1 has 0 and up and P2 has 16 and up.
    // The marker tile is 177 plus the seat and appears once for each life, here twice for P1 and
    // three times for P2.
    const std::vector<int> body = {0, 1, 2, 3, 4, 5, 6};  // the punching picture has the fist's piece too
    const std::vector<int> expected =
        run(200, 6) + std::vector<int>{206, 206} + run(181, 4) + run(119, 4) + body + std::vector<int>{177, 177} +
        run(124, 4) + std::vector<int>{185, 186, 187, 187, 187, 187} + run(16, 6) + std::vector<int>{178, 178, 178};
    EXPECT_EQ(tiles_of(list), expected);

    // The cloud is at the storm's corner; P1's fist stands in front of him, his crown above his hair.
    EXPECT_EQ(list[0].x, -39);
    // The second bolt piece is at 12 + 16 + 8 = 36, one piece of 8 pixels below the first.
    EXPECT_EQ(list[7].y, 12 + 16 + 8);
    const Arena::SpriteEntry& fist = list[12];
    EXPECT_EQ(fist.x, 108);
    EXPECT_EQ(fist.y, 99);
    const Arena::SpriteEntry& crown = list[8];
    EXPECT_EQ(crown.y, 97 - 15);  // the hair's top row is the picture's second, at 120 - 24 + 1
    EXPECT_EQ(crown.x, 92);       // centred on the hair, whose pixels average x 100
}

// A tie crowns all who share the highest number of wins, while a highest number of 0 crowns
// nobody.
TEST(SpritePass, CrownsGoToEveryLeaderWithWins) {
    struct Case {
        std::array<int, 4> wins;
        std::array<bool, 4> crowned;
    };
    for (const Case& c : {Case{{2, 2, 1, 0}, {true, true, false, false}}, Case{{0, 0, 0, 0}, {}},
                          Case{{0, 0, 0, 3}, {false, false, false, true}}}) {
        Scene scene;
        for (int p = 0; p < 4; ++p) scene.seat(p, 20.0f + 60.0f * static_cast<float>(p));
        scene.arena->wins = c.wins;
        const std::vector<Arena::SpriteEntry>& list = scene.draw();
        for (int p = 0; p < 4; ++p) {
            const bool crowned = std::ranges::any_of(list, [&](const Arena::SpriteEntry& entry) {
                // The crown's first piece lies about 8 left of its player, and the seats are 60
                // apart, so the margin of 8 matches one player. For seat 1 at x 80 the crown is
                // expected near x 72.
                return entry.tile == 181 && std::abs(entry.x + 8 - (20 + 60 * p)) < 8;
            });
            EXPECT_EQ(crowned, c.crowned[p]) << p;
        }
    }
}

TEST(SpritePass, SpriteTableTakes63AndTheBuilderAll) {
    Scene scene;
    Arena& arena = *scene.arena;
    // Shots are one piece each, at x - 4: 70 on the screen, then one just left of it and one off it.
    for (int i = 0; i < 70; ++i) arena.items.push_back({Arena::ItemKind::Shot, 10.0f + 3 * i, 50, 0, 0, 0, 100});
    arena.items.insert(arena.items.begin(), {Arena::ItemKind::Shot, -5, 60, 0, 0, 0, 100});
    // Inserted at the front after the one at -5, so it comes first: the list begins with x -1,
    // then -5, then the 70 others.
    arena.items.insert(arena.items.begin(), {Arena::ItemKind::Shot, -1, 70, 0, 0, 0, 100});
    scene.draw();
    // A reference, so the check after the second draw reads the new table.
    const tss::Vram& vram = scene.machine->vdp.vram;
    // The y bytes start at the table's address, one for each sprite. From 128 on there are pairs
    // of x and tile, so sprite n has its x at 128 + 2 * n and its tile right after.
    constexpr unsigned kTable = 0x3F00;
    EXPECT_EQ(vram[kTable], 70 - 4 - 1);  // y byte one above the piece
    EXPECT_EQ(vram[kTable + 128], 0);     // x -5 is clamped to 0
    EXPECT_EQ(vram[kTable + 1], 50 - 4 - 1);
    // The first of the 70 shots moves up into place 1, with x 10 - 4 = 6. A piece at -9 ends at -2
    // and has no pixel on the screen, while the one at -5 still shows three columns.
    EXPECT_EQ(vram[kTable + 128 + 2], 6);  // the piece at -9 was left out
    EXPECT_EQ(vram[kTable + 62], 50 - 4 - 1);
    // 71 pieces are at least partly on the screen, but the table ends after 63, in places 0 to 62,
    // so that the last place can hold the end mark.
    EXPECT_EQ(vram[kTable + 63], tss::kSpriteListEnd);
    EXPECT_EQ(vram[kTable + 129], 123);

    const std::vector<render::Sprite>& pieces = arena.sprites;
    // The builder's list has neither limit: it holds all 72 pieces, with the true x of the one
    // left of the screen.
    ASSERT_EQ(pieces.size(), 72u);
    EXPECT_EQ(pieces[71].x, 10 + 3 * 69 - 4);
    EXPECT_EQ(pieces[71].order, 71);
    EXPECT_EQ(pieces[1].x, -9);

    // Few pieces: the end mark follows the last.
    arena.items.resize(3);
    scene.draw();
    EXPECT_EQ(vram[kTable + 2], tss::kSpriteListEnd);
}

TEST(SpritePass, PiecesForTheBuilder) {
    // The second argument is the piece's place in the list. The order is kept modulo 256, so 300
    // becomes 44 and orders repeat in a list of more than 256 pieces.
    const render::Sprite fist = sprite_piece({-3, 200, 121, 1.5f, -2, 0.45f}, 300);
    EXPECT_EQ(fist.x, -3);
    EXPECT_EQ(fist.y, 200);
    EXPECT_EQ(fist.cell, 121);
    EXPECT_EQ(fist.order, 300 - 256);
    EXPECT_EQ(fist.from_x, 1.5f);
    EXPECT_EQ(fist.from_y, -2);
    EXPECT_EQ(fist.alpha, 0.45f);
    EXPECT_EQ(fist.alpha_x, 128);
    EXPECT_TRUE(fist.raw);
    EXPECT_FALSE(fist.tall || fist.extra || fist.second_shift);
    // Whether a piece is raw depends on its tile: 123, the tile of the shots, is not, while 121
    // and 191 are.
    EXPECT_FALSE(sprite_piece({0, 0, 123, 0, 0, 1}, 0).raw);
    EXPECT_TRUE(sprite_piece({0, 0, 191, 0, 0, 1}, 0).raw);
}

// The entry delay runs down, so the cases read from the start of an entry to its end. During the
// countdown nothing shows at 50, the beam stands alone from 49 to 43, the body joins it at 42 with
// shade 0.12, and at 20 the body is there in full without the beam. Outside the countdown the body
// has a fixed 0.45 at both 32 and 5, and under water it is not dimmed at 5.
TEST(SpritePass, EntryBeamsInThenFadesIn) {
    struct Case {
        int delay;
        bool countdown, under_water;
        bool beam, body;
        float shade;
    };
    const std::vector<Case> cases{
        {50, true, false, false, false, 0},    {49, true, false, true, false, 0},
        {43, true, false, true, false, 0},     {42, true, false, true, true, 0.12f},
        {31, true, false, true, true, 0.5f},   {20, true, false, false, true, 1.0f},
        {5, false, false, false, true, 0.45f}, {32, false, false, true, true, 0.45f},
        {5, false, true, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        Scene scene;
        Arena::Player& player = scene.seat(0);
        player.entry_delay = c.delay;
        scene.arena->countdown = c.countdown ? 100 : 0;
        scene.arena->under_water = c.under_water;
        const std::vector<Arena::SpriteEntry>& list = scene.draw();
        // Tiles below 16 belong to P1's body, the single player in this scene.
        const auto body = std::ranges::find_if(list, [](const Arena::SpriteEntry& entry) { return entry.tile < 16; });
        EXPECT_EQ(body != list.end(), c.body) << c.delay;
        if (body != list.end()) {
            EXPECT_NEAR(body->shade, c.shade, 1e-5) << c.delay;
        }
        // The beam is made of the tile that P1's life markers use too, so the place has to tell
        // them apart.
        const bool beam = std::ranges::any_of(
            list, [](const Arena::SpriteEntry& e) { return e.tile == 177 && e.x == 97 && e.y < 100; });
        EXPECT_EQ(beam, c.beam) << c.delay;
        // The builder would slide a piece that has motion, and an entering player stands still.
        for (const Arena::SpriteEntry& entry : list) EXPECT_EQ(entry.motion_x, 0) << c.delay;
    }
}

// Hiding needs all of it together: a safe time that is running but not fresh, a life already lost
// and the right frame. The first case has all of these. The next three change one value each, the
// frame, the safe time or the lives, and the markers show again; the last has no safe time left.
TEST(SpritePass, MarkersBlinkAfterALostLife) {
    struct Case {
        int safe, frame, lives, lives_setting;
        bool shown;
    };
    for (const Case& c : {Case{100, 4, 2, 3, false}, Case{100, 3, 2, 3, true}, Case{150, 4, 2, 3, true},
                          Case{100, 4, 3, 3, true}, Case{0, 4, 1, 3, true}}) {
        Scene scene;
        Arena::Player& player = scene.seat(0);
        player.safe = c.safe;
        player.lives = c.lives;
        scene.arena->frame = c.frame;
        scene.arena->lives_setting = c.lives_setting;
        const auto markers = std::ranges::count(tiles_of(scene.draw()), 177);
        // Shown markers number exactly the lives, so a marker too many fails as well as a missing
        // one.
        EXPECT_EQ(markers, c.shown ? c.lives : 0) << c.safe << " " << c.frame << " " << c.lives;
    }
}

// Safety dims a player to 0.45, or brightens him to 1.55 under water, and powder cancels this. A
// blinking ride goes to 0.35 and wins over safety, as the Whirlskiff case shows with safe at 10. A
// ride blinks after a knock and when its timer is at 120 or less, in different rhythms: at frame 6
// the knocked bike is bright while the expiring Whirlskiff is dim.
TEST(SpritePass, SafePlayersAndBlinkingRidesAreDimmed) {
    struct Case {
        int safe, powder;
        Arena::Ride ride;
        int ride_knock, ride_timer, frame;
        bool under_water;
        float shade;
    };
    const std::vector<Case> cases{
        {10, 0, Arena::Ride::OnFoot, 0, 0, 0, false, 0.45f}, {10, 0, Arena::Ride::OnFoot, 0, 0, 0, true, 1.55f},
        {10, 5, Arena::Ride::OnFoot, 0, 0, 0, false, 1.0f},  {0, 0, Arena::Ride::Bike, 5, 900, 3, false, 0.35f},
        {0, 0, Arena::Ride::Bike, 5, 900, 6, false, 1.0f},   {10, 0, Arena::Ride::Whirlskiff, 0, 120, 6, false, 0.35f},
        {0, 0, Arena::Ride::Boat, 0, 121, 6, false, 1.0f},
    };
    for (const Case& c : cases) {
        Scene scene;
        Arena::Player& player = scene.seat(0);
        player.safe = c.safe;
        player.powder = c.powder;
        player.ride = c.ride;
        player.ride_knock = c.ride_knock;
        player.ride_timer = c.ride_timer;
        scene.arena->frame = c.frame;
        scene.arena->under_water = c.under_water;
        const std::vector<Arena::SpriteEntry>& list = scene.draw();
        ASSERT_FALSE(list.empty());
        EXPECT_FLOAT_EQ(list[0].shade, c.shade) << static_cast<int>(c.ride) << " " << c.frame;
    }
}

TEST(SpritePass, LabelStaysOnTheScreen) {
    // A player near the top: markers at 7 - 6, or below the icon's room at 29 - 6, and then they do not move up.
    for (const bool icon : {false, true}) {
        Scene scene;
        Arena::Player& player = scene.seat(0, 100, 20);
        // The body's motion is y minus prev_y, 20 - 23 = -3. The markers are held at the edge of
        // the screen and would seem to slide if they took that motion over.
        player.prev_y = 23;
        player.bracelet = icon ? 500 : 0;
        const std::vector<Arena::SpriteEntry>& list = scene.draw();
        const auto marker = std::ranges::find(list, 177, &Arena::SpriteEntry::tile);
        ASSERT_NE(marker, list.end());
        EXPECT_EQ(marker->y, icon ? 23 : 1);
        EXPECT_EQ(marker->motion_y, 0);
        EXPECT_EQ(list[0].motion_y, -3);
    }
}

// The figure stands at out_x and out_fall, not at the player's own x and y, and each piece carries
// an upward motion of 1.25. Seat 2 starts at tile 32, and with no lives left there is no marker
// tile 179 in the list.
TEST(SpritePass, KnockedOutFigureRisesWithoutLives) {
    Scene scene;
    Arena::Player& player = scene.seat(2);
    player.lives = 0;
    player.out = 9;
    player.out_x = 50;
    player.out_fall = 80;
    const std::vector<Arena::SpriteEntry>& list = scene.draw();
    EXPECT_EQ(tiles_of(list), run(32, 7) + std::vector<int>{38});
    for (const Arena::SpriteEntry& entry : list) {
        EXPECT_EQ(entry.motion_x, 0);
        EXPECT_EQ(entry.motion_y, -1.25f);
    }
    EXPECT_EQ(list[0].x, 50 - 8);
    EXPECT_EQ(list[0].y, 80 - 24);

    // The same figure with lives left gets its markers, one for each of them.
    player.lives = 2;
    EXPECT_EQ(std::ranges::count(tiles_of(scene.draw()), 179), 2);
}

// Seat 1 owns tiles 16 to 31, and the flash is painted into those tiles with an entry from the
// level's colours. P2's own body colour, entry 8 of the sprite colours, can therefore stay as it
// is.
TEST(SpritePass, PowderFlashesTheBody) {
    Scene scene;
    Arena::Player& player = scene.seat(1);
    player.powder = 500;
    scene.arena->frame = 5;  // the second flash colour, yellow 0x0F: entry 2 of the level
    scene.draw();
    EXPECT_EQ(scene.arena->flash_index, (std::array<int, 4>{kNoColour, 2, kNoColour, kNoColour}));
    // P2's clothes (entry 1 in the art) show the flash colour in his slot, and the builder learns where.
    const TilePixels torso = read_tile(scene.machine->vdp, 16 + 2);
    EXPECT_EQ(torso[4], 2);
    // Bit k of the mask stands for pixel k: 0xF0 marks pixels 4 to 7 of the first row, which
    // agrees with the flash colour read at pixel 4. The neighbouring tile 16 + 1 has no clothes
    // pixels, so its mask stays 0.
    EXPECT_EQ(scene.arena->flash_mask[16 + 2] & 0xFF, 0xF0u);
    EXPECT_EQ(scene.arena->flash_colour[16 + 2], 2);
    EXPECT_EQ(scene.arena->flash_mask[16 + 1], 0u);
    EXPECT_EQ(scene.machine->vdp.cram[16 + 8], 0x38);  // the body colours are written back each frame
}

TEST(SpritePass, DrawLogOnlyForPlayersHurtOrInTheAir) {
    const base::SwitchOverride log("VO_ARENA_DRAWLOG");
    Scene scene;
    scene.seat(0);
    // The switch is already on for this first draw, so the silence comes from a player who is
    // unhurt and on the ground. Each capture ends when it is read and has to be started again.
    testing::internal::CaptureStderr();
    scene.draw();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    scene.arena->players[0].on_ground = false;
    scene.arena->frame = 7;
    testing::internal::CaptureStderr();
    scene.draw();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "draw f7 P1 x 100.00 lx 100.00 mvx 0.00 right 1 d 8f15 hurt 0 fly 0 ground 0 poison 0 safe 0 vx 0.00\n");
}

// Pins the tiles of each kind together with the limits for blinking: a lying item is steady at
// timer 121 and blinks from 120 on, a turret is steady at 61 and blinks from 60 on. The ghost, the
// waves and the thrown capsules show at timer 5, so they do not follow this rule.
TEST(SpritePass, ItemsBlinkAndObjectsTakeTheirTiles) {
    struct Case {
        Arena::Item item;
        std::vector<int> tiles;
    };
    // The tag is set apart from the braces, which fill the fields up to the timer. The defaults
    // give an item that nobody owns and that has no tag.
    const auto item = [](Arena::ItemKind kind, int timer, float vx = 0, int owner = kNobody, int tag = -1) {
        Arena::Item made{kind, 100, 100, vx, 0, owner, timer};
        made.tag = tag;
        return made;
    };
    // A few cases choose a tile by something other than the kind. A wave takes 133 moving right
    // and 132 moving left. A thrown capsule takes its picture from the tag. A turret's shot uses
    // its owner's body tiles, so owner 2 moving right gives 2 * 16 + 14 = 46 and 47, and owner 7,
    // who is no seat, falls back to P1's 12 and 13. Kind 10 looks like the Whirlskiff and kind 21
    // draws nothing.
    const std::vector<Case> cases{
        {item(Arena::ItemKind::OneUp, 121), run(128, 4)},
        {item(Arena::ItemKind::OneUp, 120), {}},
        {item(Arena::ItemKind::OneUp, 119), run(128, 4)},
        {item(Arena::ItemKind::RiceBall, 500), run(112, 3)},
        {item(Arena::ItemKind::Powder, 500), {164, 176, 165, 166}},
        {item(Arena::ItemKind::Cane, 500), {162, 163}},
        {item(Arena::ItemKind::Bike, 500), run(154, 4)},
        {item(Arena::ItemKind::Whirlskiff, 500), run(158, 4)},
        {item(static_cast<Arena::ItemKind>(10), 500), run(158, 4)},
        {item(Arena::ItemKind::Wave, 5, 1), {133}},
        {item(Arena::ItemKind::Wave, 5, -1), {132}},
        {item(Arena::ItemKind::Debris, 8, 0, 24), {137}},
        {item(Arena::ItemKind::ThrownCapsule, 5, 0, 0, 1), run(167, 4)},
        {item(Arena::ItemKind::ThrownCapsule, 5, 0, 0, 2), run(171, 4)},
        {item(Arena::ItemKind::Turret, 61), run(167, 4)},
        {item(Arena::ItemKind::Turret, 60), {}},
        {item(Arena::ItemKind::TurretShot, 5, 1, 2), {46, 47}},
        {item(Arena::ItemKind::TurretShot, 5, -1, 7), {12, 13}},
        {item(Arena::ItemKind::Ghost, 5), {140, 141, 142, 143}},
        {item(static_cast<Arena::ItemKind>(21), 500), {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.arena->items = {c.item};
        EXPECT_EQ(tiles_of(scene.draw()), c.tiles) << static_cast<int>(c.item.kind) << " " << c.item.timer;
    }
}

// The tag is the seat being chased. At the same x of 150 the ghost faces right, and one pixel
// further right, at 151, it turns left towards the player. It is found at index 9, after P2's six
// body pieces and three markers.
TEST(SpritePass, GhostFacesThePlayerItChases) {
    Scene scene;
    scene.seat(1, 150);
    Arena::Item ghost{Arena::ItemKind::Ghost, 150, 60};
    ghost.tag = 1;
    scene.arena->items = {ghost};
    const std::vector<Arena::SpriteEntry> right = scene.draw();
    const std::vector<int> expected = run(16, 6) + std::vector<int>{178, 178, 178, 148, 147, 150, 149};
    EXPECT_EQ(tiles_of(right), expected);
    EXPECT_EQ(right[9].x, 150 - 8);
    EXPECT_EQ(right[9].y, 60 - 8);
    scene.arena->items[0].x = 151;
    EXPECT_EQ(scene.draw()[9].tile, 140);
}

TEST(SpritePass, ACompactLayoutPastEightPiecesShowsItsFirstEight) {
    // Nine heights, then nine pairs: the pairs begin after the ninth height, not after the eighth.
    test::RomFixture art = test::arena_art();
    constexpr u32 kNine = 0x9600;
    std::vector<test::Piece> pieces;
    // A piece is given as y, x and tile, so piece i lies 2 * i to the right and i down. The
    // different steps would show the two being swapped.
    for (int i = 0; i < 9; ++i) pieces.push_back({i, 2 * i, i});
    art.compact(kNine, pieces);
    // Both entries lead to the same layout, so it does not matter which step of the animation is
    // drawn.
    art.table(art::kGhostLeft, {kNine, kNine});
    // The art was changed, so the test builds the plain fixture from it and repeats what Scene
    // does after construction.
    test::DrawScene scene(art.rom);
    scene.arena->make_sprite_tiles(*scene.machine);
    scene.arena->countdown = 0;
    scene.arena->items = {Arena::Item{Arena::ItemKind::Ghost, 150, 60}};
    scene.arena->draw(*scene.machine);
    const std::vector<Arena::SpriteEntry> list = test::pass_list(*scene.arena);
    ASSERT_EQ(list.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list[i].x, 150 + 2 * i - 8) << i;
        EXPECT_EQ(list[i].y, 60 + i - 8) << i;
        EXPECT_EQ(list[i].tile, tiles::kGhost + i) << i;
    }
}

// The boats use the three tile slots after the four players' ones, 64, 80 and 96 and up, and the
// fourth boat finds no slot and is not drawn. Tile 9 of a slot is used three times in each
// picture.
TEST(SpritePass, AtMostThreeBoatsLie) {
    Scene scene;
    for (int i = 0; i < 4; ++i) {
        Arena::Item boat{Arena::ItemKind::Boat, 30.0f + 50 * i, 150};
        boat.timer = 3;  // boats do not blink
        scene.arena->items.push_back(boat);
    }
    const std::vector<int> tiles = tiles_of(scene.draw());
    const std::vector<int> boat = {0, 1, 2, 3, 4, 5, 9, 9, 9};
    std::vector<int> expected;
    for (int slot = 4; slot < 7; ++slot)
        for (int tile : boat) expected.push_back(16 * slot + tile);
    EXPECT_EQ(tiles, expected);
    // The boat's hull takes the boat's own body entry 11 where the art has the hero's.
    EXPECT_EQ(read_tile(scene.machine->vdp, 64 + 2)[4], 11);
}

// On the frame of the defeat the first piece is still tile 70. The puff then has two steps of 16
// frames, tile 72 for frames 1 to 16 and tile 73 for 17 to 32, and is gone at 33. With the old
// rule a defeated enemy shows nothing, not even on the first frame.
TEST(SpritePass, EnemiesPuffAfterADefeat) {
    struct Case {
        int since;
        bool old;
        int tile;  ///< the first piece's, -1 for none
    };
    const std::vector<Case> cases{{0, false, 70},  {1, false, 72},  {16, false, 72}, {17, false, 73},
                                  {32, false, 73}, {33, false, -1}, {0, true, -1},   {5, true, -1}};
    // The optional holds the switch for one case: it is built in place or left empty, and ends
    // with the turn of the loop.
    for (const Case& c : cases) {
        const std::optional<base::SwitchOverride> old =
            c.old ? std::optional<base::SwitchOverride>{std::in_place, "VO_ARENA_PUFF_OLD"} : std::nullopt;
        Scene scene;
        Arena& arena = *scene.arena;
        // Numbers that follow the index, so a tile in the list tells which entry of the map it
        // came from.
        for (int t = 0; t < 4; ++t) arena.enemy_tile[t] = 70 + t;
        arena.enemy_tile[1] = kNoTile;
        Arena::Enemy enemy;
        enemy.x = 60;
        enemy.y = 100;
        enemy.dead = 100;
        enemy.defeat_frame = 200;
        enemy.defeat_x = 30;
        enemy.defeat_y = 40;
        arena.frame = 200 + c.since;
        arena.enemies = {enemy};
        const std::vector<Arena::SpriteEntry>& list = scene.draw();
        EXPECT_EQ(list.empty() ? -1 : list[0].tile, c.tile) << c.since << c.old;
        if (c.tile == 70) {
            EXPECT_EQ(list.size(), 3u);  // the unmapped tile is left out
        }
        if (c.tile == 72) {
            // The puff stays where the defeat happened, at x 30, and not at the enemy's present x
            // of 60.
            EXPECT_EQ(list[0].x, 30);
        }
    }
}

TEST(SpritePass, WalkersFaceLeftOnlyWhileMovingLeft) {
    // A walker that stands still takes the same table as one moving right, so the sign has to be
    // strictly negative for the left one.
    for (const float vx : {-0.5f, 0.0f, 0.5f}) {
        test::RomFixture rom = test::arena_art();
        rom.table(rom_layout::sprite_set::kWalkerLeft, {0x9440});  // a two-piece layout, to tell the tables apart
        test::DrawScene scene{rom.rom};
        Arena& arena = *scene.arena;
        for (int t = 0; t < 4; ++t) arena.enemy_tile[t] = 70 + t;
        Arena::Enemy walker;
        walker.x = 60.4f;
        walker.y = 100.5f;
        walker.vx = vx;
        arena.enemies = {walker};
        arena.draw(*scene.machine);
        const std::vector<Arena::SpriteEntry> list = test::pass_list(arena);
        EXPECT_EQ(list.size(), vx < 0 ? 2u : 4u) << vx;
        // Places are rounded to the nearest pixel with halves going up: x 60.4 gives 60 and y
        // 100.5 gives 101. The motion keeps the exact speed.
        EXPECT_EQ(list[0].x, 60 - 8);
        EXPECT_EQ(list[0].y, 101 - (vx < 0 ? 8 : 16));
        EXPECT_EQ(list[0].motion_x, vx);
    }
}

}  // namespace

namespace {

using namespace game;

// The pieces are cleared under either rule. The marks of the flash are cleared too, unless
// VO_ARENA_FLASH_OLD is on, in which case tile 20 keeps its mask of 5 and its colour of 2.
TEST(SpritePass, ARoundStartForgetsTheLastRoundsPieces) {
    for (const bool old : {false, true}) {
        const std::optional<base::SwitchOverride> keep =
            old ? std::optional<base::SwitchOverride>{std::in_place, "VO_ARENA_FLASH_OLD"} : std::nullopt;
        const auto owned = std::make_unique<Arena>();
        Arena& arena = *owned;
        arena.sprites.resize(3);
        arena.flash_mask[20] = 5;
        arena.flash_colour[20] = 2;
        arena.clear_round_pictures();
        EXPECT_TRUE(arena.sprites.empty());
        EXPECT_EQ(arena.flash_mask[20], old ? 5u : 0u);
        EXPECT_EQ(arena.flash_colour[20], old ? 2 : 0);
    }
}

}  // namespace

namespace {

using namespace game;

TEST(SpritePass, PoseFollowsRideActionAndFacing) {
    // Each layout has a piece count of its own, so the count of P1's pieces tells which one was drawn.
    test::RomFixture rom;
    rom.tile_set(1, {test::pixels_of({"11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
                                      "11111111", "11111111"})});
    // Stacks the given number of pieces 8 pixels apart, all with the same solid tile, so none is
    // lost for being empty and the count in the list equals the count asked for.
    const auto layout = [&](u32 at, int count) {
        std::vector<test::Piece> pieces;
        for (int i = 0; i < count; ++i) pieces.push_back({0, 8 * i, 0});
        rom.layout(at, 1, pieces);
    };
    constexpr u32 kOther = 0x9600;
    // The counts fit the room between neighbouring layouts.
    layout(art::kAirLeft, 1);
    layout(art::kAirRight, 2);
    layout(art::kCrouchLeft, 3);
    layout(art::kCrouchRight, 4);
    layout(art::kStandLeft, 5);
    layout(art::kPunchLeft, 6);
    layout(art::kBike, 7);
    layout(art::kStandRight, 8);
    layout(art::kPunchRight, 9);
    layout(art::kBikeBounce, 10);
    layout(art::kBoat, 11);
    layout(kOther, 12);
    // The second entry is the odd one out, so a count of 12 proves that the walking or rotor frame
    // chose it. The other entries are the standing picture with 8 pieces.
    rom.table(art::kWalkRight, {art::kStandRight, kOther, art::kStandRight, art::kStandRight}, 0);
    rom.table(art::kRotorRight, {art::kStandRight, kOther});

    struct Case {
        const char* what;
        void (*set)(Arena::Player&);
        int pieces;
    };
    // The cases fix which state wins. A punch beats being in the air. The big fist shows the
    // punching picture when standing, but gives way to crouching on the ground and to the air
    // picture when both apply, and it needs fist above 0. Walking starts above a speed of 0.05.
    // The bike bounces at ride_anim 6 but not at 5, and the boat has a single picture for both
    // directions.
    const std::vector<Case> cases{
        {"standing", [](Arena::Player&) {}, 8},
        {"facing left", [](Arena::Player& p) { p.facing = 0; }, 5},
        {"punching", [](Arena::Player& p) { p.punch = 3; }, 9},
        {"punching left in the air", [](Arena::Player& p) { p.punch = 3, p.facing = 0, p.on_ground = false; }, 6},
        {"big fist out", [](Arena::Player& p) { p.fist_punch = 3, p.fist = 50; }, 9},
        {"big fist out crouching", [](Arena::Player& p) { p.fist_punch = 3, p.fist = 50, p.crouch = true; }, 4},
        {"big fist out crouching in the air",
         [](Arena::Player& p) { p.fist_punch = 3, p.fist = 50, p.crouch = true, p.on_ground = false; }, 2},
        {"fist punch without the fist", [](Arena::Player& p) { p.fist_punch = 3; }, 8},
        {"in the air facing left", [](Arena::Player& p) { p.on_ground = false, p.facing = 0; }, 1},
        {"crouching", [](Arena::Player& p) { p.crouch = true; }, 4},
        {"crouching facing left", [](Arena::Player& p) { p.crouch = true, p.facing = 0; }, 3},
        {"walking", [](Arena::Player& p) { p.vx = 0.06f, p.walk_frame = 5; }, 12},
        {"barely moving", [](Arena::Player& p) { p.vx = 0.05f, p.walk_frame = 5; }, 8},
        {"bike", [](Arena::Player& p) { p.ride = Arena::Ride::Bike, p.ride_anim = 5; }, 7},
        {"bike bouncing", [](Arena::Player& p) { p.ride = Arena::Ride::Bike, p.ride_anim = 6; }, 10},
        {"Whirlskiff", [](Arena::Player& p) { p.ride = Arena::Ride::Whirlskiff, p.rotor_frame = 3; }, 12},
        {"boat facing left", [](Arena::Player& p) { p.ride = Arena::Ride::Boat, p.facing = 0; }, 11},
    };
    for (const Case& c : cases) {
        test::DrawScene scene{rom.rom};
        // A plain standing state, with no entry running and no motion. The case is applied after
        // it, so each case names just what it changes.
        Arena::Player& player = scene.arena->players[0];
        player.kind = PlayerKind::Human;
        player.x = player.prev_x = 100;
        player.y = player.prev_y = 100;
        player.on_ground = true;
        player.entry_delay = 0;
        player.ride_timer = 500;
        c.set(player);
        scene.arena->draw(*scene.machine);
        const std::vector<Arena::SpriteEntry> list = test::pass_list(*scene.arena);
        // Counts P1's body tiles alone; his markers and the pieces of the big fist have tiles of
        // 16 and above.
        EXPECT_EQ(std::ranges::count_if(list, [](const Arena::SpriteEntry& e) { return e.tile < 16; }), c.pieces)
            << c.what;
    }
}

}  // namespace

namespace {

using namespace game;

TEST(SpritePass, TurretShotAndShieldTilesChangeEveryFrame) {
    struct Case {
        int frame;
        int shot;  ///< the first of the two ROM tiles
        u8 shield;
    };
    // The shot's pair of tiles changes between frames 4 and 5. The shield goes through the colours
    // 1, 3 and 12 and starts over at frame 6; it still has 12 at frame 5, so the two do not change
    // together.
    for (const Case& c : {Case{0, 0, 1}, Case{2, 0, 3}, Case{4, 0, 12}, Case{5, 2, 12}, Case{6, 2, 1}}) {
        Scene scene;
        scene.arena->frame = c.frame;
        scene.draw();
        const tss::Vdp& vdp = scene.machine->vdp;
        const ByteSpan rom = scene.arena->rom;
        for (int p = 0; p < 4; ++p) {
            for (int k = 0; k < 4; ++k) {
                // Places 12 and 13 of a player's slot hold the pair as it is in the ROM, and 14
                // and 15 the same pair mirrored for shots to the right. P1 keeps colour entry 1,
                // and the others get their body's entry, 8, 9 and 10.
                TilePixels expected = rom_tile(rom, art::kTurretShotTiles + 32 * static_cast<u32>(c.shot + k % 2));
                for (u8& pixel : expected) {
                    if (pixel == 1 && p > 0) pixel = static_cast<u8>(p + 7);  // the body's entry
                }
                EXPECT_EQ(read_tile(vdp, 16 * p + 12 + k), k < 2 ? expected : mirrored(expected)) << c.frame << p << k;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const TilePixels mask = rom_tile(rom, art::kShieldTiles + 32 * static_cast<u32>(k));
            const TilePixels shown = read_tile(vdp, 185 + k);
            // The ROM tile serves as a mask: a pixel that is not 0 takes the frame's colour,
            // whatever its own value, and 0 stays clear.
            for (int at = 0; at < 64; ++at) EXPECT_EQ(shown[at], mask[at] ? c.shield : 0) << c.frame << k << at;
        }
    }
}

}  // namespace

namespace {

using namespace game;

TEST(SpritePass, PicturesWhollyAboveOrLeftOfTheirOriginStandOnTheirLowestPiece) {
    test::RomFixture rom = test::arena_art();
    // Every piece lies left of and above the origin: the pieces reach x -4 and y -8, past which nothing shows.
    rom.layout(0x9600, 1, {{-24, -20, 0}, {-16, -12, 1}});
    rom.compact(0x9640, {{-24, 0, 0}, {-32, 8, 1}});
    rom.table(rom_layout::sprite_set::kSpiky, {0x9640});
    test::DrawScene scene{rom.rom};
    Arena& arena = *scene.arena;

    std::vector<Arena::SpriteEntry> pieces;
    // The layout is put down directly, without a whole draw, so the list holds the pieces of this
    // picture and nothing else.
    Pass pass{arena, *scene.machine, pieces};
    Arena::put_layout(pass, 0x9600, 0, 0, 100.5f, 120, false, false, 0, false);
    ASSERT_EQ(pass.list.size(), 2u);
    // x = 101 - trunc(-4 / 2) + offset, y = 120 + offset - (-8)
    EXPECT_EQ(pass.list[0].x, 101 + 2 - 20);
    // Moving the picture by its bottom edge sets its lowest piece on the given y: that piece
    // starts at 112 and ends at 120. Without the shift the figure would float 8 pixels above its
    // floor.
    EXPECT_EQ(pass.list[0].y, 120 - 24 + 8);
    EXPECT_EQ(pass.list[1].x, 101 + 2 - 12);
    EXPECT_EQ(pass.list[1].y, 120 - 16 + 8);

    for (int t = 0; t < 4; ++t) arena.enemy_tile[t] = 70 + t;
    Arena::Enemy spiky;
    spiky.kind = Arena::Enemy::Kind::Spiky;
    spiky.x = 60;
    spiky.y = 100;
    arena.enemies = {spiky};
    arena.draw(*scene.machine);
    const std::vector<Arena::SpriteEntry> list = test::pass_list(arena);
    ASSERT_EQ(list.size(), 2u);
    // The same rule for a compact layout: the piece at -24 ends at -16, so the picture moves down
    // by 16, and the piece goes from 92 to 100, the enemy's y.
    EXPECT_EQ(list[0].y, 100 - 24 + 16);  // the lowest piece ends at -16
    EXPECT_EQ(list[1].y, 100 - 32 + 16);
}

}  // namespace
