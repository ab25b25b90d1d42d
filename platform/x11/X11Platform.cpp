#include "platform/x11/X11Platform.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xutil.h>
#include <X11/extensions/dpms.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/x11/RootMonitors.h"

namespace ollindra::x11 {

namespace {

// The write end of the signal pipe, for the handler.
volatile int gSignalFd = -1;

void OnStopSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gSignalFd >= 0) (void)!write(gSignalFd, &byte, 1);
  errno = saved;
}

// The hack's own window shows a night-blue gradient, light enough at the
// foot that coloured flakes show on it too; the wipe brings it back.
Pixmap MakeGradient(XConnection& x, Window window, int depth, Visual* visual, int height) {
  Display* dpy = x.Dpy();
  XRenderPictFormat* format = XRenderFindVisualFormat(dpy, visual);
  if (!format || height <= 0) return None;
  constexpr int kTileWidth = 8;  // the tile repeats across the window
  const Pixmap tile = XCreatePixmap(dpy, window, kTileWidth, static_cast<unsigned>(height), static_cast<unsigned>(depth));
  const Picture picture = XRenderCreatePicture(dpy, tile, format, 0, nullptr);
  for (int y = 0; y < height; ++y) {
    XRenderColor c;
    c.red = static_cast<unsigned short>((20 + 20 * y / height) * 257);
    c.green = static_cast<unsigned short>((40 + 60 * y / height) * 257);
    c.blue = static_cast<unsigned short>((90 + 80 * y / height) * 257);
    c.alpha = 0xFFFF;
    XRenderFillRectangle(dpy, PictOpSrc, picture, &c, 0, y, kTileWidth, 1);
  }
  XRenderFreePicture(dpy, picture);
  return tile;
}

unsigned long ButtonFacePixel(Display* dpy, Colormap colormap, unsigned long fallback) {
  XColor colour{};
  colour.red = colour.green = colour.blue = 240 * 257;
  colour.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(dpy, colormap, &colour) ? colour.pixel : fallback;
}

// Black in the window's own colormap; on a visual with an alpha channel
// (a 32-bit window of a toolkit) opaque black, not transparent.
unsigned long OpaqueBlackPixel(Display* dpy, const XWindowAttributes& window, unsigned long fallback) {
  XColor colour{};
  colour.flags = DoRed | DoGreen | DoBlue;
  unsigned long pixel = XAllocColor(dpy, window.colormap, &colour) ? colour.pixel : fallback;
  const Visual* v = window.visual;
  if (v && v->c_class == TrueColor && window.depth > 0 && window.depth <= 32) {
    const unsigned long all = window.depth == 32 ? 0xFFFFFFFFul : (1ul << window.depth) - 1;
    pixel |= all & ~(v->red_mask | v->green_mask | v->blue_mask);
  }
  return pixel;
}

// Clears the rows [top, top + height) of a band on the root, within its
// width, from the root's background; the clients' windows keep theirs.
void ClearRootBand(Display* dpy, Window root, int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return;
  XClearArea(dpy, root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
}

}  // namespace

Key KeyOf(KeySym key) { return key == XK_Escape ? Key::Escape : Key::Other; }

// --- Timers -------------------------------------------------------------------

class X11Timer final : public Timer {
 public:
  X11Timer(X11Platform* platform, std::uint32_t interval, TimerHandler onTick)
      : platform_(platform), id_(platform->nextTimerId_++), interval_(interval), onTick_(std::move(onTick)) {
    Restart();
    platform_->timers_.push_back(this);
  }
  ~X11Timer() override {
    auto& list = platform_->timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  void SetInterval(std::uint32_t ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
  }
  std::uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
  }
  bool Enabled() const override { return enabled_; }

  bool Running() const { return enabled_ && interval_ > 0; }
  // Held at `heldAtUs`, released at `nowUs`: due as long after the release
  // as it was after the hold (one interval at most, for one restarted
  // meanwhile).
  void Resume(std::uint64_t heldAtUs, std::uint64_t nowUs) {
    const std::uint64_t intervalUs = std::uint64_t{interval_} * 1000;
    const std::uint64_t left = dueUs_ > heldAtUs ? dueUs_ - heldAtUs : 0;
    dueUs_ = nowUs + std::min(left, intervalUs);
  }
  std::uint64_t DueUs() const { return dueUs_; }
  std::uint64_t Id() const { return id_; }

  // The next tick one interval after this one was due; a timer that fell
  // behind by more than that starts afresh from now, so ticks never pile up.
  void Fire(std::uint64_t nowUs) {
    dueUs_ += std::uint64_t{interval_} * 1000;
    if (dueUs_ <= nowUs) dueUs_ = nowUs + std::uint64_t{interval_} * 1000;
    onTick_();
  }

 private:
  void Restart() { dueUs_ = platform_->NowUs() + std::uint64_t{interval_} * 1000; }

  X11Platform* platform_;
  std::uint64_t id_;
  std::uint32_t interval_;
  bool enabled_ = true;
  std::uint64_t dueUs_ = 0;
  TimerHandler onTick_;
};

// --- Strip windows --------------------------------------------------------------

class X11Strip final : public StripWindow {
 public:
  explicit X11Strip(X11Platform* platform) : platform_(platform) {
    Display* dpy = platform_->x_.Dpy();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = platform_->stripPixel_;
    // Placed by the hack alone, also on the root under a window manager.
    attributes.override_redirect = True;
    window_ = XCreateWindow(dpy, platform_->Target(), 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect, &attributes);
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(dpy, window_, GCGraphicsExposures, &values);
  }

  ~X11Strip() override {
    Close();
    XFreeGC(platform_->x_.Dpy(), gc_);
  }

  void SetBounds(int left, int top, int clientWidth, int clientHeight) override {
    left_ = left;
    top_ = top;
    width_ = clientWidth;
    height_ = clientHeight;
    if (!closed_)
      XMoveResizeWindow(platform_->x_.Dpy(), window_, left, top, static_cast<unsigned>(std::max(clientWidth, 1)),
                        static_cast<unsigned>(std::max(clientHeight, 1)));
  }
  int Top() const override { return top_; }
  void SetTop(int top) override {
    top_ = top;
    if (!closed_) XMoveWindow(platform_->x_.Dpy(), window_, left_, top);
  }
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }

  void Show() override {
    if (!closed_) XMapRaised(platform_->x_.Dpy(), window_);
  }

  // The server repaints the band the window leaves from the target's
  // background.
  void Close() override {
    if (closed_) return;
    closed_ = true;
    XDestroyWindow(platform_->x_.Dpy(), window_);
  }

  // What lies outside the target, or under another window, is not copied.
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override {
    const int w = std::min(width, width_), h = std::min(height, height_);
    if (closed_ || w <= 0 || h <= 0) return;
    XCopyArea(platform_->x_.Dpy(), platform_->Target(), window_, gc_, srcLeft, srcTop, static_cast<unsigned>(w),
              static_cast<unsigned>(h), 0, 0);
  }

 private:
  X11Platform* platform_;
  Window window_ = None;
  GC gc_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool closed_ = false;
};

// The strip on the root: a band the hack draws on the root itself, so the
// clients' windows clip it as they clip the snow and it never covers them.
// It steps as the window would: the band it leaves is cleared from the
// root's background, and where it stands the root shows the band below it
// (or, until the first copy, the strip's plain colour).
class X11RootStrip final : public StripWindow {
 public:
  explicit X11RootStrip(X11Platform* platform) : platform_(platform) {
    XGCValues values{};
    values.graphics_exposures = False;
    values.subwindow_mode = ClipByChildren;
    values.foreground = platform_->stripPixel_;
    gc_ = XCreateGC(platform_->x_.Dpy(), Root(), GCGraphicsExposures | GCSubwindowMode | GCForeground, &values);
  }
  ~X11RootStrip() override {
    Close();
    XFreeGC(platform_->x_.Dpy(), gc_);
  }

  // The root coordinates of the band follow the monitors as they are now;
  // a later change of the monitors leaves the strip where it is.
  void SetBounds(int left, int top, int clientWidth, int clientHeight) override {
    if (shown_) ClearBand();
    originX_ = platform_->OriginX();
    originY_ = platform_->OriginY();
    left_ = left;
    top_ = top;
    width_ = clientWidth;
    height_ = clientHeight;
    if (shown_) FillBand();
  }
  int Top() const override { return top_; }
  // Clears the rows of the old band that the new one leaves.
  void SetTop(int top) override {
    const int old = top_;
    top_ = top;
    if (!shown_) return;
    if (top > old)
      ClearRows(old, std::min(old + height_, top));
    else if (top < old)
      ClearRows(std::max(top + height_, old), old + height_);
  }
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }

  void Show() override {
    if (shown_ || closed_) return;
    shown_ = true;
    FillBand();
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    if (shown_) ClearBand();
    shown_ = false;
  }

  // The root's own pixels only: what the clients' windows cover is not
  // copied (the root's background stands in for it).
  void CopyFromScreen(int srcLeft, int srcTop, int width, int height) override {
    const int w = std::min(width, width_), h = std::min(height, height_);
    if (!shown_ || w <= 0 || h <= 0) return;
    XCopyArea(platform_->x_.Dpy(), Root(), Root(), gc_, originX_ + srcLeft, originY_ + srcTop,
              static_cast<unsigned>(w), static_cast<unsigned>(h), RootLeft(), RootTop());
  }

 private:
  Window Root() const { return platform_->Target(); }
  int RootLeft() const { return originX_ + left_; }
  int RootTop() const { return originY_ + top_; }
  void ClearRows(int from, int to) {
    ClearRootBand(platform_->x_.Dpy(), Root(), RootLeft(), originY_ + from, width_, to - from);
  }
  void ClearBand() { ClearRows(top_, top_ + height_); }
  void FillBand() {
    if (width_ > 0 && height_ > 0)
      XFillRectangle(platform_->x_.Dpy(), Root(), gc_, RootLeft(), RootTop(), static_cast<unsigned>(width_),
                     static_cast<unsigned>(height_));
  }

  X11Platform* platform_;
  GC gc_ = nullptr;
  int originX_ = 0, originY_ = 0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool shown_ = false;
  bool closed_ = false;
};

// --- The saver window ---------------------------------------------------------------

// With -window the saver window is the hack's own window, which takes keys
// and the window manager's close; elsewhere it has no window of its own
// (keys belong to the daemon) and only ends the loop.
class X11SaverWindow final : public MainWindow {
 public:
  X11SaverWindow(X11Platform* platform, SaverWindowEvents& events) : platform_(platform), events_(events) {
    platform_->saverWindow_ = this;
  }
  ~X11SaverWindow() override {
    Destroy();
    if (platform_->saverWindow_ == this) platform_->saverWindow_ = nullptr;
  }

  void Destroy() override {
    if (!open_) return;
    open_ = false;
    // Gone from the screen at once; the window itself goes with the platform,
    // after the pictures drawn onto it.
    if (platform_->ownWindow_) XUnmapWindow(platform_->x_.Dpy(), platform_->Target());
    platform_->EndLoop();
  }
  bool IsOpen() const override { return open_; }
  SaverWindowEvents& Events() { return events_; }

 private:
  X11Platform* platform_;
  SaverWindowEvents& events_;
  bool open_ = true;
};

// --- The platform -----------------------------------------------------------------

std::unique_ptr<X11Platform> X11Platform::Open(XConnection& x, const DrawTarget& target,
                                               std::optional<std::uint64_t> seed, std::string* why) {
  Display* dpy = x.Dpy();
  if (target.kind == DrawTarget::Existing) {
    XWindowAttributes attributes;
    bool found = false;
    {
      ErrorTrap trap(x);
      found = XGetWindowAttributes(dpy, target.window, &attributes) != 0 && !trap.Failed();
    }
    if (!found) {
      char text[128];
      std::snprintf(text, sizeof text, "there is no window 0x%lx on display '%s'", target.window, DisplayString(dpy));
      *why = text;
      return nullptr;
    }
    if (attributes.c_class != InputOutput) {
      char text[128];
      std::snprintf(text, sizeof text, "window 0x%lx cannot be drawn on (an input-only window)", target.window);
      *why = text;
      return nullptr;
    }
    const unsigned long pixel = ButtonFacePixel(dpy, attributes.colormap, WhitePixel(dpy, x.ScreenNumber()));
    // Its size and its end: this client's own selection on the window,
    // beside whatever its owner selected.
    XSelectInput(dpy, target.window, StructureNotifyMask);
    // X cannot tell whether a window has a background; one whose background
    // is None would keep every flake through a wipe. So a window of another
    // client gets a black one, and starts cleared. The root keeps the
    // desktop's.
    if (target.givesBackground && target.window != x.Root()) {
      XSetWindowBackground(dpy, target.window, OpaqueBlackPixel(dpy, attributes, BlackPixel(dpy, x.ScreenNumber())));
      XClearWindow(dpy, target.window);
    }
    return std::unique_ptr<X11Platform>(new X11Platform(x, target.window, false, attributes.width, attributes.height,
                                                        pixel, seed));
  }

  const int screen = x.ScreenNumber();
  Visual* visual = DefaultVisual(dpy, screen);
  const int depth = DefaultDepth(dpy, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(dpy, screen);
  attributes.event_mask = KeyPressMask | StructureNotifyMask;
  const PixelRect& own = target.own;
  const Window window = XCreateWindow(dpy, x.Root(), own.left, own.top, static_cast<unsigned>(std::max(own.width, 1)),
                                      static_cast<unsigned>(std::max(own.height, 1)), 0, depth, InputOutput, visual,
                                      CWBackPixel | CWEventMask, &attributes);
  if (target.placed) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = own.left;
    hints.y = own.top;
    hints.width = own.width;
    hints.height = own.height;
    XSetWMNormalHints(dpy, window, &hints);
  }
  if (const Pixmap gradient = MakeGradient(x, window, depth, visual, DisplayHeight(dpy, screen))) {
    XSetWindowBackgroundPixmap(dpy, window, gradient);
    XFreePixmap(dpy, gradient);  // the window keeps it
  }
  XStoreName(dpy, window, "Ollindra");
  XClassHint hint{const_cast<char*>("ollindra"), const_cast<char*>("Ollindra")};
  XSetClassHint(dpy, window, &hint);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const unsigned long pixel = ButtonFacePixel(dpy, DefaultColormap(dpy, screen), WhitePixel(dpy, screen));
  std::unique_ptr<X11Platform> platform(
      new X11Platform(x, window, true, std::max(own.width, 1), std::max(own.height, 1), pixel, seed));
  platform->deleteWindow_ = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, window, &platform->deleteWindow_, 1);
  return platform;
}

X11Platform::X11Platform(XConnection& x, Window target, bool own, int width, int height, unsigned long stripPixel,
                         std::optional<std::uint64_t> seed)
    : x_(x),
      screen_(x, target, width, height),
      ownWindow_(own),
      stripPixel_(stripPixel),
      seed_(seed),
      laidOutWidth_(width),
      laidOutHeight_(height) {
  errorsSeen_ = x_.ErrorCount();
  if (!own && TargetIsRoot()) {
    // Told of every change of the screen, and from RandR 1.2 on of the
    // outputs and their places.
    int error = 0, major = 0, minor = 0;
    if (XRRQueryExtension(x_.Dpy(), &randrEventBase_, &error) && XRRQueryVersion(x_.Dpy(), &major, &minor)) {
      const bool outputs = major > 1 || (major == 1 && minor >= 2);
      XRRSelectInput(x_.Dpy(), target,
                     RRScreenChangeNotifyMask | (outputs ? RRCrtcChangeNotifyMask | RROutputChangeNotifyMask : 0));
    } else {
      randrEventBase_ = -1;
    }
    ReadMonitors();
  }
  int event = 0, error = 0;
  displayPower_ = DPMSQueryExtension(x_.Dpy(), &event, &error) && DPMSCapable(x_.Dpy());
}

X11Platform::~X11Platform() {
  if (ownWindow_) XDestroyWindow(x_.Dpy(), Target());
  XSync(x_.Dpy(), False);
  if (signalPipe_[0] >= 0) {
    gSignalFd = -1;
    close(signalPipe_[0]);
    close(signalPipe_[1]);
  }
}

namespace {

// The target window's screen, seen through another object: the saver owns
// one per monitor, while the target's stays with the platform.
class TargetScreen final : public Screen {
 public:
  explicit TargetScreen(RenderScreen& target) : target_(target) {}
  int Width() const override { return target_.Width(); }
  int Height() const override { return target_.Height(); }
  std::unique_ptr<Graphics> NewGraphics() override { return target_.NewGraphics(); }
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override { return target_.NewBitmap(width, height); }

 private:
  RenderScreen& target_;
};

}  // namespace

std::vector<PixelRect> X11Platform::Monitors() {
  if (monitors_.empty()) return Platform::Monitors();
  std::vector<PixelRect> rects;
  for (const PixelRect& m : monitors_) rects.push_back({m.left - OriginX(), m.top - OriginY(), m.width, m.height});
  return rects;
}

std::unique_ptr<Screen> X11Platform::NewMonitorScreen(const PixelRect& rect) {
  if (rect.Empty()) return nullptr;
  const PixelRect onRoot{rect.left + OriginX(), rect.top + OriginY(), rect.width, rect.height};
  if (monitors_.empty() || onRoot == PixelRect{0, 0, screen_.Width(), screen_.Height()})
    return std::make_unique<TargetScreen>(screen_);
  return std::make_unique<RenderAreaScreen>(x_, Target(), onRoot);
}

bool X11Platform::ReadMonitors() {
  const int width = screen_.Width(), height = screen_.Height();
  std::vector<PixelRect> fields = FieldMonitors(ReadRootMonitors(x_.Dpy(), Target()), width, height);
  if (fields.empty()) fields.push_back({0, 0, width, height});
  if (fields == monitors_) return false;
  monitors_ = std::move(fields);
  return true;
}

void X11Platform::ApplyDisplayChange() {
  if (!displayChangeSeen_) return;
  displayChangeSeen_ = false;
  bool changed = screen_.Width() != laidOutWidth_ || screen_.Height() != laidOutHeight_;
  if (!monitors_.empty() && ReadMonitors()) changed = true;
  if (!changed) return;
  laidOutWidth_ = screen_.Width();
  laidOutHeight_ = screen_.Height();
  if (saverWindow_ && saverWindow_->IsOpen()) saverWindow_->Events().OnDisplayChange();
}

std::unique_ptr<Timer> X11Platform::NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
  return std::make_unique<X11Timer>(this, intervalMs, std::move(onTick));
}

std::unique_ptr<StripWindow> X11Platform::NewStrip() {
  if (!monitors_.empty()) return std::make_unique<X11RootStrip>(this);
  return std::make_unique<X11Strip>(this);
}

std::unique_ptr<MainWindow> X11Platform::NewSaverWindow(SaverWindowEvents& events) {
  return std::make_unique<X11SaverWindow>(this, events);
}

// Several hacks start at once under the daemon (one per monitor): the
// process id keeps their snow apart.
std::uint64_t X11Platform::ClockSeed() {
  if (seed_) return *seed_;
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::uint64_t us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_usec);
  return us ^ (static_cast<std::uint64_t>(getpid()) << 40);
}

void X11Platform::CatchStopSignals() {
  if (signalPipe_[0] >= 0 || pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gSignalFd = signalPipe_[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

std::uint64_t X11Platform::NowUs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

int X11Platform::RunMessageLoop() {
  if (!saverWindow_) return 0;
  Display* dpy = x_.Dpy();
  if (ownWindow_) XMapRaised(dpy, Target());
  XFlush(dpy);

  while (!loopEnded_) {
    while (!loopEnded_ && XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      HandleEvent(event);
      RunPosted();
      CheckErrors();
    }
    if (loopEnded_) break;
    ApplyDisplayChange();
    RunPosted();
    CheckErrors();
    if (loopEnded_) break;
    CheckDisplayPower();
    if (!held_) FireDueTimers();
    CheckErrors();
    if (loopEnded_) break;
    XFlush(dpy);
    if (QLength(dpy) > 0) continue;

    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {signalPipe_[0], POLLIN, 0}};
    const nfds_t count = signalPipe_[0] >= 0 ? 2 : 1;
    const int waitMs = MsUntilNextWake();
    poll(fds, count, waitMs);
    if (count == 2 && (fds[1].revents & POLLIN)) TakeStopSignal();
  }

  // Stopped from outside: the snow goes with the hack, in one request.
  if (stopSignal_ && !ownWindow_ && !targetGone_) XClearArea(dpy, Target(), 0, 0, 0, 0, False);
  XFlush(dpy);
  return 0;
}

void X11Platform::HandleEvent(XEvent& event) {
  const bool onTarget = event.xany.window == Target();
  switch (event.type) {
    case KeyPress:
      if (ownWindow_ && onTarget && saverWindow_ && saverWindow_->IsOpen())
        saverWindow_->Events().OnKeyDown(KeyOf(XLookupKeysym(&event.xkey, 0)));
      break;
    case ClientMessage:
      if (ownWindow_ && onTarget && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_ && saverWindow_ && saverWindow_->IsOpen())
        saverWindow_->Events().OnCloseRequest();
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == Target()) {
        screen_.SetSize(event.xconfigure.width, event.xconfigure.height);
        displayChangeSeen_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == Target()) {
        targetGone_ = true;
        EndLoop();
      }
      break;
    default:
      if (randrEventBase_ >= 0 &&
          (event.type == randrEventBase_ + RRScreenChangeNotify || event.type == randrEventBase_ + RRNotify)) {
        XRRUpdateConfiguration(&event);
        displayChangeSeen_ = true;
      }
      break;
  }
}

void X11Platform::FireDueTimers() {
  const std::uint64_t now = NowUs();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> due;  // (due, id)
  for (const X11Timer* t : timers_)
    if (t->Running() && t->DueUs() <= now) due.emplace_back(t->DueUs(), t->Id());
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    if (loopEnded_) return;
    // A tick before may have released or re-timed this one.
    const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const X11Timer* t) { return t->Id() == entry.second; });
    if (it == timers_.end() || !(*it)->Running() || (*it)->DueUs() > now) continue;
    (*it)->Fire(now);
    RunPosted();
  }
}

int X11Platform::MsUntilNextTimer() const {
  std::uint64_t next = UINT64_MAX;
  for (const X11Timer* t : timers_)
    if (t->Running()) next = std::min(next, t->DueUs());
  if (next == UINT64_MAX) return -1;
  const std::uint64_t now = NowUs();
  if (next <= now) return 0;
  // Rounded up, so the loop never wakes just before a timer is due.
  return static_cast<int>(std::min<std::uint64_t>((next - now + 999) / 1000, 60000));
}

int X11Platform::MsUntilNextWake() const {
  int waitMs = held_ ? -1 : MsUntilNextTimer();
  if (displayPower_) {
    const std::uint64_t now = NowUs();
    const int powerMs = nextPowerCheckUs_ <= now ? 0 : static_cast<int>((nextPowerCheckUs_ - now + 999) / 1000);
    if (waitMs < 0 || powerMs < waitMs) waitMs = powerMs;
  }
  return waitMs;
}

void X11Platform::TakeStopSignal() {
  unsigned char signal = 0;
  if (read(signalPipe_[0], &signal, 1) == 1) stopSignal_ = signal;
  loopEnded_ = true;
}

// One round trip a second; a display that sleeps is in standby, suspend or
// off with power management on.
void X11Platform::CheckDisplayPower() {
  if (!displayPower_) return;
  const std::uint64_t now = NowUs();
  if (now < nextPowerCheckUs_) return;
  constexpr std::uint64_t kPowerCheckUs = 1000000;
  nextPowerCheckUs_ = now + kPowerCheckUs;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (!DPMSInfo(x_.Dpy(), &level, &enabled)) return;
  const bool seen = !enabled || level == DPMSModeOn;
  if (seen == !held_) return;  // no change
  if (seen) {
    ReleaseTimers();
  } else {
    HoldTimers();
  }
  if (saverWindow_ && saverWindow_->IsOpen()) saverWindow_->Events().OnVisibilityChange(seen);
  RunPosted();
}

void X11Platform::HoldTimers() {
  held_ = true;
  heldSinceUs_ = NowUs();
}

void X11Platform::ReleaseTimers() {
  held_ = false;
  const std::uint64_t now = NowUs();
  for (X11Timer* t : timers_) t->Resume(heldSinceUs_, now);
}

void X11Platform::RunPosted() {
  while (!posted_.empty()) {
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
}

// An error on a window the daemon has just destroyed ends the hack quietly;
// any other is a fault worth a line.
void X11Platform::CheckErrors() {
  const unsigned long count = x_.ErrorCount();
  if (count == errorsSeen_) return;
  const std::string last = x_.LastError();
  const bool gone = !ownWindow_ && !x_.WindowExists(Target());
  errorsSeen_ = x_.ErrorCount();
  if (gone) {
    targetGone_ = true;
    EndLoop();
    return;
  }
  std::fprintf(stderr, "ollindra: X error: %s\n", last.c_str());
}

}  // namespace ollindra::x11
