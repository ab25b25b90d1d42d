/*
 * Holds a Wayland connection, and a session bus one where that is the idle source, and sleeps on
 * them until the seat goes idle. Connect binds the globals, takes one idle source, subscribes to
 * it and hands the sockets to the event loop. From then on the sources' callbacks only change
 * idle_ and inputSince_, which WaitForIdle tests between loop steps. A broken connection goes
 * through Lose, which keeps the reason and ends the loop, so a failure inside a callback comes out
 * as false from WaitForIdle.
 */
#include "platform/wayland/IdleWatch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/wayland/MutterIdleMonitor.h"

namespace ollindra::wayland {

IdleSource ChooseIdleSource(bool extIdleNotifier, bool kdeIdle, bool mutterIdleMonitor) {
  if (extIdleNotifier) return IdleSource::ExtIdleNotifier;
  if (kdeIdle) return IdleSource::KdeIdle;
  if (mutterIdleMonitor) return IdleSource::MutterIdleMonitor;
  return IdleSource::None;
}

const char* IdleSourceName(IdleSource source) {
  switch (source) {
    case IdleSource::ExtIdleNotifier: return "ext_idle_notifier_v1";
    case IdleSource::KdeIdle: return "org_kde_kwin_idle";
    case IdleSource::MutterIdleMonitor: return "org.gnome.Mutter.IdleMonitor";
    case IdleSource::None: break;
  }
  return "none";
}

std::string NoIdleSourceMessage(const std::string& desktop) {
  return "--idle: " + (desktop.empty() ? std::string("this desktop") : desktop) +
         " does not tell when the session is idle (neither ext_idle_notifier_v1 nor org_kde_kwin_idle "
         "from the compositor, nor GNOME's org.gnome.Mutter.IdleMonitor on the session bus); let the "
         "desktop's own idle tool start ollindra-wayland instead, for example: "
         "swayidle -w timeout 300 ollindra-wayland";
}

std::unique_ptr<IdleWatch> IdleWatch::Open(std::uint32_t idleMs, OpenFailure* failure) {
  // When Connect gives up halfway, the destructor runs on what was made so far, so each member it
  // frees may still be null.
  std::unique_ptr<IdleWatch> watch(new IdleWatch());
  if (!watch->Connect(idleMs, failure)) return nullptr;
  return watch;
}

void IdleWatch::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* self = static_cast<IdleWatch*>(data);
  // Copied into a string so that == below compares the text and not two pointers.
  const std::string which = interface;
  // The first seat: the idle time is the session's, whichever seat it is
  // read on (compositors here have one).
  if (which == wl_seat_interface.name && !self->seat_) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (which == ext_idle_notifier_v1_interface.name && !self->extNotifier_) {
    self->extNotifier_ =
        static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (which == org_kde_kwin_idle_interface.name && !self->kdeIdle_) {
    self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

bool IdleWatch::Connect(std::uint32_t idleMs, OpenFailure* failure) {
  display_ = ConnectToDisplay(failure);
  if (!display_) return false;
  static const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The globals arrive as events in answer to wl_display_get_registry; until this round trip has
  // run OnGlobal, the seat and both notifiers are null.
  if (wl_display_roundtrip(display_) < 0) {
    *failure = {"the Wayland compositor did not answer", kExitNoDisplay};
    return false;
  }

  // The protocols need a seat; GNOME's monitor is asked only where neither
  // protocol is offered.
  const bool ext = extNotifier_ && seat_;
  const bool kde = kdeIdle_ && seat_;
  std::string busWhy;
  if (!ext && !kde)
    mutter_ = MutterIdleMonitor::Open(idleMs, {[this] { idle_ = true; }, [this] { Resumed(); }}, &busWhy);
  // mutter_ is opened only when ext and kde are both false, so it is set exactly when
  // MutterIdleMonitor is chosen here; the test of mutter_ further down relies on that.
  source_ = ChooseIdleSource(ext, kde, mutter_ != nullptr);

  // The auto* parameter lets one lambda serve both protocols' listener types. It must capture
  // nothing to convert to a C function pointer, so the watch comes in through data.
  const auto idle = [](void* data, auto*) { static_cast<IdleWatch*>(data)->idle_ = true; };
  const auto resumed = [](void* data, auto*) { static_cast<IdleWatch*>(data)->Resumed(); };
  switch (source_) {
    case IdleSource::ExtIdleNotifier: {
      // Static because libwayland keeps the listener's address, not a copy, and reads it at each
      // event.
      static const ext_idle_notification_v1_listener kListener = {idle, resumed};
      extNotification_ = ext_idle_notifier_v1_get_idle_notification(extNotifier_, idleMs, seat_);
      ext_idle_notification_v1_add_listener(extNotification_, &kListener, this);
      break;
    }
    case IdleSource::KdeIdle: {
      static const org_kde_kwin_idle_timeout_listener kListener = {idle, resumed};
      kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, idleMs);
      org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kListener, this);
      break;
    }
    case IdleSource::MutterIdleMonitor:
      break;
    case IdleSource::None: {
      const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
      *failure = {NoIdleSourceMessage(desktop ? desktop : ""), 1};
      return false;
    }
  }
  // Sends the subscription and waits for the compositor to handle it, so a protocol error fails
  // Open and not the first wait.
  if (wl_display_roundtrip(display_) < 0) {
    *failure = {"the Wayland compositor did not answer", kExitNoDisplay};
    return false;
  }
  loop_.AddSource({wl_display_get_fd(display_), [this] { PrepareRead(); },
                   [this](bool readable) { AfterWait(readable); }});
  if (mutter_) {
    loop_.AddSource({mutter_->Fd(),
                     [this] {
                       if (!mutter_->Dispatch(false) || !mutter_->Flush()) Lose("the session bus connection broke");
                     },
                     [this](bool readable) {
                       if (!mutter_->Dispatch(readable)) Lose("the session bus connection broke");
                     }});
  }
  return true;
}

IdleWatch::~IdleWatch() {
  // The monitor's callbacks point at this watch, so it goes first, also when there is no display.
  mutter_.reset();
  if (!display_) return;
  if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
  if (extNotifier_) ext_idle_notifier_v1_destroy(extNotifier_);
  if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
  if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  // Disconnecting does not send what is still buffered, so the destroy requests above are flushed
  // first.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

bool IdleWatch::WaitForIdle() {
  // The flags are tested before sleeping, so an idle notice already dispatched returns at once.
  // With 300 s of idle time, a snow due at 300 clears inputSince_; a second call sleeps on while
  // idle_ stays true, a key at 900 runs Resumed, and the next true comes at 1200.
  while (!(idle_ && inputSince_) && loop_.Step()) {
  }
  if (!lost_.empty() || loop_.Ended()) return false;
  inputSince_ = false;
  return true;
}

bool IdleWatch::DispatchPending() {
  if (wl_display_dispatch_pending(display_) >= 0) return true;
  Lose(BrokenConnection(display_));
  return false;
}

void IdleWatch::Lose(const std::string& why) {
  // The first reason is kept, as later errors tend to follow from it.
  if (lost_.empty()) lost_ = why;
  loop_.End();
}

void IdleWatch::PrepareRead() {
  prepared_ = false;
  if (!lost_.empty()) return;
  // wl_display_prepare_read refuses while events are queued, so they are dispatched first;
  // otherwise the loop could sleep on a notice already received.
  while (wl_display_prepare_read(display_) != 0)
    if (!DispatchPending()) return;
  prepared_ = true;
  if (wl_display_flush(display_) < 0 && errno != EAGAIN)
    Lose(std::string("the connection to the compositor broke: ") + std::strerror(errno));
}

// A successful prepare must be ended by exactly one read or cancel, and prepared_ tells whether
// one is open.
void IdleWatch::AfterWait(bool readable) {
  if (prepared_) {
    prepared_ = false;
    if (!readable || !lost_.empty()) {
      wl_display_cancel_read(display_);
    } else if (wl_display_read_events(display_) < 0) {
      Lose(std::string("the connection to the compositor broke: ") + std::strerror(errno));
    }
  }
  // Reading only queues the events; the listeners that change idle_ run here.
  if (lost_.empty()) DispatchPending();
}

}  // namespace ollindra::wayland
