/*
 * Recolours pixels of a built picture for a few screens, then prepares the canvas for display. The
 * status bar, the money bags and the lake doors each have a guard at the start of their entry
 * function, and a scene that fails it is left alone. Pixels to change are picked by their canvas
 * flags, their colour or the game's own tile data. The last two functions fill in missing scale-2
 * blocks and turn line scrolls into movement per canvas row.
 */
#include "render/finish/special_views.h"

#include <utility>

#include "base/switch.h"
#include "render/paint/fallbacks.h"
#include "render/scene/backdrops.h"

namespace render {
namespace {

const base::Switch kDoorViewOld{"VO_DOOR_VIEW_OLD"};

void paint_status_art(Build& build, const ArtPack& art) {
    constexpr int kStatusTop = 144;
    const Video& video = build.scene.video;
    // `last` mirrors a flipped tile at art resolution: at scale 2 it is 15, so column 3 reads art
    // column 6, or 9 when flipped.
    const int scale = art.scale, last = 8 * scale - 1;
    for (int y = kStatusTop; y < kGameHeight; ++y) {
        ArtPack::Tile tile;
        // The tile is looked up again only when the name table word changes. Starting over on each
        // line matters because the palette comes from that line's own `cram`.
        int looked_up = -1;
        for (int x = 8; x < kGameWidth && video.display_on(y); ++x) {
            const auto [word, column, row] = video.at(x, y);
            if (std::exchange(looked_up, word) != word) {
                tile = art.find(video.tiles->pattern(tile_number(word)), &video.lines[y].cram[palette_base(word)]);
            }
            const u32 drawn = art.pixel(tile, word & kFlipX ? last - column * scale : column * scale,
                                        word & kFlipY ? last - row * scale : row * scale, x * scale, y * scale);
            if (drawn & kArtOpaque) build.canvas.recolour(game_index(x, y), drawn);
        }
    }
}

/// The top half of the status bar's money bag stands one pixel too far to the left.
void straighten_status_bag(Build& build) {
    constexpr int kTop = 152, kFirstTile = 0xBC;
    const Video& video = build.scene.video;
    if (video.vscroll(kTop) != 0) return;
    // The bag must stand as tiles 0xBC to 0xBF in columns 1 and 2 of rows 19 and 20. With both
    // scrolls at zero, these cells are also screen positions.
    for (int quarter = 0; quarter < 4; ++quarter) {
        if (tile_number(video.word(1 + quarter % 2, kTop / 8 + quarter / 2, kTop)) != kFirstTile + quarter) return;
    }
    for (int y = kTop; y < kTop + 8; ++y) {
        if (video.hscroll(y) != 0) return;
    }
    // Rotates 17 pixels, x 8 to 24: the one at 24 goes to 8 and the other sixteen move right by
    // one.
    for (int y = kTop; y < kTop + 8; ++y) {
        u32* first = &build.out.canvas[game_index(8, y)];
        std::rotate(first, first + 16, first + 17);
    }
}

// All three bag flags must be set, and neither of the other two.
constexpr bool is_bag_pixel(u32 word) {
    constexpr u32 kBag = kPainted | kCastsShadow | kNoShadow;
    return (word & (kBag | kBackdrop | kSeenThrough)) == kBag;
}

/// Whether a pixel lies on the bottom or the right edge of a face that is at least three pixels deep.
bool ends_face(const Canvas& canvas, int x, int y) {
    const u32 own = canvas[canvas_index(x, y)] & kRgbMask;
    const auto bag = [&](int dx, int dy) {
        return on_canvas(x + dx, y + dy) && is_bag_pixel(canvas[canvas_index(x + dx, y + dy)]);
    };
    const auto same = [&](int dx, int dy) {
        return bag(dx, dy) && (canvas[canvas_index(x + dx, y + dy)] & kRgbMask) == own;
    };
    const auto other = [&](int dx, int dy) { return bag(dx, dy) && !same(dx, dy); };
    const auto upper_corner = [&](int dx) { return same(0, -1) && same(dx, 0) && same(dx, -1); };

    // Bottom edge: another bag colour lies below, and the face reaches two pixels up with a 2 × 2
    // block of its colour to one side. Neighbours off the canvas fail every test.
    if (other(0, 1) && same(0, -2) && (upper_corner(-1) || upper_corner(1))) return true;
    if (!other(1, 0) || !same(-1, 0) || !same(-2, 0)) return false;
    const bool lower_corner = same(0, 1) && same(-1, 1);
    // Right edge: a 2 × 2 block to the left, above or below, must match too. If the pixel two rows
    // up is not bag, having both blocks disqualifies the pixel.
    return (upper_corner(-1) && (bag(0, -2) || !lower_corner)) || (lower_corner && (bag(0, -2) || !same(0, -1)));
}

/// Whether screen pixel (x, y) shows sky as line 0 has the screen: the room is read with line 0's name table, scrolls
/// and palette throughout, whatever later lines change.
bool shows_sky(const Video& video, int x, int y) {
    const int name_x = (x - video.scroll_register(0)) & 0xFF, name_y = (y + video.vscroll(0)) % kNameHeight;
    return video.colour(tile_entry(*video.tiles, video.word(name_x >> 3, name_y >> 3), name_x & 7, name_y & 7)) ==
           kSkyBlue;
}

/// The door is the only patch of sky colour on the screen.
void open_door(Build& build, const ArtPack::Layer& beyond) {
    const Video& video = build.scene.video;
    int left = kScreenColumns, right = -1, top = kScreenRows, bottom = -1;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 1; column < kScreenColumns; ++column) {
            // Only cells that are sky in every pixel set the bounds; column 0 is left out.
            int at = 0;
            while (at < kTilePixels && shows_sky(video, column * 8 + at % 8, row * 8 + at / 8)) ++at;
            if (at < kTilePixels) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = row;
        }
    }
    // Gives up when no cell was found, or when the patch spans more than 6 columns or 10 rows and
    // so is no door.
    if (right < 0 || right - left >= 6 || bottom - top >= 10) return;
    for (int y = std::max(0, top * 8 - 7); y <= bottom * 8 + 7; ++y) {
        // Partly filled cells around the door can hold up to 7 more sky pixels, so the box grows
        // to the left, right and top. With `left` and `right` both 10, x runs from 73 to 94.
        for (int x = std::max(8, left * 8 - 7); x <= std::min(kGameWidth - 1, right * 8 + 14); ++x) {
            if (shows_sky(video, x, y)) build.canvas.recolour(game_index(x, y), layer_rgb(beyond, x, y));
        }
    }
}

void open_gold_door(Build& build, const ArtPack::Layer& beyond) {
    const Video& video = build.scene.video;
    for (int down = 0; down < kGoldDoorHeight; ++down) {
        for (int across = 0; across < kGoldDoorWidth; ++across) {
            const int x = kGoldDoorLeft + across, y = kGoldDoorTop + down;
            const int entry = tile_entry(*video.tiles, gold_door_word(build.rom(), across, down), across & 7, down & 7);
            // The tile data from the ROM decides what is sky here, not the screen. The layer is
            // read 256 pixels further right than the game x.
            if (video.colour(entry) == kSkyBlue && (build.canvas[game_index(x, y)] & kPainted)) {
                build.canvas.recolour(game_index(x, y), layer_rgb(beyond, x + kGameWidth, y));
            }
        }
    }
}

/// The wall that closes the room on the left gets a shaded edge.
void shade_wall_edge(Build& build) {
    constexpr std::array<u32, 3> kShades{0x905700, 0xAC7400, 0xCE9000};
    Canvas& canvas = build.canvas;
    const auto is_wall = [](u32 word) { return (word & (kPainted | kBackdrop)) == kPainted; };
    for (int y = 0; y < kGameHeight; ++y) {
        int at = game_index(kGoldDoorLeft, y);
        if (is_wall(canvas[at])) continue;
        for (const u32 shade : kShades) {
            // `at` steps left even past pixels that are not wall, so each shade keeps its distance
            // from the door, the darkest nearest to it.
            if (!is_wall(canvas[--at])) continue;
            // The lower value of each channel wins, so nothing gets brighter: 0x806010 under
            // 0x905700 becomes 0x805700.
            const auto darken = [=](u32& word) {
                word = recoloured(word, map_channels(word, shade, [](int a, int b) { return std::min(a, b); }));
            };
            for (int sub = 0; canvas.scale() > 1 && sub < 4; ++sub)
                darken(canvas.edit_sub_pixel(at, sub & 1, sub >> 1));
            darken(build.out.canvas[at]);
        }
    }
}

}  // namespace

void redraw_status_bar(Build& build) {
    const ArtPack* art = build.inputs.art;
    if (!build.scene.own_art || !art || art->tiles.empty()) return;
    paint_status_art(build, *art);
    straighten_status_bag(build);
}

void outline_bags(Build& build, std::vector<int>& scratch) {
    const Scene& scene = build.scene;
    if (!scene.art || scene.block10_tiles[0] < 0 || scene.mode == ram::Mode::Paused) return;
    Canvas& canvas = build.canvas;
    scratch.clear();
    for (int y = 0; y < kCanvasHeight; ++y) {
        const u32* words = &build.out.canvas[canvas_index(0, y)];
        int bag_pixels = 0;
        for (int x = 0; x < kCanvasWidth; ++x) bag_pixels += is_bag_pixel(words[x]);
        // The count of bag pixels ends this loop, as `x` has no bound of its own. Rows without any
        // are skipped.
        for (int x = 0; bag_pixels > 0; ++x) {
            if (!is_bag_pixel(words[x])) continue;
            --bag_pixels;
            // The weights add up to 1000, so the limit is a brightness of 200 out of 255.
            const bool bright = 299 * red(words[x]) + 587 * green(words[x]) + 114 * blue(words[x]) >= 200'000;
            if (bright && ends_face(canvas, x, y)) scratch.push_back(canvas_index(x, y));
        }
    }
    // Recolouring waits until the scan is over, because `ends_face` compares neighbouring colours
    // and would be misled by pixels already darkened. Each channel drops by one level, and the
    // lowest stays.
    for (const int at : scratch) {
        canvas.recolour(
            at, map_channels(canvas[at], [](int value) { return kLevels[std::max(nearest_level(value) - 1, 0)]; }));
    }
}

void open_lake_doors(Build& build) {
    const Scene& scene = build.scene;
    if (!scene.art || !scene.lake_view) return;
    const auto view_of = [&](LakeRoom room) { return first_layer(room_backdrop(*scene.art, room)); };
    // The rooms are crossed on purpose: the door room shows the gold room's layer, and the gold
    // wall shows the door room's. The switch turns off only this first half.
    if (const auto* view = view_of(LakeRoom::Gold);
        view && scene.smeer_kind == LakeRoom::Door && !kDoorViewOld.present()) {
        open_door(build, *view);
    }
    if (const auto* view = view_of(LakeRoom::Door); view && scene.gold_wall) open_gold_door(build, *view);
    shade_wall_edge(build);
}

void complete_hi_canvas(Build& build) {
    if (build.canvas.scale() == 1) return;
    for (int at = 0; at < kCanvasPixels; ++at) build.canvas.keep_block(at);
}

void measure_line_shifts(Build& build) {
    Frame& out = build.out;
    for (int row = 0; row < kCanvasHeight; ++row) {
        const int line = std::clamp(row - kGameTop, 0, kGameHeight - 1);
        // The cast to `s8` takes the short way round the 8-bit scroll: from 250 to 4 is -246,
        // which becomes 10. Larger steps than the limit count as a jump, not as movement.
        const int moved =
            build.previous ? static_cast<s8>(out.line_scroll[line] - build.previous->line_scroll[line]) : 0;
        out.line_dx[row] = static_cast<float>(std::abs(moved) > kLargestScrollStep ? 0 : moved);
    }
}

}  // namespace render
