#include "arena/start/round_start.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "arena/arena.h"
#include "arena/draw/tiles.h"
#include "arena/start/phases.h"
#include "arena/switches.h"
#include "randomizer/schedule.h"
#include "text/lang.h"

namespace game {
namespace {

using Persona = Arena::Persona;
using Player = Arena::Player;

// Test rigs. The match's are asked at each new match, the others at each round start.
const base::Switch kPersona{"VO_PERSONA", base::Switch::each_time};
const base::Switch kCrown{"VO_CROWN", base::Switch::each_time};
const base::Switch kWins{"VO_WINS", base::Switch::each_time};

const base::Switch kArenaP1{"VO_ARENA_P1", base::Switch::each_time};
const base::Switch kArenaCane{"VO_ARENA_CANE", base::Switch::each_time};
const base::Switch kSuddenAt{"VO_SUDDEN_AT", base::Switch::each_time};

constexpr int kStageSearch = 4096;
constexpr int kFirstItemFrames = 200;
constexpr int kStormLevel = 10;

constexpr int kFirstStagedLevel = 2;
constexpr std::array kStageOfLevel{1, 7, 0, 7, 2, 3, 4, 7, 5, 8, 0, 0, 0, 6, 8};

void reset_match(Arena& arena, const PerPlayer<PlayerKind>& kinds, u32 seed) {
    arena.match_over = false;
    arena.leave = false;
    arena.match_winner = kNobody;
    arena.wins.fill(0);
    arena.stats.fill({});

    std::array<Persona, 3> shuffled{Persona::Brawler, Persona::Sneak, Persona::Runner};
    const u32 hash = seed * 0x85EBCA77u - 0x3D4D51C3u;
    std::swap(shuffled[2], shuffled[(hash >> 8) % 3]);
    std::swap(shuffled[1], shuffled[((hash * 0x19660Du + 0x3C6EF35Fu) >> 8) & 1]);
    std::size_t next = 0;
    for (int seat = 0; seat < kPlayers; ++seat) {
        const bool computer = kinds[seat] == PlayerKind::Computer;
        arena.personas[seat] = computer && next < shuffled.size() ? shuffled[next++] : Persona::AllRounder;
    }
}

void choose_personas(Arena& arena) {
    const std::string& wanted = kPersona.text();
    for (std::size_t seat = 0; seat < std::min<std::size_t>(wanted.size(), kPlayers); ++seat) {
        const char letter = wanted[seat];
        arena.personas[seat] = letter == 'B'   ? Persona::Brawler
                               : letter == 'S' ? Persona::Sneak
                               : letter == 'R' ? Persona::Runner
                                               : Persona::AllRounder;
    }
}

void rig_wins(Arena& arena) {
    if (kCrown.present()) arena.wins[0] = std::max(arena.wins[0], 1);
    if (!kWins.present()) return;
    // Comma-separated, from P1's: a text that ends before the fourth number leaves the wins after it alone.
    const std::string& text = kWins.text();
    std::size_t at = 0;
    for (int seat = 0; seat < kPlayers && at < text.size(); ++seat) {
        arena.wins[seat] = static_cast<int>(std::strtol(text.c_str() + at, nullptr, 10));
        at = text.find(',', at);
        if (at == std::string::npos) break;
        ++at;
    }
}

/// The number that `text` begins with, or none.
std::optional<float> leading_number(const char* text, const char** end) {
    char* after = nullptr;
    const float number = std::strtof(text, &after);
    *end = after;
    return after != text ? std::optional{number} : std::nullopt;
}

/// Every player as a round begins.
bool seat_players(Arena& arena, RoundSetup& start) {
    int seated = 0;
    for (int seat = 0; seat < kPlayers; ++seat) {
        Player& player = arena.players[seat];
        player = Player{};
        player.kind = start.kinds[seat];
        player.lives = std::clamp(arena.lives_setting, 1, 9);
        seated += player.present();
    }
    return seated >= 2 || start.fail(lang::tr(lang::Id::SAY_TWO_PLAYERS));
}

/// For the tests: "n" is P1 to P4, and other numbers do nothing.
Player* rigged_player(Arena& arena, const char* name) {
    const base::Switch rig{name};
    const int number = rig.number();
    return rig.present() && number >= 1 && number <= kPlayers ? &arena.players[number - 1] : nullptr;
}

void apply_rigs(Arena& arena) {
    constexpr int kForever = 0x40000000;
    constexpr int kLong = 100000;
    if (kArenaP1.present()) {
        // "x" or "x,y"; a number that is not there leaves that coordinate where the entry put it.
        Player& p1 = arena.players[0];
        const char* end = nullptr;
        if (const std::optional<float> x = leading_number(kArenaP1.text().c_str(), &end)) p1.x = *x;
        if (*end == ',')
            if (const std::optional<float> y = leading_number(end + 1, &end)) p1.y = *y;
    }
    if (Player* player = rigged_player(arena, "VO_ARENA_BRACELET")) player->bracelet = kForever;
    if (Player* player = rigged_player(arena, "VO_ARENA_GLOVE")) player->fist = kForever;
    if (Player* player = rigged_player(arena, "VO_ARENA_SHIELD")) player->shield = kLong;
    if (Player* player = rigged_player(arena, "VO_ARENA_POWDER")) player->powder = kLong;
    if (kArenaCane.present())
        for (Player& player : arena.players) player.cane = kLong;
}

void set_clocks(Arena& arena) {
    arena.frame = 0;
    arena.round_winner = kNobody;
    arena.pause = 0;
    arena.item_timer = kFirstItemFrames;
    arena.countdown = kNoCountdown.present() ? 0 : kCountdownFrames;
    arena.time_left = kFramesPerSecond * arena.time_limit;
    arena.sudden_clock = arena.final_clock = 0;
    if (kSuddenAt.present())
        arena.sudden_clock = std::max(0, kLivesRoundFrames - kFramesPerSecond * kSuddenAt.number());
}

void calm_storm(Arena& arena) {
    arena.storm = false;
    arena.storm_x = -40;
    arena.storm_y = 12;
    arena.storm_vx = 0;
    arena.storm_state = StormState::Away;
    arena.storm_timer = arena.bolt = arena.bolt_depth = 0;
}

void set_up_dangers(Arena& arena, RoundSetup& start) {
    // Another match may have copied enemies; a storm must not take their tiles for its own.
    arena.enemy_tile.fill(kNoTile);
    const stagegen::ArenaFacts& facts = start.facts.arena;
    arena.enemies.clear();
    if (arena.enemies_on) arena.setup_enemies(start.machine, facts.top_mode, facts.has_fliers);
    calm_storm(arena);
    if (arena.level == kStormLevel && arena.castle_level == 0 && !arena.under_water) arena.setup_storm(start.machine);
}

/// What is left of the round's state, which no phase above sets: a shake and a knock-out's jingle of the last round
/// are over, and the shower is still.
void settle_the_rest(Arena& arena) {
    arena.shake_step = -1;
    arena_shake = {0, 0};
    arena.last_out_frame = kNoOutFrame;
    arena.shower_chan = {};
    arena.shower_fill = arena.shower_clear = 0;
}

}  // namespace

int stage_number_of(int level) {
    const int index = level - kFirstStagedLevel;
    return index >= 0 && index < std::ssize(kStageOfLevel) ? kStageOfLevel[static_cast<std::size_t>(index)] : 0;
}

u32 find_stage_seed(u32 seed, int stage) {
    if (stage < 1) return seed;
    for (u32 step = 0; step < kStageSearch; ++step)
        if (stage_number_of(stagegen::arena_level(seed + step)) == stage) return seed + step;
    return seed + kStageSearch;
}

u32 round_rng(u32 seed) {
    const u32 state = seed * 0x9E3779B1u + 12345u;
    return state != 0 ? state : 1;
}

bool Arena::start_round(tss::Machine& machine, ByteSpan image, u32 seed, const PerPlayer<PlayerKind>& kinds,
                        std::string* reason) {
    RoundSetup start{machine, kinds, reason, {}};
    ++round_count;
    running = false;
    clear_round_pictures();

    this->seed = find_stage_seed(seed, stage);
    rng = round_rng(this->seed);
    if (image.data() != base_rom.data() || image.size() != base_rom.size()) {
        base_rom.assign(image.begin(), image.end());
        reset_match(*this, kinds, this->seed);
        choose_personas(*this);
    }
    rig_wins(*this);

    if (!build_level(start) || !load_level(start)) return false;
    hold_game(machine);
    scan_level(start);
    make_sprite_tiles(machine);
    rig_dig_box(machine);
    if (!seat_players(*this, start)) return false;
    collect_spots();
    filter_spots();
    place_players();
    items.clear();
    apply_rigs(*this);
    reset_cpu_maps();
    set_clocks(*this);
    set_up_dangers(*this, start);
    settle_the_rest(*this);
    running = true;
    return true;
}

}  // namespace game
