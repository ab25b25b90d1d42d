// The program's error box: MessageBoxA with an OK button and the error icon,
// captioned with the application title. It is modal: the caller goes on when
// the user has pressed OK.
#pragma once

#include <windows.h>

#include <string>

#include "platform/ErrorBox.h"

namespace ollindra::win32 {

// The box itself, for a text that may come where no memory is left to make a
// string of it.
void ShowErrorBox(HWND owner, const char* caption, const char* text) noexcept;

class MessageBoxErrors final : public ErrorBox {
 public:
  // `owner` may be null (no owner window); `caption` is the application title.
  MessageBoxErrors(HWND owner, std::string caption) : owner_(owner), caption_(std::move(caption)) {}

  void Show(const std::string& text) override { ShowText(text.c_str()); }
  void ShowText(const char* text) const noexcept { ShowErrorBox(owner_, caption_.c_str(), text); }

 private:
  HWND owner_;
  std::string caption_;
};

}  // namespace ollindra::win32
