#include "game/rewind.h"

#include <algorithm>

namespace game {

Rewind::Entry& Rewind::push() {
    ring_.reserve(kCapacity);  // a record that never rewinds takes no memory
    newest_ = (newest_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
    if (newest_ == std::ssize(ring_)) ring_.emplace_back();
    return ring_[newest_];
}

const Rewind::Entry* Rewind::step_back() {
    if (count_ < 2) return nullptr;
    --count_;
    newest_ = (newest_ + kCapacity - 1) % kCapacity;
    return &ring_[newest_];
}

}  // namespace game
