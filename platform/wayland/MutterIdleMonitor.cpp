#include "platform/wayland/MutterIdleMonitor.h"

#include <dbus/dbus.h>

#include <cstring>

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
  DBusError error;
  dbus_error_init(&error);
  // A connection of our own, closed with us, that never ends the process
  // when the bus goes (libdbus's default for the shared one).
  monitor->bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!monitor->bus_) {
    *why = std::string("no session bus (") + (dbus_error_is_set(&error) ? error.message : "?") + ")";
    dbus_error_free(&error);
    return nullptr;
  }
  dbus_connection_set_exit_on_disconnect(monitor->bus_, FALSE);
  const std::string rule = std::string("type='signal',sender='") + kService + "',path='" + kPath +
                           "',interface='" + kInterface + "',member='WatchFired'";
  dbus_bus_add_match(monitor->bus_, rule.c_str(), &error);
  if (dbus_error_is_set(&error)) {
    *why = std::string("the session bus refused to pass GNOME's idle signals on (") + error.message + ")";
    dbus_error_free(&error);
    return nullptr;
  }
  monitor->idleWatch_ = monitor->AddWatch("AddIdleWatch", &idleMs, why);
  if (!monitor->idleWatch_) return nullptr;
  // The watch fires as the idle time passes idleMs, never for a session
  // idle that long already (as the program starts with the session left
  // alone): the time asked once, after the watch, so that no moment falls
  // between the two. A monitor that does not tell it leaves the watch.
  std::string ignored;
  if (DBusMessage* answer = monitor->Call("GetIdletime", nullptr, &ignored)) {
    dbus_uint64_t idleNowMs = 0;
    const bool read = dbus_message_get_args(answer, nullptr, DBUS_TYPE_UINT64, &idleNowMs, DBUS_TYPE_INVALID);
    dbus_message_unref(answer);
    if (read && idleNowMs >= idleMs) monitor->Idled();
  }
  return monitor;
}

std::uint32_t MutterIdleMonitor::AddWatch(const char* method, std::uint64_t* argument, std::string* why) {
  DBusMessage* answer = Call(method, argument, why);
  if (!answer) return 0;
  DBusError error;
  dbus_error_init(&error);
  dbus_uint32_t watch = 0;
  const bool read = dbus_message_get_args(answer, &error, DBUS_TYPE_UINT32, &watch, DBUS_TYPE_INVALID);
  dbus_message_unref(answer);
  if (!read) {
    *why = std::string("GNOME's idle monitor gave no watch (") + error.message + ")";
    dbus_error_free(&error);
    return 0;
  }
  return watch;
}

MutterIdleMonitor::~MutterIdleMonitor() {
  if (!bus_) return;
  dbus_connection_close(bus_);
  dbus_connection_unref(bus_);
}

DBusMessage* MutterIdleMonitor::Call(const char* method, std::uint64_t* argument, std::string* why) {
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, method);
  if (!call) {
    *why = "out of memory";
    return nullptr;
  }
  dbus_uint64_t value = argument ? *argument : 0;
  if (argument) dbus_message_append_args(call, DBUS_TYPE_UINT64, &value, DBUS_TYPE_INVALID);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* answer = dbus_connection_send_with_reply_and_block(bus_, call, kAnswerMs, &error);
  dbus_message_unref(call);
  if (!answer) {
    *why = std::string("GNOME's idle monitor did not answer ") + method + " (" +
           (dbus_error_is_set(&error) ? error.message : "?") + ")";
    dbus_error_free(&error);
  }
  return answer;
}

int MutterIdleMonitor::Fd() const {
  int fd = -1;
  return dbus_connection_get_unix_fd(bus_, &fd) ? fd : -1;
}

bool MutterIdleMonitor::Dispatch(bool readable) {
  // Reads what has come without waiting for more.
  if (readable && !dbus_connection_read_write(bus_, 0)) return false;
  while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
    dbus_uint32_t watch = 0;
    const bool fired = dbus_message_is_signal(message, kInterface, "WatchFired") &&
                       dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &watch, DBUS_TYPE_INVALID);
    dbus_message_unref(message);
    if (fired && watch == idleWatch_) {
      Idled();
    } else if (fired && watch == activeWatch_ && watch) {
      activeWatch_ = 0;
      events_.active();
    }
  }
  return dbus_connection_get_is_connected(bus_);
}

void MutterIdleMonitor::Idled() {
  // The monitor tells of the user's return once, to a watch added after
  // the idle began.
  std::string why;
  if (!activeWatch_) activeWatch_ = AddWatch("AddUserActiveWatch", nullptr, &why);
  events_.idle();
}

bool MutterIdleMonitor::Flush() {
  dbus_connection_flush(bus_);
  return dbus_connection_get_is_connected(bus_);
}

}  // namespace ollindra::wayland
