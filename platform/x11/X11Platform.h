// The window system of the XScreenSaver hack: Xlib and RENDER behind the
// platform interfaces, on the Linux programs' event loop (X events, timers
// and signals in one poll()).
//
// - The screen is the target window (platform/x11/DrawTarget.h): one of the
//   hack's own (-window), the root or the daemon's window (-root), or a
//   given one (-window-id). Snow is drawn onto it with RENDER.
// - The root drawn on by hand has a field per monitor (RandR's monitors,
//   the primary first and at (0, 0) in screen coordinates); every other
//   target is one monitor, the size of the window.
// - A wipe strip is a child window of the target (X11StripWindow); on the
//   root it is a band drawn on the root itself (X11RootStrip).
// - A target whose size changes, or a root whose monitors change, has its
//   fields laid out anew (SaverWindowEvents::OnDisplayChange), once for
//   the changes that come together.
// - Timers run on the monotonic clock (platform/posix/EventLoop.h): due
//   timers fire in time order, those due together in creation order; a late
//   timer ticks once, then one interval on.
// - The display's power state (DPMS) is looked up about once a second; the
//   saver window hears of a change as a change of visibility, and holds its
//   own timers while the display sleeps. With every timer stopped the loop
//   sleeps but for that look.
// - Under the daemon, before the snow, the picture the user's preferences
//   give hacks can be put on the target as its background (PutLoadedImage),
//   so the wipe sweeps back to it.
// - With -fps a read-out of the snow's steps a second stands in the lower
//   left corner (ShowFrameRate).
// - SIGTERM and SIGINT (the daemon's way to stop a hack, and Ctrl+C) end the
//   loop at once, without a wipe; the snow on a window that is not the
//   hack's own is cleared in one request before it goes.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/EventLoop.h"
#include "platform/x11/DisplayPower.h"
#include "platform/x11/DrawTarget.h"
#include "platform/x11/FrameRateOverlay.h"
#include "platform/x11/RenderScreen.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/XConnection.h"

namespace ollindra::x11 {

class X11SaverWindow;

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
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override {
    return loop_.NewTimer(intervalMs, std::move(onTick));
  }
  // Null when the server refuses the strip's window.
  std::unique_ptr<StripWindow> NewStrip() override;
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override;
  // X has no desktops of that kind: the hack always draws on the user's own
  // screen (its window, the root or the daemon's), so it lays no backdrop.
  std::string ThreadDesktopName() override { return ""; }
  Argb SystemDesktopColour() override { return MakeArgb(255, 0, 0, 0); }
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>&) override { return {}; }
  // X has no such flag; the daemon knows it runs a hack.
  void SetScreenSaverRunning(bool) override {}
  // The target's own background put back over the rectangle (a monitor's,
  // in Monitors() coordinates).
  void RepaintScreen(const PixelRect& rect) override;
  std::uint64_t ClockSeed() override;
  void RunLater(std::function<void()> task) override { loop_.RunLater(std::move(task)); }
  // Returns 0 when the saver window closed, or the target window went away.
  int RunMessageLoop() override;

  // Whether RENDER can draw on the target (its visual has a picture
  // format); the reason in *why when not, where snow would never show.
  bool CanDraw(std::string* why);

  // SIGTERM and SIGINT end the loop from now on (call once, before it runs).
  void CatchStopSignals() { loop_.CatchStopSignals(); }
  // The signal that ended the loop, or 0.
  int StoppedBySignal() const { return loop_.StopSignal(); }

  // Runs the image loader `program` WINDOW PIXMAP onto a pixmap the size of
  // the target, then makes that pixmap the target's background and clears
  // the target to it; black instead when the loader fails or has not ended
  // within `timeoutMs`. X events and the stop signals are answered while it
  // runs. False when the loop ended meanwhile (a signal, the target gone).
  bool PutLoadedImage(const std::string& program, int timeoutMs);

  // The frame-rate read-out, made on the first call and drawn from then on
  // after every step of the loop that ticked a timer; the read-out counts
  // the steps it is told of.
  FrameRateOverlay& ShowFrameRate();

  Window Target() const { return screen_.Target(); }

 private:
  X11Platform(XConnection& x, const OpenedTarget& target, std::optional<std::uint64_t> seed);

  // The display server's descriptor as a source of the loop: what Xlib has
  // read is dispatched before each wait, and what came during it after.
  void PrepareEvents();
  void DispatchEvents();
  void HandleEvent(XEvent& event);
  void CheckErrors();
  // Looks up the display's power state when it is due and tells the saver
  // window of a change; the time of the next look, if the server reports
  // the power state.
  std::optional<std::uint64_t> CheckDisplayPower();
  // The target window went away: the loop ends.
  void TargetGone();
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
  Atom deleteWindow_;
  std::optional<std::uint64_t> seed_;

  posix::EventLoop loop_;
  X11SaverWindow* saverWindow_ = nullptr;
  bool targetGone_ = false;
  unsigned long errorsSeen_ = 0;
  // The root's monitors, in root coordinates, the primary first; empty for
  // a target that is not the root.
  std::vector<PixelRect> monitors_;
  int randrEventBase_ = -1;
  // A size or monitor change seen, not yet laid out; the target's size at
  // the last layout.
  bool displayChangeSeen_ = false;
  int laidOutWidth_ = 0;
  int laidOutHeight_ = 0;
  DisplayPower power_;
  bool seen_ = true;  // as last told to the saver window
  std::uint64_t nextPowerCheckUs_ = 0;
  std::unique_ptr<FrameRateOverlay> overlay_;
};

}  // namespace ollindra::x11
