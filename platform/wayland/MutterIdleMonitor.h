// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor on the session bus),
// the idle source of a GNOME session, whose compositor offers no idle
// protocol to Wayland clients: an idle watch at the chosen time, whose
// WatchFired signal says the user has had no input that long, and after
// each a user-active watch (which the monitor drops once it fires), whose
// WatchFired says the user is back. On a session bus connection of its own
// (platform/wayland/SessionBus.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/wayland/SessionBus.h"

namespace ollindra::wayland {

class MutterIdleMonitor {
 public:
  // What the watches say, as Dispatch reads it.
  struct Events {
    std::function<void()> idle;
    std::function<void()> active;
  };

  // Connects to the session bus and adds the idle watch (events.idle runs
  // at once when the session is idle that long already); null when there is
  // no session bus or no idle monitor on it (*why says which).
  static std::unique_ptr<MutterIdleMonitor> Open(std::uint64_t idleMs, Events events, std::string* why);
  MutterIdleMonitor(const MutterIdleMonitor&) = delete;
  MutterIdleMonitor& operator=(const MutterIdleMonitor&) = delete;

  // The bus's socket, for poll().
  int Fd() const;
  // Reads what the socket has (when readable) and hands every message on
  // to the events. False when the bus connection broke.
  bool Dispatch(bool readable);
  // Sends what is queued; false when the connection broke.
  bool Flush();

 private:
  explicit MutterIdleMonitor(Events events) : events_(std::move(events)) {}
  BusMessage Call(const char* method, std::uint64_t* argument, std::string* why);
  // A watch added, by the answer's id; 0 when there is none.
  std::uint32_t AddWatch(const char* method, std::uint64_t* argument, std::string* why);
  // The idle time came: the user's return watched for, the idle told.
  void Idled();

  Events events_;
  std::unique_ptr<SessionBus> bus_;
  std::uint32_t idleWatch_ = 0;
  std::uint32_t activeWatch_ = 0;
};

}  // namespace ollindra::wayland
