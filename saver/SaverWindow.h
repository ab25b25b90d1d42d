// SaverWindow, the saver window's behaviour: it holds the settings in use,
// keeps one MonitorSnow per monitor (each the snow field of its monitor),
// owns the snow timer that steps them, catches the keyboard and runs the
// exit through a wipe. Written once over Platform, so the real saver and the
// simulated desktop run the same code; where the settings come from is the
// composer's choice (a SettingsStore).
//
// The road of one tick:
//   snow timer -> SaverWindow::OnSnowTimer -> for each monitor's field, the
//   engine's FrameTick (render, Draw, advance, completion test) -> on
//   completion that monitor's UpScreen -> the next layout and a wipe strip
//   (WipeStrip) down that monitor.
// The strip's own timer moves it down; at the bottom it either ends the
// saver (an exit is pending and no other monitor's strip still runs) or lets
// that monitor's snow go on.
//
// The exit road: every request to end (an accepted key, the system's close
// command, the end of the exit wipe) goes through RequestExit. The first is
// refused and turned into a wipe of every monitor (RefuseAndWipe), which in
// run mode leaves an exit pending; with an exit pending a request finishes
// the saver (Finish). In settings mode the settings window starts the exit
// wipe itself (WipeAndExit).
//
// Every monitor is alike but for one rule, which keeps a saver of one
// monitor exactly as it always ran: the first monitor the platform lists
// leads (Leads). Its completed pattern stops the snow timer and its wipe's
// end switches it back on; its field draws from the start seed's random
// stream, is kept across a change of the monitors, and its random pattern
// is the one the settings show. Every other field is stepped on the same
// ticks while no strip of its own sweeps its monitor (sitting one out now
// and then to keep the costly phase-0 ticks of the fields apart), wipes only
// its own monitor and leaves the timer alone, and draws from a stream of its
// own (MonitorStreamSeed); so the first one's timing, draws and random
// numbers are the same whatever the other monitors do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Settings.h"
#include "platform/Platform.h"
#include "backdrop/Backdrop.h"
#include "saver/MonitorSnow.h"
#include "settings/SettingsStore.h"

namespace ollindra {

class WipeStrip;

// The snow timer's design interval, used only until StartUp sets the real
// one.
constexpr std::uint32_t kSnowTimerDesignInterval = 30;
// The step interval of wipe strips: those the saver starts itself, and those
// of a wipe the settings window starts.
constexpr std::uint32_t kWipeIntervalNormal = 30;
constexpr std::uint32_t kWipeIntervalSettings = 15;

class SaverWindow final : public SaverWindowEvents {
 public:
  // Creates the window and its snow timer, then runs StartUp. The store
  // and the platform must outlive the saver.
  SaverWindow(SettingsStore& store, Platform& platform);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // --- Event handlers -----------------------------------------------------
  // Loads the settings, lays the backdrops, sets up a field for every
  // monitor and starts the snow.
  void StartUp();
  // Key_Exit on: any key requests the exit; off: only Escape does.
  void HandleKey(Key key);
  // Every request to end, whatever its source (an accepted key, the
  // system's close command, the end of the exit wipe): with an exit pending
  // the saver finishes, otherwise the request is refused and wiped.
  void RequestExit();
  // One tick of the snow timer: the engine's frame tick of each monitor's
  // field whose monitor no strip of its own sweeps, unless the field sits
  // the tick out to keep its phase-0 tick apart from another's.
  void OnSnowTimer();
  // One monitor's completed pattern, or its part of a refused exit: a new
  // layout of its field and a wipe of that monitor. The leader's also stops
  // the snow timer.
  void UpScreen(MonitorSnow& monitor);
  // The monitors have changed: the leader's field laid out anew on its new
  // screen, a fresh field for each other monitor (those of the old set go,
  // with their strips), and every monitor wiped. The snow runs again when
  // the leader's wipe ends, unless an exit is pending.
  void OnDisplayChange() override;
  // No one can see the desktop any more (every display off, the session
  // away), or someone can again. Unseen, the snow timer and every strip's
  // timer stop where they are; seen again, they start again from there:
  // the same fields, the same random streams, nothing skipped or drawn
  // twice. The ticks after it come one interval after the return.
  void OnVisibilityChange(bool seen) override;
  bool Seen() const { return seen_; }

  // --- What the settings window and the strips use ------------------------
  // The settings every field follows, which the settings window changes.
  Settings& CurrentSettings() { return settings_; }
  const Settings& CurrentSettings() const { return settings_; }
  SettingsStore& Store() { return store_; }
  Timer& SnowTimer() { return *timer_; }
  // The settings window runs the saver from now on: a refused exit no
  // longer leaves an exit pending.
  void EnterSettingsMode() { settingsMode_ = true; }
  bool SettingsMode() const { return settingsMode_; }
  // Whether the next wipe's end ends the saver.
  bool ExitPending() const { return exitPending_; }
  // The exit the settings window starts: snow off, an exit pending, and a
  // wipe of every monitor at the interval in use.
  void WipeAndExit();
  // A new layout of every field (the engine's UpAlgorithm), then the layout
  // observer.
  void UpAlgorithm();
  // Called after every new layout of the leader's field (every UpScreen,
  // ChangeSize and display change): a random layout picks the pattern the
  // settings show.
  void SetLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }
  // Called after every tick of the snow timer, once its steps are drawn: a
  // frame-rate read-out counts them.
  void SetStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }
  // A change of Size, with the snow timer stopped: every field gets the new
  // geometry, a new layout and new drawing objects (the engine's ChangeSize).
  void ChangeSize();
  // Creates a wipe strip on every monitor, each stepping every
  // StripInterval() ms; each becomes its monitor's current strip. Wipes
  // already running go on.
  void StartWipe();
  // A wipe the settings window starts: its strips step faster, until the
  // leader's wipe ends.
  void StartSettingsWipe();
  // Whether a wipe the settings window started still runs (on the leader).
  bool SettingsWipeRunning() const { return settingsWipe_; }
  // The step interval of the strips started now.
  std::uint32_t StripInterval() const { return settingsWipe_ ? kWipeIntervalSettings : kWipeIntervalNormal; }
  // The leader's current strip: the most recently started one while it has
  // not reached the bottom, else null.
  WipeStrip* CurrentStrip() const { return monitors_.front()->CurrentStrip(); }
  // Whether any monitor's current strip is still on its way down.
  bool Wiping() const;
  // Called by a monitor's current strip when it reaches the bottom: with an
  // exit pending, the last of them requests the exit; otherwise the
  // leader's switches the snow timer back on. The leader's also ends a
  // settings wipe.
  void EndWipe(MonitorSnow& monitor);
  // Called by a strip whose top has passed the bottom of its monitor, after
  // its end actions: it is released once its tick has returned.
  void StripFinished(WipeStrip& strip);
  // Strips that have not been released yet.
  int StripCount() const { return static_cast<int>(strips_.size()); }
  bool IsOpen() const { return window_ && window_->IsOpen(); }
  // The wallpaper laid beneath the snow, one window per monitor, at start
  // and anew at each change of the monitors; none on the user's own desktop
  // (backdrop/Backdrop.h).
  const std::vector<std::unique_ptr<BackdropWindow>>& Backdrops() const { return backdrops_; }

  Platform& Host() { return platform_; }
  // The monitors' snow, in the order the platform lists the monitors: the
  // leader first.
  int MonitorCount() const { return static_cast<int>(monitors_.size()); }
  MonitorSnow& Monitor(int index) { return *monitors_.at(static_cast<std::size_t>(index)); }
  // The leader's field.
  SnowField& Field() { return monitors_.front()->Field(); }

  // --- SaverWindowEvents ----------------------------------------------------
  void OnKeyDown(Key key) override {
    WhileUnseen([&] { HandleKey(key); });
  }
  void OnCloseRequest() override {
    WhileUnseen([&] { RequestExit(); });
  }
  // and OnDisplayChange above.

 private:
  // The one rule that sets a monitor apart: the first one listed leads.
  bool Leads(const MonitorSnow& monitor) const { return &monitor == monitors_.front().get(); }
  // A field for each monitor the platform lists now from `first` on.
  void AddMonitors(std::size_t first);
  // The geometry and drawing objects of a new field, its random stream, and
  // its first layout, drift rates, parameters and sprite.
  void SetUpField(MonitorSnow& monitor);
  // A new layout of one field, its random pick shown when it leads.
  void LayOut(MonitorSnow& monitor);
  // After any new layout of a field (UpAlgorithm, ChangeSize, a display
  // change): its pattern taken and, for the leader, the layout observer told.
  void Relaid(MonitorSnow& monitor);
  // After a layout of any kind: the leader's pattern is the one the
  // settings hold (a random pick replaces the Algorithm setting).
  void TakePattern(MonitorSnow& monitor);
  // The first request to end: every monitor laid out and wiped; in run
  // mode an exit is then pending.
  void RefuseAndWipe();
  // The end: the system hears that no screen saver runs, and the window is
  // destroyed, which ends the message loop.
  void Finish();
  // A new strip at the top of the monitor, its current strip from now on.
  void StartStrip(MonitorSnow& monitor);
  void ReleaseStrip(const WipeStrip* strip);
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
  // The seed of the leader's random numbers, from which the others' are
  // derived, and the number of further streams handed out so far (a field
  // made after a display change never repeats an earlier field's stream).
  std::uint64_t startSeed_ = 0;
  int streams_ = 0;
  // Declared before the strips, which refer to them, so they go after them.
  std::vector<std::unique_ptr<MonitorSnow>> monitors_;
  std::vector<std::unique_ptr<WipeStrip>> strips_;
  std::function<void()> layoutObserver_;
  std::function<void()> stepObserver_;
  // Deferred releases check it, so one that runs after the form is gone
  // does nothing.
  std::shared_ptr<SaverWindow*> self_;
};

}  // namespace ollindra
