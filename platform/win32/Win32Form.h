// A dialog-like form on Windows (the settings window is one): a top-level
// window with a caption, the program's icon, a single fixed border and the
// system menu only, staying on top, in the button-face colour, holding
// comctl32 track bars, check boxes, push buttons and static labels.
//
// - Key preview: every focusable control is subclassed, so a key press goes
//   to the behaviour before the control sees it, whatever has the focus.
//   Tab and Shift+Tab move the focus in the order the controls were added;
//   Enter presses a focused push button.
// - The track bars' scroll notifications (WM_HSCROLL, every one of them) and
//   the buttons' and check boxes' clicks (BN_CLICKED) reach the behaviour
//   through the dispatcher's gate; a change by program calls the handler at
//   once, inside the call.
// - The close command (close box, Alt+F4, the system menu) goes to the
//   behaviour; the window is never destroyed before the program ends.
// - When first shown it takes the keyboard focus once the message loop
//   runs, after the main window has been brought forward.
// - While shown, the form is protected from the snow (ProtectedWindows): no
//   flake lands on it, and the wipe strips pass beneath it.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/win32/Dispatcher.h"
#include "platform/win32/ProtectedWindows.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

class Win32Platform;

class Win32Form final : public FormWindow, public WindowOwner {
 public:
  // protectedWindows must outlive the form.
  Win32Form(HINSTANCE instance, HWND owner, Dispatcher& dispatcher, ProtectedWindows& protectedWindows,
            const FormDesign& design, FormEvents& events);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  TrackBar& AddTrackBar(const ControlPlace& place, int min, int max, int position, ControlHandler onChange) override;
  CheckBox& AddCheckBox(const ControlPlace& place, const std::string& caption, bool captionLeft,
                        ControlHandler onClick) override;
  void AddButton(const ControlPlace& place, const std::string& caption, ControlHandler onClick) override;
  void AddLabel(const ControlPlace& place, const std::string& caption) override;

  int Width() const override;
  int Height() const override;
  void SetPlace(int left, int top) override;
  int Left() const override;
  int Top() const override;
  void Show() override;
  void Hide() override;
  bool Visible() const override;

  HWND Window() const { return window_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The subclassed controls' keys: true when the behaviour consumed it or
  // it was a navigation key handled here.
  bool ControlKeyDown(HWND control, UINT message, WPARAM key);

 private:
  struct Control {
    HWND window = nullptr;
    ControlHandler handler;           // OnChange / OnClick; empty for a label
    std::unique_ptr<TrackBar> bar;    // for a track bar
    std::unique_ptr<CheckBox> box;    // for a check box
    bool pushButton = false;
  };

  HWND NewControl(const char* className, const char* text, DWORD style, const ControlPlace& place, HFONT font);
  Control* Find(HWND control);
  // Runs the behaviour's key preview now when the gate is open; true when it
  // consumed the key.
  bool PreviewKey(WPARAM key);
  void MoveFocus(HWND from, bool backwards);
  void OnNotify(HWND control);
  void OnActivate(WPARAM wParam);
  void TakeFocus();

  HINSTANCE instance_;
  Dispatcher& dispatcher_;
  ProtectedWindows& protected_;
  FormEvents& events_;
  int border_;
  HFONT formFont_ = nullptr;
  HFONT captionFont_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<HWND> tabOrder_;
  HWND lastFocus_ = nullptr;
};

class Win32FormFactory final : public FormFactory {
 public:
  // Registers the common controls' classes (track bars) once.
  explicit Win32FormFactory(Win32Platform& platform);
  std::unique_ptr<FormWindow> NewForm(const FormDesign& design, FormEvents& events) override;

 private:
  Win32Platform& platform_;
};

}  // namespace ollindra::win32
