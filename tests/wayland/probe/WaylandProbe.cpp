// ollindra-wayland-probe: what the Wayland tests need beside sway, grim and
// wtype.
//   count FILE RRGGBB [TOL]    "W H N": the picture's size and how many of
//                              its pixels lie farther than TOL (per channel,
//                              default 8) from the colour: the snow over a
//                              desktop of that colour
//   region FILE RRGGBB X Y W H [TOL]
//                              the same count within that rectangle
//   blocks FILE RRGGBB         among the 2 x 2 blocks (from the corner) that
//                              hold some pixel unlike the colour, how many
//                              per thousand are one colour all through: near
//                              1000 for a picture drawn at half the pixels
//                              and doubled, far less for one drawn in the
//                              screen's own pixels
//   rows FILE RRGGBB           how many rows have no pixel near the colour:
//                              a wipe strip's band (flakes never fill a row)
//   picture FILE W H LEFT RIGHT
//                              writes a W x H PNG, its left half the colour
//                              LEFT (RRGGBB), its right half RIGHT: a
//                              wallpaper whose place shows in a screenshot
//   window RRGGBB [fullscreen]
//                              a window of that colour (full-screen on
//                              request); prints "shown" once the compositor
//                              has its first frame, and keeps it until it is
//                              stopped (SIGTERM) or the compositor goes
// Exit code 0 when the command worked, 1 when it failed, 2 on bad usage.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/lab/Png.h"
#include "xdg-shell-client.h"

namespace {

using ollindra::Argb;
using ollindra::lab::Image;

int Usage() {
  std::fprintf(stderr,
               "usage: ollindra-wayland-probe count FILE RRGGBB [TOL] | region FILE RRGGBB X Y W H [TOL] |\n"
               "       blocks FILE RRGGBB | rows FILE RRGGBB | window RRGGBB [fullscreen] |\n"
               "       picture FILE W H LEFT RIGHT\n");
  return 2;
}

bool ParseColour(const char* text, Argb* colour) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text[0] == '#' ? text + 1 : text, &end, 16);
  if (!end || *end || value > 0xFFFFFF) return false;
  *colour = 0xFF000000u | static_cast<Argb>(value);
  return true;
}

bool Load(const char* path, Image* image) {
  std::string error;
  if (ollindra::lab::ReadPng(path, image, &error, 32768, 1LL << 28)) return true;
  std::fprintf(stderr, "ollindra-wayland-probe: %s\n", error.c_str());
  return false;
}

bool Near(Argb a, Argb b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

long long CountUnlike(const Image& image, Argb colour, int left, int top, int width, int height, int tolerance) {
  long long count = 0;
  for (int y = std::max(top, 0); y < std::min(top + height, image.height); ++y)
    for (int x = std::max(left, 0); x < std::min(left + width, image.width); ++x)
      if (!Near(image.At(x, y), colour, tolerance)) ++count;
  return count;
}

int FullRows(const Image& image, Argb colour) {
  int rows = 0;
  for (int y = 0; y < image.height; ++y)
    if (CountUnlike(image, colour, 0, y, image.width, 1, 8) == image.width) ++rows;
  return rows;
}

int Blocks(const Image& image, Argb colour) {
  long long marked = 0, uniform = 0;
  for (int y = 0; y + 1 < image.height; y += 2)
    for (int x = 0; x + 1 < image.width; x += 2) {
      const Argb a = image.At(x, y), b = image.At(x + 1, y), c = image.At(x, y + 1), d = image.At(x + 1, y + 1);
      if (Near(a, colour, 8) && Near(b, colour, 8) && Near(c, colour, 8) && Near(d, colour, 8)) continue;
      ++marked;
      if (a == b && a == c && a == d) ++uniform;
    }
  std::printf("%lld\n", marked ? uniform * 1000 / marked : 0);
  return 0;
}

// --- A window of one colour ---------------------------------------------------------

struct WindowClient {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* base = nullptr;
  bool configured = false;
  int width = 0, height = 0;
  std::uint32_t serial = 0;
  bool closed = false;
};

volatile sig_atomic_t gStop = 0;

int Window(Argb colour, bool fullscreen) {
  signal(SIGTERM, [](int) { gStop = 1; });
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "ollindra-wayland-probe: no Wayland display\n");
    return 1;
  }
  WindowClient c;
  static const wl_registry_listener kRegistry = {
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* c = static_cast<WindowClient*>(data);
        if (!std::strcmp(interface, wl_compositor_interface.name))
          c->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
        if (!std::strcmp(interface, wl_shm_interface.name))
          c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        if (!std::strcmp(interface, xdg_wm_base_interface.name))
          c->base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, &c);
  wl_display_roundtrip(display);
  if (!c.compositor || !c.shm || !c.base) return 1;
  static const xdg_wm_base_listener kBase = {[](void*, xdg_wm_base* b, uint32_t s) { xdg_wm_base_pong(b, s); }};
  xdg_wm_base_add_listener(c.base, &kBase, nullptr);
  wl_surface* surface = wl_compositor_create_surface(c.compositor);
  xdg_surface* xs = xdg_wm_base_get_xdg_surface(c.base, surface);
  static const xdg_surface_listener kSurface = {[](void* data, xdg_surface*, uint32_t serial) {
    auto* c = static_cast<WindowClient*>(data);
    c->serial = serial;
    c->configured = true;
  }};
  xdg_surface_add_listener(xs, &kSurface, &c);
  xdg_toplevel* top = xdg_surface_get_toplevel(xs);
  static const xdg_toplevel_listener kTop = {
      [](void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
        auto* c = static_cast<WindowClient*>(data);
        c->width = w;
        c->height = h;
      },
      [](void* data, xdg_toplevel*) { static_cast<WindowClient*>(data)->closed = true; }, nullptr, nullptr};
  xdg_toplevel_add_listener(top, &kTop, &c);
  xdg_toplevel_set_title(top, "probe");
  if (fullscreen) xdg_toplevel_set_fullscreen(top, nullptr);
  wl_surface_commit(surface);
  bool shown = false;
  wl_buffer* buffer = nullptr;
  int bufferWidth = 0, bufferHeight = 0;
  while (!gStop && !c.closed) {
    if (c.configured) {
      c.configured = false;
      xdg_surface_ack_configure(xs, c.serial);
      const int w = c.width > 0 ? c.width : 640, h = c.height > 0 ? c.height : 480;
      if (w != bufferWidth || h != bufferHeight) {
        if (buffer) wl_buffer_destroy(buffer);
        const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
        const int fd = memfd_create("probe", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return 1;
        auto* pixels = static_cast<Argb*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        std::fill(pixels, pixels + static_cast<std::size_t>(w) * h, colour);
        munmap(pixels, bytes);
        wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, static_cast<int32_t>(bytes));
        buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        bufferWidth = w;
        bufferHeight = h;
      }
      wl_surface_attach(surface, buffer, 0, 0);
      wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
      wl_surface_commit(surface);
      if (!shown) {
        wl_display_roundtrip(display);
        std::printf("shown\n");
        std::fflush(stdout);
        shown = true;
      }
    }
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 200) > 0 && wl_display_dispatch(display) < 0) return 1;
    if (wl_display_dispatch_pending(display) < 0) return 1;
  }
  if (buffer) wl_buffer_destroy(buffer);
  xdg_toplevel_destroy(top);
  xdg_surface_destroy(xs);
  wl_surface_destroy(surface);
  xdg_wm_base_destroy(c.base);
  wl_shm_destroy(c.shm);
  wl_compositor_destroy(c.compositor);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  Argb colour = 0;
  if (command == "window") {
    if (!ParseColour(argv[2], &colour)) return Usage();
    return Window(colour, argc > 3 && std::string(argv[3]) == "fullscreen");
  }
  if (command == "picture") {
    Argb left = 0, right = 0;
    const int width = argc > 6 ? std::atoi(argv[3]) : 0, height = argc > 6 ? std::atoi(argv[4]) : 0;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !ParseColour(argv[5], &left) ||
        !ParseColour(argv[6], &right))
      return Usage();
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.pixels[static_cast<std::size_t>(y) * width + x] = x < width / 2 ? left : right;
    std::string error;
    if (!ollindra::lab::WritePng(argv[2], picture, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc < 4 || !ParseColour(argv[3], &colour)) return Usage();
  Image image;
  if (!Load(argv[2], &image)) return 1;
  if (command == "count") {
    const int tolerance = argc > 4 ? std::atoi(argv[4]) : 8;
    std::printf("%d %d %lld\n", image.width, image.height,
                CountUnlike(image, colour, 0, 0, image.width, image.height, tolerance));
    return 0;
  }
  if (command == "region" && argc >= 8) {
    const int tolerance = argc > 8 ? std::atoi(argv[8]) : 8;
    std::printf("%lld\n", CountUnlike(image, colour, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                                       std::atoi(argv[7]), tolerance));
    return 0;
  }
  if (command == "blocks") return Blocks(image, colour);
  if (command == "rows") {
    std::printf("%d\n", FullRows(image, colour));
    return 0;
  }
  return Usage();
}
