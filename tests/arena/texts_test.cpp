// The arena's texts: score lines, winners, the clock, tallies and awards.
#include <gtest/gtest.h>

#include <memory>

#include "arena/arena.h"
#include "support/language.h"

namespace {

using namespace game;

// Even seats become humans and odd ones computers. Seats not listed keep their default kind and
// count as empty.
std::unique_ptr<Arena> with_players(std::initializer_list<int> seats) {
    auto arena = std::make_unique<Arena>();
    for (const int p : seats) arena->players[p].kind = p % 2 ? PlayerKind::Computer : PlayerKind::Human;
    return arena;
}

TEST(Texts, ScoreLinesKeepOneLineASeat) {
    auto arena = with_players({0, 2, 3});
    arena->players[0].lives = 3;
    arena->players[0].score = 2;
    arena->players[2].lives = 0;
    arena->players[2].score = -1;
    arena->players[3].lives = 12;
    // The empty seat keeps a blank line, so a line's index is still its seat. Lives are drawn as
    // one star each, even for twelve, and the score follows the bar.
    EXPECT_EQ(arena->score_lines(), (std::vector<std::string>{"P1 ***|2", "", "P3 Out|-1", "P4 ************|0"}));

    // During the pause a fifth line with the result is added after the four seats.
    arena->pause = 1;
    arena->round_winner = kNobody;
    EXPECT_EQ(arena->score_lines().back(), "Draw");
    arena->round_winner = 3;
    EXPECT_EQ(arena->score_lines().back(), "P4 wins");
    EXPECT_EQ(arena->score_lines().size(), 5u);
}

TEST(Texts, WinnersNameTheirPresentTeam) {
    struct Case {
        int teams, winner;
        const char* text;
    };
    // P4 is missing, so a team that includes it is named by its partner alone: under arrangement 3
    // a win by seat 3 reads "P1 win". The plural verb stays for teams. An unknown arrangement, 7,
    // leaves P3 as a team of one.
    auto arena = with_players({0, 1, 2});
    for (const Case& c :
         {Case{0, 1, "P2 wins"}, Case{1, 1, "P1+P2 win"}, Case{2, 0, "P1+P3 win"}, Case{3, 2, "P2+P3 win"},
          Case{3, 3, "P1 win"}, Case{2, 3, "P2 win"}, Case{1, 5, " win"}, Case{7, 2, "P3 win"}, Case{2, -1, "Draw"}}) {
        arena->teams = c.teams;
        EXPECT_EQ(arena->winner_text(c.winner), c.text) << c.teams << " " << c.winner;
    }
}

TEST(Texts, OtherLanguagesTranslateOnlyTheWords) {
    const test::InLanguage japanese(lang::kJapanese);
    auto arena = with_players({0, 1});
    arena->players[0].lives = 0;
    arena->players[1].lives = 1;
    arena->teams = 1;
    const std::string out = lang::tr(lang::Id::OUT);
    // If the translation equalled the English word, the comparisons below would prove nothing, so
    // the test stops here.
    ASSERT_NE(out, "Out");
    EXPECT_EQ(arena->score_lines()[0], "P1 " + out + "|0");
    EXPECT_EQ(arena->score_lines()[1], "P2 *|0");
    const std::string team = arena->winner_text(0);
    EXPECT_NE(team.find("P1+P2"), std::string::npos);
    EXPECT_NE(team, "P1+P2 win");
}

TEST(Texts, ClockRoundsUpToWholeSeconds) {
    Arena arena;
    arena.time_limit = 180;
    // Part of a second counts as a whole one: 61 frames show 0:02. Time below zero shows as 0:00.
    for (const auto& [frames, text] : std::vector<std::pair<int, const char*>>{
             {-5, "0:00"}, {0, "0:00"}, {1, "0:01"}, {60, "0:01"}, {61, "0:02"}, {3600, "1:00"}, {10800, "3:00"}}) {
        arena.time_left = frames;
        EXPECT_EQ(arena.clock_text(), text) << frames;
    }
    // The time left is still 10800 here, so the blank text comes from the missing limit alone.
    arena.time_limit = 0;
    EXPECT_EQ(arena.clock_text(), "");
}

TEST(Texts, Tallies) {
    Arena arena;
    arena.stats[2].kos = 7;
    arena.stats[2].falls = 1;
    // The second argument picks the line: 0 for knock-outs, 1 for falls. No seat needs to be
    // filled for this.
    EXPECT_EQ(arena.tally_text(2, 0), "KO 7");
    EXPECT_EQ(arena.tally_text(2, 1), "Fall 1");
}

TEST(Texts, AwardsGoToTheBestSharesFirst) {
    auto arena = with_players({0, 1, 2, 3});
    arena->stats[0].kos = 2;          // both knock-outs: 1 + 0.02
    arena->stats[1].items_taken = 1;  // the only item: 1 + 0.01
    // P2 also has all the falls, a share of 1 without a bonus, so its item at 1.01 is the better
    // award.
    arena->stats[1].falls = 3;
    arena->stats[2].kos = 0;
    arena->stats[2].boxes_broken = 1;
    arena->stats[3].items_taken = 0;
    const std::array<const char*, 4> expected{"KO king", "Item hoarder", "Box basher", "Sure footed"};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(arena->award_text(p), expected[p]) << p;

    // A player who leads two counters takes the better one; the other passes on.
    arena->stats[0].boxes_broken = 3;  // 3/4 + 0.03 against its 1.02 for knock-outs
    // The falls are now 3 for P2 and 2 for P4, which also costs P4 its award for not falling.
    arena->stats[3].falls = 2;
    EXPECT_EQ(arena->award_text(0), "KO king");
    EXPECT_EQ(arena->award_text(3), "Pit diver");   // 2 of 5 falls comes before...
    EXPECT_EQ(arena->award_text(2), "Box basher");  // ...P3's 1 of 4 boxes, which P1 would have won
}

TEST(Texts, AbsentPlayersNeitherWinNorCount) {
    auto arena = with_players({0, 1});
    arena->stats[0].ghost_catches = 1;
    arena->stats[3].ghost_catches = 5;  // an empty seat's counters are not in the sums
    arena->stats[3].falls = 1;
    // P1 has 1 of 1 catches. Were the empty seat counted, its 5 would win.
    EXPECT_EQ(arena->award_text(0), "Ghost bait");
    // Asking for an empty seat still gives a text, the fallback one.
    EXPECT_EQ(arena->award_text(3), "Trier");
    EXPECT_EQ(arena->award_text(1), "Sure footed");
}

TEST(Texts, EqualSharesGoToTheLowerPlayerAndEarlierAward) {
    auto arena = with_players({0, 1});
    arena->stats[0].ghost_catches = 1;
    arena->stats[1].ghost_catches = 1;
    arena->stats[0].falls = 1;
    arena->stats[1].falls = 1;
    // Both shares are 0.5 and neither has a bonus: P1 takes the first, P2 the other.
    EXPECT_EQ(arena->award_text(0), "Ghost bait");
    // P1 and its award are both taken by now, so P2 gets the remaining one although it tied for
    // the first as well.
    EXPECT_EQ(arena->award_text(1), "Pit diver");
}

}  // namespace
