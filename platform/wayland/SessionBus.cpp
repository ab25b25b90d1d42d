/*
 * Wraps one private libdbus connection, opened by Connect and closed by the destructor. Listen and
 * Call block until the bus replies and put libdbus's text in *why on failure. Fd, Dispatch and
 * Flush are for a poll loop: queued messages are drained and output flushed before it sleeps, and
 * the socket is read once it wakes.
 */
#include "platform/wayland/SessionBus.h"

#include <dbus/dbus.h>

namespace ollindra::wayland {

namespace {

std::string ErrorText(const DBusError& error) { return dbus_error_is_set(&error) ? error.message : "?"; }

}  // namespace

void DBusMessageUnref::operator()(DBusMessage* message) const { dbus_message_unref(message); }

std::unique_ptr<SessionBus> SessionBus::Connect(std::string* why) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!connection) {
    *why = "no session bus (" + ErrorText(error) + ")";
    dbus_error_free(&error);
    return nullptr;
  }
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return std::unique_ptr<SessionBus>(new SessionBus(connection));
}

SessionBus::~SessionBus() {
  // A private connection must be closed explicitly before its last reference is dropped; unref
  // alone is not enough.
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

bool SessionBus::HasOwner(const char* name) {
  DBusError error;
  dbus_error_init(&error);
  const bool owned = dbus_bus_name_has_owner(connection_, name, &error);
  dbus_error_free(&error);
  return owned;
}

bool SessionBus::Listen(const char* sender, const char* path, const char* interface, const char* member,
                        std::string* why) {
  const std::string rule = std::string("type='signal',sender='") + sender + "',path='" + path + "',interface='" +
                           interface + "',member='" + member + "'";
  DBusError error;
  dbus_error_init(&error);
  // Passing an error makes this wait for the bus's reply; with null a refused rule would go
  // unnoticed.
  dbus_bus_add_match(connection_, rule.c_str(), &error);
  if (!dbus_error_is_set(&error)) return true;
  *why = ErrorText(error);
  dbus_error_free(&error);
  return false;
}

BusMessage SessionBus::Call(DBusMessage* call, int timeoutMs, std::string* why) {
  DBusError error;
  dbus_error_init(&error);
  BusMessage answer(dbus_connection_send_with_reply_and_block(connection_, call, timeoutMs, &error));
  if (!answer) *why = ErrorText(error);
  dbus_error_free(&error);
  return answer;
}

int SessionBus::Fd() const {
  int fd = -1;
  return dbus_connection_get_unix_fd(connection_, &fd) ? fd : -1;
}

bool SessionBus::Dispatch(bool readable, const std::function<void(DBusMessage*)>& onMessage) {
  // Messages may sit in the queue while the socket is quiet, since a blocking Call can read
  // signals as it waits for its answer. So the queue is drained even when readable is false.
  if (readable && !dbus_connection_read_write(connection_, 0)) return false;
  while (BusMessage message{dbus_connection_pop_message(connection_)}) onMessage(message.get());
  return dbus_connection_get_is_connected(connection_);
}

bool SessionBus::Flush() {
  dbus_connection_flush(connection_);
  return dbus_connection_get_is_connected(connection_);
}

}  // namespace ollindra::wayland
