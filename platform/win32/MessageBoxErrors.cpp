#include "platform/win32/MessageBoxErrors.h"

namespace ollindra::win32 {

void MessageBoxErrors::Show(const std::string& text) {
  MessageBoxA(owner_, text.c_str(), caption_.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ollindra::win32
