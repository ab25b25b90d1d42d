// The window system as the saver (and the settings window) use it: the
// monitors and a screen for each, timers, the wipe strip, the saver's own
// window, the backdrop, the screen-saver-running flag, a clock seed and
// deferred calls. The saver's settings are not the platform's: its composer
// hands it a SettingsStore (settings/SettingsStore.h). platform/win32 implements it over user32 and
// gdi32; platform/sim implements it as a simulated desktop on a virtual clock.
//
// Threading: every call is made on the window thread, and every callback the
// platform makes (timer ticks, key presses, close requests, deferred calls)
// runs on the window thread too, one event at a time, never nested inside
// another callback of the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Surface.h"
#include "wallpaper/Wallpaper.h"
#include "platform/Keys.h"
#include "platform/Registry.h"

namespace ollindra {

// A window timer (SetTimer / WM_TIMER on Windows).
//
// - It ticks every Interval() milliseconds while enabled; the first tick comes
//   one interval after it was enabled or after its interval changed.
// - Setting the interval it already has changes nothing; a new interval
//   restarts the countdown. An interval of 0 never ticks.
// - Enabling an enabled timer, or disabling a disabled one, changes nothing.
// - Ticks never pile up: a handler that is late gets one tick, not several.
// - The tick handler may stop, restart or re-time its own timer. It must NOT
//   destroy its own timer (nor the object that owns it): the platform still
//   holds the timer when the handler returns. Stop it and release it with
//   Platform::RunLater instead. The portable timer queue of the simulated
//   desktop and the Linux adapters (platform/TimerQueue.h) stops the program
//   when a timer dies inside its own tick.
class Timer {
 public:
  virtual ~Timer() = default;  // stops the timer; no tick after this
  virtual void SetInterval(std::uint32_t ms) = 0;
  virtual std::uint32_t Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

using TimerHandler = std::function<void()>;

// The wipe strip's window: borderless, stays on top of normal windows, filled
// with the system's button-face colour until something is copied into it,
// opaque. It is created hidden, at (0, 0), of size 0 x 0.
//
// A window that moves or closes uncovers the band it leaves; the windows
// beneath repaint it, which removes anything drawn straight onto the screen
// there (the snow). What the strip shows moves with it.
class StripWindow {
 public:
  virtual ~StripWindow() = default;  // closes the window if still open and releases it

  // Places the window: its client area is clientWidth x clientHeight with
  // its top-left corner at (left, top) on the screen (no border, so the
  // window and its client area coincide).
  virtual void SetBounds(int left, int top, int clientWidth, int clientHeight) = 0;
  virtual int Top() const = 0;
  // Moves the window vertically; nothing else about it changes.
  virtual void SetTop(int top) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  virtual void Show() = 0;
  // Takes the window off the screen at once; only the destructor may follow.
  virtual void Close() = 0;

  // A plain copy (BitBlt, SRCCOPY) of the screen rectangle at
  // (srcLeft, srcTop), width x height, as the screen shows it now, into the
  // client area at (0, 0). The real adapter gets the whole screen's device
  // context and releases it inside. Parts of the rectangle outside the
  // virtual screen (the box around every monitor) copy nothing; a failed
  // copy leaves the window as it was.
  virtual void CopyFromScreen(int srcLeft, int srcTop, int width, int height) = 0;
};

// What a backdrop shows and where: the user's wallpaper, placed on one
// monitor by the user's style over the user's desktop colour.
struct BackdropPlan {
  PixelRect monitor;        // screen coordinates
  PixelRect virtualScreen;  // around every monitor; the "span" style fills it
  WallpaperStyle style = WallpaperStyle::Center;
  Argb colour = 0;          // alpha ignored: the backdrop is opaque
};

// A window of ours that covers one monitor with the user's wallpaper,
// beneath every other window of the program. It is there for a saver that
// runs on a desktop of its own, where the user's wallpaper is not: what the
// wipe strip (or any window that moves) uncovers is repainted from it, so
// the snow is wiped back to the wallpaper, not to black. It never takes the
// focus or the keyboard.
//
// It shows the colour until the picture has been read, then the picture,
// scaled once. No wallpaper, a path that names no plain disk file (a device,
// a pipe), a file that is missing, locked or cannot be read as a picture,
// or a picture larger than WallpaperSizeAcceptable allows: the colour alone.
class BackdropWindow {
 public:
  virtual ~BackdropWindow() = default;  // closes the window
  // Whether the picture shows; false: the colour alone (for now, or for good).
  virtual bool ShowsPicture() const = 0;
};

// What the saver window reports to its behaviour.
class SaverWindowEvents {
 public:
  virtual ~SaverWindowEvents() = default;
  // A key press (with key preview: every key press that reaches the window).
  // Mouse input never reaches the saver window.
  virtual void OnKeyDown(Key key) = 0;
  // The window system's close command (system menu close, Alt+F4, WM_CLOSE).
  // The behaviour decides; the window stays open unless it calls Destroy.
  virtual void OnCloseRequest() = 0;
  // The monitors have changed (WM_DISPLAYCHANGE): one was added or removed,
  // or one's size or place changed. Platform::Monitors and the primary
  // screen's size already show the new set. Ignored unless overridden.
  virtual void OnDisplayChange() {}
  // Whether anyone can see the desktop: false once every display is powered
  // off, or the session is disconnected or shown on another console; true
  // again when a display comes back on and the session is here. Reported on
  // every change only. Ignored unless overridden.
  virtual void OnVisibilityChange(bool seen) { (void)seen; }
};

// The saver window: caption "Ollindra", no border, stays on top, white with
// white as its transparent colour key (so nothing of it is ever seen and the
// mouse passes through), key preview on, client area 304 x 222 at (459, 408).
// It is the application's main window: destroying it ends the message loop.
class MainWindow {
 public:
  virtual ~MainWindow() = default;  // destroys the window if still open
  // Destroys the window and ends the message loop (the program then ends
  // with exit code 0). No event reaches the behaviour afterwards. Safe to
  // call from inside any event handler.
  virtual void Destroy() = 0;
  virtual bool IsOpen() const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The primary screen: its size and the objects that draw on it (what the
  // settings window is placed on). Its drawing stays inside the primary
  // monitor.
  virtual Screen& GetScreen() = 0;

  // The monitors as the system has them now, the primary first, each its
  // rectangle in screen coordinates (rcMonitor on Windows): the primary's
  // top-left corner is (0, 0), and a monitor left of or above it has
  // negative coordinates. A platform that knows of one screen only has the
  // primary screen's rectangle alone.
  virtual std::vector<PixelRect> Monitors() {
    return {PixelRect{0, 0, GetScreen().Width(), GetScreen().Height()}};
  }
  // The scale of one monitor that Monitors() lists, in dots per inch: 96 at
  // 100 %, 192 at 200 % (on Windows the monitor's effective DPI, else the
  // screen's). 96 where the platform cannot tell.
  virtual int MonitorDpi(const PixelRect& monitor) {
    (void)monitor;
    return 96;
  }
  // A screen for one monitor that Monitors() lists, the primary included:
  // its size is the monitor's, drawing at (x, y) lands at (rect.left + x,
  // rect.top + y) and never outside the rectangle. The primary's draws
  // exactly as GetScreen() does. Null only for a rectangle the platform
  // cannot draw on.
  virtual std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) = 0;
  // The user's own desktop settings, read only: the wallpaper style and the
  // desktop colour a backdrop follows. Null where there are none.
  virtual Registry* UserDesktopSettings() { return nullptr; }

  // A timer, enabled from creation with the given interval, whose ticks call
  // onTick. The first tick comes no earlier than the message loop runs.
  // Null when the system refuses one (SetTimer fails): a timer that would
  // never tick is not handed out.
  virtual std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) = 0;

  // A new, hidden wipe strip window. Null when the system cannot make the
  // window: one that would show nothing and uncover nothing as it moves is
  // not handed out.
  virtual std::unique_ptr<StripWindow> NewStrip() = 0;

  // Creates the saver window (the main window), which reports to events;
  // events must outlive the window. Shown when the message loop starts. One
  // the system could not make is not open (IsOpen false), and the message
  // loop then returns at once.
  virtual std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) = 0;

  // The name of the desktop the window thread runs on: "Default" for the
  // user's own; Windows runs a saver that locks the session on resume on a
  // desktop of its own, "Screen-saver". Empty when it cannot be read.
  virtual std::string ThreadDesktopName() = 0;
  // The system's desktop colour (GetSysColor(COLOR_DESKTOP)), alpha 255.
  virtual Argb SystemDesktopColour() = 0;
  // Backdrop windows, one for each plan (each monitor), shown at once in the
  // colour. The user's wallpaper (the platform knows where it is:
  // SystemParametersInfo on Windows) is read once for all of them, away from
  // the window thread, so a file that is slow to come (a network share) or
  // never comes holds up neither the snow nor the keys: each window shows the
  // picture when it arrives, as planned. The read may be waited for a short
  // while first, so a picture on a local disk is there before the first
  // flake. Empty from a platform that has no backdrops (one whose desktop
  // name is empty).
  virtual std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>& plans) = 0;

  // Has every window repaint what it shows inside the rectangle (screen
  // coordinates), which removes anything drawn straight onto the screen
  // there: the snow left when the saver ends with a wipe still running.
  virtual void RepaintScreen(const PixelRect& rect) { (void)rect; }

  // Tells the system whether a screen saver runs
  // (SystemParametersInfo SPI_SETSCREENSAVERRUNNING, no profile update).
  virtual void SetScreenSaverRunning(bool running) = 0;

  // A seed for the random generator taken from the clock (the time of day on
  // Windows; a fixed, settable value in the simulation).
  virtual std::uint64_t ClockSeed() = 0;

  // Runs task on the window thread after the event being handled now has
  // returned, in the order posted (PostMessage on Windows). The way to
  // release an object from inside its own timer's tick.
  virtual void RunLater(std::function<void()> task) = 0;

  // Dispatches events until the main window is destroyed and returns the
  // exit code (0). Returns 0 at once when no main window was created.
  virtual int RunMessageLoop() = 0;
};

}  // namespace ollindra
