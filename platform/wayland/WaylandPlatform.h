// The window system of `ollindra-wayland`: a Wayland compositor behind the
// platform interfaces, on the Linux programs' event loop
// (platform/posix/EventLoop.h).
//
// - Every output the snow falls on (all of them, or those --outputs names)
//   is a monitor with a field of its own: a surface of ours covers it
//   (platform/wayland/OutputSurface.h), transparent but for the snow, so the
//   user's live desktop shows beneath, as on Windows. The monitors lie side
//   by side in a row of the adapter's own screen coordinates, each in its
//   output's own pixels; the one at the origin of the compositor's layout
//   (else the first the compositor lists), or the first --outputs names,
//   leads. Each monitor's DPI stands for its output's scale (96 at 1x).
// - On GNOME, whose shell shows black beneath a full-screen window, the
//   user's wallpaper lies beneath the snow in each surface's buffer instead
//   (platform/wayland/WallpaperLoader.h), painted as the backdrop paints it.
// - Sprites are composited into each output's snow layer in memory, by the
//   code the simulated desktop shares; the wipe strips are memory strips
//   (platform/MemoryStrip.h) laid over the layers: the band a strip leaves
//   is made transparent again, which wipes the snow there.
// - Keys reach the saver window from any seat's keyboard while a surface of
//   ours has the focus; a full-screen window's close, or a layer surface the
//   compositor closes on an output that stays, is its close request.
// - An output added, removed, or changed in mode or scale (or a surface the
//   compositor closed) lays the fields out anew through the saver window's
//   display change, once for the changes that come together. With no
//   output left, the last leader's size stands in, drawn on by no one.
// - When no surface of ours gets frame callbacks any more (the outputs off,
//   a lock screen over them), the saver window hears that no one sees the
//   snow, and again when one comes back.
// - While something else holds the keyboard the layer surfaces claim (a
//   lock screen: platform/wayland/KeyboardClaim.h), the snow shows nothing
//   and the saver window hears that no one sees it; when the keyboard comes
//   back the saver window closes, its snow never shown again. The
//   full-screen windows hear of GNOME's lock from the shell itself
//   (platform/wayland/ScreenShield.h), to the same end.
// - The compositor's events, the timers and the stop signals (SIGTERM,
//   SIGINT) are one loop; a connection that breaks ends it.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryStrip.h"
#include "platform/Platform.h"
#include "platform/posix/EventLoop.h"
#include "platform/wayland/OutputSurface.h"
#include "platform/wayland/KeyboardClaim.h"
#include "platform/wayland/OutputWatch.h"
#include "platform/wayland/SeatKeyboard.h"
#include "platform/wayland/SnowLayer.h"
#include "platform/wayland/WallpaperLoader.h"
#include "platform/wayland/WaylandGlobals.h"

namespace ollindra::wayland {

class WaylandSaverWindow;
class ScreenShield;

// How a start that fails is reported: the message, and the exit code.
struct OpenFailure {
  std::string message;
  int exitCode = 1;
};

// Exit codes: a display that cannot be used, and a command line that names
// no output there.
constexpr int kExitNoDisplay = 1;
constexpr int kExitNoSuchOutput = 2;

// Connects to the display the environment names (WAYLAND_DISPLAY, or a
// socket handed over in WAYLAND_SOCKET); null with *failure filled
// (kExitNoDisplay) when it names none or that one cannot be reached.
wl_display* ConnectToDisplay(OpenFailure* failure);
// Why a connection whose dispatch failed broke: the compositor refused a
// request (a protocol error, named), or the socket failed.
std::string BrokenConnection(wl_display* display);

struct WaylandChoices {
  // The outputs that get snow, by name, the first leading; empty: all.
  std::vector<std::string> outputs;
  // A fixed start for the random numbers instead of the clock.
  std::optional<std::uint64_t> seed;
  // Full-screen windows even where the layer shell is offered (the road of
  // compositors without it, taken on purpose).
  bool windowsOnly = false;
};

class WaylandPlatform final : public Platform, private StripHost, private OutputSurface::Events {
 public:
  // Connects to the display the environment names (WAYLAND_DISPLAY), binds
  // the compositor's globals, and lays a surface on every output chosen,
  // waiting until each has its size. Null with *failure filled when there
  // is no display, it lacks what the snow needs (wl_shm; the layer shell
  // or xdg-shell), it has no output, or none of those named.
  static std::unique_ptr<WaylandPlatform> Open(const WaylandChoices& choices, OpenFailure* failure);
  ~WaylandPlatform() override;
  WaylandPlatform(const WaylandPlatform&) = delete;
  WaylandPlatform& operator=(const WaylandPlatform&) = delete;

  // --- Platform ---------------------------------------------------------------
  // The leader's screen.
  Screen& GetScreen() override { return leaderScreen_; }
  std::vector<PixelRect> Monitors() override;
  int MonitorDpi(const PixelRect& monitor) override;
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override;
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override {
    return loop_.NewTimer(intervalMs, std::move(onTick));
  }
  std::unique_ptr<StripWindow> NewStrip() override;
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override;
  // The snow lies over the user's own desktop: no backdrop.
  std::string ThreadDesktopName() override { return ""; }
  Argb SystemDesktopColour() override { return MakeArgb(255, 0, 0, 0); }
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>&) override { return {}; }
  // The layers go transparent there.
  void RepaintScreen(const PixelRect& rect) override { Uncover(rect.left, rect.top, rect.width, rect.height); }
  // Wayland has no such flag.
  void SetScreenSaverRunning(bool) override {}
  std::uint64_t ClockSeed() override;
  void RunLater(std::function<void()> task) override { loop_.RunLater(std::move(task)); }
  // Returns 0 when the saver window closed, 1 when the connection broke
  // (ConnectionLost says why), 0 too when a stop signal ended it.
  int RunMessageLoop() override;

  // SIGTERM and SIGINT end the loop from now on.
  void CatchStopSignals() { loop_.CatchStopSignals(); }
  int StopSignal() const { return loop_.StopSignal(); }
  // Why the connection broke; empty while it holds.
  const std::string& ConnectionLost() const { return lost_; }

 private:
  friend class WaylandSaverWindow;

  // A field: an output's surface, where it lies, its DPI.
  struct Field {
    OutputSurface* surface;
    PixelRect rect;
    int dpi;
  };

  explicit WaylandPlatform(const WaylandChoices& choices);
  bool Connect(OpenFailure* failure);

  // --- The registry ---
  static void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry*, uint32_t name);
  static void OnPing(void* data, xdg_wm_base*, uint32_t serial);
  // The compositor's answer to the question an overdue keyboard claim asks.
  static void OnClaimAnswered(void* data, wl_callback* callback, uint32_t);
  void AskAboutClaim(std::uint64_t nowUs);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void KeyboardChanged(SeatKeyboard& keyboard, KeyboardChange change, wl_surface* surface);
  void OutputDescribed(OutputWatch& output);
  bool Chosen(const OutputWatch& output) const;

  // --- OutputSurface::Events: noted here, acted on after the dispatch ---
  void SurfaceResized(OutputSurface& surface) override;
  void SurfaceClosed(OutputSurface& surface) override;
  void SurfaceCloseRequested(OutputSurface& surface) override;
  void SurfaceShown(OutputSurface& surface) override;

  // --- StripHost ---
  void Uncover(int left, int top, int width, int height) override;
  Argb ShownPixel(int x, int y) const override;
  void ShownRow(int x, int y, int count, Argb* out) const override;
  PixelRect CopyableBox() const override;
  void StripMade(MemoryStrip& strip) override { strips_.push_back(&strip); }
  void StripGone(MemoryStrip& strip) override;
  void StripRepainted(const PixelRect& rect) override;

  // --- The loop ---
  void PrepareRead();
  void AfterWait(bool readable);
  // Whether the coming wait may sleep through the compositor's messages.
  bool QuietWait() const;
  // Dispatches what libwayland has queued; false when the connection broke.
  bool DispatchPending();
  void LoseConnection(const std::string& why);
  // After each dispatch: surfaces closed, outputs gone or new, fields laid
  // out anew (the saver window told), who sees the snow.
  void ApplyChanges();
  void LayOutFields();
  void CheckSeen(std::uint64_t nowUs);
  // Every surface sends what changed.
  void PresentAll();
  // When a surface turns unseen if no callback comes first.
  std::optional<std::uint64_t> NextUnseenCheckUs() const;
  // The latest the coming wait may last: that check, or changes held back
  // that must go (OutputSurface::CommitDueUs).
  std::optional<std::uint64_t> NextWakeUs() const;
  // Runs an event of the window system for the saver window, if open.
  void Deliver(const std::function<void(SaverWindowEvents&)>& event);
  // The shield's connection let go.
  void LoseShield();
  // What the wallpaper's reader sent, taken; the fields' pictures beneath
  // the snow painted anew when it or the fields changed.
  void UpdateBackground();

  WaylandChoices choices_;
  posix::EventLoop loop_;
  WaylandGlobals globals_;
  wl_registry* registry_ = nullptr;
  xkb_context* xkb_ = nullptr;
  std::vector<std::unique_ptr<OutputWatch>> outputs_;  // in the compositor's order
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  std::vector<std::unique_ptr<SeatKeyboard>> keyboards_;
  KeyboardClaim claim_;
  wl_callback* claimQuestion_ = nullptr;
  std::uint64_t claimAskedAtUs_ = 0;
  std::unique_ptr<ScreenShield> shield_;
  // On GNOME's full-screen windows only: the user's background beneath the
  // snow (null elsewhere, where nothing of it is read or kept).
  std::unique_ptr<WallpaperLoader> wallpaper_;
  std::optional<GnomeBackground> background_;
  std::shared_ptr<const Picture> backgroundPicture_;
  bool backgroundDue_ = false;
  posix::EventLoop::SourceId shieldSource_ = 0;
  // Outputs listed before the globals they need were bound, with their
  // versions.
  std::vector<std::uint32_t> pendingOutputs_;
  std::map<std::uint32_t, std::uint32_t> pendingVersions_;
  bool bound_ = false;
  // Outputs gone, not yet let go (their surfaces go first); outputs whose
  // surface the compositor closed while they stayed, which get no other.
  std::vector<std::uint32_t> goneOutputs_;
  std::vector<std::uint32_t> refused_;
  std::vector<Field> fields_;
  // With no field: the last leader's size, on a layer no surface shows.
  std::shared_ptr<SnowLayer> standIn_;
  int standInDpi_ = 96;
  class LeaderScreen final : public Screen {
   public:
    explicit LeaderScreen(WaylandPlatform& platform) : platform_(platform) {}
    int Width() const override;
    int Height() const override;
    std::unique_ptr<Graphics> NewGraphics() override;
    std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;

   private:
    std::shared_ptr<SnowLayer> Layer() const;
    WaylandPlatform& platform_;
  } leaderScreen_{*this};
  // Each strip's way to the layers. A strip made while no output is left,
  // or alive when the last one went, lies over the stand-in layer alone
  // from then on: an output that comes later never shows it (its plain
  // face, held while no one saw it, would sit over the new snow), and its
  // moves uncover nothing there.
  class StripRoute final : public StripHost {
   public:
    StripRoute(WaylandPlatform& platform, bool standIn) : platform_(platform), standIn_(standIn) {}
    void ToStandIn();
    void Uncover(int left, int top, int width, int height) override;
    Argb ShownPixel(int x, int y) const override;
    void ShownRow(int x, int y, int count, Argb* out) const override;
    PixelRect CopyableBox() const override;
    void StripMade(MemoryStrip& strip) override;
    // Its last call: the route goes with it.
    void StripGone(MemoryStrip& strip) override;
    void StripRepainted(const PixelRect& rect) override;

   private:
    WaylandPlatform& platform_;
    bool standIn_;
    MemoryStrip* strip_ = nullptr;
  };
  std::vector<std::unique_ptr<StripRoute>> routes_;
  std::vector<MemoryStrip*> strips_;  // shown on the layers, in creation order
  WaylandSaverWindow* saverWindow_ = nullptr;
  // Changes seen in a dispatch, acted on after it.
  bool layoutDue_ = false;
  std::vector<OutputSurface*> closed_;
  bool seen_ = true;
  bool prepared_ = false;
  // This wait is not ended by the compositor's messages (QuietWait).
  bool quiet_ = false;
  posix::EventLoop::SourceId source_ = 0;
  std::string lost_;
};

}  // namespace ollindra::wayland
