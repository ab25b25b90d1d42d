// Ties a C++ object to its window: the object's address travels in
// CreateWindowEx's creation parameter and is kept in GWLP_USERDATA, and one
// window procedure per class forwards every message to the object's
// HandleMessage. Nothing lives in globals; a message that comes before
// WM_NCCREATE or after WM_NCDESTROY gets the default handling.
#pragma once

#include <windows.h>

namespace ollindra::win32 {

template <class Owner>
LRESULT CALLBACK ForwardingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  if (!owner) return DefWindowProcA(window, message, wParam, lParam);
  return owner->HandleMessage(window, message, wParam, lParam);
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
