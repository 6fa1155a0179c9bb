// What the tracker's phases share during one picture, and the phases themselves.
#pragma once

#include "base/switch.h"
#include "core/machine.h"
#include "core/ram_map.h"
#include "render/track/screen.h"

namespace render {

inline const base::Switch wide_debug{"VO_WIDE_DEBUG"};
inline const base::Switch kOldDiveTracking{"VO_DIVE_TRACK_OLD"};
inline const base::Switch kNoPrediction{"VO_NO_PREDICT"};

/// In place of a screen column: the game does not know it.
inline constexpr int kUnknownColumn = 0xFF;

/// The modes in which the level is still on the screen, but with something else drawn into its name table.
constexpr bool covers_level(ram::Mode mode) { return mode == ram::Mode::TextBox || mode == ram::Mode::Interlude; }

/// Where the scroll registers say that the camera went.
struct Prediction {
    int camera_x, camera_y;
    MapPlace place;
};

struct Tracking {
    TrackerState& tracker;
    const tss::Machine& machine;
    Screen screen{machine.vdp};

    const u8 state = machine.ram_at(ram::kGameState);
    const ram::Mode mode = ram::mode_of(state);
    const int level = machine.ram_at(ram::kLevel);
    const u8 scroll_flags = machine.ram_at(ram::kScrollFlags);
    /// The game's own idea of the screen that it is on.
    const int screen_column = machine.ram_at(ram::kScreenColumn);
    const int screen_row = machine.ram_at(ram::kScreenRow);

    LevelSource source;
    int across = 0;

    bool was_tracking = false;  ///< as locating began
    std::optional<Prediction> prediction;
    Match match;
    bool near_game_column = false;  ///< searches of a whole map favour the column that the game names
    bool diving = false;            ///< the match was taken on trust, and may reach below the map

    LevelMap& map() const { return *tracker.map; }
    MapPlace camera() const { return {tracker.camera_col, tracker.camera_row}; }
    bool matched() const { return match.score >= kMatched; }
    /// Whether finding the screen somewhere would mean that it is there.
    bool searchable() const { return !screen.near_uniform() && mode != ram::Mode::LevelWon; }

    void follow_candidate(int index) {
        tracker.map = tracker.candidates[index].map;
        tracker.candidate = index;
        tracker.provisional = false;
    }
};

/// Reads the level's parameters, and decodes its candidate maps when they changed. False when there is no map.
bool load_level(Tracking& tracking);

/// Fills `match`, and may change the map for another candidate.
void locate(Tracking& tracking);

/// The best place in a whole map, as `near_game_column` asks.
Match search(Tracking& tracking, const LevelMap& map);
/// The same without regard to the game's column. An unchanged screen and map are searched only once.
Match search_map(Tracking& tracking, const LevelMap& map);
/// Among places that look alike, moves the match to the one nearest the game's column.
void prefer_game_column(Tracking& tracking);

/// Changes to, or merges with, a candidate that serves better than the followed map.
void look_at_other_candidates(Tracking& tracking);

// No list describes a dive together with the surface that it starts from. These three join them as it happens.
void grow_downward(Tracking& tracking);
void lay_open_water(Tracking& tracking);
void lay_dive(Tracking& tracking);
/// Continues a surface whose screens end before the map does, over the columns beyond its last known one: with the
/// last two columns, or, when the map was `extended` beyond a dive's end, with each row's commonest neighbours.
void fill_surface_gaps(LevelMap& map, bool extended);

/// Ages the blocks that the game has asked to be drawn by `frames`, and notes a new one.
void note_pending_blocks(Tracking& tracking, int frames);
/// Carries what the game has changed on the screen into the map.
void keep_map_in_step(Tracking& tracking);

}  // namespace render
