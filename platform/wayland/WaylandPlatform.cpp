#include "platform/wayland/WaylandPlatform.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/wayland/OutputLayout.h"
#include "platform/wayland/ScreenShield.h"

namespace ollindra::wayland {

namespace {

constexpr std::uint32_t kCompositorVersion = 4;  // damage in buffer pixels
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kWindowsVersion = 5;
constexpr std::uint32_t kOutputManagerVersion = 3;
// Round trips that may pass before every surface has its size and scale.
constexpr int kStartRoundTrips = 4;
// A wait for a timer due within this long may sleep through the
// compositor's messages (QuietWait): the longest a key then waits.
constexpr std::uint64_t kQuietWaitUs = 50000;

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t version,
        std::uint32_t most) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(version, most)));
}

std::string List(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + (name.empty() ? "(unnamed)" : name);
  return list;
}

}  // namespace

// --- The saver window ---------------------------------------------------------------

// No window of its own: the snow's surfaces take the keys; destroying it
// ends the loop.
class WaylandSaverWindow final : public MainWindow {
 public:
  WaylandSaverWindow(WaylandPlatform* platform, SaverWindowEvents& events) : platform_(platform), events_(events) {
    platform_->saverWindow_ = this;
  }
  ~WaylandSaverWindow() override {
    Destroy();
    if (platform_->saverWindow_ == this) platform_->saverWindow_ = nullptr;
  }
  void Destroy() override {
    if (!open_) return;
    open_ = false;
    platform_->loop_.End();
  }
  bool IsOpen() const override { return open_; }
  SaverWindowEvents& Events() { return events_; }

 private:
  WaylandPlatform* platform_;
  SaverWindowEvents& events_;
  bool open_ = true;
};

// --- Opening ------------------------------------------------------------------------

WaylandPlatform::WaylandPlatform(const WaylandChoices& choices)
    : choices_(choices), standIn_(std::make_shared<SnowLayer>(0, 0)) {}

std::unique_ptr<WaylandPlatform> WaylandPlatform::Open(const WaylandChoices& choices, OpenFailure* failure) {
  std::unique_ptr<WaylandPlatform> platform(new WaylandPlatform(choices));
  if (!platform->Connect(failure)) return nullptr;
  return platform;
}

wl_display* ConnectToDisplay(OpenFailure* failure) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* socket = std::getenv("WAYLAND_SOCKET");
  if ((!name || !*name) && (!socket || !*socket)) {
    *failure = {"no Wayland display: WAYLAND_DISPLAY is not set (run it inside a Wayland session)", kExitNoDisplay};
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    *failure = {std::string("cannot connect to the Wayland display '") + (name ? name : "") +
                    "': " + std::strerror(errno),
                kExitNoDisplay};
  return display;
}

std::string BrokenConnection(wl_display* display) {
  const int error = wl_display_get_error(display);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    return std::string("the compositor refused a request (") + (interface ? interface->name : "?") + " error " +
           std::to_string(code) + ")";
  }
  return std::string("the connection to the compositor broke: ") + std::strerror(error ? error : EPIPE);
}

bool WaylandPlatform::Connect(OpenFailure* failure) {
  globals_.display = ConnectToDisplay(failure);
  if (!globals_.display) return false;
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  static const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
  registry_ = wl_display_get_registry(globals_.display);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  const auto roundTrip = [&] {
    if (wl_display_roundtrip(globals_.display) >= 0) return true;
    *failure = {"the Wayland compositor did not answer", kExitNoDisplay};
    return false;
  };
  if (!roundTrip()) return false;
  bound_ = true;
  if (!globals_.compositor || !globals_.shm) {
    *failure = {"the Wayland compositor offers no shared-memory surfaces (wl_compositor, wl_shm)", kExitNoDisplay};
    return false;
  }
  if (!globals_.layerShell && !globals_.windows) {
    *failure = {"the Wayland compositor offers neither the layer shell nor xdg-shell", kExitNoDisplay};
    return false;
  }
  // The full-screen windows hear of GNOME's lock from the shell itself
  // (the layer surfaces, from their keyboard).
  if (!globals_.layerShell) {
    bool locked = false;
    shield_ = ScreenShield::Open([this](bool active) { claim_.LockShown(active); }, &locked);
    claim_.LockShown(locked);
  }
  for (const std::uint32_t output : pendingOutputs_) AddOutput(output, pendingVersions_[output]);
  pendingOutputs_.clear();
  // The outputs describe themselves; chosen ones get their surfaces, which
  // then get their sizes (and scales).
  if (!roundTrip()) return false;
  std::vector<std::string> names;
  for (const auto& output : outputs_) names.push_back(output->Name());
  if (outputs_.empty()) {
    *failure = {"the Wayland compositor lists no output", kExitNoDisplay};
    return false;
  }
  if (surfaces_.empty() && !choices_.outputs.empty()) {
    *failure = {"no output named " + List(choices_.outputs) + " (the outputs here: " + List(names) + ")",
                kExitNoSuchOutput};
    return false;
  }
  for (int trip = 0; trip < kStartRoundTrips; ++trip) {
    if (!roundTrip()) return false;
    if (std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& s) { return s->Ready(); })) break;
  }
  // Shown once, transparent, before the first layout: a compositor may tell
  // a surface its fractional scale only once it shows on its output (KWin
  // does), and the snow should start at that scale, not be laid out anew
  // (and wiped) a moment later.
  ApplyChanges();
  PresentAll();
  for (int trip = 0; trip < 2; ++trip)
    if (!roundTrip()) return false;
  ApplyChanges();
  if (fields_.empty()) {
    *failure = {"the Wayland compositor gave the snow's surfaces no size", kExitNoDisplay};
    return false;
  }
  // GNOME Shell shows black beneath a full-screen window, not the desktop:
  // the user's background is laid beneath the snow there. (KWin shows the
  // desktop beneath its layer surfaces, and the wlroots compositors beneath
  // theirs: nothing is read for them.)
  if (!globals_.layerShell && DesktopIsGnome(std::getenv("XDG_CURRENT_DESKTOP"))) {
    std::vector<PixelRect> rects;
    for (const Field& f : fields_) rects.push_back(f.rect);
    wallpaper_ = std::make_unique<WallpaperLoader>(std::move(rects));
  }
  return true;
}

void WaylandPlatform::UpdateBackground() {
  std::vector<std::shared_ptr<const std::vector<Argb>>> painted;
  std::vector<BackdropPlan> paintedPlans;
  if (auto news = wallpaper_->Take()) {
    if (news->settings) background_ = news->settings;
    if (news->picture) backgroundPicture_ = news->picture;
    if (!news->why.empty()) std::fprintf(stderr, "ollindra-wayland: the wallpaper does not show: %s\n", news->why.c_str());
    painted = std::move(news->painted);
    paintedPlans = std::move(news->plans);
    backgroundDue_ = true;
  }
  if (!backgroundDue_ || !background_ || fields_.empty()) return;
  backgroundDue_ = false;
  std::vector<PixelRect> rects;
  for (const Field& f : fields_) rects.push_back(f.rect);
  const std::vector<BackdropPlan> plans = BackgroundPlans(*background_, rects);
  // What the reader painted serves while the fields are those it painted
  // for; else (the outputs changed since) they are painted here.
  const bool samePlaces = paintedPlans.size() == plans.size() &&
                          std::equal(plans.begin(), plans.end(), paintedPlans.begin(), [](const auto& a, const auto& b) {
                            return a.monitor == b.monitor && a.virtualScreen == b.virtualScreen;
                          });
  for (std::size_t i = 0; i < fields_.size(); ++i)
    fields_[i].surface->SetBeneath(samePlaces ? painted[i]
                                              : PaintBackground(plans[i], *background_, backgroundPicture_.get()));
}

WaylandPlatform::~WaylandPlatform() {
  if (claimQuestion_) wl_callback_destroy(claimQuestion_);
  surfaces_.clear();
  keyboards_.clear();
  outputs_.clear();
  if (globals_.outputManager) zxdg_output_manager_v1_destroy(globals_.outputManager);
  if (globals_.fractionalScale) wp_fractional_scale_manager_v1_destroy(globals_.fractionalScale);
  if (globals_.viewporter) wp_viewporter_destroy(globals_.viewporter);
  if (globals_.windows) xdg_wm_base_destroy(globals_.windows);
  if (globals_.layerShell) {
    if (zwlr_layer_shell_v1_get_version(globals_.layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
      zwlr_layer_shell_v1_destroy(globals_.layerShell);
    else
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(globals_.layerShell));
  }
  if (globals_.shm) wl_shm_destroy(globals_.shm);
  if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
  if (registry_) wl_registry_destroy(registry_);
  if (xkb_) xkb_context_unref(xkb_);
  if (globals_.display) {
    // The surfaces go from the screen before the program does.
    if (lost_.empty()) wl_display_flush(globals_.display);
    wl_display_disconnect(globals_.display);
  }
}

// --- The registry --------------------------------------------------------------------

void WaylandPlatform::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
  auto* self = static_cast<WaylandPlatform*>(data);
  WaylandGlobals& g = self->globals_;
  const std::string which = interface;
  if (which == wl_compositor_interface.name && !g.compositor) {
    g.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
    g.compositorVersion = wl_compositor_get_version(g.compositor);
  } else if (which == wl_shm_interface.name && !g.shm) {
    g.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == zwlr_layer_shell_v1_interface.name && !g.layerShell && !self->choices_.windowsOnly) {
    g.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
  } else if (which == xdg_wm_base_interface.name && !g.windows) {
    static const xdg_wm_base_listener kPingListener = {OnPing};
    g.windows = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWindowsVersion);
    xdg_wm_base_add_listener(g.windows, &kPingListener, self);
  } else if (which == wp_viewporter_interface.name && !g.viewporter) {
    g.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (which == wp_fractional_scale_manager_v1_interface.name && !g.fractionalScale) {
    g.fractionalScale = Bind<wp_fractional_scale_manager_v1>(registry, name, &wp_fractional_scale_manager_v1_interface,
                                                             version, 1);
  } else if (which == zxdg_output_manager_v1_interface.name && !g.outputManager) {
    g.outputManager = Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version,
                                                   kOutputManagerVersion);
  } else if (which == wl_output_interface.name) {
    // Outputs listed before the globals they need wait for the first round
    // trip's end.
    if (self->bound_) {
      self->AddOutput(name, version);
    } else {
      self->pendingOutputs_.push_back(name);
      self->pendingVersions_[name] = version;
    }
  } else if (which == wl_seat_interface.name && self->xkb_) {
    self->keyboards_.push_back(std::make_unique<SeatKeyboard>(
        registry, name, version, self->xkb_,
        [self](Key key) {
          // Handed on after the dispatch, one event at a time.
          self->loop_.RunLater([self, key] { self->Deliver([key](SaverWindowEvents& e) { e.OnKeyDown(key); }); });
        },
        [self](SeatKeyboard& keyboard, KeyboardChange change, wl_surface* surface) {
          self->KeyboardChanged(keyboard, change, surface);
        }));
  }
}

void WaylandPlatform::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<WaylandPlatform*>(data);
  auto& keyboards = self->keyboards_;
  keyboards.erase(std::remove_if(keyboards.begin(), keyboards.end(),
                                 [name](const auto& k) { return k->GlobalName() == name; }),
                  keyboards.end());
  for (const auto& output : self->outputs_)
    if (output->GlobalName() == name) {
      self->goneOutputs_.push_back(name);
      self->layoutDue_ = true;
    }
}

// Only the layer surfaces claim the keyboard: a full-screen window loses
// the focus to any window the user clicks through it, which is no lock.
void WaylandPlatform::KeyboardChanged(SeatKeyboard& keyboard, KeyboardChange change, wl_surface* surface) {
  if (!globals_.layerShell) return;
  const std::uint64_t now = loop_.NowUs();
  switch (change) {
    case KeyboardChange::Came: claim_.KeyboardAdded(&keyboard, now); break;
    case KeyboardChange::Went: claim_.KeyboardRemoved(&keyboard, now); break;
    case KeyboardChange::Left: claim_.Left(&keyboard, now); break;
    case KeyboardChange::Entered: {
      const bool ours = std::any_of(surfaces_.begin(), surfaces_.end(),
                                    [surface](const auto& s) { return surface && s->Surface() == surface; });
      if (ours) claim_.Entered(&keyboard, surface);
      break;
    }
  }
}

void WaylandPlatform::OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

// The grace is over with no keyboard on the snow: whether it is taken is
// decided on the compositor's answer to a sync asked now, which comes after
// everything it sent before (the focus of a keyboard just bound among it).
void WaylandPlatform::AskAboutClaim(std::uint64_t nowUs) {
  if (claimQuestion_ || !claim_.Overdue(nowUs)) return;
  static const wl_callback_listener kListener = {OnClaimAnswered};
  claimQuestion_ = wl_display_sync(globals_.display);
  claimAskedAtUs_ = nowUs;
  wl_callback_add_listener(claimQuestion_, &kListener, this);
}

void WaylandPlatform::OnClaimAnswered(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<WaylandPlatform*>(data);
  wl_callback_destroy(callback);
  self->claimQuestion_ = nullptr;
  self->claim_.Answered(self->claimAskedAtUs_);
}

void WaylandPlatform::AddOutput(std::uint32_t name, std::uint32_t version) {
  outputs_.push_back(std::make_unique<OutputWatch>(globals_, registry_, name, version,
                                                   [this](OutputWatch& output) { OutputDescribed(output); }));
}

bool WaylandPlatform::Chosen(const OutputWatch& output) const {
  return choices_.outputs.empty() ||
         std::find(choices_.outputs.begin(), choices_.outputs.end(), output.Name()) != choices_.outputs.end();
}

void WaylandPlatform::OutputDescribed(OutputWatch& output) {
  if (std::find(goneOutputs_.begin(), goneOutputs_.end(), output.GlobalName()) != goneOutputs_.end()) return;
  layoutDue_ = true;
  for (const auto& surface : surfaces_)
    if (&surface->Output() == &output) {
      surface->OutputDescribed();
      return;
    }
  // A surface the compositor closed is not laid again on the same output.
  if (!Chosen(output) ||
      std::find(refused_.begin(), refused_.end(), output.GlobalName()) != refused_.end())
    return;
  OutputSurface::Events& events = *this;
  surfaces_.push_back(std::make_unique<OutputSurface>(globals_, output, !choices_.windowsOnly, events));
}

// --- The surfaces' events ------------------------------------------------------------

void WaylandPlatform::SurfaceResized(OutputSurface&) { layoutDue_ = true; }

void WaylandPlatform::SurfaceClosed(OutputSurface& surface) {
  closed_.push_back(&surface);
  layoutDue_ = true;
}

void WaylandPlatform::SurfaceCloseRequested(OutputSurface&) {
  loop_.RunLater([this] { Deliver([](SaverWindowEvents& e) { e.OnCloseRequest(); }); });
}

void WaylandPlatform::SurfaceShown(OutputSurface&) {}

// --- After each dispatch ---------------------------------------------------------------

void WaylandPlatform::ApplyChanges() {
  if (!lost_.empty()) return;
  // Outputs gone take their surfaces with them (the compositor closes
  // those too, in the same breath).
  const std::uint64_t now = loop_.NowUs();
  for (const std::uint32_t name : goneOutputs_) {
    for (const auto& s : surfaces_)
      if (s->Output().GlobalName() == name) claim_.SurfaceRemoved(s->Surface(), now);
    closed_.erase(std::remove_if(closed_.begin(), closed_.end(),
                                 [name](const OutputSurface* s) { return s->Output().GlobalName() == name; }),
                  closed_.end());
    surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(),
                                   [name](const auto& s) { return s->Output().GlobalName() == name; }),
                    surfaces_.end());
    outputs_.erase(std::remove_if(outputs_.begin(), outputs_.end(),
                                  [name](const auto& o) { return o->GlobalName() == name; }),
                   outputs_.end());
  }
  goneOutputs_.clear();
  // A surface the compositor closed on an output still there is its way of
  // asking the snow to go, as a window's close is: that output gets no other
  // surface, and the saver hears a close request.
  const bool closeAsked = !closed_.empty();
  for (OutputSurface* surface : closed_) {
    refused_.push_back(surface->Output().GlobalName());
    claim_.SurfaceRemoved(surface->Surface(), now);
    surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(), [surface](const auto& s) { return s.get() == surface; }),
                    surfaces_.end());
  }
  closed_.clear();
  // The lock the snow lay beneath is gone: the user has just come back
  // through it, and the snow goes with the lock, as a screen saver's does
  // when the session unlocks. It showed nothing meanwhile, so nothing of
  // it is seen going.
  if (claim_.GivenBack() && saverWindow_ && saverWindow_->IsOpen()) {
    saverWindow_->Destroy();
    return;
  }
  // The keyboard was taken from the snow and given back: on a compositor
  // that stacks the newer surfaces of a layer beneath the older (sway 1.7)
  // whatever took it (a lock screen) may lie beneath the snow and keep on
  // lying there. Made anew, the snow's surfaces lie beneath it; whether the
  // keyboard comes back to them then tells whether it still claims it.
  if (claim_.Bounced())
    for (const auto& s : surfaces_) {
      claim_.SurfaceRemoved(s->Surface(), now);
      s->Remake();
    }
  if (layoutDue_) {
    layoutDue_ = false;
    LayOutFields();
  }
  CheckSeen(now);
  if (closeAsked) Deliver([](SaverWindowEvents& e) { e.OnCloseRequest(); });
}

void WaylandPlatform::LayOutFields() {
  std::vector<OutputFacts> facts;
  std::vector<OutputSurface*> onOutput;
  for (const auto& output : outputs_) {
    OutputSurface* surface = nullptr;
    for (const auto& s : surfaces_)
      if (&s->Output() == output.get()) surface = s.get();
    facts.push_back({output->Name(), output->X(), output->Y(), surface && surface->Ready()});
    onOutput.push_back(surface);
  }
  std::vector<PixelRect> sizes;
  std::vector<OutputSurface*> order;
  for (const std::size_t i : FieldOrder(facts, choices_.outputs)) {
    order.push_back(onOutput[i]);
    sizes.push_back({0, 0, onOutput[i]->PixelWidth(), onOutput[i]->PixelHeight()});
  }
  const std::vector<PixelRect> rects = RowOfFields(sizes);
  std::vector<Field> fields;
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i]->Layer()->SetOrigin(rects[i].left, rects[i].top);
    fields.push_back({order[i], rects[i], DpiForScale(order[i]->Scale120())});
  }
  const bool same = fields.size() == fields_.size() &&
                    std::equal(fields.begin(), fields.end(), fields_.begin(), [](const Field& a, const Field& b) {
                      return a.surface == b.surface && a.rect == b.rect && a.dpi == b.dpi;
                    });
  // The last output gone: the strips alive now belong to outputs that are
  // no more.
  if (fields.empty() && !fields_.empty())
    for (const auto& route : routes_) route->ToStandIn();
  if (!fields.empty()) {
    standInDpi_ = fields.front().dpi;
    if (standIn_->Width() != fields.front().rect.width || standIn_->Height() != fields.front().rect.height)
      standIn_->Resize(fields.front().rect.width, fields.front().rect.height);
  }
  fields_ = std::move(fields);
  if (!same) backgroundDue_ = true;
  if (!same) Deliver([](SaverWindowEvents& e) { e.OnDisplayChange(); });
}

void WaylandPlatform::CheckSeen(std::uint64_t nowUs) {
  AskAboutClaim(nowUs);
  const bool seen = !claim_.Taken() && std::any_of(fields_.begin(), fields_.end(), [nowUs](const Field& f) {
                      return !f.surface->Unseen(nowUs);
                    });
  if (seen == seen_) return;
  seen_ = seen;
  Deliver([seen](SaverWindowEvents& e) { e.OnVisibilityChange(seen); });
}

std::optional<std::uint64_t> WaylandPlatform::NextUnseenCheckUs() const {
  const std::uint64_t now = loop_.NowUs();
  // Overdue and asked, the answer wakes the loop.
  std::optional<std::uint64_t> next = claimQuestion_ ? std::nullopt : claim_.DecidesAtUs();
  for (const Field& f : fields_) {
    const std::optional<std::uint64_t> at = f.surface->UnseenAtUs();
    if (at && *at > now && (!next || *at < *next)) next = at;
  }
  return next;
}

std::optional<std::uint64_t> WaylandPlatform::NextWakeUs() const {
  const std::uint64_t now = loop_.NowUs();
  std::optional<std::uint64_t> next = NextUnseenCheckUs();
  // Taken or undecided, the snow's changes wait for it to show again
  // (PresentAll sends none meanwhile): waking for them would only find
  // them due again, some fifteen times a second beneath a lock.
  if (claim_.Taken() || claim_.Pending()) return next;
  // Changes due now are committed before this wait.
  for (const Field& f : fields_) {
    const std::optional<std::uint64_t> at = f.surface->CommitDueUs(now);
    if (at && *at > now && (!next || *at < *next)) next = at;
  }
  return next;
}

void WaylandPlatform::Deliver(const std::function<void(SaverWindowEvents&)>& event) {
  if (!saverWindow_ || !saverWindow_->IsOpen()) return;
  event(saverWindow_->Events());
  loop_.RunPosted();
}

void WaylandPlatform::PresentAll() {
  if (wallpaper_) UpdateBackground();
  const std::uint64_t now = loop_.NowUs();
  // Taken, the snow shows nothing; undecided, it shows nothing new, and a
  // surface that has not shown yet maps empty, so that it may get the
  // keyboard.
  const bool taken = claim_.Taken();
  const bool pending = claim_.Pending();
  for (const Field& f : fields_) {
    std::string why;
    const bool mapped = f.surface->Mapped();
    bool drawn = true;
    if (taken || (pending && !mapped))
      drawn = f.surface->Blank(&why);
    else if (!pending)
      drawn = f.surface->Present(strips_, now, &why);
    if (!mapped && f.surface->Mapped()) claim_.SurfaceShown(now);
    if (!drawn) {
      LoseConnection("cannot draw on output " + f.surface->Output().Name() + ": " + why);
      return;
    }
  }
}

// --- The loop -----------------------------------------------------------------------------

bool WaylandPlatform::DispatchPending() {
  if (wl_display_dispatch_pending(globals_.display) >= 0) return true;
  LoseConnection(BrokenConnection(globals_.display));
  return false;
}

void WaylandPlatform::LoseConnection(const std::string& why) {
  if (lost_.empty()) lost_ = why;
  loop_.End();
}

void WaylandPlatform::PrepareRead() {
  prepared_ = false;
  if (!lost_.empty()) return;
  if (!DispatchPending()) return;
  ApplyChanges();
  PresentAll();
  while (wl_display_prepare_read(globals_.display) != 0) {
    if (!DispatchPending()) return;
    ApplyChanges();
  }
  prepared_ = true;
  quiet_ = QuietWait();
  if (quiet_) loop_.SleepThroughData(source_);
  if (wl_display_flush(globals_.display) < 0 && errno != EAGAIN)
    LoseConnection(std::string("the connection to the compositor broke: ") + std::strerror(errno));
}

// Right after a commit the compositor answers with its frame callback (and
// the buffer it let go), which the snow needs only at its next tick: a wait
// for a tick that is near sleeps through them and reads them when it ends,
// one wake a tick instead of two. Keys and the rest wait at most as long;
// with no tick near (the snow held, or slow) every message wakes the loop.
bool WaylandPlatform::QuietWait() const {
  const bool awaited = std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.surface->AwaitsFrame(); });
  if (!awaited) return false;
  const std::optional<std::uint64_t> due = loop_.Timers().NextDueUs();
  return due && *due <= loop_.NowUs() + kQuietWaitUs;
}

void WaylandPlatform::AfterWait(bool readable) {
  if (prepared_) {
    prepared_ = false;
    // A quiet wait reads what came meanwhile (the read does not block).
    if ((!readable && !quiet_) || !lost_.empty()) {
      wl_display_cancel_read(globals_.display);
    } else if (wl_display_read_events(globals_.display) < 0) {
      LoseConnection(std::string("the connection to the compositor broke: ") + std::strerror(errno));
    }
  }
  if (!lost_.empty()) return;
  if (!DispatchPending()) return;
  ApplyChanges();
  loop_.RunPosted();
}

int WaylandPlatform::RunMessageLoop() {
  if (!saverWindow_) return 0;
  // Unseen before the saver window came (it heard nothing then).
  if (!seen_) Deliver([](SaverWindowEvents& e) { e.OnVisibilityChange(false); });
  source_ = loop_.AddSource(
      {wl_display_get_fd(globals_.display), [this] { PrepareRead(); }, [this](bool readable) { AfterWait(readable); }});
  if (shield_) {
    shieldSource_ = loop_.AddSource({shield_->Fd(),
                                     [this] {
                                       if (!shield_->Dispatch(false) || !shield_->Flush()) LoseShield();
                                     },
                                     [this](bool readable) {
                                       if (!shield_->Dispatch(readable)) return LoseShield();
                                       // What was read before is applied
                                       // after the compositor's messages.
                                       if (readable) ApplyChanges();
                                     }});
  }
  while (loop_.Step(NextWakeUs())) {
  }
  LoseShield();
  loop_.RemoveSource(source_);
  return lost_.empty() ? 0 : 1;
}

// A session bus that goes leaves the snow as it is, no longer told of the
// lock.
void WaylandPlatform::LoseShield() {
  if (!shield_) return;
  loop_.RemoveSource(shieldSource_);
  shield_.reset();
}

// --- Platform --------------------------------------------------------------------------------

std::vector<PixelRect> WaylandPlatform::Monitors() {
  if (fields_.empty()) return {PixelRect{0, 0, standIn_->Width(), standIn_->Height()}};
  std::vector<PixelRect> rects;
  for (const Field& f : fields_) rects.push_back(f.rect);
  return rects;
}

int WaylandPlatform::MonitorDpi(const PixelRect& monitor) {
  for (const Field& f : fields_)
    if (f.rect == monitor) return f.dpi;
  return fields_.empty() ? standInDpi_ : 96;
}

std::unique_ptr<Screen> WaylandPlatform::NewMonitorScreen(const PixelRect& rect) {
  for (const Field& f : fields_)
    if (f.rect == rect) return std::make_unique<LayerScreen>(f.surface->Layer());
  if (fields_.empty() && rect == PixelRect{0, 0, standIn_->Width(), standIn_->Height()})
    return std::make_unique<LayerScreen>(standIn_);
  return nullptr;
}

std::unique_ptr<StripWindow> WaylandPlatform::NewStrip() {
  routes_.push_back(std::make_unique<StripRoute>(*this, fields_.empty()));
  StripHost& host = *routes_.back();
  return std::make_unique<MemoryStrip>(host);
}

std::unique_ptr<MainWindow> WaylandPlatform::NewSaverWindow(SaverWindowEvents& events) {
  return std::make_unique<WaylandSaverWindow>(this, events);
}

std::uint64_t WaylandPlatform::ClockSeed() {
  if (choices_.seed) return *choices_.seed;
  timeval now{};
  gettimeofday(&now, nullptr);
  const std::uint64_t us = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_usec);
  return us ^ (static_cast<std::uint64_t>(getpid()) << 40);
}

// --- The strips --------------------------------------------------------------------------------

void WaylandPlatform::Uncover(int left, int top, int width, int height) {
  const PixelRect rect{left, top, width, height};
  for (const Field& f : fields_) f.surface->Layer()->ClearScreen(rect);
  if (fields_.empty()) standIn_->ClearScreen(rect);
}

void WaylandPlatform::StripRepainted(const PixelRect& rect) {
  for (const Field& f : fields_) f.surface->Layer()->ScreenChanged(rect);
}

void WaylandPlatform::StripGone(MemoryStrip& strip) {
  strips_.erase(std::remove(strips_.begin(), strips_.end(), &strip), strips_.end());
}

Argb WaylandPlatform::ShownPixel(int x, int y) const {
  for (auto it = strips_.rbegin(); it != strips_.rend(); ++it) {
    const MemoryStripState& s = (*it)->State();
    if (s.shown && s.Rect().Contains(x, y)) return (*it)->Pixel(x - s.left, y - s.top);
  }
  for (const Field& f : fields_)
    if (f.rect.Contains(x, y)) return f.surface->Layer()->ScreenPixel(x, y);
  return 0;
}

void WaylandPlatform::ShownRow(int x, int y, int count, Argb* out) const {
  std::fill_n(out, count, 0);
  const long long end = static_cast<long long>(x) + count;
  // The layers' own pixels, then the strips over them.
  for (const Field& f : fields_) {
    if (y < f.rect.top || y >= f.rect.Bottom()) continue;
    const long long from = std::max<long long>(x, f.rect.left), to = std::min<long long>(end, f.rect.Right());
    if (from >= to) continue;
    const PixelPlane plane = f.surface->Layer()->ScreenPlane();
    std::copy_n(&plane.At(static_cast<int>(from), y), to - from, out + (from - x));
  }
  for (const MemoryStrip* strip : strips_) {
    const MemoryStripState& s = strip->State();
    if (!s.shown || y < s.top || y >= static_cast<long long>(s.top) + s.height) continue;
    const long long from = std::max<long long>(x, s.left), to = std::min<long long>(end, static_cast<long long>(s.left) + s.width);
    for (long long i = from; i < to; ++i) out[i - x] = strip->Pixel(static_cast<int>(i - s.left), y - s.top);
  }
}

PixelRect WaylandPlatform::CopyableBox() const {
  PixelRect box{};
  for (const Field& f : fields_) box = Union(box, f.rect);
  return box;
}

void WaylandPlatform::StripRoute::ToStandIn() {
  if (standIn_) return;
  standIn_ = true;
  if (strip_) platform_.StripGone(*strip_);
}

void WaylandPlatform::StripRoute::Uncover(int left, int top, int width, int height) {
  if (standIn_)
    platform_.standIn_->ClearScreen({left, top, width, height});
  else
    platform_.Uncover(left, top, width, height);
}

Argb WaylandPlatform::StripRoute::ShownPixel(int x, int y) const {
  if (!standIn_) return platform_.ShownPixel(x, y);
  const SnowLayer& layer = *platform_.standIn_;
  return layer.ScreenRect().Contains(x, y) ? layer.ScreenPixel(x, y) : 0;
}

void WaylandPlatform::StripRoute::ShownRow(int x, int y, int count, Argb* out) const {
  if (!standIn_) return platform_.ShownRow(x, y, count, out);
  StripHost::ShownRow(x, y, count, out);
}

PixelRect WaylandPlatform::StripRoute::CopyableBox() const {
  return standIn_ ? platform_.standIn_->ScreenRect() : platform_.CopyableBox();
}

void WaylandPlatform::StripRoute::StripMade(MemoryStrip& strip) {
  strip_ = &strip;
  if (!standIn_) platform_.StripMade(strip);
}

void WaylandPlatform::StripRoute::StripGone(MemoryStrip& strip) {
  platform_.StripGone(strip);
  auto& routes = platform_.routes_;
  // Nothing of the route is touched after this.
  routes.erase(std::remove_if(routes.begin(), routes.end(), [this](const auto& r) { return r.get() == this; }),
               routes.end());
}

void WaylandPlatform::StripRoute::StripRepainted(const PixelRect& rect) {
  if (!standIn_) platform_.StripRepainted(rect);
}

// --- The leader's screen -------------------------------------------------------------------------

std::shared_ptr<SnowLayer> WaylandPlatform::LeaderScreen::Layer() const {
  return platform_.fields_.empty() ? platform_.standIn_ : platform_.fields_.front().surface->Layer();
}
int WaylandPlatform::LeaderScreen::Width() const { return Layer()->Width(); }
int WaylandPlatform::LeaderScreen::Height() const { return Layer()->Height(); }
std::unique_ptr<Graphics> WaylandPlatform::LeaderScreen::NewGraphics() { return LayerScreen(Layer()).NewGraphics(); }
std::unique_ptr<Bitmap> WaylandPlatform::LeaderScreen::NewBitmap(int width, int height) {
  return LayerScreen(Layer()).NewBitmap(width, height);
}

}  // namespace ollindra::wayland
