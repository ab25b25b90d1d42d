// Ties a C++ object to its window: the object's address travels in
// CreateWindowEx's creation parameter and is kept in GWLP_USERDATA, and one
// window procedure per class forwards every message to the object's
// HandleMessage. Nothing lives in globals; a message that comes before
// WM_NCCREATE or after WM_NCDESTROY gets the default handling, and the
// object forgets its window's handle with WM_NCDESTROY, the window's last
// message. Each window procedure is an entry from the system: nothing it
// runs may leave it by an exception.
#pragma once

#include <windows.h>

#include "platform/win32/Boundary.h"

namespace ollindra::win32 {

// The handle an object keeps of the window it owns; null before the window
// is made and once it is gone.
class WindowOwner {
 public:
  void ForgetWindow() { window_ = nullptr; }

 protected:
  HWND window_ = nullptr;
};

// Owner derives from WindowOwner and has
//   LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM).
// A boundary (platform/win32/Boundary.h): whatever a message's handling
// throws is reported there and the message answered 0; the owner still
// forgets its window with WM_NCDESTROY.
template <class Owner>
LRESULT CALLBACK ForwardingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!owner) return DefWindowProcA(window, message, wParam, lParam);
    if (message != WM_NCDESTROY) return owner->HandleMessage(window, message, wParam, lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    struct Forget {
      WindowOwner& owner;
      ~Forget() { owner.ForgetWindow(); }
    } forget{*owner};
    return owner->HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    ReportCaughtInWindow(window, message);
    return 0;
  }
}

// Registers the class once per process (a second registration of the same
// name fails harmlessly and the first stays in force).
template <class Owner>
void RegisterWindowClass(HINSTANCE instance, const char* className, HBRUSH background, HICON icon = nullptr) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &ForwardingWindowProc<Owner>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = className;
  RegisterClassExA(&wc);
}

}  // namespace ollindra::win32
