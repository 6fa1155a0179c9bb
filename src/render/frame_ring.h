#pragma once

#include <algorithm>
#include <vector>

#include "base/types.h"

namespace render {

/// How far back the wide picture can be rewound exactly: 24 seconds.
inline constexpr u32 kHistoryFrames = 1440;

/// The order of frame numbers, which wrap.
constexpr bool is_before(u32 frame, u32 other) { return static_cast<s32>(frame - other) < 0; }

/// One `Entry` for each recent picture, in the order of their frame numbers. Entries are recycled with the memory that
/// they hold, so a ring that has been round once takes no more.
template <class Entry>
class FrameRing {
public:
    int size() const { return size_; }

    /// Null when there is none.
    const Entry* newest() const { return size_ ? &slot(size_ - 1).entry : nullptr; }
    u32 newest_frame() const { return slot(size_ - 1).frame; }

    /// Drops the entries of `frame` and later ones.
    void drop_from(u32 frame) {
        while (size_ && !is_before(newest_frame(), frame)) --size_;
    }

    /// Makes `frame` the newest, and drops what is then too old. Its entry still holds an earlier use: fill all of it.
    Entry& push(u32 frame) {
        if (slots_.empty()) slots_.resize(kHistoryFrames + 1);
        drop_from(frame);
        for (; size_ && frame - slot(0).frame > kHistoryFrames; --size_) oldest_ = position(1);
        Slot& added = slots_[position(size_++)];
        added.frame = frame;
        return added.entry;
    }

private:
    struct Slot {
        u32 frame = 0;
        Entry entry;
    };

    std::size_t position(int index) const { return (oldest_ + index) % slots_.size(); }
    const Slot& slot(int index) const { return slots_[position(index)]; }

    std::vector<Slot> slots_;
    std::size_t oldest_ = 0;
    int size_ = 0;
};

}  // namespace render
