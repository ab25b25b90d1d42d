#include "saver/SaverWindow.h"

#include <stdexcept>

#include "settings/SettingsTable.h"

namespace ollindra {

std::unique_ptr<RunningSaver> MakeSaverWindow(SettingsStore& store, Platform& platform) {
  return std::make_unique<SaverWindow>(store, platform);
}

SaverWindow::SaverWindow(SettingsStore& store, Platform& platform)
    : store_(store), platform_(platform), monitors_(*this, platform, settings_) {
  window_ = platform_.NewSaverWindow(*this);
  if (!window_ || !window_->IsOpen()) throw std::runtime_error("the saver window could not be opened");
  timer_ = platform_.NewTimer(kSnowTimerDesignInterval, [this] { OnSnowTimer(); });
  if (!timer_) throw std::runtime_error("the snow timer could not be made");
  StartUp();
}

// A saver that did not finish (its loop ended by a signal, or by a failure
// nothing expected) still leaves no snow behind and no flag set. The
// monitors (their strips first) go after this, before the snow timer and
// the window.
SaverWindow::~SaverWindow() {
  if (!flagSet_) return;
  monitors_.RepaintAll();
  platform_.SetScreenSaverRunning(false);
}

void SaverWindow::StartUp() {
  store_.Load(settings_);
  const std::uint64_t startSeed = platform_.ClockSeed();
  // On a desktop of its own, the user's wallpaper goes down before the first
  // flake does.
  backdrops_ = LayBackdrops(platform_);
  timer_->SetInterval(SnowTimerInterval(settings_.Fast));
  settingsWipe_ = false;
  monitors_.Start(startSeed);
  platform_.SetScreenSaverRunning(true);
  flagSet_ = true;
}

// --- One tick ------------------------------------------------------------------

void SaverWindow::OnSnowTimer() {
  monitors_.Step();
  if (stepObserver_) stepObserver_();
}

void SaverWindow::UpScreen(MonitorSnow& monitor) {
  monitors_.LayOut(monitor);
  if (monitors_.Leads(monitor)) timer_->SetEnabled(false);
  monitors_.StartStrip(monitor, StripInterval());
}

void SaverWindow::WipeEnded(MonitorSnow& monitor) {
  if (exitPending_) {
    if (!monitors_.WipingBesides(monitor)) RequestExit();
  } else if (monitors_.Leads(monitor)) {
    timer_->SetEnabled(true);
  }
  if (monitors_.Leads(monitor)) settingsWipe_ = false;
}

// --- A key press: the exit road ----------------------------------------------------

void SaverWindow::HandleKey(Key key) {
  if (settings_.Key_Exit || key == Key::Escape) RequestExit();
}

void SaverWindow::RequestExit() {
  if (!IsOpen()) return;
  if (exitPending_)
    Finish();
  else
    RefuseAndWipe();
}

// In run mode the last of these wipes to end closes the saver; with no
// monitor to wipe, the wipe is over as it starts.
void SaverWindow::RefuseAndWipe() {
  for (int i = 0; i < monitors_.Count(); ++i) UpScreen(monitors_.At(i));
  if (!settingsMode_) exitPending_ = true;
  if (exitPending_ && monitors_.Count() == 0) Finish();
}

// Ending with a wipe still on its way down, or after a strip the system
// moved without uncovering what it left, would leave snow on the user's
// desktop: every monitor is repainted first, whatever the strips did.
void SaverWindow::Finish() {
  monitors_.RepaintAll();
  platform_.SetScreenSaverRunning(false);
  flagSet_ = false;
  window_->Destroy();
}

void SaverWindow::WipeAndExit() {
  exitPending_ = true;
  timer_->SetEnabled(false);
  monitors_.StartWipe(StripInterval());
  if (monitors_.Count() == 0) Finish();
}

// --- A settings change ---------------------------------------------------------------

void SaverWindow::ApplySize() {
  timer_->SetEnabled(false);
  monitors_.ChangeSize();
  WipeIfIdle();
}

void SaverWindow::ApplyPatternSetting() {
  timer_->SetEnabled(false);
  monitors_.LayOutAll();
  WipeIfIdle();
}

void SaverWindow::ApplySpeed() { timer_->SetInterval(SnowTimerInterval(settings_.Fast)); }

void SaverWindow::LayOutAndWipe() {
  timer_->SetEnabled(false);
  monitors_.LayOutAll();
  StartSettingsWipe();
}

void SaverWindow::StartSettingsWipe() {
  settingsWipe_ = true;
  monitors_.StartWipe(StripInterval());
}

// While a settings wipe runs, its end switches the snow back on and no
// second strip is needed.
void SaverWindow::WipeIfIdle() {
  if (!settingsWipe_) StartSettingsWipe();
}

// --- A change of the monitors ----------------------------------------------------------

void SaverWindow::ChangeMonitors() {
  timer_->SetEnabled(false);
  // Backdrops for the new set of monitors.
  backdrops_.clear();
  backdrops_ = LayBackdrops(platform_);
  monitors_.Relist();
  monitors_.StartWipe(StripInterval());
}

// --- Visibility --------------------------------------------------------------------------

void SaverWindow::OnVisibilityChange(bool seen) {
  if (seen == seen_) return;
  seen_ = seen;
  if (seen)
    ReleaseTimers();
  else
    HoldTimers();
}

void SaverWindow::HoldTimers() {
  snowHeldRunning_ = timer_->Enabled();
  timer_->SetEnabled(false);
  monitors_.HoldStrips();
}

void SaverWindow::ReleaseTimers() {
  if (snowHeldRunning_) timer_->SetEnabled(true);
  snowHeldRunning_ = false;
  monitors_.ReleaseStrips();
}

}  // namespace ollindra
