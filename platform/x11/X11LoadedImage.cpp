// The target's background from the image loader, before the snow starts.
#include <algorithm>
#include <cstdio>

#include "platform/x11/ImageLoader.h"
#include "platform/x11/X11Platform.h"

namespace ollindra::x11 {

namespace {

// Without a descriptor for the loader's end, a look this often.
constexpr std::uint64_t kLoaderLookUs = 50000;

}  // namespace

bool X11Platform::PutLoadedImage(const std::string& program, int timeoutMs) {
  Display* dpy = x_.Dpy();
  const Window target = Target();
  XWindowAttributes attributes;
  bool found = false;
  {
    ErrorTrap trap(x_);
    found = XGetWindowAttributes(dpy, target, &attributes) != 0 && !trap.Failed();
  }
  if (!found) {
    TargetGone();
    return false;
  }
  const unsigned long black = BlackPixelOfScreen(attributes.screen);
  // Black where a loader that succeeds paints nothing; the pixmap exists on
  // the server before the loader looks for it. A server that refuses a
  // pixmap that large (BadAlloc) gets no loader: the snow falls on black.
  Pixmap pixmap = None;
  bool refused = false;
  {
    ErrorTrap trap(x_);
    pixmap = XCreatePixmap(dpy, target, static_cast<unsigned>(std::max(attributes.width, 1)),
                           static_cast<unsigned>(std::max(attributes.height, 1)),
                           static_cast<unsigned>(attributes.depth));
    XGCValues values{};
    values.foreground = black;
    const GC gc = XCreateGC(dpy, pixmap, GCForeground, &values);
    XFillRectangle(dpy, pixmap, gc, 0, 0, static_cast<unsigned>(std::max(attributes.width, 1)),
                   static_cast<unsigned>(std::max(attributes.height, 1)));
    XFreeGC(dpy, gc);
    // A refused pixmap does not exist: there is nothing to free.
    refused = trap.Failed();
  }
  if (refused) {
    std::fprintf(stderr, "ollindra: the X server has no room for the picture (%dx%d); the snow falls on black\n",
                 attributes.width, attributes.height);
    XSetWindowBackground(dpy, target, black);
    XClearWindow(dpy, target);
    XFlush(dpy);
    return true;
  }

  char window[32], picture[32];
  std::snprintf(window, sizeof window, "0x%lx", target);
  std::snprintf(picture, sizeof picture, "0x%lx", pixmap);
  LoaderRun run;
  bool loaded = false;
  if (run.Start(program, {window, picture})) {
    const std::uint64_t deadline = loop_.NowUs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0)) * 1000;
    // The loader's end wakes the loop as an event of its own.
    const posix::EventLoop::SourceId end = loop_.AddSource({run.EndFd(), nullptr, nullptr});
    while (!loop_.Ended()) {
      if (run.Poll()) {
        loaded = run.Succeeded();
        break;
      }
      const std::uint64_t now = loop_.NowUs();
      if (now >= deadline) break;
      loop_.Step(run.EndFd() < 0 ? std::min(deadline, now + kLoaderLookUs) : deadline);
      CheckErrors();
    }
    loop_.RemoveSource(end);
    run.Stop();
  } else {
    std::fprintf(stderr, "ollindra: cannot run %s\n", program.c_str());
  }

  if (!loop_.Ended()) {
    if (loaded) {
      XSetWindowBackgroundPixmap(dpy, target, pixmap);
    } else {
      XSetWindowBackground(dpy, target, black);
    }
    XClearWindow(dpy, target);
  } else if (loop_.StopSignal() && !targetGone_) {
    // Stopped meanwhile: whatever the loader drew on the window goes.
    XClearArea(dpy, target, 0, 0, 0, 0, False);
  }
  XFreePixmap(dpy, pixmap);  // the window keeps it as its background
  XFlush(dpy);
  CheckErrors();
  return !loop_.Ended();
}

}  // namespace ollindra::x11
