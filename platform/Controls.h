// The settings window's form and its controls as the behaviour uses them:
// a dialog-like window with track bars, check boxes, push buttons and static
// labels, built from a design (places and captions) by a FormFactory.
// platform/win32 builds it from a real window and common controls;
// platform/sim builds a simulated one whose controls a test works by hand.
//
// Threading: as in Platform.h. Every handler runs on the window thread. A
// change the program makes (SetPosition, SetChecked) calls the control's
// handler at once, inside the call; a change made by the user arrives as an
// event of its own, one at a time, never inside another handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Surface.h"
#include "platform/Keys.h"

namespace ollindra {

using ControlHandler = std::function<void()>;

// The kinds of control a form is built of.
enum class ControlKind { Label, CheckBox, Button, Slider };

// A horizontal track bar over min..max, one tick per position below the bar,
// arrow keys moving by 1 and page keys by 2, with a read-out beside it that
// shows the number the program hands it (ShowValue).
//
// - SetPosition (the program) pulls the value into min..max and fires
//   OnChange only when the position then differs from the current one.
// - The user (dragging the thumb, clicking the channel, keys, the wheel)
//   fires OnChange on every scroll notification the bar sends, also when
//   the position did not change.
// - A bar the system could not make (Made() false) shows nothing and takes
//   no input: SetPosition and ShowValue change nothing and fire nothing, and
//   its Position() means nothing (the real one reads 0).
class TrackBar {
 public:
  virtual ~TrackBar() = default;
  virtual bool Made() const = 0;
  virtual int Min() const = 0;
  virtual int Max() const = 0;
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
  // The number the read-out shows from now on (blank until the first call).
  // It is only shown: no event, no change of the position.
  virtual void ShowValue(int value) = 0;
};

// A check box that toggles itself when clicked.
//
// - SetChecked (the program) fires OnClick only when the state changes.
// - A click by the user (mouse, Space) toggles the state and fires OnClick.
// - A box the system could not make (Made() false) shows nothing and takes
//   no input: SetChecked changes nothing and fires nothing, and Checked()
//   means nothing (the real one reads false).
class CheckBox {
 public:
  virtual ~CheckBox() = default;
  virtual bool Made() const = 0;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

// What the form reports to its behaviour.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Key preview: every key press meant for the form or any of its controls
  // comes here first. True consumes it; otherwise it goes on to the control
  // that has the focus.
  virtual bool OnKeyDown(Key key) = 0;
  // The window system's close command (close box, Alt+F4, the system menu's
  // Close). The form stays as it is; the behaviour decides what follows.
  virtual void OnCloseRequest() = 0;
};

// What the form looks like before any control is added.
struct FormDesign {
  std::string caption;
  // The design area that holds the controls (its size is the controls'
  // extent), and the inner border around it: the client area is the design
  // area plus borderWidth on every side.
  int designWidth = 0;
  int designHeight = 0;
  int borderWidth = 0;
};

// The form: a caption, the program's icon, a single non-resizable border
// with the system menu only, the button-face colour, staying on top of other
// windows, key preview on. It is created hidden; its controls take the
// keyboard focus in the order they were added.
class FormWindow {
 public:
  virtual ~FormWindow() = default;

  // Controls, in tab order, each at its place in pixels relative to the
  // form's design area (the client area inside the form's inner border). The
  // form owns them; the references stay valid as long as the form lives.
  virtual TrackBar& AddTrackBar(const PixelRect& place, int min, int max, int position,
                                ControlHandler onChange) = 0;
  // captionLeft: the caption stands left of the box.
  virtual CheckBox& AddCheckBox(const PixelRect& place, const std::string& caption, bool captionLeft,
                                ControlHandler onClick) = 0;
  virtual void AddButton(const PixelRect& place, const std::string& caption, ControlHandler onClick) = 0;
  // Labels take no focus.
  virtual void AddLabel(const PixelRect& place, const std::string& caption) = 0;

  // The outer size of the window, frame and caption included.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Moves the window's outer top-left corner to (left, top) on the screen.
  virtual void SetPlace(int left, int top) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;

  // Shows the window and gives it the keyboard focus (once the message
  // loop runs), on its first control.
  virtual void Show() = 0;
  // Takes the window off the screen; it keeps its controls and may be shown
  // again.
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
};

class FormFactory {
 public:
  virtual ~FormFactory() = default;
  // A new, hidden form that reports to events; events must outlive it.
  // Null when the system cannot make its window.
  virtual std::unique_ptr<FormWindow> NewForm(const FormDesign& design, FormEvents& events) = 0;
};

}  // namespace ollindra
