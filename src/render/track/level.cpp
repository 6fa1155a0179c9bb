// From the game's variables to the candidate maps of its level.
#include <tuple>

#include "base/log.h"
#include "core/rom_map.h"
#include "render/track/tracking.h"

namespace render {
namespace {

// Upper bound on screens across times rows down. load_level gives up on the level above it: 16 by
// 4 still passes, 17 by 4 does not.
constexpr int kMaxScreens = 64;
constexpr int kPotLevel = 3;  ///< a pot on its floor leads down to a second row
constexpr int kMaxDiveShift = 7;

constexpr bool is_castle_level(int level) { return level == 11 || level == 16; }

/// A level that does not state its width is as wide as the game has gone in it.
int screens_across(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    const int stated = tracking.machine.ram_at(ram::kLastColumn);
    if (stated != kUnknownColumn) return stated;
    // The exchange stores the current level and hands back the previous one, so the learned width
    // restarts at 0 on a change of level and otherwise carries on.
    if (std::exchange(tracker.learned_level, tracking.level) != tracking.level) tracker.learned_across = 0;
    if (tracking.screen_column != kUnknownColumn) {
        // Columns count from 0, so having reached column 4 proves a width of at least 5. Within a
        // level the width only grows, and since it is part of the level key, growth can cause a
        // new decode.
        tracker.learned_across = std::max(tracker.learned_across, tracking.screen_column + 1);
    }
    // Still 0 while no column has been known; load_level treats that as no level yet.
    return tracker.learned_across;
}

/// The row below the pot starts under the column whose list leads to its first screen.
void find_dive_rows(const Tracking& tracking, LevelSource& source) {
    const bool descending = tracking.scroll_flags & (ram::scroll::kVertical | ram::scroll::kDown);
    const int rows = tracking.screen_row + (descending ? 2 : 1);
    // Half the distance between the two tables is the number of two-byte entries that fit before
    // the second one, so a row past it is not looked up.
    if (tracking.level != kPotLevel || rows <= source.down || rows > (source.second - source.first) / 2) return;

    const auto word = [&](int address) { return rom_word(source.rom, source.bank, address); };
    // The first entry past the stated rows points to that row's list, and the list's first word
    // stands for its first screen.
    const u16 first_screen_below = word(word(source.first + 2 * source.down));
    // Starts at 1 because a shift of 0 means "none" to find_in_pot.
    for (int shift = 1; shift <= kMaxDiveShift; ++shift) {
        if (word(word(source.second) + 2 * shift) != first_screen_below) continue;
        source.dive_rows = rows;
        // The extra row counts in either case, but the shift is set only while the screen is
        // leaving the stated rows. With down = 1 that is a descent from screen row 0.
        if (descending && tracking.screen_row < source.down) source.dive_shift = shift;
        return;
    }
}

LevelSource read_source(const Tracking& tracking) {
    const tss::Machine& machine = tracking.machine;
    // At least one bank, so that the remainder taken below is defined for a ROM smaller than a
    // bank.
    const int banks = std::max(1, static_cast<int>(machine.rom.size() / rom::kBankSize));
    const int row_limit = machine.ram_at(ram::kRowLimit);
    LevelSource source{
        .first = machine.ram_word(ram::kRowTable),
        .second = machine.ram_word(ram::kColumnTable),
        .castle = is_castle_level(tracking.level) && row_limit != 0,
        .down = std::max(row_limit, 1),
        .rom = machine.rom,
        .bank = machine.ram_at(ram::kLayoutBank) % banks,
        .block_table = machine.ram_word(ram::kBlockTable),
        .dive_rows = std::max(row_limit, 1),
    };
    // Must come after the fields are filled in: it reads the tables, bank and row count from the
    // source, and overrides dive_rows only when it finds the row below.
    find_dive_rows(tracking, source);
    return source;
}

std::vector<TrackerState::Candidate> decode_candidates(const Tracking& tracking) {
    const LevelSource& source = tracking.source;
    const bool one_list = source.first == source.second;
    const bool has_rows = tracking.machine.ram_at(ram::kRowLimit) != 0;

    std::vector<TrackerState::Candidate> candidates;
    for (const MapLayout layout : {MapLayout::RowsFromFirst, MapLayout::ColumnsFromSecond, MapLayout::RowsFromSecond}) {
        if (source.castle && layout != MapLayout::RowsFromFirst) continue;
        // With both tables at one address, this layout would only repeat RowsFromFirst.
        if (one_list && layout == MapLayout::RowsFromSecond) continue;
        const auto [map, screens] = decode_level_map(source, layout, tracking.across);
        if (screens == 0) continue;
        // The edit count goes on from the current map's instead of restarting: after 7 edits, each
        // new candidate begins at 8.
        map->edits = (tracking.tracker.map ? tracking.map().edits : 0) + 1;
        // A separate copy of the cells, so later edits to the map leave it as decoded.
        map->pristine = std::make_shared<const Cells>(map->cells);
        candidates.push_back({map, screens, layout == MapLayout::ColumnsFromSecond && one_list && has_rows});
    }
    // Most screens first, then the preferred layout. The stable sort leaves remaining ties in the
    // order the layouts were tried.
    std::ranges::stable_sort(candidates, std::greater{}, [](const auto& entry) {
        return std::tuple{entry.screens, entry.preferred};
    });

    for (const auto& candidate : candidates) {
        if (!wide_debug.present()) break;
        base::trace("wide: level %d bank %d first %04x second %04x across %d down %d: %d screens (%dx%d)\n",
                    tracking.level, source.bank, source.first, source.second, tracking.across, source.down,
                    candidate.screens, candidate.map->width, candidate.map->height);
    }
    return candidates;
}

/// The key also changes in the middle of a level. So a map that is being followed stays until a new one proves itself.
void replace_candidates(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    const auto decoded = decode_candidates(tracking);
    tracker.candidates.clear();
    tracker.tracking = tracker.tracking && tracker.map;
    tracker.provisional = false;
    if (tracker.tracking) {
        const bool holds_dive = tracker.map->serial == tracker.dive_serial;
        const int most_screens = decoded.empty() ? 0 : decoded.front().screens;
        // The followed map goes in front whatever its count. A map that holds the dive gets one
        // screen more than the best new one, such as 7 against 6; another gets 0 and is marked
        // provisional.
        tracker.candidates.push_back({tracker.map, holds_dive ? most_screens + 1 : 0});
        tracker.provisional = !holds_dive;
    }
    for (const auto& candidate : decoded) tracker.candidates.push_back(candidate);
    tracker.map = tracker.candidates.empty() ? nullptr : tracker.candidates[0].map;
    tracker.candidate = 0;
    tracker.steady_frames = 0;
}

}  // namespace

bool load_level(Tracking& tracking) {
    TrackerState& tracker = tracking.tracker;
    const int across = tracking.across = screens_across(tracking);
    const LevelSource& source = tracking.source = read_source(tracking);
    // Tested before decoding. Dropping the key along with the map makes the next usable call
    // decode again, even if the level's values are the same as before.
    if (across < 1 || across * source.down > kMaxScreens || !in_paged_window(source.first)) {
        tracker.map = nullptr;
        tracker.level_key.reset();
        return false;
    }

    tracker.castle = source.castle;
    const TrackerState::LevelKey key{tracking.level, source.bank,      across,
                                     source.down,    source.dive_rows, source.dive_shift,
                                     source.first,   source.second,    source.block_table};
    if (key != tracker.level_key) {
        // While the mode covers the level, a map being followed outlives a change of key. The old
        // key is kept too, so the difference shows up again on later calls and the candidates are
        // replaced once the mode no longer covers it.
        tracker.kept_over_key = covers_level(tracking.mode) && tracker.tracking && tracker.map;
        if (!tracker.kept_over_key) {
            tracker.level_key = key;
            replace_candidates(tracking);
        }
    }
    return tracker.map != nullptr;
}

}  // namespace render
