// When the session turns idle, for `ollindra-wayland --idle`: a connection
// of its own to the compositor (the snow's surfaces come and go with their
// own), the seat's idle notification at the chosen time, and a wait that
// sleeps on the sockets until the notification comes (no timer: waiting
// costs nothing).
//
// Where the idle time comes from, the first the desktop offers:
//   1. ext_idle_notifier_v1, the standard protocol (wlroots 0.16 and later,
//      KWin);
//   2. org_kde_kwin_idle, which older compositors offer instead (wlroots
//      before 0.16, such as Debian 12's sway);
//   3. GNOME's idle monitor on the session bus (org.gnome.Mutter.IdleMonitor),
//      as GNOME's compositor offers neither protocol.
// None of them: Open fails with a message that names the desktop and says
// to let the desktop's own idle tool start the program instead.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"
#include "platform/posix/EventLoop.h"
#include "platform/wayland/WaylandPlatform.h"

namespace ollindra::wayland {

class MutterIdleMonitor;

enum class IdleSource { ExtIdleNotifier, KdeIdle, MutterIdleMonitor, None };

// The first source offered, in the order above.
IdleSource ChooseIdleSource(bool extIdleNotifier, bool kdeIdle, bool mutterIdleMonitor);
// The source as the message and the log name it.
const char* IdleSourceName(IdleSource source);
// Why --idle cannot run on the desktop (XDG_CURRENT_DESKTOP's value, empty
// when unset), and what to do instead.
std::string NoIdleSourceMessage(const std::string& desktop);

class IdleWatch {
 public:
  // Connects, finds the idle source, and asks it to tell when the seat has
  // had no input for idleMs. Null with *failure filled when there is no
  // display or no idle source (exit code 1 both).
  static std::unique_ptr<IdleWatch> Open(std::uint32_t idleMs, OpenFailure* failure);
  ~IdleWatch();
  IdleWatch(const IdleWatch&) = delete;
  IdleWatch& operator=(const IdleWatch&) = delete;

  IdleSource Source() const { return source_; }

  // Sleeps until the snow is due: the seat is idle now, and there was
  // input (or the program's start) since the last snow began, so a snow
  // that ends without a key (the compositor closed it) does not come back
  // until the user has come and gone again, while one whose exit wipe
  // outlasted the idle time after its key comes back at once. True when the
  // snow is due; false when a stop signal came (StopSignal) or the
  // connection to the compositor or the bus broke (ConnectionLost).
  bool WaitForIdle();

  // SIGTERM and SIGINT end the wait from now on (again after another loop
  // caught them).
  void CatchStopSignals() { loop_.CatchStopSignals(); }
  int StopSignal() const { return loop_.StopSignal(); }
  const std::string& ConnectionLost() const { return lost_; }

 private:
  IdleWatch() = default;
  bool Connect(std::uint32_t idleMs, OpenFailure* failure);
  static void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  void PrepareRead();
  void AfterWait(bool readable);
  bool DispatchPending();
  void Lose(const std::string& why);
  void Resumed() {
    idle_ = false;
    inputSince_ = true;
  }

  posix::EventLoop loop_;
  IdleSource source_ = IdleSource::None;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  // The globals offered, and the notification made from the one taken.
  ext_idle_notifier_v1* extNotifier_ = nullptr;
  ext_idle_notification_v1* extNotification_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
  std::unique_ptr<MutterIdleMonitor> mutter_;
  bool prepared_ = false;
  // What the source said last: idle, or input since; and whether there was
  // input since the last snow began.
  bool idle_ = false;
  bool inputSince_ = true;
  std::string lost_;
};

}  // namespace ollindra::wayland
