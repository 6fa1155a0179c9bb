#include "render/finish/waves.h"

#include <cstring>

#include "base/switch.h"
#include "render/small_list.h"

namespace render {
namespace {

const base::Switch kWaveTopsOld{"VO_WAVE_TOPS_OLD"};

/// The waves repeat every 16 pixels; a column's phase is its place in that period.
constexpr int kPeriod = 16;

/// The water's surface. Positions are game coordinates, and rows count from `top`.
struct Waves {
    Build& build;
    int top;                           ///< the first line that holds water
    std::array<int, kPeriod> model{};  ///< per phase, a column of the game's screen that shows clean waves; 0 for none

    u32 word(int x, int row) const { return build.canvas[game_index(x, top + row)]; }
    bool wet(int x, int row) const { return build.planes.water_marks[game_index(x, top + row)] != 0; }
    bool from_map(int x) const { return word(x, std::max(-2, -top)) & kFromMap; }

    /// Open water lies below.
    bool deep(int x) const { return wet(x, 12) || (!kWaveTopsOld.present() && (wet(x, 11) || wet(x, 13))); }

    /// Whether a pixel from row `first` to the waves' last is dry drawing and passes a test.
    template <class Test>
    bool any_drawing(int x, int first, Test test) const {
        for (int row = first; row <= 7; ++row) {
            if (is_drawing(word(x, row)) && !wet(x, row) && test(word(x, row))) return true;
        }
        return false;
    }

    void copy(int x, int from_x, int row) const {
        const int to = game_index(x, top + row), from = game_index(from_x, top + row);
        build.canvas.copy(to, from, build.canvas[from] | kFromMap);
        build.planes.water_marks[to] = build.planes.water_marks[from];
    }
};

using Columns = SmallList<int, kCanvasWidth>;

int first_wet_line(const Build& build) {
    for (int y = 0; y < kGameHeight; ++y) {
        int wet = 0;
        for (int x = 8; x <= 248; x += 2) wet += build.planes.water_marks[game_index(x, y)];
        if (wet >= 5) return y;
    }
    return 0;
}

/// The model of the nearest phase, the lower first, that is `usable`; 0 for none within `reach`.
template <class Usable>
int nearest_model(const std::array<int, kPeriod>& model, int phase, int reach, Usable usable) {
    for (int away = 0; away <= reach; ++away) {
        for (const int x : {model[(phase - away) & (kPeriod - 1)], model[(phase + away) & (kPeriod - 1)]}) {
            if (x != 0 && usable(x)) return x;
        }
    }
    return 0;
}

void choose_models(Waves& waves) {
    std::array<int, kPeriod> own{};
    for (int x = 8; x < kGameWidth; ++x) {
        if (own[x % kPeriod] != 0 || !waves.deep(x) || (waves.from_map(x) && !kWaveTopsOld.present())) continue;
        if (!waves.any_drawing(x, -2, [](u32 word) { return word & (kInFront | kCastsShadow); })) own[x % kPeriod] = x;
    }
    for (int phase = 0; phase < kPeriod; ++phase)
        waves.model[phase] = nearest_model(own, phase, 7, [](int) { return true; });
}

bool beside_screen(int x) { return x < 0 || x >= kGameWidth; }

/// The side areas' water may begin higher than the game's. That much of it is replaced with what the screen shows.
void dry_above(const Waves& waves, const Columns& columns) {
    for (int row = -waves.top - kGameTop; row <= -3; ++row) {
        const u8* marks = &waves.build.planes.water_marks[game_index(0, waves.top + row)];
        const auto holds_water = [](const u8* first) { return std::memchr(first, 1, kGameLeft) != nullptr; };
        if (!holds_water(marks + kWideLeft) && !holds_water(marks + kGameWidth)) continue;
        for (const int x : columns) {
            if (!waves.wet(x, row) || !(waves.word(x, row) & (kFromMap | kSeenThrough))) continue;
            const int model =
                nearest_model(waves.model, x, kPeriod / 2, [&](int other) { return !waves.wet(other, row); });
            if (model != 0) waves.copy(x, model, row);
        }
    }
}

/// A half is calm when its water has no crests at all, as in a pool that merely lies at the same height.
void copy_crests(const Waves& waves, const Columns& columns, bool left_half) {
    const auto concerned = [&](int x) { return (x < kGameWidth / 2) == left_half && waves.deep(x); };
    bool calm = true;
    for (const int x : columns) {
        for (int row = -2; calm && row <= 3 && concerned(x); ++row) calm = waves.wet(x, row);
    }
    if (calm) return;
    for (const int x : columns) {
        const int model = waves.model[x & (kPeriod - 1)];
        if (!concerned(x) || model == 0 || waves.any_drawing(x, 3, [](u32 word) { return !(word & kFromMap); }))
            continue;
        for (int row = -2; row <= 7; ++row) waves.copy(x, model, row);
    }
}

}  // namespace

void extend_wave_tops(Build& build) {
    const int water_y = build.out.water_y;
    const bool surface_shows = (water_y > 0 && water_y < kGameHeight) || (water_y == 0 && build.scene.blue_top);
    if (!build.scene.art || !build.out.display_on || !surface_shows) return;
    Waves waves{build, first_wet_line(build)};
    if (waves.top == 0) return;
    choose_models(waves);

    Columns columns;
    for (int x = build.view_begin() - kGameLeft; x < build.view_end() - kGameLeft; ++x) {
        if (beside_screen(x) || (waves.from_map(x) && !kWaveTopsOld.present())) columns.push_back(x);
    }
    dry_above(waves, columns);
    copy_crests(waves, columns, true);
    copy_crests(waves, columns, false);
}

}  // namespace render
