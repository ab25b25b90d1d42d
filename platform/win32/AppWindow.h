// The application object's window: it carries the application title, which
// names the program's task-bar entry, and owns the program's other windows
// (so they get no task-bar entries of their own). It has no size, so nothing
// of it is seen. Activating it (a click on the task-bar entry) hands the
// focus to the main window, and closing it (the entry's Close) asks the main
// window to close.
#pragma once

#include <windows.h>

#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class AppWindow : public WindowOwner {
 public:
  AppWindow(HINSTANCE instance, const char* title);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  HWND Window() const { return window_; }
  void SetMainWindow(HWND main) { main_ = main; }
  HWND MainWindow() const { return main_; }
  void Show();

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnSetFocus();
  void OnClose();

  HWND main_ = nullptr;
};

}  // namespace ollindra::win32
