// Settings: the seven values that shape the snow, as one plain value. The
// saver holds the one in use and every snow field reads it (SnowField::
// Settings), so a change the settings window makes reaches every monitor at
// once with no copy to keep in step. Where the value comes from and where it
// is kept (the registry, a command line) is settings/'s business and the
// composer's; the engine only reads it.
#pragma once

#include <cstdint>

namespace ollindra {

struct Settings {
  std::uint8_t Size = 0;         // flake size: the grid has 30 - Size columns
  std::uint8_t Algorithm = 0;    // placement pattern 0..12
  std::uint8_t Transparent = 0;  // opacity 1..10
  std::uint8_t Fast = 0;         // speed 0..50
  std::uint8_t Color_s = 0;      // colour scheme 0..10
  bool Key_Exit = false;         // any key ends the saver
  bool Rands_Algorithm = false;  // a random pattern at every re-layout
};

// What a field reads before anyone gives it settings: all zero, as a
// zero-filled record would hold.
inline constexpr Settings kZeroSettings{};

}  // namespace ollindra
