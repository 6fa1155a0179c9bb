/*
 * Sets up an empty draft and fixes its two ends before any land is laid between them. make_frame
 * decides the size and allocates the grids and lists, which the other steps then index, so it must
 * run first. A shop screen may be copied to the start. The end is then a lone object for water and
 * castle stages, or the base level's last screen, whose list mark_land_end changes to finish at a
 * rice ball. An arena gets only the empty frame.
 */
#include "base/log.h"
#include "randomizer/stage/passes.h"

namespace stagegen {
namespace {

const base::Switch kEarlyManOld{"VO_EARLY_MAN_OLD"};
const base::Switch kSaintOld{"VO_SAINT_OLD"};
const base::Switch kEndList{"VO_END_LIST", base::Switch::each_time};

constexpr int kArenaScreens = 3;
constexpr ObjectEntry kWaterRiceBall{kind::kRiceBall, 0x14, 0x88, 0};

void make_frame(Draft& draft) {
    const Plan& plan = draft.plan;
    // Drawn for an arena too, although unused there, so both kinds of stage take the same number
    // of random draws here.
    const int extra = draft.rng.below(6);
    // Stage 5 with an extra of 3 gives 12 + 3 + 2 = 17 screens; the range is 12 to 21.
    draft.screens = plan.arena ? kArenaScreens : 12 + extra + std::clamp(plan.stage, 0, 8) / 2;
    const int columns = draft.screens * kScreenColumns;
    // On run land the last screen is kept free for the copied end screen, and laying stops before
    // it.
    draft.end_column = plan.run_land() ? columns - kScreenColumns : columns;
    draft.shop =
        !plan.arena && plan.castle_level == 0 && !plan.leftward && plan.stage >= 1 && draft.analysis.shop_screen >= 0;
    draft.cells = BlockGrid(kRows, columns);
    draft.ground = draft.top_marks = draft.laid_marks = Mask(kRows, columns);
    draft.profile.assign(columns, {.floor = draft.analysis.usual_floor});
    draft.lists.resize(draft.screens);
    draft.kept.resize(draft.screens);
}

bool is_early_figure(const ObjectEntry& entry) { return is_figure_kind(entry.kind) || entry.kind == kind::kElder; }

void copy_shop_screen(Draft& draft) {
    copy_base_screen(draft, draft.analysis.shop_screen, 0);
    if (list_count_pos(draft.lists[0]) == 0 && !kEarlyManOld.present()) {
        erase_entries_if(draft.lists[0], is_early_figure);
    }
}

/// The y of an end object `lift` pixels above the floor of a column.
u8 end_y(const Draft& draft, int column, int lift, int lowest) {
    const int floor = stage_ground_row(draft.cells, draft.table(), column, draft.analysis.usual_floor);
    // The clamp keeps the object on the screen and the result within a byte. With 16-pixel blocks,
    // a floor at row 10 and a lift of 40 give 160 - 40 = 120.
    return static_cast<u8>(std::clamp(floor * kBlockPixels - lift, kBlockPixels, lowest));
}

ObjectEntry rice_ball_at(const Draft& draft, u8 x) {
    // Only the column whose floor is measured is kept off the screen's two edges; the ball keeps
    // its own x. An x of 0x08 lies in block 0, so the floor of column 1 is used.
    const int column = draft.end_column + std::clamp(x / kBlockPixels, 1, kScreenColumns - 2);
    return {kind::kRiceBall, end_y(draft, column, 40, 160), x, 0};
}

bool has_rice_ball(const ObjectList& list) {
    const auto places_one = [](const ControlRecord& record) {
        return record.type == ControlRecord::Type::Object && record.object.kind == kind::kRiceBall;
    };
    // A rice ball can stand in a control record or among the plain entries, so both are searched
    // before another is added.
    return std::ranges::any_of(control_records(list), places_one) ||
           std::ranges::count(screen_entries(list), kind::kRiceBall, &ObjectEntry::kind) != 0;
}

/// When the list has a keeper, puts a rice ball in the last one's place and takes out whatever `leaves`.
template <class IsKeeper, class Leaves>
void replace_keeper(Draft& draft, IsKeeper is_keeper, Leaves leaves) {
    ObjectList& list = draft.lists.back();
    // This is a copy of the list's entries, so keeper->x can still be read after the erasure
    // below.
    const Entries entries = screen_entries(list);
    const auto keeper = std::find_if(entries.rbegin(), entries.rend(), is_keeper);
    if (keeper == entries.rend()) return;
    erase_entries_if(list, leaves);
    if (!has_rice_ball(list)) add_end_record(list, rice_ball_at(draft, keeper->x));
}

/// A stage of a run ends at a rice ball, whoever waits at the end of the game's own level.
void mark_land_end(Draft& draft) {
    ObjectList& list = draft.lists.back();
    const auto is_saint = [](const ObjectEntry& entry) { return entry.kind == kind::kSaint; };
    if (!kSaintOld.present()) replace_keeper(draft, is_saint, is_saint);

    const auto is_goal = [](const ObjectEntry& entry) {
        return entry.kind == kind::kElder || entry.kind == kind::kGoalKeeper;
    };
    const auto goes_with_goal = [&](const ObjectEntry& entry) {
        return is_goal(entry) || entry.kind == kind::kBracelet || is_figure_kind(entry.kind);
    };
    // Here the goal's companions leave as well, the bracelet and the figures, since without the
    // goal they have nothing to attend.
    if (list_count_pos(list) == 0) replace_keeper(draft, is_goal, goes_with_goal);

    const ControlRecord first = render::read_control_record(list, 0);
    if (first.tag == kEndRecordTag && base::within(first.object.kind, kind::kFirstHenchman, kind::kLastHenchman)) {
        const ObjectEntry ball = rice_ball_at(draft, first.object.x);
        // Overwrites the four bytes behind the record's tag in their stored order: kind, y, x,
        // parameter. The tag and the rest of the list stay, so the list keeps its length.
        std::ranges::copy(std::array{ball.kind, ball.y, ball.x, ball.parameter}, list.begin() + 1);
    }
}

void copy_end_screen(Draft& draft) {
    copy_base_screen(draft, draft.base.screens - 1, draft.screens - 1);
    // Traced before mark_land_end, so the output shows the base level's own list.
    if (kEndList.present()) {
        base::trace("end list level %d:%s\n", draft.base.level, hex_bytes(draft.lists.back()).c_str());
    }
    mark_land_end(draft);
}

void end_with(Draft& draft, ObjectEntry object) {
    draft.lists.back() = make_list();
    add_end_record(draft.lists.back(), object);
}

}  // namespace

void frame_stage(Draft& draft) {
    make_frame(draft);
    if (draft.plan.arena) return;
    if (draft.shop) copy_shop_screen(draft);
    if (draft.plan.water()) {
        end_with(draft, kWaterRiceBall);
    } else if (draft.plan.castle_level != 0) {
        // Both numbers name the same column: x 0xC0 is 192, or block 12 of 16, and that is four
        // columns before the stage's end. Change them together, or the height is measured at the
        // wrong place.
        end_with(draft, {kind::kGrumok, end_y(draft, draft.columns() - 4, 8, 168), 0xC0, 1});
    } else {
        copy_end_screen(draft);
    }
}

}  // namespace stagegen
