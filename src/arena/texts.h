// The texts that the arena shows over the picture, in the current language. They only read the record.
#pragma once

#include <string>
#include <vector>

#include "arena/arena.h"

namespace game {

/// One line a seat, empty for an empty seat: "P1 ***|2" (lives, then the round's score); and the round's winner as a
/// fifth line while the pause after it runs.
std::vector<std::string> score_lines(const Arena& arena);

/// "P2 wins", "P1+P3 win" or "Draw" for a winner below 0. A team's text names its present members.
std::string winner_text(const Arena& arena, int winner);

/// "m:ss" of a time match, rounded up to whole seconds; empty in a lives match.
std::string clock_text(const Arena& arena);

/// A player's knock-outs (`which` 0) or falls (1) in the match.
std::string tally_text(const Arena& arena, int player, int which);

/// The title that sums up a player's match. The four players' titles are shared out afresh at each call, so the calls
/// for one picture agree.
std::string award_text(const Arena& arena, int player);

}  // namespace game
