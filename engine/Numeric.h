// Extended-precision helpers shared by the whole engine.
//
// Every geometric and fractal formula runs in 80-bit extended precision
// (long double on x86 GCC and MinGW). Rounding is to nearest with ties to
// even, as the x87 unit does in its default mode; integer division truncates
// toward zero (C++'s own / on integers).
#pragma once

#include <cstdint>

namespace ollindra {

// Nearest extended values of the constants the formulas use. GCC rounds a
// decimal literal with an L suffix correctly, so each literal below is the
// extended value nearest to the number, not the product of two roundings.
constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kTwoPi = 6.28318530717958647692528676655900577L;
constexpr long double kFourPi = 12.5663706143591729538505735331180115L;
constexpr long double kHalfPi = 1.57079632679489661923132169163975144L;
constexpr long double kThreePi = 9.42477796076937971538793014983850865L;
constexpr long double kPi095 = 2.98451302091030357653951121411552774L;  // 0.95 x pi

// Round to nearest, ties to even, saturating to the 32-bit range; NaN gives 0.
// The saturation only matters for values no sane screen produces, but it
// keeps the conversion defined for any input.
std::int32_t RoundEven(long double x);

// Sine and cosine as the x87 unit computes them for the engine: an argument
// of magnitude 2^63 or more (or not a number) gives 0 instead of a value.
long double SinX(long double x);
long double CosX(long double x);

}  // namespace ollindra
