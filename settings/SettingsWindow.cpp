#include "settings/SettingsWindow.h"

#include <algorithm>

#include "engine/Engine.h"
#include "settings/Settings.h"

namespace ollindra {

namespace {

std::uint8_t LowByte(int position) { return static_cast<std::uint8_t>(position & 0xFF); }

const SettingRow& RowOf(const TForm2::ControlDesign& control) { return *FindSetting(control.text); }

}  // namespace

using Kind = TForm2::ControlKind;

// Places are relative to the design area inside the inner border. The order
// of the first ten rows is the keyboard's tab order.
const std::array<TForm2::ControlDesign, 15> TForm2::kControls{{
    {"TrackBar1", Kind::TrackBar, 1, {200, 25, 180, 12}, "Algorithm", false, &TForm2::TrackBar1Change},
    {"TrackBar2", Kind::TrackBar, 2, {0, 25, 180, 12}, "Size", false, &TForm2::TrackBar2Change},
    {"TrackBar3", Kind::TrackBar, 3, {0, 165, 180, 12}, "Transparent", false, &TForm2::TrackBar3Change},
    {"TrackBar4", Kind::TrackBar, 4, {0, 95, 180, 12}, "Fast", false, &TForm2::TrackBar4Change},
    {"Button1", Kind::Button, 1, {8, 200, 80, 25}, "UpScreen", false, &TForm2::Button1Click},
    {"Button2", Kind::Button, 2, {100, 200, 110, 25}, "Save Settings", false, &TForm2::Button2Click},
    {"Button3", Kind::Button, 3, {304, 200, 75, 25}, "Close", false, &TForm2::Button3Click},
    {"TrackBar5", Kind::TrackBar, 5, {200, 95, 180, 12}, "Color_s", false, &TForm2::TrackBar5Change},
    {"CheckBox1", Kind::CheckBox, 1, {208, 164, 161, 15}, "Exit - Any Key / Esc", false, &TForm2::CheckBox1Click},
    {"CheckBox2", Kind::CheckBox, 2, {300, 0, 73, 17}, "Random", true, &TForm2::CheckBox2Click},
    {"StaticText2", Kind::Label, 2, {8, 0, 34, 20}, "Size", false, nullptr},
    {"StaticText1", Kind::Label, 1, {208, 0, 69, 20}, "Algorithm", false, nullptr},
    {"StaticText4", Kind::Label, 4, {8, 70, 34, 20}, "Fast", false, nullptr},
    {"StaticText6", Kind::Label, 6, {208, 70, 41, 20}, "Color", false, nullptr},
    {"StaticText3", Kind::Label, 3, {8, 140, 88, 20}, "Transparent", false, nullptr},
}};

// The client area is sized to the controls (auto size): the design area is
// their extent.
FormDesign TForm2::Design() {
  FormDesign design;
  design.caption = kSettingsWindowCaption;
  for (const ControlDesign& c : kControls) {
    design.designWidth = std::max(design.designWidth, c.place.left + c.place.width);
    design.designHeight = std::max(design.designHeight, c.place.top + c.place.height);
  }
  design.borderWidth = kSettingsWindowBorder;
  return design;
}

TForm2::TForm2(SnowField& field, Platform& platform, FormFactory& forms) : field_(field), platform_(platform) {
  window_ = forms.NewForm(Design(), *this);
  for (const ControlDesign& control : kControls) AddControl(control);
  FormCreate();
  window_->Show();
}

// The saver (and its strips) go before the form and its controls.
TForm2::~TForm2() { form1_.reset(); }

void TForm2::AddControl(const ControlDesign& c) {
  ControlHandler handler;
  if (c.handler) handler = [this, method = c.handler] { (this->*method)(); };
  switch (c.kind) {
    case ControlKind::TrackBar: {
      const SettingRow& row = RowOf(c);
      // Each bar starts at its minimum: 0, or 1 for Transparent.
      trackBars_[c.number] = &window_->AddTrackBar(c.place, row.min, row.max, row.min, std::move(handler));
      settingOf_[c.number] = row.byte;
      break;
    }
    case ControlKind::CheckBox:
      checkBoxes_[c.number] = &window_->AddCheckBox(c.place, c.text, c.captionLeft, std::move(handler));
      break;
    case ControlKind::Button:
      window_->AddButton(c.place, c.text, std::move(handler));
      break;
    case ControlKind::Label:
      window_->AddLabel(c.place, c.text);
      break;
  }
}

void TForm2::FormCreate() {
  // First: the saver window's creation completes before this one's, which
  // makes it the main window. It loads the settings and starts the snow.
  form1_ = std::make_unique<TForm1>(field_, platform_);
  PlaceWindow();
  // In this order. A bar whose position changes calls its handler, which
  // finds the setting equal and does nothing, unless the stored value lay
  // above the bar's maximum: then the bar's maximum becomes the setting. A
  // value below the minimum (Transparent 0) leaves the bar at its minimum
  // without a change, and the setting as it is.
  for (int number = 1; number <= 5; ++number) trackBars_[number]->SetPosition(SettingOf(number));
  CheckBox1().SetChecked(field_.Key_Exit);
  CheckBox2().SetChecked(field_.Rands_Algorithm);
  field_.SettingsMode = true;
}

// Centred across the primary screen, its lower edge 50 pixels above the
// screen's bottom; both from the window's outer size.
void TForm2::PlaceWindow() {
  const Screen& screen = platform_.GetScreen();
  window_->SetPlace(screen.Width() / 2 - window_->Width() / 2,
                    screen.Height() - window_->Height() - kSettingsWindowBottomGap);
}

void TForm2::TrackBar1Change() { SliderChange(1); }
void TForm2::TrackBar3Change() { SliderChange(3); }
void TForm2::TrackBar5Change() { SliderChange(5); }

void TForm2::SliderChange(int number) {
  TrackBar& bar = *trackBars_[number];
  std::uint8_t& setting = SettingOf(number);
  if (setting == bar.Position()) return;
  StopSnow();
  setting = LowByte(bar.Position());
  field_.Phase = 0;
  form1_->UpAlgorithm();
  WipeIfIdle();
}

void TForm2::TrackBar2Change() {
  if (field_.Size == TrackBar2().Position()) return;
  StopSnow();
  field_.Size = LowByte(TrackBar2().Position());
  // New geometry, Phase 0, a new layout, and a new graphics object and
  // bitmap of the new size; the frame tick renders the sprite again.
  ChangeSize(field_);
  WipeIfIdle();
}

// The interval is set even when Fast is unchanged; the timer is neither
// stopped nor started, so one a wipe has stopped stays stopped.
void TForm2::TrackBar4Change() {
  const std::uint8_t position = LowByte(TrackBar4().Position());
  if (field_.Fast != position) field_.Fast = position;
  form1_->Timer1().SetInterval(SnowTimerInterval(field_.Fast));
}

void TForm2::CheckBox1Click() { field_.Key_Exit = CheckBox1().Checked(); }

void TForm2::CheckBox2Click() { field_.Rands_Algorithm = CheckBox2().Checked(); }

void TForm2::Button1Click() {
  StopSnow();
  field_.Phase = 0;
  form1_->UpAlgorithm();
  field_.WipeInterval = kWipeIntervalSettings;
  form1_->StartWipe();
}

// A failed write shows its error box inside SaveSettings; the window goes on.
void TForm2::Button2Click() { SaveSettings(field_, platform_.GetRegistry(), platform_.GetErrorBox()); }

// The exit wipe at the interval it finds; the saver closes when it ends.
void TForm2::Button3Click() {
  field_.ExitPending = true;
  StopSnow();
  form1_->StartWipe();
}

void TForm2::FormKeyDown(std::uint16_t& Key) {
  if (Key != kVirtualKeyEscape) return;
  Key = 0;
  Close();
}

void TForm2::FormClose() {
  field_.ExitPending = true;
  StopSnow();
  form1_->StartWipe();
}

void TForm2::Close() {
  FormClose();
  window_->Hide();
}

void TForm2::StopSnow() { form1_->Timer1().SetEnabled(false); }

// 30 means no wipe of this window runs: start one at 15 ms a step. While one
// runs, its end switches the snow back on and no second strip is needed.
void TForm2::WipeIfIdle() {
  if (field_.WipeInterval != kWipeIntervalNormal) return;
  field_.WipeInterval = kWipeIntervalSettings;
  form1_->StartWipe();
}

}  // namespace ollindra
