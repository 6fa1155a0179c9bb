// An arena match: up to four fighters on a generated stage. The game's program only loads the level and plays sounds;
// all that moves is the arena's own.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "arena/cpu/maps.h"
#include "arena/draw/graphics.h"
#include "arena/field.h"
#include "arena/player.h"
#include "arena/sound.h"
#include "arena/things.h"
#include "core/machine.h"

namespace game {

template <class T>
using PerPlayer = std::array<T, kPlayers>;

inline constexpr int kFramesPerSecond = 60;
inline constexpr int kCountdownFrames = 225;
inline constexpr int kGoCountdown = 45;  ///< `countdown` at the start signal
inline constexpr int kLivesRoundFrames = 180 * kFramesPerSecond;
inline constexpr int kNoOutFrame = -1000;  ///< `last_out_frame` while nobody has gone out

enum class CpuLevel { Easy, Normal, Hard };

/// 0 or 1 under a pairing, else the player's own index.
constexpr int team_of(int teams, int player) {
    if (teams < 1 || teams >= kPlayers) return player;
    return player == 0 || player == teams ? 0 : 1;
}

/// The match-over screen's two choices.
inline constexpr int kPlayAgain = 0, kEndMatch = 1;

// What some rules take or give, each defined beside them.
struct Blow;
struct Cell;
struct Layout;
struct Waypoint;
struct RoundSetup;
// The working state of one call of a rule, which its steps share.
struct Pass;
struct GuardSim;
enum class GuardDanger;
struct FollowCall;
struct JumpChoice;
struct DigPlanning;
struct DigCells;

/// Starts a round of this match on `seed` for the players of `kinds`; on failure `error` says why.
using RoundStart = std::function<bool(u32 seed, const PerPlayer<PlayerKind>& kinds, std::string& error)>;

/// Everything of an arena match, and every rule of it. The game record holds one for its whole life; a match reuses it.
/// It is large: keep it on the heap.
///
/// The lobby's settings last until it starts the next match. The match state (`wins`, `stats`, `match_over`,
/// `leave`, `match_winner`, `personas`, `base_rom`) is set when the lobby starts a match; everything else is the
/// round's, which each round start sets.
struct Arena {
    // The records that the arena is made of, and the numbers that it shares.

    /// What a computer player plans. The numbers appear in traces; 6 is not used.
    enum class Plan { None = 0, Jump = 1, Drop = 2, Chase = 3, Item = 4, Middle = 5, Climb = 7, ClimbDrop = 8 };

    /// A computer player's style.
    enum class Persona { AllRounder, Brawler, Sneak, Runner };

    /// The numbers of the items are those that VO_HIGH_KIND takes.
    enum class ItemKind {
        None = 0,
        Bracelet = 1,
        RiceBall = 2,
        Bag = 3,
        OneUp = 4,
        Powder = 5,
        CapsuleA = 6,  ///< thrown, it becomes a turret
        CapsuleB = 7,  ///< a shield
        Cane = 8,
        BigFist = 9,
        Bike = 11,
        Whirlskiff = 12,
        Boat = 13,
        // Flying objects and effects.
        Shot = 20,  ///< the Whirlskiff's
        Wave = 22,  ///< the bracelet's
        Debris = 23,
        Ghost = 24,
        ThrownCapsule = 25,
        Turret = 26,
        TurretShot = 27,
    };

    enum class Ride { OnFoot, Bike, Whirlskiff, Boat };

    /// One flag for each 8 x 8 cell. Outside it reads as clear, and writes are dropped.
    struct Grid {
        std::array<std::array<u8, kColumns>, kRows> cells{};

        bool operator==(const Grid&) const = default;

        static constexpr bool holds(int row, int column) {
            return static_cast<unsigned>(row) < kRows && static_cast<unsigned>(column) < kColumns;
        }
        bool get(int row, int column) const { return holds(row, column) && cells[row][column]; }
        /// The same as `get(row_of(y), column_of(x))`. The bounds are tested before the conversion, inside which
        /// truncation is the floor: the players' physics asks this many times for each frame that it flies.
        bool at(float x, float y) const {
            const float row = y * 0.125f;
            const float column = (x - kGridLeft) * 0.125f;
            if (!(row >= 0 && row < kRows && column >= 0 && column < kColumns)) return false;
            return cells[static_cast<int>(row)][static_cast<int>(column)] != 0;
        }
        void set(int row, int column, bool value = true) {
            if (holds(row, column)) cells[row][column] = value;
        }
    };

    /// One fighter. A look-ahead moves copies of one through the same physics.
    struct Player {
        PlayerKind kind = PlayerKind::None;
        float x = 0, y = 0;  ///< the middle of the feet
        float vx = 0, vy = 0;
        float prev_x = 0, prev_y = 0;  ///< as the frame began

        // The turn filter, which makes a computer player keep to a direction for a while before it reverses.
        int want_dir = 0;  ///< the last direction that was asked for and allowed
        int want_frames = 0;
        int turn_frames = 99;  ///< since the facing last changed, up to 99
        int move_dir = 0;      ///< the direction that it is committed to
        int move_frames = 0;

        u8 facing = 1;  ///< 1 right, 0 left
        bool on_ground = false;

        // What the jitter trace remembers of the moves made, one bit a move, the newest lowest. Only real moves count.
        u8 prev_facing = 1;
        u32 facing_flips = 0;
        float jitter_x = 0, jitter_dx = 0;
        u32 jitter_turns = 0;

        int lives = 3;
        int punch = 0;
        int hurt = 0;
        int safe = 0;      ///< invincible
        int out = 0;       ///< counts up from 1 while the knocked-out figure rises
        int cooldown = 0;  ///< until the next punch or shot
        int ride_anim = 0;
        int fire_at = -1;  ///< the frame at which a pending shot of a computer player is due
        int shot_target = -1;
        int last_shot = -100000;
        int bracelet = 0;
        int score = 0;  ///< knock-outs less own falls, in this round
        int fly = 0;    ///< of knock-back under low gravity
        Ride ride = Ride::OnFoot;
        int ride_timer = 0;
        bool cane_jump = false;   ///< the thinking pressed jump to fly with the cane
        bool air_rescue = false;  ///< the thinking chose where to land
        int ride_hits = 0;        ///< knocks that the ride can still take
        int ride_knock = 0;       ///< until it can be knocked again
        u8 prev_pad = 0;
        int target = -1;  ///< a computer player's, a player's index
        int last_toucher = kNobody;
        int touch_frame = -1000;
        float out_x = 0, out_fall = 0;
        Plan plan = Plan::None;
        int dig_side = 0;   ///< of the box, where the chosen stand point lies
        int jump = 0;       ///< that the jump may still rise
        bool hang = false;  ///< driven upwards this frame, so gravity does not act
        int walk_frame = 0, walk_timer = 0;
        int jump_hold = 0;  ///< frames that the step still holds jump for a computer player; -1 for one frame released
        int stun = 0;

        // A computer player's target.
        int give_up_target = -1;
        int give_up_timer = 0;
        float closest = kFar;  ///< to the target since it was chosen
        int not_closing = 0;

        bool crouch = false;
        int ghost_guard = 0;  ///< the ghost leaves a newcomer alone
        int entry_delay = 0;  ///< held in place while beaming in

        // A computer player's goals.
        int stuck_frames = 0;
        int lure_frames = 0;  ///< by the trapdoor's button; below 0 while luring rests
        int idle_frames = 0;
        int wander_timer = 0;
        float wander_x = 0, wander_y = 0;

        // Power-ups, with `capsule`. The newest replaces the others.
        int powder = 0, cane = 0, shield = 0, fist = 0;
        int fist_punch = 0;  ///< that the big fist stays out

        // The guard.
        int guard_swaps = 0;
        int guard_swap_frame = -1000;
        u8 guard_pad = 0;
        int guard_hold = 0;
        float avoid_x = 0, avoid_y = 0;
        int avoid_timer = 0;

        int launch_frames = 0;  ///< counts up from 1 during the flight after a big fist
        int launcher = kNobody;
        int capsule = 0;  ///< the capsule held ready to throw: 1 for capsule A; 0 none
        int flap = 20;    ///< the rotor's period: 2 at a flap, slowing to 20
        int rotor_timer = 0, rotor_frame = 0;
        int lift = 0;  ///< of the Whirlskiff's flap
        float wall_hit_x = 0, wall_hit_y = 0;
        float goal_x = 0, goal_y = 0;  ///< a computer player's, this frame

        // Where the climb check saw it begin to wait under its goal.
        float climb_x = 0, climb_y = 0;
        int climb_frames = 0;

        // Following the graph.
        int nav_link = -1;
        int nav_aim = -1;  ///< the stretch to land on
        int nav_hold = 0;
        int nav_steer = 0;
        int climb_fails = 0;
        int climb_goal = -1;
        int nav_delay = -1;
        int nav_serial_seen = -1;
        int nav_link_frames = 0;
        int nav_take_off_frame = 0;
        bool nav_reached = false, nav_flying = false, nav_steered = false, nav_leaving = false, nav_backing = false;
        std::array<int, 4> bad_links{-1, -1, -1, -1};
        std::array<int, 4> bad_link_timers{};
        float item_goal_x = kNoPlace, item_goal_y = 0;
        float climb_skip_x = 0, climb_skip_y = 0;
        int climb_skip_timer = 0;

        // Set by a move, and cleared by whoever deals with it.
        bool wall_hit = false;     ///< a ride ran into a wall
        bool ceiling_hit = false;  ///< the rotor met a ceiling

        bool present() const { return kind != PlayerKind::None; }
        bool is_computer() const { return kind == PlayerKind::Computer; }
        bool in_play() const { return present() && out == 0 && lives > 0; }
        bool on_foot() const { return ride == Ride::OnFoot; }
        /// +1 while it faces right, -1 left.
        int direction() const { return facing ? 1 : -1; }
        float ahead() const { return static_cast<float>(direction()); }
        /// Right for a direction above 0, else left.
        void turn_to(int dir) { facing = dir > 0 ? 1 : 0; }
        /// It comes in on a new life: what a computer player was following is forgotten.
        void note_entry();
    };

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

    /// An item, a flying object or an effect. A pick-up's `x` and `y` are the middle of its bottom edge.
    struct Item {
        ItemKind kind = ItemKind::None;
        float x = 0, y = 0;
        float vx = 0, vy = 0;
        int owner = kNobody;  ///< the player it works for; for debris its `debris_picture`
        int timer = 0;        ///< frames left; removed at 0
        bool landed = false;
        int tag = -1;                       ///< a ghost's prey; a turret's shots left
        int ride_timer = 0, ride_hits = 0;  ///< what is left of a used ride; 0 for a fresh one
    };

    /// `x` and `y` are its middle.
    struct Box {
        float x = 0, y = 0;
        BoxKind kind = BoxKind::Star;
    };

    /// A broken box that waits to come back.
    struct BoxReturn {
        Box box;
        int frame = 0;                      ///< from when on it may
        int name_row = 0, name_column = 0;  ///< of its top left cell
    };

    /// A place where a player's feet can rest.
    using Spot = Point;

    struct Crusher {
        enum class State { Waiting, Falling, Down, Rising };

        int col = 0;  ///< block column
        int pos = 1;  ///< block row of its head; 1 when drawn up
        State state = State::Waiting;
        int timer = 0;

        float left() const { return block_left(col); }
        float middle() const { return left() + 8; }
        bool hurts(float x, float y) const {
            return state != State::Waiting && x > left() - 2 && x < left() + 18 && y > block_top(pos) &&
                   y < block_top(pos + 1);
        }
    };

    struct Enemy {
        enum class Kind { Walker, Spiky, Flyer };  ///< A spiky one walks too, and cannot be defeated.

        Kind kind = Kind::Walker;
        float x = 0, y = 0;  ///< the feet
        float vx = 0;
        float base_y = 0, phase = 0;  ///< a flyer's wave
        int anim_count = 0, anim_frame = 0;
        int dead = 0;  ///< frames until it comes back
        int defeat_frame = -1000;
        int defeat_x = 0, defeat_y = 0;  ///< the puff's top left corner
    };

    /// A run of floor cells on one row.
    struct Stretch {
        int row = 0;  ///< of the solid cells; feet rest at row * 8
        int first = 0, last = 0;
        float left = 0, right = 0;  ///< pixel edges
        std::vector<int> out, in;   ///< link indices
    };

    /// A jump or a drop that the physics was seen to make from one stretch to another.
    struct Link {
        int from = 0, to = 0;
        float take_off = 0, landing = 0;
        int dir = 1;     ///< walked or jumped: -1 left, 1 right
        int speed = 0;   ///< pixels a frame at the start, in `dir`
        int hold = 0;    ///< frames that jump is held from the take-off on
        int steer = 0;   ///< held once in the air: `dir`, 0 or -`dir`
        int frames = 0;  ///< in the air
        bool drop = false;
    };

    struct Nav {
        std::vector<Stretch> stretches;
        std::vector<Link> links;
        std::vector<s16> cells;  ///< the stretch owning each floor cell, -1 elsewhere; empty before the first build
        Grid solid;              ///< as it was built on
    };

    struct DigEdge {
        int to = 0;
        float cost = 0;  ///< frames, with 60 for each block
        int blocks = 0;
        int dir = 1;
        std::array<int, 3> block{};
    };

    /// Where a block can be punched from.
    struct PunchPlace {
        int node = 0;
        int dir = 1;           ///< to face and punch
        int row = 0, col = 0;  ///< the cell hit
        int needs = 0;
        std::array<int, 3> need{};  ///< other blocks to break first
    };

    struct DigSearch {
        float x = 0, y = 0;  ///< the box's middle
        int side = 1;
        std::vector<int> goals;
        std::vector<std::vector<int>> goal_blocks;
        std::vector<float> dist;  ///< frames from each node to a goal
        std::vector<int> pred;    ///< the first move of that way, -1 at goals and unreached nodes
    };

    /// One computer player's way into a shut-in box.
    struct DigPlan {
        int frame = -1000;  ///< of the last planning
        int check = -1;     ///< the box checks counted then
        bool active = false;
        float stand_x = 0, stand_y = 0;
        float box_x = 0, box_y = 0;
        float extra = 0;  ///< the price of the blocks beyond the first
        int side = 0;     ///< of the next block to stand on: -1 left, punching right
        int to_go = 0;
        int broken = 0;  ///< blocks broken near the box by this player
        int next_row = -1, next_col = -1;
        int frames = 0;  ///< spent on the next block
        int budget = 0;
        std::vector<BoxPlace> dig_boxes, shut_boxes;
        std::vector<BoxSide> open_sides;
        float given_up_x = 0, given_up_y = 0;
        float last_box_x = kNoPlace, last_box_y = 0;
        int cooldown = 0;
    };

    /// One 8 x 8 piece of the picture. `x` and `y` are its top left corner.
    struct SpriteEntry {
        int x = 0, y = 0;
        int tile = 0;
        float motion_x = 0, motion_y = 0;  ///< how far its owner moved in this frame
        float shade = 1;
    };

    // The record.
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
    std::vector<SpritePiece> sprites;  ///< this frame's pieces, front to back, for the frame builder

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
    std::array<int, kSpriteTiles> enemy_tile{};  ///< where each tile of `sprite_vram` was copied to, or `kNoTile`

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
    Nav nav;                 ///< the live one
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

    // The computer players' dig map: what each cell is to a digger, the places to stand on (its nodes), the moves
    // between them with the blocks that each needs broken, and the places to punch each block from.
    std::vector<std::vector<PunchPlace>> dig_punch;  ///< by block id
    std::array<DigCell, kCells> dig_grid{};
    std::vector<int> dig_node_of;  ///< by cell, -1 for none
    std::vector<int> dig_nodes;    ///< the floor cell of each node
    std::vector<std::vector<DigEdge>> dig_edges;
    std::vector<std::vector<DigArrival>> dig_in;  ///< the moves into each node
    Grid dig_solid;                               ///< `solid` as the last dig check saw it
    bool dig_ready = false;
    int dig_checks = 0;
    int dig_check_frame = -1000;
    int dig_nav_serial = -1;
    std::vector<DigSearch> dig_searches;  ///< a search dies at the next one
    std::vector<BoxReport> dig_reported;
    PerPlayer<DigPlan> dig_plans{};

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
    /// The four words of a block's quarters, from `offset` on.
    BlockWords rom_block(u32 offset) const {
        BlockWords words{};
        for (std::size_t quarter = 0; quarter < words.size(); ++quarter)
            words[quarter] = rom_word(offset + 2 * static_cast<u32>(quarter));
        return words;
    }

    int team_of(int player) const { return game::team_of(teams, player); }
    /// Whether these are two different players on one side. Either may be `kNobody`.
    bool teammates(int a, int b) const { return a != b && a >= 0 && b >= 0 && team_of(a) == team_of(b); }

    // Rules that read nothing of the record.
    /// Applies a pad byte to the speeds. `pressed` holds its newly pressed bits. True when the body took off.
    static bool steer_player(Player& body, u8 pad, u8 pressed);
    /// The ROM offset of the sprite set that an enemy is drawn from.
    static u32 enemy_sprite_set(const Enemy& enemy);
    /// Marks, in `marks`, every node that `edges` lead to from `start`, and `start` itself.
    static void flood_fill(int start, const std::vector<std::vector<int>>& edges, std::vector<u8>& marks);
    /// Paints `colour` into the clear pixels that the layout's shown pixels close in.
    static void fill_layout_holes(tss::Machine& machine, const Layout& layout, int colour);
    /// Reads into `word`, or writes it, the name-table word that shows grid cell (`row`, `column`). False, with nothing
    /// read or written, off the screen.
    static bool name_cell(tss::Machine& machine, int row, int column, u16& word, bool write);
    /// Shows the four words of a 16 x 16 block at this block row and column; nothing off the screen.
    static void put_block_tiles(tss::Machine& machine, int block_row, int block_column, const BlockWords& words);

    // The round start.
    /// Starts a round on `image`: `base_rom` itself for the next round of the match, or any other image, the
    /// untouched ROM, for a new match, which keeps a copy of it and forgets the last match. False with the reason in
    /// `reason`, when there is one, if the round cannot run; `running` then stays clear and the arena and the machine
    /// are left as far as the start got.
    bool start_round(tss::Machine& machine, ByteSpan image, u32 seed, const PerPlayer<PlayerKind>& kinds,
                     std::string* reason);

    // Its phases, in the order in which it runs them.
    bool build_level(RoundSetup& start);
    bool load_level(RoundSetup& start);
    void hold_game(tss::Machine& machine);
    void scan_level(RoundSetup& start);
    /// Writes the grids to the file that VO_SOLID_DUMP names.
    void dump_solid() const;
    void collect_spots();
    void place_players();

    // Where players come in.
    /// Drops the spots that lie under a trap or in a pocket that reaches less than half as many spots as the best one.
    /// Keeps them all when none would be left.
    void filter_spots();

    // The level's own enemies and the storm.
    /// Copies the enemies' sprite tiles into free sprite patterns and places up to two walkers and two flyers.
    /// `walker_kind` 0 and 1 are the two kinds of walker; any other number gives none.
    void setup_enemies(tss::Machine& machine, int walker_kind, bool bats);
    /// Copies the tiles of the sprite set at this ROM offset that are not copied yet. False when the level never loaded
    /// some of them, or when the free patterns ran out.
    bool load_sprite_set(tss::Machine& machine, u32 offset);
    /// A floor for a walker near `wanted_x`.
    std::optional<Point> place_enemy(float wanted_x) const;
    /// The clearest height for a flyer near `x`.
    float flyer_height(float x) const;
    /// The cloud's tiles come from the ROM, in colours of the level's palette. Without seven free patterns there is
    /// none.
    void setup_storm(tss::Machine& machine);

    // Sounds, which the game's own driver plays.
    /// Dropped when four are waiting already.
    void queue_sound(u8 id);
    /// Lets the driver run in this frame, with the oldest queued sound unless one is pending.
    void request_sound();
    /// Starts the song again once a knock-out's jingle is over.
    void resume_music(const tss::Machine& machine);
    void start_shower_sound(const tss::Machine& machine);
    void stop_shower_sound(tss::Machine& machine);

    // The frame.
    /// One frame, before the machine's. `pads` are the seats' bytes in the console's layout. It may start the next
    /// round; `running` is cleared when that fails, and `leave` is set when the players have had enough.
    void step(tss::Machine& machine, const PerPlayer<u8>& pads);

    // One player's turn in the frame.
    /// `seat_pad` is the seat's byte in the console's layout.
    void player_step(tss::Machine& machine, int index, u8 seat_pad);
    /// The computer player's pad on its way from its thinking to its actions: the turn limit and filter, the easy
    /// player's handicaps and the held jump.
    u8 computer_pad(int index, u8 pad, u8 facing_before);

    // Round and match end.
    /// The three minutes of a lives round and its warning, or the time of a time match. While the round is played.
    void round_clocks();
    /// Ends the round when fewer than two sides have lives, or when the time is up. While no pause runs.
    void round_end_test();
    /// The pause has run out. True when the next round is to start; otherwise the match-over screen has begun.
    bool end_pause();
    /// One frame of the match-over screen, with the seats' bytes as they come. True when a new match is to start:
    /// wins and counters are cleared already.
    bool match_over_step(const PerPlayer<u8>& pads);
    /// Starts the next round, with the same players, on the first of the four seeds after this round's that works.
    /// Each that fails is logged. False when none did.
    bool start_next_round(const RoundStart& start);

    // How a fighter moves.
    /// One frame of gravity, walls, steps, floors and ceilings, for one of `players` or for a copy of one. A real
    /// player's move also feeds the jitter trace, which a copy moved while `simulating` is set leaves alone.
    void move_player(Player& player);
    /// Passes a computer player's pad through its turn filter, which may take the left and right bits away.
    void turn_player(Player& body, u8& pad, CpuLevel level) const;
    /// Places the player at a spot far from the others, picked by a draw among the farthest few, and gives it a fresh
    /// life's state. With no spots it comes in at the top of the screen and falls.
    void enter_player(int index);

    // What a player does with its pad, and where it meets others.
    /// Punching, firing, throwing, crouching, steering and leaving a ride, for a player in play.
    void act(int index, u8 pad);
    /// Lowers the punch and lets it act on its frames: the button and blocks at its eighth, enemies and players while
    /// it is out.
    void punch_step(tss::Machine& machine, int index);
    /// A fast bike knocks down whoever it meets.
    void bike_ram(int index);
    /// A player falling onto a Whirlskiff's rotor bounces off and knocks the ride.
    void stomp_rotor(int index);
    /// A ride that ran into a wall breaks it or is knocked; a rotor that met a ceiling is knocked. Clears
    /// `ceiling_hit`.
    void ride_against_walls(tss::Machine& machine, int index);
    /// Lowers the shield and lets it zap unprotected opponents close by.
    void shield_step(int index);
    /// Moves players who stand in each other apart, pair by pair.
    void push_apart();

    // Blows, knock-outs and what rides and enemies take.
    /// `attacker` is a player's index or `kNobody` (an enemy, the lightning). Does nothing to a teammate, a protected
    /// or launched player, one out of play, or while the pause after a round runs.
    void hit(int attacker, int victim, const Blow& blow);
    /// The victim leaves the field. With no attacker named, a touch within `kCreditFrames` takes the credit.
    void knock_out(int victim, int attacker);
    /// One frame of the flight after a big fist, in place of the normal movement.
    void launched_step(int index);
    /// A knock to the player's ride; `bounce` for one that ran into a wall.
    void ride_knocked(int index, bool bounce);
    /// The ride breaks under the player, in a burst of four puffs.
    void ride_wrecked(int index);
    /// Punched, shot or run down: it is away for `kEnemyAway` frames.
    void enemy_defeated(Enemy& enemy);
    /// Four puffs around (x, y - 8), as a broken ride and the older enemy defeat leave.
    void add_puffs(float x, float y);

    // Items and the item timer.
    /// One frame of an item's fall, or of its time lying still.
    void move_item(Item& item);
    /// Player `index` takes what it stands over. The list may grow meanwhile.
    void pick_up_items(int index);
    /// Draws a new wait now and then; it makes no item, but its draws are part of the round's sequence.
    void item_timer_step();
    /// VO_GLOVE_EVERY, VO_HIGH_ITEM, VO_RIDES, VO_CAPSULE_EVERY and VO_POWDER_AT.
    void item_switches();
    /// Keeps one item on a high ledge, for trying out climbs.
    void place_high_item();
    /// Copies the level's animated tiles into video memory, a step every 18 frames.
    void animate_tiles(tss::Machine& machine);

    // Flying objects and hazards.
    /// Moves every object and item once, then lets flying objects break the blocks they met, brings boxes back and
    /// removes what is spent.
    void update_objects(tss::Machine& machine);
    /// Spikes, lava, crushers and the shower knock players out; skull blocks let ghosts out.
    void hazards_step();

    // Breakable blocks and boxes.
    /// Breaks the breakable block under the screen point for `breaker` (a player or `kNobody`), and gives what a box
    /// holds. False when the point is not on a breakable block.
    bool break_block(tss::Machine& machine, float x, float y, int breaker);
    /// Puts back each broken box whose time has come and whose place is clear.
    void return_boxes(tss::Machine& machine);

    // The level in the name table.
    /// Shows `words` in the block at this name-table cell, and makes the grids agree with their flags.
    void replace_block(tss::Vdp& vdp, Cell name_corner, const BlockWords& words);

    // The level's machinery.
    /// A punch lands at (x, y). True when it met the trapdoor's button, which opens or shuts the door.
    bool press_button(float x, float y);
    /// Moves the trapdoor one frame: a column every third frame, and open for `kTrapOpenFrames`.
    void apply_block_edits(tss::Machine& machine);
    /// Holds P3 on the trapdoor and has P1 punch the button, from the frame that VO_TRAP_RIG gives.
    void trap_rig();
    /// Presses the button on the frame that VO_TRAP_AT gives.
    void trap_at();
    void step_crushers(tss::Machine& machine);
    /// Covers one grid row of the shower's band with `word`, keeping what plain cells showed.
    void cover_shower_row(tss::Machine& machine, int row, u16 word);
    void step_shower(tss::Machine& machine);
    void step_storm();
    void step_enemies();

    // The sprites.
    /// The whole pass, at the end of each frame step of a running round: body and flash colours, players, enemies, the
    /// storm, the turret shot and shield tiles, the items, then `sprites` and the machine's sprite table.
    void draw(tss::Machine& machine);
    /// Forgets the last round's pieces, and its flash masks unless VO_ARENA_FLASH_OLD keeps them. At each round's
    /// start, so that nothing of the last round shows over the new level.
    void clear_round_pictures();

    // The sprite pass's steps, on the pass's working list.
    /// Appends the layout's pieces centred on (x, y), their feet at y. A width of 0 takes the layout's own.
    static Layout put_layout(Pass& pass, u32 offset, int slot, int owner, float x, float y, bool mirror,
                             bool fill_holes, int width, bool fixed_height);
    /// The leader's crown over player `p`'s pieces, which begin at `first`; it may raise `label`.
    static void put_crown(Pass& pass, int p, std::size_t first, float& label);
    /// The icon of a pick-up from the bracelet to the big fist over (x, y), the middle of its bottom edge; nothing for
    /// other kinds.
    static void put_item_icon(Pass& pass, ItemKind kind, float x, float y);

    // The patterns and colours made at a round's start.
    /// Once a round, after the level has loaded and before the players come in. It keeps the level's sprite palette and
    /// patterns for the enemies' set-up, which follows.
    void make_sprite_tiles(tss::Machine& machine);
    /// Player `player`'s ring, in palette entry `colour` edged with the darkest one.
    void make_marker_tile(tss::Machine& machine, int player, int colour);
    void make_crown_tiles(tss::Machine& machine);
    /// Also finds the fist's two colours and its shade codes.
    void make_fist_tiles(tss::Machine& machine);
    /// Shade codes that the frame builder draws in place of a pattern, 64 of them row by row; null for most patterns.
    const u8* tile_override(int tile) const;
    /// The colour byte of a player's body, as the picture shows it now.
    u8 player_colour(const tss::Machine& machine, int player) const;

    // The game's sprite layouts.
    /// Reads the layout at `offset`, copies its tile set into `slot` in `owner`'s colours, mirrored when asked, and
    /// records the flash masks of those tiles. Tile indices of 16 or more reach into the next slot, as in the game.
    Layout load_layout(tss::Machine& machine, u32 offset, int slot, int owner, bool mirror);
    /// The players' portraits for the match-over panel, from their standing pictures.
    void make_pictures(tss::Machine& machine);
    /// What `load_layout` gives a pixel of the level's body colour, or the pixel unchanged.
    u8 owner_colour(int owner, u8 index) const;
    /// Writes `pixels` to `tile` in `owner`'s colours, and its flash mask. Owners above 3 never flash.
    void put_owned_tile(tss::Vdp& vdp, int tile, const TilePixels& pixels, int owner, bool mirror);

    // The texts shown over the picture. They only read the record.
    /// One line a seat, empty for an empty seat: "P1 ***|2" (lives, then the round's score); and the round's winner as
    /// a fifth line while the pause after it runs.
    std::vector<std::string> score_lines() const;
    /// "P2 wins", "P1+P3 win" or "Draw" for a winner below 0. A team's text names its present members.
    std::string winner_text(int winner) const;
    /// "m:ss" of a time match, rounded up to whole seconds; empty in a lives match.
    std::string clock_text() const;
    /// A player's knock-outs (`which` 0) or falls (1) in the match.
    std::string tally_text(int player, int which) const;
    /// The title that sums up a player's match. The four players' titles are shared out afresh at each call, so the
    /// calls for one picture agree.
    std::string award_text(int player) const;

    // Checks of the fighters' movement, and traces.
    /// VO_ARENA_TRACE=n: seat n's state and pad on each frame that it takes part in.
    void trace_player(int index, u8 pad) const;
    /// VO_IDLE_CHECK: a computer player that has stood still for 300 frames. Right after its move; `before` is where
    /// it stood before it.
    void check_idle(int index, u8 pad, Point before);
    /// VO_CLIMB_CHECK: a computer player that has waited three seconds under a goal above it.
    void check_climb(int index);
    /// VO_THROUGH_CHECK: a player that has fallen through a floor or sunk into a block. `y_before` is its y before the
    /// move.
    void check_through(int index, float y_before) const;

    // The computer players.
    /// Forgets the last round's level.
    void reset_cpu_maps();
    /// Keeps the maps up to date with the blocks. Once a frame, before anybody moves, while a computer player takes
    /// part.
    void update_maps();
    /// The thinking of the computer player with this index: its pad byte for the frame, in the arena's layout.
    void cpu_think(int index, u8& pad);
    /// Presses or holds back fire for the thinking's pad. After `cpu_think`, unless VO_SHOOT_OLD is set.
    void cpu_shoot(int index, u8& pad);
    /// Swaps a pad that leads to death for a safer one. After the turn filter and the jump hold.
    void guard(int index, u8& pad, CpuLevel level);
    /// `cpu_think`, then `cpu_shoot` unless VO_SHOOT_OLD is set.
    u8 make_pad(int index);
    /// `breaker`, or nobody, has broken the block with this middle; `box` is what it held.
    void note_broken_block(Point middle, std::optional<BoxKind> box, int breaker);
    /// Shuts a box in with blocks when VO_DIG_BOX asks for it. Before the spots are collected.
    void rig_dig_box(tss::Machine& machine);
    /// Whether the floor below `x` is safe to come down on from `y0`: no pit, hazard or skull block.
    bool floor_safe(float x, float y0) const;
    /// Plans player `p`'s digging.
    void plan_dig(int p, CpuLevel level);
    /// Up to eight crushers' waiting times, as one look-ahead has seen them.
    using CrusherMemory = std::array<int, 8>;
    /// Rates a pad by flying the player's copy ahead with it: the frames until death, or more for a catch.
    static int guard_sim(const GuardSim& sim, u8 pad);
    /// What the copy meets at frame `frame` of the look-ahead.
    static GuardDanger deadly_at(const GuardSim& sim, const Player& copy, int frame, CrusherMemory& memory);
    /// Counts the guard's swaps of direction; after twenty in quick succession the player gives up what it went for,
    /// and keeps away from it for a while.
    void guard_give_up(int p, u8 wanted);
    /// Whether a shot fired now in `direction` (+1 right, -1 left) would hit `target`; `distance` then holds how far
    /// away it stands.
    bool shot_hits(int shooter, int target, int direction, float* distance) const;
    /// An x on the target's floor at about `distance` from it, from which the shooter can fire.
    float shooting_spot(int shooter, int target, float distance) const;
    /// The band under a falling shower, as the look-aheads keep out of it.
    bool in_shower_band(float x) const;
    /// Whether a skull box lies within 8 pixels of a point on both axes.
    bool skull_box_near(float x, float y) const;
    /// Whether a point lies on a skull block's top, whatever the block's timer.
    bool on_skull_block(float x, float y) const;
    /// Whether player `n` may be fought by player `p`.
    bool valid_target(int p, int n) const;

    // The navigation graph.
    /// Starts or goes on with a build. Once a frame, and by the follower when no graph exists yet.
    void update_nav();
    /// Clears the graph under construction and finds its stretches.
    void begin_nav();
    /// Runs up to `budget` tries of the build; true when it finished and was swapped in.
    bool build_nav(int budget);
    /// Whether a player can stand on this cell: solid, with three free cells above and no hazard or skull block.
    bool standable(int row, int column) const;
    /// Finds the links of stretch `from` of the graph under construction, from take-off point `pos` on, and returns the
    /// tries that it counted. It stops before a point once `budget` is reached; after the last point come the drops,
    /// whatever the budget, and `pos` becomes -1. Called within `build_nav`, which lends the graph's cells to `nav`.
    int link_stretch(int from, int& pos, int budget);
    /// Adds a link to the graph under construction, unless one much like it is there.
    void add_link(const Link& link);
    /// One look-ahead frame of a copy of a player: the turn filter of `level`, steering and the physics.
    void sim_step(Player& copy, u8 pad, CpuLevel level);
    /// Flies `copy` with the direction `first` until, and for `delay` frames after, it leaves the ground, and `steer`
    /// from then on; jump is held for the first `hold` frames, unless it is a `drop`, which walks off without jumping.
    /// The stretch of `nav` that it comes to rest on, -1 when the flight is deadly, or -2 when it leads nowhere; the
    /// landing's x and the frames in the air go to `landing_x` and `frames`. With `nav_checks` set the shower, its band
    /// and the crushers are deadly too.
    int sim_jump(Player copy, CpuLevel level, int first, int hold, int steer, int delay, bool drop, float& landing_x,
                 int& frames);
    /// The stretch of `nav` under a standing point; -1 for none.
    int stretch_at(float x, float y) const;
    /// The stretch of `nav` that a point would fall onto; -1 for none.
    int stretch_below(float x, float y) const;
    /// Steers player `p` along the graph towards the goal, which is `opponent` when that is a player's index. True when
    /// `pad` was written and is the player's pad for the frame; false leaves it alone.
    bool follow_nav(int p, CpuLevel level, float goal_x, float goal_y, int opponent, u8& pad);
    /// The next waypoint from one point towards another, when a route exists.
    bool route_step(float from_x, float from_y, float to_x, float to_y, Waypoint& out);

    /// Frames from each link's landing to the goal, by the graph.
    static void nav_costs(FollowCall& follow);
    /// Jumps along `link` from `start`: the first that lands where it should, or nearer the goal.
    static bool try_jump(const FollowCall& follow, const Player& start, const Link& link, int here, float present,
                         JumpChoice& out);
    /// The punch place to use first for a block, looking `depth` blocks deep through the blocks that places need broken
    /// first; null for none.
    static const PunchPlace* find_punch_place(DigPlanning& planning, int block, int depth);

    // The dig map.
    /// Builds the map afresh from the grids, the boxes and the live navigation graph.
    void build_dig_map();
    /// The dig map's upkeep: a first box check, then another when the blocks or the graph have changed, at most one in
    /// ten frames.
    void update_dig_check();
    /// Builds the dig map again and reports, on the dig-check trace, how each box can be reached.
    void check_boxes();
    /// Whether a digger can stand on this cell: solid, with room for the body, inside the arena and off hazards.
    bool dig_standable(int row, int column) const;
    /// Adds the move from node `from` to `to` that passes through `cells`, with the blocks among them that it must
    /// break, unless it needs more than three or one that cannot be punched.
    void add_dig_edge(int dir, const DigCells& cells, int from, int to, float base_cost);
    /// The cached or new search for one side of a box. The reference dies at the next call.
    const DigSearch& dig_search(float x, float y, int side);
    /// The node that a player standing here occupies, or -1.
    int dig_node_at(float x, float y) const;

    /// Marks in `reached` every node reachable from `starts`, through moves that need no block or only blocks in
    /// `broken`.
    void dig_reach(std::span<const int> starts, const std::vector<int>* broken, std::vector<u8>& reached) const;

    /// Follows a search's cheapest way from `start`, collecting its blocks and, when asked, the floor cells passed
    /// after the first block. Returns the node where it stopped.
    int dig_route(const DigSearch& search, int start, std::vector<int>& blocks, std::vector<int>* cells) const;

    /// Whether a goal of the search needs no block and is reached.
    static bool dig_open(const DigSearch& search, const std::vector<u8>& reached);
};

constexpr bool is_pickup(Arena::ItemKind kind) { return kind < Arena::ItemKind::Shot; }
/// A ride's item number is this plus its `Ride`. Every item number from it up is a ride; the rules make only 11 to 13.
inline constexpr int kRideItems = 10;
constexpr bool is_ride(Arena::ItemKind kind) { return static_cast<int>(kind) >= kRideItems && is_pickup(kind); }
constexpr Arena::Ride ride_of(Arena::ItemKind kind) {
    return static_cast<Arena::Ride>(static_cast<int>(kind) - kRideItems);
}
constexpr Arena::ItemKind item_of(Arena::Ride ride) {
    return static_cast<Arena::ItemKind>(static_cast<int>(ride) + kRideItems);
}

/// The screen-shake offsets that the last frame step left, first and second, for the frame builder. Like the sound
/// request, they belong to the one running machine.
inline std::array<int, 2> arena_shake{};

}  // namespace game
