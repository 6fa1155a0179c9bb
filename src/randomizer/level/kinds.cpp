/*
 * Decides which objects a generated stage may hold and where, going by kind number, crowding and
 * the ground underneath. The predicates only read their arguments, while the drop functions erase
 * from the caller's entries in place. drop_unsupported_objects needs a mask that spans the whole
 * stage, such as standing_ground returns, because it turns screen positions into stage columns.
 * Each of the switches, when present, turns one rule off.
 */
#include "randomizer/level/kinds.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace stagegen {
namespace {

const base::Switch kBossPoolOld{"VO_BOSS_POOL_OLD"};
const base::Switch kLurnOld{"VO_LURN63_OLD"};
const base::Switch kStackOld{"VO_STACK_OLD"};

using base::within;

constexpr int kMostOnScreen = 5;
constexpr int kMostOnTwoScreens = 9;

// The limit is inclusive and applies to each axis by itself, so the zone is a square. With 15
// pixels, offsets of 15 and 15 are within it, but 16 and 0 are not.
bool lies_within(const ObjectEntry& entry, int x, int y, int pixels) {
    return std::abs(entry.x - x) <= pixels && std::abs(entry.y - y) <= pixels;
}

}  // namespace

bool is_airborne_kind(int kind) {
    return kind == 0x20 || kind == 0x23 || kind == 0x2D || kind == 0x2E || within(kind, 0x30, 0x36) || kind == 0x3D ||
           within(kind, 0x40, 0x43) || kind == kind::kBracelet;
}

bool is_fixture_kind(int kind) {
    return is_duel_kind(kind) || kind == 0x43 || kind == kind::kRiceBall || is_figure_kind(kind) ||
           within(kind, kind::kElder, kind::kTreasure);
}

bool is_barred_boss(int kind) { return is_boss_kind(kind) && !kBossPoolOld.present(); }

bool not_for_pool(int kind) {
    return is_fixture_kind(kind) || is_barred_boss(kind) || (kind == 0x63 && !kLurnOld.present());
}

bool water_kind_fits(int water_level, int mode, int kind) {
    if (kind == 0x30 || kind == 0x34 || (kind == kind::kPatroller && mode == 3)) return true;
    switch (water_level) {
        case 3: return is_fish_kind(kind) || kind == 0x31 || kind == 0x32;
        case 5: return is_fish_kind(kind);
        case 9: return kind == 0x23;
        default: return false;
    }
}

void drop_unfit_water_kinds(Entries& entries, int water_level, int mode) {
    std::erase_if(entries, [=](const ObjectEntry& entry) { return !water_kind_fits(water_level, mode, entry.kind); });
}

int usual_gap(std::span<const int> gaps) {
    std::map<int, std::size_t> counts;
    for (const int gap : gaps) ++counts[gap];
    for (const auto& [gap, count] : counts) {
        // Gaps outside 1 to 24 cannot win but still count in the total. Three equal gaps out of
        // five pass (30 >= 30), two out of four do not (20 < 24). At most one gap can reach 60 %,
        // so the order of the map does not matter.
        if (within(gap, 1, 24) && count * 10 >= gaps.size() * 6) return gap;
    }
    return 0;
}

bool screen_within_cap(std::span<const ObjectList> lists, int screen, const ObjectList* candidate) {
    if (kScreenCapOld.present()) return true;
    const auto count_of = [&](int index) {
        // A screen past either end counts as empty, so the first and last screens need no special
        // case.
        return index >= 0 && index < std::ssize(lists) ? std::ssize(screen_entries(lists[index])) : 0;
    };
    const auto own = candidate ? std::ssize(screen_entries(*candidate)) : count_of(screen);
    // Each neighbour is tested by itself: 4, 5 and 4 objects on three screens in a row pass,
    // though they make 13.
    return own <= kMostOnScreen && own + std::max(count_of(screen - 1), count_of(screen + 1)) <= kMostOnTwoScreens;
}

bool object_near_point(std::span<const ObjectEntry> entries, int x, int y) {
    return !kStackOld.present() &&
           std::ranges::any_of(entries, [=](const ObjectEntry& entry) { return lies_within(entry, x, y, 15); });
}

bool list_has_object_near(const ObjectList& list, int x, int y) {
    return object_near_point(screen_entries(list), x, y);
}

// Takes y before x, the other way round from object_near_point. An entry that is itself being
// tested has to be passed as `skipped`, or its distance of 0 rejects it.
bool far_from_objects(std::span<const ObjectEntry> entries, int y, int x, int skipped) {
    for (int i = 0; i < std::ssize(entries); ++i) {
        if (i != skipped && lies_within(entries[i], x, y, 23)) return false;
    }
    return true;
}

Mask standing_ground(const Mask& laid, const BlockGrid& cells, const BlockTable& table, int backdrop) {
    Mask ground(cells.rows, cells.columns);
    for_each_cell(ground.whole(), [&](int row, int column) {
        const int block = cells.get(row, column);
        ground.set(row, column, laid.get(row, column) || (block != backdrop && table.solid(block)));
    });
    return ground;
}

void drop_unsupported_objects(Entries& entries, int screen, const Mask& ground, const KindSet& exempt) {
    std::erase_if(entries, [&](const ObjectEntry& entry) {
        if (is_airborne_kind(entry.kind) || exempt[entry.kind]) return false;
        const int row = foot_row(entry.y);
        // One supported foot is enough. At an x that is a multiple of kBlockPixels both columns
        // are the same.
        return !ground.get(row, left_column(screen, entry)) && !ground.get(row, right_column(screen, entry));
    });
}

void drop_unmatched_kinds(Entries& entries, int screen, const KindSet& flagged,
                          std::span<const PlacedObject> references) {
    std::erase_if(entries, [&](const ObjectEntry& entry) {
        // Kind, height and stage x must all be equal; the parameter is not compared.
        return flagged[entry.kind] && std::ranges::count(references, placed_object(screen, entry)) == 0;
    });
}

}  // namespace stagegen
