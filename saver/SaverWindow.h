// SaverWindow, the saver window's behaviour: it sets up the snow engine, one
// snow field per monitor (MonitorSnow), owns the snow timer that drives the
// frame tick, catches the keyboard and runs the exit through a wipe. Written
// once over Platform, so the real saver and the simulated desktop run the
// same code.
//
// The road of one tick:
//   snow timer -> SaverWindow::OnSnowTimer -> for each monitor's field, the
//   engine's FrameTick (render, Draw, advance, completion test) -> on
//   completion that monitor's UpScreen -> the next layout and a wipe strip
//   (WipeStrip) down that monitor.
// The strip's own timer moves it down; at the bottom it either closes the
// saver (an exit is pending and no other monitor's strip still runs) or lets
// that monitor's snow go on.
//
// The primary monitor's field runs exactly as a saver of one monitor does:
// its completed pattern stops the snow timer and its wipe's end switches it
// back on. Every further monitor's field is stepped on the same ticks while
// no strip of its own sweeps its monitor (sitting one out now and then to
// keep the costly phase-0 ticks of the fields apart): its own completed
// pattern wipes its own monitor and leaves the timer alone, so the
// primary's timing, draws and random numbers are the same whatever the
// other monitors do. Each further field draws its random numbers from a
// stream of its own (MonitorStreamSeed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/FrameTick.h"
#include "engine/SnowField.h"
#include "platform/Platform.h"
#include "backdrop/Backdrop.h"
#include "saver/MonitorSnow.h"

namespace ollindra {

class WipeStrip;

// The snow timer's design interval, used only until StartUp sets the real
// one.
constexpr std::uint32_t kSnowTimerDesignInterval = 30;
// The step interval of wipes the saver starts itself.
constexpr std::uint8_t kWipeIntervalNormal = 30;
constexpr std::uint16_t kVirtualKeyEscape = 27;

class SaverWindow final : public SaverWindowEvents, public TickHost {
 public:
  // Creates the window and its snow timer, then runs StartUp. The field
  // and the platform must outlive the form.
  SaverWindow(SnowField& field, Platform& platform);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // --- Event handlers -----------------------------------------------------
  void StartUp();
  // Key_Exit on: any key requests the close; off: only Escape does.
  void HandleKey(std::uint16_t Key);
  // Every close request ends here. With an exit pending the close is
  // allowed; otherwise it is refused and turned into a wipe (UpScreen),
  // which in run mode ends in the close.
  void QueryClose(bool& CanClose);
  // Tells the system that no screen saver runs any more.
  void OnClosed();
  // One tick of the snow timer: the engine's frame tick of the primary
  // monitor's field, then of each further field whose monitor no strip of
  // its own sweeps, unless it sits the tick out to keep its phase-0 tick
  // apart from another's.
  void OnSnowTimer();
  // The primary's completed pattern: new layout, snow off, a wipe of the
  // primary monitor.
  void UpScreen() override;
  // One monitor's completed pattern, or its part of a refused close: a new
  // layout of its field and a wipe of that monitor. Only the primary's stops
  // the snow timer.
  void UpScreen(MonitorSnow& monitor);
  // The monitors have changed: every field laid out anew for the new set
  // (the primary's from its new size, a fresh field for each further
  // monitor; those of the old set go, with their strips) and every monitor
  // wiped. The snow runs again when the primary's wipe ends, unless an exit
  // is pending.
  void OnDisplayChange() override;

  // Requests the window's close, whatever its source (an accepted key, the
  // system's close command, the wipe's end): QueryClose decides; when
  // it allows, OnClosed runs and the window is destroyed, which ends the
  // message loop.
  void Close();

  // --- What the settings window and the strips use ------------------------
  // Every field follows the settings of the primary's (Field()), which the
  // settings window changes: the others take them over at each layout.
  Timer& SnowTimer() { return *timer_; }
  // A new layout of every field (the engine's UpAlgorithm), then the layout
  // observer.
  void UpAlgorithm();
  // Called after every new layout of the primary's field (and so after
  // every UpScreen): a layout may change a setting (Algorithm, while
  // Rands_Algorithm is on), and what shows the settings follows it.
  void SetLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }
  // A change of Size, with the snow timer stopped: every field gets the new
  // geometry, a new layout and new drawing objects (the engine's ChangeSize).
  void ChangeSize();
  // Creates a wipe strip on every monitor, each stepping every WipeInterval
  // ms; each becomes its monitor's current strip. Wipes already running go
  // on.
  void StartWipe();
  // The primary monitor's current strip: the most recently started one while
  // it has not reached the bottom, else null.
  WipeStrip* CurrentStrip() const { return monitors_.front()->CurrentStrip(); }
  // Whether any monitor's current strip is still on its way down.
  bool Wiping() const;
  // Called by a monitor's current strip when it reaches the bottom: with an
  // exit pending, the last of them closes the saver; otherwise the
  // primary's switches the snow timer back on. The primary's also sets
  // WipeInterval back to 30.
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

  // The primary monitor's field.
  SnowField& Field() { return field_; }
  Platform& Host() { return platform_; }
  // The monitors' snow, the primary's first, in the order the platform
  // lists the monitors.
  int MonitorCount() const { return static_cast<int>(monitors_.size()); }
  MonitorSnow& Monitor(int index) { return *monitors_.at(static_cast<std::size_t>(index)); }

  // --- SaverWindowEvents ----------------------------------------------------
  void OnKeyDown(std::uint16_t key) override { HandleKey(key); }
  void OnCloseRequest() override { Close(); }
  // and OnDisplayChange above.

 private:
  // Binds the field to its monitor's screen, then the geometry and the
  // drawing objects.
  void SetUpGeometry(MonitorSnow& monitor);
  // The first layout, the drift rates, the parameters and the first sprite.
  void FirstLayout(SnowField& f);
  // A field for each monitor after the primary that the platform lists now.
  void AddFurtherMonitors();
  void AddMonitor(const MonitorRect& rect);
  // A new layout of one field; a further one takes the settings over first.
  void LayOut(MonitorSnow& monitor);
  // A new strip at the top of the monitor, its current strip from now on.
  void StartStrip(MonitorSnow& monitor);
  void ReleaseStrip(const WipeStrip* strip);

  SnowField& field_;
  Platform& platform_;
  std::unique_ptr<MainWindow> window_;
  std::vector<std::unique_ptr<BackdropWindow>> backdrops_;
  std::unique_ptr<Timer> timer_;
  // The seed of the primary's random numbers, from which the others' are
  // derived, and the number of further streams handed out so far (a field
  // made after a display change never repeats an earlier field's stream).
  std::uint64_t startSeed_ = 0;
  int streams_ = 0;
  // Declared before the strips, which refer to them, so they go after them.
  std::vector<std::unique_ptr<MonitorSnow>> monitors_;
  std::vector<std::unique_ptr<WipeStrip>> strips_;
  std::function<void()> layoutObserver_;
  // Deferred releases check it, so one that runs after the form is gone
  // does nothing.
  std::shared_ptr<SaverWindow*> self_;
};

}  // namespace ollindra
