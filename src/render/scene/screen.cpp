/*
 * Samples one picture to learn its background colour and its kind of screen, and copies the result
 * into the frame. begin_scene sets the title flag and the art fields that the later steps read.
 * check_display hides the pictures that should not be seen, and count_colours makes a first choice
 * of `dominant`, which follow_play_mode may replace. describe_picture needs all of these done,
 * since the clear colour depends on `blank`, `display_on` and `dominant`. SceneCounters carries
 * what must outlast a picture, while the counts in Scene have to start at zero for each one.
 */
#include "render/scene/screen.h"

#include <atomic>

#include "base/bytes.h"
#include "base/fnv.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/switch.h"
#include "core/rom_map.h"
#include "render/switches.h"

namespace render {
namespace {

const base::Switch kQboxOld{"VO_QBOX_OLD"};
const base::Switch kNightOld{"VO_GK_NIGHT8_OLD", base::Switch::each_time};

// Every fourth line times every second pixel, which must match the steps of the loops in
// count_colours, or the threshold for `major_colours` shifts.
constexpr int kSampleCount = kGameHeight / 4 * kGameWidth / 2;

// Hashes the four patterns from kFirstBoxTile on as they stand in video memory, so the box is
// known by its pixels, not by any state of the game.
void recognise_question_box(Build& build) {
    const u32 hash = base::fnv1a_32({build.scene.video.vram + kFirstBoxTile * kPatternBytes, 4 * kPatternBytes});
    build.scene.qbox = hash == build.inputs.keys->box_hash && !kQboxOld.present();
    static std::atomic<unsigned> pictures{0};
    if (kQboxDebug.present() && pictures++ % 300 == 0) base::trace("qbox hash %08x\n", hash);
}

// Follows the game's block table: entry 10 lies 20 bytes in and holds the address of four name
// table words, one for each corner. Both addresses are reduced to offsets within kBlockBank.
void find_bag_tiles(Build& build) {
    constexpr int kBagBlock = 10;
    const auto offset_of = [](int address) { return kBlockBank * rom::kBankSize + (address & rom::kBankMask); };
    const u16 table = build.ram_word(ram::kBlockTable);
    // A pointer below the paged window cannot be turned into an offset in the bank, so the bag's
    // tiles stay as they were.
    if (table < rom::kPagedWindow) return;
    const ByteSpan words =
        base::slice(build.rom(), offset_of(base::word_at(build.rom(), offset_of(table + 2 * kBagBlock))), 8);
    // Filled apart from the scene, so that a block with even one word that is no bag leaves
    // nothing half written.
    std::array<int, 4> tiles{};
    for (int corner = 0; corner < 4; ++corner) {
        const u16 word = base::word_at(words, 2 * corner);
        if (!is_bag(word)) return;
        tiles[corner] = tile_number(word);
    }
    build.scene.block10_tiles = tiles;
}

void prepare_planes(Build& build) {
    const Scene& scene = build.scene;
    Planes& planes = build.planes;
    Frame& out = build.out;
    // With art the marks must start empty for each picture; without it they need only exist, so
    // they are cleared once.
    if (scene.art) {
        planes.water_marks.assign(kCanvasPixels, 0);
        planes.map_marks.assign(kCanvasPixels, 0);
    } else if (planes.water_marks.empty()) {
        planes.water_marks.assign(kCanvasPixels, 0);  // marked always, but read only with art
    }
    if (scene.art_scale > 1) {
        out.canvas_hi.resize(static_cast<std::size_t>(scene.canvas_width) * kCanvasHeight * scene.art_scale);
        out.atlas_hi.resize(out.atlas.size() * scene.art_scale * scene.art_scale);
        planes.hi_kept.assign(kCanvasPixels, 0);
    } else {
        out.canvas_hi.clear();
        out.atlas_hi.clear();
    }
    // Clearing the mask is skipped when the last picture wrote no material, for then it is still
    // all zero.
    if (scene.art_materials && (planes.any_material || planes.material_mask.empty())) {
        planes.material_mask.assign(kCanvasPixels, 0);
        planes.material_colour.resize(kCanvasPixels);
        planes.any_material = false;
    }
}

/// The crown's close-up opens with a flash, in which nine tenths of the screen are one colour.
bool shows_flash(const Build& build) {
    return build.scene.state == ram::entering(ram::Mode::Room) && (build.ram(ram::kRoomFlags) & 1) &&
           count_flat_samples(build) * 10 >= kFlatSamples * 9;
}

/// A colour that has scenery wins over a commoner one that has none; the level's own scenery wins over generic.
void prefer_scenery(Scene& scene, const ArtPack& pack) {
    const int most = scene.counts[scene.dominant];
    int best = -1;
    bool best_exact = false;
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        const int colour = scene.video.colour(entry);
        // A candidate needs an eighth of the commonest entry's samples: against 4000, 500 will do
        // and 499 will not. Pale yellow counts only on the title.
        if (scene.counts[entry] * 8 < most || (colour == kPaleYellow && !scene.title)) continue;
        const ArtPack::Backdrop* backdrop = pack.backdrop(colour, scene.level);
        if (!backdrop) continue;
        const bool exact = backdrop->variant == scene.level;
        // Scenery made for this level beats generic scenery whatever the counts. Between two of
        // the same sort the larger count wins, and on a tie the lower entry stays.
        if (best < 0 || (exact && !best_exact) || (exact == best_exact && scene.counts[entry] > scene.counts[best])) {
            best = entry;
            best_exact = exact;
        }
    }
    if (best >= 0) scene.dominant = best;
}

/// Makes `colour` the background, if the screen shows it at all.
void prefer_colour(Scene& scene, int colour) {
    // Several entries can hold the same colour, so a dominant entry that already shows it is kept.
    if (scene.dominant_colour() == colour) return;
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        if (scene.video.colour(entry) != colour || scene.counts[entry] == 0) continue;
        scene.dominant = entry;
        return;
    }
}

// Runs before the counters advance. After a text box, at one frame a picture, the first four
// pictures of play see 0 to 3 and take the kept colour; the fifth sees 4 and records its own.
void keep_background_colour(Scene& scene, SceneCounters& counters) {
    using enum ram::Mode;
    if (scene.mode == Play && counters.level_frames > 3) {
        counters.kept_colour = scene.dominant_colour();
        counters.kept_colour_level = scene.level;
    } else if ((scene.mode == Play || scene.mode == TextBox || scene.mode == Interlude) &&
               counters.kept_colour_level == scene.level) {
        prefer_colour(scene, counters.kept_colour);
    }
}

void advance_counters(SceneCounters& counters, ram::Mode mode, int step) {
    // Returns before `shop_mode` is touched, so a text box opened in the shop still counts as the
    // shop.
    if (mode == ram::Mode::TextBox) {
        counters.level_frames = counters.interlude_frames = 0;
        return;
    }
    counters.shop_mode = mode == ram::Mode::Shop;
    if (mode == ram::Mode::Interlude) {
        counters.level_frames = 0;
        // Counts up from zero only when a text box came before. After any other mode the counter
        // already stands at kInterludeSettled, and the interlude is settled at once.
        counters.interlude_frames = std::min(counters.interlude_frames + step, kInterludeSettled);
    } else {
        counters.level_frames = std::min(counters.level_frames + step, 1000);
        counters.interlude_frames = kInterludeSettled;
    }
}

/// The shop's floor is the first row in the lower half that alternates between two tiles.
int shop_floor(const Video& video) {
    for (int row = 12; row < 24; ++row) {
        const auto same = [&](int a, int b) { return same_shape(video.word(a, row), video.word(b, row)); };
        if (same(0, 2) && same(0, 4) && same(1, 3) && !same(0, 1)) return row * 8 - video.vscroll(0);
    }
    return 160;
}

bool shows_room(const Build& build, const SceneCounters& counters) {
    const Scene& scene = build.scene;
    if (!scene.art) return false;
    if (scene.mode == ram::Mode::Room && build.ram(ram::kRoomFlags) != 0) return scene.dominant_colour() != kBlack;
    // The wait keeps the frames just after a text box or an interlude from being taken for a room.
    return (scene.mode == ram::Mode::Room || scene.mode == ram::Mode::Play) && counters.level_frames > 30;
}

/// In a shop or a room the top-left pixel is the surest sign of the background.
void take_corner_colour(Scene& scene) {
    const int corner = tile_entry(*scene.video.tiles, scene.video.word(0, 0), 0, 0);
    const int colour = scene.video.colour(corner);
    scene.corner_view = true;
    scene.level17_room = scene.art && scene.level == kLakeLevel && colour == kCaveRed;
    // The corner loses only when the dominant colour has scenery and the corner's has none, and
    // even then not in a shop or the cave-red room of the lake level.
    if (scene.shop || scene.level17_room || scene.has_backdrop(colour) ||
        !scene.has_backdrop(scene.dominant_colour())) {
        scene.dominant = corner;
    }
}

u32 clear_colour(const Build& build) {
    const Scene& scene = build.scene;
    // Must come first: a blank picture also has `display_on` false and would otherwise get the
    // dimmed border colour.
    if (scene.blank) return 0;
    if (build.out.display_on) return scene.rgb(scene.dominant_colour());
    const u32 border_rgb = scene.rgb(scene.video.colour(scene.video.border_entry(0)));
    // Each channel drops to 55 percent, so 200 becomes 110.
    return map_channels(border_rgb, [](int value) { return value * 55 / 100; });
}

/// A jump of more than a block is a new screen, not a movement.
float vertical_step(const Frame& now, const Frame& before) {
    constexpr int kHalf = kNameHeight / 2;
    // Takes the shorter way round the name table. From kNameHeight - 4 to 4 the difference comes
    // out as 8, not as nearly a whole table backwards, and the result is -8.
    const int moved = base::floor_mod(now.vscroll - before.vscroll + kHalf, kNameHeight) - kHalf;
    return static_cast<float>(std::abs(moved) > kLargestScrollStep ? 0 : -moved);
}

}  // namespace

int count_flat_samples(const Build& build) {
    const auto& picture = build.machine.vdp.picture;
    if ((picture[0] & kRgbMask) == 0) return 0;
    int equal = 0;
    // kFlatSamples is rounded up, so the last index, 7 × (kFlatSamples - 1), still lies inside the
    // picture.
    for (int sample = 0; sample < kFlatSamples; ++sample) equal += picture[sample * 7] == picture[0];
    return equal;
}

void begin_scene(Build& build) {
    Scene& scene = build.scene;
    scene.title = scene.mode == ram::Mode::Boot || scene.mode == ram::Mode::Title;
    scene.in_level = scene.mode == ram::Mode::LevelStart || scene.state == ram::entering(ram::Mode::Play);
    if (const ArtPack* art = scene.art) {
        scene.art_has_tiles = !art->tiles.empty();
        scene.art_materials = !art->materials.empty();
        scene.art_scale = art->scale;
        scene.canvas_width = kCanvasWidth * scene.art_scale;
        scene.backdrop_screen = !art->backdrops.empty() && !scene.in_level;
        // Looked up once for every console colour, so that later questions about scenery are plain
        // array reads.
        for (int colour = 0; colour <= kColourMask; ++colour) {
            scene.level_backdrops[colour] = art->backdrop(colour, scene.level);
            scene.colour_backdrops[colour] = art->flagged_backdrop(colour, scene.level);
        }
    }
    build.out.scale = scene.art_scale;
    build.out.has_art = scene.art != nullptr;
    recognise_question_box(build);
    find_bag_tiles(build);
    // Comes after the art's fields are set, because the sizes of the planes depend on the scale.
    prepare_planes(build);
}

void check_display(Build& build, SceneCounters& counters) {
    Scene& scene = build.scene;
    bool on = false;
    for (int line = 0; line < kGameHeight; ++line) on |= scene.video.display_on(line);
    if (scene.title) {
        counters.since_title = 0;
        // The count restarts on a dark picture until it passes 2 and then stays put, so a later
        // dark moment does not hide the title again. At one frame a picture, the first two lit
        // pictures are hidden.
        if (counters.title_lit <= 2) counters.title_lit = on ? counters.title_lit + build.step : 0;
        scene.blank = counters.title_lit <= 2;
    } else {
        counters.title_lit = 0;
        counters.since_title = std::min(counters.since_title + build.step, 99);
        // The first frames after the title may still show its screen, which would lack the title's art.
        const bool leaving = base::within(counters.since_title, 1, 3);
        scene.blank = scene.art && (leaving || shows_flash(build));
    }
    build.out.display_on = on && !scene.blank;
}

void count_colours(Build& build) {
    Scene& scene = build.scene;
    for (int line = 0; line < kGameHeight; line += 4) {
        const int row = scene.video.name_y(line) & 7;
        for (int column = 0; column < tss::kNameTableColumns; ++column) {
            const u16 word = scene.video.line_word(column, line);
            // Adds to the counts without clearing them.
            for (int x = 0; x < 8; x += 2) ++scene.counts[tile_entry(*scene.video.tiles, word, x, row)];
        }
    }
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        scene.major_colours |= u32{scene.counts[entry] * 8 >= kSampleCount} << entry;
    }
    scene.dominant = static_cast<int>(std::ranges::max_element(scene.counts) - scene.counts.begin());
    // Asks for the chosen pack, not `scene.art`, so scenery guides the choice even on a screen
    // drawn with the game's own art.
    const bool has_pack = build.inputs.art && !build.inputs.art->empty();
    if (has_pack) prefer_scenery(scene, *build.inputs.art);
    // Comes after prefer_scenery, so that night blue wins in the water castle if any sample shows
    // it.
    if (scene.level == kWaterCastleLevel && (has_pack || !kNightOld.present())) prefer_colour(scene, kNightBlue);
}

void follow_play_mode(Build& build, SceneCounters& counters) {
    Scene& scene = build.scene;
    // The colour is recorded before the corner can replace it below, so what is kept is the
    // sampled choice.
    keep_background_colour(scene, counters);
    advance_counters(counters, scene.mode, build.step);
    scene.interlude_settled = scene.mode == ram::Mode::Interlude && counters.interlude_frames >= kInterludeSettled;
    if (!scene.following) {
        scene.shop = counters.shop_mode;
        if (scene.shop) scene.bottom = shop_floor(scene.video);
        if (scene.shop || shows_room(build, counters)) take_corner_colour(scene);
    }
    // Overrides every choice above; `backdrop_rgb` is therefore taken last.
    if (scene.own_art) scene.dominant = 0;
    scene.backdrop_rgb = console_rgb(scene.dominant_colour());
}

void describe_picture(Build& build) {
    const Video& video = build.scene.video;
    Frame& out = build.out;
    for (int line = 0; line < kGameHeight; ++line) out.line_scroll[line] = static_cast<u8>(video.hscroll(line));
    out.vscroll = static_cast<u8>(video.vscroll(0));
    // Reads `out.vscroll`, which has to be written first. Without a previous picture there is no
    // movement.
    out.scroll_dy = build.previous ? vertical_step(out, *build.previous) : 0;
    out.clear_colour = kOpaque | clear_colour(build);
    out.backdrop_rgb = build.scene.backdrop_rgb;
    std::copy_n(video.vram, kVramBytes, out.vram.begin());
    std::ranges::copy(video.lines[0].cram, out.cram.begin());
}

}  // namespace render
