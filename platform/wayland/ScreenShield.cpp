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
  std::string why;
  shield->bus_ = SessionBus::Connect(&why);
  if (!shield->bus_ || !shield->bus_->HasOwner(kService)) return nullptr;
  // Heard before the state is asked, so that no change falls between.
  if (!shield->bus_->Listen(kService, kPath, kInterface, "ActiveChanged", &why)) return nullptr;
  BusMessage call(dbus_message_new_method_call(kService, kPath, kInterface, "GetActive"));
  if (!call) return nullptr;
  dbus_bool_t up = FALSE;
  if (BusMessage answer = shield->bus_->Call(call.get(), kAnswerMs, &why))
    dbus_message_get_args(answer.get(), nullptr, DBUS_TYPE_BOOLEAN, &up, DBUS_TYPE_INVALID);
  // A shield that does not answer is taken as down: its signal still
  // tells when it comes up.
  *active = up;
  return shield;
}

int ScreenShield::Fd() const { return bus_->Fd(); }

bool ScreenShield::Dispatch(bool readable) {
  return bus_->Dispatch(readable, [this](DBusMessage* message) {
    dbus_bool_t up = FALSE;
    if (dbus_message_is_signal(message, kInterface, "ActiveChanged") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &up, DBUS_TYPE_INVALID))
      onChange_(up);
  });
}

bool ScreenShield::Flush() { return bus_->Flush(); }

}  // namespace ollindra::wayland
