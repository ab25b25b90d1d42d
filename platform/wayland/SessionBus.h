// A connection of the program's own to the session bus, for what GNOME
// tells only there (its idle monitor, its screen shield). Each user holds
// its own: closed with it, and a bus that goes never ends the process
// (libdbus's default for the shared connection).
//
// Spoken with libdbus-1, the bus's reference library: it is on every
// Debian desktop already (the bus daemon and systemd's tools use it), small,
// with no main loop of its own to bring in: the socket joins the program's
// poll() as the compositor's does.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct DBusConnection;
struct DBusMessage;

namespace ollindra::wayland {

struct DBusMessageUnref {
  void operator()(DBusMessage* message) const;
};
using BusMessage = std::unique_ptr<DBusMessage, DBusMessageUnref>;

class SessionBus {
 public:
  // Null when there is no session bus (*why says why).
  static std::unique_ptr<SessionBus> Connect(std::string* why);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Whether some program owns the name on the bus now.
  bool HasOwner(const char* name);
  // Asks the bus to pass on the signal `member` of `interface` that
  // `sender` sends from `path`; false (and *why) when it refuses.
  bool Listen(const char* sender, const char* path, const char* interface, const char* member, std::string* why);
  // Sends `call` and waits for its answer at most timeoutMs; null when none
  // came or it was an error (*why has the bus's words).
  BusMessage Call(DBusMessage* call, int timeoutMs, std::string* why);

  // The socket, for poll().
  int Fd() const;
  // Reads what the socket has (when readable) without waiting for more,
  // and hands every message that came to onMessage. False when the
  // connection broke.
  bool Dispatch(bool readable, const std::function<void(DBusMessage*)>& onMessage);
  // Sends what is queued; false when the connection broke.
  bool Flush();

 private:
  explicit SessionBus(DBusConnection* connection) : connection_(connection) {}
  DBusConnection* connection_;
};

}  // namespace ollindra::wayland
