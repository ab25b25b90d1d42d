/*
 * Hands both strings to MessageBoxA unchanged, so they are read as ANSI text.
 */
#include "platform/win32/MessageBoxErrors.h"

namespace ollindra::win32 {

void ShowErrorBox(HWND owner, const char* caption, const char* text) noexcept {
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR);
}

}  // namespace ollindra::win32
