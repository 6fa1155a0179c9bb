/*
 * Draws a refresh of the window and presents it. App::draw_and_present decides whether the turn
 * needs a picture, acquires the target, and then either draws anew or presents the picture that
 * was kept. A new picture is built from the back: the game's scene if it may show, the shell
 * layer, the notices, the pages. The ui parts share one Surface whose rectangle comes from the
 * renderer's layout, so the scene has to be drawn before them. Capture wraps round all this,
 * beginning before the acquire and ending after the present.
 */
#include "app/draw.h"

#include <SDL3/SDL.h>

#include "app/app.h"
#include "app/input/routing.h"
#include "base/log.h"
#include "text/lang.h"
#include "ui/hud/hud.h"
#include "ui/shell_screens.h"
#include "ui/widgets.h"

namespace app {
namespace {

gfx::SceneView scene_view(const App& app) {
    const PictureSettings& picture = app.settings.picture;
    // Automatic leaves the choice to automatic_smooth_is_on. Without smooth motion the phase below
    // is fixed at 1.
    const bool smooth =
        picture.smooth == kSmoothOn || (picture.smooth == kSmoothAutomatic && automatic_smooth_is_on(app));
    gfx::SceneView view;
    // Art, smooth motion and all that the program writes exist only on the canvas, even at 4:3.
    view.widescreen = picture != kOriginalPicture || app.pictures.needs_canvas;
    view.aspect = picture_aspect(app);
    view.phase = smooth ? picture_phase(app.pictures) : 1;
    view.subpixel = smooth;
    view.fx = picture.fx3d;
    view.integer_scale = app.settings.integer_scale;
    show_transitions(app, view);
    return view;
}

bool shows_picture(const App& app) {
    const std::optional<u64>& blank = app.transitions.blank_through;
    // blank_through is the last picture held black, itself included: with 100 there, picture 100
    // is hidden and 101 shows.
    return app.game.has_rom() && !app.packs.pack_making && !(blank && app.pictures.shown <= *blank);
}

void draw_notices(App& app, const ui::Surface& surface) {
    if (const float alpha = mode_notice_alpha(app); alpha > 0) {
        const std::string key = key_label(app.settings.keys[static_cast<int>(Action::PictureMode)]);
        ui::draw_notice(surface, ui::notice_unit(surface),
                        lang::tr(app.settings.enhanced ? lang::Id::V_REMASTERED : lang::Id::V_ORIGINAL),
                        key.empty() ? "" : lang::format(lang::Id::MODE_NOTICE_HINT, {{"key", key}}), alpha);
    }
    if (app.settings.show_fps) ui::draw_frame_rate(surface, app.screen.frame_rate);
}

void draw(App& app, gfx::Texture* target) {
    gfx::Renderer& renderer = app.renderer;
    const bool picture = shows_picture(app);
    if (picture) {
        renderer.draw_scene(target, scene_view(app), app.screen.refreshes);
    } else {
        renderer.begin_refresh(target, app.screen.refreshes);
    }

    const float width = target->width, height = target->height;
    const gfx::SceneLayout& place = renderer.layout;
    // A window held black keeps the place of the last picture, where the HUD stays.
    const bool placed = renderer.scene_out || (app.game.has_rom() && place.view_h > 0);
    // With neither a scene nor an earlier place to keep, the whole window serves as the picture's
    // rectangle.
    const ui::Surface surface{
        renderer, app.game.icons, width, height,
        placed ? ui::Rect{float(place.view_x), float(place.view_y), float(place.view_w), float(place.view_h)}
               : ui::Rect{0, 0, width, height}};
    draw_shell_layer(app, surface);
    draw_notices(app, surface);
    if (app.menus.lobby.open) app.lobby_inputs();
    draw_pages(app, surface);
    // Last, since the lobby covers the whole window and its refusals come as notices.
    if (now_ms(app) < app.notice.until_ms) ui::draw_window_notice(surface, app.notice.text);
    renderer.draw_window();
}

void count_picture(Screen& screen, u64 now) {
    ++screen.drawn_since;
    if (now < screen.rate_since_ms + 1000) return;
    // Divided by the time that really passed, which can be more than a second: 90 pictures in 1500
    // ms give 60.
    screen.frame_rate = std::lround(screen.drawn_since * 1000.0 / (now - screen.rate_since_ms));
    screen.rate_since_ms = now;
    screen.drawn_since = 0;
}

/// The pointer is of use only on the ROM choice screen and in the message box.
void show_or_hide_pointer(App& app) {
    // Outside fullscreen the pointer always shows, so the other two conditions matter in
    // fullscreen only.
    const bool wanted = !is_fullscreen(app.window) || !app.game.has_rom() || app.menus.message_box.open;
    if (wanted != SDL_CursorVisible()) wanted ? SDL_ShowCursor() : SDL_HideCursor();
}

/// Played-back input can ask for fewer pictures, which a software renderer is slow to draw.
bool playback_skips_turn(const App& app) {
    const bool drawing_has_work = app.menus.rebuild || app.transitions.mode_switch == Transitions::ModeSwitch::Holding;
    // An interval of 3 draws turns 0, 3, 6 and so on. carry_out keeps it at 1 or more, so the
    // remainder is defined. A pending rebuild or a mode switch in its Holding state is drawn on
    // any turn.
    return app.frames.turn % app.capture.playback.draw_interval != 0 && !drawing_has_work;
}

}  // namespace

void draw_shell_layer(App& app, const ui::Surface& surface) {
    const render::Overlay& overlay = app.pictures.overlay;
    if (!app.game.has_rom() && !app.packs.pack_making) {
        // Tested against the button's place from the last drawing, because the new place is known
        // only once the screen is drawn.
        const bool hovered = app.screen.rom_button.contains(app.input.mouse_x, app.input.mouse_y);
        app.screen.rom_button = ui::draw_rom_choice(surface, kTitle, hovered);
        return;
    }
    if (app.game.has_rom()) {
        if (ui::hud_shows(app.settings.picture.hud, overlay.hud))
            ui::draw_hud(surface, overlay, app.frames.fast_forward);
        ui::draw_player_markers(surface, overlay);
    }
    // Over the HUD of the picture last shown, which the window keeps while the game stands still.
    if (app.packs.pack_making) {
        const MakingStatus status = making_status(app.packs);
        ui::draw_making_screen(surface, status.fraction, status.seconds, !status.from_prompt);
    }
}

void App::draw_and_present() {
    gfx::Device& device = *window.display.device;
    show_or_hide_pointer(*this);
    const bool filmed = begin_video_picture(capture.video, device, frames.turn);
    // A turn that is captured is drawn whatever the interval says. Leaving here, before a target
    // is acquired, means that nothing has to be presented.
    if (!filmed && playback_skips_turn(*this)) return;

    // On a display faster than the game's rate, a refresh without a new picture can repeat the
    // last one. Displays at 59.94 or 60 Hz stay below the limit and draw each time.
    const bool game_rate = settings.fps == kGameRateFps && window.refresh_hz >= 60.5;
    device.keep_picture(game_rate);
    gfx::Texture* target = gfx::acquire_target(window.display);
    screen.visible = target != nullptr;
    renderer.record_target = target ? video_target(capture.video, device, target->width, target->height) : nullptr;
    // pictures.fresh is left set, so the picture is still drawn once there is a target again.
    if (!target) return;

    const bool same_size = target->width == screen.width && target->height == screen.height;
    const bool moving =
        pictures.fresh || game_is_stopped(*this) || transitions.mode_switch != Transitions::ModeSwitch::None;
    // The kept picture will do only if the window has the size of the last drawing, nothing has
    // changed or moves, and the device does have one. Otherwise the refresh is drawn in full.
    if (!game_rate || !same_size || moving || !device.has_kept_picture()) {
        screen.width = target->width;
        screen.height = target->height;
        draw(*this, target);
        count_picture(screen, now_ms(*this));
        pictures.fresh = false;
    }
    gfx::present(window.display);
    // Counts repeated pictures too, unlike count_picture, which sees only those that were drawn.
    ++screen.refreshes;
    if (renderer.record_target && renderer.record_refused) {
        base::log("capture: the film can't be drawn");
        finish_video(capture.video, device);
        // finish_video has just freed this texture, so the renderer must not keep the pointer.
        renderer.record_target = nullptr;
    }
    // Also right after the film was ended above: recording() is then false, and only the PNG files
    // are written.
    if (filmed) end_video_picture(capture.video, device, frames.turn);
}

}  // namespace app
