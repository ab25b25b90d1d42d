#include "platform/wayland/MutterIdleMonitor.h"

#include <dbus/dbus.h>

namespace ollindra::wayland {

namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";
// An answer slower than this is a monitor that hangs.
constexpr int kAnswerMs = 5000;

}  // namespace

std::unique_ptr<MutterIdleMonitor> MutterIdleMonitor::Open(std::uint64_t idleMs, Events events, std::string* why) {
  std::unique_ptr<MutterIdleMonitor> monitor(new MutterIdleMonitor(std::move(events)));
  monitor->bus_ = SessionBus::Connect(why);
  if (!monitor->bus_) return nullptr;
  std::string refused;
  if (!monitor->bus_->Listen(kService, kPath, kInterface, "WatchFired", &refused)) {
    *why = "the session bus refused to pass GNOME's idle signals on (" + refused + ")";
    return nullptr;
  }
  monitor->idleWatch_ = monitor->AddWatch("AddIdleWatch", &idleMs, why);
  if (!monitor->idleWatch_) return nullptr;
  // The watch fires as the idle time passes idleMs, never for a session
  // idle that long already (as the program starts with the session left
  // alone): the time asked once, after the watch, so that no moment falls
  // between the two. A monitor that does not tell it leaves the watch.
  std::string ignored;
  if (BusMessage answer = monitor->Call("GetIdletime", nullptr, &ignored)) {
    dbus_uint64_t idleNowMs = 0;
    const bool read = dbus_message_get_args(answer.get(), nullptr, DBUS_TYPE_UINT64, &idleNowMs, DBUS_TYPE_INVALID);
    if (read && idleNowMs >= idleMs) monitor->Idled();
  }
  return monitor;
}

std::uint32_t MutterIdleMonitor::AddWatch(const char* method, std::uint64_t* argument, std::string* why) {
  BusMessage answer = Call(method, argument, why);
  if (!answer) return 0;
  DBusError error;
  dbus_error_init(&error);
  dbus_uint32_t watch = 0;
  const bool read = dbus_message_get_args(answer.get(), &error, DBUS_TYPE_UINT32, &watch, DBUS_TYPE_INVALID);
  if (!read) {
    *why = std::string("GNOME's idle monitor gave no watch (") + error.message + ")";
    dbus_error_free(&error);
    return 0;
  }
  return watch;
}

BusMessage MutterIdleMonitor::Call(const char* method, std::uint64_t* argument, std::string* why) {
  BusMessage call(dbus_message_new_method_call(kService, kPath, kInterface, method));
  if (!call) {
    *why = "out of memory";
    return nullptr;
  }
  dbus_uint64_t value = argument ? *argument : 0;
  if (argument) dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &value, DBUS_TYPE_INVALID);
  std::string error;
  BusMessage answer = bus_->Call(call.get(), kAnswerMs, &error);
  if (!answer) *why = std::string("GNOME's idle monitor did not answer ") + method + " (" + error + ")";
  return answer;
}

int MutterIdleMonitor::Fd() const { return bus_->Fd(); }

bool MutterIdleMonitor::Dispatch(bool readable) {
  return bus_->Dispatch(readable, [this](DBusMessage* message) {
    dbus_uint32_t watch = 0;
    const bool fired = dbus_message_is_signal(message, kInterface, "WatchFired") &&
                       dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &watch, DBUS_TYPE_INVALID);
    if (fired && watch == idleWatch_) {
      Idled();
    } else if (fired && watch == activeWatch_ && watch) {
      activeWatch_ = 0;
      events_.active();
    }
  });
}

void MutterIdleMonitor::Idled() {
  // The monitor tells of the user's return once, to a watch added after
  // the idle began.
  std::string why;
  if (!activeWatch_) activeWatch_ = AddWatch("AddUserActiveWatch", nullptr, &why);
  events_.idle();
}

bool MutterIdleMonitor::Flush() { return bus_->Flush(); }

}  // namespace ollindra::wayland
