#include "engine/Numeric.h"

#include <cmath>
#include <limits>

namespace ollindra {

namespace {
constexpr long double kTwoTo63 = 9223372036854775808.0L;

bool OutOfTrigRange(long double x) { return !(std::fabs(x) < kTwoTo63); }
}  // namespace

std::int32_t RoundEven(long double x) {
  if (std::isnan(x)) return 0;
  // nearbyintl honours the current rounding mode, which nothing in the
  // program changes from the default round-to-nearest-even.
  const long double r = std::nearbyint(x);
  if (r >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

long double SinX(long double x) { return OutOfTrigRange(x) ? 0.0L : std::sin(x); }

long double CosX(long double x) { return OutOfTrigRange(x) ? 0.0L : std::cos(x); }

}  // namespace ollindra
