/*
 * Runs the timed changes of picture as small states kept in `app.transitions`. Requests such as
 * `back_to_title`, `quit` and `request_picture_mode_switch` only record what is wanted and when;
 * `advance_transitions` carries out the return to the title and the mode switch once a turn.
 * `show_transitions` then derives what the renderer needs from the same start times, and
 * `quit_is_due` tells when the program may end.
 */
#include "app/transitions.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "base/switch.h"

namespace app {
namespace {

const base::Switch kNoIris{"VO_QUIT_IRIS_OLD"};

using ModeSwitch = Transitions::ModeSwitch;

constexpr u64 kIrisMs = 500;
// Longer than the iris by 150 ms, so the picture stays fully closed for a moment before the end.
constexpr u64 kQuitWithIrisMs = 650;
constexpr u64 kQuitMs = 260;  // long enough for the menu's sound
constexpr u64 kDissolveMs = 300;
constexpr u64 kModeNoticeMs = 1500;
constexpr u64 kModeNoticeFadeMs = 500;
// A bound, so that the loop in `restart_at_title` ends even if the title never comes up.
constexpr int kMostFramesToTitle = 400;

// Goes from 0 to exactly 1, where it stays, so callers may compare with `== 1`. The start must not
// lie in the future, as the unsigned difference would wrap.
float progress(const App& app, u64 started_ms, u64 length_ms) {
    return std::min(static_cast<float>(now_ms(app) - started_ms) / length_ms, 1.0f);
}

/// On the hero when he is in play.
Iris iris_to_title(const App& app) {
    Iris iris{now_ms(app)};
    const tss::Machine& machine = app.game.machine;
    if (ram::mode_of(machine.ram_at(ram::kGameState)) == ram::Mode::Play && !app.game.in_arena()) {
        // Keeps the centre away from the edges: a hero at x 10 gives 14, which becomes 24. Outside
        // play, and in the arena, the default centre stays.
        iris.x = std::clamp(machine.ram_at(ram::kHero + ram::entity::kX) + 4, 24, 232);
        iris.y = std::clamp(machine.ram_at(ram::kHero + ram::entity::kY) + 12, 24, 168);
    }
    return iris;
}

void restart_at_title(App& app) {
    game::Game& game = app.game;
    reopen_title_menu(app.title);
    if (!game.has_rom()) return;
    game.reset();
    for (int frame = 0; frame < kMostFramesToTitle; ++frame) {
        game.step_frame(0, 0, false);
        const u8 state = game.machine.ram_at(ram::kGameState);
        // Being on the title is not enough: the running bit must be set too, so the loop goes on
        // through the frames before that.
        if (ram::on_title(state) && state & ram::kStateRunning) break;
    }
    // The frames above were stepped through at once, not played, so their sound is dropped.
    game.machine.samples.clear();
    app.pictures.new_frame = true;
    take_picture_now(app);
    forget_lost_time(app.frames);
}

void advance_mode_switch(App& app) {
    Transitions& transitions = app.transitions;
    switch (transitions.mode_switch) {
        case ModeSwitch::None: break;
        // Holding lasts from this turn to the next, which lets `show_transitions` ask for the old
        // picture to be held before the settings change.
        case ModeSwitch::Requested: transitions.mode_switch = ModeSwitch::Holding; break;
        case ModeSwitch::Holding:
            switch_picture_mode(app.settings);
            app.save_preset();
            take_picture_now(app);
            transitions.mode_switch = ModeSwitch::Dissolving;
            transitions.dissolve_started_ms = now_ms(app);
            transitions.mode_notice_until_ms = now_ms(app) + kModeNoticeMs;
            app.notice.until_ms = 0;  // it takes the place of the window's notice, which stands where it does
            break;
        case ModeSwitch::Dissolving:
            if (progress(app, transitions.dissolve_started_ms, kDissolveMs) == 1)
                transitions.mode_switch = ModeSwitch::None;
            break;
    }
}

}  // namespace

void back_to_title(App& app) {
    const bool in_game = app.game.has_rom() && !ram::on_title(app.game.machine.ram_at(ram::kGameState));
    // With an art pack in use the iris closes first, and the title is requested when it has;
    // otherwise the request is made at once.
    if (in_game && pack_for(app.packs, app.settings.picture.art)) {
        app.transitions.iris = iris_to_title(app);
    } else {
        app.transitions.title_requested = true;
    }
    app.menus.main.open = false;
}

void quit(App& app) {
    Transitions& transitions = app.transitions;
    // A second request does not put off the end already set.
    if (transitions.quit_at_ms != 0) return;
    const bool with_iris = app.game.has_rom() && !transitions.iris && !kNoIris.nonzero();
    transitions.quit_at_ms = now_ms(app) + (with_iris ? kQuitWithIrisMs : kQuitMs);
    if (!with_iris) return;
    // `quitting` keeps `advance_transitions` from clearing the iris when it has closed, which
    // would open the picture again and restart the game at its title.
    transitions.iris = Iris{.started_ms = now_ms(app), .quitting = true};
    app.menus.main.open = false;
}

void request_picture_mode_switch(App& app) {
    ModeSwitch& state = app.transitions.mode_switch;
    // While holding, the switch is already about to happen, so another request adds nothing.
    // During a dissolve it starts a new switch.
    if (state != ModeSwitch::Holding) state = ModeSwitch::Requested;
}

void blank_until_next_frame(App& app) { app.transitions.blank_through = app.frames.run; }

void advance_transitions(App& app) {
    Transitions& transitions = app.transitions;
    const std::optional<Iris>& iris = transitions.iris;
    // A closed iris sets the request that the next statement takes up, so the restart comes in the
    // same turn and the closed iris gives way to the title.
    if (iris && !iris->quitting && progress(app, iris->started_ms, kIrisMs) == 1) {
        transitions.iris.reset();
        transitions.title_requested = true;
    }
    if (std::exchange(transitions.title_requested, false)) restart_at_title(app);
    advance_mode_switch(app);
}

void show_transitions(const App& app, gfx::SceneView& view) {
    const Transitions& transitions = app.transitions;
    view.hold = transitions.mode_switch == ModeSwitch::Holding;
    if (transitions.mode_switch == ModeSwitch::Dissolving)
        view.dissolve = progress(app, transitions.dissolve_started_ms, kDissolveMs);
    if (const std::optional<Iris>& iris = transitions.iris) {
        // 1 is fully open and 0 closed: 125 ms after the start it is 0.75.
        view.iris = 1 - progress(app, iris->started_ms, kIrisMs);
        view.iris_x = iris->x;
        view.iris_y = iris->y;
    }
}

float mode_notice_alpha(const App& app) {
    const u64 now = now_ms(app), until = app.transitions.mode_notice_until_ms;
    // Full for the first 1000 of its 1500 ms, then fading: with 250 ms left it is 0.5. Testing
    // `now >= until` first keeps the unsigned difference from wrapping.
    return now >= until ? 0 : std::min(static_cast<float>(until - now) / kModeNoticeFadeMs, 1.0f);
}

bool quit_is_due(const App& app) {
    const Transitions& transitions = app.transitions;
    // A closed window ends the program without waiting for the timer, whose 0 means that no end is
    // set.
    return transitions.window_closed || (transitions.quit_at_ms != 0 && now_ms(app) >= transitions.quit_at_ms);
}

}  // namespace app
