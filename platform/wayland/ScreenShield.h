// GNOME Shell's lock screen (its screen shield, org.gnome.ScreenSaver on the
// session bus under the name org.gnome.Shell.ScreenShield), for the snow's
// full-screen windows: the shell covers them with its lock but keeps
// sending them frame callbacks, and their keyboard leaves them for any
// window the user clicks too, so neither tells of the lock. The shield
// does: whether it is up as the snow starts, and every change after.
//
// A connection of its own to the session bus, made only where the shell's
// shield is on it (asked once as the snow starts); none without a session
// bus address in the environment (no bus started for it).
#pragma once

#include <functional>
#include <memory>

#include "platform/wayland/SessionBus.h"

namespace ollindra::wayland {

class ScreenShield {
 public:
  // Null where there is no session bus or no shield on it. onChange hears
  // every change the shield tells of, from Dispatch; *active says whether
  // the lock is up now.
  static std::unique_ptr<ScreenShield> Open(std::function<void(bool active)> onChange, bool* active);
  ScreenShield(const ScreenShield&) = delete;
  ScreenShield& operator=(const ScreenShield&) = delete;

  // The bus's socket, for poll().
  int Fd() const;
  // Reads what the socket has (when readable) and hands on the changes.
  // False when the bus connection broke.
  bool Dispatch(bool readable);
  // Sends what is queued; false when the connection broke.
  bool Flush();

 private:
  explicit ScreenShield(std::function<void(bool)> onChange) : onChange_(std::move(onChange)) {}

  std::function<void(bool)> onChange_;
  std::unique_ptr<SessionBus> bus_;
};

}  // namespace ollindra::wayland
