/*
 * Inspects a draft and records what looks wrong in its facts, without changing cells or object
 * lists. Each creature that is not airborne is tested for a body inside solid blocks and, unless
 * it is too low, for ground under its feet. Scenery without support and holes in the floor are
 * then sought over the whole stage. Some findings keep only the first case as text and others list
 * them all, but both count every case.
 */
#include "base/log.h"
#include "randomizer/level/addresses.h"
#include "randomizer/stage/passes.h"
#include "randomizer/stage/settle.h"

namespace stagegen {
namespace {

const base::Switch kFloatCheckOld{"VO_FLOAT_CHECK_OLD"};
const base::Switch kBuriedDebug{"VO_BURIED_DEBUG", base::Switch::each_time};
const base::Switch kFloatDebug{"VO_FLOAT_DEBUG", base::Switch::each_time};

// An entry does not know its screen, and its columns in the stage can only be worked out from
// both.
struct Object : ObjectEntry {
    int screen = 0;

    int left() const { return left_column(screen, *this); }
    int right() const { return right_column(screen, *this); }
    std::string name() const { return base::format("kind %d at screen %d x %d y %d", kind, screen, x, y); }
    std::string short_name() const { return base::format("%02x screen %d x %d y %d", kind, screen, x, y); }
};

/// The checks leave out the last screen of a land level without a castle, in the arena as in a run.
bool is_checked_screen(const Draft& draft, int screen) { return !draft.plan.outdoors() || screen != draft.screens - 1; }

void note_every(Finding& finding, const std::string& text) { finding.text += (finding.count++ > 0 ? ", " : "") + text; }

/// On Osvelt's island creatures stand half sunk in the ground's blocks.
bool is_island_ground(const Draft& draft, int row, int x) {
    return draft.plan.island_fix() && block::is_island_ground(draft.cells.get(row, x));
}

void trace_buried(const Draft& draft, const Object& object) {
    base::trace("buried %02x level %d screen %d x %d y %d\n", object.kind, draft.base.level, object.screen, object.x,
                object.y);
    const int body = object.y / kBlockPixels;
    for (int row = std::max(body - 2, 0); row <= std::min(body + 2, kBottomRow); ++row) {
        base::trace("  row %2d:", row);
        for (int x = object.left() - 2; x <= object.right() + 2; ++x)
            base::trace(" %c", draft.solid(row, x) ? '#' : '.');
        base::trace("%s\n", row == body ? " <- body" : "");
    }
}

void check_buried(Draft& draft, const Object& object) {
    const auto buries = [&](int row, int x) {
        // Island ground is excused only down to y 168; below that it buries a creature like any
        // solid block.
        return draft.solid(row, x) && (object.y > 168 || !is_island_ground(draft, row, x));
    };
    if (!any_cell(body_area(object.y, object.left(), object.right()), buries)) return;
    note_first(draft.facts.buried, object.name());
    if (kBuriedDebug.present()) trace_buried(draft, object);
}

void trace_floating(const Draft& draft, const Object& object) {
    for (int row = 3; row < kRows; ++row) {
        base::trace("float %02x row %2d:", object.kind, row);
        for (int x = object.left() - 2; x <= object.left() + 3; ++x) {
            // Marks solid cells `#`, backdrop `.` and anything else `o`, so that scenery which
            // cannot carry a creature stands out.
            const char mark = draft.solid(row, x) ? '#' : draft.empty(row, x) ? '.' : 'o';
            base::trace(" %02x%c", std::max(draft.cells.get(row, x), 0), mark);
        }
        base::trace("%s\n", row == foot_row(object.y) ? " <- feet" : "");
    }
}

void check_feet(Draft& draft, const Object& object) {
    const int row = foot_row(object.y);
    const int other_foot = second_foot(object.screen, object, kFloatCheckOld.present());
    const auto on_box = [&](int x) { return draft.table().breakable(draft.cells.get(row, x)); };
    // Noted before the footing is judged, since a creature on a breakable block is of interest
    // even when it stands firmly.
    if (on_box(object.left()) || on_box(other_foot)) note_every(draft.facts.on_box, object.short_name());
    const bool on_island = object.y <= 151 && is_island_ground(draft, row, object.left());
    if (on_island || has_footing(draft, object.screen, object, other_foot)) return;

    // Goes down from the feet until either foot's column meets a solid block. The distance is
    // reported in pixels, or as -1 when there is nothing solid down to the bottom row.
    int ground = row;
    while (ground < kRows && !draft.solid(ground, object.left()) && !draft.solid(ground, other_foot)) ++ground;
    // Has to come before `note_every`, which raises the count; afterwards the first case could not
    // be told from later ones.
    if (draft.facts.floating.count == 0) {
        draft.facts.floating_detail = object.name() + ", list" + hex_bytes(draft.lists[object.screen]);
    }
    const int height = ground == kRows ? -1 : (ground - row) * kBlockPixels;
    note_every(draft.facts.floating, object.short_name() + base::format(" over %d", height));
    if (kFloatDebug.present()) trace_floating(draft, object);
}

}  // namespace

void note_first(Finding& finding, const std::string& text) {
    if (finding.count++ == 0) finding.text = text;
}

std::string name_cell(const Draft& draft, Cell cell) {
    return base::format("screen %d col %d row %d (block %d)", cell.column / kScreenColumns,
                        cell.column % kScreenColumns, cell.row, draft.cells.get(cell));
}

void check_stage(Draft& draft) {
    // The unchecked screen can only be the last, so ending the loop there skips nothing else.
    for (int screen = 0; screen < draft.screens && is_checked_screen(draft, screen); ++screen) {
        for (const ObjectEntry& entry : screen_entries(draft.lists[screen])) {
            if (is_airborne_kind(entry.kind)) continue;
            check_buried(draft, {entry, screen});
            // Creatures at `kLowestY` or below are tested for burial but not for footing.
            if (entry.y < kLowestY) check_feet(draft, {entry, screen});
        }
    }
    // Decorations are the open blocks other than the backdrop. Being open, they do not count as
    // solid, so one decoration cannot hold up another.
    const Mask decorations =
        mask_of(draft.cells, [&](int number) { return number != draft.backdrop() && draft.table().open(number); });
    for (const Group& group : unsupported_groups(draft, decorations)) {
        note_first(draft.facts.unsupported, name_cell(draft, group.cells.front()));
    }
    // The water test does not change with `x`: on a water stage the loop ends at once and no holes
    // are reported.
    for (int x = 0; x < draft.columns() && !draft.plan.water(); ++x) {
        if (!is_hole(draft, x)) continue;
        note_first(draft.facts.holes, base::format("screen %d col %d (block %d)", x / kScreenColumns,
                                                   x % kScreenColumns, draft.cells.get(kBottomRow, x)));
    }
}

}  // namespace stagegen
