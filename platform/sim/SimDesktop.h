// A simulated desktop that implements Platform for tests and the lab.
//
// - The screen is a MemoryScreen: the desktop picture with whatever was
//   drawn straight onto it (the snow). Windows lie on top of it; a window
//   that moves or closes uncovers the band it leaves, and the desktop beneath
//   repaints it, which removes the snow there, as on a real desktop.
// - Monitors: one, or any layout of several. Coordinates are the system's:
//   the primary monitor's top-left corner is (0, 0), others may lie at
//   negative ones. The screen is the box around every monitor; each monitor
//   shows its own desktop picture, and the rest of the box (no monitor
//   there) the plain colour kOutsideMonitors, which nothing draws on. The
//   layout may change while the saver runs (SetMonitors).
// - Strip windows are memory strips (platform/MemoryStrip.h): they hold
//   their own pixels (the button-face colour until something is copied into
//   them); Screenshot() composes the screen and the shown strips on top, in
//   creation order. The saver window is transparent and never shows.
// - Protected windows (the settings form, platform/sim/SimControls.h) lie
//   above the strips: each covers its rectangle of the screen with the
//   button-face colour while shown, and no sprite draw lands inside it. One
//   that moves or hides uncovers its old rectangle, which the desktop
//   repaints like any other.
// - Timers run on a virtual clock in milliseconds that only AdvanceMs moves,
//   kept by the portable timer queue (platform/TimerQueue.h) as the Linux
//   adapters keep theirs. Due timers fire in time order, timers due at the
//   same moment in the order they were created, so every run from the same
//   seed is the same.
// - After each event (tick, key, close request) the tasks posted with
//   RunLater run, in order, before the next event.
// - Destroying the saver window ends the message loop: no event is
//   dispatched after it (posted tasks still run, as posted messages are
//   delivered before the quit).
// - A timer destroyed inside its own tick stops the program with a message
//   (the queue's rule): a real platform would touch it after the handler
//   returns.
// - The desktop is the user's own ("Default") unless a test names another;
//   backdrop windows lie right above the desktop picture, beneath every
//   other window, and repaint what is uncovered over them. The wallpaper they
//   show is a file read by the picture reader a test or the lab installs,
//   once for every backdrop laid at the same time; a path that names a
//   device is never handed to the reader. The read ends at once, as from a
//   local disk, unless a test holds it: then the backdrops show the colour
//   until the test ends the read, which is one event of the loop.
// - Each monitor has a DPI, 96 unless a test sets another.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryStrip.h"
#include "platform/Platform.h"
#include "platform/TimerQueue.h"
#include "platform/sim/MemoryRegistry.h"
#include "platform/sim/MemoryScreen.h"
#include "platform/sim/RecordingErrorBox.h"

namespace ollindra::sim {

// The strip's plain colour before its first copy (platform/MemoryStrip.h).
using ollindra::kButtonFace;
// Parts of the screen that no monitor shows.
constexpr Argb kOutsideMonitors = MakeArgb(255, 48, 48, 48);

class SimSaverWindow;
class SimBackdrop;

// A picture as read from a file: width x height ARGB pixels, (x, y) at
// index y * width + x.
struct SimPicture {
  int width = 0;
  int height = 0;
  std::vector<Argb> pixels;
};
// Reads the picture in a file; nothing when it cannot (no such file, not a
// picture, a picture too large to take on).
using PictureReader = std::function<std::optional<SimPicture>(const std::string& path)>;

// The platform calls that can fail, each in the way the real adapters fail.
// Calls of one kind are counted together (NewTimer for both timer faults,
// NewStrip for both strip faults).
enum class SimFault {
  MonitorScreen,  // NewMonitorScreen: null, a monitor it cannot draw on
  TimerRefused,   // NewTimer: null, the system refused the timer
  TimerSilent,    // NewTimer: a timer that is there but never ticks
  StripRefused,   // NewStrip: null, the window could not be made
  StripHollow,    // NewStrip: a window that never shows, so it copies nothing
                  // and uncovers nothing as it moves
  SaverWindow,    // NewSaverWindow: a window that is not open
  Bitmap,         // a monitor screen's NewBitmap throws std::bad_alloc
  Draw,           // a monitor's graphics object throws std::bad_alloc from a draw
};

// "The Nth use of a kind of call fails": the faults planned, and the uses
// counted so far.
class SimFaultPlan {
 public:
  // The use-th call (1 = the first) of the fault's kind fails that way; a
  // second fault for the same call and use replaces the first.
  void Add(SimFault fault, int use);
  // One more use of the call `fault` names; the fault planned for it, if any.
  std::optional<SimFault> Use(SimFault kind);
  // Uses of the call `fault` names so far.
  int Uses(SimFault kind) const { return uses_[Call(kind)]; }

 private:
  static int Call(SimFault fault);
  struct Planned {
    SimFault fault;
    int use;
  };
  std::vector<Planned> planned_;
  int uses_[6] = {};
};

// One monitor's screen: its size, and drawing offset to its place and kept
// inside it; its bitmaps and draws fail where the plan says. Made by the
// desktop; it must not outlive it.
class SimMonitorScreen final : public Screen {
 public:
  SimMonitorScreen(MemoryScreen& memory, const PixelRect& rect, SimFaultPlan* faults = nullptr)
      : memory_(memory), rect_(rect), faults_(faults) {}
  int Width() const override { return rect_.width; }
  int Height() const override { return rect_.height; }
  std::unique_ptr<Graphics> NewGraphics() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

  const PixelRect& Rect() const { return rect_; }
  void SetRect(const PixelRect& rect) { rect_ = rect; }

 private:
  MemoryScreen& memory_;
  PixelRect rect_;
  SimFaultPlan* faults_;
};

// A strip as the screenshot sees it: its rectangle and whether it shows.
using SimStripState = MemoryStripState;

class SimDesktop final : public Platform, private StripHost {
 public:
  // What a monitor shows: desktop(x, y) at its own pixel (x, y), 0 <= x <
  // width, 0 <= y < height.
  using MonitorPicture = std::function<Argb(int x, int y, int width, int height)>;

  // One monitor of width x height showing DefaultDesktop.
  SimDesktop(int width, int height);
  // One monitor showing desktop(x, y).
  SimDesktop(int width, int height, std::function<Argb(int, int)> desktop);
  // Several monitors (at least one; a size below 1 counts as 1), each
  // showing DefaultDesktop, or `picture`, at its own size. The primary is
  // the first one at (0, 0), else the first listed, and the layout is moved
  // so that the primary's corner is (0, 0).
  explicit SimDesktop(const std::vector<PixelRect>& monitors, MonitorPicture picture = nullptr);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // --- Platform -------------------------------------------------------------
  Screen& GetScreen() override { return primary_; }
  std::vector<PixelRect> Monitors() override { return monitors_; }
  // The DPI set for the monitor at that rectangle; 96 for any other.
  int MonitorDpi(const PixelRect& monitor) override;
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override;
  Registry* UserDesktopSettings() override { return &registry_; }
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override;
  std::unique_ptr<StripWindow> NewStrip() override;
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override;
  std::string ThreadDesktopName() override { return desktopName_; }
  Argb SystemDesktopColour() override { return systemDesktopColour_; }
  // Reads the wallpaper file with the picture reader, once (none: the colour
  // alone), now or when the test ends the held read.
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>& plans) override;
  void SetScreenSaverRunning(bool running) override { saverRunningCalls_.push_back(running); }
  void RepaintScreen(const PixelRect& rect) override { Uncover(rect.left, rect.top, rect.width, rect.height); }
  std::uint64_t ClockSeed() override { return clockSeed_; }
  void RunLater(std::function<void()> task) override { posted_.push_back(std::move(task)); }
  // Runs the clock until the main window is destroyed, or until LoopLimitMs
  // of virtual time have passed: the exit code when the loop ended, -1 at
  // the limit. Returns 0 at once when no main window is open.
  int RunMessageLoop() override;

  // --- Failures ----------------------------------------------------------------
  // Platform calls that fail on their Nth use (SimFaultPlan).
  void FailOn(SimFault fault, int use) { faults_.Add(fault, use); }
  const SimFaultPlan& Faults() const { return faults_; }
  // Every event is dispatched as a real window procedure is, as a boundary:
  // what escapes it ends the loop with exit code 1, the posted calls
  // dropped, and is named here ("out of memory", an exception's text;
  // empty while nothing failed).
  const std::string& Failure() const { return failure_; }

  // --- The virtual clock -----------------------------------------------------
  std::uint64_t NowMs() const { return now_; }
  // Moves the clock on by ms, firing every timer that falls due on the way.
  // Returns early, with the clock at that moment, when the loop ends.
  void AdvanceMs(std::uint64_t ms);
  // Moves the clock on event by event until done() holds after an event, the
  // loop ends, or limitMs pass; true when done() held.
  bool AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs);
  // Fires exactly the next due timer (the clock jumps to it); false when no
  // timer is running or the loop has ended.
  bool Step();
  void SetClockSeed(std::uint64_t seed) { clockSeed_ = seed; }
  void SetLoopLimitMs(std::uint64_t ms) { loopLimit_ = ms; }
  // Runs after every dispatched event and its posted tasks.
  std::function<void()> afterEvent;

  // --- The user's desktop ------------------------------------------------------
  // The name ThreadDesktopName reports ("Default" at first; "" as if it
  // could not be read).
  void SetDesktopName(std::string name) { desktopName_ = std::move(name); }
  // GetSysColor(COLOR_DESKTOP); black at first.
  void SetSystemDesktopColour(Argb colour) { systemDesktopColour_ = colour | 0xFF000000u; }
  // The wallpaper file SystemParametersInfo would report ("" none), and what
  // reads it.
  void SetWallpaper(std::string path) { wallpaperPath_ = std::move(path); }
  void SetPictureReader(PictureReader reader) { pictureReader_ = std::move(reader); }
  int LiveBackdrops() const { return static_cast<int>(backdrops_.size()); }
  // Held (false at first): each read NewBackdrops starts waits, its
  // backdrops showing the colour, until FinishWallpaperRead.
  void SetWallpaperReadsHeld(bool held) { readsHeld_ = held; }
  int PendingWallpaperReads() const { return static_cast<int>(pendingReads_.size()); }
  // The oldest held read ends, as one event of the loop: the reader runs and
  // every backdrop of that read still alive shows the picture. False when
  // no read is pending.
  bool FinishWallpaperRead();
  // How many times the picture reader has been asked for the wallpaper.
  int WallpaperReads() const { return wallpaperReads_; }
  // The plan of each live backdrop, in creation order.
  std::vector<BackdropPlan> BackdropPlans() const;

  // --- Monitors ------------------------------------------------------------------
  // A new layout (the rules of the constructor): the screen becomes the box
  // around the new monitors and shows their desktop pictures afresh, as after
  // a change of display mode; then the saver window, if open, hears of it as
  // one event of the loop. Windows keep their places.
  void SetMonitors(const std::vector<PixelRect>& monitors);
  // The same change with no display-change message (as Wine gives none for
  // a change made outside it): the saver window hears of it only from the
  // slow check, which compares the monitors with the last ones it reported
  // every kMonitorCheckMs of the clock (at each multiple of it).
  void SetMonitorsUnannounced(const std::vector<PixelRect>& monitors);
  static constexpr std::uint64_t kMonitorCheckMs = 2000;
  // The box around every monitor, in screen coordinates.
  PixelRect VirtualScreen() const;
  // Whether (x, y) lies on some monitor.
  bool OnMonitor(int x, int y) const;
  // The DPI of the monitor listed at `index` (Monitors() order), 96 until
  // set; a later layout keeps it for the index while one is listed there.
  // An index past the last monitor is ignored.
  void SetMonitorDpi(std::size_t index, int dpi);

  // --- Who can see it ------------------------------------------------------------
  // The displays' power (every display on or every one off) and the session
  // (here on the console, or disconnected / on another console). Each change
  // that turns "someone can see the desktop" over reaches the saver window,
  // if open, as one event of the loop.
  void SetDisplaysOn(bool on);
  void SetSessionHere(bool here);
  bool Seen() const { return displaysOn_ && sessionHere_; }
  // What happened while no one could see: timer ticks, and draws on the
  // screen (counted up to now).
  int TicksUnseen() const { return ticksUnseen_; }
  long long DrawsUnseen() const;

  // --- Input -------------------------------------------------------------------
  // A key press on the saver window (ignored when it is not open).
  void PressKey(Key key);
  // The window system's close command on the saver window (Alt+F4).
  void RequestClose();
  // Runs an input event made outside the desktop (a control a test works,
  // platform/sim/SimControls.h) as one event of the loop, followed by the
  // posted tasks and afterEvent. Nothing once the loop has ended.
  void Deliver(const std::function<void()>& event) { Dispatch(event); }

  // --- Protected windows ---------------------------------------------------------
  // The window's outer rectangle from now on; an empty one while it is
  // hidden or gone. Paints it, uncovers what it no longer covers, and keeps
  // the screen's protected areas up to date.
  void PlaceProtectedWindow(const void* window, const PixelRect& rect);

  // --- What happened -----------------------------------------------------------
  MemoryScreen& Memory() { return screen_; }
  const MemoryScreen& Memory() const { return screen_; }
  MemoryRegistry& Reg() { return registry_; }
  RecordingErrorBox& Errors() { return errors_; }
  const std::vector<bool>& ScreenSaverRunningCalls() const { return saverRunningCalls_; }
  bool LoopEnded() const { return loopEnded_; }
  int ExitCode() const { return exitCode_; }
  // The moment the main window was destroyed.
  std::optional<std::uint64_t> ClosedAtMs() const { return closedAt_; }
  int LiveTimers() const { return static_cast<int>(timers_.Live()); }
  int EnabledTimers() const;
  int LiveStrips() const { return static_cast<int>(strips_.size()); }
  // Strips in creation order (bottom to top).
  std::vector<SimStripState> Strips() const;
  // The screen as one sees it: the screen with the shown windows on top.
  // The whole box around the monitors, row by row from its top-left corner
  // (VirtualScreen()).
  Argb ScreenshotPixel(int x, int y) const;
  std::vector<Argb> Screenshot() const;

 private:
  friend class SimSaverWindow;
  friend class SimBackdrop;

  // When the next running timer is due, if at limit or before.
  std::optional<std::uint64_t> NextDueMs(std::uint64_t limit) const;
  // Moves the clock to the next due timer and fires it.
  void FireNext();
  void Dispatch(const std::function<void()>& event);
  // Inside a catch block: the failure being handled ends the loop.
  void EndAfterFailure();
  void RunPosted();
  // What lies beneath the windows repaints the rectangle: the desktop
  // picture, and over it the backdrops.
  void Uncover(int left, int top, int width, int height) override;
  // --- StripHost: the strips are memory strips over the screen ---
  Argb ShownPixel(int x, int y) const override { return ScreenshotPixel(x, y); }
  PixelRect CopyableBox() const override;
  void StripMade(MemoryStrip& strip) override;
  void StripGone(MemoryStrip& strip) override;
  void MainWindowDestroyed();
  void SeenMayHaveChanged(bool wasSeen);
  void ChangeMonitors(const std::vector<PixelRect>& monitors);
  // The slow check falls due before `due` (and within `end`) with the
  // monitors changed unheard: it runs, as one event, and true.
  bool CheckMonitorsBefore(std::uint64_t due, std::uint64_t end);

  // The layout's rules applied: sizes of 1 or more, the primary first at
  // (0, 0).
  static std::vector<PixelRect> Normalised(const std::vector<PixelRect>& monitors);
  // The desktop picture of the whole screen for the current layout.
  std::function<Argb(int, int)> ScreenPicture() const;
  // The wallpaper as the reader gives it, checked; nothing for no path, a
  // device's path, no reader, or what the real loader would refuse.
  std::optional<SimPicture> ReadWallpaper();

  std::vector<PixelRect> monitors_;
  MonitorPicture picture_;
  SimFaultPlan faults_;
  MemoryScreen screen_;
  SimMonitorScreen primary_;
  MemoryRegistry registry_;
  RecordingErrorBox errors_;
  std::uint64_t now_ = 0;
  std::uint64_t clockSeed_ = 1;
  std::uint64_t loopLimit_ = 10ull * 60 * 1000;
  TimerQueue timers_{[this] { return now_ * 1000; }};
  std::vector<MemoryStrip*> strips_;  // live, in creation order
  std::vector<SimBackdrop*> backdrops_;  // live, in creation order
  SimSaverWindow* saverWindow_ = nullptr;
  bool mainCreated_ = false;
  std::deque<std::function<void()>> posted_;
  std::vector<bool> saverRunningCalls_;
  bool loopEnded_ = false;
  int exitCode_ = 0;
  std::string failure_;
  std::optional<std::uint64_t> closedAt_;
  std::string desktopName_ = "Default";
  Argb systemDesktopColour_ = MakeArgb(255, 0, 0, 0);
  std::string wallpaperPath_;
  PictureReader pictureReader_;
  bool readsHeld_ = false;
  int wallpaperReads_ = 0;
  // Held reads, oldest first, each the number its backdrops carry.
  std::deque<std::uint64_t> pendingReads_;
  std::uint64_t nextRead_ = 0;
  std::vector<int> dpis_;
  // The monitors the saver window last heard of.
  std::vector<PixelRect> monitorsHeard_;
  bool displaysOn_ = true;
  bool sessionHere_ = true;
  int ticksUnseen_ = 0;
  long long drawsUnseen_ = 0;
  long long drawCountAtUnseen_ = 0;
};

}  // namespace ollindra::sim
