#include "settingswindow/SettingsWindow.h"

#include <algorithm>

#include "settings/SettingsTable.h"

namespace ollindra {

namespace {

std::uint8_t LowByte(int position) { return static_cast<std::uint8_t>(position & 0xFF); }

}  // namespace

using Kind = ControlKind;
using Window = SettingsWindow;

// Places are relative to the design area inside the inner border. The order
// of the first ten rows is the keyboard's tab order.
const std::array<SettingsWindow::ControlDesign, 15> SettingsWindow::kControls{{
    {Kind::Slider, {200, 25, 180, 12}, nullptr, &kAlgorithmSetting, false, &Window::OnAlgorithmChange},
    {Kind::Slider, {0, 25, 180, 12}, nullptr, &kSizeSetting, false, &Window::OnSizeChange},
    {Kind::Slider, {0, 165, 180, 12}, nullptr, &kOpacitySetting, false, &Window::OnOpacityChange},
    {Kind::Slider, {0, 95, 180, 12}, nullptr, &kSpeedSetting, false, &Window::OnSpeedChange},
    {Kind::Button, {8, 200, 80, 25}, "UpScreen", nullptr, false, &Window::OnUpScreenClick},
    {Kind::Button, {100, 200, 110, 25}, "Save Settings", nullptr, false, &Window::OnSaveClick},
    {Kind::Button, {304, 200, 75, 25}, "Close", nullptr, false, &Window::OnCloseClick},
    {Kind::Slider, {200, 95, 180, 12}, nullptr, &kColorSetting, false, &Window::OnColorChange},
    {Kind::CheckBox, {208, 164, 161, 15}, "Exit - Any Key / Esc", &kAnyKeySetting, false, &Window::OnAnyKeyClick},
    {Kind::CheckBox, {300, 0, 73, 17}, "Random", &kRandomSetting, true, &Window::OnRandomClick},
    {Kind::Label, {8, 0, 34, 20}, "Size", nullptr, false, nullptr},
    {Kind::Label, {208, 0, 69, 20}, "Algorithm", nullptr, false, nullptr},
    {Kind::Label, {8, 70, 34, 20}, "Fast", nullptr, false, nullptr},
    {Kind::Label, {208, 70, 41, 20}, "Color", nullptr, false, nullptr},
    {Kind::Label, {8, 140, 88, 20}, "Transparent", nullptr, false, nullptr},
}};

// The client area is sized to the controls (auto size): the design area is
// their extent.
FormDesign SettingsWindow::Design() {
  FormDesign design;
  design.caption = kSettingsWindowCaption;
  for (const ControlDesign& c : kControls) {
    design.designWidth = std::max(design.designWidth, c.place.left + c.place.width);
    design.designHeight = std::max(design.designHeight, c.place.top + c.place.height);
  }
  design.borderWidth = kSettingsWindowBorder;
  return design;
}

SettingsWindow::SettingsWindow(SettingsStore& store, Platform& platform, FormFactory& forms, ErrorBox& errors)
    : store_(store), platform_(platform) {
  window_ = forms.NewForm(Design(), *this);
  // Before the saver: snow with no window to end it would be a trap.
  if (!window_) {
    errors.Show(kSettingsWindowFailed);
    return;
  }
  for (const ControlDesign& control : kControls) AddControl(control);
  StartUp();
  window_->Show();
}

// The saver (and its strips) go before the form and its controls.
SettingsWindow::~SettingsWindow() { saver_.reset(); }

void SettingsWindow::AddControl(const ControlDesign& c) {
  ControlHandler handler;
  if (c.handler) handler = [this, method = c.handler] { (this->*method)(); };
  switch (c.kind) {
    case ControlKind::Slider: {
      const SettingRow& row = *c.setting;
      // Each slider starts at its minimum: 0, or 1 for Transparent.
      sliders_[RowIndex(row)] = &window_->AddTrackBar(c.place, row.min, row.max, row.min, std::move(handler));
      break;
    }
    case ControlKind::CheckBox:
      boxes_[RowIndex(*c.setting)] = &window_->AddCheckBox(c.place, c.caption, c.captionLeft, std::move(handler));
      break;
    case ControlKind::Button:
      window_->AddButton(c.place, c.caption, std::move(handler));
      break;
    case ControlKind::Label:
      window_->AddLabel(c.place, c.caption);
      break;
  }
}

void SettingsWindow::StartUp() {
  // First: the saver window's creation completes before this one's, which
  // makes it the main window. It loads the settings and starts the snow.
  saver_ = MakeSaverWindow(store_, platform_);
  PlaceWindow();
  // In this order. A bar whose position changes calls its handler, which
  // finds the setting equal and does nothing, unless the stored value lay
  // above the bar's maximum: then the bar's maximum becomes the setting. A
  // value below the minimum (Transparent 0) leaves the bar at its minimum
  // without a change, and the setting as it is. A control the system could
  // not make is left alone: its setting keeps the stored value, which Save
  // writes back unchanged.
  for (const ControlDesign& c : kControls)
    if (c.kind == Kind::Slider && SliderFor(*c.setting).Made())
      SliderFor(*c.setting).SetPosition(Current().*c.setting->byte);
  for (const ControlDesign& c : kControls)
    if (c.kind == Kind::CheckBox && BoxFor(*c.setting).Made())
      BoxFor(*c.setting).SetChecked(Current().*c.setting->flag);
  saver_->EnterSettingsMode();
  ShowValues();
  saver_->SetLayoutObserver([this] { ShowValues(); });
}

void SettingsWindow::ShowValues() {
  for (const ControlDesign& c : kControls)
    if (c.kind == Kind::Slider) SliderFor(*c.setting).ShowValue(Current().*c.setting->byte);
}

// Centred across the primary screen, its lower edge 50 pixels above the
// screen's bottom; both from the window's outer size.
void SettingsWindow::PlaceWindow() {
  const Screen& screen = platform_.GetScreen();
  window_->SetPlace(screen.Width() / 2 - window_->Width() / 2,
                    screen.Height() - window_->Height() - kSettingsWindowBottomGap);
}

void SettingsWindow::OnAlgorithmChange() { SliderChange(kAlgorithmSetting); }
void SettingsWindow::OnOpacityChange() { SliderChange(kOpacitySetting); }
void SettingsWindow::OnColorChange() { SliderChange(kColorSetting); }

void SettingsWindow::SliderChange(const SettingRow& row) {
  TrackBar& bar = SliderFor(row);
  std::uint8_t& setting = Current().*row.byte;
  if (setting == bar.Position()) return;
  setting = LowByte(bar.Position());
  saver_->ApplyPatternSetting();
  ShowValues();
}

void SettingsWindow::OnSizeChange() {
  if (Current().Size == SizeSlider().Position()) return;
  Current().Size = LowByte(SizeSlider().Position());
  // New geometry, Phase 0, a new layout, and a new graphics object and
  // bitmap of the new size, on every monitor; the frame tick renders the
  // sprite again.
  saver_->ApplySize();
  ShowValues();
}

// The interval is set even when Fast is unchanged; the timer is neither
// stopped nor started, so one a wipe has stopped stays stopped.
void SettingsWindow::OnSpeedChange() {
  const std::uint8_t position = LowByte(SpeedSlider().Position());
  if (Current().Fast != position) Current().Fast = position;
  saver_->ApplySpeed();
  ShowValues();
}

void SettingsWindow::OnAnyKeyClick() { Current().Key_Exit = AnyKeyBox().Checked(); }

void SettingsWindow::OnRandomClick() { Current().Rands_Algorithm = RandomBox().Checked(); }

void SettingsWindow::OnUpScreenClick() { saver_->LayOutAndWipe(); }

// A failed write shows its error box inside the store; the window goes on.
void SettingsWindow::OnSaveClick() { store_.Save(Current()); }

void SettingsWindow::OnCloseClick() { saver_->WipeAndExit(); }

bool SettingsWindow::HandleKey(Key key) {
  if (key != Key::Escape) return false;
  Close();
  return true;
}

void SettingsWindow::Close() {
  OnCloseClick();
  window_->Hide();
}

}  // namespace ollindra
