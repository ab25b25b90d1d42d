// Where the hack draws, and that window made ready: the hack's own new
// window, or one that exists (the root, the daemon's, another client's).
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "engine/Surface.h"
#include "platform/x11/XConnection.h"

namespace ollindra::x11 {

// The size of the hack's own window when nothing else is asked for.
constexpr int kOwnWindowWidth = 800;
constexpr int kOwnWindowHeight = 600;

// Where the hack draws.
struct DrawTarget {
  enum Kind {
    OwnWindow,  // a new top-level window, titled "Ollindra"; it takes keys
    Existing,   // the window given in `window` (the root, the daemon's, any)
  } kind = OwnWindow;
  Window window = None;
  // A window of another client (-window-id): it gets a black background,
  // since its own may be None, which X cannot tell and the wipe needs.
  bool givesBackground = false;
  // The own window's place on the root and its size; with `placed` the
  // window manager is told the user chose the place (else it picks one).
  PixelRect own{0, 0, kOwnWindowWidth, kOwnWindowHeight};
  bool placed = false;
};

// The target window, ready to draw on.
struct OpenedTarget {
  Window window = None;
  bool own = false;  // made by the hack: it goes with the hack
  int width = 0;
  int height = 0;
  // The wipe strip's plain colour (a light button face) in the window's
  // colormap.
  unsigned long stripPixel = 0;
  // The window manager's close on the own window (WM_DELETE_WINDOW).
  Atom deleteWindow = None;
};

// An existing window is looked up, and hears from now on of its size and
// its end; one of another client gets a black background and is cleared.
// The own window is made, named "Ollindra" (class "ollindra", "Ollindra"),
// with a night-blue gradient as its background and the window manager's
// close asked for; it is not mapped yet. Nothing, with the reason in *why,
// when the target is not a window on this display that can be drawn on.
std::optional<OpenedTarget> OpenTarget(XConnection& x, const DrawTarget& target, std::string* why);

}  // namespace ollindra::x11
