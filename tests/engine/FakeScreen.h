// A screen of a given size for engine tests: the in-memory screen with the
// default desktop.
#pragma once

#include "platform/sim/MemoryScreen.h"

namespace ollindra::test {

inline sim::MemoryScreen MakeScreen(int width, int height) {
  return sim::MemoryScreen(width, height,
                           [width, height](int x, int y) { return sim::DefaultDesktop(x, y, width, height); });
}

}  // namespace ollindra::test
