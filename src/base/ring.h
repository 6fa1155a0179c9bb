#pragma once

#include <algorithm>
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
    T& operator[](std::size_t index) { return slots_[(first_ + index) % slots_.size()]; }
    const T& operator[](std::size_t index) const { return slots_[(first_ + index) % slots_.size()]; }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }

    /// The new last element, for the caller to fill. It may hold what an earlier one left, storage included.
    T& push_back() {
        if (size_ == slots_.size()) {
            std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(first_), slots_.end());
            first_ = 0;
            slots_.resize(size_ + size_ / 2 + 16);
        }
        return (*this)[size_++];
    }

    void pop_back() { --size_; }
    void pop_front() {
        first_ = (first_ + 1) % slots_.size();
        --size_;
    }

private:
    std::vector<T> slots_;
    std::size_t first_ = 0, size_ = 0;
};

}  // namespace base
