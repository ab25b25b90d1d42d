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
// - Display scale: the program is per-monitor DPI aware, so the form scales
//   itself. Every place, size and font is the 96-DPI design's times the
//   window's DPI / 96, laid out by LayOutForm (platform/FormLayout.h) with
//   the captions measured in their real font: a caption that needs more room
//   than its scaled box gets it. Each track bar is tall enough for its thumb
//   and has a read-out of its value right of it. Moved to a monitor of
//   another scale (WM_DPICHANGED), the form takes the size it computes for
//   that scale (answered to WM_GETDPISCALEDSIZE, or computed there when no
//   such question came first) and lays itself out again.
// - While shown, the form is protected from the snow (ProtectedWindows): no
//   flake lands on it, and the wipe strips leave it out of their shape.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/FormLayout.h"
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

  TrackBar& AddTrackBar(const PixelRect& place, int min, int max, int position, ControlHandler onChange) override;
  CheckBox& AddCheckBox(const PixelRect& place, const std::string& caption, bool captionLeft,
                        ControlHandler onClick) override;
  void AddButton(const PixelRect& place, const std::string& caption, ControlHandler onClick) override;
  void AddLabel(const PixelRect& place, const std::string& caption) override;

  int Width() const override;
  int Height() const override;
  void SetPlace(int left, int top) override;
  int Left() const override;
  int Top() const override;
  void Show() override;
  void Hide() override;
  bool Visible() const override;

  HWND Window() const { return window_; }
  // The DPI the form is laid out for.
  int Dpi() const { return dpi_; }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The subclassed controls' keys: true when the behaviour consumed it or
  // it was a navigation key handled here.
  bool ControlKeyDown(HWND control, UINT message, WPARAM key);

 private:
  struct Control {
    HWND window = nullptr;
    ControlKind kind = ControlKind::Label;
    PixelRect design;                 // at 96 DPI
    std::string text;                 // the caption; for a track bar, its widest value
    SIZE textSize{};                  // text measured in the control's font at the form's DPI
    HWND readout = nullptr;           // a track bar's read-out
    ControlHandler handler;           // OnChange / OnClick; empty for a label
    std::unique_ptr<TrackBar> bar;    // for a track bar
    std::unique_ptr<CheckBox> box;    // for a check box
    bool pushButton = false;
  };
  // The two fonts at one DPI: the form's (track bars, and any text of the
  // form itself) and the captions' (labels, check boxes, buttons, read-outs).
  struct Fonts {
    HFONT form = nullptr;
    HFONT caption = nullptr;
    explicit Fonts(int dpi);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
  };

  Control& NewControl(ControlKind kind, const char* className, const std::string& text, DWORD style,
                      const PixelRect& design);
  HFONT FontOf(const Control& control, const Fonts& fonts) const;
  // The control's text measured with its font at that DPI.
  SIZE Measure(const Control& control, const Fonts& fonts) const;
  FormLayout Layout(int dpi, const Fonts& fonts) const;
  // Places every control for the form's DPI and, with resizeWindow, gives
  // the window the outer size around the client area the layout asks for.
  void ApplyLayout(bool resizeWindow);
  // The outer size around that client area at that DPI.
  SIZE WindowSize(const FormLayout& layout, int dpi) const;
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  bool OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam);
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
  FormDesign design_;
  int dpi_ = kDesignDpi;
  // WM_GETDPISCALEDSIZE was answered since the last WM_DPICHANGED, so the
  // rectangle the next one suggests is our own size.
  bool scaledSizeAnswered_ = false;
  std::unique_ptr<Fonts> fonts_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<HWND> tabOrder_;
  HWND lastFocus_ = nullptr;
  // The most recently made control of the design (not a read-out): the next
  // one goes right beneath it in the z-order, so the controls keep their
  // order, which is the tab order, and the read-outs come after them all.
  HWND lastDesigned_ = nullptr;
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
