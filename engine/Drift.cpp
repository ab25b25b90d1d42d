#include "engine/Drift.h"

namespace ollindra {

namespace {

// Both tests are made, in this order: a parameter that has just crossed 1.5
// turns back, as does one that has dropped below 0.
void Bounce(long double param, long double& drift) {
  if (param > 1.5L) drift = -drift;
  if (param < 0) drift = -drift;
}

}  // namespace

void DriftParameters(SnowField& f) {
  Bounce(f.ParamA, f.DriftA);
  Bounce(f.ParamB, f.DriftB);
  Bounce(f.ParamC, f.DriftC);
  f.ParamA += f.DriftA;
  f.ParamB += f.DriftB;
  f.ParamC += f.DriftC;
}

void DrawDriftRates(SnowField& f) {
  f.DriftA = static_cast<long double>(f.Random(1400)) / 100000.0L + 0.004L;
  f.DriftB = static_cast<long double>(f.Random(1200)) / 100000.0L + 0.005L;
  f.DriftC = static_cast<long double>(f.Random(1000)) / 100000.0L + 0.006L;
}

}  // namespace ollindra
