// SettingsWindow, the settings window's behaviour: five track bars and two check
// boxes that change the running saver at once, a button that lays out anew,
// one that stores the settings, and one that ends the program through a
// wipe. Beside each slider a read-out shows its setting, kept up to date
// whatever changes it (the slider, the program, a random layout). Written
// once over the control interfaces, so the real window and the simulated
// one run the same code.
//
// The window creates the saver window (SaverWindow) inside its own creation, so
// the saver's window is the application's main window: the program ends when
// the saver finishes, which happens when a wipe ends while an exit is pending.
// Closing this window only starts that wipe and hides it. The sliders and
// boxes change the saver's settings value, which every snow field reads, and
// have the saver apply the change; "Save Settings" hands the value to the
// store the saver was given.
//
// It stands above the saver (saver/), which it creates and drives through
// the narrow RunningSaver (saver/RunningSaver.h): the settings, a change
// applied, the exit wipe, the layout observer; never the saver's timer or
// fields. The settings table and store (settings/) lie below both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Controls.h"
#include "platform/ErrorBox.h"
#include "platform/Platform.h"
#include "saver/RunningSaver.h"
#include "settings/SettingsTable.h"

namespace ollindra {

// The window's lower edge stands this far above the bottom of the screen.
constexpr int kSettingsWindowBottomGap = 50;
constexpr int kSettingsWindowBorder = 8;
constexpr const char* kSettingsWindowCaption = "Ollindra Screensaver Settings";
constexpr const char* kSettingsWindowFailed = "The settings window could not be opened.";

class SettingsWindow final : public FormEvents {
 public:
  // One control of the form's design.
  struct ControlDesign {
    ControlKind kind;
    PixelRect place;
    // The caption; null for a slider.
    const char* caption;
    // The setting a slider shows (its range is the slider's) or a check box
    // switches; null for buttons and labels.
    const SettingRow* setting;
    bool captionLeft;                   // a check box whose caption stands left of the box
    void (SettingsWindow::*handler)();  // OnChange / OnClick; null for a label
  };
  // The controls in tab order, then the labels (which take no focus).
  static const std::array<ControlDesign, 15> kControls;
  // The window as designed: its caption, the controls' extent and the
  // inner border.
  static FormDesign Design();

  // Builds the form and its controls (each slider at the minimum of its
  // range, the check boxes clear), runs StartUp and shows the window. The
  // saver it creates loads its settings from `store`, where Save keeps them.
  // A form the system cannot make: one error box says so ("The settings
  // window could not be opened.") and nothing else happens, no saver, no
  // settings read or written; Opened() is then false and the program is to
  // end. store, platform, forms and errors must outlive it.
  SettingsWindow(SettingsStore& store, Platform& platform, FormFactory& forms, ErrorBox& errors);
  ~SettingsWindow() override;
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // --- Event handlers -----------------------------------------------------
  // Creates the saver window, places this one, shows the settings on the
  // controls and switches the saver to settings mode.
  void StartUp();
  // Algorithm, Transparent, Color_s: a new layout and a wipe if none of this
  // window's wipes runs (RunningSaver::ApplyPatternSetting).
  void OnAlgorithmChange();
  void OnOpacityChange();
  void OnColorChange();
  // Size: new geometry, layout and drawing objects, and a wipe if idle
  // (RunningSaver::ApplySize).
  void OnSizeChange();
  // Fast: only the snow timer's interval (RunningSaver::ApplySpeed).
  void OnSpeedChange();
  void OnAnyKeyClick();  // Key_Exit
  void OnRandomClick();  // Rands_Algorithm
  void OnUpScreenClick();  // "UpScreen": a new layout and a wipe, always (LayOutAndWipe)
  void OnSaveClick();      // "Save Settings"
  // "Close", and the start of every close: the exit wipe, at the interval
  // it finds; the saver ends when it does.
  void OnCloseClick();
  // Escape closes the window and is consumed (true); other keys go on.
  bool HandleKey(Key key);

  // Closes the window, whatever the source (Escape, the close box, Alt+F4,
  // the system menu): the exit wipe (OnCloseClick), then hide.
  void Close();

  // --- Components -------------------------------------------------------------
  // Whether the form could be made; without it nothing else was.
  bool Opened() const { return window_ != nullptr; }
  // The saver it created (a SaverWindow), as this window drives it.
  RunningSaver& Saver() { return *saver_; }
  FormWindow& Window() { return *window_; }
  TrackBar& AlgorithmSlider() { return SliderFor(kAlgorithmSetting); }
  TrackBar& SizeSlider() { return SliderFor(kSizeSetting); }
  TrackBar& OpacitySlider() { return SliderFor(kOpacitySetting); }
  TrackBar& SpeedSlider() { return SliderFor(kSpeedSetting); }
  TrackBar& ColorSlider() { return SliderFor(kColorSetting); }
  CheckBox& AnyKeyBox() { return BoxFor(kAnyKeySetting); }
  CheckBox& RandomBox() { return BoxFor(kRandomSetting); }
  // The slider that shows a byte setting, the box that switches a switch.
  TrackBar& SliderFor(const SettingRow& setting) { return *sliders_[RowIndex(setting)]; }
  CheckBox& BoxFor(const SettingRow& setting) { return *boxes_[RowIndex(setting)]; }

  // --- FormEvents -------------------------------------------------------------
  bool OnKeyDown(Key key) override { return HandleKey(key); }
  void OnCloseRequest() override { Close(); }

 private:
  void AddControl(const ControlDesign& control);
  void PlaceWindow();
  // The saver's settings, which the controls show and change.
  Settings& Current() { return saver_->CurrentSettings(); }
  // Every slider's read-out shows its setting as it is now: the number the
  // registry stores, which is not the bar's position where the setting lies
  // outside the bar's range (Transparent 0) or where a random layout picked
  // the pattern (Algorithm).
  void ShowValues();
  // The one behaviour of the algorithm, opacity and colour sliders.
  void SliderChange(const SettingRow& setting);
  static std::size_t RowIndex(const SettingRow& setting) { return static_cast<std::size_t>(&setting - kSettings.data()); }

  SettingsStore& store_;
  Platform& platform_;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<RunningSaver> saver_;
  // By the row of the setting they show, as in kSettings; owned by window_.
  std::array<TrackBar*, kSettings.size()> sliders_{};
  std::array<CheckBox*, kSettings.size()> boxes_{};
};

}  // namespace ollindra
