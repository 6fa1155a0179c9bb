/*
 * Applies the changes that need the finished stage: turning it round for leftward plans, clearing
 * the sky and taking out prizes that cannot be reached. run_last_passes keeps the order, so the
 * reach test sees the blocks that really remain. turn_round changes only the cells and the object
 * lists; other per-column data of the draft still runs left to right afterwards.
 */
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/stage/settle.h"
#include "randomizer/walk/hops.h"

namespace stagegen {
namespace {

const base::Switch kMirrorOld{"VO_MIRROR_OLD"};
const base::Switch kLeftEdgeOld{"VO_LEFT_EDGE_OLD"};

/// Mirrors the block column and keeps the place within the block.
constexpr u8 mirror_by_block(u8 x) { return x ^ 0xF0; }

void mirror_list(ObjectList& list) {
    constexpr int kRightmostX = kScreenPixels - kBlockPixels;
    constexpr int kRecordX = 3;
    for (const ControlRecord& record : control_records(list)) {
        // Control records are patched in the raw bytes, where x is three bytes after the tag. The
        // bound guards against a record cut short by the list's end.
        if (record.type == ControlRecord::Type::Object && record.offset + kRecordX < std::ssize(list)) {
            list[record.offset + kRecordX] = mirror_by_block(record.object.x);
        }
    }
    Entries entries = screen_entries(list);
    for (ObjectEntry& entry : entries) {
        // A plain entry is mirrored to the pixel: with a rightmost x of 240, 55 becomes 185.
        // Beyond 240 the subtraction would go below zero and wrap, so those are mirrored by block:
        // 0xF8 becomes 0x08.
        entry.x = entry.x > kRightmostX || kMirrorOld.present() ? mirror_by_block(entry.x) : kRightmostX - entry.x;
    }
    set_screen_entries(list, entries);
}

void turn_round(Draft& draft) {
    for (auto row = draft.cells.cells.begin(); row != draft.cells.cells.end(); row += draft.columns()) {
        std::reverse(row, row + draft.columns());
    }
    // Reversing the lists puts the screens in their new order; each list is then mirrored within
    // its own screen.
    std::ranges::reverse(draft.lists);
    std::ranges::for_each(draft.lists, mirror_list);
}

/// An object in a screen's first column would appear in plain view.
void drop_left_edge_objects(Draft& draft) {
    if (kLeftEdgeOld.present()) return;
    for (ObjectList& list : draft.lists) {
        erase_entries_if(list, [](const ObjectEntry& entry) { return entry.x < kBlockPixels; });
    }
}

/// Half of the sky stages without a shop are flown; with one, the whirlskiff may be bought.
void clear_sky(Draft& draft) {
    const u32 hash = draft.plan.hash();
    const bool sky = draft.plan.shown_style() == kSky;
    // The shift binds before the xor, so this tests bit 0 against bit 11 of the hash: 0x800 is
    // flown, 0x801 is not. No random number is drawn, and the same plan gives the same answer.
    draft.flown = sky && !draft.shop && ((hash ^ hash >> 11) & 1) != 0;
    int columns = 0;
    // The last column is spared here, as it is the one that close_last_column walls up. A flown
    // stage loses its top rows there too.
    if (sky && draft.shop) columns = draft.columns() - 1;
    if (draft.flown || kFlown.present()) columns = draft.columns();
    for_each_cell({0, 0, kTopRows, columns}, [&](int row, int x) {
        if (draft.solid(row, x)) draft.erase(row, x);
    });
}

void take_out_unreachable_prizes(Draft& draft) {
    const int last = draft.columns() - 1;
    const std::array ends{0, 1, 2, 3, last - 3, last - 2, last - 1, last};
    Mask in_reach(kRows, draft.columns());
    for (const Cell spot : hop_reach(draft.cells, draft.table(), ends)) {
        // From a spot at row 11, column 20, prizes in rows 6 to 10 and columns 17 to 23 count as
        // reachable.
        in_reach.fill(spanning(spot.row - 5, spot.row - 1, spot.column - 3, spot.column + 3), 1);
    }
    for_each_cell(draft.cells.whole(), [&](int row, int x) {
        const int number = draft.cells.get(row, x);
        const bool box = number == block::kQuestionBox || number == block::kStarBox;
        if (in_reach.get(row, x) || !(box || number == block::kBag || draft.table().bag(number))) return;
        note_first(draft.facts.unreachable, name_cell(draft, {row, x}));
        const int above = draft.cells.get(row - 1, x);
        // A box under solid ground or ceiling takes on that block, so no hole is left in the mass.
        // Another box above is not copied, as that would put a prize back.
        draft.cells.set(row, x, box && draft.table().solid(above) && !block::is_box(above) ? above : draft.backdrop());
    });
}

}  // namespace

void run_last_passes(Draft& draft) {
    if (draft.plan.leftward) {
        turn_round(draft);
    } else if (!draft.plan.arena) {
        drop_left_edge_objects(draft);
    }
    clear_sky(draft);
    replace_flag7_blocks(draft.cells, draft.table());
    if (draft.plan.run_land() && !draft.flown) take_out_unreachable_prizes(draft);
}

}  // namespace stagegen
