// The game's objects in the side areas, and how the picture's sprites move from one picture to the next.
#include <gtest/gtest.h>

#include <optional>

#include "base/strings.h"
#include "base/switch.h"
#include "render/picture/stage.h"
#include "render/title/pictures.h"

namespace test {
namespace {

using namespace render;

// Where the entity table starts unless a test calls move_table; Field stores it in the game's
// pointer, and the member table begins with the same value.
constexpr u16 kTable = 0xC300;
constexpr u16 kWalker = 0x9000;  ///< a layout of one sprite, pattern 5, one line below the object
constexpr u8 kWalkerTile = 5;

std::pair<int, int> place(const Sprite& sprite) { return {sprite.x, sprite.y}; }
std::pair<int, int> place(int x, int y) { return {x, y}; }

/// A stage whose game keeps an object table and draws sprites.
struct Field : Stage {
    // The machine begins with an empty sprite list and an entity count of 2, slots 0 and 1, so a
    // test that fills a higher slot must raise the count itself.
    Field() {
        for (tss::LineRecord& line : machine->vdp.lines) line.regs[5] = 0x7E;  // sprites at 0x3F00
        end_sprites(0);
        machine->set_ram_word(ram::kEntityTablePointer, kTable);
        machine->ram_at(ram::kEntityCount) = 2;
        write_layout(kWalker, {{0, 0, kWalkerTile}});
    }

    struct PieceBytes {
        s8 x, y;
        u8 tile;
    };
    /// At a Z80 address of the layouts' bank.
    void write_layout(u16 address, std::initializer_list<PieceBytes> pieces) {
        // The address keeps only its low 14 bits. The layout is the count, a byte left alone, all
        // the y offsets, then pairs of x offset and pattern. With one piece y is byte 2, x byte 3
        // and the pattern byte 4; with two, the y offsets are bytes 2 and 3 and the pairs begin at
        // 4.
        u8* bytes = &machine->rom[0x8000 + (address & 0x3FFF)];
        const auto count = static_cast<int>(pieces.size());
        bytes[0] = static_cast<u8>(count);
        int i = 0;
        for (const PieceBytes& piece : pieces) {
            bytes[2 + i] = static_cast<u8>(piece.y);
            bytes[2 + count + 2 * i] = static_cast<u8>(piece.x);
            bytes[3 + count + 2 * i] = piece.tile;
            ++i;
        }
    }

    /// An object at a game position, which may lie off the game's screen.
    void set_object(int slot, u8 type, int x, int y, u16 layout = kWalker) {
        u8* record = &machine->ram_at(table + slot * ram::entity::kSize);
        // The page counts up to the left and the byte holds the rest: on a screen 256 wide, x 300
        // becomes page -1 with x 44, and x -70 becomes page 1 with x 186. The two signs need their
        // own sums because C++ division drops towards zero and the rest must stay between 0 and
        // 255.
        const int page_x = x >= 0 ? -(x / kGameWidth) : (kGameWidth - 1 - x) / kGameWidth;
        // Downwards the page counts up instead: on 192 lines y 200 is page 1 with y 8, and y -1 is
        // page -1 with y 191.
        const int page_y = y >= 0 ? y / kGameHeight : -((kGameHeight - 1 - y) / kGameHeight);
        record[ram::entity::kKind] = type;
        record[ram::entity::kLayout] = static_cast<u8>(layout);
        record[ram::entity::kLayout + 1] = static_cast<u8>(layout >> 8);
        record[ram::entity::kPageX] = static_cast<u8>(page_x);
        record[ram::entity::kX] = static_cast<u8>(x + page_x * kGameWidth);
        record[ram::entity::kPageY] = static_cast<u8>(page_y);
        record[ram::entity::kY] = static_cast<u8>(y - page_y * kGameHeight);
    }
    void clear_object(int slot) { machine->ram_at(table + slot * ram::entity::kSize) = 0; }
    // Changes the game's pointer and the member together, so that set_object and clear_object keep
    // writing where the game looks. Records already written are not carried over, so the move has
    // to come before set_object.
    void move_table(u16 address) {
        table = address;
        machine->set_ram_word(ram::kEntityTablePointer, address);
    }

    /// Sprite `index` of the console's table, with its top-left corner at a game position.
    void set_sprite(int index, int x, int y, u8 tile) {
        u8* sprites = &machine->vdp.frame_vram[0x3F00];
        // The console shows a sprite one line below the y it stores, hence the 1 taken off. This
        // may overwrite the marker that ended the list, so end_sprites has to follow with the new
        // count.
        sprites[index] = static_cast<u8>(y - 1);
        sprites[tss::kSpritePairsOffset + 2 * index] = static_cast<u8>(x);
        sprites[tss::kSpritePairsOffset + 2 * index + 1] = tile;
    }
    void end_sprites(int count) { machine->vdp.frame_vram[0x3F00 + count] = tss::kSpriteListEnd; }

    /// The sprites that the builder added beside the game's own.
    std::vector<Sprite> added() const {
        std::vector<Sprite> sprites;
        std::ranges::copy_if(frame().sprites, std::back_inserter(sprites), &Sprite::extra);
        return sprites;
    }

    u16 table = kTable;
};

TEST(Objects, OneFirstSeenBesideTheScreenFadesInOverTwelvePicturesAndDissolvesInTwelveWhenDropped) {
    Field stage;
    stage.look_at(200, 0);
    stage.set_object(1, 0x30, 300, 100);
    EXPECT_TRUE(stage.next().sprites.empty()) << "the table is read a picture late";
    for (int picture = 1; picture <= 13; ++picture) {
        stage.next();
        const std::vector<Sprite> added = stage.added();
        ASSERT_EQ(added.size(), 1u) << picture;
        EXPECT_EQ(place(added[0]), place(300, 101));
        EXPECT_FLOAT_EQ(added[0].alpha, std::min(picture, 12) / 12.0f) << picture;
        EXPECT_EQ(added[0].alpha_x, 300);
    }

    // The clearing is seen a picture late as well, so one more picture is opaque. Then alpha runs
    // from 11/12 down to 0: the twelfth picture still holds the sprite, wholly transparent, and
    // the one after it has neither sprite nor ghost.
    stage.clear_object(1);
    EXPECT_EQ(stage.next().sprites.at(0).alpha, 1) << "the game still had it in the last picture";
    for (int picture = 1; picture <= 12; ++picture) {
        stage.next();
        const std::vector<Sprite> added = stage.added();
        ASSERT_EQ(added.size(), 1u) << picture;
        EXPECT_EQ(place(added[0]), place(300, 101)) << "it stays where it was";
        EXPECT_FLOAT_EQ(added[0].alpha, 1 - picture / 12.0f) << picture;
    }
    EXPECT_TRUE(stage.next().sprites.empty());
    EXPECT_TRUE(stage.builder->entities.ghosts.empty());
}

TEST(Objects, OneOnTheGamesScreenOrSeenRightAfterAResetShowsAtOnce) {
    Field stage;
    stage.set_object(1, 0x30, 100, 100);
    stage.set_sprite(0, 101, 102, kWalkerTile);  // a pixel off the object's piece on both axes
    stage.end_sprites(1);
    // The first of the two pictures only lets the layer take in the table. From then on the piece
    // at (100, 101) must be matched with the game's sprite at (101, 102), or the object would be
    // drawn a second time as an extra.
    stage.run(2);
    for (int picture = 0; picture < 3; ++picture) {
        const Frame& frame = stage.next();
        ASSERT_EQ(frame.sprites.size(), 1u) << "the game draws it";
        EXPECT_FALSE(frame.sprites[0].extra);
        EXPECT_EQ(frame.sprites[0].alpha, 1);
        EXPECT_EQ(frame.sprites[0].object_id, 1u) << "the game's sprite is known as the object's";
    }

    // The same object beside the screen, but first seen in a new level's map.
    Field fresh;
    fresh.look_at(200, 0);
    fresh.set_object(1, 0x30, 300, 100);
    fresh.next();
    // Replacing the map between the two pictures makes the object's first appearance fall together
    // with the new level, so the fade is skipped: alpha is 1 at once, not 1/12.
    fresh.builder->tracker.map = make_level_map(128, 24);
    fresh.next();
    ASSERT_EQ(fresh.added().size(), 1u);
    EXPECT_EQ(fresh.added()[0].alpha, 1);
}

TEST(Objects, OneThatGoesOutOfViewIsLoggedAtTheWholePixelWhereItWas) {
    const base::SwitchOverride debug{"VO_ENT_DEBUG", "1"};
    Field stage;
    stage.set_object(1, 0x30, 600, 100);
    // set_object leaves the fractions alone, so they can be added after it. 0xC0 is three quarters
    // of a pixel; rounding would log 601,101, while the log must keep the whole pixel 600,100.
    stage.machine->ram_at(kTable + ram::entity::kSize + ram::entity::kXFraction) = 0xC0;
    stage.machine->ram_at(kTable + ram::entity::kSize + ram::entity::kYFraction) = 0xC0;
    stage.run(2);
    stage.clear_object(1);
    testing::internal::CaptureStderr();
    stage.run(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("gone k1 type 30 at 600,100 seen "), std::string::npos) << log;
}

TEST(Objects, ATableThatRunsPastTheGamesMemoryIsNotRead) {
    // The memory ends at 0xDFFF. From 0xDFC0 that leaves 64 bytes, enough for the two records of
    // the entity count; from 0xDFF0 it leaves 16, too few, and then no sprite is added.
    for (const auto& [address, read] : {std::pair<u16, bool>{0xDFC0, true}, {0xDFF0, false}}) {
        Field stage;
        stage.look_at(200, 0);
        stage.move_table(address);
        stage.set_object(1, 0x30, 300, 100);
        stage.run(2);
        EXPECT_EQ(stage.added().size(), read ? 1u : 0u) << address;
    }
}

TEST(Objects, OneWaitingInsideRockBesideTheScreenShowsOnlyOnceItMovesAndThenFadesIn) {
    Field stage;
    stage.look_at(200, 0);
    stage.fill(62, 12, 3, 3, kRock | kGround);  // around level (504, 105), the middle of its sprite
    stage.set_object(1, 0x30, 300, 100);
    for (int picture = 0; picture < 4; ++picture) EXPECT_TRUE(stage.next().sprites.empty()) << picture;

    // Three pixels to the left the sprite's middle is at level x 501, still within the rock's 496
    // to 519, so it is the movement and not open space that makes it show. The next picture still
    // reads the old place; the fade then begins at 1/12.
    stage.set_object(1, 0x30, 297, 100);
    stage.next();
    for (const float alpha : {1 / 12.0f, 2 / 12.0f}) {
        stage.next();
        ASSERT_EQ(stage.added().size(), 1u);
        EXPECT_FLOAT_EQ(stage.added()[0].alpha, alpha);
    }
}

TEST(Objects, ADroppedWalkerGoesOnUntilItMeetsAWallOrALedge) {
    const base::SwitchOverride go_on{"VO_GHOST_GO_ON"};
    struct Case {
        const char* name;
        int floor_columns;
        bool wall;
        int last_x;  ///< where it dissolves
    };
    // Wall and ledge both stop it at 256, where the sprite reaches to x 263: the wall begins at
    // 264, and a floor of 33 columns ends there. In the open case 10000 is out of reach, so the
    // ghost stays opaque for all eight pictures.
    for (const Case& c :
         {Case{"wall", 128, true, 256}, Case{"ledge", 33, false, 256}, Case{"open", 128, false, 10000}}) {
        Field stage;
        stage.fill(0, 20, c.floor_columns, 4, kRock | kGround);
        if (c.wall) stage.fill(33, 19, 1, 1, kRock | kGround);  // level x 264 to 271, at the middle of its sprite
        for (int x = 236; x <= 250; ++x) {
            stage.set_object(1, 0x23, x, 151);
            stage.next();
        }
        stage.clear_object(1);
        stage.next();

        for (int picture = 1; picture <= 8; ++picture) {
            stage.next();
            const std::vector<Sprite> ghost = stage.added();
            ASSERT_EQ(ghost.size(), 1u) << c.name << " " << picture;
            const int x = 250 + picture;
            EXPECT_EQ(place(ghost[0]), place(std::min(x, c.last_x), 152)) << c.name << " " << picture;
            EXPECT_FLOAT_EQ(ghost[0].alpha, x <= c.last_x ? 1 : 1 - (x - c.last_x) / 12.0f) << c.name << " " << picture;
        }
    }
}

/// The octopus waits on screen 3 with its arm's root at (40, 100) of that screen. The game is on screen 2 and has no
/// ball of the arm yet. Each angle of 192 steps 3 left and 2 down.
struct OctopusAhead : Field {
    // Builds the tables from which the arm is known before the game loads it. The word at
    // kObjectTable leads to 0x9100, whose entry for screen 3 leads to the list at 0x9200; the
    // pointer at 0x7102 leads to 0x7180, where the root is stored as y 100, then x 40. Pointers
    // have their low byte first. Steps are stored 32 to the pixel, so 3 << 5 is 3 pixels.
    OctopusAhead() {
        rom_bytes(0x06CA + 126, {2 << 5, 3 << 5});
        rom_bytes(0x7100 + 2, {0x80, 0x71});
        rom_bytes(0x7180 + 3, {100, 40});
        machine->set_ram_word(ram::kObjectTable, 0x9100);
        rom_bytes(0x9100 + 2 * 3, {0x00, 0x92});
        rom_bytes(0x9200, {0x82, 1, 0x00});
        write_layout(0x84E3, {{0, 0, 9}});
        machine->ram_at(ram::kObjectRequest) = 2;
        machine->ram_at(ram::kLastColumn) = 5;
        machine->ram_at(ram::kEntityCount) = 1;
    }
    void rom_bytes(int offset, std::initializer_list<u8> bytes) { std::ranges::copy(bytes, &machine->rom[offset]); }

    static constexpr int kRootX = 3 * kGameWidth + 40;
};

TEST(Objects, ArmToComeWaitsForItsHeadAndFadesInOverEightPictures) {
    const base::SwitchOverride straight{"VO_OCTO_CURL", "0"};
    OctopusAhead stage;
    BuildInputs& inputs = stage.inputs;
    set_view_width(inputs, 400);  // the player sees to game x 328
    // The root goes to game x 330 and the middle of its sprite to 334, past the visible 328, so no
    // fade may start unseen. At 310 the middle is 314, and the fade starts at once.
    stage.look_at(OctopusAhead::kRootX - 330, 0);
    for (int picture = 0; picture < 3; ++picture) EXPECT_TRUE(stage.next().sprites.empty()) << "the head is at 334";

    stage.look_at(OctopusAhead::kRootX - 310, 0);
    for (int picture = 1; picture <= 9; ++picture) {
        stage.next();
        const std::vector<Sprite> balls = stage.added();
        ASSERT_EQ(balls.size(), 8u) << picture;
        for (int ball = 0; ball < 8; ++ball) {
            const int steps = ball + 1;
            EXPECT_EQ(place(balls[ball]), place(310 - 3 * steps, 101 + 2 * steps)) << "every ball at angle 192";
            EXPECT_FLOAT_EQ(balls[ball].alpha, std::min(picture, 8) / 8.0f) << picture;
        }
    }

    // The second byte of screen 3's list tells the kind of arm; changed from 1 to 3, it takes the
    // balls away in the very next picture, without a dissolve.
    stage.rom_bytes(0x9201, {3});
    EXPECT_TRUE(stage.next().sprites.empty()) << "an arm of another kind";
}

TEST(Objects, TheGamesArmIsHeldInTheWaitingPoseWhetherOrNotTheArmToComeIsDrawnTheOldWay) {
    // The game's eight balls, just right of its screen, of an arm whose list is that of the current screen.
    for (const bool old_arrival : {false, true}) {
        std::optional<base::SwitchOverride> arrival;
        if (old_arrival) arrival.emplace("VO_OCTO_ARRIVE_OLD");
        OctopusAhead stage;
        stage.machine->ram_at(ram::kObjectRequest) = 3;
        stage.machine->ram_at(ram::kEntityCount) = 9;
        // Slots 1 to 8 hold the balls at x 304 to 332. Sprites drawn from them would carry the
        // slot as their object id, so an id of 0 on every added sprite shows that the pose was
        // drawn in their stead.
        for (int ball = 1; ball <= 8; ++ball) stage.set_object(ball, 0x24, 300 + 4 * ball, 100);
        stage.look_at(OctopusAhead::kRootX - 310, 0);
        stage.next();
        stage.next();
        const std::vector<Sprite> added = stage.added();
        EXPECT_FALSE(added.empty()) << old_arrival;
        EXPECT_TRUE(std::ranges::all_of(added, [](const Sprite& sprite) { return sprite.object_id == 0; }))
            << "the waiting pose stands in for the game's balls " << old_arrival;
    }
}

TEST(Objects, ABallDroppedAsTheKeptArmStartsDissolvingDissolvesWithTheOthers) {
    Field stage;
    stage.look_at(200, 0);
    stage.machine->ram_at(ram::kEntityCount) = 9;
    for (int ball = 1; ball <= 8; ++ball) stage.set_object(ball, 0x24, -70 + 5 * ball, 100);
    stage.run(3);

    // The layer sees the game's table as the picture before left it.
    stage.clear_object(1);  // the arm is kept, and goes on with ball 1 drawn from it
    stage.run(2);
    // Ball 2 is lost and ball 3 changes its type in the same picture, which ends the arm. Ball 2
    // has to join the dissolve that starts there although its record has only just gone: both
    // balls are at 11/12, neither a step ahead.
    stage.clear_object(2);
    stage.set_object(3, 0x30, -55, 100);  // and ball 3 turned into something else
    stage.run(2);
    const auto drawn = [&](u32 ball) {
        return std::ranges::count_if(stage.added(), [&](const Sprite& sprite) { return sprite.object_id == ball; });
    };
    EXPECT_EQ(drawn(1), 1);
    EXPECT_EQ(drawn(2), 1) << "dropped in the picture in which the arm begins to dissolve";
    for (const Sprite& sprite : stage.added()) {
        if (sprite.object_id <= 2) {
            EXPECT_FLOAT_EQ(sprite.alpha, 11 / 12.0f);
        }
    }
}

TEST(Motion, ASpriteThatComesIntoViewWithTheScrollMovesWithTheLevel) {
    Field stage;
    stage.look_at(200, 0);
    stage.next();
    stage.look_at(202, 0);
    // The last picture had no sprite to match this one with, so its movement is taken from the
    // scroll: the camera went 2 right, so the level went 2 left on the screen.
    stage.set_sprite(0, 250, 60, kWalkerTile);
    stage.end_sprites(1);
    const Frame& frame = stage.next();
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(std::pair(frame.sprites[0].from_x, frame.sprites[0].from_y), std::pair(-2.0f, 0.0f));
}

TEST(Motion, TheFractionsComeFromTheLastPictureOrFromTheFrameBeforeThisOneWhenTheGivenWordsAreItsOwn) {
    // At rest, with no smoothing carried over, the base of each shift is the game's fraction itself.
    const struct {
        const char* what;
        int gap;    ///< frames since the last picture
        int given;  ///< frames back from this picture that the inputs' words are of; 0 none
        const char* old_rule;
        float camera, hero;
    } cases[]{
        {"the next frame: the last picture's words", 1, 0, nullptr, 0.25f, 0.75f},
        {"three frames on, with the words of the frame before", 3, 1, nullptr, 0.5f, 0.125f},
        {"eight frames on", 8, 1, nullptr, 0.5f, 0.125f},
        {"nine frames on", 9, 1, nullptr, 0, 0},
        {"three frames on, with words of an older frame", 3, 2, nullptr, 0, 0},
        {"three frames on, with no words", 3, 0, nullptr, 0, 0},
        {"three frames on, under the old rule", 3, 1, "VO_SUBX_OLD", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<base::SwitchOverride> old_rule;
        if (c.old_rule) old_rule.emplace(c.old_rule);
        Stage stage;
        const auto set_word = [&](u16 address, u16 word) {
            stage.machine->ram_at(address) = static_cast<u8>(word);
            stage.machine->ram_at(address + 1) = static_cast<u8>(word >> 8);
        };
        set_word(ram::kScrollX, 0x7740);
        set_word(ram::kHero + ram::entity::kXFraction, 0x11C0);
        stage.next();
        // Each set of words has its own low bytes, so a mix-up shows: 0x40 and 0xC0 are 0.25 and
        // 0.75 of a pixel, 0x80 and 0x20 are 0.5 and 0.125, and 0x10 would be 0.0625.
        set_word(ram::kScrollX, 0x6610);
        set_word(ram::kHero + ram::entity::kXFraction, 0x2210);
        stage.inputs.sub_words = {0x7780, 0x1120};
        stage.inputs.sub_valid = c.given > 0;
        // next(gap) moves the frame number on by the gap, so this is the number of the coming
        // picture less the frames given. With a gap of 3 and 1 given it names the frame just
        // before that picture.
        stage.inputs.sub_number = stage.machine->vdp.frame_number + c.gap - c.given;
        const Frame& frame = stage.next(c.gap);
        EXPECT_FLOAT_EQ(frame.cam_sub_base, c.camera);
        EXPECT_FLOAT_EQ(frame.player_sub_base, c.hero);
        EXPECT_EQ(frame.sub_words, (std::array<u16, 2>{0x6610, 0x2210})) << "this frame's, for the next picture";
    }
}

TEST(Motion, TwoLikeSpritesThatSwapPlacesKeepTheirObjects) {
    Field stage;
    stage.machine->ram_at(ram::kEntityCount) = 3;
    const auto show = [&](int first_x, int second_x) {
        stage.set_object(1, 0x30, first_x, 100);
        stage.set_object(2, 0x30, second_x, 100);
        stage.next();  // the layer reads the objects a picture late, as the game's sprites show them
        stage.set_sprite(0, first_x, 101, kWalkerTile);
        stage.set_sprite(1, second_x, 101, kWalkerTile);
        stage.end_sprites(2);
        return stage.next();
    };
    show(100, 108);
    // The lambda returns a copy of the frame, which this reference keeps alive. Both pictures show
    // the same pattern at 100 and 108, so matching by place would find no movement; by object,
    // slot 1 went from 100 to 108, hence 8, and slot 2 went back, hence -8.
    const Frame& swapped = show(108, 100);
    ASSERT_EQ(swapped.sprites.size(), 2u);
    for (const Sprite& sprite : swapped.sprites) {
        EXPECT_EQ(sprite.from_x, sprite.object_id == 1 ? 8 : -8) << sprite.object_id;
    }
}

TEST(Motion, TheTitlesPicturesTakeTheGamesSpritesAwayOnceThePacksFirstPictureIsThere) {
    const auto with_picture = [](int item, int rect) {
        TitlePictures pictures{};
        pictures[item][0][rect].assign(kTitleRects[rect].width() * kTitleRects[rect].height(), 0x123456);
        return pictures;
    };
    TitlePictures only_others = with_picture(1, 0);
    for (int rect = 1; rect < 5; ++rect) only_others[1][0][rect] = with_picture(1, rect)[1][0][rect];
    const struct {
        const char* what;
        TitlePictures pictures;
        int cursor;
        std::size_t left;  ///< sprites left of the two
    } cases[]{
        {"an item without pictures of its own", with_picture(0, 0), 2, 1},
        {"the first item highlighted", with_picture(0, 0), 0, 1},
        {"the first item, nothing highlighted", with_picture(0, 0), -1, 2},
        {"no first picture, though the item has all of its own", only_others, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Field stage;
        stage.following = false;
        stage.set_state(ram::running(ram::Mode::Title));
        stage.inputs.icon_pack = &c.pictures;
        stage.inputs.title_cursor = c.cursor;
        stage.set_sprite(0, 20, 20, kWalkerTile);  // on the first picture
        stage.set_sprite(1, 130, 90, kWalkerTile);
        stage.end_sprites(2);
        const Frame& frame = stage.run(45);
        ASSERT_FALSE(stage.builder->carried.title.changing());
        ASSERT_TRUE(frame.display_on);
        EXPECT_EQ(frame.sprites.size(), c.left);
    }
}

TEST(SpriteList, ASpriteIsJudgedByTheBackgroundUnderItAsTheLineScrollsItInTheStillColumnsToo) {
    Field field;
    field.set_colour(tss::kSpritePalette + kWalkerTile, 0x0C);
    for (tss::LineRecord& line : field.machine->vdp.lines) {
        line.regs[0] |= 0x80;  // the right-hand columns do not scroll down
        line.vscroll = 16;
    }
    // x 200 is column 25, one of the eight that the register bit holds still. Judged by (80 + 16)
    // / 8 the background is row 12, sky, and the sprite stays; judged by 80 / 8 it would be this
    // rock, whose priority would hide it.
    field.set_name(25, 10, kRock | kPriority);  // what those columns show from game line 80
    field.set_sprite(0, 200, 80, kWalkerTile);
    field.end_sprites(1);
    const Frame& frame = field.next();
    ASSERT_EQ(frame.sprites.size(), 1u) << "over the sky of name-table row 12, not behind the rock of row 10";
    EXPECT_EQ(place(frame.sprites[0]), place(200, 80));
}

/// Eight sprites side by side on one line, of patterns 1 to 8, the first at game x 40.
struct CrowdedLine : Field {
    explicit CrowdedLine(int count = 8) : count(count) { show_all(); }

    void show_all() { show_all_but(-1); }
    // The sprites after the missing one move up a place in the table but keep their positions and
    // patterns; -1 matches no sprite and leaves none out. Leaving out 3 removes pattern 4 at x 40
    // + 8 × 3 = 64, the one shows_fourth looks for.
    void show_all_but(int missing) {
        int index = 0;
        for (int sprite = 0; sprite < count; ++sprite) {
            if (sprite != missing) set_sprite(index++, 40 + 8 * sprite, 80, static_cast<u8>(1 + sprite));
        }
        end_sprites(index);
    }
    /// Whether the picture shows pattern 4 in its place.
    bool shows_fourth() const {
        return std::ranges::any_of(
            frame().sprites, [](const Sprite& sprite) { return sprite.cell == 4 && place(sprite) == place(64, 80); });
    }
    int count;
};

TEST(SpriteList, ASpriteThatFlickersIsHeldFromItsSecondAbsence) {
    CrowdedLine line;
    line.run(2);
    line.show_all_but(3);
    EXPECT_FALSE(line.next().sprites.size() > 7u || line.shows_fourth()) << "the first absence is only noted";
    line.show_all();
    EXPECT_TRUE(line.next().sprites.size() == 8u && line.shows_fourth());
    line.show_all_but(3);
    line.next();
    EXPECT_TRUE(line.shows_fourth()) << "missing again two frames later";
    EXPECT_EQ(line.frame().sprites.back().order, 63);

    for (int picture = 0; picture < 5; ++picture) {
        line.show_all();
        line.next();
    }
    line.show_all_but(3);
    EXPECT_FALSE(line.next().sprites.size() > 7u) << "the last absence is more than four frames old";

    // The console draws at most eight sprites on a line. With seven others showing, a missing one
    // may have been crowded out; with six there was room for it, so its absence is taken as meant
    // and it is not held, however often it goes.
    CrowdedLine sparse{7};
    sparse.run(2);
    for (int picture = 0; picture < 2; ++picture) {
        sparse.show_all_but(3);
        EXPECT_EQ(sparse.next().sprites.size(), 6u) << "six others leave room on the line";
        sparse.show_all();
        sparse.next();
    }
}

TEST(SpriteList, TheHoldTraceHasALineForEveryPictureHeldSpritesOrNone) {
    const base::SwitchOverride debug{"VO_HOLD_DEBUG"};
    CrowdedLine line;
    line.run(2);
    line.show_all_but(3);
    // Started after the two opening pictures, so that their lines stay out of the comparison. The
    // three that follow are the noted absence, the full line and the held absence, in successive
    // frames.
    testing::internal::CaptureStderr();
    const u32 noted = line.next().number;
    line.show_all();
    line.next();
    line.show_all_but(3);
    const u32 held = line.next().number;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), base::format("hold frame %u: 0\nhold frame %u: 0\nhold frame %u: "
                                                                   "1 [t4 64,80]\n",
                                                                   noted, noted + 1, held));
}

}  // namespace
}  // namespace test
