/*
 * Loads the two art packs and makes the first of them on a thread of its own. Each turn
 * follow_pack_making moves things on: it may ask or start by itself, begin a making that the
 * prompt requested, and call finish_pack once the thread has set pack_done. The shared state is
 * PackFlow::pack_making, which start_pack fills and end_making empties after joining the thread.
 * finish_pack has to wait for the picture worker before it loads the new pack.
 */
#include "app/pack_flow.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/app.h"
#include "base/bytes.h"
#include "base/log.h"
#include "base/rom_file.h"
#include "base/switch.h"
#include "packgen/make.h"
#include "text/lang.h"

namespace app {

const base::Switch kMakepack{"VO_MAKEPACK", base::Switch::each_time};

namespace {

using lang::Id;

constexpr const char* kPackName = "vaskorlo16.pack";
constexpr const char* kPack2xName = "vaskorlo16hd.pack";
// 16 MiB, compared with the free space in bytes.
constexpr std::uintmax_t kRoomForPack = 16 << 20;

bool making_is_forbidden() { return kMakepack.text().starts_with('0'); }

// ---- Files

/// A pack without a version file is taken on trust; one whose version file cannot be read, or is no file (a folder,
/// a broken link), is of another version.
bool is_of_this_version(const std::string& pack_path) {
    const std::string id_path = pack_path + ".id";
    std::error_code error;
    // symlink_status looks at the link itself. Following it would report a broken link as not
    // found, and the pack would be taken on trust.
    if (std::filesystem::symlink_status(base::native_path(id_path), error).type() ==
        std::filesystem::file_type::not_found)
        return true;
    Bytes id;
    return base::load_file(id_path, 64 << 20, id) == base::LoadResult::Ok && base::as_text(id) == kVersion;
}

void write_pack_id(const std::string& pack_path) { base::save_atomically(pack_path + ".id", base::as_bytes(kVersion)); }

void load_pack(const Folders& folders, const char* name, render::ArtPack& pack) {
    for (const std::string& path : {folders.program + name, folders.data + name}) {
        std::string error;
        // A missing pack and one of another version are skipped without a word; one that fails to
        // load is logged, and the next folder is tried.
        if (!base::file_exists(path) || !is_of_this_version(path)) continue;
        if (pack.load(path, &error)) {
            return base::log("16-bit art: %s (%zu tiles, %zu materials, %dx%s)", path.c_str(), pack.tiles.size(),
                             pack.materials.size(), pack.scale, pack.has_palette ? ", a palette" : "");
        }
        base::log("16-bit art: %s is passed over: %s", path.c_str(), error.c_str());
    }
}

bool can_keep_pack(const std::string& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(base::native_path(folder), error);
    // When the free space can't be read, being able to write is enough.
    return can_write_to(folder) && (error || space.available >= kRoomForPack);
}

void set_pack_ask(App& app, PackAsk value) {
    if (std::exchange(app.settings.pack_ask, value) != value) app.save_preset();
}

// ---- Making

void suspend_messages(App& app, bool suspended) {
    msgtext::suspend(app.game.patches.messages, app.game.machine, suspended);
}

void pack_thread_body(PackMaking& making, const Bytes& image) {
    // hardware_concurrency may give 0 when it can't tell; that becomes 2 threads, and 16 becomes
    // 8.
    const packgen::Options options{.threads = std::clamp<int>(std::thread::hardware_concurrency(), 2, 8),
                                   .verbose = true};
    making.pack_ok = packgen::make(image, making.pack_path, making.pack_progress, options, making.pack_error);
    // This has to come last: the atomic store is what lets the thread that polls it read the two
    // results above.
    making.pack_done = true;
}

}  // namespace

void App::start_pack(bool from_prompt) {
    // Set before the checks below, so that a making that can't start is not tried again every
    // turn.
    packs.pack_asked = true;
    if (making_is_forbidden() || folders.data.empty()) return;
    Bytes image;
    if (base::load_rom_file(settings.rom, image) != base::RomFileResult::Ok) return;

    packs.pack_making = std::make_shared<PackMaking>();
    PackMaking& making = *packs.pack_making;
    making.pack_path = folders.data + kPackName;
    making.pack_started_ms = SDL_GetTicks();
    making.pack_from_prompt = from_prompt;
    base::log("16-bit art: making %s from %s", making.pack_path.c_str(), settings.rom.c_str());
    suspend_messages(*this, true);
    // The thread works on the PackMaking itself, not a copy, so the path must be set by now and
    // the record must live until end_making has joined the thread. The image is the thread's own.
    making.pack_thread = std::thread(pack_thread_body, std::ref(making), base::normalize_rom(std::move(image)));
}

namespace {

/// Joins the pack thread and gives its result.
std::shared_ptr<PackMaking> end_making(App& app) {
    app.packs.pack_making->pack_thread.join();
    suspend_messages(app, false);
    // The move leaves pack_making null, which the other functions read as nothing being made.
    return std::move(app.packs.pack_making);
}

}  // namespace

void App::finish_pack() {
    const std::shared_ptr<PackMaking> made = end_making(*this);
    wait_for_worker(pictures);  // the worker reads the pack without a lock
    // The load writes its error to the same string as the maker, so the log line below covers both
    // failures.
    const bool loaded = made->pack_ok && packs.art_pack.load(made->pack_path, &made->pack_error);
    if (loaded) write_pack_id(made->pack_path);
    base::log("16-bit art: %s in %.0f s%s%s", loaded ? "made" : "not made",
              (SDL_GetTicks() - made->pack_started_ms) / 1000.0, loaded ? "" : ": ",
              loaded ? "" : made->pack_error.c_str());
    if (!loaded) show_notice(lang::tr(Id::SAY_PACK_FAILED));
    // After a failure the next start asks first instead of trying again unasked.
    set_pack_ask(*this, loaded ? kMakePackUnasked : kAskBeforePack);

    game.reset();
    blank_until_next_frame(*this);  // the picture on hand is of the game before its reset
    forget_lost_time(frames);
    if (!packs.pack_kept_rom.empty()) open_rom_later(std::exchange(packs.pack_kept_rom, {}));
}

namespace {

// ---- Asking

}  // namespace

void App::pack_prompt_yes() {
    set_pack_ask(*this, kMakePackUnasked);
    menus.pack_menu.open = menus.main.open = false;
    // This is only a request: follow_pack_making starts the thread when it next runs.
    packs.pack_requested = true;
}

void App::pack_prompt_no() {
    // A no to the prompt that change_art opens is not remembered.
    if (packs.pack_prompt_at_start) set_pack_ask(*this, kNoPackAtStart);
    menus.pack_menu.open = false;
    base::log("16-bit art: not now");
}

void App::open_pack_menu(bool at_start) {
    packs.pack_prompt_at_start = at_start;
    Menu& page = menus.pack_menu;
    // Assigning a whole new page drops the rows of an earlier prompt, to which the two below would
    // otherwise be added.
    page = {.open = true,
            .title = lang::tr(Id::PACK_ASK_TITLE),
            .footer = lang::tr(Id::KEYS_MENU),
            .body = lang::tr(Id::PACK_ASK_TIME)};
    if (at_start) {
        const std::string where = lang::tr(Id::M_PICTURE) + " > " + lang::tr(Id::ART);
        page.body = lang::tr(Id::PACK_ASK_FAILED) + "\n\n" + page.body + "\n\n" +
                    lang::format(Id::PACK_ASK_LATER, {{"where", where}});
    }
    page.items.push_back({.label = lang::tr(Id::PACK_ASK_YES), .choose = [this] { pack_prompt_yes(); }});
    page.items.push_back({.label = lang::tr(Id::PACK_ASK_NO), .choose = [this] { pack_prompt_no(); }});
    base::log("16-bit art: asked whether to make it%s", at_start ? " (at a start)" : "");
}

void App::check_pack_at_start() {
    packs.pack_asked = true;
    if (making_is_forbidden()) return;
    // Tested first, so a player who has said no is not asked again, even when the folder can't
    // keep a pack.
    if (settings.pack_ask == kNoPackAtStart) {
        base::log("16-bit art: no pack, not made at a start (said not now: Picture, Art makes it)");
    } else if (!can_keep_pack(folders.data)) {
        base::log("16-bit art: %s can't keep a pack (not writable, or under 16 MB free): asked first",
                  folders.data.c_str());
        open_pack_menu(true);
    } else if (settings.pack_ask == kAskBeforePack) {
        open_pack_menu(true);
    } else {
        start_pack(false);
    }
}

void load_packs(App& app) {
    load_pack(app.folders, kPackName, app.packs.art_pack);
    load_pack(app.folders, kPack2xName, app.packs.art_pack_2x);
}

const render::ArtPack* pack_for(const PackFlow& packs, int art) {
    if (art == kConsoleArt) return nullptr;
    // With just the 2x pack loaded, kPackArt gets it too; with just the other, kPackArt2x falls
    // through to the last line.
    if (!packs.art_pack_2x.empty() && (art == kPackArt2x || packs.art_pack.empty())) return &packs.art_pack_2x;
    return packs.art_pack.empty() ? nullptr : &packs.art_pack;
}

void App::change_art(int& art, int step) {
    const std::array offered{true, !packs.art_pack.empty(), !packs.art_pack_2x.empty()};
    if (!offered[kPackArt] && !offered[kPackArt2x]) {
        if (!packs.pack_making && game.has_rom()) open_pack_menu(false);
        return;
    }
    do {
        // Adding 2 modulo 3 is a step back. With entry 2 not offered, going back from 0 tries 2
        // and settles on 1. Entry 0 is true, so the search has somewhere to end.
        art = (art + (step < 0 ? 2 : 1)) % 3;
    } while (!offered[art]);
}

void follow_pack_making(App& app) {
    PackFlow& packs = app.packs;
    if (app.game.has_rom() && packs.art_pack.empty() && !packs.pack_asked) app.check_pack_at_start();
    // The flag is taken only when nothing is being made, so a request that comes meanwhile waits.
    if (!packs.pack_making && std::exchange(packs.pack_requested, false)) app.start_pack(true);
    if (packs.pack_making && packs.pack_making->pack_done) app.finish_pack();
}

MakingStatus making_status(const PackFlow& packs) {
    const PackMaking& making = *packs.pack_making;
    // A total of 0 is divided by as 1, which gives 0 while nothing is done; 30 of 120 gives 0.25.
    const float fraction = static_cast<float>(making.pack_progress.done) / std::max<int>(1, making.pack_progress.total);
    return {std::clamp(fraction, 0.0f, 1.0f), static_cast<int>((SDL_GetTicks() - making.pack_started_ms) / 1000),
            making.pack_from_prompt};
}

void stop_pack_making(App& app) {
    if (!app.packs.pack_making) return;
    // Set before the join, which would otherwise wait for the whole making. A pack that was
    // finished all the same still gets its version file.
    app.packs.pack_making->pack_progress.cancel = true;
    if (const std::shared_ptr<PackMaking> made = end_making(app); made->pack_ok) write_pack_id(made->pack_path);
}

}  // namespace app
