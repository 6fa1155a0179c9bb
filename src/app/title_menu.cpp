#include "app/title_menu.h"

#include "app/app.h"

namespace app {
namespace {

constexpr int kHeldFrames = 4;

bool game_on_title(const App& app) { return ram::on_title(app.game.machine.ram_at(ram::kGameState)); }

bool display_on(const App& app) { return app.game.machine.vdp.lines[0].regs.display_on(); }

/// The game sets its title up with the display off, and reads no pad meanwhile.
bool title_in_the_dark(const App& app) { return app.game.has_rom() && game_on_title(app) && !display_on(app); }

}  // namespace

bool title_menu_open(const App& app) { return app.game.has_rom() && game_on_title(app) && !app.title.play_started; }

void move_title_cursor(App& app, int step) {
    app.title.cursor = (app.title.cursor + step + TitleMenu::kItemCount) % TitleMenu::kItemCount;
    app.play_menu_sound(ui::MenuSound::Slide);
}

void choose_title_item(App& app, int device) {
    if (title_in_the_dark(app)) return;  // with no entry to be seen
    app.play_menu_sound(ui::MenuSound::Select);
    if (app.title.cursor >= 0) app.title.chosen = app.title.cursor;
    switch (app.title.cursor) {
        case TitleMenu::kPlay:
            game::end_run(app.game);  // one that was set up, and then rewound to the title
            return start_play(app);
        case TitleMenu::kRun: return open_run_setup(app);
        case TitleMenu::kArena: return open_lobby(app, device);
        case TitleMenu::kOptions: app.menus.main.open = true; return;
        case TitleMenu::kQuit: return quit(app);
    }
}

void leave_title_menu(App& app) {
    app.title.play_started = true;
    app.title.cursor = -1;
}

void start_play(App& app) {
    leave_title_menu(app);
    app.title.held_frames = kHeldFrames;
}

u8 title_press(App& app) {
    TitleMenu& title = app.title;
    if (title.held_frames <= 0) return 0;
    if (!title_in_the_dark(app)) --title.held_frames;  // else the press would be lost
    return tss::pad::kButton1;
}

void reopen_title_menu(TitleMenu& title) {
    // A game that left its title by itself, for its demo, comes back to the entry the player left highlighted.
    title = {.cursor = title.play_started ? title.chosen : title.cursor, .chosen = title.chosen};
}

void take_loaded_game(TitleMenu& title, bool run) {
    title = {.cursor = -1, .chosen = run ? TitleMenu::kRun : TitleMenu::kPlay, .play_started = true};
}

void follow_title(App& app) {
    TitleMenu& title = app.title;
    if (!game_on_title(app)) {
        title.left_title = true;
    } else if (title.left_title) {
        reopen_title_menu(title);
    }
}

}  // namespace app
