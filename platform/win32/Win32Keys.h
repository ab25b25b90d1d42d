// A Windows virtual-key code as the behaviour's key (platform/Keys.h).
#pragma once

#include <windows.h>

#include "platform/Keys.h"

namespace ollindra::win32 {

inline Key KeyOfVirtualKey(WPARAM virtualKey) {
  return (virtualKey & 0xFFFF) == VK_ESCAPE ? Key::Escape : Key::Other;
}

}  // namespace ollindra::win32
