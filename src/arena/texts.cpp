/*
 * Builds the arena's texts from its players, counters and clock, and changes none of them. The
 * score lines take in the winner's text during a pause. Award texts rest on a sharing out among
 * all present players, which is worked out afresh at each call, so one player's title can change
 * when another's counters do.
 */
#include "arena/arena.h"

#include <cstdio>

#include "text/lang.h"

namespace game {
namespace {

using Stats = Arena::Stats;

struct Award {
    lang::Id title;
    // A pointer to member, so one loop can read a different counter for each award.
    int Stats::*counter;
    bool bonus;  ///< the count itself adds to the share, so a larger count wins equal shares
};

// Order matters: when one player scores the same for two awards, the earlier entry wins.
constexpr std::array kAwards{
    Award{lang::Id::T_KO_KING, &Stats::kos, true},
    Award{lang::Id::T_BRACELET_BOSS, &Stats::bracelet_hits, true},
    Award{lang::Id::T_ZAP_MASTER, &Stats::shield_zaps, true},
    Award{lang::Id::T_PIT_PUSHER, &Stats::pit_pushes, true},
    Award{lang::Id::T_BOX_BASHER, &Stats::boxes_broken, true},
    Award{lang::Id::T_ITEM_HOARDER, &Stats::items_taken, true},
    Award{lang::Id::T_ROAD_RIDER, &Stats::rides_taken, true},
    Award{lang::Id::T_GHOST_BAIT, &Stats::ghost_catches, false},
    Award{lang::Id::T_PIT_DIVER, &Stats::falls, false},
};

constexpr int kNoAward = -1;

/// Each player's award, as an index into `kAwards`.
PerPlayer<int> share_awards(const Arena& arena) {
    // Greedy: each pass looks at the untitled players and the untaken awards, and gives out the
    // single pair with the highest score. One pass per player is enough, since a pass hands out at
    // most one title.
    PerPlayer<int> titles;
    titles.fill(kNoAward);
    std::array<bool, kAwards.size()> taken{};
    for (int round = 0; round < kPlayers; ++round) {
        float best = 0;
        int best_player = kNobody, best_award = kNoAward;
        for (int q = 0; q < kPlayers; ++q) {
            if (titles[q] != kNoAward || !arena.players[q].present()) continue;
            for (std::size_t a = 0; a < kAwards.size(); ++a) {
                if (taken[a]) continue;
                const int own = arena.stats[q].*kAwards[a].counter;
                int sum = 0;
                for (int i = 0; i < kPlayers; ++i)
                    if (arena.players[i].present()) sum += arena.stats[i].*kAwards[a].counter;
                // A count of 0 earns nothing, and the sum is kept from dividing by 0.
                if (own <= 0 || sum <= 0) continue;
                // With 3 of 4 knock-outs a player scores 0.75 + 0.03 = 0.78, and with the only pit
                // push 1 + 0.01 = 1.01, so the push is given first. Without the bonus, a sole fall
                // scores 1.00.
                float score = static_cast<float>(own) / static_cast<float>(sum);
                if (kAwards[a].bonus) score += 0.01f * static_cast<float>(own);
                // Strictly greater, so on equal scores the lower player number keeps the lead.
                if (score > best) best = score, best_player = q, best_award = static_cast<int>(a);
            }
        }
        if (best_player == kNobody) break;
        titles[best_player] = best_award;
        taken[best_award] = true;
    }
    return titles;
}

}  // namespace

std::vector<std::string> Arena::score_lines() const {
    std::vector<std::string> lines;
    for (int p = 0; p < kPlayers; ++p) {
        const Player& player = players[p];
        if (!player.present()) {
            // An empty line holds the absent player's place, so that line p belongs to player p
            // and the winner's text comes after them all.
            lines.emplace_back();
            continue;
        }
        std::string line = "P" + std::to_string(p + 1) + " ";
        // The test also keeps a negative count from turning into a huge string length.
        line += player.lives > 0 ? std::string(static_cast<std::size_t>(player.lives), '*') : lang::tr(lang::Id::OUT);
        line += "|" + std::to_string(player.score);
        lines.push_back(std::move(line));
    }
    if (pause > 0) lines.push_back(winner_text(round_winner));
    return lines;
}

std::string Arena::winner_text(int winner) const {
    if (winner < 0) return lang::tr(lang::Id::DRAW);
    if (teams == 0) return lang::format_n(lang::Id::P_WINS, winner + 1);
    std::string who;
    for (int i = 0; i < kPlayers; ++i) {
        // The range test comes first, so team_of is not asked about a winner of kPlayers or more.
        // If players 0 and 2 are the winning team, the result names "P1+P3".
        const bool side = i == winner || (winner < kPlayers && team_of(i) == team_of(winner));
        if (!players[i].present() || !side) continue;
        if (!who.empty()) who += "+";
        who += "P" + std::to_string(i + 1);
    }
    return lang::format(lang::Id::TEAM_WIN, {{"who", who}});
}

std::string Arena::clock_text() const {
    if (time_limit <= 0) return {};
    // Rounds up: a single frame left still shows 0:01, and 0:00 appears only once time_left is 0
    // or less.
    const int seconds = (std::max(time_left, 0) + kFramesPerSecond - 1) / kFramesPerSecond;
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%d:%02d", seconds / 60, seconds % 60);
    return text.data();
}

std::string Arena::tally_text(int player, int which) const {
    const Stats& stats = this->stats[static_cast<std::size_t>(player)];
    return which == 0 ? lang::format_n(lang::Id::STAT_KO, stats.kos) : lang::format_n(lang::Id::STAT_FALL, stats.falls);
}

std::string Arena::award_text(int player) const {
    const int title = share_awards(*this)[static_cast<std::size_t>(player)];
    if (title != kNoAward) return lang::tr(kAwards[static_cast<std::size_t>(title)].title);
    // A player without an award gets a title too, chosen by whether they ever fell.
    return lang::tr(stats[static_cast<std::size_t>(player)].falls != 0 ? lang::Id::T_TRIER : lang::Id::T_SURE_FOOTED);
}

}  // namespace game
