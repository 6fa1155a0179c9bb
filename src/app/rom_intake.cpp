/*
 * Every way of opening a ROM ends in `load_rom`, which reads the file, normalizes its image,
 * installs it in the game and then has `take_in` set up what depends on it. At the start
 * `find_rom` tries one path after another until a load succeeds. The file picker answers on
 * another thread, so its callback touches only the globals here, and `take_picked_rom` later opens
 * the waiting path from the main loop. A refusal is logged, and shown to the player only where the
 * path was asked for directly.
 */
#include "app/rom_intake.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <mutex>

#include "app/app.h"
#include "base/log.h"
#include "base/rom_file.h"
#include "base/switch.h"
#include "text/lang.h"

namespace app {
namespace {

const base::Switch kOpenWhileMaking{"VO_PACK_DROP_OLD", base::Switch::each_time};
const base::Switch kPatch{"VO_PATCH", base::Switch::each_time};

// The picker answers on a thread of its own, and may do so after the application is gone.
std::mutex picked_mutex;
// One slot, guarded by `picked_mutex`: a second path stored before the main loop takes the first
// replaces it. Empty means that nothing waits.
std::string picked_rom_path;
std::atomic<bool> picker_open;
std::atomic<bool> picker_missing;

lang::Id message_for(base::RomFileResult result) {
    switch (result) {
        case base::RomFileResult::Empty:
        case base::RomFileResult::TooLarge: return lang::Id::ROM_BAD_SIZE;
        case base::RomFileResult::DamagedZip: return lang::Id::ROM_BAD_ZIP;
        case base::RomFileResult::NoRomInZip: return lang::Id::ROM_NONE_IN_ZIP;
        default: return lang::Id::ROM_UNREADABLE;
    }
}

/// Keeps a copy in the data folder, so that the game still starts when the player's file has moved. Gives the path to
/// remember. A file of the same name that holds something else is left alone.
std::string keep_copy(const App& app, const std::string& path, const Bytes& image) {
    const std::string folder = app.folders.data + "roms/";
    const std::string_view name = base::file_name(path);
    // Without a dot `rfind` gives `npos`, and the whole name is kept. "game.v1.zip" gives the stem
    // "game.v1", and so the copy "game.v1.tss".
    const std::string stem = folder + std::string(name.substr(0, name.rfind('.')));
    // The second name, with the first eight characters of the SHA-1, is for when the plain one is
    // taken by other contents. `install_rom` must have run by now, or the hash would be that of
    // the game before.
    for (const std::string& copy : {stem + ".tss", stem + "-" + app.game.program.sha1.substr(0, 8) + ".tss"}) {
        // A copy that can't be written is no failure: the player's own path is remembered instead.
        if (!base::file_exists(copy)) return base::make_folders(folder) && base::write_file(copy, image) ? copy : path;
        Bytes existing;
        // `image` is already normalized, so the file has to be as well before the two can be
        // compared.
        if (base::load_rom_file(copy, existing) == base::RomFileResult::Ok && base::normalize_rom(existing) == image)
            return copy;
    }
    return path;
}

void take_in(App& app, const std::string& path, const Bytes& image) {
    game::Game& game = app.game;
    base::log("ROM: %s (%s), on %s", path.c_str(), game.program.sha1.c_str(), recomp::describe(game.runner));
    if (kPatch.present()) {
        game::parse_patch_list(game.machine.hooks, kPatch.text());
        game.patches.forced = true;
    }
    game::load_food_files(game.foods, image, app.folders.data);
    game.make_food_icons();
    app.load_rom_font();
    app.menus.sounds = ui::capture_menu_sounds(game.machine);

    app.menus.lobby.open = app.menus.run_setup.open = false;
    // A fresh title menu has Play highlighted and `play_started` false, so nothing chosen in the
    // game before carries over.
    app.title = {};
    app.settings.rom = keep_copy(app, path, image);
    app.save_preset();
    forget_lost_time(app.frames);
}

/// Gives what to tell the player when it fails.
std::optional<lang::Id> load_rom(App& app, const std::string& path) {
    // An empty result means success, which is why callers test `!load_rom(...)` to stop searching.
    Bytes image;
    if (const base::RomFileResult result = base::load_rom_file(path, image); result != base::RomFileResult::Ok) {
        base::log("ROM: %s %s", path.c_str(), base::describe(result));
        return message_for(result);
    }
    image = base::normalize_rom(std::move(image));
    wait_for_worker(app.pictures);
    if (std::string error; !app.game.install_rom(image, error)) {
        base::log("ROM: %s: %s", path.c_str(), error.c_str());
        // Judged on the normalized size: a full-sized image that was refused is another game, and
        // any other length is a bad size.
        return image.size() == base::kRomSize ? lang::Id::ROM_WRONG_GAME : lang::Id::ROM_BAD_SIZE;
    }
    take_in(app, path, image);
    return std::nullopt;
}

void tell_refusal(App& app, lang::Id failure, const std::string& path) {
    show_message(app, lang::tr(failure) + "\n\n" + path);
}

/// No list at all, rather than an empty one, means that no picker could be shown.
void SDLCALL on_picked(void*, const char* const* paths, int) {
    if (!paths) {
        base::log("ROM: there is no file picker: %s", SDL_GetError());
        picker_missing = true;
    }
    // A cancelled picker gives a list whose first entry is null, and nothing is stored.
    if (paths && paths[0]) open_rom_later(paths[0]);
    picker_open = false;
}

}  // namespace

void find_rom(App& app, const std::string& argument) {
    if (!argument.empty()) {
        const std::optional<lang::Id> failure = load_rom(app, argument);
        if (!failure) return;
        tell_refusal(app, *failure, argument);
    }
    // Copied first, because a successful load writes `settings.rom` while its path is still held
    // by reference. A refusal here is only logged.
    if (const std::string saved = app.settings.rom; !saved.empty() && !load_rom(app, saved)) return;
    for (const std::string& folder : {app.folders.data + "roms/", app.folders.program + "roms/"}) {
        for (const std::string& name : base::list_files(folder)) {
            const bool candidate = base::has_extension(name, ".tss") || base::has_extension(name, ".zip");
            if (candidate && !load_rom(app, folder + name)) return;
        }
    }
    base::log("ROM: none found");
}

void App::load_rom_font() {
    // The two blocks adjoin: 45829 + 16 * 8 = 45957, where the letters begin.
    constexpr std::size_t kPunctuation = 45829;
    constexpr std::size_t kLetters = 45957;
    constexpr std::size_t kEnd = kLetters + 43 * 8;
    const ByteSpan image = game.untouched_rom;
    // A fixed-size `subspan` does not check its bounds, so a shorter image must not get this far.
    if (image.size() > kEnd)
        renderer.set_rom_font(image.subspan<kPunctuation, 16 * 8>(), image.subspan<kLetters, 43 * 8>());
}

void App::open_rom_path(const std::string& path) {
    if (packs.pack_making && !kOpenWhileMaking.nonzero()) {
        packs.pack_kept_rom = path;
        base::log("ROM: %s kept to open once the Ambrelle art is made", path.c_str());
        show_notice(lang::tr(lang::Id::PACK_MAKING));
    } else if (const std::optional<lang::Id> failure = load_rom(*this, path)) {
        tell_refusal(*this, *failure, path);
    }
}

void show_rom_picker(App& app) {
    // Test and set in one step, so a second request does nothing until `on_picked` has cleared the
    // flag.
    if (picker_open.exchange(true)) return;
    // Static because SDL reads the filter until the callback has run, which may be after this
    // function returns.
    static SDL_DialogFileFilter filter;
    filter = {lang::tr(lang::Id::ROM_FILTER).c_str(), "tss;zip"};
    SDL_ShowOpenFileDialog(on_picked, nullptr, app.window.display.window, &filter, 1, nullptr, false);
}

void open_rom_later(std::string path) {
    const std::lock_guard lock(picked_mutex);
    picked_rom_path = std::move(path);
}

void take_picked_rom(App& app) {
    if (picker_missing.exchange(false)) show_message(app, lang::tr(lang::Id::ROM_NO_PICKER));
    std::string path;
    {
        // The lock covers only the swap. Loading under it would make `open_rom_later` wait on its
        // thread for as long as the load takes.
        const std::lock_guard lock(picked_mutex);
        path.swap(picked_rom_path);
    }
    if (!path.empty()) app.open_rom_path(path);
}

}  // namespace app
