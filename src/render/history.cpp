#include "render/history.h"

#include "render/builder.h"

namespace render {
namespace {

/// Entries are recycled, so the large things that they share must be let go of by hand.
void release(Past& past) {
    past.carried.kept_vram.reset();
    past.carried.fade.kept.reset();
}

std::optional<SubPixel> drop_from(base::Ring<Past>& history, u32 number) {
    std::optional<SubPixel> dropped;
    for (; !history.empty() && !is_before(history.back().number, number); history.pop_back()) {
        if (history.back().number == number) dropped = history.back().sub_pixel;
        release(history.back());
    }
    return dropped;
}

}  // namespace

void remember(Builder& builder, const Frame& picture) {
    base::Ring<Past>& history = builder.history;
    drop_from(history, picture.number);
    for (; !history.empty() && picture.number - history.front().number > kHistoryFrames; history.pop_front()) {
        release(history.front());
    }
    trim_cell_journal(builder.cells, picture.number, kHistoryFrames);

    Past& past = history.push_back();
    past.number = picture.number;
    past.carried = builder.carried;
    past.entities = builder.entities;
    past.sub_pixel = {picture.cam_sub_x,       picture.cam_sub_base, picture.player_sub_x,
                      picture.player_sub_base, picture.cam_sub_on,   picture.player_sub_on};
}

std::optional<SubPixel> restore(Builder& builder, u32 number) {
    base::Ring<Past>& history = builder.history;
    const std::optional<SubPixel> rebuilt = drop_from(history, number);
    undo_cells(builder.cells, history.empty() ? number - 1 : history.back().number);
    if (!history.empty()) {
        builder.carried = history.back().carried;
        static_cast<EntityPast&>(builder.entities) = history.back().entities;
    }
    return rebuilt;
}

}  // namespace render
