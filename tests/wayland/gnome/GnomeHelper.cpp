// ollindra-gnome-helper: what the GNOME Shell test needs of it, which offers
// clients neither the screencopy protocol grim uses nor the virtual keyboard
// wtype uses. Both go through the session bus, with libdbus-1 as the KWin
// helper does.
//   shot FILE          the whole screen as a PNG written by the shell
//                      (org.gnome.Shell.Screenshot). The shell answers only
//                      the owners of a few well-known names: the helper
//                      takes one of them, org.gnome.Screenshot, on the
//                      test's own bus.
//   key KEYSYM...      a press and release of each keysym (hexadecimal, as
//                      in xkbcommon-keysyms.h: ff1b is Escape), through a
//                      remote desktop session of mutter's
//                      (org.gnome.Mutter.RemoteDesktop), after a Shift that
//                      brings its keyboard into being. Mutter ends such a
//                      session when the connection that made it goes, so
//                      one process makes it, presses, and stops it: gdbus,
//                      a connection a call, could not.
//   hold               the same session's keyboard, kept until the helper is
//                      stopped (SIGTERM), as a real keyboard stays: prints
//                      "ready" once it is there
//   display-manager    answers on the system bus as GNOME's display manager
//                      (org.gnome.DisplayManager, its Version) until it is
//                      stopped (SIGTERM): the shell offers its lock screen
//                      only where that answers. Prints "ready" once it owns
//                      the name. The test's system bus is one of its own.
// Exit code 0 when the command worked, 1 when it failed, 2 on bad usage.
#include <dbus/dbus.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ollindra-gnome-helper shot FILE | key KEYSYM... | hold | display-manager\n");
  return 2;
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "ollindra-gnome-helper: %s\n", why.c_str());
  return 1;
}

void Sleep(int ms) {
  const timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

// A connection to the session bus of its own, closed when it goes.
struct Bus {
  DBusConnection* connection = nullptr;
  DBusError error;
  Bus() {
    dbus_error_init(&error);
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  }
  ~Bus() {
    if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
    }
    dbus_error_free(&error);
  }
  // A call with its arguments appended by `append`; the reply, or null with
  // the error's text in `why`.
  template <typename Append>
  DBusMessage* Call(const char* dest, const char* path, const char* interface, const char* method,
                    Append append, std::string* why) {
    DBusMessage* call = dbus_message_new_method_call(dest, path, interface, method);
    if (!call) {
      *why = "no memory";
      return nullptr;
    }
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    append(&args);
    dbus_error_free(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, 10000, &error);
    dbus_message_unref(call);
    if (!reply) *why = std::string(method) + ": " + (error.message ? error.message : "no answer");
    return reply;
  }
};

int Shot(const char* file) {
  Bus bus;
  if (!bus.connection) return Failed(std::string("no session bus: ") + bus.error.message);
  const int owned = dbus_bus_request_name(bus.connection, "org.gnome.Screenshot", DBUS_NAME_FLAG_DO_NOT_QUEUE, &bus.error);
  if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) return Failed("the name org.gnome.Screenshot is taken");
  // The shell learns the name's new owner from the bus's signal, which may
  // reach it after the call: a refusal is asked again for a while.
  std::string why;
  for (int tries = 0; tries < 50; ++tries) {
    DBusMessage* reply = bus.Call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "Screenshot",
                                  [file](DBusMessageIter* args) {
                                    const dbus_bool_t no = FALSE;
                                    dbus_message_iter_append_basic(args, DBUS_TYPE_BOOLEAN, &no);
                                    dbus_message_iter_append_basic(args, DBUS_TYPE_BOOLEAN, &no);
                                    dbus_message_iter_append_basic(args, DBUS_TYPE_STRING, &file);
                                  },
                                  &why);
    if (reply) {
      dbus_bool_t success = FALSE;
      const char* used = "";
      const bool read = dbus_message_get_args(reply, &bus.error, DBUS_TYPE_BOOLEAN, &success, DBUS_TYPE_STRING,
                                              &used, DBUS_TYPE_INVALID);
      dbus_message_unref(reply);
      if (!read) return Failed("the shell's answer holds no result");
      return success ? 0 : Failed("the shell took no screenshot");
    }
    if (!dbus_error_has_name(&bus.error, DBUS_ERROR_ACCESS_DENIED)) break;
    Sleep(100);
  }
  return Failed(why);
}

volatile sig_atomic_t stopped = 0;

// No keysyms: holds the keyboard until SIGTERM.
int Keys(const std::vector<std::uint32_t>& keysyms) {
  Bus bus;
  if (!bus.connection) return Failed(std::string("no session bus: ") + bus.error.message);
  std::string why;
  DBusMessage* reply = bus.Call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                "org.gnome.Mutter.RemoteDesktop", "CreateSession", [](DBusMessageIter*) {}, &why);
  if (!reply) return Failed(why);
  const char* path = nullptr;
  std::string session;
  if (dbus_message_get_args(reply, &bus.error, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) session = path;
  dbus_message_unref(reply);
  if (session.empty()) return Failed("mutter made no remote desktop session");
  const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";
  auto call = [&](const char* method, auto append) {
    DBusMessage* answer = bus.Call("org.gnome.Mutter.RemoteDesktop", session.c_str(), kSession, method, append, &why);
    if (answer) dbus_message_unref(answer);
    return answer != nullptr;
  };
  if (!call("Start", [](DBusMessageIter*) {})) return Failed(why);
  auto Notify = [&](std::uint32_t keysym, dbus_bool_t down) {
    return call("NotifyKeyboardKeysym", [keysym, down](DBusMessageIter* args) {
      dbus_message_iter_append_basic(args, DBUS_TYPE_UINT32, &keysym);
      dbus_message_iter_append_basic(args, DBUS_TYPE_BOOLEAN, &down);
    });
  };
  // The session's keyboard comes into being with its first key: the seat
  // tells its clients of it (and its keymap) then, and a client that binds
  // it only then misses that key. A Shift goes first (mutter refuses a
  // release of a key not pressed).
  bool sent = true;
  for (dbus_bool_t down : {TRUE, FALSE}) sent = sent && Notify(0xffe1, down);
  Sleep(500);
  if (keysyms.empty() && sent) {
    std::printf("ready\n");
    std::fflush(stdout);
    signal(SIGTERM, [](int) { stopped = 1; });
    while (!stopped) Sleep(50);
  }
  for (std::uint32_t keysym : keysyms)
    for (dbus_bool_t down : {TRUE, FALSE}) {
      sent = sent && Notify(keysym, down);
      Sleep(down ? 50 : 150);
    }
  call("Stop", [](DBusMessageIter*) {});
  return sent ? 0 : Failed(why);
}

int DisplayManager() {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
  if (!bus) return Failed(std::string("no system bus: ") + error.message);
  if (dbus_bus_request_name(bus, "org.gnome.DisplayManager", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
    return Failed("the name org.gnome.DisplayManager is taken");
  std::printf("ready\n");
  std::fflush(stdout);
  while (dbus_connection_read_write(bus, -1)) {
    for (DBusMessage* call; (call = dbus_connection_pop_message(bus)) != nullptr; dbus_message_unref(call)) {
      if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) continue;
      DBusMessage* reply = nullptr;
      if (dbus_message_is_method_call(call, DBUS_INTERFACE_PROPERTIES, "Get")) {
        reply = dbus_message_new_method_return(call);
        const char* version = "43.0";
        DBusMessageIter args, variant;
        dbus_message_iter_init_append(reply, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &version);
        dbus_message_iter_close_container(&args, &variant);
      } else {
        reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not offered here");
      }
      if (reply) {
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "shot") return Shot(argv[2]);
  if (argc == 2 && std::string(argv[1]) == "display-manager") return DisplayManager();
  if (argc == 2 && std::string(argv[1]) == "hold") return Keys({});
  if (argc >= 3 && std::string(argv[1]) == "key") {
    std::vector<std::uint32_t> keysyms;
    for (int i = 2; i < argc; ++i) {
      char* end = nullptr;
      const unsigned long keysym = std::strtoul(argv[i], &end, 16);
      if (!end || *end || keysym == 0 || keysym > 0xFFFFFFFFul) return Usage();
      keysyms.push_back(static_cast<std::uint32_t>(keysym));
    }
    return Keys(keysyms);
  }
  return Usage();
}
