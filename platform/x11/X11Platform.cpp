/*
 * Runs a saver window on one target window from Xlib events, timers and signals. DispatchEvents
 * hands queued events to HandleEvent, both before a wait and when the connection turns readable.
 * Size and monitor events only set a flag, and ApplyDisplayChange acts on it once the queue is
 * empty. monitors_ is filled only for a root that is not the hack's own window; its first entry is
 * the origin that ties root to screen coordinates. NewSaverWindow must come before RunMessageLoop,
 * which otherwise returns at once.
 */
#include "platform/x11/X11Platform.h"

#include <X11/extensions/Xrandr.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>

#include "platform/x11/RootMonitors.h"
#include "platform/x11/TargetScreen.h"
#include "platform/x11/X11RootStrip.h"
#include "platform/x11/X11SaverWindow.h"
#include "platform/x11/X11StripWindow.h"

namespace ollindra::x11 {

namespace {

// One round trip a second.
constexpr std::uint64_t kPowerCheckUs = 1000000;

}  // namespace

std::unique_ptr<X11Platform> X11Platform::Open(XConnection& x, const DrawTarget& target,
                                               std::optional<std::uint64_t> seed, std::string* why) {
  const std::optional<OpenedTarget> opened = OpenTarget(x, target, why);
  if (!opened) return nullptr;
  return std::unique_ptr<X11Platform>(new X11Platform(x, *opened, seed));
}

X11Platform::X11Platform(XConnection& x, const OpenedTarget& target, std::optional<std::uint64_t> seed)
    : x_(x),
      screen_(x, target.window, target.width, target.height),
      ownWindow_(target.own),
      stripPixel_(target.stripPixel),
      deleteWindow_(target.deleteWindow),
      seed_(seed),
      laidOutWidth_(target.width),
      laidOutHeight_(target.height),
      power_(x.Dpy()) {
  // Errors recorded before this point count as known, so CheckErrors speaks only of later ones.
  errorsSeen_ = x_.ErrorCount();
  if (!ownWindow_ && TargetIsRoot()) {
    // Told of every change of the screen, and from RandR 1.2 on of the
    // outputs and their places.
    int error = 0, major = 0, minor = 0;
    if (XRRQueryExtension(x_.Dpy(), &randrEventBase_, &error) && XRRQueryVersion(x_.Dpy(), &major, &minor)) {
      const bool outputs = major > 1 || (major == 1 && minor >= 2);
      XRRSelectInput(x_.Dpy(), Target(),
                     RRScreenChangeNotifyMask | (outputs ? RRCrtcChangeNotifyMask | RROutputChangeNotifyMask : 0));
    } else {
      // The base may have been stored before the version query failed; -1 keeps HandleEvent from
      // matching event types against it.
      randrEventBase_ = -1;
    }
    // This leaves at least one entry even when no monitor is reported, so a non-empty monitors_
    // serves elsewhere as the test for drawing on the root.
    ReadMonitors();
  }
  loop_.AddSource({ConnectionNumber(x_.Dpy()), [this] { PrepareEvents(); },
                   [this](bool readable) {
                     if (readable) DispatchEvents();
                   }});
}

X11Platform::~X11Platform() {
  // Left to the members' own destruction, the overlay would go only after the hack's window had
  // been destroyed.
  overlay_.reset();
  if (ownWindow_) XDestroyWindow(x_.Dpy(), Target());
  XSync(x_.Dpy(), False);
}

// Shifts the list so that its first corner is (0, 0): monitors with left edges 1920 and 0, in that
// order, come out at 0 and -1920.
std::vector<PixelRect> X11Platform::Monitors() {
  if (monitors_.empty()) return Platform::Monitors();
  std::vector<PixelRect> rects;
  for (const PixelRect& m : monitors_) rects.push_back({m.left - OriginX(), m.top - OriginY(), m.width, m.height});
  return rects;
}

std::unique_ptr<Screen> X11Platform::NewMonitorScreen(const PixelRect& rect) {
  if (rect.Empty()) return nullptr;
  // Undoes the shift of Monitors(), so rect must come from the list as it stands now; a new first
  // monitor moves the origin.
  const PixelRect onRoot{rect.left + OriginX(), rect.top + OriginY(), rect.width, rect.height};
  if (monitors_.empty() || onRoot == PixelRect{0, 0, screen_.Width(), screen_.Height()})
    return std::make_unique<TargetScreen>(screen_);
  return std::make_unique<RenderAreaScreen>(x_, Target(), onRoot);
}

bool X11Platform::ReadMonitors() {
  const int width = screen_.Width(), height = screen_.Height();
  std::vector<PixelRect> fields = FieldMonitors(ReadRootMonitors(x_.Dpy(), Target()), width, height);
  if (fields.empty()) fields.push_back({0, 0, width, height});
  // The same rectangles in another order count as a change too, since the first one sets the
  // origin.
  if (fields == monitors_) return false;
  // The vector is assigned in place because X11RootStrip keeps a reference to it.
  monitors_ = std::move(fields);
  return true;
}

void X11Platform::ApplyDisplayChange() {
  if (!displayChangeSeen_) return;
  displayChangeSeen_ = false;
  // ConfigureNotify also comes when a window merely moves, so the size is compared with that of
  // the last layout.
  bool changed = screen_.Width() != laidOutWidth_ || screen_.Height() != laidOutHeight_;
  if (!monitors_.empty() && ReadMonitors()) changed = true;
  if (!changed) return;
  laidOutWidth_ = screen_.Width();
  laidOutHeight_ = screen_.Height();
  if (saverWindow_) saverWindow_->OnDisplayChange();
}

// A child window the server refuses (BadAlloc, or a target that is going)
// is told at once, at the cost of a round trip a wipe.
std::unique_ptr<StripWindow> X11Platform::NewStrip() {
  if (!monitors_.empty()) return std::make_unique<X11RootStrip>(x_.Dpy(), Target(), stripPixel_, monitors_);
  // The trap must precede the strip: it syncs first, so Failed() counts only errors from creating
  // the strip.
  ErrorTrap trap(x_);
  auto strip = std::make_unique<X11StripWindow>(x_.Dpy(), Target(), stripPixel_);
  if (trap.Failed()) return nullptr;
  return strip;
}

// The window enters itself in saverWindow_, but the caller owns it. It refers to loop_ and
// saverWindow_, so it must be destroyed before the platform.
std::unique_ptr<MainWindow> X11Platform::NewSaverWindow(SaverWindowEvents& events) {
  return std::make_unique<X11SaverWindow>(x_.Dpy(), ownWindow_ ? Target() : None, loop_, events, &saverWindow_);
}

bool X11Platform::CanDraw(std::string* why) {
  XWindowAttributes attributes;
  bool found = false;
  {
    ErrorTrap trap(x_);
    found = XGetWindowAttributes(x_.Dpy(), Target(), &attributes) != 0 && !trap.Failed();
  }
  // The attributes are filled only when found is true, so that test has to come first.
  if (found && XRenderFindVisualFormat(x_.Dpy(), attributes.visual)) return true;
  *why = found ? "RENDER has no picture format for the window's visual" : "the window went away";
  return false;
}

void X11Platform::RepaintScreen(const PixelRect& rect) {
  // XClearArea takes a zero width or height as "up to the window's edge", so an empty rectangle
  // would clear more than was asked.
  if (targetGone_ || rect.Empty()) return;
  XClearArea(x_.Dpy(), Target(), rect.left + OriginX(), rect.top + OriginY(), static_cast<unsigned>(rect.width),
             static_cast<unsigned>(rect.height), False);
}

// Several hacks start at once under the daemon (one per monitor): the
// process id keeps their snow apart.
std::uint64_t X11Platform::ClockSeed() {
  if (seed_) return *seed_;
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::uint64_t us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_usec);
  // Process 1 flips bit 40 and process 2 bit 41, so two hacks reading the same microsecond still
  // get different seeds.
  return us ^ (static_cast<std::uint64_t>(getpid()) << 40);
}

FrameRateOverlay& X11Platform::ShowFrameRate() {
  if (!overlay_) overlay_ = std::make_unique<FrameRateOverlay>(x_, screen_);
  return *overlay_;
}

int X11Platform::RunMessageLoop() {
  if (!saverWindow_) return 0;
  Display* dpy = x_.Dpy();
  if (ownWindow_) XMapRaised(dpy, Target());
  XFlush(dpy);

  while (!loop_.Ended()) {
    // Looked up before the step, so timers that the saver window holds or resumes on a power
    // change already count for the coming wait.
    const std::optional<std::uint64_t> nextPowerCheck = CheckDisplayPower();
    const std::uint64_t ticks = loop_.Timers().TicksFired();
    loop_.Step(nextPowerCheck);
    CheckErrors();
    if (overlay_ && !loop_.Ended() && loop_.Timers().TicksFired() != ticks) overlay_->Draw();
  }

  // Stopped from outside: the snow goes with the hack, in one request.
  if (loop_.StopSignal() && !ownWindow_ && !targetGone_) XClearArea(dpy, Target(), 0, 0, 0, 0, False);
  XFlush(dpy);
  return 0;
}

// Xlib may have read events already (a round trip in a handler reads all
// that came before its reply): poll() would not see them, so they are
// dispatched before every wait. The requests made go out before it too.
void X11Platform::PrepareEvents() {
  DispatchEvents();
  XFlush(x_.Dpy());
}

void X11Platform::DispatchEvents() {
  Display* dpy = x_.Dpy();
  // Ended() is tested before each event, so those queued behind a close or a destroyed target are
  // left unhandled.
  while (!loop_.Ended() && XPending(dpy) > 0) {
    XEvent event;
    XNextEvent(dpy, &event);
    HandleEvent(event);
    loop_.RunPosted();
    CheckErrors();
  }
  if (loop_.Ended()) return;
  ApplyDisplayChange();
  loop_.RunPosted();
  CheckErrors();
}

void X11Platform::HandleEvent(XEvent& event) {
  const bool onTarget = event.xany.window == Target();
  switch (event.type) {
    case KeyPress:
      // Index 0 asks for the key without modifiers: Shift+A arrives as the same symbol as A.
      if (ownWindow_ && onTarget && saverWindow_) saverWindow_->OnKeyPress(XLookupKeysym(&event.xkey, 0));
      break;
    case ClientMessage:
      if (ownWindow_ && onTarget && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_ && saverWindow_)
        saverWindow_->OnCloseRequest();
      break;
    case ConfigureNotify:
      // xany.window names the window the event was reported to, which can be the parent of the one
      // that changed, so the event's own field is compared.
      if (event.xconfigure.window == Target()) {
        screen_.SetSize(event.xconfigure.width, event.xconfigure.height);
        displayChangeSeen_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == Target()) TargetGone();
      break;
    default:
      // RandR's event numbers are given out by the server at run time, so they cannot be case
      // labels.
      if (randrEventBase_ >= 0 &&
          (event.type == randrEventBase_ + RRScreenChangeNotify || event.type == randrEventBase_ + RRNotify)) {
        // Refreshes Xlib's own record of the screen's size; screen_ takes its size from
        // ConfigureNotify.
        XRRUpdateConfiguration(&event);
        displayChangeSeen_ = true;
      }
      break;
  }
}

std::optional<std::uint64_t> X11Platform::CheckDisplayPower() {
  if (!power_.Reported()) return std::nullopt;
  const std::uint64_t now = loop_.NowUs();
  if (now < nextPowerCheckUs_) return nextPowerCheckUs_;
  // Counted from now, not from the missed due time: a look at 5000000 sets the next to 6000000,
  // and a call at 5400000 returns that without asking again.
  nextPowerCheckUs_ = now + kPowerCheckUs;
  const std::optional<bool> on = power_.On();
  // An unknown state leaves the last known one in force.
  if (on && *on != seen_) {
    seen_ = *on;
    if (saverWindow_) saverWindow_->OnVisibilityChange(seen_);
  }
  return nextPowerCheckUs_;
}

void X11Platform::TargetGone() {
  targetGone_ = true;
  loop_.End();
}

// An error on a window the daemon has just destroyed ends the hack quietly;
// any other is a fault worth a line.
void X11Platform::CheckErrors() {
  const unsigned long count = x_.ErrorCount();
  if (count == errorsSeen_) return;
  // Copied before WindowExists, whose trap restores the error count but not the text, so a failed
  // lookup would overwrite the message.
  const std::string last = x_.LastError();
  const bool gone = !ownWindow_ && !x_.WindowExists(Target());
  // Read again because that round trip may have brought in further errors; they share the one line
  // printed.
  errorsSeen_ = x_.ErrorCount();
  if (gone) {
    TargetGone();
    return;
  }
  std::fprintf(stderr, "ollindra: X error: %s\n", last.c_str());
}

}  // namespace ollindra::x11
