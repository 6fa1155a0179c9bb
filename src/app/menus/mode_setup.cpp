// From the lobby to an arena match, and from the run setup to a run. Both pages save only what is started.
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/app.h"
#include "base/switch.h"
#include "text/lang.h"

namespace app {
namespace {

const base::Switch kArenaSeed{"VO_ARENA_SEED", base::Switch::each_time};

using lang::Id;

/// The lobby's options that the settings keep as they are.
constexpr std::pair<int ui::Lobby::*, int Settings::*> kLobbySettings[]{
    {&ui::Lobby::computers, &Settings::arena_bots},    {&ui::Lobby::lives, &Settings::arena_lives},
    {&ui::Lobby::best_to, &Settings::arena_target},    {&ui::Lobby::cpu_level, &Settings::arena_cpu},
    {&ui::Lobby::time_minutes, &Settings::arena_time}, {&ui::Lobby::stage, &Settings::arena_stage},
    {&ui::Lobby::teams, &Settings::arena_teams},
};

// The remainder keeps the seed within 0 and kSeedCount - 1, and the running counter makes it
// differ from one call to the next.
u32 fresh_seed() { return static_cast<u32>(SDL_GetPerformanceCounter() % ui::kSeedCount); }

// The switch fixes the seed, so that a match can be repeated. The text is read as a decimal
// number; one without leading digits gives 0.
u32 arena_seed() {
    return kArenaSeed.present() ? static_cast<u32>(std::strtoull(kArenaSeed.text().c_str(), nullptr, 10))
                                : fresh_seed();
}

game::SeatKinds seat_kinds(const ui::Lobby& lobby) {
    // Indexed by the number of a ui::SeatKind, so the order here must follow that enum.
    constexpr std::array kKinds{game::SeatKind::None, game::SeatKind::Human, game::SeatKind::Computer};
    game::SeatKinds kinds;
    std::ranges::transform(lobby.seat_kinds(), kinds.begin(),
                           [&](ui::SeatKind kind) { return kKinds[static_cast<int>(kind)]; });
    return kinds;
}

game::ArenaOptions arena_options(const ui::Lobby& lobby) {
    constexpr int kLivesInTimedMatch = 3;
    // A timed match always has 3 lives, whatever the lobby says. With 2 minutes chosen the limit
    // is 120 seconds; with 0 minutes the lobby's own lives count and the limit is 0.
    return {.lives = lobby.time_minutes > 0 ? kLivesInTimedMatch : lobby.lives,
            .best_to = lobby.best_to,
            .cpu_level = lobby.cpu_level,
            .time_limit = lobby.time_minutes * 60,
            .stage = lobby.stage,
            .teams = lobby.teams,
            .enemies = lobby.enemies};
}

/// Why the match cannot start, if it cannot: fewer than two players, or teams with a side that nobody takes. The sides
/// are those the arena gives its players under the pairing, which it is given first.
std::optional<Id> refusal(const ui::Lobby& lobby, game::Arena& arena) {
    const std::array<ui::SeatKind, ui::kSeats> kinds = lobby.seat_kinds();
    const auto present = [&](int player) { return kinds[static_cast<std::size_t>(player)] != ui::SeatKind::Empty; };
    const std::array players{0, 1, 2, 3};
    // Computers count as players here, so one person and one computer are enough.
    if (std::ranges::count_if(players, present) < 2) return Id::SAY_TWO_PLAYERS;
    if (lobby.teams == 0) return std::nullopt;

    arena.teams = lobby.teams;
    std::array<bool, 2> taken{};
    for (const int player : players) {
        const int team = arena.team_of(player);
        // Only sides 0 and 1 are noted; a higher number would fall outside the array. If all the
        // players present are on side 0, the second entry stays false and the match is refused.
        if (present(player) && team < 2) taken[static_cast<std::size_t>(team)] = true;
    }
    return taken[0] && taken[1] ? std::nullopt : std::optional{Id::SAY_TEAMS};
}

}  // namespace

// The choices go into the settings first, where open_run_setup finds them the next time. The game
// then gets the same values from the page, so the run agrees with what was saved.
void App::start_run() {
    ui::RunSetup& page = menus.run_setup;
    settings.run_length = page.stages;
    settings.run_interludes = page.interludes;
    settings.run_lives = page.lives;
    save_preset();

    game.start_run(page.seed, false,
                   {.run_length = page.stages, .run_interludes = page.interludes, .run_lives = page.lives});
    page.open = false;
    blank_until_next_frame(*this);
    title.cursor = -1;
    start_play(*this);
    show_notice(lang::format(Id::SAY_RUN_SEED, {{"seed", std::to_string(page.seed)}}));
}

void open_lobby(App& app, int device) {
    ui::Lobby& lobby = app.menus.lobby;
    // Assigning a new lobby empties the seats of the last visit, so the device can join only after
    // this. The enemies option is converted by hand, as the table holds only int members.
    lobby = {.open = true, .enemies = app.settings.arena_enemies != 0};
    // start_arena walks the same table the other way, so an int option added there is both loaded
    // and saved.
    for (const auto& [option, setting] : kLobbySettings) lobby.*option = app.settings.*setting;
    lobby.join(device);
}

void App::lobby_change(int step) {
    // Only the rows before the start row make the sound; the step itself is passed on for any row.
    if (menus.lobby.row < ui::Lobby::kStart) play_menu_sound(ui::MenuSound::Change);
    menus.lobby.change(step);
}

void App::start_arena() {
    ui::Lobby& lobby = menus.lobby;
    // A refusal leaves the lobby open and the settings untouched, so the players can correct their
    // choice.
    if (const std::optional<Id> why = refusal(lobby, game.arena)) return show_notice(lang::tr(*why));

    input.arena_seats = lobby.seats;
    for (const auto& [option, setting] : kLobbySettings) settings.*setting = lobby.*option;
    settings.arena_enemies = lobby.enemies;
    save_preset();

    std::string error;
    const bool started = game.start_arena(arena_seed(), seat_kinds(lobby), arena_options(lobby), error);
    // Comes before the check, since an attempt that fails has taken time as well.
    forget_lost_time(frames);
    // The lobby stays open here too, with the error as the notice.
    if (!started) return show_notice(error);
    lobby.open = false;
    leave_title_menu(*this);
    show_notice(lang::tr(Id::SAY_ARENA));
}

void open_run_setup(App& app) {
    const Settings& settings = app.settings;
    // Each opening gets a new seed, while the other options come from the last run started. The
    // frames are carried over because the assignment would reset them; the old value is read
    // before the page is replaced.
    app.menus.run_setup = {.open = true,
                           .seed = fresh_seed(),
                           .stages = settings.run_length,
                           .lives = settings.run_lives,
                           .interludes = settings.run_interludes != 0,
                           .frames = app.menus.run_setup.frames};
}

// The page only reports what was asked for, and the work is done here. The sound comes first,
// before an action that may close the page.
void App::run_setup_input(ui::RunSetupInput code) {
    using Request = ui::RunSetup::Outcome::Action;
    ui::RunSetup& page = menus.run_setup;
    const ui::RunSetup::Outcome outcome = page.input(code);
    if (outcome.sound) play_menu_sound(*outcome.sound);
    switch (outcome.action) {
        case Request::None: break;
        case Request::NewSeed: page.seed = fresh_seed(); break;
        case Request::Start: start_run(); break;
        case Request::Close: page.open = false; break;
    }
}

}  // namespace app
