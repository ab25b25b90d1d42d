// The target's background from the image loader, before the snow starts.
#include <poll.h>

#include <algorithm>
#include <cstdio>

#include "platform/x11/ImageLoader.h"
#include "platform/x11/X11Platform.h"

namespace ollindra::x11 {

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
    targetGone_ = true;
    EndLoop();
    return false;
  }
  const unsigned long black = BlackPixelOfScreen(attributes.screen);
  const Pixmap pixmap = XCreatePixmap(dpy, target, static_cast<unsigned>(std::max(attributes.width, 1)),
                                      static_cast<unsigned>(std::max(attributes.height, 1)),
                                      static_cast<unsigned>(attributes.depth));
  // Black where a loader that succeeds paints nothing; the pixmap exists on
  // the server before the loader looks for it.
  XGCValues values{};
  values.foreground = black;
  const GC gc = XCreateGC(dpy, pixmap, GCForeground, &values);
  XFillRectangle(dpy, pixmap, gc, 0, 0, static_cast<unsigned>(std::max(attributes.width, 1)),
                 static_cast<unsigned>(std::max(attributes.height, 1)));
  XFreeGC(dpy, gc);
  XSync(dpy, False);

  char window[32], picture[32];
  std::snprintf(window, sizeof window, "0x%lx", target);
  std::snprintf(picture, sizeof picture, "0x%lx", pixmap);
  LoaderRun run;
  bool loaded = false;
  if (run.Start(program, {window, picture})) {
    const std::uint64_t deadline = NowUs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0)) * 1000;
    while (!loopEnded_) {
      while (!loopEnded_ && XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        HandleEvent(event);
        CheckErrors();
      }
      if (loopEnded_) break;
      if (run.Poll()) {
        loaded = run.Succeeded();
        break;
      }
      const std::uint64_t now = NowUs();
      if (now >= deadline) break;
      XFlush(dpy);
      if (QLength(dpy) > 0) continue;
      // Without a descriptor for the loader's end, a look every 50 ms.
      int waitMs = static_cast<int>(std::min<std::uint64_t>((deadline - now + 999) / 1000, 60000));
      if (run.EndFd() < 0) waitMs = std::min(waitMs, 50);
      pollfd fds[3] = {{ConnectionNumber(dpy), POLLIN, 0}, {signalPipe_[0], POLLIN, 0}, {run.EndFd(), POLLIN, 0}};
      poll(fds, 3, waitMs);  // negative descriptors are left out
      if (signalPipe_[0] >= 0 && (fds[1].revents & POLLIN)) TakeStopSignal();
    }
    run.Stop();
  } else {
    std::fprintf(stderr, "ollindra: cannot run %s\n", program.c_str());
  }

  if (!loopEnded_) {
    if (loaded) {
      XSetWindowBackgroundPixmap(dpy, target, pixmap);
    } else {
      XSetWindowBackground(dpy, target, black);
    }
    XClearWindow(dpy, target);
  } else if (stopSignal_ && !targetGone_) {
    // Stopped meanwhile: whatever the loader drew on the window goes.
    XClearArea(dpy, target, 0, 0, 0, 0, False);
  }
  XFreePixmap(dpy, pixmap);  // the window keeps it as its background
  XFlush(dpy);
  CheckErrors();
  return !loopEnded_;
}

}  // namespace ollindra::x11
