// The program's one way to tell the user something. MessageBoxA on Windows
// (platform/win32/MessageBoxErrors.h), a recording box in tests
// (platform/sim/RecordingErrorBox.h).
#pragma once

#include <string>

namespace ollindra {

// The program's one kind of message: an error box with an OK button, an
// error icon and the application title as its caption.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  virtual void Show(const std::string& text) = 0;
};

}  // namespace ollindra
