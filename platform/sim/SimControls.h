// The settings form and its controls on the simulated desktop. The program
// works them through the FormWindow, TrackBar and CheckBox interfaces; a test
// works them as a user would (drag a thumb, click, press a key, close the
// window), and each such action is one event of the desktop's loop: nothing
// happens once the loop has ended, or while the form is hidden.
//
// A test may have the system refuse a form or single controls (SimForms):
// a refused form is never made, and a refused track bar or check box acts as
// the real one does (see Controls.h).
//
// The form is drawn as a plain button-face rectangle (its controls are not
// drawn): while shown it covers its outer rectangle on the simulated screen,
// above the wipe strips, and the desktop protects that rectangle from the
// snow (SimDesktop::PlaceProtectedWindow). Its outer size is the client area
// plus a fixed frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/sim/SimDesktop.h"

namespace ollindra::sim {

// The simulated frame: a border on every side and a caption bar on top.
constexpr int kSimFrameBorder = 3;
constexpr int kSimCaptionHeight = 22;

class SimForm;
class SimForms;

class SimTrackBar final : public TrackBar {
 public:
  // made: false for a bar the system refused.
  SimTrackBar(SimForm& form, const PixelRect& place, int min, int max, int position, ControlHandler onChange,
              bool made = true);

  bool Made() const override { return made_; }
  int Min() const override { return min_; }
  int Max() const override { return max_; }
  // A refused bar reads 0, as a message to no window answers.
  int Position() const override { return made_ ? position_ : 0; }
  void SetPosition(int position) override;
  void ShowValue(int value) override {
    if (made_) shownValue_ = value;
  }

  // --- The user ---------------------------------------------------------------
  // One scroll notification with the thumb at `position` (pulled into range),
  // as an arrow key, a click on the channel or a step of a drag sends: it
  // fires OnChange even when the position stays.
  void Scroll(int position);
  // A drag of the thumb through these positions: one notification at each,
  // then two at the last (the thumb released, the end of the track), as the
  // real bar sends them.
  void Drag(const std::vector<int>& positions);

  const PixelRect& Place() const { return place_; }
  // How many times OnChange was fired, by the program and by the user.
  int ChangeEvents() const { return changeEvents_; }
  // What the read-out beside the bar shows; none before the first ShowValue.
  std::optional<int> ShownValue() const { return shownValue_; }

 private:
  void Fire();

  SimForm& form_;
  PixelRect place_;
  int min_, max_, position_;
  ControlHandler onChange_;
  bool made_;
  int changeEvents_ = 0;
  std::optional<int> shownValue_;
};

class SimCheckBox final : public CheckBox {
 public:
  // made: false for a box the system refused.
  SimCheckBox(SimForm& form, const PixelRect& place, std::string caption, bool captionLeft, ControlHandler onClick,
              bool made = true);

  bool Made() const override { return made_; }
  bool Checked() const override { return made_ && checked_; }
  void SetChecked(bool checked) override;

  // A click by the user: toggles and fires OnClick.
  void Click();

  const PixelRect& Place() const { return place_; }
  const std::string& Caption() const { return caption_; }
  bool CaptionLeft() const { return captionLeft_; }
  int ClickEvents() const { return clickEvents_; }

 private:
  void Fire();

  SimForm& form_;
  PixelRect place_;
  std::string caption_;
  bool captionLeft_;
  bool checked_ = false;
  ControlHandler onClick_;
  bool made_;
  int clickEvents_ = 0;
};

// What a test sees of every control, in the order they were added (the tab
// order), labels included.
struct SimControlInfo {
  enum class Kind { TrackBar, CheckBox, Button, Label } kind;
  PixelRect place;
  std::string caption;  // empty for a track bar
  bool takesFocus;
};

class SimForm final : public FormWindow {
 public:
  SimForm(SimForms& factory, const FormDesign& design, FormEvents& events);
  ~SimForm() override;

  TrackBar& AddTrackBar(const PixelRect& place, int min, int max, int position, ControlHandler onChange) override;
  CheckBox& AddCheckBox(const PixelRect& place, const std::string& caption, bool captionLeft,
                        ControlHandler onClick) override;
  void AddButton(const PixelRect& place, const std::string& caption, ControlHandler onClick) override;
  void AddLabel(const PixelRect& place, const std::string& caption) override;

  int Width() const override { return ClientWidth() + 2 * kSimFrameBorder; }
  int Height() const override { return ClientHeight() + 2 * kSimFrameBorder + kSimCaptionHeight; }
  void SetPlace(int left, int top) override;
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }

  // --- The user -------------------------------------------------------------------
  // Drags the window by its caption so that its outer top-left corner comes
  // to (left, top): one event of the desktop.
  void MoveTo(int left, int top);
  // A key press while the form (any of its controls) has the focus. The key
  // preview sees it first; a key it does not consume goes on to the control
  // with the focus (recorded in KeysPassedOn).
  void PressKey(Key key);
  // The close box, Alt+F4 or the system menu's Close.
  void RequestClose();
  // A click on the push button with this caption; false when there is none.
  bool ClickButton(const std::string& caption);

  // --- What happened ------------------------------------------------------------
  const FormDesign& Design() const { return design_; }
  int ClientWidth() const { return design_.designWidth + 2 * design_.borderWidth; }
  int ClientHeight() const { return design_.designHeight + 2 * design_.borderWidth; }
  const std::vector<SimControlInfo>& Controls() const { return controls_; }
  const std::vector<Key>& KeysPassedOn() const { return keysPassedOn_; }
  // How many times the window was placed.
  int Placements() const { return placements_; }

  // Runs a user's action as one event of the desktop, if the form can take
  // input now (shown, and the loop still running).
  void UserEvent(const std::function<void()>& action);

 private:
  // Tells the desktop where the window stands now (nowhere while hidden).
  void UpdateDesktop();

  struct SimButton {
    std::string caption;
    ControlHandler onClick;
  };

  SimForms& factory_;
  FormDesign design_;
  FormEvents& events_;
  std::vector<std::unique_ptr<SimTrackBar>> trackBars_;
  std::vector<std::unique_ptr<SimCheckBox>> checkBoxes_;
  std::vector<SimButton> buttons_;
  std::vector<SimControlInfo> controls_;
  std::vector<Key> keysPassedOn_;
  int left_ = 0, top_ = 0;
  int placements_ = 0;
  bool visible_ = false;
};

class SimForms final : public FormFactory {
 public:
  explicit SimForms(SimDesktop& desktop) : desktop_(desktop) {}
  // Null while forms are refused.
  std::unique_ptr<FormWindow> NewForm(const FormDesign& design, FormEvents& events) override;

  // The most recently made form (null before the first, or once it is gone).
  SimForm* Last() const { return last_; }

  // --- The system saying no -------------------------------------------------------
  // From now on no form can be made, as when the system refuses its window.
  void RefuseForms() { refuseForms_ = true; }
  // In every form made from now on, the control added at `index` (0 the
  // first, labels counted) cannot be made.
  void RefuseControl(int index) { refusedControls_.push_back(index); }
  bool ControlRefused(int index) const;

 private:
  friend class SimForm;
  SimDesktop& desktop_;
  SimForm* last_ = nullptr;
  bool refuseForms_ = false;
  std::vector<int> refusedControls_;
};

}  // namespace ollindra::sim
