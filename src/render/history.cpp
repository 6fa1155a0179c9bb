#include "render/history.h"

#include <algorithm>

#include "render/builder.h"

namespace render {
namespace {

/// Entries are recycled, so the large things that they share must be let go of by hand. A copy of the video memory
/// that no other entry holds is kept for the next.
void release(Builder& builder, Past& past) {
    if (past.kept_vram.use_count() == 1) builder.spare_vram.push_back(std::move(past.kept_vram));
    past.kept_vram.reset();
    past.carried.fade.kept.reset();
}

std::optional<SubPixel> drop_from(Builder& builder, u32 number) {
    base::Ring<Past>& history = builder.history;
    std::optional<SubPixel> dropped;
    for (; !history.empty() && !is_before(history.back().number, number); history.pop_back()) {
        if (history.back().number == number) dropped = history.back().sub_pixel;
        release(builder, history.back());
    }
    return dropped;
}

/// The builder's kept video memory as an entry holds it: that of `before` when the same, else a copy.
std::shared_ptr<tss::Vram> share_kept_vram(Builder& builder, std::shared_ptr<tss::Vram> before) {
    const std::vector<u8>& kept = builder.kept_vram;
    if (kept.size() != tss::kVramSize) return nullptr;
    if (before && std::ranges::equal(*before, kept)) return before;
    std::shared_ptr<tss::Vram> copy;
    if (builder.spare_vram.empty()) {
        copy = std::make_shared<tss::Vram>();
    } else {
        copy = std::move(builder.spare_vram.back());
        builder.spare_vram.pop_back();
    }
    std::ranges::copy(kept, copy->begin());
    return copy;
}

}  // namespace

void remember(Builder& builder, const Frame& picture) {
    base::Ring<Past>& history = builder.history;
    drop_from(builder, picture.number);
    for (; !history.empty() && picture.number - history.front().number > kHistoryFrames; history.pop_front()) {
        release(builder, history.front());
    }
    trim_cell_journal(builder.cells, picture.number, kHistoryFrames);

    std::shared_ptr<tss::Vram> before = history.empty() ? nullptr : history.back().kept_vram;
    Past& past = history.push_back();
    past.number = picture.number;
    past.carried = builder.carried;
    past.kept_vram = share_kept_vram(builder, std::move(before));
    past.entities = builder.entities;
    past.sub_pixel = {picture.cam_sub_x,       picture.cam_sub_base, picture.player_sub_x,
                      picture.player_sub_base, picture.cam_sub_on,   picture.player_sub_on};
}

std::optional<SubPixel> restore(Builder& builder, u32 number) {
    base::Ring<Past>& history = builder.history;
    const std::optional<SubPixel> rebuilt = drop_from(builder, number);
    undo_cells(builder.cells, history.empty() ? number - 1 : history.back().number);
    if (!history.empty()) {
        const Past& back = history.back();
        builder.carried = back.carried;
        if (back.kept_vram) {
            builder.kept_vram.assign(back.kept_vram->begin(), back.kept_vram->end());
        } else {
            builder.kept_vram.clear();
        }
        static_cast<EntityPast&>(builder.entities) = back.entities;
    }
    return rebuilt;
}

}  // namespace render
