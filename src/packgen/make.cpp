/*
 * Makes a whole art pack from a game image, in stages that share one `Generation` record. The
 * planned runs feed dumps to a handler, which passes pictures on to the redraw pool. Once the pool
 * is closed, the scenery, the rule-made tiles and the tablet are built from the captures, and the
 * final choice is written to the file. The stages must run in this order, since each reads what
 * the earlier ones left in the record. Stages that can fail return false, and `make` looks for a
 * cancel between them.
 */
#include "packgen/make.h"

#include <chrono>
#include <cstdarg>

#include "base/log.h"
#include "base/sha1.h"
#include "base/strings.h"
#include "base/switch.h"
#include "packgen/capture/handler.h"
#include "packgen/capture/redraw_pool.h"
#include "packgen/capture/run.h"
#include "packgen/choose.h"
#include "packgen/colour.h"
#include "packgen/debug_files.h"
#include "packgen/passes/fixed_tiles.h"
#include "packgen/passes/items.h"
#include "packgen/passes/liquids.h"
#include "packgen/passes/tablet.h"
#include "packgen/scenery/catalogue.h"
#include "packgen/write.h"

namespace packgen {
namespace {

// While this switch is present, `make_rule_tiles` leaves the hall tiles out.
const base::Switch kHall14Old{"VO_HALL14_OLD", base::Switch::each_time};

/// Steps of progress besides the frames of the runs: repainting's end, the scenery, the passes and the file.
constexpr int kAfterRuns = 3700;
// Together with the scenery and the passes this comes to 3300 + 200 + 100 = 3600. The last 100
// steps up to `kAfterRuns` are left for writing the file.
constexpr int kAfterRepaint = 3300;
constexpr int kSceneryProgress = 200;
constexpr int kPassesProgress = 100;
constexpr int kFramesPerReport = 64;

/// What the stages of one generation share.
struct Generation {
    std::chrono::steady_clock::time_point started;
    ByteSpan rom;
    // The references point at the arguments of `make`, so the record must not outlive that call.
    const std::string& path;
    Progress& progress;
    const Options& options;
    const render::ArtKeys& keys;

    std::vector<LevelRun> plan;
    int frames = 0;         ///< of the whole plan
    int frames_before = 0;  ///< of the runs already made

    Captures captures;
    // Members are initialised in the order of their declaration, so `options` has to stay above
    // the pool that is built from it.
    RedrawPool pool{options};

    std::vector<Backdrop> backdrops;
    PassTiles pass_tiles;
    Image tablet;
    std::vector<u64> tablet_keys;

    bool cancelled() const { return progress.cancel; }

    BASE_PRINTF(2) void log(const char* format, ...) const {
        // Only the formatting is saved when logging is off. The arguments of a call have been
        // evaluated by then.
        if (!options.verbose) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        va_list arguments;
        va_start(arguments, format);
        const std::string message = base::format_list(format, arguments);
        va_end(arguments);
        base::trace("pack: %5.1f s: %s\n", seconds, message.c_str());
    }
};

// Returns false so that a stage can set the text and give up in a single return statement.
bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

/// "Running level 4 of the game", "Running shop of the game".
std::string running_text(const std::string& name) {
    return "Running " + (name.starts_with('l') ? "level " + name.substr(1) : name) + " of the game";
}

void begin(Generation& g) {
    g.plan = plan_runs();
    g.frames = planned_frames(g.plan);
    // The total is the frames of all runs plus the fixed steps after them, so it is known before
    // the first frame.
    g.progress.total = g.frames + kAfterRuns;
    g.progress.done = 0;
    if (!g.options.dump_folder.empty()) write_colour_file(g.options.dump_folder, level_colours);
    collect_liquid_keys(g.rom, g.captures.liquid_keys);
}

/// Before each frame of a run: false once the player has asked to stop.
bool run_progress(Generation& g, int frame) {
    if (g.cancelled()) return false;
    // Counts frames and finished redraws together: frame 128 after 1000 earlier frames with 40
    // pictures redrawn reports 1168. Cancelling is looked at on every frame, the report made only
    // on every 64th.
    if (frame % kFramesPerReport == 0) g.progress.done = frame + g.frames_before + g.pool.results.redrawn;
    return true;
}

/// False when a run was refused or stopped.
bool capture(Generation& g) {
    // The handler's sink moves a dump into the pool's queue, so `capture` doesn't wait here for
    // its picture to be finished.
    DumpHandler handler{g.captures, g.keys, g.options.dump_folder,
                        [&](Dump&& dump) { queue_redraw(g.pool.queue, std::move(dump)); }};
    const auto on_frame = [&](int frame) { return run_progress(g, frame); };
    const auto on_dump = [&](Dump& dump) { handle_dump(handler, dump); };
    for (const LevelRun& run : g.plan) {
        g.progress.set_step(running_text(run.name));
        g.log("running %s", run.name.c_str());
        if (!run_headless(g.rom, run, on_dump, on_frame)) return false;
        // Added only after the run is over, as `run_progress` adds the current frame index itself.
        g.frames_before += run.frames;
    }
    return true;
}

bool paint_backdrops(Generation& g, std::string& error) {
    g.progress.set_step("Painting the scenery");
    // The painter gets its source pictures through this lookup in the captures, so the runs must
    // be complete by now.
    const FindPicture find = [&](const std::string& run, const std::string& name) {
        return find_picture(g.captures, run, name);
    };
    if (!paint_scenery(find, g.backdrops, error)) return false;
    if (!g.options.dump_folder.empty()) write_backdrop_files(g.options.dump_folder, g.backdrops);
    g.log("scenery: %zu backdrops", g.backdrops.size());
    return true;
}

// The passes run one after another on the same `pass_tiles`, so each finds the tiles of those
// before it.
bool make_rule_tiles(Generation& g, std::string& error) {
    g.progress.set_step("The water, slime and lava");
    const LiquidCounts liquids = make_liquid_tiles(g.rom, g.captures, level_colours, g.pass_tiles);
    g.log("liquids: %zu tiles so far (%zu bodies, %zu bog)", g.pass_tiles.size(), liquids.bodies, liquids.bog);
    // The tiles are made inside the argument of the log call. They are made with logging off too,
    // so removing such a line removes the pass.
    g.log("clouds: %zu tiles", make_cloud_tiles(g.captures, g.pass_tiles));
    int items = 0;
    // The count comes back through `items`, because the return value tells of failure.
    if (!make_item_tiles(g.captures, level_colours, g.pass_tiles, items, error)) return false;
    g.log("items: %d inventory tiles", items);
    g.log("bricks17: %d tiles", make_brick_tiles(g.keys, g.pass_tiles));
    if (!kHall14Old.present()) g.log("hall14: %zu tiles", make_hall_tiles(g.captures, g.keys, g.pass_tiles));
    if (!g.options.dump_folder.empty()) write_pass_tiles(g.options.dump_folder, g.pass_tiles);

    const auto tablet = g.captures.named_dumps.find("tablet");
    // The close-up is required: without a dump of that name the whole generation fails.
    if (tablet == g.captures.named_dumps.end()) return fail(error, "the Dravelo Stone's close-up wasn't dumped");
    // The keys filled in here reach `choose_tiles` later, which takes their tiles out of the pack.
    if (!make_tablet(tablet->second, level_colours, g.tablet, g.tablet_keys, error)) return false;
    if (!g.options.dump_folder.empty()) write_tablet_files(g.options.dump_folder, g.tablet, g.tablet_keys);
    return true;
}

bool write_pack(Generation& g, std::string& error) {
    g.progress.set_step("Writing the pack");
    RedrawResults& repainted = g.pool.results;
    const ChosenPack pack =
        choose_tiles(repainted.keys, repainted.tiles, g.pass_tiles, g.captures, g.keys, g.tablet_keys);
    g.log("%d box corners rounded", pack.rounded_corners);
    g.log("curtains: %d tiles", pack.curtains);
    // The first number is lower than the second when the source or a target of the edits isn't
    // among the pack's tiles.
    g.log("edits: %d of %d pixels", pack.edited_pixels, g.keys.edit_pixel_count());
    if (!save_pack(g.path, pack_bytes(pack, level_colours, g.tablet, g.backdrops), error)) return false;
    g.log("%s: %zu tiles, 1 materials, %zu backdrops, a palette; %d tiles redrawn differently in different places",
          g.path.c_str(), pack.tiles.size(), g.backdrops.size(), pack.differing_keys);
    return true;
}

}  // namespace

bool make(ByteSpan rom, const std::string& path, Progress& progress, const Options& options, std::string& error) {
    // The SHA-1 of the image picks the set of art keys. The members not listed here start from
    // their defaults.
    Generation g{std::chrono::steady_clock::now(),         rom, path, progress, options,
                 render::art_keys_for(base::sha1_hex(rom))};
    begin(g);
    if (!start_redraw_pool(g.pool, progress, error)) return false;

    // The result is kept rather than acted on at once, because the pool has to be closed even
    // after a stopped run.
    const bool captured = capture(g);
    close_redraw_pool(g.pool, progress, "Redrawing the last pictures");
    // The second test catches a cancel that came after the last frame, while the remaining
    // pictures were being redrawn.
    if (!captured || g.cancelled()) return fail(error, "cancelled");
    g.log("dumps and redraws done (%d redrawn, %.1f s redrawing)", g.pool.results.redrawn.load(),
          g.pool.results.seconds);
    // Set outright rather than added to, since the running count of frames and redraws need not
    // end on this number.
    progress.done = g.frames + kAfterRepaint;

    if (!paint_backdrops(g, error)) return false;
    progress.done += kSceneryProgress;
    if (g.cancelled()) return fail(error, "cancelled");

    if (!make_rule_tiles(g, error)) return false;
    progress.done += kPassesProgress;
    if (g.cancelled()) return fail(error, "cancelled");

    if (!write_pack(g, error)) return false;
    // Whatever is left of the total is filled in once the file has been saved.
    progress.done = progress.total.load();
    return true;
}

}  // namespace packgen
