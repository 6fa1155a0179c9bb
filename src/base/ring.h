#pragma once

#include <algorithm>
#include <bit>
#include <vector>

namespace base {

/// A queue, open at both ends, that recycles its elements: once it has been as long as it gets, it allocates nothing.
/// Popping does not destroy an element, so release what must not linger before you pop it.
template <class T>
class Ring {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// The oldest is 0.
    T& operator[](std::size_t index) { return blocks_[(first_ + index) / kBlock][(first_ + index) % kBlock]; }
    const T& operator[](std::size_t index) const {
        return blocks_[(first_ + index) / kBlock][(first_ + index) % kBlock];
    }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }

    /// The new last element, for the caller to fill. It may hold what an earlier one left, storage included.
    T& push_back() {
        if (first_ + size_ == blocks_.size() * kBlock) blocks_.emplace_back(kBlock);
        return (*this)[size_++];
    }

    void pop_back() { --size_; }
    void pop_front() {
        --size_;
        if (++first_ < kBlock) return;
        std::rotate(blocks_.begin(), blocks_.begin() + 1, blocks_.end());
        first_ = 0;
    }

private:
    /// It grows by about a page at a time and moves no element, so no single call is slow.
    static constexpr std::size_t kBlock = std::bit_ceil(4096 / sizeof(T));

    std::vector<std::vector<T>> blocks_;
    std::size_t first_ = 0, size_ = 0;
};

}  // namespace base
