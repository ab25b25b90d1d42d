#include "platform/x11/DrawTarget.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace ollindra::x11 {

namespace {

// The hack's own window shows a night-blue gradient, light enough at the
// foot that coloured flakes show on it too; the wipe brings it back.
Pixmap MakeGradient(XConnection& x, Window window, int depth, Visual* visual, int height) {
  Display* dpy = x.Dpy();
  XRenderPictFormat* format = XRenderFindVisualFormat(dpy, visual);
  if (!format || height <= 0) return None;
  constexpr int kTileWidth = 8;  // the tile repeats across the window
  const Pixmap tile = XCreatePixmap(dpy, window, kTileWidth, static_cast<unsigned>(height), static_cast<unsigned>(depth));
  const Picture picture = XRenderCreatePicture(dpy, tile, format, 0, nullptr);
  for (int y = 0; y < height; ++y) {
    XRenderColor c;
    c.red = static_cast<unsigned short>((20 + 20 * y / height) * 257);
    c.green = static_cast<unsigned short>((40 + 60 * y / height) * 257);
    c.blue = static_cast<unsigned short>((90 + 80 * y / height) * 257);
    c.alpha = 0xFFFF;
    XRenderFillRectangle(dpy, PictOpSrc, picture, &c, 0, y, kTileWidth, 1);
  }
  XRenderFreePicture(dpy, picture);
  return tile;
}

unsigned long ButtonFacePixel(Display* dpy, Colormap colormap, unsigned long fallback) {
  XColor colour{};
  colour.red = colour.green = colour.blue = 240 * 257;
  colour.flags = DoRed | DoGreen | DoBlue;
  return XAllocColor(dpy, colormap, &colour) ? colour.pixel : fallback;
}

// Black in the window's own colormap; on a visual with an alpha channel
// (a 32-bit window of a toolkit) opaque black, not transparent.
unsigned long OpaqueBlackPixel(Display* dpy, const XWindowAttributes& window, unsigned long fallback) {
  XColor colour{};
  colour.flags = DoRed | DoGreen | DoBlue;
  unsigned long pixel = XAllocColor(dpy, window.colormap, &colour) ? colour.pixel : fallback;
  const Visual* v = window.visual;
  if (v && v->c_class == TrueColor && window.depth > 0 && window.depth <= 32) {
    const unsigned long all = window.depth == 32 ? 0xFFFFFFFFul : (1ul << window.depth) - 1;
    pixel |= all & ~(v->red_mask | v->green_mask | v->blue_mask);
  }
  return pixel;
}

std::optional<OpenedTarget> OpenExisting(XConnection& x, const DrawTarget& target, std::string* why) {
  Display* dpy = x.Dpy();
  XWindowAttributes attributes;
  bool found = false;
  {
    ErrorTrap trap(x);
    found = XGetWindowAttributes(dpy, target.window, &attributes) != 0 && !trap.Failed();
  }
  if (!found) {
    char text[128];
    std::snprintf(text, sizeof text, "there is no window 0x%lx on display '%s'", target.window, DisplayString(dpy));
    *why = text;
    return std::nullopt;
  }
  if (attributes.c_class != InputOutput) {
    char text[128];
    std::snprintf(text, sizeof text, "window 0x%lx cannot be drawn on (an input-only window)", target.window);
    *why = text;
    return std::nullopt;
  }
  OpenedTarget opened;
  opened.window = target.window;
  opened.width = attributes.width;
  opened.height = attributes.height;
  opened.stripPixel = ButtonFacePixel(dpy, attributes.colormap, WhitePixel(dpy, x.ScreenNumber()));
  // Its size and its end: this client's own selection on the window,
  // beside whatever its owner selected.
  XSelectInput(dpy, target.window, StructureNotifyMask);
  // X cannot tell whether a window has a background; one whose background
  // is None would keep every flake through a wipe. So a window of another
  // client gets a black one, and starts cleared. The root keeps the
  // desktop's.
  if (target.givesBackground && target.window != x.Root()) {
    XSetWindowBackground(dpy, target.window, OpaqueBlackPixel(dpy, attributes, BlackPixel(dpy, x.ScreenNumber())));
    XClearWindow(dpy, target.window);
  }
  return opened;
}

OpenedTarget MakeOwnWindow(XConnection& x, const DrawTarget& target) {
  Display* dpy = x.Dpy();
  const int screen = x.ScreenNumber();
  Visual* visual = DefaultVisual(dpy, screen);
  const int depth = DefaultDepth(dpy, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(dpy, screen);
  attributes.event_mask = KeyPressMask | StructureNotifyMask;
  const PixelRect& own = target.own;
  const Window window = XCreateWindow(dpy, x.Root(), own.left, own.top, static_cast<unsigned>(std::max(own.width, 1)),
                                      static_cast<unsigned>(std::max(own.height, 1)), 0, depth, InputOutput, visual,
                                      CWBackPixel | CWEventMask, &attributes);
  if (target.placed) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = own.left;
    hints.y = own.top;
    hints.width = own.width;
    hints.height = own.height;
    XSetWMNormalHints(dpy, window, &hints);
  }
  if (const Pixmap gradient = MakeGradient(x, window, depth, visual, DisplayHeight(dpy, screen))) {
    XSetWindowBackgroundPixmap(dpy, window, gradient);
    XFreePixmap(dpy, gradient);  // the window keeps it
  }
  XStoreName(dpy, window, "Ollindra");
  XClassHint hint{const_cast<char*>("ollindra"), const_cast<char*>("Ollindra")};
  XSetClassHint(dpy, window, &hint);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  OpenedTarget opened;
  opened.window = window;
  opened.own = true;
  opened.width = std::max(own.width, 1);
  opened.height = std::max(own.height, 1);
  opened.stripPixel = ButtonFacePixel(dpy, DefaultColormap(dpy, screen), WhitePixel(dpy, screen));
  opened.deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, window, &opened.deleteWindow, 1);
  return opened;
}

}  // namespace

std::optional<OpenedTarget> OpenTarget(XConnection& x, const DrawTarget& target, std::string* why) {
  if (target.kind == DrawTarget::Existing) return OpenExisting(x, target, why);
  return MakeOwnWindow(x, target);
}

}  // namespace ollindra::x11
