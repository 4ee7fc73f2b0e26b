// Number conversions with the original's semantics: round half to even, checked narrowing.
#include "runtime/Convert.h"

#include <cmath>
#include <limits>

#include "runtime/Failure.h"

namespace rt {

double RoundHalfEven(double value) { return std::nearbyint(value); }  // default FP mode rounds to even

namespace {
template <typename T>
T CheckedRound(double value) {
    // Rounding comes before the range test: for int16_t, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and fails.
    const double r = RoundHalfEven(value);
    // Written as a negated "in range" test so that NaN, which compares false with everything,
    // fails as well.
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) Fail("overflow");
    return static_cast<T>(r);
}

template <typename T>
T CheckedNarrow(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) Fail("overflow");
    return static_cast<T>(value);
}

template <typename T>
T Saturate(int64_t value) {
    // The limits are compared at 64 bits, before the cast could drop high bits.
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

template <typename T>
T SaturateReal(double value) {
    // NaN would pass both limit tests below and reach a cast whose result is undefined.
    if (std::isnan(value)) return 0;
    const double r = RoundHalfEven(value);
    // Clamping happens while the value is still a double, so infinities end at the limits too; for
    // int16_t, 40000.0 gives 32767.
    if (r <= std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (r >= std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
}  // namespace

int16_t CInt(double value) { return CheckedRound<int16_t>(value); }
int32_t CLng(double value) { return CheckedRound<int32_t>(value); }
float CSng(double value) {
    // Checked before the cast, which is undefined for a finite double beyond float's range; NaN
    // fails here too.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) Fail("overflow");
    return static_cast<float>(value);
}
int16_t I16(int64_t value) { return CheckedNarrow<int16_t>(value); }
int32_t I32(int64_t value) { return CheckedNarrow<int32_t>(value); }
// A plain int argument is ambiguous between the int64_t and double overloads, so callers must
// convert it first.
int16_t SatI16(int64_t value) { return Saturate<int16_t>(value); }
int32_t SatI32(int64_t value) { return Saturate<int32_t>(value); }
int16_t SatI16(double value) { return SaturateReal<int16_t>(value); }
int32_t SatI32(double value) { return SaturateReal<int32_t>(value); }
// Differs from Fix only for negative fractions: -2.5 gives -3 here and -2 there.
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

}  // namespace rt
