// Arrays that keep their documented bounds and check every index.
#pragma once
#include <array>
#include <string>

#include "runtime/Failure.h"

namespace rt {

// Throws through Fail and never returns, so Offset needs no fallback value after a rejected index.
[[noreturn]] void FailIndex(long index, long lo, long hi);

// One dimension, bounds Lo..Hi inclusive.
template <typename T, long Lo, long Hi>
class Array1 {
    // Hi equal to Lo is allowed and gives one element; reversed bounds stop the build.
    static_assert(Hi >= Lo);

public:
    static constexpr long lower = Lo;
    static constexpr long upper = Hi;

    T& operator()(long i) { return data_[Offset(i)]; }
    const T& operator()(long i) const { return data_[Offset(i)]; }
    T& operator[](long i) { return data_[Offset(i)]; }
    const T& operator[](long i) const { return data_[Offset(i)]; }

    void Fill(const T& value) { data_.fill(value); }
    static constexpr bool InBounds(long i) { return i >= Lo && i <= Hi; }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

private:
    // The bounds test comes before the cast, because a negative difference would turn into a huge
    // size_t. With bounds 1..20, index 1 gives slot 0, 20 gives slot 19, and 0 or 21 fails.
    static size_t Offset(long i) {
        if (i < Lo || i > Hi) FailIndex(i, Lo, Hi);
        return static_cast<size_t>(i - Lo);
    }
    // The empty braces zero numeric elements, even in an array that is a local variable.
    std::array<T, static_cast<size_t>(Hi - Lo + 1)> data_{};
};

// Two dimensions, (Lo1..Hi1, Lo2..Hi2) inclusive, indexed as a(i, j).
template <typename T, long Lo1, long Hi1, long Lo2, long Hi2>
class Array2 {
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2);
    static constexpr long width = Hi2 - Lo2 + 1;

public:
    T& operator()(long i, long j) { return data_[Offset(i, j)]; }
    const T& operator()(long i, long j) const { return data_[Offset(i, j)]; }
    void Fill(const T& value) { data_.fill(value); }

private:
    // Each index is checked on its own, since a j out of range could still land inside the
    // storage, in another row. Rows lie one after another: with bounds 0..2 and 1..4, (1, 2) gives
    // 1 * 4 + 1 = 5.
    static size_t Offset(long i, long j) {
        if (i < Lo1 || i > Hi1) FailIndex(i, Lo1, Hi1);
        if (j < Lo2 || j > Hi2) FailIndex(j, Lo2, Hi2);
        return static_cast<size_t>((i - Lo1) * width + (j - Lo2));
    }
    std::array<T, static_cast<size_t>((Hi1 - Lo1 + 1) * width)> data_{};
};

}  // namespace rt
