#pragma once

#include <algorithm>
#include <array>

namespace render {

/// A list of at most `Capacity` elements that holds them in place, so that copying it takes no memory.
template <class T, int Capacity>
class SmallList {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == Capacity; }

    T* begin() { return items_.data(); }
    T* end() { return begin() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return begin() + size_; }
    T& operator[](int index) { return items_[index]; }
    const T& operator[](int index) const { return items_[index]; }

    /// A full list ignores it.
    void push_back(const T& item) {
        if (!full()) items_[size_++] = item;
    }

    /// Drops the elements from `first` on.
    void truncate(T* first) {
        std::fill(first, end(), T{});
        size_ = static_cast<int>(first - begin());
    }
    void clear() { truncate(begin()); }

    template <class Predicate>
    void erase_if(Predicate drop) {
        truncate(std::remove_if(begin(), end(), drop));
    }

    bool contains(const T& item) const { return std::find(begin(), end(), item) != end(); }

private:
    std::array<T, Capacity> items_{};
    int size_ = 0;
};

}  // namespace render
