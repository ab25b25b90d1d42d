#include "platform/x11/XConnection.h"

#include <unistd.h>

#include <cstdio>

namespace ollindra::x11 {

namespace {

// Xlib's error handler is process-wide; the hack has one connection.
unsigned long gErrorCount = 0;
std::string gLastError;

int RecordError(Display* dpy, XErrorEvent* e) {
  char text[160] = "";
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  char line[256];
  std::snprintf(line, sizeof line, "%s (request %u.%u, resource 0x%lx)", text, e->request_code, e->minor_code,
                e->resourceid);
  gLastError = line;
  ++gErrorCount;
  return 0;
}

// A connection that is lost cannot be put right: Xlib's default handler
// would print and call exit(), whose static destructors may wait on threads
// that wait on the server. The hack ends at once, with 1; a paired saver
// goes with its parent (PR_SET_PDEATHSIG), and anything else the hack
// started (the image loader) speaks to the same server.
int ConnectionLost(Display*) {
  static const char kText[] = "ollindra: lost the connection to the X server\n";
  (void)!write(2, kText, sizeof kText - 1);
  _exit(1);
}

}  // namespace

std::unique_ptr<XConnection> XConnection::Open(std::string* why) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    const char* name = XDisplayName(nullptr);
    *why = std::string("cannot open display '") + (name ? name : "") + "'";
    return nullptr;
  }
  int event = 0, error = 0;
  XRenderPictFormat* argb = XRenderQueryExtension(dpy, &event, &error) ? XRenderFindStandardFormat(dpy, PictStandardARGB32) : nullptr;
  if (!argb) {
    *why = "the X server has no RENDER extension with 32-bit ARGB pictures";
    XCloseDisplay(dpy);
    return nullptr;
  }
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(ConnectionLost);
  return std::unique_ptr<XConnection>(new XConnection(dpy, argb));
}

XConnection::XConnection(Display* dpy, XRenderPictFormat* argb)
    : dpy_(dpy), screen_(DefaultScreen(dpy)), argb_(argb) {}

XConnection::~XConnection() { XCloseDisplay(dpy_); }

unsigned long XConnection::ErrorCount() const { return gErrorCount; }
std::string XConnection::LastError() const { return gLastError; }

bool XConnection::WindowExists(Window window) {
  ErrorTrap trap(*this);
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(dpy_, window, &attributes);
  return !trap.Failed() && ok != 0;
}

ErrorTrap::ErrorTrap(XConnection& x) : x_(x) {
  XSync(x_.Dpy(), False);
  before_ = gErrorCount;
}

ErrorTrap::~ErrorTrap() {
  if (!synced_) XSync(x_.Dpy(), False);
  gErrorCount = before_;
}

bool ErrorTrap::Failed() {
  XSync(x_.Dpy(), False);
  synced_ = true;
  return gErrorCount != before_;
}

}  // namespace ollindra::x11
