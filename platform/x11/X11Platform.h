// The window system of the XScreenSaver hack: Xlib and RENDER behind the
// platform interfaces, with one poll loop for X events, timers and signals.
//
// - The screen is the target window: one of the hack's own (-window), the
//   root or the daemon's window (-root), or a given one (-window-id). Snow is
//   drawn onto it with RENDER.
// - A wipe strip is a child window of the target. When it moves on or
//   closes, the X server repaints the band it leaves with the target's
//   background (its background colour or pixmap; on the root, the desktop
//   background), which removes the snow there, as windows beneath repaint
//   on Windows.
// - Timers run on the monotonic clock: the loop sleeps in poll() until the
//   next one is due or an X event or a signal arrives. Due timers fire in
//   time order, those due together in creation order; a late timer ticks
//   once, then one interval on.
// - SIGTERM and SIGINT (the daemon's way to stop a hack, and Ctrl+C) end the
//   loop at once, without a wipe; the snow on a window that is not the
//   hack's own is cleared in one request before it goes.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/RenderScreen.h"
#include "platform/x11/XConnection.h"

namespace ollindra::x11 {

class X11Timer;
class X11Strip;
class X11SaverWindow;

// Where the hack draws.
struct DrawTarget {
  enum Kind {
    OwnWindow,  // a new top-level window, titled "Ollindra"; it takes keys
    Existing,   // the window given in `window` (the root, the daemon's, any)
  } kind = OwnWindow;
  Window window = None;
};

// The size of the hack's own window.
constexpr int kOwnWindowWidth = 800;
constexpr int kOwnWindowHeight = 600;

// An X11 key symbol as the behaviour's key: Escape, or any other.
Key KeyOf(KeySym key);

class X11Platform final : public Platform {
 public:
  // Null with the reason in *why when the target is not a window on this
  // display.
  static std::unique_ptr<X11Platform> Open(XConnection& x, const DrawTarget& target,
                                           std::optional<std::uint64_t> seed, std::string* why);
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  Screen& GetScreen() override { return screen_; }
  // The target is the one monitor: its screen is the target's, whose size
  // follows the window's.
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override;
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override;
  std::unique_ptr<StripWindow> NewStrip() override;
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override;
  // X has no desktops of that kind: the hack always draws on the user's own
  // screen (its window, the root or the daemon's), so it lays no backdrop.
  std::string ThreadDesktopName() override { return ""; }
  Argb SystemDesktopColour() override { return MakeArgb(255, 0, 0, 0); }
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>&) override { return {}; }
  // X has no such flag; the daemon knows it runs a hack.
  void SetScreenSaverRunning(bool) override {}
  std::uint64_t ClockSeed() override;
  void RunLater(std::function<void()> task) override { posted_.push_back(std::move(task)); }
  // Returns 0 when the saver window closed, or the target window went away.
  int RunMessageLoop() override;

  // SIGTERM and SIGINT end the loop from now on (call once, before it runs).
  void CatchStopSignals();
  // The signal that ended the loop, or 0.
  int StoppedBySignal() const { return stopSignal_; }

  Window Target() const { return screen_.Target(); }

 private:
  friend class X11Timer;
  friend class X11Strip;
  friend class X11SaverWindow;

  X11Platform(XConnection& x, Window target, bool own, int width, int height, unsigned long stripPixel,
              std::optional<std::uint64_t> seed);

  std::uint64_t NowUs() const;
  void HandleEvent(XEvent& event);
  void FireDueTimers();
  int MsUntilNextTimer() const;
  void RunPosted();
  void CheckErrors();
  void EndLoop() { loopEnded_ = true; }

  XConnection& x_;
  RenderScreen screen_;
  bool ownWindow_;
  unsigned long stripPixel_;
  Atom deleteWindow_ = None;
  std::optional<std::uint64_t> seed_;

  std::uint64_t nextTimerId_ = 0;
  std::vector<X11Timer*> timers_;  // live, in creation order
  X11SaverWindow* saverWindow_ = nullptr;
  std::deque<std::function<void()>> posted_;
  bool loopEnded_ = false;
  bool targetGone_ = false;
  unsigned long errorsSeen_ = 0;
  int stopSignal_ = 0;
  int signalPipe_[2] = {-1, -1};
};

}  // namespace ollindra::x11
