// The window system of the XScreenSaver hack: Xlib and RENDER behind the
// platform interfaces, with one poll loop for X events, timers and signals.
//
// - The screen is the target window: one of the hack's own (-window), the
//   root or the daemon's window (-root), or a given one (-window-id). Snow is
//   drawn onto it with RENDER.
// - The root drawn on by hand has a field per monitor (RandR's monitors,
//   the primary first and at (0, 0) in screen coordinates); every other
//   target is one monitor, the size of the window.
// - A wipe strip is a child window of the target. When it moves on or
//   closes, the X server repaints the band it leaves with the target's
//   background (its background colour or pixmap), which removes the snow
//   there, as windows beneath repaint on Windows. A window of another
//   client (-window-id) gets a black background first: many toolkits leave
//   theirs None, which the server never repaints. On the root the
//   strip is no window (one would sweep over every other client's window):
//   it clears the band it leaves from the root's background and draws the
//   band below it onto the root, where the clients' windows clip it, as
//   they clip the snow.
// - A target whose size changes, or a root whose monitors change, has its
//   fields laid out anew (SaverWindowEvents::OnDisplayChange), once for
//   the changes that come together.
// - Timers run on the monotonic clock: the loop sleeps in poll() until the
//   next one is due or an X event or a signal arrives. Due timers fire in
//   time order, those due together in creation order; a late timer ticks
//   once, then one interval on.
// - While the display sleeps (DPMS standby, suspend or off, looked up about
//   once a second), the timers are held where they stand and nothing is
//   drawn; at power-up they go on from there. The saver window hears of it
//   as a visibility change.
// - Under the daemon, before the snow, the picture the user's preferences
//   give hacks can be put on the target as its background (PutLoadedImage),
//   so the wipe sweeps back to it.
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

// The size of the hack's own window when nothing else is asked for.
constexpr int kOwnWindowWidth = 800;
constexpr int kOwnWindowHeight = 600;

// Where the hack draws.
struct DrawTarget {
  enum Kind {
    OwnWindow,  // a new top-level window, titled "Ollindra"; it takes keys
    Existing,   // the window given in `window` (the root, the daemon's, any)
  } kind = OwnWindow;
  Window window = None;
  // A window of another client (-window-id): it gets a black background,
  // since its own may be None, which X cannot tell and the wipe needs.
  bool givesBackground = false;
  // The own window's place on the root and its size; with `placed` the
  // window manager is told the user chose the place (else it picks one).
  PixelRect own{0, 0, kOwnWindowWidth, kOwnWindowHeight};
  bool placed = false;
};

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
  // The root's monitors when the target is the root; else the target alone.
  std::vector<PixelRect> Monitors() override;
  // A monitor that covers the whole target draws through the target's
  // screen, whose size follows the window's.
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

  // Runs the image loader `program` WINDOW PIXMAP onto a pixmap the size of
  // the target, then makes that pixmap the target's background and clears
  // the target to it; black instead when the loader fails or has not ended
  // within `timeoutMs`. X events and the stop signals are answered while it
  // runs. False when the loop ended meanwhile (a signal, the target gone).
  bool PutLoadedImage(const std::string& program, int timeoutMs);

  Window Target() const { return screen_.Target(); }

 private:
  friend class X11Timer;
  friend class X11Strip;
  friend class X11RootStrip;
  friend class X11SaverWindow;

  X11Platform(XConnection& x, Window target, bool own, int width, int height, unsigned long stripPixel,
              std::optional<std::uint64_t> seed);

  std::uint64_t NowUs() const;
  void HandleEvent(XEvent& event);
  void FireDueTimers();
  int MsUntilNextTimer() const;
  void RunPosted();
  void CheckErrors();
  // Looks up the display's power state when it is due; holds the timers
  // while it sleeps and releases them when it wakes.
  void CheckDisplayPower();
  void HoldTimers();
  void ReleaseTimers();
  // How long the loop may sleep: until the next timer or power check.
  int MsUntilNextWake() const;
  // Reads the signal pipe after poll() said it is readable: the loop ends.
  void TakeStopSignal();
  void EndLoop() { loopEnded_ = true; }
  // The monitors of the root read anew (root coordinates); whether they
  // changed.
  bool ReadMonitors();
  // After the events that came together: a new layout when the size or the
  // monitors changed.
  void ApplyDisplayChange();
  bool TargetIsRoot() const { return Target() == x_.Root(); }
  int OriginX() const { return monitors_.empty() ? 0 : monitors_.front().left; }
  int OriginY() const { return monitors_.empty() ? 0 : monitors_.front().top; }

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
  // The root's monitors, in root coordinates, the primary first; empty for
  // a target that is not the root.
  std::vector<PixelRect> monitors_;
  int randrEventBase_ = -1;
  // A size or monitor change seen, not yet laid out; the target's size at
  // the last layout.
  bool displayChangeSeen_ = false;
  int laidOutWidth_ = 0;
  int laidOutHeight_ = 0;
  bool displayPower_ = false;  // the server reports the display's power state
  bool held_ = false;          // the display sleeps: timers held
  std::uint64_t heldSinceUs_ = 0;
  std::uint64_t nextPowerCheckUs_ = 0;
};

}  // namespace ollindra::x11
