// ollindra-x11-probe: what the X11 tests need of the X server beside
// xdotool and ImageMagick.
//   window WxH[+X+Y] [none]
//                          makes and maps a plain window (at X,Y), prints its
//                          id (hex), and keeps it until it is stopped
//                          (SIGTERM); with "none" its background is None:
//                          the probe paints it once, when it is mapped, and
//                          leaves it to whoever draws in it from then on
//   root-background        gives the root window a gradient background pixmap
//   snap WINDOW FILE       the window's pixels as a binary PPM
//   bright WINDOW          how many of its pixels are bright (r+g+b >= 384):
//                          white flakes on the tests' dark backgrounds
//   strip WINDOW           "top=N" of the mapped 10-pixel-high child window
//                          (the wipe strip), or "none"
//   wipe-half WINDOW OUT   waits up to 20 s for the strip to pass half the
//                          window's height, then, with the server grabbed so
//                          nothing moves, reads the window and prints
//                          "top=T above=A below=B": the pixels above the
//                          strip unlike the most common colour of their row
//                          (the tests' backgrounds are the same all along a
//                          row), and the bright ones below it; writes the
//                          picture to OUT (PPM). On the root with no strip
//                          window, the top is the first row with anything
//                          unlike its row, and the root's children (other
//                          clients' windows) are left out of every count
// Exit code 0 when the command worked, 1 when it failed, 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, row by row
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

int Usage() {
  std::fprintf(stderr, "usage: ollindra-x11-probe window WxH[+X+Y] [none] | root-background | snap WINDOW FILE |\n"
                       "       bright WINDOW | strip WINDOW | wipe-half WINDOW OUT\n");
  return 2;
}

Window ParseWindow(Display* dpy, const char* text) {
  if (std::strcmp(text, "root") == 0) return DefaultRootWindow(dpy);
  return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

int ChannelShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool Grab(Display* dpy, Window window, Image* out) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, window, &a)) return false;
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  out->width = a.width;
  out->height = a.height;
  out->rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
  const int rs = ChannelShift(image->red_mask), gs = ChannelShift(image->green_mask), bs = ChannelShift(image->blue_mask);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      unsigned char* d = &out->rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
      d[0] = static_cast<unsigned char>((p & image->red_mask) >> rs);
      d[1] = static_cast<unsigned char>((p & image->green_mask) >> gs);
      d[2] = static_cast<unsigned char>((p & image->blue_mask) >> bs);
    }
  XDestroyImage(image);
  return true;
}

bool WritePpm(const std::string& file, const Image& image) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(out);
}

// Rectangles of the picture that the counts leave out.
struct Box {
  int x, y, w, h;
};
using Boxes = std::vector<Box>;

bool LeftOut(const Boxes& out, int x, int y) {
  for (const Box& b : out)
    if (x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h) return true;
  return false;
}

// The pixels of row y unlike the row's most common colour.
long UnlikeItsRow(const Image& image, int y, const Boxes& out = {}) {
  std::map<unsigned, int> counts;
  auto key = [&](int x) {
    const unsigned char* p = image.At(x, y);
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
  };
  int counted = 0;
  for (int x = 0; x < image.width; ++x)
    if (!LeftOut(out, x, y)) {
      ++counts[key(x)];
      ++counted;
    }
  int most = 0;
  for (const auto& entry : counts) most = std::max(most, entry.second);
  return counted - most;
}

bool Bright(const unsigned char* p) { return p[0] + p[1] + p[2] >= 384; }

long CountBright(const Image& image, int fromRow, int toRow, const Boxes& out = {}) {
  long n = 0;
  for (int y = std::max(fromRow, 0); y < std::min(toRow, image.height); ++y)
    for (int x = 0; x < image.width; ++x) n += Bright(image.At(x, y)) && !LeftOut(out, x, y) ? 1 : 0;
  return n;
}

// The mapped children of a window, where they lie.
Boxes MappedChildren(Display* dpy, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Boxes boxes;
  if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return boxes;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
      boxes.push_back({a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width});
  }
  if (children) XFree(children);
  return boxes;
}

// The top of the mapped child 10 pixels high, or -1.
int StripTop(Display* dpy, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return -1;
  int top = -1;
  for (unsigned i = 0; i < count && top < 0; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && a.height == 10) top = a.y;
  }
  if (children) XFree(children);
  return top;
}

int MakeWindow(Display* dpy, const char* size, bool noBackground) {
  int w = 0, h = 0, x = 0, y = 0;
  const int fields = std::sscanf(size, "%dx%d+%d+%d", &w, &h, &x, &y);
  if ((fields != 2 && fields != 4) || w <= 0 || h <= 0) return Usage();
  const int screen = DefaultScreen(dpy);
  XColor colour{};
  colour.red = 0x20 * 257;
  colour.green = 0x28 * 257;
  colour.blue = 0x30 * 257;
  XAllocColor(dpy, DefaultColormap(dpy, screen), &colour);
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(w),
                                            static_cast<unsigned>(h), 0, 0, colour.pixel);
  const GC gc = XCreateGC(dpy, window, 0, nullptr);
  XSetForeground(dpy, gc, colour.pixel);
  if (noBackground) XSetWindowBackgroundPixmap(dpy, window, None);
  XStoreName(dpy, window, "ollindra-probe-window");
  XSelectInput(dpy, window, StructureNotifyMask);
  XMapWindow(dpy, window);
  bool shown = false;
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == MapNotify && !shown) {
      if (noBackground) XFillRectangle(dpy, window, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
      XSync(dpy, False);
      std::printf("0x%lx\n", window);
      std::fflush(stdout);
      shown = true;
    }
  }  // until stopped
}

int RootBackground(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  const Window root = DefaultRootWindow(dpy);
  const int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
  const Pixmap pixmap = XCreatePixmap(dpy, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                      static_cast<unsigned>(DefaultDepth(dpy, screen)));
  const GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
  Visual* v = DefaultVisual(dpy, screen);
  for (int y = 0; y < h; ++y) {
    // Dark teal at the top to dark violet at the foot, the same along each
    // row: every channel far below "bright".
    const unsigned long r = static_cast<unsigned long>(10 + 40 * y / h), g = static_cast<unsigned long>(60 - 40 * y / h),
                        b = static_cast<unsigned long>(50 + 30 * y / h);
    XSetForeground(dpy, gc, (r << ChannelShift(v->red_mask)) | (g << ChannelShift(v->green_mask)) |
                                (b << ChannelShift(v->blue_mask)));
    XFillRectangle(dpy, pixmap, gc, 0, y, static_cast<unsigned>(w), 1);
  }
  XSetWindowBackgroundPixmap(dpy, root, pixmap);
  XClearWindow(dpy, root);
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pixmap);  // the root keeps it
  XSync(dpy, False);
  return 0;
}

int WipeHalf(Display* dpy, Window window, const char* outFile) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, window, &a)) return 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    XGrabServer(dpy);
    int top = StripTop(dpy, window);
    Boxes out;
    Image image;
    bool ok = false;
    if (top >= 0) {
      ok = top >= a.height / 2 && Grab(dpy, window, &image);
    } else if (window == DefaultRootWindow(dpy) && Grab(dpy, window, &image)) {
      out = MappedChildren(dpy, window);
      top = 0;
      while (top < image.height && UnlikeItsRow(image, top, out) == 0) ++top;
      ok = top >= a.height / 2 && top < image.height;
    }
    XUngrabServer(dpy);
    XSync(dpy, False);
    if (ok) {
      long above = 0;
      for (int y = 0; y < top; ++y) above += UnlikeItsRow(image, y, out);
      std::printf("top=%d above=%ld below=%ld\n", top, above, CountBright(image, top + 10, image.height, out));
      return WritePpm(outFile, image) ? 0 : 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  std::printf("no strip past half the height in 20 s\n");
  return 1;
}

}  // namespace

int Run(Display* dpy, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "window" && argc == 3) return MakeWindow(dpy, argv[2], false);
  if (command == "window" && argc == 4 && std::string(argv[3]) == "none") return MakeWindow(dpy, argv[2], true);
  if (command == "root-background" && argc == 2) return RootBackground(dpy);
  if (argc < 3) return Usage();
  const Window window = ParseWindow(dpy, argv[2]);
  if (command == "snap" && argc == 4) {
    Image image;
    return Grab(dpy, window, &image) && WritePpm(argv[3], image) ? 0 : 1;
  }
  if (command == "bright" && argc == 3) {
    Image image;
    if (!Grab(dpy, window, &image)) return 1;
    std::printf("%ld\n", CountBright(image, 0, image.height));
    return 0;
  }
  if (command == "strip" && argc == 3) {
    const int top = StripTop(dpy, window);
    if (top < 0) std::printf("none\n");
    else std::printf("top=%d\n", top);
    return 0;
  }
  if (command == "wipe-half" && argc == 4) return WipeHalf(dpy, window, argv[3]);
  return Usage();
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "ollindra-x11-probe: no display\n");
    return 1;
  }
  const int rc = Run(dpy, argc, argv);
  XCloseDisplay(dpy);
  return rc;
}
