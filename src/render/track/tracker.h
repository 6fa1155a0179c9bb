// Finds, picture by picture, which level the game shows and where its screen lies in it.
//
// The game keeps no position that holds for every level. So the tracker decodes each way of reading the level's lists
// into a candidate map, matches the name table against them, and follows the scroll registers from there.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "render/level_map.h"
#include "render/small_list.h"

namespace tss {
struct Machine;
}

namespace render {

/// A place in a map, in cells or in screens.
struct MapPlace {
    int column = 0, row = 0;
    bool operator==(const MapPlace&) const = default;
};

/// Where a map shows the game's screen, and how well: from 0 for nowhere to 1.
struct Match {
    MapPlace place;
    float score = 0;
};

/// All that the tracker carries from one picture to the next, but for its history.
struct TrackerState {
    /// What RAM says about a level. It holds nothing of the ROM's content.
    struct LevelKey {
        int level, bank, across, down, dive_rows, dive_shift;
        u16 first, second, block_table;
        bool operator==(const LevelKey&) const = default;
    };

    struct Candidate {
        std::shared_ptr<LevelMap> map;
        int screens = 0;
        bool preferred = false;  ///< among those with as many screens
    };

    struct SearchMemo {
        u64 serial = 0, edits = 0, hash = 0;
        Match match;
    };

    /// A block that the game has asked to be drawn.
    struct PendingBlock {
        u16 target = 0;  ///< in the game's copy of the name table
        u16 source = 0;  ///< of its four tile words
        int age = 0;
    };

    /// Three layouts, and the map of the level before.
    static constexpr int kMaxCandidates = 4;

    // The answer for the last picture.
    std::shared_ptr<LevelMap> map;
    bool following = false;  ///< `map` and the camera may be used
    bool castle = false;
    int camera_x = 0, camera_y = 0;      ///< the map pixel at the screen's top-left corner
    int camera_col = 0, camera_row = 0;  ///< the cell that holds it
    float score = 0;

    int dive_across = 3;  ///< an input: the last screen column of a dive

    u32 frame = 0;
    bool has_frame = false;
    int frames_settled = 1000;  ///< since a level last started
    bool tracking = false;      ///< the position was known at the last picture
    u8 last_hscroll = 0, last_vscroll = 0;
    int snaps = 0;     ///< matches that disagreed with the scroll registers
    int restores = 0;  ///< rewinds that the history covered

    std::optional<LevelKey> level_key;  ///< of `candidates`
    bool kept_over_key = false;         ///< the key has changed, but a text box hides whether the level has
    int learned_level = -1;             ///< a level that does not state its width...
    int learned_across = 0;             ///< ...and how far the game has gone in it

    SmallList<Candidate, kMaxCandidates> candidates;  ///< best first
    int candidate = 0;                                ///< the one that holds `map`
    bool provisional = false;                         ///< `map` was made for an earlier key
    int steady_frames = 0;                            ///< matched pictures since the others were last looked at

    std::optional<LevelKey> dive_key;  ///< a dive is laid once for each key
    u64 dive_serial = 0;               ///< of the map that holds a boat's dive

    u64 castle_serial = 0;
    std::shared_ptr<const Cells> castle_cells;  ///< that map's rooms as the game draws them on entry
    std::array<MapPlace, 4> rooms_seen{};       ///< the rooms on view at the last picture
    int rooms_seen_count = 0;

    std::array<SearchMemo, 8> searches;
    int search_next = 0;
    std::array<PendingBlock, 4> pending_blocks{};  ///< oldest first
    int pending_count = 0;
};

class TrackerHistory;

struct WideTracker : TrackerState {
    std::shared_ptr<TrackerHistory> history;  ///< made on first use; a copy of the tracker shares it

    /// One picture. A frame number lower than the last one is a rewind, and brings back the state and the map of then.
    void update(const tss::Machine& machine);

    /// Forgets the level and the history.
    void reset() { *this = {}; }

    /// The tile word of a cell, or -1 when it is unknown or no level is followed.
    int cell(int column, int row) const {
        const u16 word = following && map ? map->cell(column, row) : kUnknownCell;
        return word == kUnknownCell ? -1 : word;
    }
};

}  // namespace render
