/*
 * Runs a desktop in memory on a virtual clock: the advancing calls find the next due timer, move
 * the clock to it and fire it as one event. Ticks, key presses, close requests, monitor and
 * visibility changes and finished wallpaper reads pass through Dispatch, which runs the handler,
 * then the posted tasks, then afterEvent, and turns an escaping exception into the end of the
 * loop. Pixels are layered: the desktop picture, backdrops and protected windows are painted into
 * one screen, while strips keep their own pixels and are laid on when a screenshot is composed.
 * Windows and backdrops register with the desktop by raw pointer, so they must be gone before it
 * is destroyed. A fault plan counts the calls that can fail and decides which of them do.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/WallpaperPainting.h"

namespace ollindra::sim {

// --- Failures ---------------------------------------------------------------------

int SimFaultPlan::Call(SimFault fault) {
  // The result indexes uses_, which has six places, so a new kind of call needs both a new number
  // here and a larger array. Faults that share a number share one counter.
  switch (fault) {
    case SimFault::MonitorScreen: return 0;
    case SimFault::TimerRefused:
    case SimFault::TimerSilent: return 1;
    case SimFault::StripRefused:
    case SimFault::StripHollow: return 2;
    case SimFault::SaverWindow: return 3;
    case SimFault::Bitmap: return 4;
    case SimFault::Draw: return 5;
  }
  return 0;
}

void SimFaultPlan::Add(SimFault fault, int use) {
  // Matches on the kind of call rather than the fault itself: planning TimerSilent for use 3 after
  // TimerRefused for use 3 leaves one entry, TimerSilent.
  for (Planned& p : planned_)
    if (Call(p.fault) == Call(fault) && p.use == use) {
      p.fault = fault;
      return;
    }
  planned_.push_back({fault, use});
}

std::optional<SimFault> SimFaultPlan::Use(SimFault kind) {
  const int call = Call(kind);
  // Counts before it looks, so the first call is use 1, and a call with nothing planned still
  // counts. The fault returned may differ from the one asked about: a caller passing TimerRefused
  // can get TimerSilent back and has to compare.
  const int use = ++uses_[call];
  for (const Planned& p : planned_)
    if (Call(p.fault) == call && p.use == use) return p.fault;
  return std::nullopt;
}

namespace {

// A monitor's drawing, which runs out of memory where the plan says.
class SimMonitorGraphics final : public Graphics {
 public:
  SimMonitorGraphics(std::unique_ptr<Graphics> drawn, SimFaultPlan& faults)
      : drawn_(std::move(drawn)), faults_(faults) {}
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    // Thrown before the draw is passed on, so a failed draw leaves the screen's pixels as they
    // were.
    if (faults_.Use(SimFault::Draw)) throw std::bad_alloc();
    drawn_->DrawImage(bitmap, left, top, width, height);
  }

 private:
  std::unique_ptr<Graphics> drawn_;
  SimFaultPlan& faults_;
};

}  // namespace

std::unique_ptr<Graphics> SimMonitorScreen::NewGraphics() {
  auto drawn = memory_.NewAreaGraphics(rect_.left, rect_.top, rect_.width, rect_.height);
  // Without a plan the memory graphics are handed out unwrapped and no draw is counted.
  if (!faults_) return drawn;
  return std::make_unique<SimMonitorGraphics>(std::move(drawn), *faults_);
}

std::unique_ptr<Bitmap> SimMonitorScreen::NewBitmap(int width, int height) {
  // The null test comes first because a screen may be built without a plan.
  if (faults_ && faults_->Use(SimFault::Bitmap)) throw std::bad_alloc();
  return memory_.NewBitmap(width, height);
}

// --- Strip windows --------------------------------------------------------------

void SimDesktop::StripMade(MemoryStrip& strip) { strips_.push_back(&strip); }

// Erasing this way keeps the remaining strips in creation order, which both screenshot methods use
// as the stacking order.
void SimDesktop::StripGone(MemoryStrip& strip) { strips_.erase(std::remove(strips_.begin(), strips_.end(), &strip), strips_.end()); }

PixelRect SimDesktop::CopyableBox() const { return screen_.Rect(); }

namespace {

// A window the system did not make behind an object that carries on as if
// it had: it keeps its place but never shows, so it uncovers and copies
// nothing.
class HollowStrip final : public StripWindow {
 public:
  explicit HollowStrip(StripHost& host) : strip_(host) {}
  void SetBounds(int left, int top, int clientWidth, int clientHeight) override {
    strip_.SetBounds(left, top, clientWidth, clientHeight);
  }
  int Top() const override { return strip_.Top(); }
  void SetTop(int top) override { strip_.SetTop(top); }
  int ClientWidth() const override { return strip_.ClientWidth(); }
  int ClientHeight() const override { return strip_.ClientHeight(); }
  void Show() override {}
  void Close() override { strip_.Close(); }
  void CopyFromScreen(int, int, int, int) override {}

 private:
  // A real memory strip does the bookkeeping of place and size; its own Show is never called from
  // here.
  MemoryStrip strip_;
};

}  // namespace

// --- The saver window -------------------------------------------------------------

class SimSaverWindow final : public MainWindow {
 public:
  SimSaverWindow(SimDesktop* desktop, SaverWindowEvents& events, bool open)
      : desktop_(desktop), events_(events), open_(open) {
    // Registers even when the window did not open, and takes the place of an earlier window, so
    // events go to the one made last. That is why the destructor clears the pointer only if it
    // still names this window.
    desktop_->saverWindow_ = this;
  }
  ~SimSaverWindow() override {
    Destroy();
    if (desktop_->saverWindow_ == this) desktop_->saverWindow_ = nullptr;
  }

  void Destroy() override {
    // Makes a second call harmless: an explicit Destroy followed by the destructor reports the end
    // of the main window once, so the closing time is not overwritten.
    if (!open_) return;
    open_ = false;
    if (main_) desktop_->MainWindowDestroyed();
  }
  bool IsOpen() const override { return open_; }

  SaverWindowEvents& Events() { return events_; }
  // Set by NewSaverWindow after construction; only a window with this flag ends the loop when it
  // is destroyed.
  bool main_ = false;

 private:
  SimDesktop* desktop_;
  SaverWindowEvents& events_;
  bool open_;
};

// --- Backdrop windows ---------------------------------------------------------------

class SimBackdrop final : public BackdropWindow {
 public:
  // Paints the whole backdrop here: the colour, and the picture when it is
  // there already, scaled once as the real window scales it; showing it
  // covers whatever was on its monitor. `read` names the read whose picture
  // it waits for.
  SimBackdrop(SimDesktop* desktop, const BackdropPlan& plan, const SimPicture* picture, std::uint64_t read)
      : desktop_(desktop), plan_(plan), read_(read) {
    // Negative sizes become 0, so the pixel count below cannot wrap round when converted to an
    // unsigned size.
    const int w = std::max(plan.monitor.width, 0), h = std::max(plan.monitor.height, 0);
    pixels_.assign(static_cast<std::size_t>(w) * h, plan.colour | 0xFF000000u);
    if (picture) Paint(*picture);
    // Listed only once its pixels are ready, and before Uncover, which reaches this backdrop
    // through the list and copies those pixels to the screen.
    desktop_->backdrops_.push_back(this);
    desktop_->Uncover(plan.monitor.left, plan.monitor.top, w, h);
  }

  // The picture has come: painted over the colour, and shown at once, over
  // whatever was drawn on its monitor since.
  void ShowPicture(const SimPicture& picture) {
    // The first picture stays; a later one is ignored and nothing on the monitor is repainted.
    if (showsPicture_) return;
    Paint(picture);
    desktop_->Uncover(plan_.monitor.left, plan_.monitor.top, plan_.monitor.width, plan_.monitor.height);
  }
  std::uint64_t Read() const { return read_; }

  ~SimBackdrop() override {
    auto& list = desktop_->backdrops_;
    // Leaves the list before uncovering; otherwise Uncover would paint this backdrop back over the
    // desktop picture it is meant to reveal.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    desktop_->Uncover(plan_.monitor.left, plan_.monitor.top, plan_.monitor.width, plan_.monitor.height);
  }

  bool ShowsPicture() const override { return showsPicture_; }
  const BackdropPlan& Plan() const { return plan_; }

  // Puts its pixels back over the part of the screen rectangle it covers.
  void Repaint(MemoryScreen& screen, int left, int top, int width, int height) const {
    const PixelRect& m = plan_.monitor;
    // The area painted is where the rectangle, the monitor and the screen all meet, worked out in
    // 64 bits so that left + width cannot overflow. With a monitor from x = 100 to 300 and a
    // rectangle from 50 to 150, columns 100 to 149 are painted. If the three do not meet, the end
    // is not past the start and the loops do nothing.
    const long long x0 = std::max<long long>({left, m.left, screen.Left()});
    const long long y0 = std::max<long long>({top, m.top, screen.Top()});
    const long long x1 = std::min<long long>({static_cast<long long>(left) + width,
                                              static_cast<long long>(m.left) + m.width,
                                              static_cast<long long>(screen.Left()) + screen.Width()});
    const long long y1 = std::min<long long>({static_cast<long long>(top) + height,
                                              static_cast<long long>(m.top) + m.height,
                                              static_cast<long long>(screen.Top()) + screen.Height()});
    for (long long y = y0; y < y1; ++y)
      for (long long x = x0; x < x1; ++x)
        screen.SetScreenPixel(static_cast<int>(x), static_cast<int>(y),
                              pixels_[static_cast<std::size_t>(y - m.top) * m.width + static_cast<std::size_t>(x - m.left)]);
  }

 private:
  void Paint(const SimPicture& picture) {
    showsPicture_ = true;
    PaintWallpaperPicture(pixels_.data(), plan_, picture.pixels.data(), picture.width, picture.height);
  }

  SimDesktop* desktop_;
  BackdropPlan plan_;
  std::uint64_t read_;
  // One monitor's pixels, row by row from its own top-left corner, not from the screen's.
  std::vector<Argb> pixels_;
  bool showsPicture_ = false;
};

// --- The desktop ------------------------------------------------------------------

SimDesktop::SimDesktop(int width, int height) : SimDesktop({PixelRect{0, 0, width, height}}) {}

SimDesktop::SimDesktop(int width, int height, std::function<Argb(int, int)> desktop)
    : SimDesktop({PixelRect{0, 0, width, height}},
                 [desktop = std::move(desktop)](int x, int y, int, int) { return desktop(x, y); }) {}

// Normalised never returns an empty list, so front() is valid here. The screen starts with no size
// and gets its real shape in the body, once the monitors and the picture it depends on are in
// place.
SimDesktop::SimDesktop(const std::vector<PixelRect>& monitors, MonitorPicture picture)
    : monitors_(Normalised(monitors)),
      picture_(picture ? std::move(picture) : MonitorPicture(DefaultDesktop)),
      screen_(0, 0, 0, 0, [](int, int) { return kOutsideMonitors; }),
      primary_(screen_, monitors_.front(), &faults_) {
  const PixelRect box = VirtualScreen();
  screen_.Reshape(box.left, box.top, box.width, box.height, ScreenPicture());
}

std::vector<PixelRect> SimDesktop::Normalised(const std::vector<PixelRect>& monitors) {
  std::vector<PixelRect> out = monitors.empty() ? std::vector<PixelRect>{PixelRect{}} : monitors;
  for (PixelRect& m : out) {
    m.width = std::max(m.width, 0);
    m.height = std::max(m.height, 0);
  }
  const auto primary = std::find_if(out.begin(), out.end(), [](const PixelRect& m) { return m.left == 0 && m.top == 0; });
  // Brings the primary to the front and keeps the others in their order: A, B, P, C becomes P, A,
  // B, C.
  if (primary != out.end()) std::rotate(out.begin(), primary, primary + 1);
  // Non-zero only when no monitor was at (0, 0). Monitors at (100, 50) and (1124, 50) move to (0,
  // 0) and (1024, 0). The offsets are copied first because the loop changes the front monitor
  // itself.
  const int dx = out.front().left, dy = out.front().top;
  for (PixelRect& m : out) {
    m.left -= dx;
    m.top -= dy;
  }
  return out;
}

std::function<Argb(int, int)> SimDesktop::ScreenPicture() const {
  // Holds copies of the layout and the picture, so the function stays valid after monitors_
  // changes but goes on describing the old layout; each change of layout has to give the screen a
  // new one. Where monitors overlap, the first listed supplies the pixel.
  return [monitors = monitors_, picture = picture_](int x, int y) {
    for (const PixelRect& m : monitors) {
      const long long dx = static_cast<long long>(x) - m.left, dy = static_cast<long long>(y) - m.top;
      if (dx >= 0 && dy >= 0 && dx < m.width && dy < m.height)
        return picture(static_cast<int>(dx), static_cast<int>(dy), m.width, m.height);
    }
    return kOutsideMonitors;
  };
}

PixelRect SimDesktop::VirtualScreen() const { return BoxAround(monitors_); }

bool SimDesktop::OnMonitor(int x, int y) const {
  for (const PixelRect& m : monitors_) {
    const long long dx = static_cast<long long>(x) - m.left, dy = static_cast<long long>(y) - m.top;
    // The right and bottom edges are outside: a monitor at x = 0 with width 800 holds columns 0 to
    // 799.
    if (dx >= 0 && dy >= 0 && dx < m.width && dy < m.height) return true;
  }
  return false;
}

std::unique_ptr<Screen> SimDesktop::NewMonitorScreen(const PixelRect& rect) {
  if (faults_.Use(SimFault::MonitorScreen)) return nullptr;
  return std::make_unique<SimMonitorScreen>(screen_, rect, &faults_);
}

void SimDesktop::SetMonitors(const std::vector<PixelRect>& monitors) {
  // The new layout is in place before the handler runs, so what it asks the platform for already
  // fits the new monitors.
  ChangeMonitors(monitors);
  if (!saverWindow_ || !saverWindow_->IsOpen()) return;
  // Noted as heard, so that the slow check does not report the same change a second time.
  monitorsHeard_ = monitors_;
  SimSaverWindow* window = saverWindow_;
  Dispatch([window] { window->Events().OnDisplayChange(); });
}

void SimDesktop::SetMonitorsUnannounced(const std::vector<PixelRect>& monitors) { ChangeMonitors(monitors); }

bool SimDesktop::CheckMonitorsBefore(std::uint64_t due, std::uint64_t end) {
  if (!saverWindow_ || !saverWindow_->IsOpen() || monitorsHeard_ == monitors_) return false;
  // The next multiple of the check's interval from now on, before any timer
  // due at the same moment.
  const std::uint64_t check = (now_ + kMonitorCheckMs - 1) / kMonitorCheckMs * kMonitorCheckMs;
  if (check > end || check > due) return false;
  now_ = check;
  // Set before the event so that the next call returns false; the advancing loops call this again
  // straight away and would otherwise repeat the same check at the same moment.
  monitorsHeard_ = monitors_;
  SimSaverWindow* window = saverWindow_;
  Dispatch([window] { window->Events().OnDisplayChange(); });
  return true;
}

void SimDesktop::ChangeMonitors(const std::vector<PixelRect>& monitors) {
  // Stored first, since the box and the screen picture below are both worked out from monitors_.
  // The primary screen object is updated in place, so a reference from GetScreen stays valid;
  // screens made by NewMonitorScreen keep the rectangle they were given.
  monitors_ = Normalised(monitors);
  primary_.SetRect(monitors_.front());
  const PixelRect box = VirtualScreen();
  screen_.Reshape(box.left, box.top, box.width, box.height, ScreenPicture());
  // Every window repaints after a change of display mode.
  Uncover(box.left, box.top, box.width, box.height);
}

SimDesktop::~SimDesktop() {
  // Whatever is still alive must not call back into a dead desktop.
  if (timers_.Live() > 0 || !strips_.empty() || !backdrops_.empty() || saverWindow_) {
    std::fprintf(stderr, "SimDesktop: destroyed while its timers or windows are alive\n");
    std::abort();
  }
}

std::unique_ptr<Timer> SimDesktop::NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
  // One question covers both timer faults, because they share a counter; asking twice would count
  // each timer as two uses.
  const std::optional<SimFault> fault = faults_.Use(SimFault::TimerRefused);
  if (fault == SimFault::TimerRefused) return nullptr;
  // Its ticks come and reach no one.
  if (fault == SimFault::TimerSilent) return timers_.NewTimer(intervalMs, [] {});
  return timers_.NewTimer(intervalMs, std::move(onTick));
}

std::unique_ptr<StripWindow> SimDesktop::NewStrip() {
  const std::optional<SimFault> fault = faults_.Use(SimFault::StripRefused);
  if (fault == SimFault::StripRefused) return nullptr;
  // StripHost is a private base, so the conversion has to be made here, inside the class;
  // make_unique could not make it from *this.
  StripHost& host = *this;
  if (fault == SimFault::StripHollow) return std::make_unique<HollowStrip>(host);
  return std::make_unique<MemoryStrip>(host);
}

std::unique_ptr<MainWindow> SimDesktop::NewSaverWindow(SaverWindowEvents& events) {
  const bool open = !faults_.Use(SimFault::SaverWindow);
  auto window = std::make_unique<SimSaverWindow>(this, events, open);
  // The first window made is the application's main window; one that did
  // not open ends no loop, which then returns at once.
  window->main_ = open && !mainCreated_;
  // A window that failed to open does not use up the role of main window; the next one that opens
  // gets it. Once set, this stays set after the window is destroyed.
  mainCreated_ = mainCreated_ || open;
  // The layout at creation is the baseline, so changes made before the window existed are not
  // reported to it.
  monitorsHeard_ = monitors_;
  return window;
}

std::optional<SimPicture> SimDesktop::ReadWallpaper() {
  if (wallpaperPath_.empty() || !pictureReader_) return std::nullopt;
  // Tested before the reader is called and before the count goes up, so a refused path leaves
  // WallpaperReads unchanged.
  if (WallpaperPathNamesDevice(std::wstring(wallpaperPath_.begin(), wallpaperPath_.end()))) return std::nullopt;
  ++wallpaperReads_;
  std::optional<SimPicture> picture = pictureReader_(wallpaperPath_);
  // What a reader hands back is checked as the real loader checks what GDI+
  // decoded: a size it would refuse, or pixels that do not match the size,
  // leave the colour alone.
  if (picture && (!WallpaperSizeAcceptable(picture->width, picture->height) ||
                  picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height))
    picture.reset();
  return picture;
}

std::vector<std::unique_ptr<BackdropWindow>> SimDesktop::NewBackdrops(const std::vector<BackdropPlan>& plans) {
  // Numbers start at 1 and are used up by each call, held or not; all backdrops of one call carry
  // the same number, by which FinishWallpaperRead finds them.
  const std::uint64_t read = ++nextRead_;
  std::optional<SimPicture> picture;
  if (readsHeld_)
    pendingReads_.push_back(read);
  else
    picture = ReadWallpaper();
  std::vector<std::unique_ptr<BackdropWindow>> made;
  for (const BackdropPlan& plan : plans)
    made.push_back(std::make_unique<SimBackdrop>(this, plan, picture ? &*picture : nullptr, read));
  return made;
}

bool SimDesktop::FinishWallpaperRead() {
  if (pendingReads_.empty()) return false;
  const std::uint64_t read = pendingReads_.front();
  // Taken off before the event, so the read is used up even if the loop has ended and Dispatch
  // does nothing; the result is still true.
  pendingReads_.pop_front();
  Dispatch([this, read] {
    // Uses the path and reader set at this moment, not those at the time NewBackdrops was called.
    // If nothing can be read, the backdrops keep their colour.
    const std::optional<SimPicture> picture = ReadWallpaper();
    if (!picture) return;
    // A backdrop may go while another shows its picture: none does here,
    // but the list is copied all the same.
    const std::vector<SimBackdrop*> live = backdrops_;
    for (SimBackdrop* backdrop : live)
      if (backdrop->Read() == read) backdrop->ShowPicture(*picture);
  });
  return true;
}

int SimDesktop::MonitorDpi(const PixelRect& monitor) {
  // Monitors are matched by their exact rectangle. The two lists may differ in length, as DPIs are
  // stored only up to the highest index set and survive a layout with fewer monitors, so both
  // bounds are tested.
  for (std::size_t i = 0; i < monitors_.size() && i < dpis_.size(); ++i)
    if (monitors_[i] == monitor) return dpis_[i];
  return 96;
}

void SimDesktop::SetMonitorDpi(std::size_t index, int dpi) {
  if (index >= monitors_.size()) return;
  // Fills the gap with the default: setting 144 at index 2 on an empty list gives 96, 96, 144.
  if (dpis_.size() <= index) dpis_.resize(index + 1, 96);
  dpis_[index] = dpi;
}

std::vector<BackdropPlan> SimDesktop::BackdropPlans() const {
  std::vector<BackdropPlan> plans;
  for (const SimBackdrop* b : backdrops_) plans.push_back(b->Plan());
  return plans;
}

int SimDesktop::RunMessageLoop() {
  if (!mainCreated_) return 0;
  // If the loop has already ended, this returns at once and the stored exit code is given. With no
  // timers left and the window still open, the clock goes to the limit and the result is -1.
  AdvanceUntil([this] { return loopEnded_; }, loopLimit_);
  return loopEnded_ ? exitCode_ : -1;
}

std::optional<std::uint64_t> SimDesktop::NextDueMs(std::uint64_t limit) const {
  const std::optional<std::uint64_t> due = timers_.NextDueUs();
  // The queue works in microseconds and the desktop in milliseconds. A timer due exactly at the
  // limit counts: one due at 5000 microseconds is found with limit 5 but not with limit 4.
  if (!due || *due / 1000 > limit) return std::nullopt;
  return *due / 1000;
}

void SimDesktop::FireNext() {
  // Callers must have made sure that a timer is due, since the result is used unchecked. The clock
  // moves before the tick, so the handler reads the due time, and max keeps an overdue timer from
  // turning it back.
  now_ = std::max(now_, *NextDueMs(UINT64_MAX));
  if (!Seen()) ++ticksUnseen_;
  timers_.FireNext(now_ * 1000);
}

void SimDesktop::Dispatch(const std::function<void()>& event) {
  // Once the loop has ended, later events are dropped without a word to the caller.
  if (loopEnded_) return;
  try {
    event();
    // Inside the try, so a posted task that throws ends the loop just as the event would. The
    // tasks also run when the event itself destroyed the main window.
    RunPosted();
  } catch (...) {
    EndAfterFailure();
    return;
  }
  // Skipped after a failure, and outside the try: what this callback throws reaches the caller of
  // the desktop.
  if (afterEvent) afterEvent();
}

// As the real boundary does: the failure named, the gate shut (nothing
// posted runs any more), the loop ended with 1.
void SimDesktop::EndAfterFailure() {
  try {
    // Throws the current exception again to sort it by type, which is valid only while a catch
    // block is handling it. bad_alloc has to be caught before std::exception, its base class, to
    // get its own text.
    throw;
  } catch (const std::bad_alloc&) {
    failure_ = "out of memory";
  } catch (const std::exception& e) {
    failure_ = e.what();
  } catch (...) {
    failure_ = "an unknown error";
  }
  posted_.clear();
  loopEnded_ = true;
  exitCode_ = 1;
}

void SimDesktop::RunPosted() {
  while (!posted_.empty()) {
    // Moved out and removed before it runs, because the task may post more or throw. Tasks it
    // posts join the end of the queue and run in this same pass, before the next event.
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
}

bool SimDesktop::Step() {
  if (loopEnded_) return false;
  if (!NextDueMs(UINT64_MAX)) return false;
  // Fires the timer alone: unlike the advancing calls, a step does not run the slow monitor check,
  // even when the clock jumps past its moment.
  Dispatch([this] { FireNext(); });
  return true;
}

void SimDesktop::AdvanceMs(std::uint64_t ms) {
  const std::uint64_t end = now_ + ms;
  while (!loopEnded_) {
    // Asked afresh each round, because a handler may start or stop timers. With ticks due at 30,
    // 60 and 90 ms, advancing by 100 fires three and then leaves the clock at 100.
    const std::optional<std::uint64_t> next = NextDueMs(end);
    if (CheckMonitorsBefore(next.value_or(UINT64_MAX), end)) continue;
    if (!next) break;
    Dispatch([this] { FireNext(); });
  }
  // When the loop ended on the way, the clock stays at the event that ended it.
  if (!loopEnded_) now_ = end;
}

bool SimDesktop::AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs) {
  // A condition that already holds costs no time and fires nothing.
  if (done()) return true;
  const std::uint64_t end = now_ + limitMs;
  while (!loopEnded_) {
    const std::optional<std::uint64_t> next = NextDueMs(end);
    if (CheckMonitorsBefore(next.value_or(UINT64_MAX), end)) {
      if (done()) return true;
      continue;
    }
    if (!next) break;
    Dispatch([this] { FireNext(); });
    if (done()) return true;
  }
  if (!loopEnded_) now_ = end;
  // Asked once more after the clock has reached the limit, so a condition that depends on the time
  // alone can still be met here.
  return done();
}

void SimDesktop::SetDisplaysOn(bool on) {
  // Taken before the flag changes, to compare the combined state: turning the displays off while
  // the session is already away changes nothing and sends no event.
  const bool wasSeen = Seen();
  displaysOn_ = on;
  SeenMayHaveChanged(wasSeen);
}

void SimDesktop::SetSessionHere(bool here) {
  const bool wasSeen = Seen();
  sessionHere_ = here;
  SeenMayHaveChanged(wasSeen);
}

void SimDesktop::SeenMayHaveChanged(bool wasSeen) {
  const bool seen = Seen();
  if (seen == wasSeen) return;
  // The count is settled before the window is told, so draws its handler makes on going unseen
  // count as unseen, and those on coming back do not. Going unseen at 100 draws and returning at
  // 130 adds 30.
  if (seen)
    drawsUnseen_ += screen_.DrawCount() - drawCountAtUnseen_;
  else
    drawCountAtUnseen_ = screen_.DrawCount();
  if (!saverWindow_ || !saverWindow_->IsOpen()) return;
  SimSaverWindow* window = saverWindow_;
  Dispatch([window, seen] { window->Events().OnVisibilityChange(seen); });
}

long long SimDesktop::DrawsUnseen() const {
  return drawsUnseen_ + (Seen() ? 0 : screen_.DrawCount() - drawCountAtUnseen_);
}

void SimDesktop::PressKey(Key key) {
  if (!saverWindow_ || !saverWindow_->IsOpen()) return;
  SimSaverWindow* window = saverWindow_;
  Dispatch([window, key] { window->Events().OnKeyDown(key); });
}

void SimDesktop::RequestClose() {
  if (!saverWindow_ || !saverWindow_->IsOpen()) return;
  SimSaverWindow* window = saverWindow_;
  // Only passes on the request; the window stays open unless the handler destroys it.
  Dispatch([window] { window->Events().OnCloseRequest(); });
}

int SimDesktop::EnabledTimers() const {
  return static_cast<int>(timers_.Enabled());
}

std::vector<SimStripState> SimDesktop::Strips() const {
  std::vector<SimStripState> states;
  for (const MemoryStrip* s : strips_) states.push_back(s->State());
  return states;
}

Argb SimDesktop::ScreenshotPixel(int x, int y) const {
  // Protected windows are above the strips and already on the screen.
  if (screen_.Protected().Contains(x, y)) return screen_.Pixel(x, y);
  // From the newest strip down, as later ones lie on top; the first shown strip containing the
  // point gives the pixel. Strips also read the screen through this method, as ShownPixel, so a
  // change here affects what they copy.
  for (auto it = strips_.rbegin(); it != strips_.rend(); ++it) {
    const MemoryStripState& s = (*it)->State();
    if (!s.shown) continue;
    const long long dx = static_cast<long long>(x) - s.left, dy = static_cast<long long>(y) - s.top;
    if (dx >= 0 && dy >= 0 && dx < s.width && dy < s.height) return (*it)->Pixel(static_cast<int>(dx), static_cast<int>(dy));
  }
  return screen_.Pixel(x, y);
}

std::vector<Argb> SimDesktop::Screenshot() const {
  const long long left = screen_.Left(), top = screen_.Top();
  const long long right = left + screen_.Width(), bottom = top + screen_.Height();
  std::vector<Argb> shot(screen_.Pixels());
  // A view into shot, so the vector must not be resized while strips draw through it.
  const PixelPlane plane{shot.data(), screen_.Left(), screen_.Top(), screen_.Width(), screen_.Height()};
  for (const MemoryStrip* strip : strips_) strip->ShowOnto(plane, plane.Rect());
  // Strips may have been drawn across protected windows, so those areas are copied back from the
  // screen, clipped to its edges. This keeps the result in line with ScreenshotPixel, which tests
  // protected areas first.
  screen_.Protected().ForEach([&](const PixelRect& r) {
    for (long long y = std::max<long long>(r.top, top); y < std::min<long long>(r.Bottom(), bottom); ++y)
      for (long long x = std::max<long long>(r.left, left); x < std::min<long long>(r.Right(), right); ++x)
        shot[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(screen_.Width()) + static_cast<std::size_t>(x - left)] =
            screen_.Pixel(static_cast<int>(x), static_cast<int>(y));
  });
  return shot;
}

void SimDesktop::PlaceProtectedWindow(const void* window, const PixelRect& rect) {
  const PixelRect old = screen_.Protected().Of(window);
  if (old == rect) return;
  // Set before uncovering, because Uncover repaints the protected windows at their listed places;
  // with the old rectangle still listed, the area just left would be filled with the button face
  // again.
  screen_.Protected().Set(window, rect);
  if (!old.Empty()) Uncover(old.left, old.top, old.width, old.height);
  screen_.Fill(rect, kButtonFace);
}

// The windows beneath repaint what a window uncovers: the desktop, which puts
// its own picture back, and the backdrops over it, which put the wallpaper
// back; either way the snow there is gone. The protected windows, which lie
// above everything else, repaint their part too. The part still under a
// strip is repainted as well; it shows when that strip moves on.
void SimDesktop::Uncover(int left, int top, int width, int height) {
  // Painted from the bottom up: the desktop, then the backdrops in creation order, then the
  // protected windows. Another order would leave a lower layer showing over a higher one.
  screen_.RepaintDesktop(left, top, width, height);
  for (const SimBackdrop* backdrop : backdrops_) backdrop->Repaint(screen_, left, top, width, height);
  const PixelRect uncovered{left, top, width, height};
  screen_.Protected().ForEach([&](const PixelRect& r) {
    if (!r.Overlaps(uncovered)) return;
    // The part of the area the uncovered rectangle meets.
    const int partLeft = std::max(r.left, uncovered.left), partTop = std::max(r.top, uncovered.top);
    const long long partRight = std::min(r.Right(), uncovered.Right());
    const long long partBottom = std::min(r.Bottom(), uncovered.Bottom());
    // The part is no larger than either rectangle, so its size fits an int. A protected window
    // from x = 100 to 300 and an uncovered area from 250 to 400 give a part at 250, 50 wide.
    screen_.Fill({partLeft, partTop, static_cast<int>(partRight - partLeft), static_cast<int>(partBottom - partTop)},
                 kButtonFace);
  });
}

void SimDesktop::MainWindowDestroyed() {
  // The exit code is left alone, so a normal close reports 0.
  loopEnded_ = true;
  closedAt_ = now_;
}

}  // namespace ollindra::sim
