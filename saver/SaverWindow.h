// SaverWindow, the saver window's behaviour: it holds the settings in use,
// owns the snow timer and the monitors it steps (MonitorSet: one
// MonitorSnow per monitor, each the snow field of its monitor, and the
// wipe strips that sweep them), catches the keyboard, runs the exit through
// a wipe, and stops every timer while no one can see the desktop. Written
// once over Platform, so the real saver and the simulated desktop run the
// same code; where the settings come from is the composer's choice (a
// SettingsStore). The settings window drives it as a RunningSaver.
//
// The road of one tick:
//   snow timer -> SaverWindow::OnSnowTimer -> MonitorSet::Step: for each
//   monitor's field, the engine's FrameTick (render, Draw, advance,
//   completion test) -> on completion that monitor's UpScreen -> the next
//   layout and a wipe strip (WipeStrip) down that monitor. Once every field
//   has stepped, the step observer hears of the tick.
// The strip's own timer moves it down; at the bottom (EndWipe) it either
// ends the saver (an exit is pending and no other monitor's strip still
// runs) or lets that monitor's snow go on.
//
// The exit road: every request to end (an accepted key, the system's close
// command, the end of the exit wipe) goes through RequestExit. The first is
// refused and turned into a wipe of every monitor (RefuseAndWipe), which in
// run mode leaves an exit pending; with an exit pending a request finishes
// the saver (Finish). In settings mode the settings window starts the exit
// wipe itself (WipeAndExit).
//
// A settings change: the settings window writes CurrentSettings() and
// applies it. A new Size or pattern setting (ApplySize, ApplyPatternSetting)
// and "UpScreen" (LayOutAndWipe) stop the snow, lay the monitors out anew
// and wipe them, and the wipe's end starts the snow again; a new speed
// (ApplySpeed) re-times the snow timer alone.
//
// The timer follows the leader rule (MonitorSet::Leads): the leading
// monitor's completed pattern stops the snow timer and its wipe's end
// switches it back on; every other monitor's wipes only its own monitor and
// leaves the timer alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "backdrop/Backdrop.h"
#include "engine/Settings.h"
#include "platform/Platform.h"
#include "saver/MonitorSet.h"
#include "saver/MonitorSnow.h"
#include "saver/RunningSaver.h"
#include "settings/SettingsStore.h"

namespace ollindra {

// The snow timer's design interval, used only until StartUp sets the real
// one.
constexpr std::uint32_t kSnowTimerDesignInterval = 30;
// The step interval of wipe strips: those the saver starts itself, and those
// of a wipe the settings window starts.
constexpr std::uint32_t kWipeIntervalNormal = 30;
constexpr std::uint32_t kWipeIntervalSettings = 15;

class SaverWindow final : public SaverWindowEvents, public RunningSaver, private MonitorSetEvents {
 public:
  // Creates the window and its snow timer, then runs StartUp. The store
  // and the platform must outlive the saver. A window that is not open, or
  // no snow timer, is a saver that cannot run: std::runtime_error naming
  // which, before anything is drawn or the running flag is set.
  SaverWindow(SettingsStore& store, Platform& platform);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // --- One tick -------------------------------------------------------------
  // One tick of the snow timer: the monitors step (MonitorSet::Step), then
  // the step observer hears of it.
  void OnSnowTimer();
  // One monitor's completed pattern, or its part of a refused exit: a new
  // layout of its field and a wipe of that monitor. The leader's also stops
  // the snow timer.
  void UpScreen(MonitorSnow& monitor) override;
  // Called after every tick of the snow timer, once its steps are drawn: a
  // frame-rate read-out counts them.
  void SetStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }

  // --- SaverWindowEvents: keys, the close command, the monitors, the viewer --
  // A key and the system's close command take the exit road (RequestExit).
  void OnKeyDown(Key key) override {
    WhileUnseen([&] { HandleKey(key); });
  }
  void OnCloseRequest() override {
    WhileUnseen([&] { RequestExit(); });
  }
  // The monitors have changed: new backdrops, the monitors listed anew
  // (MonitorSet::Relist) and every monitor wiped. The snow runs again when
  // the leader's wipe ends, unless an exit is pending.
  void OnDisplayChange() override {
    WhileUnseen([&] { ChangeMonitors(); });
  }
  // No one can see the desktop any more (every display off, the session
  // away), or someone can again. Unseen, the snow timer and every strip's
  // timer stop where they are; seen again, they start again from there:
  // the same fields, the same random streams, nothing skipped or drawn
  // twice. The ticks after it come one interval after the return.
  void OnVisibilityChange(bool seen) override;

  // --- RunningSaver: a settings change, and the exit the settings window starts
  Settings& CurrentSettings() override { return settings_; }
  const Settings& CurrentSettings() const { return settings_; }
  void EnterSettingsMode() override { settingsMode_ = true; }
  void SetLayoutObserver(std::function<void()> observer) override {
    monitors_.SetLayoutObserver(std::move(observer));
  }
  void ApplySize() override;
  void ApplyPatternSetting() override;
  void ApplySpeed() override;
  void LayOutAndWipe() override;
  void WipeAndExit() override;

  // --- State, read by the tests and the lab ------------------------------------
  bool Seen() const { return seen_; }
  bool SettingsMode() const { return settingsMode_; }
  // Whether the next wipe's end ends the saver.
  bool ExitPending() const { return exitPending_; }
  // The step interval of the strips started now: faster while a wipe the
  // settings window started runs (until the leader's wipe ends).
  std::uint32_t StripInterval() const { return settingsWipe_ ? kWipeIntervalSettings : kWipeIntervalNormal; }
  bool IsOpen() const { return window_ && window_->IsOpen(); }
  // The snow timer, which steps the monitors (the fuzz driver holds it to
  // let the strips run out).
  Timer& SnowTimer() { return *timer_; }
  // The monitors, their fields and their strips.
  MonitorSet& Monitors() { return monitors_; }
  const MonitorSet& Monitors() const { return monitors_; }
  // The wallpaper laid beneath the snow, one window per monitor, at start
  // and anew at each change of the monitors; none on the user's own desktop
  // (backdrop/Backdrop.h).
  const std::vector<std::unique_ptr<BackdropWindow>>& Backdrops() const { return backdrops_; }

 private:
  // Loads the settings, lays the backdrops, sets up a field for every
  // monitor and starts the snow.
  void StartUp();
  // A monitor's current strip has reached the bottom (MonitorSetEvents):
  // with an exit pending, the last of them requests the exit; otherwise the
  // leader's switches the snow timer back on. The leader's also ends a
  // settings wipe. A strip that did not open ends its wipe from a posted
  // call, which may come while no one can see: on the timers as they were.
  void EndWipe(MonitorSnow& monitor) override {
    WhileUnseen([&] { WipeEnded(monitor); });
  }
  void WipeEnded(MonitorSnow& monitor);

  // --- The exit road ----------------------------------------------------------
  // Key_Exit on: any key requests the exit; off: only Escape does.
  void HandleKey(Key key);
  // Every request to end, whatever its source (an accepted key, the
  // system's close command, the end of the exit wipe): with an exit pending
  // the saver finishes, otherwise the request is refused and wiped.
  void RequestExit();
  // The first request to end: every monitor laid out and wiped; in run
  // mode an exit is then pending.
  void RefuseAndWipe();
  // The end: no snow left behind (MonitorSet::RepaintAll), the system
  // hears that no screen saver runs, and the window is destroyed, which ends
  // the message loop.
  void Finish();

  // OnDisplayChange's work, on the timers as they were.
  void ChangeMonitors();
  // A wipe the settings window asks for: its strips step faster, until the
  // leader's wipe ends; WipeIfIdle starts one only if none runs.
  void StartSettingsWipe();
  void WipeIfIdle();

  // --- Visibility ---------------------------------------------------------------
  // Stops every timer that draws (the snow timer, the strips'), keeping
  // whether each ran; and starts again those that ran.
  void HoldTimers();
  void ReleaseTimers();
  // Runs an event that may start timers; while unseen, on the timers as
  // they were, and held again after it.
  template <typename Event>
  void WhileUnseen(Event&& event) {
    if (seen_) {
      event();
      return;
    }
    ReleaseTimers();
    event();
    HoldTimers();
  }

  SettingsStore& store_;
  Platform& platform_;
  Settings settings_;
  std::unique_ptr<MainWindow> window_;
  std::vector<std::unique_ptr<BackdropWindow>> backdrops_;
  std::unique_ptr<Timer> timer_;
  bool exitPending_ = false;
  bool settingsMode_ = false;
  bool settingsWipe_ = false;
  // Whether anyone can see the desktop; while not, whether the snow timer
  // ran when it stopped.
  bool seen_ = true;
  bool snowHeldRunning_ = false;
  // The screen-saver-running flag set by StartUp and not yet cleared.
  bool flagSet_ = false;
  // After the timer and the window, so the strips and the fields go first.
  MonitorSet monitors_;
  std::function<void()> stepObserver_;
};

}  // namespace ollindra
