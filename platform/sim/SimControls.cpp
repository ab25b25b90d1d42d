/*
 * Imitates a settings window by keeping its state in plain members and calling the program's
 * handlers directly. Calls from the program take effect at once, while user actions go through
 * SimForm::UserEvent, which drops them when the form is hidden and otherwise gives them to the
 * desktop to deliver. Controls change their state before they fire, so a handler reads the new
 * value. Controls hold a reference to their form, and the form to its factory, so each must
 * outlive what it made.
 */
#include "platform/sim/SimControls.h"

#include <algorithm>
#include <utility>

namespace ollindra::sim {

// --- Track bars ------------------------------------------------------------------

SimTrackBar::SimTrackBar(SimForm& form, const PixelRect& place, int min, int max, int position,
                         ControlHandler onChange, bool made)
    : form_(form),
      place_(place),
      min_(min),
      max_(std::max(min, max)),
      position_(std::clamp(position, min_, max_)),
      onChange_(std::move(onChange)),
      made_(made) {}

// Fires only when the clamped position differs: a bar of 0 to 10 standing at 10 ignores
// SetPosition(15). This also ends the recursion when a handler sets the same position again.
void SimTrackBar::SetPosition(int position) {
  if (!made_) return;
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Fire();
}

void SimTrackBar::Scroll(int position) {
  if (!made_) return;  // nothing there to work
  form_.UserEvent([this, position] {
    position_ = std::clamp(position, min_, max_);
    Fire();
  });
}

// Positions 3 and 5 give four notifications: 3, 5, 5, 5. An empty list gives none, and the check
// must come before back(), which needs an element.
void SimTrackBar::Drag(const std::vector<int>& positions) {
  for (const int p : positions) Scroll(p);
  if (positions.empty()) return;
  Scroll(positions.back());
  Scroll(positions.back());
}

void SimTrackBar::Fire() {
  // Counted before the handler runs, and also when there is no handler.
  ++changeEvents_;
  if (onChange_) onChange_();
}

// --- Check boxes -----------------------------------------------------------------

SimCheckBox::SimCheckBox(SimForm& form, const PixelRect& place, std::string caption, bool captionLeft,
                         ControlHandler onClick, bool made)
    : form_(form),
      place_(place),
      caption_(std::move(caption)),
      captionLeft_(captionLeft),
      onClick_(std::move(onClick)),
      made_(made) {}

// Setting the state the box already has fires nothing, whereas a user's click always changes the
// state and so always fires.
void SimCheckBox::SetChecked(bool checked) {
  if (!made_ || checked == checked_) return;
  checked_ = checked;
  Fire();
}

void SimCheckBox::Click() {
  if (!made_) return;
  form_.UserEvent([this] {
    checked_ = !checked_;
    Fire();
  });
}

void SimCheckBox::Fire() {
  ++clickEvents_;
  if (onClick_) onClick_();
}

// --- The form --------------------------------------------------------------------

SimForm::SimForm(SimForms& factory, const FormDesign& design, FormEvents& events)
    : factory_(factory), design_(design), events_(events) {
  factory_.last_ = this;
}

SimForm::~SimForm() {
  // The empty rectangle withdraws the protected area registered under this form's address, which
  // must not stay in use once the form is gone.
  factory_.desktop_.PlaceProtectedWindow(this, {});
  // Destroying an older form must not clear the pointer to a newer one.
  if (factory_.last_ == this) factory_.last_ = nullptr;
}

TrackBar& SimForm::AddTrackBar(const PixelRect& place, int min, int max, int position, ControlHandler onChange) {
  // The index is the number of controls added so far, so this must run before the push below.
  // After one label, the first track bar has index 1.
  const bool made = !factory_.ControlRefused(static_cast<int>(controls_.size()));
  // A refused bar is still created, because the caller needs a reference to something. Holding it
  // by pointer keeps earlier references valid when the vector grows.
  trackBars_.push_back(std::make_unique<SimTrackBar>(*this, place, min, max, position, std::move(onChange), made));
  controls_.push_back({SimControlInfo::Kind::TrackBar, place, "", true});
  return *trackBars_.back();
}

CheckBox& SimForm::AddCheckBox(const PixelRect& place, const std::string& caption, bool captionLeft,
                               ControlHandler onClick) {
  const bool made = !factory_.ControlRefused(static_cast<int>(controls_.size()));
  checkBoxes_.push_back(
      std::make_unique<SimCheckBox>(*this, place, caption, captionLeft, std::move(onClick), made));
  controls_.push_back({SimControlInfo::Kind::CheckBox, place, caption, true});
  return *checkBoxes_.back();
}

void SimForm::AddButton(const PixelRect& place, const std::string& caption, ControlHandler onClick) {
  // Buttons ask for no refusal, but they do take up an index in controls_.
  buttons_.push_back({caption, std::move(onClick)});
  controls_.push_back({SimControlInfo::Kind::Button, place, caption, true});
}

void SimForm::AddLabel(const PixelRect& place, const std::string& caption) {
  controls_.push_back({SimControlInfo::Kind::Label, place, caption, false});
}

void SimForm::SetPlace(int left, int top) {
  left_ = left;
  top_ = top;
  // Counts placements by the program only; a user's MoveTo leaves it alone.
  ++placements_;
  UpdateDesktop();
}

void SimForm::Show() {
  visible_ = true;
  UpdateDesktop();
}

void SimForm::Hide() {
  visible_ = false;
  UpdateDesktop();
}

// Must run after every change of position or visibility, or the desktop would go on protecting the
// old rectangle.
void SimForm::UpdateDesktop() {
  factory_.desktop_.PlaceProtectedWindow(this, visible_ ? PixelRect{left_, top_, Width(), Height()} : PixelRect{});
}

void SimForm::MoveTo(int left, int top) {
  UserEvent([this, left, top] {
    left_ = left;
    top_ = top;
    UpdateDesktop();
  });
}

void SimForm::UserEvent(const std::function<void()>& action) {
  if (!visible_) return;
  factory_.desktop_.Deliver(action);
}

void SimForm::PressKey(Key key) {
  UserEvent([this, key] {
    // OnKeyDown returns true when it consumes the key; only the others are recorded as passed on.
    if (!events_.OnKeyDown(key)) keysPassedOn_.push_back(key);
  });
}

void SimForm::RequestClose() {
  UserEvent([this] { events_.OnCloseRequest(); });
}

// The first button with this caption is used. True means only that it exists: on a hidden form the
// click is dropped and the result is still true.
bool SimForm::ClickButton(const std::string& caption) {
  const auto it = std::find_if(buttons_.begin(), buttons_.end(),
                               [&caption](const SimButton& b) { return b.caption == caption; });
  if (it == buttons_.end()) return false;
  const std::size_t index = static_cast<std::size_t>(it - buttons_.begin());
  // Captures an index rather than the iterator, which would become invalid if buttons_ grew before
  // the action ran.
  UserEvent([this, index] {
    if (buttons_[index].onClick) buttons_[index].onClick();
  });
  return true;
}

// --- The factory -----------------------------------------------------------------

std::unique_ptr<FormWindow> SimForms::NewForm(const FormDesign& design, FormEvents& events) {
  // Callers must be ready for null, which is how a refused window shows itself.
  if (refuseForms_) return nullptr;
  return std::make_unique<SimForm>(*this, design, events);
}

bool SimForms::ControlRefused(int index) const {
  return std::find(refusedControls_.begin(), refusedControls_.end(), index) != refusedControls_.end();
}

}  // namespace ollindra::sim
