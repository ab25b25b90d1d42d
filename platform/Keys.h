// A key press as the behaviour sees it. The saver ends on Escape, or on any
// key while Key_Exit is on, and the settings window closes on Escape, so
// Escape is the one key they tell apart; each adapter maps its own key codes
// (virtual keys on Windows, key symbols on X11, the simulated desktop's
// presses) onto these.
#pragma once

#include <cstdint>

namespace ollindra {

enum class Key : std::uint8_t {
  Escape,
  Other,  // any other key
};

}  // namespace ollindra
