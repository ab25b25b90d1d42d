// ollindra-kwin-helper: what the KWin test needs of KDE's compositor, which
// offers neither the screencopy protocol grim uses nor the virtual keyboard
// wtype uses.
//   shot OUTPUT FILE   the output (by name) in its own pixels, as a PNG,
//                      through KWin's screenshot interface on the session
//                      bus (org.kde.KWin.ScreenShot2; KWin answers it without
//                      asking when it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
//   key CODE           a press and release of the key with that evdev code
//                      (1: Escape), through KWin's fake input
// Exit code 0 when the command worked, 1 when it failed, 2 on bad usage.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/lab/Png.h"
#include "kde-fake-input-client.h"

namespace {

using ollindra::Argb;
using ollindra::MakeArgb;
using ollindra::lab::Image;

int Usage() {
  std::fprintf(stderr, "usage: ollindra-kwin-helper shot OUTPUT FILE | key CODE\n");
  return 2;
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "ollindra-kwin-helper: %s\n", why.c_str());
  return 1;
}

// An entry of the reply's a{sv} that holds a uint.
bool ReadUint(DBusMessageIter* dict, const char* key, std::uint32_t* value) {
  DBusMessageIter entries = *dict;
  do {
    if (dbus_message_iter_get_arg_type(&entries) != DBUS_TYPE_DICT_ENTRY) continue;
    DBusMessageIter entry, variant;
    dbus_message_iter_recurse(&entries, &entry);
    const char* name = nullptr;
    dbus_message_iter_get_basic(&entry, &name);
    if (std::strcmp(name, key) != 0) continue;
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) return false;
    dbus_message_iter_get_basic(&variant, value);
    return true;
  } while (dbus_message_iter_next(&entries));
  return false;
}

int Shot(const char* output, const char* file) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!bus) return Failed(std::string("no session bus: ") + error.message);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Failed("no pipe");
  DBusMessage* call = dbus_message_new_method_call("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                   "org.kde.KWin.ScreenShot2", "CaptureScreen");
  DBusMessageIter args, options, entry, variant;
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &output);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  const char* key = "native-resolution";
  const dbus_bool_t yes = TRUE;
  dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &yes);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&options, &entry);
  dbus_message_iter_close_container(&args, &options);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_UNIX_FD, &fds[1]);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 10000, &error);
  // The message holds a copy of the pipe's end: the read below ends when
  // KWin's copy alone is left and it closes it.
  dbus_message_unref(call);
  close(fds[1]);
  if (!reply) return Failed(std::string("KWin took no screenshot: ") + error.message);
  DBusMessageIter results, dict;
  std::uint32_t width = 0, height = 0, stride = 0, format = 0;
  if (!dbus_message_iter_init(reply, &results) || dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY)
    return Failed("KWin's answer holds no results");
  dbus_message_iter_recurse(&results, &dict);
  if (!ReadUint(&dict, "width", &width) || !ReadUint(&dict, "height", &height) ||
      !ReadUint(&dict, "stride", &stride) || !ReadUint(&dict, "format", &format))
    return Failed("KWin's answer lacks the picture's size or format");
  std::vector<unsigned char> data;
  unsigned char chunk[65536];
  for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) data.insert(data.end(), chunk, chunk + got);
  close(fds[0]);
  if (data.size() < static_cast<std::size_t>(stride) * height) return Failed("KWin sent less than the picture");
  // QImage's formats: 4-6 are 32-bit words 0xAARRGGBB, 16-18 bytes R, G, B, A.
  const bool words = format >= 4 && format <= 6, bytes = format >= 16 && format <= 18;
  if (!words && !bytes) return Failed("a picture format of KWin's not known here: " + std::to_string(format));
  Image image(static_cast<int>(width), static_cast<int>(height));
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &data[static_cast<std::size_t>(y) * stride + x * 4];
      Argb colour;
      if (words) {
        std::memcpy(&colour, p, 4);
      } else {
        colour = MakeArgb(p[3], p[0], p[1], p[2]);
      }
      image.Set(static_cast<int>(x), static_cast<int>(y), colour | 0xFF000000u);
    }
  std::string why;
  dbus_message_unref(reply);
  dbus_connection_unref(bus);
  if (!ollindra::lab::WritePng(file, image, &why)) return Failed(why);
  std::printf("%u %u\n", width, height);
  return 0;
}

struct Input {
  org_kde_kwin_fake_input* fake = nullptr;
};

int Key(std::uint32_t code) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return Failed("no Wayland display");
  Input input;
  static const wl_registry_listener kRegistry = {
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
          static_cast<Input*>(data)->fake = static_cast<org_kde_kwin_fake_input*>(
              wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &input);
  wl_display_roundtrip(display);
  if (!input.fake) {
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return Failed("the compositor offers no fake input of version 4");
  }
  org_kde_kwin_fake_input_authenticate(input.fake, "ollindra-kwin-helper", "the KWin test's keys");
  org_kde_kwin_fake_input_keyboard_key(input.fake, code, 1);
  org_kde_kwin_fake_input_keyboard_key(input.fake, code, 0);
  const bool sent = wl_display_roundtrip(display) >= 0;
  org_kde_kwin_fake_input_destroy(input.fake);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return sent ? 0 : Failed("the compositor refused the key");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "shot") return Shot(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "key") return Key(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  return Usage();
}
