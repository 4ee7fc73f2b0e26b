// Number conversions with the original's semantics: round half to even, checked narrowing.
#pragma once
#include <cstdint>

namespace rt {

// Rounds to nearest, halves to even; a value that does not fit (or is not a number) is an "overflow" failure.
int16_t CInt(double value);
int32_t CLng(double value);
// To single precision (rounded to nearest); a magnitude beyond its largest value (or not a number) is an
// "overflow" failure.
float CSng(double value);

// Checked narrowing of integer arithmetic results.
int16_t I16(int64_t value);
int32_t I32(int64_t value);

// Saturating narrowing, for counters the game keeps inside their width instead of failing.
int16_t SatI16(int64_t value);
int32_t SatI32(int64_t value);
int16_t SatI16(double value);  // rounds half to even first
int32_t SatI32(double value);

// Integer part (largest integer not above) and truncation towards zero.
double Int(double value);
double Fix(double value);

// Round half to even without narrowing.
double RoundHalfEven(double value);

}  // namespace rt
