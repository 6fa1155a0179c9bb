/*
 * Holds what the whole application shares: its clock, notices and message boxes, the saving of
 * settings, the choice of language, and quick saving and loading. The two state functions first
 * check whether they may act, then hand the result to `report`, which puts one text in both the
 * log and a notice. Notices take their end from `now_ms`, so they follow the turn count while the
 * program runs in step. Work that changes what the picture worker may be reading waits for that
 * worker first.
 */
#include "app/app.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "core/ram_map.h"
#include "game/state_file.h"
#include "text/lang.h"

namespace app {
namespace {

constexpr u64 kNoticeMs = 2500;

std::string quicksave_path(const App& app) { return app.folders.data + "quicksave.state"; }

std::vector<std::string> preferred_locales() {
    std::vector<std::string> names;
    int count = 0;
    SDL_Locale** locales = SDL_GetPreferredLocales(&count);
    for (const SDL_Locale* locale : std::span(locales, count)) {
        // With a country the name is joined, as in "pt_BR"; the country may be null, and then the
        // language stands alone.
        names.push_back(locale->country ? std::string(locale->language) + "_" + locale->country : locale->language);
    }
    // The names are copies by now, so the list can go.
    SDL_free(locales);
    return names;
}

void report(App& app, game::StateResult result, lang::Id success) {
    // `Ok` alone leaves the switch and gets the caller's text, which differs between saving and
    // loading.
    const lang::Id text = [&] {
        switch (result) {
            case game::StateResult::Ok: break;
            case game::StateResult::InArena: return lang::Id::SAY_STATE_ARENA;
            case game::StateResult::CannotWrite: return lang::Id::SAY_SAVE_FAILED;
            case game::StateResult::Missing: return lang::Id::SAY_NO_STATE;
            case game::StateResult::Damaged: return lang::Id::SAY_LOAD_FAILED;
            case game::StateResult::OtherRom: return lang::Id::SAY_STATE_OTHER_ROM;
        }
        return success;
    }();
    base::log("state: %s", lang::tr(text).c_str());
    app.show_notice(lang::tr(text));
}

void tell_nothing_done(App& app, lang::Id why) {
    base::log("state: %s", lang::tr(why).c_str());
    app.show_notice(lang::tr(why));
}

bool in_play(u8 game_state) {
    const ram::Mode mode = ram::mode_of(game_state);
    return mode != ram::Mode::Boot && mode != ram::Mode::Title && mode != ram::Mode::Demo;
}

}  // namespace

std::string settings_path(const App& app) { return app.folders.data + "settings.ini"; }

bool runs_in_step(const App& app) { return app.capture.playback.on || app.capture.video.recording(); }

u64 now_ms(const App& app) {
    // At 60 frames a second, turn 150 would be 2500 ms, however long those turns really took.
    return runs_in_step(app) ? static_cast<u64>(app.frames.turn * 1000 / tss::kFrameRate) : SDL_GetTicks();
}

void App::show_notice(std::string text) {
    notice = {std::move(text), now_ms(*this) + kNoticeMs};
    transitions.mode_notice_until_ms = 0;  // both stand at the foot of the window: one at a time, the newer
}

void show_message(App& app, std::string text) {
    // The log gets the message on one line; the box keeps its line breaks.
    std::string line = text;
    std::ranges::replace(line, '\n', ' ');
    base::log("message: %s", line.c_str());
    app.menus.messages.push_back(std::move(text));
}

void App::save_preset() {
    store_preset(settings);
    const bool saved = save_settings(settings, settings_path(*this));
    // The flag is touched only when saving fails, so a folder that stays unwritable brings up one
    // box and not one for each change.
    if (!saved && !std::exchange(folders.loss_told, true))
        show_message(*this, lang::tr(lang::Id::SAY_SETTINGS_LOST) + "\n\n" + folders.data);
    pictures.new_frame = true;
}

void apply_language(App& app) {
    int setting = lang::kAutomatic;
    lang::parse_setting(app.settings.language, setting);
    wait_for_worker(app.pictures);
    lang::set_language(lang::choose(setting, preferred_locales()));
}

bool game_in_play(const App& app) {
    const game::Game& game = app.game;
    if (!game.has_rom() || app.packs.pack_making || app.menus.lobby.open || app.menus.run_setup.open) return false;
    // An arena match counts as play whatever the game state byte says.
    return game.in_arena() || in_play(game.machine.ram_at(ram::kGameState));
}

void quicksave(App& app) {
    // The file may hold the player's game: a state of the title, or of no game at all, would take its place.
    if (!game_in_play(app)) return tell_nothing_done(app, lang::Id::SAY_NO_GAME_TO_SAVE);
    // A snapshot from `shown_state` is saved in place of the live game. It can be of another
    // moment, so its own state byte is checked too: the live game may be in play while the
    // snapshot is still on the title.
    const game::Snapshot* shown = shown_state(app.pictures, app.game);
    if (!shown) return report(app, game::save_state(app.game, quicksave_path(app)), lang::Id::SAY_STATE_SAVED);
    if (!in_play(shown->machine.ram[ram::kGameState % tss::kRamSize]))
        return tell_nothing_done(app, lang::Id::SAY_NO_GAME_TO_SAVE);
    report(app, game::save_state(app.game, *shown, quicksave_path(app)), lang::Id::SAY_STATE_SAVED);
}

void quickload(App& app) {
    if (!app.game.has_rom()) return tell_nothing_done(app, lang::Id::ROM_NEEDED);
    // The worker reads the game, so it must be idle before the load overwrites it.
    wait_for_worker(app.pictures);
    const game::StateResult result = game::load_state(app.game, quicksave_path(app));
    report(app, result, lang::Id::SAY_STATE_LOADED);
    if (result != game::StateResult::Ok) return;
    drop_picture_in_making(app.pictures);  // of the game that the load has left behind
    take_loaded_game(app.title, app.game.run.record.on != 0);
    app.pictures.new_frame = false;  // the machine has no picture of the loaded state until it has run a frame
    forget_lost_time(app.frames);
}

}  // namespace app
