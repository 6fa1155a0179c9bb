// An arena match: up to four fighters on a generated stage. The game's program only loads the level and plays sounds;
// all that moves is the arena's own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "arena/cpu/cpu.h"
#include "arena/draw/graphics.h"
#include "arena/field.h"
#include "arena/player.h"
#include "arena/sound.h"
#include "arena/things.h"

namespace game {

template <class T>
using PerPlayer = std::array<T, kPlayers>;

inline constexpr int kFramesPerSecond = 60;
inline constexpr int kCountdownFrames = 225;
inline constexpr int kGoCountdown = 45;  ///< `countdown` at the start signal
inline constexpr int kLivesRoundFrames = 180 * kFramesPerSecond;
inline constexpr int kNoOutFrame = -1000;  ///< `last_out_frame` while nobody has gone out

enum class CpuLevel { Easy, Normal, Hard };
enum class Persona { AllRounder, Brawler, Sneak, Runner };

/// 0 or 1 under a pairing, else the player's own index.
constexpr int team_of(int teams, int player) {
    if (teams < 1 || teams >= kPlayers) return player;
    return player == 0 || player == teams ? 0 : 1;
}

/// What a player did in the match, for the awards.
struct Stats {
    int kos = 0;
    int falls = 0;  ///< with nobody to credit
    int ghost_catches = 0;
    int bracelet_hits = 0;
    int pit_pushes = 0;
    int items_taken = 0;
    int boxes_broken = 0;
    int shield_zaps = 0;
    int rides_taken = 0;
};

/// The match-over screen's two choices.
inline constexpr int kPlayAgain = 0, kEndMatch = 1;

/// Everything of an arena match. Large: keep it on the heap.
///
/// The lobby's settings last until it starts the next match. The match state (`wins`, `stats`, `match_over`,
/// `leave`, `match_winner`, `personas`, `base_rom`) is set when the lobby starts a match; everything else is the
/// round's, which each round start sets.
struct Arena {
    std::array<int, 3> food_piece_x{4, 2, 10};  ///< kept up to date by the owner

    // What the lobby chose.
    int lives_setting = 5;  ///< a player's lives at the start of a round; kept within 1 to 9 there
    bool shake = true;
    bool enemies_on = false;
    int best_to = 20;  ///< round wins that take the match
    CpuLevel cpu_level = CpuLevel::Normal;
    int time_limit = 0;  ///< seconds; 0 plays for lives
    int stage = 0;       ///< 1 to 8; 0 for any
    int teams = 0;       ///< P1's partner is the player with this index; 0 for no teams

    bool running = false;
    u32 seed = 0;  ///< that this round's stage was built from
    u32 rng = 1;
    int round_count = 0;  ///< rounds ever started
    int level = 0;        ///< the game's number of the level that holds the stage

    int frame = 0;
    int round_winner = kNobody;
    int pause = 0;  ///< frames left after the round's end
    int item_timer = 0;
    PerPlayer<int> flash_index{kNoColour, kNoColour, kNoColour, kNoColour};  ///< a flashing body's colour this frame
    std::array<u64, kSpriteTiles> flash_mask{};  ///< per tile, bit 8 x row + column where that colour shows
    std::array<u8, kSpriteTiles> flash_colour{};
    int darkest_colour = 1;            ///< the palette entry with the least light, which edges the markers
    int last_out_frame = kNoOutFrame;  ///< when a player last lost its last life, and the jingle began
    int shake_step = -1;               ///< -1 while the screen is still
    int shake_x = 0, shake_y = 0;
    PerPlayer<Player> players{};

    // The match.
    PerPlayer<int> wins{};
    PerPlayer<Stats> stats{};
    bool match_over = false;     ///< the match-over screen runs
    bool leave = false;          ///< its end was confirmed
    int choice = kPlayAgain;     ///< where its cursor is
    int over_frame = 0;          ///< since it began; -1 once play again was chosen
    int match_winner = kNobody;  ///< while the match goes on
    PerPlayer<u8> last_pads{};
    PerPlayer<render::Portrait> pictures{};

    std::vector<Item> items;
    std::vector<SpriteEntry> entries;  ///< this frame's pieces, front to back
    std::vector<SpritePiece> sprites;  ///< the same, for the frame builder

    Bytes rom;       ///< with the round's stage built into it; read it through `rom_byte` and `rom_word`
    Bytes base_rom;  ///< the untouched image

    // The level.
    Grid solid;
    Grid breakable;               ///< known on the screen only; a breakable cell is also solid
    bool narrow = false;          ///< stages are built for a 4:3 picture
    int hero_colour = kNoColour;  ///< the palette entry of the hero's clothes, which stays P1's
    PerPlayer<u8> player_colours{};
    float water_y = 160;             ///< where boats float
    tss::RunCallback saved_run_cpu;  ///< the machine's own, while a round holds the game still
    int castle_level = 0;            ///< 11 or 16, else 0
    std::vector<Spot> spots;         ///< where players may come in
    bool under_water = false;
    BlockWords plain_block{};  ///< the stage's backdrop, which a broken block leaves under water
    BlockWords backdrop{};     ///< the game's empty block, which a broken block leaves above water
    Grid hazard;               ///< spikes, lava and stakes
    std::vector<SkullBlock> skull_blocks;

    // The shower.
    int shower_col0 = -1, shower_col1 = -1;  ///< the band's first and last grid column; -1 when the level has none
    int shower_row = 0;                      ///< the grid row that it starts from
    ShowerState shower_state = ShowerState::Waiting;
    int shower_timer = 0;
    int shower_fill = 0;   ///< the row being covered
    int shower_clear = 0;  ///< the row being uncovered
    bool shower_sound = false;
    std::array<u8, 2> shower_chan{};  ///< the flags of the two channels that the shower's sound took over
    Grid shower;                      ///< the covered cells
    std::array<std::array<u16, kColumns>, kRows> shower_words{};  ///< what each covered cell showed before

    std::vector<Crusher> crushers;
    BlockWords crusher_shaft{}, crusher_head{};
    std::array<int, kBlockColumns> crusher_reach{};  ///< by block column, one more than the lowest row a head comes to
    std::vector<Enemy> enemies;

    // The storm's cloud.
    bool storm = false;                 ///< the level has it
    float storm_x = -40, storm_y = 12;  ///< its top left corner
    float storm_vx = 0;
    StormState storm_state = StormState::Away;
    int storm_timer = 0;
    int bolt = 0;                      ///< length in cells
    int bolt_depth = 0;                ///< what it grows to
    std::array<int, 6> cloud_tiles{};  ///< row by row
    int bolt_tile = 0;

    std::array<u8, 16> sprite_palette{};  ///< as the level loaded it
    std::array<int, 3> anim{};  ///< the animated tiles: frames since the last step (up to 17), the four-step phase, the
                                ///< six-step phase; they run on from round to round
    std::array<TilePixels, 8> tile_blocks{};  ///< the big fist's shade codes, facing right and then left
    std::array<int, 2> fist_colours{3, 6};    ///< its fill and outline

    int countdown = 0;
    u8 music = 0;                  ///< the level's song, once it has begun
    bool music_pending = false;    ///< a jingle has cut it off
    u8 music_after_countdown = 0;  ///< the song until it has begun
    int time_left = 0;             ///< frames, in a time match
    int sudden_clock = 0;          ///< frames played of a lives round, up to `kLivesRoundFrames`
    int final_clock = 0;           ///< frames left after those
    PerPlayer<Persona> personas{};
    Bytes sprite_vram;                           ///< the 8 KB of sprite patterns as the level left them
    std::vector<TilePixels> level_tiles;         ///< the sprite tiles likewise
    std::array<int, kSpriteTiles> enemy_tile{};  ///< where each of `level_tiles` was copied to, or `kNoTile`

    // The trapdoor.
    int trap_col = -1;   ///< its first block column; -1 when the level has none
    int trap_width = 0;  ///< in blocks
    int trap_row = 0;    ///< block row
    TrapState trap_state = TrapState::Shut;
    std::array<int, 2> trap_timer{};           ///< frames in the state, then the grid columns that have moved in it
    float button_x = -1000, button_y = -1000;  ///< the top left corner of its 16 x 16 button
    std::vector<u16> trap_words;               ///< of its cells as the level drew them, row by row from its top left
    std::vector<u8> trap_solid;                ///< and whether each was solid

    // The computer players' map of jumps and drops.
    Nav nav;            ///< the live one
    bool nav_built = false;  ///< in this round
    /// A look-ahead is moving a copy of a player: the move leaves out what belongs to the real players.
    bool simulating = false;
    /// Whether a flight also dies under the shower, in its band and under a crusher: those come and go, so a build
    /// step, which makes the graph for the whole round, leaves them out.
    bool nav_checks = true;
    int nav_start_frame = -1000;  ///< when the last build began
    int nav_serial = 0;           ///< rises with each new graph
    // The build, which runs over several frames.
    Nav nav_build;
    int nav_next = -1;  ///< stretch whose links are being found; -1 while idle
    int nav_pos = 0;    ///< its next take-off point
    double nav_total_ms = 0, nav_longest_ms = 0;
    int nav_steps = 0, nav_tries = 0;

    // The computer players' dig map.
    DigMap dig;
    Grid dig_solid;
    bool dig_ready = false;
    int dig_checks = 0;
    int dig_check_frame = -1000;
    int dig_nav_serial = -1;
    std::vector<DigSearch> dig_searches;  ///< a search dies at the next one
    std::vector<BoxReport> dig_reported;
    PerPlayer<DigPlan> dig_plans{};

    RouteTables route;
    Scratch scratch;

    std::vector<Box> boxes;
    int high_frame = -1;  ///< when the high item was placed; -1 while none is
    int high_wait = 0;
    int ghost_ready = 0;  ///< the frame from which a box may let the ghost out again
    std::vector<BoxReturn> box_returns;
    std::array<BlockWords, 3> box_words{};  ///< by `BoxKind`
    std::vector<u8> sounds;                 ///< the queue, oldest first; one reaches the driver each frame

    bool solid_at(float x, float y) const { return solid.at(x, y); }
    bool breakable_at(float x, float y) const { return breakable.at(x, y); }
    bool hazard_at(float x, float y) const { return hazard.at(x, y); }
    bool shower_at(float x, float y) const { return shower.at(x, y); }
    bool crusher_at(float x, float y) const {
        for (const Crusher& crusher : crushers)
            if (crusher.hurts(x, y)) return true;
        return false;
    }

    /// The lowest block row that a crusher's head comes down to.
    int crusher_lowest(const Crusher& crusher) const {
        constexpr int kBeyondTheGrid = 10;
        return crusher.col >= 0 && crusher.col < kBlockColumns
                   ? crusher_reach[static_cast<std::size_t>(crusher.col)] - 1
                   : kBeyondTheGrid;
    }

    bool has_shower() const { return shower_col0 >= 0; }
    bool has_trap() const { return trap_col >= 0; }
    float trap_left() const { return block_left(trap_col); }
    float trap_right() const { return block_left(trap_col + trap_width); }
    float trap_top() const { return block_top(trap_row); }

    bool timed() const { return time_limit > 0; }
    bool started() const { return countdown <= kGoCountdown; }
    float storm_bolt_x() const { return storm_x + 12; }
    float storm_bolt_top() const { return storm_y + 16; }

    /// The round's next random number. Rules and computer players share the sequence, so a seed replays a match.
    u32 next_random() {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    }
    int random_below(int count) { return static_cast<int>(next_random() % static_cast<u32>(count)); }

    /// 0 at or past the end of `rom`.
    u8 rom_byte(u32 offset) const { return offset < rom.size() ? rom[offset] : 0; }
    u16 rom_word(u32 offset) const { return static_cast<u16>(rom_byte(offset) | rom_byte(offset + 1) << 8); }

    int team_of(int player) const { return game::team_of(teams, player); }
    /// Whether these are two different players on one side. Either may be `kNobody`.
    bool teammates(int a, int b) const { return a != b && a >= 0 && b >= 0 && team_of(a) == team_of(b); }
};

/// One frame, before the machine's. `pads` are the seats' bytes in the console's layout. It may start the next round;
/// `running` is cleared when that fails, and `leave` is set when the players have had enough.
void step(Arena& arena, tss::Machine& machine, const PerPlayer<u8>& pads);

}  // namespace game
