/*
 * Holds the table of 27 backdrops and paints them in order. paint_scenery gathers the cutouts,
 * then calls the paint function of each entry, which builds its layers from the back forward out
 * of gradients, strips cut from captured pieces, and drawn pictures. A copy of those layers is
 * kept under the entry's number, counted from 1, and the layers themselves go to add_backdrop for
 * clouds, haze and cleaning. Some entries reuse the copy of an earlier one, so the order of the
 * table matters beyond the order of the output.
 */
#include "packgen/scenery/catalogue.h"

#include <array>
#include <functional>

#include "packgen/scenery/assemble.h"
#include "packgen/scenery/gradients.h"
#include "packgen/scenery/mound.h"
#include "packgen/scenery/procedural.h"
#include "packgen/scenery/restyle.h"
#include "packgen/scenery/rng.h"
#include "packgen/scenery/strip.h"
#include "packgen/scenery/strip_layers.h"
#include "packgen/scenery/tablet_wall.h"

namespace packgen {
namespace {

// ---- Colours.

/// What distant things fade toward, unless their level has its own colour.
constexpr Colour kFar{150, 205, 255};

/// A share of the way from `c` to the far colour.
constexpr Colour mix(Colour c, double share) {
    // Linear in each channel: share 0 gives `c` and share 1 gives kFar.
    return {c.r + share * (kFar.r - c.r), c.g + share * (kFar.g - c.g), c.b + share * (kFar.b - c.b)};
}

// Halfway to kFar, {40, 150, 70} becomes {95, 177.5, 162.5}.
constexpr Colour kGreen1 = mix({40, 150, 70}, 0.5);
// The greens build on one another, so changing the first shifts all three. Measured from the
// original green, this one is 1 - 0.5 * 0.45 = 0.775 of the way to kFar, and the next about 0.84.
constexpr Colour kGreen2 = mix(kGreen1, 0.55);
constexpr Colour kGreen3 = mix(kGreen2, 0.3);
constexpr Colour kWhite{255, 255, 255};

/// Highlight, body and shadow of the painted clouds, by level; 0 for any other.
std::map<int, CloudColours> cloud_colour_table() {
    // Entry 0 has to stay: with_clouds falls back on it with at(0) for a level that is not listed,
    // and the backdrop of id 47 reads it directly.
    return {
        {0, {{255, 255, 255}, {220, 235, 255}, {150, 190, 240}}},
        {5, {{255, 220, 172}, {255, 172, 144}, {206, 116, 130}}},
        {6, {{206, 190, 190}, {172, 150, 160}, {130, 110, 130}}},
        {10, {{176, 150, 206}, {136, 112, 176}, {100, 80, 146}}},
        {13, {{200, 220, 190}, {160, 190, 150}, {116, 150, 116}}},
        {14, {{255, 220, 200}, {240, 180, 170}, {190, 120, 150}}},
        {15, {{255, 220, 200}, {240, 180, 170}, {190, 120, 150}}},
    };
}

/// What the clouds of a level fade toward, where it is not the far colour.
std::map<int, Colour> far_colour_table() {
    return {
        {5, {230, 140, 130}},  {6, {206, 150, 120}},  {10, {144, 116, 172}},
        {13, {140, 170, 130}}, {14, {230, 170, 150}}, {15, {230, 170, 150}},
    };
}

// ---- Skies.

const ColourStops kSunsetSky{{0, 52, 52, 144},    {50, 144, 87, 172},   {100, 230, 116, 116},
                             {140, 255, 172, 87}, {166, 255, 206, 116}, {224, 255, 206, 116}};
// A stop is a row followed by red, green and blue, and the last row matches kSkyHeight. Where the
// stops at 166 and 224 share a colour, as here, the sky is flat from row 166 down.
const ColourStops kDuskSky{{0, 52, 52, 116},     {60, 116, 87, 144},   {110, 172, 116, 130},
                           {150, 206, 150, 120}, {166, 230, 172, 130}, {224, 230, 172, 130}};
const ColourStops kFireSky{{0, 87, 20, 0}, {60, 116, 30, 0}, {120, 140, 40, 0}, {170, 206, 87, 0}, {224, 230, 120, 20}};
const ColourStops kVioletSky{
    {0, 52, 0, 87}, {60, 87, 52, 144}, {120, 116, 87, 172}, {166, 144, 116, 172}, {224, 144, 116, 172}};
const ColourStops kMossSky{{0, 52, 87, 70}, {90, 100, 135, 110}, {166, 140, 170, 130}, {224, 140, 170, 130}};
const ColourStops kRoseSky{{0, 52, 52, 172},     {60, 120, 90, 190},   {110, 206, 130, 150},
                           {145, 255, 190, 120}, {166, 255, 205, 150}, {224, 255, 205, 150}};
const ColourStops kPaleWater{{0, 172, 200, 240}, {80, 144, 180, 230}, {160, 116, 160, 220}, {224, 100, 150, 210}};
const ColourStops kWater{
    {0, 116, 220, 255}, {30, 40, 190, 255}, {70, 0, 172, 255}, {140, 0, 140, 230}, {224, 0, 100, 180}};
const ColourStops kCave{{0, 87, 0, 0}, {100, 87, 5, 0}, {170, 100, 10, 0}, {224, 100, 15, 0}};
const ColourStops kDeepCave{{0, 52, 0, 0}, {100, 87, 0, 0}, {180, 116, 20, 0}, {224, 130, 30, 0}};
const ColourStops kForest{{0, 0, 40, 0}, {90, 0, 87, 20}, {170, 40, 116, 40}, {224, 60, 130, 50}};
const ColourStops kDim{{0, 30, 30, 87}, {120, 60, 60, 140}, {224, 80, 76, 150}};
// Symmetric about row 112: the stops at 0 and 224, 40 and 184, and 80 and 144 share their colours,
// so the light lies in the middle and fades both ways.
const ColourStops kVault{{0, 0, 0, 52},    {40, 0, 0, 87},  {80, 0, 0, 116}, {112, 0, 0, 144},
                         {144, 0, 0, 116}, {184, 0, 0, 87}, {224, 0, 0, 52}};
const ColourStops kNight{{0, 0, 0, 70}, {80, 0, 0, 130}, {150, 30, 30, 180}, {224, 70, 60, 200}};

// The cloud code adds the same 16 rows when it looks up the sky colour behind a cloud, so the two
// have to change together.
constexpr int kSkyRowOffset = -16;
constexpr int kSkyHeight = 224;
constexpr int kSkyWidth = 8;

Layer standard_sky() { return sky_layer({0, 52, 206}, {0, 104, 255}, {87, 164, 255}, {180, 220, 255}); }
// The kLayerFixed flag on this sky, the gradient one and the walls also makes the haze pass skip
// them, so their stops are the final colours whatever haze the entry names.
Layer column_sky(const ColourStops& stops) {
    return make_layer(sky_column(stops, 0), kSkyRowOffset, 0, 0, kLayerFixed);
}
Layer gradient_sky(const ColourStops& stops) {
    return make_layer(gradient_picture(stops, kSkyHeight, kSkyWidth), kSkyRowOffset, 0, 0, kLayerFixed);
}
Layer tile(Colour top, Colour bottom, int row, double x, double a, int flags) {
    return make_layer(gradient_tile(top, bottom), row, x, a, flags);
}

// ---- Painted layers that need more than one call.

constexpr double kStrength = 0.62;

/// Stars of two colours scattered over the night.
Layer star_layer() {
    constexpr std::array<Colour, 2> kStars{{{255, 255, 206}, {144, 144, 206}}};
    // Seeded with a constant, and drawn as x, y, kind for one star after another; changing the
    // order of the draws rearranges the sky.
    SceneryRng rng(61);
    Image stars = blank_picture(256, 160);
    // Two stars may fall on the same pixel, where the later one wins, so 60 is the most that can
    // show.
    for (int star = 0; star < 60; ++star) {
        const int x = rng.draw(0, 256);
        const int y = rng.draw(0, 160);
        const int kind = rng.draw(0, 2);
        stars.set(x, y, snap_rgb(kStars[kind]));
    }
    // The cleaning pass erases lone pixels unless they are more than half of the layer. Scattered
    // stars are mostly lone, which is what keeps them; adding larger shapes to this layer could
    // tip the balance and remove them.
    return make_layer(stars, kSkyRowOffset, 0.02, 0.02, 0);
}

/// A picture of `height` rows or more: a shorter one keeps its top and bottom halves and repeats its middle row.
Image stretched(const Image& picture, int height) {
    const int h = picture.height, middle = h / 2;
    if (h >= height) return picture;
    return make_grid<u32>(picture.width, height, [&](int x, int r) {
        // Stretching 100 rows to 204 gives a middle of 50: rows 0 to 49 are copied, rows 50 to 153
        // repeat row 50, and rows 154 to 203 read rows 50 to 99.
        const int from = r < middle ? r : r < height - h + middle ? middle : r + h - height;
        return picture.at(x, from);
    });
}

/// The columns of level 14, far off in a violet haze.
Layer column_strip(const SceneryContext& context) {
    constexpr int kHeight = 204;
    std::vector<Image> columns;
    for (const Image& column : context.level14_column) {
        // Trimming comes before stretching, so that empty margins do not count as height and the
        // repeated middle row is taken from the column itself.
        columns.push_back(restyle_picture(stretched(trim_picture(column), kHeight), {110, 100, 170}, false, kStrength));
    }
    // Room for three columns as wide as the first capture, each with a gap of 90: a width of 32
    // gives 366. Both gap limits passed to make_strip are 90, so the spacing does not vary.
    const int width = 3 * context.level14_column.front().width + 270;
    return make_layer(make_strip(columns, width, kHeight, 16, 90, 90, 0), 20, 0.3, 0, 0);
}

Layer wall_layer(const std::vector<Levels>& courses) {
    return make_layer(brick_wall(courses), kSkyRowOffset, 0, 0, kLayerFixed);
}

// ---- The catalogue.

/// The painting of one entry's layers: what they read, and what later entries copy.
struct Painting {
    SceneryContext& context;
    // Lets an entry paint clouds for itself with the same colour table that add_backdrop uses.
    const SceneryHandover& handover;
    // Index 0 stays empty, hence 28 places for 27 entries. An entry may read only lower numbers
    // than its own; later ones are still empty.
    std::array<std::vector<Layer>, 28> painted;  ///< by entry number, before they are finished
    // Set by a paint function that cannot go on, with the reason left in `context.error`. An empty
    // result alone does not count as failure.
    bool failed = false;
};

using PaintLayers = std::vector<Layer> (*)(Painting&);

// The paint member is a plain function pointer, so the lambdas in the table can capture nothing;
// what they need has to come through Painting.
struct Entry {
    BackdropValues values;
    PaintLayers paint;
};

using Layers = std::vector<Layer>;

// The values follow the member order of BackdropValues, ending with flag 0 and group_c 1. Two
// entries are written out in full instead: one needs its own `fifth` and group_c, the other sets
// the flag, which keeps clouds off its sky.
constexpr BackdropValues plain(int id, int variant) { return {id, variant, {}, 0, 0, 0, 0, {}, {}, 0, 1}; }
constexpr BackdropValues hazed(int id, int variant, Colour haze, double amount) {
    return {id, variant, haze, amount, 0, 0, 0, {}, {}, 0, 1};
}
// `kind` and `density` are stored as b_int and b_double; `fifth` stays 0.
constexpr BackdropValues weather(int id, int variant, Colour haze, double amount, int kind, double density,
                                 Colour colour1, Colour colour2) {
    return {id, variant, haze, amount, 0, kind, density, colour1, colour2, 0, 1};
}

// The first entry is number 1. Numbers 11 and 19 are read by later entries through `painted`, so
// inserting or removing an entry ahead of them means changing those indices, and both array sizes
// too.
const std::array<Entry, 27> kCatalogue{{
    {plain(48, 0),
     [](Painting& p) -> Layers {
         // No clouds are listed here, because add_backdrop puts them between the sky and the two
         // strips for id 48.
         return {standard_sky(), halved_strip_layer(p.context, kGreen2, 146, 20),
                 banded_strip_layer(p.context.level2_pieces, kGreen1, 150, 2, 0.12, -6, 30, {}, 0, kStrength)};
     }},
    {plain(47, 0),
     [](Painting& p) -> Layers {
         Layers layers{standard_sky()};
         Layers clouds;
         // add_backdrop gives clouds to id 48 alone, so id 47 paints its own. They need a vector
         // of their own, since the call clears its output, and the sky is read through the pointer
         // before the insert can move it.
         paint_cloud_layers(clouds, p.context, 0, p.handover.cloud_colours.at(0), kFar, 4, &layers.front(), false);
         // Reverse iterators put the farthest clouds next to the sky, the same order that
         // with_clouds makes.
         layers.insert(layers.end(), clouds.rbegin(), clouds.rend());
         layers.push_back(halved_strip_layer(p.context, kGreen2, 170, 20));
         layers.push_back(banded_strip_layer(p.context.level2_pieces, kGreen1, 176, 2, 0.12, -6, 30, {}, 0, kStrength));
         return layers;
     }},
    {plain(48, 1), [](Painting&) -> Layers { return {standard_sky()}; }},
    {hazed(48, 4, {1, 0.9, 0.6}, 0.1),
     [](Painting& p) -> Layers {
         const SceneryContext& c = p.context;
         return {standard_sky(), tile({40, 130, 230}, {0, 60, 170}, 140, 0.18, 0.08, 4),
                 sunk_strip_layer({c.level2_pieces[0], c.level4_pieces[0], c.level4_pieces[1]}, mix({40, 140, 80}, 0.5),
                                  140, 3, 0.16, 40, 160)};
     }},
    {hazed(48, 5, {1, 0.6, 0.45}, 0.14),
     [](Painting& p) -> Layers {
         return {
             column_sky(kSunsetSky),
             banded_strip_layer(p.context.level2_pieces, {125.5, 86.6, 89.1}, 140, 5, 0.1, -10, 6, {}, 0, kStrength),
             tile({150, 185, 230}, {130, 170, 220}, 141, 0.14, 0.07, 516)};
     }},
    {hazed(48, 6, {1, 0.75, 0.6}, 0.08),
     [](Painting& p) -> Layers {
         Layers layers{column_sky(kDuskSky), Layer{}};
         // Fills the empty layer already placed after the sky, so the mound lies behind the strip
         // added below. This is the one entry that can fail, and its failure ends the whole run.
         if (!paint_mound_band(p.context, {158.7, 111.5, 103.5}, layers.back())) {
             p.failed = true;
             return {};
         }
         layers.push_back(banded_strip_layer(p.context.level6_pieces, {221.6, 176, 113.5}, 150, 7, 0.14, 16, 60,
                                             Colour{130.4, 132, 84}, 0, kStrength));
         return layers;
     }},
    {hazed(48, 9, {0.45, 0.75, 1}, 0.1),
     [](Painting& p) -> Layers {
         return {standard_sky(), halved_strip_layer(p.context, kGreen3, 146, 29),
                 banded_strip_layer(p.context.level4_second, kGreen1, 150, 10, 0.14, -3, 4, Colour{0, 87, 172}, 0,
                                    kStrength),
                 tile({0, 116, 206}, {0, 87, 172}, 151, 0.14, 0.07, 524)};
     }},
    {hazed(48, 10, {0.45, 0.5, 0.65}, 0.12),
     [](Painting& p) -> Layers {
         const SceneryContext& c = p.context;
         constexpr Colour kViolet{144, 116, 172};
         // The six dense cloud layers of variant 10 are inserted right after the sky, and so lie
         // behind this cloud strip.
         return {column_sky(kVioletSky), bright_recolour(cloud_strip_layer(c, kViolet), kViolet),
                 banded_strip_layer({c.level4_pieces[0], c.level4_pieces[1], c.level4_second[0]}, {93.6, 76.4, 122.8},
                                    150, 11, 0.14, 30, 140, Colour{103.3, 96.2, 115.9}, 0, 0.85)};
     }},
    {hazed(48, 12, {1, 0.8, 0.55}, 0.1),
     [](Painting& p) -> Layers {
         const SceneryContext& c = p.context;
         return {standard_sky(), halved_strip_layer(c, kGreen2, 148, 32),
                 banded_strip_layer({c.level12_pieces[0], c.level6_pieces[0], c.level6_pieces[1]},
                                    mix({220, 160, 100}, 0.35), 150, 12, 0.14, 2, 20, kGreen1, 0, kStrength)};
     }},
    {weather(48, 13, {0.35, 0.8, 0.25}, 0.2, 4, 1.0, {116, 144, 116}, {144, 172, 144}),
     [](Painting& p) -> Layers {
         return {column_sky(kMossSky), banded_strip_layer({p.context.level8_block}, {96, 126, 91.5}, 150, 13, 0.12, 10,
                                                          40, Colour{70, 100, 70}, 16, kStrength)};
     }},
    {hazed(48, 14, {1, 0.55, 0.4}, 0.16),
     [](Painting& p) -> Layers {
         // The entry for level 15 returns a copy of these layers, so a change here alters both.
         const SceneryContext& c = p.context;
         return {column_sky(kRoseSky), banded_strip_layer({c.level14_left[0], c.level14_right[0]}, {182, 122, 132}, 150,
                                                          14, 0.1, 40, 140, Colour{158, 140, 96}, 0, kStrength)};
     }},
    {hazed(48, 15, {1, 0.55, 0.4}, 0.16), [](Painting& p) -> Layers { return p.painted[11]; }},
    {hazed(48, 17, {0.45, 0.75, 1}, 0.1),
     [](Painting& p) -> Layers {
         return {standard_sky(), tile({60, 150, 240}, {0, 90, 200}, 146, 0.14, 0.07, 516),
                 sunk_strip_layer(p.context.level17_edges, mix({150, 120, 100}, 0.5), 146, 17, 0.12, -4, 50)};
     }},
    {weather(56, 5, {0.6, 0.6, 0.9}, 0.08, 2, 0.7, {230, 200, 230}, kWhite),
     [](Painting& p) -> Layers {
         return {gradient_sky(kPaleWater), tinted_strip_layer(p.context, {97.5, 122.4, 168}, Colour{100, 150, 210})};
     }},
    {weather(56, 0, {0.25, 0.65, 1}, 0.14, 2, 0.7, {172, 230, 255}, kWhite),
     [](Painting& p) -> Layers {
         return {gradient_sky(kWater), tinted_strip_layer(p.context, {30, 120, 180}, {})};
     }},
    {{1, 0, {1, 0.4, 0}, 0.16, 0.22, 1, 0.8, {255, 206, 52}, {255, 116, 0}, 0, 0.8},
     [](Painting& p) -> Layers {
         return {gradient_sky(kCave), make_layer(hanging_silhouette(p.context), kSkyRowOffset, 0.35, 0.12, 48)};
     }},
    {{48, 7, {}, 0, 0, 0, 0, {}, {}, 1, 1}, [](Painting&) -> Layers { return {column_sky(kFireSky)}; }},
    {weather(4, 0, {0.2, 0.6, 0.15}, 0.14, 3, 0.6, {52, 144, 0}, {116, 206, 52}),
     [](Painting& p) -> Layers {
         const Image piece = restyle_picture(p.context.level8_edited, {14, 55, 16}, false, 0.7);
         return {gradient_sky(kForest), make_layer(make_strip({piece}, 320, 160, 6, 0, 30, 0), 0, 0.3, 0, 0)};
     }},
    {hazed(37, 0, {0.4, 0.4, 0.9}, 0.12),
     [](Painting& p) -> Layers {
         // Both later entries of id 37 start from these two layers.
         return {gradient_sky(kDim),
                 make_layer(tint_picture(p.context.level11_bottom, {60, 60, 140}, 0.8), 0, 0.5, 0.5, 2)};
     }},
    {hazed(48, 11, {0.4, 0.4, 0.9}, 0.06), [](Painting&) -> Layers { return {standard_sky()}; }},
    {hazed(37, 11, {0.4, 0.4, 0.9}, 0.12), [](Painting& p) -> Layers { return p.painted[19]; }},
    {hazed(37, 14, {1, 0.7, 0.45}, 0.12),
     [](Painting& p) -> Layers {
         // A copy, so entry 19's stored layers stay as they are. They were stored before hazing
         // and take this entry's warm haze, not the blue one of entry 19.
         Layers layers = p.painted[19];
         layers.push_back(column_strip(p.context));
         return layers;
     }},
    {hazed(1, 33, {1, 0.55, 0.3}, 0.1),
     [](Painting& p) -> Layers {
         return {gradient_sky(kDeepCave),
                 make_layer(tint_picture(p.context.level11_bottom, {87, 10, 0}, 0.9), 0, 0.5, 0.5, 2)};
     }},
    {plain(1, 34),
     [](Painting&) -> Layers {
         return {wall_layer({{1, 1, 1}, {1, 1, 1}, {1, 2, 2}})};
     }},
    {plain(1, 35),
     [](Painting&) -> Layers {
         return {wall_layer({{1, 1, 0}, {1, 1, 0}, {2, 2, 0}})};
     }},
    {plain(48, 32),
     [](Painting& p) -> Layers {
         // Variant 32 lies just past the last cloudy one, 31, so this sky gets no clouds although
         // its id is 48.
         Layers layers{gradient_sky(kVault)};
         Image wall;
         // Unlike the mound, a wall that cannot be painted is no failure: the backdrop is then the
         // vault gradient alone.
         if (paint_tablet_wall(p.context, wall)) {
             Layer carved = make_layer(wall, 0, 0, 0, 2);
             carved.extra1 = 0.02;
             carved.extra2 = 0.01;
             layers.push_back(std::move(carved));
         }
         return layers;
     }},
    {hazed(32, 0, {0.2, 0.25, 0.75}, 0.2),
     [](Painting&) -> Layers {
         // Of the three layers, only the stars take the haze: the gradient is fixed and the moon
         // carries kLayerUnhazed.
         return {gradient_sky(kNight), star_layer(), make_layer(crescent_moon(), 22, 0.03, 0.02, kLayerUnhazed)};
     }},
}};

}  // namespace

// A failure while gathering leaves `out` untouched. One during painting comes from entry 6, when
// the five backdrops before it have already been appended and stay there.
bool paint_scenery(const FindPicture& find_picture, std::vector<Backdrop>& out, std::string& error) {
    SceneryContext context{find_picture};
    if (!context.gather_cutouts()) {
        error = context.error;
        return false;
    }
    const std::map<int, CloudColours> cloud_colours = cloud_colour_table();
    const std::map<int, Colour> far_colours = far_colour_table();
    // Holds references to the context, the two tables and `out`, so these locals have to outlive
    // every call that uses it.
    const SceneryHandover handover{context, cloud_colours, far_colours, kFar, out};
    Painting painting{context, handover};
    for (std::size_t entry = 0; entry < kCatalogue.size(); ++entry) {
        std::vector<Layer> layers = kCatalogue[entry].paint(painting);
        // Tested before the layers are stored or finished, because a failed entry returns none and
        // a cloudy sky needs a first layer to work from.
        if (painting.failed) {
            error = context.error;
            return false;
        }
        // The copy has to come before the move in the next line, which gives the layers away, and
        // before finishing, so that an entry that reuses them does not get clouds or haze twice.
        painting.painted[entry + 1] = layers;
        add_backdrop(handover, kCatalogue[entry].values, std::move(layers));
    }
    return true;
}

}  // namespace packgen
