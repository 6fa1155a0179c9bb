// Creatures for a shaft's middle screens: fliers in the open, and in another level's look that level's walkers on
// the ledges, each at the height at which it stands in its own level.
#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "base/strings.h"
#include "randomizer/level/addresses.h"
#include "randomizer/shaft/parts.h"

namespace stagegen {
namespace {

const base::Switch kStackOld{"VO_STORM_STACK_OLD"};
// Another level's look asks once; level 1's own look asks at each call.
const base::Switch kStormShaftOld{"VO_STORM_SHAFT_OLD"};
const base::Switch kOwnLookStormShaftOld{"VO_STORM_SHAFT_OLD", base::Switch::each_time};
// Asked at each call.
const base::Switch kEndsOld{"VO_SHAFT_ENDS_OLD", base::Switch::each_time};
const base::Switch kInsideOld{"VO_INSIDE_OLD", base::Switch::each_time};
const base::Switch kShaftWho{"VO_SHAFT_WHO", base::Switch::each_time};

constexpr int kFirstCreatureScreen = 1;
constexpr int kLastCreatureScreen = 8;
// Rejected tries count as well, so a crowded screen ends up with fewer creatures instead of
// looping on.
constexpr int kAttempts = 40;
// (183 + 8) / 16 is row 11, the last one; from y 184 on, gap_below would start under the screen.
constexpr int kLowestMeasuredY = 183;

struct Gaps {
    std::vector<int> solid;    ///< To the first solid block under the entry.
    std::vector<int> not_air;  ///< To the first block that is not air.
};

/// Pixels from `y` down to the top of the first block in the column that `counts`; -1 when there is none. A block of
/// the entry's own row whose top is above `y` is the answer only when nothing lower counts.
template <class Counts>
int gap_below(const BlockGrid& blocks, int column, int y, Counts counts) {
    int above = -1;
    for (int row = (y + 8) / kBlockPixels; row <= kBottomRow; ++row) {
        if (!counts(blocks.get(row, column))) continue;
        // At y 100 the scan starts in row 6, whose top at 96 gives -4. That is only remembered; a
        // block that counts in row 7 gives 112 - 100 = 12 and wins.
        const int gap = kBlockPixels * row - y;
        if (gap >= 0 || row == kBottomRow) return gap;
        above = gap;
    }
    return above;
}

bool left_out_of_pool(int kind) { return kEndsOld.present() ? is_barred_boss(kind) : not_for_pool(kind); }

// Used for a kind that doesn't fly and has no usual gap to solid ground. The last resort is one
// block, because a gap of 0 would read as flying.
int walking_gap(int kind, const Gaps& gaps) {
    if (kind == kind::kGiant) return 48;
    if (kind == 0x2A) return 24;
    const int gap = usual_gap(gaps.not_air);
    return gap != 0 ? gap : kBlockPixels;
}

void drop_storms(Entries& fliers) {
    std::erase_if(fliers, [](const ObjectEntry& entry) { return is_storm_kind(entry.kind); });
}

// Takes a list whose first byte is its count, as make_list starts it; with control records in
// front the count would lie further on.
void append(ObjectList& list, ObjectEntry entry) {
    list.insert(list.end(), {entry.kind, entry.y, entry.x, entry.parameter});
    ++list[0];
}

/// What the placing of one shaft's creatures shares.
struct Placing {
    ShaftLook look;
    // The references point at the caller's data, which must outlive this object.
    const std::array<BlockGrid, kStageScreens>& screens;
    const CreaturePools& pools;
    const BlockTable& table;
    int air;
    u32 stage;
    // Every placing draws from this one state, so one draw more or less changes all the creatures
    // placed after it.
    u64& state;
    std::vector<ObjectList> lists = std::vector<ObjectList>(kStageScreens, make_list());
    // Positions in pixels from the top of the whole shaft, not of a screen.
    std::vector<Pixel> storms;

    bool within_cap(int screen) const {
        return look == ShaftLook::Other ? screen_within_cap(lists, screen)
                                        : screen_within_cap(lists, screen, &lists[screen]);
    }

    /// Storm creatures keep apart, unless VO_STORM_STACK_OLD lets them crowd.
    bool storm_fits(const ObjectEntry& entry, int screen) {
        if (!is_storm_kind(entry.kind) || kStackOld.present()) return true;
        // Counting y over the whole shaft lets creatures on neighbouring screens be compared: y
        // 160 on screen 1 is 352 and y 16 on screen 2 is 400, only 48 apart.
        const Pixel at{entry.x, screen * kRows * kBlockPixels + entry.y};
        const bool crowded = std::ranges::any_of(
            storms, [&](Pixel other) { return std::abs(other.x - at.x) <= 119 && std::abs(other.y - at.y) <= 191; });
        // The position is recorded as soon as it fits, so this has to be the last test before the
        // creature is added; otherwise a rejected one would keep others away.
        if (!crowded) storms.push_back(at);
        return !crowded;
    }

    void place_fliers(int screen) {
        const u32 n = stage;
        // Later stages get more: stage 12 asks for 3 plus a draw of 0 to 3.
        const int count = static_cast<int>(n / 6 + 1) + draw_below(state, static_cast<int>(n / 3 - n / 6 + 2));
        for (int attempt = 0, placed = 0; attempt < kAttempts && placed < count; ++attempt) {
            const bool other = look == ShaftLook::Other;
            // Another level's look keeps to columns 3 to 12 and rows 2 to 8, level 1's own look to
            // columns 2 to 13 and rows 2 to 9.
            const int column = other ? draw_below(state, 10) + 3 : draw_below(state, 12) + 2;
            const int row = other ? draw_below(state, 7) + 2 : static_cast<int>(rng_next(state) & 7) + 2;
            if (screens[screen].get(row, column) != air) continue;
            // No other cell can help a screen that is at its cap, so the attempts end here.
            if (!within_cap(screen)) return;
            if (list_has_object_near(lists[screen], kBlockPixels * column, kBlockPixels * row)) continue;
            // A copy: kind and parameter stay as the source level had them, and only the position
            // is replaced.
            ObjectEntry entry = pools.fliers[draw_below(state, static_cast<int>(pools.fliers.size()))];
            entry.y = static_cast<u8>(kBlockPixels * row);
            entry.x = static_cast<u8>(kBlockPixels * column);
            if (!storm_fits(entry, screen)) continue;
            append(lists[screen], entry);
            ++placed;
        }
    }

    /// Open cells above a walker's ground: as many as it stands tall, and more for a hopper.
    int headroom(int kind, int gap) const {
        // Rounds up to whole blocks: a gap of 24 needs 2 rows and one of 48 needs 3. No walker
        // gets fewer than 2, and a hopper gets at least 4 unless VO_INSIDE_OLD is present.
        const int rows = (gap + kBlockPixels - 1) / kBlockPixels;
        return std::max(rows, is_hopper_kind(kind) && !kInsideOld.present() ? 4 : 2);
    }

    void place_walkers(int screen) {
        const u32 n = stage;
        // A look without fliers asks for at least one walker, even at stage 0.
        const int base = pools.fliers.empty() ? 1 : static_cast<int>(n / 6);
        // The base is taken off the range again, so the highest count is n / 4 + 2 either way: at
        // stage 12, 2 to 5 beside fliers and 1 to 5 without.
        const int count = base + draw_below(state, static_cast<int>(n / 4) - base + 3);
        const BlockGrid& blocks = screens[screen];
        for (int attempt = 0, placed = 0; attempt < kAttempts && placed < count; ++attempt) {
            const int column = draw_below(state, 10) + 3;
            const int row = draw_below(state, 9) + 3;
            if (!table.solid(blocks.get(row, column))) continue;
            ObjectEntry entry = pools.walkers[draw_below(state, static_cast<int>(pools.walkers.size()))];
            const int gap = pools.gap[entry.kind];
            const int rows = headroom(entry.kind, gap);
            // On a ledge in row 6, a gap of 24 gives y 96 - 24 = 72, with the feet on the ledge's
            // top.
            const int y = kBlockPixels * row - gap;
            // The cells above the ledge must lie on this screen and be air, for the screen above
            // isn't looked at.
            if (row - rows < 0 || !area_clear(blocks, air, {row - rows, column, rows, 1}) || y <= 7) continue;
            if (!within_cap(screen)) return;
            if (list_has_object_near(lists[screen], kBlockPixels * column, y)) continue;
            entry.y = static_cast<u8>(y);
            entry.x = static_cast<u8>(kBlockPixels * column);
            append(lists[screen], entry);
            ++placed;
        }
    }

    /// Walkers left standing on nothing: counted, and the first told, but kept.
    void check_walkers(StageInfo& facts) const {
        for (int screen = kFirstCreatureScreen; screen <= kLastCreatureScreen; ++screen) {
            for (const ObjectEntry& entry : screen_entries(lists[screen])) {
                if (is_airborne_kind(entry.kind)) continue;
                // Undoes the sum in place_walkers: 72 + 24 = 96 is row 6 again. The limit of 191
                // keeps that row inside the screen.
                const int foot = entry.y + pools.gap[entry.kind];
                if (foot <= 191 && table.solid(screens[screen].get(foot / kBlockPixels, entry.x / kBlockPixels)))
                    continue;
                if (facts.floating.count++ == 0) {
                    facts.floating_detail =
                        base::format("kind %d screen %d x %d y %d", entry.kind, screen, entry.x, entry.y);
                }
            }
        }
    }
};

}  // namespace

// Works in two passes, since a kind's usual gap is known only when all its entries in the level
// have been measured. The second pass files each entry as a flier or a walker.
CreaturePools look_pools(const Level& look, int air) {
    std::array<Gaps, 256> gaps;
    const BlockTable& table = look.table;
    for (int column = 0; column < look.columns(); ++column) {
        for (const ObjectEntry& entry : look.column_objects[column]) {
            const bool measured = entry.y <= kLowestMeasuredY;
            const auto solid = [&](int block) { return table.solid(block); };
            const auto not_air = [&](int block) { return block != air; };
            // An entry too low to measure still adds -1, the same as one with nothing beneath it.
            gaps[entry.kind].solid.push_back(measured ? gap_below(look.blocks, column, entry.y, solid) : -1);
            gaps[entry.kind].not_air.push_back(measured ? gap_below(look.blocks, column, entry.y, not_air) : -1);
        }
    }

    const bool traced = kShaftWho.present();
    CreaturePools pools;
    // An entry goes in as often as it occurs, so a kind that is common in its own level is also
    // drawn more often here.
    for (const Entries& column : look.column_objects) {
        for (const ObjectEntry& entry : column) {
            if (left_out_of_pool(entry.kind)) continue;
            int gap = usual_gap(gaps[entry.kind].solid);
            // Being airborne isn't enough: a kind that usually keeps a fixed height over solid
            // ground is filed with the walkers, and its gap is kept.
            const bool flies = gap == 0 && is_airborne_kind(entry.kind);
            if (gap == 0 && !flies) gap = walking_gap(entry.kind, gaps[entry.kind]);
            pools.gap[entry.kind] = gap;
            (flies ? pools.fliers : pools.walkers).push_back(entry);
            if (traced) {
                base::trace("shaft look %d: %02x y %d gap %d %s\n", look.level, entry.kind, entry.y, gap,
                            gap != 0 ? "walks" : "flies");
            }
        }
    }
    if (!kStormShaftOld.present()) drop_storms(pools.fliers);
    return pools;
}

// Level 1's own look gets fliers alone; the walkers stay empty, as place_shaft_creatures would not
// place them in this look.
CreaturePools own_look_pools(ByteSpan rom) {
    CreaturePools pools;
    for (int screen = kFirstCreatureScreen; screen <= kLastCreatureScreen; ++screen) {
        for (const ObjectEntry& entry : screen_entries(level_list(rom, kLookLevelOne, screen))) {
            if (is_airborne_kind(entry.kind)) pools.fliers.push_back(entry);
        }
    }
    if (!kOwnLookStormShaftOld.present()) drop_storms(pools.fliers);
    return pools;
}

std::vector<ObjectList> place_shaft_creatures(ShaftLook look, const std::array<BlockGrid, kStageScreens>& screens,
                                              const CreaturePools& pools, const BlockTable& table, int air, int stage,
                                              u64& state, StageInfo& facts) {
    Placing placing{look, screens, pools, table, air, static_cast<u32>(stage), state};
    // An empty pool skips the loop, because place_fliers draws an index below the pool's size.
    for (int screen = kFirstCreatureScreen; screen <= kLastCreatureScreen && !pools.fliers.empty(); ++screen) {
        placing.place_fliers(screen);
    }
    if (look == ShaftLook::Other) {
        // Walkers come after the fliers in the same lists, so they share each screen's cap and
        // keep away from fliers already there.
        for (int screen = kFirstCreatureScreen; screen <= kLastCreatureScreen && !pools.walkers.empty(); ++screen) {
            placing.place_walkers(screen);
        }
        placing.check_walkers(facts);
    }

    std::vector<ObjectList>& lists = placing.lists;
    // The last screen is outside the creature loops and gets its fixed list here, before the
    // filter and the trimming run over all lists.
    lists.back() = shaft_end_list();
    std::ranges::for_each(lists, drop_kind_51_52);
    std::vector<int> exempt(kStageScreens);
    // Marks the first screen alone, and only in level 1's own look.
    exempt[0] = look == ShaftLook::Own;
    trim_object_lists(lists, exempt);
    // `lists` refers to a member of `placing`, so a plain return would copy it.
    return std::move(lists);
}

}  // namespace stagegen
