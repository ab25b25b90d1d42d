#include "platform/wayland/ScreenShield.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <string>

namespace ollindra::wayland {

namespace {

constexpr const char* kService = "org.gnome.Shell.ScreenShield";
constexpr const char* kPath = "/org/gnome/ScreenSaver";
constexpr const char* kInterface = "org.gnome.ScreenSaver";
// The snow waits this long for the shell at its start, at most.
constexpr int kAnswerMs = 2000;

}  // namespace

std::unique_ptr<ScreenShield> ScreenShield::Open(std::function<void(bool)> onChange, bool* active) {
  *active = false;
  // Without the address libdbus would start a bus of its own (autolaunch)
  // to find nothing on it.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return nullptr;
  std::unique_ptr<ScreenShield> shield(new ScreenShield(std::move(onChange)));
  DBusError error;
  dbus_error_init(&error);
  shield->bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!shield->bus_) {
    dbus_error_free(&error);
    return nullptr;
  }
  dbus_connection_set_exit_on_disconnect(shield->bus_, FALSE);
  if (!dbus_bus_name_has_owner(shield->bus_, kService, &error)) {
    dbus_error_free(&error);
    return nullptr;
  }
  // Heard before the state is asked, so that no change falls between.
  const std::string rule = std::string("type='signal',sender='") + kService + "',path='" + kPath + "',interface='" +
                           kInterface + "',member='ActiveChanged'";
  dbus_bus_add_match(shield->bus_, rule.c_str(), &error);
  if (dbus_error_is_set(&error)) {
    dbus_error_free(&error);
    return nullptr;
  }
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "GetActive");
  if (!call) return nullptr;
  DBusMessage* answer = dbus_connection_send_with_reply_and_block(shield->bus_, call, kAnswerMs, &error);
  dbus_message_unref(call);
  dbus_bool_t up = FALSE;
  if (answer) {
    dbus_message_get_args(answer, nullptr, DBUS_TYPE_BOOLEAN, &up, DBUS_TYPE_INVALID);
    dbus_message_unref(answer);
  }
  // A shield that does not answer is taken as down: its signal still
  // tells when it comes up.
  dbus_error_free(&error);
  *active = up;
  return shield;
}

ScreenShield::~ScreenShield() {
  if (!bus_) return;
  dbus_connection_close(bus_);
  dbus_connection_unref(bus_);
}

int ScreenShield::Fd() const {
  int fd = -1;
  return dbus_connection_get_unix_fd(bus_, &fd) ? fd : -1;
}

bool ScreenShield::Dispatch(bool readable) {
  if (readable && !dbus_connection_read_write(bus_, 0)) return false;
  while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
    dbus_bool_t up = FALSE;
    const bool changed = dbus_message_is_signal(message, kInterface, "ActiveChanged") &&
                         dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &up, DBUS_TYPE_INVALID);
    dbus_message_unref(message);
    if (changed) onChange_(up);
  }
  return dbus_connection_get_is_connected(bus_);
}

bool ScreenShield::Flush() {
  dbus_connection_flush(bus_);
  return dbus_connection_get_is_connected(bus_);
}

}  // namespace ollindra::wayland
