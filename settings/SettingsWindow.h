// TForm2, the settings window's behaviour: five track bars and two check
// boxes that change the running saver at once, a button that lays out anew,
// one that stores the settings, and one that ends the program through a
// wipe. Written once over the control interfaces, so the real window and the
// simulated one run the same code.
//
// The window creates the saver window (TForm1) inside its own creation, so
// the saver's window is the application's main window: the program ends when
// the saver closes, which happens when a wipe ends while an exit is pending.
// Closing this window only starts that wipe and hides it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/SnowField.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "saver/SaverWindow.h"

namespace ollindra {

// The step interval of wipes started from this window.
constexpr std::uint8_t kWipeIntervalSettings = 15;
// The window's lower edge stands this far above the bottom of the screen.
constexpr int kSettingsWindowBottomGap = 50;
constexpr int kSettingsWindowBorder = 8;
constexpr const char* kSettingsWindowCaption = "Ollindra Screensaver Settings";

class TForm2 final : public FormEvents {
 public:
  enum class ControlKind { Label, TrackBar, CheckBox, Button };

  // One control of the form's design.
  struct ControlDesign {
    const char* name;  // the component's name, e.g. "TrackBar2"
    ControlKind kind;
    int number;  // the component's number: TrackBar2 -> 2
    ControlPlace place;
    // The caption; for a track bar the name of the setting it shows, whose
    // range (from the settings table) is the bar's range.
    const char* text;
    bool captionLeft;           // a check box whose caption stands left of the box
    void (TForm2::*handler)();  // OnChange / OnClick; null for a label
  };
  // The controls in tab order, then the labels (which take no focus).
  static const std::array<ControlDesign, 15> kControls;
  // The window as designed: its caption, the controls' extent and the
  // inner border.
  static FormDesign Design();

  // Builds the form and its controls (each track bar at the minimum of its
  // range, the check boxes clear), runs FormCreate and shows the window.
  // field, platform and forms must outlive it.
  TForm2(SnowField& field, Platform& platform, FormFactory& forms);
  ~TForm2() override;
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  // --- Event handlers -----------------------------------------------------
  // Creates the saver window, places this one, shows the settings on the
  // controls and switches the saver to settings mode.
  void FormCreate();
  // Algorithm, Transparent, Color_s: a new layout and a wipe if none of this
  // window's wipes runs.
  void TrackBar1Change();
  void TrackBar3Change();
  void TrackBar5Change();
  // Size: new geometry, layout and drawing objects, and a wipe if idle.
  void TrackBar2Change();
  // Fast: only the snow timer's interval.
  void TrackBar4Change();
  void CheckBox1Click();  // Key_Exit
  void CheckBox2Click();  // Rands_Algorithm
  void Button1Click();    // "UpScreen": a new layout and a wipe, always
  void Button2Click();    // "Save Settings"
  void Button3Click();    // "Close": the exit wipe; the window stays
  // Escape closes the window (and is consumed); other keys go on.
  void FormKeyDown(std::uint16_t& Key);
  // The exit wipe; the window is hidden after it (Close).
  void FormClose();

  // Closes the window, whatever the source (Escape, the close box, Alt+F4,
  // the system menu): FormClose, then hide.
  void Close();

  // --- Components -------------------------------------------------------------
  TForm1& Form1() { return *form1_; }
  FormWindow& Window() { return *window_; }
  TrackBar& TrackBar1() { return *trackBars_[1]; }
  TrackBar& TrackBar2() { return *trackBars_[2]; }
  TrackBar& TrackBar3() { return *trackBars_[3]; }
  TrackBar& TrackBar4() { return *trackBars_[4]; }
  TrackBar& TrackBar5() { return *trackBars_[5]; }
  CheckBox& CheckBox1() { return *checkBoxes_[1]; }
  CheckBox& CheckBox2() { return *checkBoxes_[2]; }

  // --- FormEvents -------------------------------------------------------------
  void OnKeyDown(std::uint16_t& key) override { FormKeyDown(key); }
  void OnCloseRequest() override { Close(); }

 private:
  void AddControl(const ControlDesign& control);
  void PlaceWindow();
  // The one behaviour of TrackBar1, 3 and 5 over the setting bar `number`
  // shows.
  void SliderChange(int number);
  std::uint8_t& SettingOf(int number) { return field_.*settingOf_[number]; }
  void StopSnow();
  void WipeIfIdle();

  SnowField& field_;
  Platform& platform_;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<TForm1> form1_;
  // By component number (index 0 unused); owned by window_.
  std::array<TrackBar*, 6> trackBars_{};
  std::array<std::uint8_t SnowField::*, 6> settingOf_{};
  std::array<CheckBox*, 3> checkBoxes_{};
};

}  // namespace ollindra
