// SaverWindow, the saver window's behaviour: it sets up the snow engine, owns the
// snow timer that drives the frame tick, catches the keyboard and runs the
// exit through a wipe. Written once over Platform, so the real saver and the
// simulated desktop run the same code.
//
// The road of one tick:
//   snow timer -> SaverWindow::OnSnowTimer -> engine OnSnowTimer (render, Draw,
//   advance, completion test) -> on completion SaverWindow::UpScreen -> the next
//   layout, the snow timer stopped, a wipe strip (WipeStrip) started.
// The strip's own timer moves it down; at the bottom it either closes the
// saver (an exit is pending) or switches the snow timer back on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/FrameTick.h"
#include "engine/SnowField.h"
#include "platform/Platform.h"
#include "saver/Backdrop.h"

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
  // One tick of the snow timer: the engine's frame tick.
  void OnSnowTimer();
  // A completed pattern or a refused close: new layout, snow off, a wipe.
  void UpScreen() override;

  // Requests the window's close, whatever its source (an accepted key, the
  // system's close command, the wipe's end): QueryClose decides; when
  // it allows, OnClosed runs and the window is destroyed, which ends the
  // message loop.
  void Close();

  // --- What the settings window and the strips use ------------------------
  Timer& SnowTimer() { return *timer_; }
  // A new layout (the engine's UpAlgorithm), then the layout observer.
  void UpAlgorithm();
  // Called after every new layout made through UpAlgorithm (and so after
  // every UpScreen): a layout may change a setting (Algorithm, while
  // Rands_Algorithm is on), and what shows the settings follows it.
  void SetLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }
  // Creates a wipe strip stepping every WipeInterval ms; it becomes
  // CurrentStrip. A wipe already running goes on.
  void StartWipe();
  // The most recently started strip while it has not reached the bottom,
  // else null. Only this strip ends the wipe.
  WipeStrip* CurrentStrip() const { return currentStrip_; }
  // Called by a strip whose top has passed the bottom of the screen, after
  // its end actions: it is released once its tick has returned.
  void StripFinished(WipeStrip& strip);
  // Strips that have not been released yet.
  int StripCount() const { return static_cast<int>(strips_.size()); }
  bool IsOpen() const { return window_ && window_->IsOpen(); }
  // The wallpaper laid beneath the snow at start; none on the user's own
  // desktop (saver/Backdrop.h).
  const std::vector<std::unique_ptr<BackdropWindow>>& Backdrops() const { return backdrops_; }

  SnowField& Field() { return field_; }
  Platform& Host() { return platform_; }

  // --- SaverWindowEvents ----------------------------------------------------
  void OnKeyDown(std::uint16_t key) override { HandleKey(key); }
  void OnCloseRequest() override { Close(); }

 private:
  void ReleaseStrip(const WipeStrip* strip);

  SnowField& field_;
  Platform& platform_;
  std::unique_ptr<MainWindow> window_;
  std::vector<std::unique_ptr<BackdropWindow>> backdrops_;
  std::unique_ptr<Timer> timer_;
  std::vector<std::unique_ptr<WipeStrip>> strips_;
  WipeStrip* currentStrip_ = nullptr;
  std::function<void()> layoutObserver_;
  // Deferred releases check it, so one that runs after the form is gone
  // does nothing.
  std::shared_ptr<SaverWindow*> self_;
};

}  // namespace ollindra
