// Rounds started on the test cartridge, through the game record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <sstream>

#include "arena/draw/art_rom.h"
#include "arena/name_table.h"
#include "arena/rom_layout.h"
#include "arena/rules/blocks.h"
#include "arena/start/round_start.h"
#include "base/switch.h"
#include "core/ram_map.h"
#include "game/state_file.h"
#include "support/game.h"
#include "text/lang.h"

namespace {

using namespace game;

// Starts real rounds on the test cartridge and checks what the start and the following frames
// leave in the arena, the machine and the video memory. Most tests build a `Started`, which owns a
// new game and keeps the refusal text, and must see its `ok` before they read the arena; a few
// call `Arena::start_round` directly to hand it an image of their own. Level, water, castle,
// computer styles and places follow from the seed, so the expected numbers belong to their seeds.
// Switch overrides have to exist before the start that reads them. The tests at the end play whole
// matches between computer players.
constexpr game::SeatKinds kTwoHumans{game::SeatKind::Human, game::SeatKind::Human, game::SeatKind::None,
                                     game::SeatKind::None};

// A refused start does not throw: it leaves `ok` false and the reason in `error`. The game sits
// behind a pointer that lives as long as this object, so references taken from `arena()` or
// `*round.game` must not outlive it.
struct Started {
    std::unique_ptr<game::Game> game = test::new_game();
    std::string error;
    bool ok = false;

    explicit Started(u32 seed, game::ArenaOptions options = {}, bool wide = true,
                     const game::SeatKinds& kinds = kTwoHumans) {
        // The width has to be set before the start, which turns it into `arena.narrow`.
        game->inputs.widescreen = wide;
        ok = game->start_arena(seed, kinds, options, error);
    }
    // Const does not reach through the pointer, so a test can change the arena even by way of a
    // const `Started`.
    Arena& arena() const { return game->arena; }
};

/// Screen cells whose solid flag differs from the name table's bit 15.
int solid_differences(const Started& round) {
    const tss::Vdp& vdp = round.game->machine.vdp;
    int differ = 0;
    // Only the 32 columns from `kFirstScreenColumn` on are compared, since only those have a name
    // table cell on the screen. Each mismatch adds 1 whichever side is the solid one, so opposite
    // errors cannot cancel and 0 means full agreement.
    for (int row = 0; row < kRows; ++row)
        for (int column = kFirstScreenColumn; column < kFirstScreenColumn + 32; ++column)
            differ += round.arena().solid.get(row, column) != is_solid_word(shown_word(vdp, {row, column}));
    return differ;
}

// Sixteen rounds, each in a new game, so nothing carries over from one stage to the next. The seed
// stays at 500 throughout: the stage option alone must decide the level.
TEST(ArenaRounds, StartOnEveryStageChoiceWideAndNarrow) {
    for (const bool wide : {true, false}) {
        for (int stage = 1; stage <= 8; ++stage) {
            Started round(500, {.stage = stage}, wide);
            ASSERT_TRUE(round.ok) << "stage " << stage << ": " << round.error;
            const Arena& arena = round.arena();
            EXPECT_EQ(stage_number_of(arena.level), stage);
            EXPECT_EQ(arena.narrow, !wide);
            EXPECT_TRUE(round.game->in_arena());
            EXPECT_EQ(round.game->machine.ram_at(ram::kGameState), ram::running(ram::Mode::Play));
            EXPECT_EQ(solid_differences(round), 0) << "stage " << stage << (wide ? " wide" : " narrow");
        }
    }
}

TEST(ArenaRounds, SeedsTakeTheirLevels) {
    struct Case {
        u32 seed;
        int level, castle_level;
        bool under_water;
    };
    // In a castle the level is repeated as `castle_level`, as with seed 2 (11 and 11); elsewhere
    // that field is 0, as with seed 3, which takes level 3 under water. The options are left at
    // their defaults so that the seed picks the level.
    for (const Case c : {Case{2, 11, 11, false}, Case{6, 16, 16, false}, Case{3, 3, 0, true}, Case{7, 5, 0, true},
                         Case{11, 9, 0, true}}) {
        Started round(c.seed);
        ASSERT_TRUE(round.ok) << c.seed << ": " << round.error;
        EXPECT_EQ(round.arena().seed, c.seed);
        EXPECT_EQ(round.arena().level, c.level) << c.seed;
        EXPECT_EQ(round.arena().castle_level, c.castle_level) << c.seed;
        EXPECT_EQ(round.arena().under_water, c.under_water) << c.seed;
    }
}

TEST(ArenaRounds, TheSolidGridAgreesWithTheScreen) {
    // Seed 500 gives an ordinary land level, 2 and 6 give castles and 3 a level under water, so
    // each kind of stage is compared.
    for (const u32 seed : {500u, 2u, 6u, 3u}) {
        Started round(seed);
        ASSERT_TRUE(round.ok) << round.error;
        EXPECT_EQ(solid_differences(round), 0) << "seed " << seed;
    }
}

/// The codes of both frames of the ghost's pictures facing either way: compact layouts, whose tiles follow the count,
/// a spare byte, the y offsets and each x offset.
std::set<int> ghost_codes(const Arena& arena) {
    std::set<int> codes;
    for (const u32 table : {art::kGhostLeft, art::kGhostRight}) {
        for (u32 frame = 0; frame < 2; ++frame) {
            // The table has one byte to skip and then a word for each frame, at offsets 1 and 3,
            // giving the address of that frame's layout.
            const u32 layout = arena.rom_word(table + 1 + 2 * frame);
            const int pieces = std::min<int>(arena.rom_byte(layout), 8);
            // With 4 pieces the count is at 0, the spare byte at 1 and the y offsets at 2 to 5;
            // then x offsets and tiles take turns, so the tiles are at 7, 9, 11 and 13. The set
            // drops codes that several pieces or frames share.
            for (int i = 0; i < pieces; ++i) codes.insert(arena.rom_byte(layout + 3 + pieces + 2 * i));
        }
    }
    return codes;
}

TEST(ArenaRounds, TheGhostShowsPatternsThatTheLevelLoaded) {
    for (const u32 seed : {500u, 3u, 2u}) {
        Started round(seed);
        ASSERT_TRUE(round.ok) << round.error;
        const Arena& arena = round.arena();
        const tss::Vdp& vdp = round.game->machine.vdp;
        const std::set<int> codes = ghost_codes(arena);
        ASSERT_FALSE(codes.empty()) << seed;
        for (const int code : codes) {
            // A pattern takes 32 bytes, and the ghost's codes count from `tiles::kGhost`, so this
            // is a byte offset from the start of the sprite patterns.
            const unsigned at = 32 * static_cast<unsigned>(tiles::kGhost + code);
            // `subspan` does not check its range, so the offset has to be proved good before the
            // next line uses it.
            ASSERT_LE(at + 32, arena.sprite_vram.size());
            const auto level = std::span{arena.sprite_vram}.subspan(at, 32);
            const auto shown = std::span{vdp.vram}.subspan(vdp.regs.sprite_patterns() + at, 32);
            EXPECT_TRUE(std::ranges::equal(shown, level)) << "seed " << seed << ", code " << code;
            // Two blank patterns would also be equal, so the comparison above proves nothing
            // unless the pattern has some pixel data.
            EXPECT_TRUE(std::ranges::any_of(level, [](u8 byte) { return byte != 0; })) << seed << ", " << code;
        }
    }
}

TEST(ArenaRounds, ABrokenBlockLeavesTheEmptyBlockAboveWaterAndTheBackdropUnderWater) {
    for (const u32 seed : {500u, 3u}) {
        Started round(seed);
        ASSERT_TRUE(round.ok) << round.error;
        Arena& arena = round.arena();
        BlockWords empty{};
        // The four words of the block lie one after another in the ROM, two bytes each, at offsets
        // 0, 2, 4 and 6.
        for (u32 k = 0; k < 4; ++k) empty[k] = arena.rom_word(rom_layout::kPlainBackdrop + 2 * k);
        ASSERT_NE(empty, arena.plain_block) << "the two must differ for the rule to show";
        // The first breakable cell in reading order is taken, and only from the columns on the
        // screen, because the result is read back from the name table.
        std::optional<Cell> found;
        for (int row = 0; row < kRows && !found; ++row)
            for (int column = kFirstScreenColumn; column < kFirstScreenColumn + 32 && !found; ++column)
                if (arena.breakable.get(row, column)) found = Cell{row, column};
        ASSERT_TRUE(found) << seed;
        tss::Machine& machine = round.game->machine;
        // Adding 1 to both coordinates puts the point just inside the cell, not on its edge.
        ASSERT_TRUE(arena.break_block(machine, column_left(found->column) + 1, row_top(found->row) + 1, -1));
        const BlockWords& left = arena.under_water ? arena.plain_block : empty;
        // Any of the block's four words is accepted, so the check does not depend on which quarter
        // of the block the found cell is.
        EXPECT_TRUE(std::ranges::find(left, shown_word(machine.vdp, *found)) != left.end())
            << "seed " << seed << ": " << std::hex << shown_word(machine.vdp, *found);
    }
}

// A xorshift generator cannot leave a state of 0: it would draw 0 for ever. This seed is one that
// leads to that state, so the start must put 1 in its place.
TEST(ArenaRounds, ASeedWhoseStateWouldBeZeroStartsFromOne) {
    Started round(0xAA2346F7);
    ASSERT_TRUE(round.ok) << round.error;
    // The shower's timer takes the round's first draw, which from a state of 1 is 270369.
    EXPECT_EQ(round.arena().shower_timer, 420 + 270369 % 300);
}

TEST(ArenaRounds, AnImageThatNeverShowsTheLevelFails) {
    auto game = test::new_game();
    // The interpreter carries out the bytes that are in the image, so the two changed below take
    // effect.
    game->wanted_runner = recomp::Runner::Interpreter;
    game->reset();
    Bytes image = game->untouched_rom;
    // The Z80 starts at address 0. 0x18 is its relative jump, and the offset 0xFE is -2 counted
    // from the end of this two-byte instruction, so it jumps to itself.
    image[0] = 0x18;  // the console spins at power-on
    image[1] = 0xFE;
    std::string reason;
    Arena& arena = game->arena;
    EXPECT_FALSE(arena.start_round(game->machine, image, 500, {PlayerKind::Human, PlayerKind::Human}, &reason));
    EXPECT_EQ(reason, lang::tr(lang::Id::SAY_ARENA_FAILED));
    EXPECT_FALSE(arena.running);
}

TEST(ArenaRounds, AStageThatCannotBeBuiltSaysWhyAndLeavesTheGamePlayable) {
    auto game = test::new_game();
    // 0x20000 bytes are exactly 128 KB, so the image ends where the arena would need room.
    const Bytes short_image(game->untouched_rom.begin(), game->untouched_rom.begin() + 0x20000);
    std::string reason;
    Arena& arena = game->arena;
    EXPECT_FALSE(arena.start_round(game->machine, short_image, 500, {PlayerKind::Human, PlayerKind::Human}, &reason));
    EXPECT_EQ(reason, "the ROM image has no room past 128 KB");
    EXPECT_FALSE(arena.running);
    EXPECT_EQ(game->machine.rom, game->untouched_rom);  // the machine was not touched yet

    // Leaving must also work when no round ever ran, and the game must then still find its way to
    // the title.
    game->leave_arena();
    test::hold(*game, 0, 60);
    EXPECT_TRUE(ram::on_title(game->machine.ram_at(ram::kGameState)));
}

// A start works in two stages. The running flag, round count, seed and base image are written
// before the level is built; the frame, players and grids only after the build has succeeded. The
// test fixes that order from both sides, first with a build that fails and then with one that
// succeeds.
TEST(ArenaRounds, AFailedStartKeepsWhatItHadNotReachedAndTheNextStartSetsEverything) {
    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    test::hold(game, 0, 30);
    Arena& arena = round.arena();
    const int frame = arena.frame, rounds = arena.round_count;
    // These are copies, not references, since the arena they are compared with goes through
    // another start.
    const Arena::Player p1 = arena.players[0];
    const Arena::Grid solid = arena.solid;
    ASSERT_GT(frame, 0);
    // Both fields get values that a new round does not begin with, so the last checks can tell a
    // real reset from fields that were never touched.
    arena.shake_step = 4;
    arena.last_out_frame = frame;

    const Bytes short_image(game.untouched_rom.begin(), game.untouched_rom.begin() + 0x20000);
    std::string reason;
    // P2 is asked for as a computer player here so that finding him still human afterwards proves
    // that the seats were not reached.
    EXPECT_FALSE(arena.start_round(game.machine, short_image, 77, {PlayerKind::Human, PlayerKind::Computer}, &reason));
    EXPECT_FALSE(arena.running);
    EXPECT_EQ(arena.round_count, rounds + 1);
    EXPECT_EQ(arena.seed, 77u);
    EXPECT_EQ(arena.base_rom, short_image);
    // The build failed before the round's state was reached: the last round's stays as it was.
    EXPECT_EQ(arena.frame, frame);
    EXPECT_EQ(arena.players[0].kind, p1.kind);
    EXPECT_EQ(arena.players[0].x, p1.x);
    EXPECT_EQ(arena.players[1].kind, PlayerKind::Human);
    EXPECT_TRUE(arena.solid == solid);

    ASSERT_TRUE(
        arena.start_round(game.machine, game.untouched_rom, 500, {PlayerKind::Human, PlayerKind::Human}, &reason))
        << reason;
    EXPECT_EQ(arena.frame, 0);
    EXPECT_EQ(arena.shake_step, -1);
    EXPECT_EQ(arena.last_out_frame, -1000);
}

TEST(ArenaRounds, OnlyTheMatchsOwnCopyOfTheImageGoesOnWithTheMatch) {
    // The next round passes the arena's own copy; any other image, even one with the same bytes, is a new match.
    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    Arena& arena = round.arena();
    const PerPlayer<PlayerKind> kinds{PlayerKind::Human, PlayerKind::Human};
    std::string reason;
    arena.wins = {2, 1, 0, 0};
    arena.stats[0].kos = 4;
    // The arena is handed a reference to its own `base_rom`. That identity, not the content, marks
    // the next round of the same match, so the wins and statistics stay.
    ASSERT_TRUE(arena.start_round(game.machine, arena.base_rom, 501, kinds, &reason)) << reason;
    EXPECT_EQ(arena.wins, (PerPlayer<int>{2, 1, 0, 0}));
    EXPECT_EQ(arena.stats[0].kos, 4);

    // The bytes are the same but the object is another one, so the start counts as a new match and
    // clears the wins and statistics.
    const Bytes same_bytes = arena.base_rom;
    ASSERT_TRUE(arena.start_round(game.machine, same_bytes, 502, kinds, &reason)) << reason;
    EXPECT_EQ(arena.wins, (PerPlayer<int>{}));
    EXPECT_EQ(arena.stats[0].kos, 0);
    EXPECT_EQ(arena.base_rom, same_bytes);
}

TEST(ArenaRounds, TwoPlayersAtLeast) {
    Started round(500, {}, true,
                  {game::SeatKind::Human, game::SeatKind::None, game::SeatKind::None, game::SeatKind::None});
    EXPECT_FALSE(round.ok);
    EXPECT_EQ(round.error, lang::tr(lang::Id::SAY_TWO_PLAYERS));
    EXPECT_FALSE(round.game->in_arena());
}

TEST(ArenaRounds, LeavingPutsBackTheImageAndTheTitle) {
    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    // A round runs on a changed image, which is why leaving has to put the untouched one back.
    EXPECT_NE(game.machine.rom, game.untouched_rom);
    game.leave_arena();
    EXPECT_FALSE(game.in_arena());
    EXPECT_EQ(game.machine.rom, game.untouched_rom);
    EXPECT_FALSE(runs_arena(game.machine));
    test::hold(game, 0, 120);
    EXPECT_TRUE(ram::on_title(game.machine.ram_at(ram::kGameState)));
}

TEST(ArenaRounds, EveryMatchWritesItsPairing) {
    const game::SeatKinds four{game::SeatKind::Human, game::SeatKind::Computer, game::SeatKind::Computer,
                               game::SeatKind::Computer};
    Started round(500, {.teams = 2}, true, four);
    ASSERT_TRUE(round.ok) << round.error;
    // With two teams, seats 0 and 2 play together as team 0. Without teams each seat is its own
    // team, so the same call gives 2 after the second start, whose default options must overwrite
    // the pairing of the first.
    EXPECT_EQ(round.arena().team_of(2), 0);
    round.game->leave_arena();
    ASSERT_TRUE(round.game->start_arena(501, four, {}, round.error)) << round.error;
    EXPECT_EQ(round.arena().teams, 0);
    EXPECT_EQ(round.arena().team_of(2), 2);
}

TEST(ArenaRounds, TheStormNeverLooksAtAnEarlierMatchsEnemies) {
    Started round(500, {.stage = 5, .enemies = true});
    ASSERT_TRUE(round.ok) << round.error;
    EXPECT_EQ(round.arena().enemies.size(), 4u);  // two walkers and two bats
    // The storm's tiles begin at 76 when there are no enemies and further on when there are.
    // Enemies left over from the first match would therefore show in the second as a number above
    // 76.
    EXPECT_GT(round.arena().cloud_tiles[0], 76);
    round.game->leave_arena();
    ASSERT_TRUE(round.game->start_arena(500, kTwoHumans, {.stage = 5}, round.error)) << round.error;
    EXPECT_TRUE(round.arena().enemies.empty());
    EXPECT_TRUE(round.arena().storm);
    EXPECT_EQ(round.arena().cloud_tiles[0], 76);
}

TEST(ArenaRounds, ARoundIsNeitherRewoundNorSavedAndALoadedStateEndsIt) {
    auto saved = test::new_game();
    test::hold(*saved, 0, 30);
    // The state comes from another game that never entered the arena, because a round itself
    // refuses to be saved.
    const Bytes state = game::state_bytes(*saved);

    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    test::hold(game, 0, 5);
    EXPECT_FALSE(game.rewind_step());
    EXPECT_TRUE(game.in_arena());
    test::TempFolder folder;
    EXPECT_EQ(game::save_state(game, folder.path("round.state")), game::StateResult::InArena);

    ASSERT_EQ(game::restore_state_bytes(game, state), game::StateResult::Ok);
    EXPECT_FALSE(game.in_arena());
    EXPECT_FALSE(runs_arena(game.machine));
    // The frame counter agrees with the saved game's, so the state was really loaded and the round
    // was not merely ended.
    EXPECT_EQ(game.machine.frame, saved->machine.frame);
}

TEST(ArenaRounds, ComputerPlayersGetTheThreeStylesInASeededOrder) {
    const game::SeatKinds four{game::SeatKind::Computer, game::SeatKind::Computer, game::SeatKind::Computer,
                               game::SeatKind::Computer};
    std::set<std::vector<Arena::Persona>> orders;
    for (const u32 seed : {500u, 501u, 504u, 505u, 508u, 509u}) {
        Started round(seed, {}, true, four);
        ASSERT_TRUE(round.ok) << round.error;
        const PerPlayer<Arena::Persona>& personas = round.arena().personas;
        std::vector<Arena::Persona> first(personas.begin(), personas.begin() + 3);
        // Sorting takes the order out, so the comparison below only asks that each of the three
        // styles appears once. The expected list has to stand in the order of the enum's values,
        // because that is what the sort uses.
        std::vector<Arena::Persona> sorted = first;
        std::ranges::sort(sorted);
        EXPECT_EQ(sorted, (std::vector{Arena::Persona::Brawler, Arena::Persona::Sneak, Arena::Persona::Runner}));
        EXPECT_EQ(personas[3], Arena::Persona::AllRounder);
        // Six seeds must give at least two different orders; a fixed order would pass every check
        // inside the loop.
        orders.insert(first);

        Started again(seed, {}, true, four);  // the same seed, the same styles and places
        EXPECT_EQ(again.arena().personas, personas);
        for (int seat = 0; seat < kPlayers; ++seat)
            EXPECT_EQ(again.arena().players[seat].x, round.arena().players[seat].x);
    }
    EXPECT_GT(orders.size(), 1u);

    // The text has one letter for each seat, beginning with the first: R makes P1 the runner and B
    // makes P2 the brawler. It is set only now, so the rounds above still drew their styles from
    // the seed.
    base::SwitchOverride chosen{"VO_PERSONA", "RB"};
    Started round(500, {}, true, four);
    const PerPlayer<Arena::Persona>& personas = round.arena().personas;
    EXPECT_EQ(personas[0], Arena::Persona::Runner);
    EXPECT_EQ(personas[1], Arena::Persona::Brawler);
}

TEST(ArenaRounds, EveryoneStartsWithOneToNineLives) {
    // Values are held between 1 and 9: 0 and -3 become 1, 12 becomes 9, and 4 stays. Only the
    // first pair names its type, and the others take it over.
    for (const auto& [lives, given] : {std::pair{0, 1}, {-3, 1}, {4, 4}, {12, 9}}) {
        Started round(500, {.lives = lives});
        ASSERT_TRUE(round.ok) << round.error;
        EXPECT_EQ(round.arena().players[0].lives, given) << lives;
        EXPECT_EQ(round.arena().players[1].lives, given) << lives;
    }
}

TEST(ArenaRounds, TestSwitchesRigTheRound) {
    // The overrides come before `Started` because its constructor starts the round, and they hold
    // until the end of the test.
    base::SwitchOverride place{"VO_ARENA_P1", "40.5,100"};
    base::SwitchOverride wins{"VO_WINS", "3,0,7"};
    base::SwitchOverride sudden{"VO_SUDDEN_AT", "200"};
    base::SwitchOverride shield{"VO_ARENA_SHIELD", "2"};
    base::SwitchOverride glove{"VO_ARENA_GLOVE", "5"};  // no such player
    Started round(500, {.time_limit = 90});
    ASSERT_TRUE(round.ok) << round.error;
    const Arena& arena = round.arena();
    EXPECT_EQ(arena.players[0].x, 40.5f);
    EXPECT_EQ(arena.players[0].y, 100);
    // The text has only three numbers, so the fourth player stays at the 0 of a new match.
    EXPECT_EQ(arena.wins, (PerPlayer<int>{3, 0, 7, 0}));
    EXPECT_EQ(arena.sudden_clock, 0);
    // The limit is given in seconds and counted in frames, 60 to the second: 5400.
    EXPECT_EQ(arena.time_left, 90 * 60);
    // The switch counts players from 1, so "2" is the player at index 1. The glove's "5" therefore
    // names nobody, and no fist may be set.
    EXPECT_EQ(arena.players[1].shield, 100000);
    for (const Arena::Player& player : arena.players) EXPECT_EQ(player.fist, 0);
}

TEST(ArenaRounds, TheWinsAndPlaceSwitchesSetOnlyTheNumbersTheirTextHolds) {
    // Rounds of one match on one seed: P1 enters at the same place each time, and the wins go on from round to round.
    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    Arena& arena = round.arena();
    // Taken before any place switch is set, so these are the coordinates that the entry itself
    // gives on this seed.
    const float entry_x = arena.players[0].x, entry_y = arena.players[0].y;
    // An empty text changes nothing, and neither does an empty end: "2," sets the first number
    // only. An empty field between two commas counts as 0 in the wins, so "1,,3" gives 1, 0, 3 and
    // keeps the last 2. In the place, ",150" leaves x alone. A space before a comma does no harm,
    // and the fifth number of "7 ,8,9,1,6" is dropped.
    const struct {
        const char* wins_text;
        PerPlayer<int> wins;
        const char* place;
        std::optional<float> x, y;  // none: where the entry put P1
    } cases[] = {
        {"", {5, 4, 3, 2}, "", {}, {}},
        {"2,", {2, 4, 3, 2}, "60,", 60, {}},
        {"1,,3", {1, 0, 3, 2}, ",150", {}, 150},
        {"7 ,8,9,1,6", {7, 8, 9, 1}, "-12.5,88", -12.5f, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.wins_text} + " / " + c.place);
        base::SwitchOverride wins{"VO_WINS", c.wins_text};
        base::SwitchOverride place{"VO_ARENA_P1", c.place};
        // The rounds belong to one match, so the wins of the pass before would carry over; each
        // pass has to begin from the same four numbers.
        arena.wins = {5, 4, 3, 2};
        std::string reason;
        ASSERT_TRUE(
            arena.start_round(game.machine, arena.base_rom, 500, {PlayerKind::Human, PlayerKind::Human}, &reason))
            << reason;
        EXPECT_EQ(arena.wins, c.wins);
        EXPECT_EQ(arena.players[0].x, c.x.value_or(entry_x));
        EXPECT_EQ(arena.players[0].y, c.y.value_or(entry_y));
    }
}

TEST(ArenaRounds, TheChosenFoodReachesTheArenasIcon) {
    auto game = test::new_game();
    // The food is chosen before the start, and the two frames held below give its tiles time to
    // reach the video memory.
    game->foods.choice = game::kHamburger;
    ASSERT_TRUE(game->foods.swapped());
    std::string error;
    ASSERT_TRUE(game->start_arena(500, kTwoHumans, {}, error)) << error;
    test::hold(*game, 0, 2);
    const tss::Vdp& vdp = game->machine.vdp;
    const game::Food& chosen = game->foods.chosen();
    // The icon is sprite pattern 112, which at 32 bytes each begins 3584 bytes after the base of
    // the sprite patterns.
    const unsigned icon = vdp.regs.sprite_patterns() + 112 * 32;
    EXPECT_TRUE(std::equal(chosen.tiles.begin(), chosen.tiles.end(), vdp.vram.begin() + icon));
    EXPECT_EQ(game->arena.food_piece_x, chosen.x);
}

/// The frames of the round on which each sound reached the game, from the sound trace.
std::vector<std::pair<int, int>> sounds_heard(const std::string& trace) {
    std::vector<std::pair<int, int>> heard;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        unsigned id = 0;
        // Only lines from which both numbers can be read count, so anything else written to the
        // error stream is passed over. The sound's number is read as hexadecimal.
        if (std::sscanf(line.c_str(), "sound f%d %x", &frame, &id) == 2)
            heard.emplace_back(frame, static_cast<int>(id));
    }
    return heard;
}

TEST(ArenaRounds, TheCountdownSoundsAndThenTheSong) {
    base::SwitchOverride trace{"VO_SOUND_TRACE"};
    Started round(500);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    // The expected song is looked up in the cartridge's own table, one byte for each level, and
    // from the untouched image.
    const u8 song = game.untouched_rom[0xDC4 + static_cast<std::size_t>(round.arena().level)];
    ASSERT_NE(song, 0);

    // Copied before the first frame, to show at the end that the round left the console's
    // processor where it was.
    const tss::Z80State registers = game.machine.cpu;
    const float start_x = round.arena().players[0].x;
    int alive = -1;
    bool audible = false;
    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 240; ++frame) {
        // P1 is pushed to the right from the first frame on, so the first change of his x shows
        // when the players get control.
        game.arena_pads = {tss::pad::kRight, 0, 0, 0};
        game.step_frame(0, 0, false);
        audible |= std::ranges::any_of(game.machine.samples, [](s16 sample) { return sample != 0; });
        // Emptied after every frame, so the samples do not pile up over the 240 frames.
        game.machine.samples.clear();
        if (alive < 0 && round.arena().players[0].x != start_x) alive = round.arena().frame;
    }
    const auto heard = sounds_heard(testing::internal::GetCapturedStderr());
    // Each player's beam sounds eight frames into its entry, P2's twelve frames after P1's.
    const std::vector<std::pair<int, int>> expected{{2, sound::kTick},  {10, sound::kWave},  {22, sound::kWave},
                                                    {62, sound::kTick}, {122, sound::kTick}, {182, sound::kBell},
                                                    {206, song}};
    // The countdown is spaced 60 frames apart: ticks at 2, 62 and 122, and the bell at 182. The
    // song follows 24 frames after the bell.
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(alive, 181);
    EXPECT_TRUE(audible);

    // The clock count is the one field allowed to differ, so it is made equal before the bytes are
    // compared. The last check then shows that time did pass while no register changed.
    tss::Z80State after = game.machine.cpu;
    after.tstates = registers.tstates;
    EXPECT_EQ(std::memcmp(&after, &registers, sizeof after), 0);
    EXPECT_GT(game.machine.cpu.tstates, registers.tstates);
}

TEST(ArenaRounds, FourComputerPlayersPlayRoundAfterRound) {
    const game::SeatKinds four{game::SeatKind::Computer, game::SeatKind::Computer, game::SeatKind::Computer,
                               game::SeatKind::Computer};
    Started round(500, {.lives = 1, .best_to = 2}, true, four);
    ASSERT_TRUE(round.ok) << round.error;
    game::Game& game = *round.game;
    const int first = round.arena().round_count;
    const int resets = game.tracker_resets;
    int frames = 0;
    // The limit, 500 seconds of play, keeps a match that never ends from hanging the test; the
    // check after the loop reports it.
    for (; frames < 30000 && game.in_arena() && !round.arena().match_over; ++frames) test::hold(game, 0);
    const Arena& arena = round.arena();
    ASSERT_TRUE(arena.match_over) << frames << " frames";
    // The winner is used as an index on the next line, so `kNobody` has to be ruled out first.
    ASSERT_GE(arena.match_winner, 0);
    EXPECT_EQ(arena.wins[static_cast<std::size_t>(arena.match_winner)], 2);
    EXPECT_GE(arena.round_count - first, 1);
    EXPECT_FALSE(arena.sprites.empty());
    // The panel shows each player's portrait.
    for (const render::Portrait& picture : arena.pictures)
        EXPECT_TRUE(std::ranges::any_of(picture, [](u32 pixel) { return pixel != 0; }));
    // Each new round starts the wide view afresh.
    EXPECT_GT(game.tracker_resets, resets);
}

TEST(ArenaRounds, ANewRoundStartsTheWideViewAfreshUnlessTheOldRuleKeepsIt) {
    const game::SeatKinds four{game::SeatKind::Computer, game::SeatKind::Computer, game::SeatKind::Computer,
                               game::SeatKind::Computer};
    for (const bool old_rule : {false, true}) {
        SCOPED_TRACE(old_rule);
        // Without a value the switch counts as not set, so the new rule is tested whatever the
        // environment of the test run holds.
        const base::SwitchOverride round_wide{"VO_ARENA_ROUND_WIDE_OLD",
                                              old_rule ? std::optional<std::string>{"1"} : std::nullopt};
        Started round(500, {.lives = 1, .best_to = 2}, true, four);
        ASSERT_TRUE(round.ok) << round.error;
        game::Game& game = *round.game;
        const int first = round.arena().round_count;
        // Read after the start, so that what the start itself resets is not counted.
        const std::array before{game.tracker_resets, game.builder_remakes, game.frame_invalidations};
        // Stops at the first frame of the second round, which is why exactly one reset is expected
        // and not just some.
        for (int frames = 0; frames < 30000 && round.arena().round_count == first; ++frames) test::hold(game, 0);
        ASSERT_NE(round.arena().round_count, first);
        EXPECT_EQ(game.tracker_resets - before[0], old_rule ? 0 : 1);
        // The builder and its last pictures go on: only the level behind them is new.
        EXPECT_EQ(game.builder_remakes, before[1]);
        EXPECT_EQ(game.frame_invalidations, before[2]);
    }
}

}  // namespace

namespace {

using namespace game;

// No seat depends on a pad, so the seed and the options alone should decide how a match goes.
constexpr game::SeatKinds kFourComputers{game::SeatKind::Computer, game::SeatKind::Computer, game::SeatKind::Computer,
                                         game::SeatKind::Computer};

/// How a match of four computer players went, to the frame its winner is known.
struct Outcome {
    // The comparison takes in every field. Equal frame counts and equal final states of the random
    // generator make it very unlikely that two matches differed on the way.
    bool over = false, under_water = false, castle = false;  ///< the last two of its first round
    int frames = 0, winner = kNobody, rounds = 0;
    u32 rng = 0;
    PerPlayer<int> wins{}, kos{};
    bool operator==(const Outcome&) const = default;
};

Outcome play_match(game::Game& game, u32 seed, const game::ArenaOptions& options, int frame_limit = 60000) {
    std::string error;
    Outcome outcome;
    // A refused start returns the empty outcome, whose `over` is false, so the caller sees it as a
    // match that did not finish; the reason is dropped.
    if (!game.start_arena(seed, kFourComputers, options, error)) return outcome;
    const Arena& arena = game.arena;
    const int first_round = arena.round_count;
    // Read before the first frame is played, because a later round can be on another kind of
    // level.
    outcome.under_water = arena.under_water;
    outcome.castle = arena.castle_level > 0;
    while (outcome.frames < frame_limit && game.in_arena() && !arena.match_over) {
        test::hold(game, 0);
        ++outcome.frames;
    }
    outcome.over = arena.match_over;
    outcome.winner = arena.match_winner;
    // Adding 1 counts the first round too: a match that begins at count 7 and ends at 8 took 2
    // rounds.
    outcome.rounds = arena.round_count - first_round + 1;
    outcome.rng = arena.rng;
    outcome.wins = arena.wins;
    for (int seat = 0; seat < kPlayers; ++seat) outcome.kos[seat] = arena.stats[seat].kos;
    return outcome;
}

TEST(ArenaMatches, FourComputersFinishOnLandWaterAndCastleAndASeedReplaysItsMatch) {
    struct Case {
        u32 seed;
        bool under_water, castle;
    };
    const game::ArenaOptions options{.lives = 2, .best_to = 2, .cpu_level = 2};
    // One game plays all six matches, so anything that a match leaves behind and the next start
    // fails to reset would show as a different outcome.
    std::unique_ptr<game::Game> game = test::new_game();
    std::vector<Outcome> first;
    for (const Case c : {Case{500, false, false}, Case{3, true, false}, Case{2, false, true}}) {
        const Outcome outcome = play_match(*game, c.seed, options);
        ASSERT_TRUE(outcome.over) << "seed " << c.seed << " after " << outcome.frames << " frames";
        EXPECT_EQ(outcome.under_water, c.under_water);
        EXPECT_EQ(outcome.castle, c.castle);
        EXPECT_GE(outcome.winner, 0);
        EXPECT_EQ(outcome.wins[static_cast<std::size_t>(outcome.winner)], 2);
        first.push_back(outcome);
    }
    // Started again, after other matches and in another order, each seed plays its match over again.
    const std::array seeds{2u, 500u, 3u};
    // Where each seed's first outcome is stored: the first pass played 500, 3 and 2, so seed 2 is
    // at 2, 500 at 0 and 3 at 1.
    const std::array at{2, 0, 1};
    for (std::size_t k = 0; k < seeds.size(); ++k)
        EXPECT_EQ(play_match(*game, seeds[k], options), first[static_cast<std::size_t>(at[k])]) << "seed " << seeds[k];
}

}  // namespace
