// Every entry from the system into the program is a boundary: a window
// procedure, a subclass procedure, an enumeration callback, a thread body,
// WinMain. Nothing may leave one by an exception. The i686 build unwinds with
// DWARF tables (Debian's MinGW-w64 is configured --disable-sjlj-exceptions),
// which cannot pass through user32's frames, so an exception leaving a
// window procedure there ends the program on the spot, snow and all; the
// x86_64 build unwinds through them, and a system frame may swallow the
// exception and leave the program's own bookkeeping half done. So each entry
// catches everything itself, before any system frame, and is noexcept; a
// callback that runs inside a call of ours (EnumDisplayMonitors) carries what
// it caught across the system's frames and throws it again on our side.
//
// What an entry caught goes to the process's failure handler: the platform
// of the saver and the settings window (which repaints every monitor, clears
// the screen-saver-running flag, shows one error box naming the failure and
// ends with kFailureExitCode), or the preview's window. The same handler is
// the last act of a program that ends abnormally (std::terminate, abort).
#pragma once

#include <windows.h>

#include <cstddef>
#include <exception>
#include <functional>

namespace ollindra::win32 {

// The exit code of a program that stopped on a failure.
constexpr int kFailureExitCode = 1;

// The longest description of a failure that is kept (longer ones are cut):
// it is written into a buffer of this size, so that reporting needs no
// memory, which may be what ran out.
constexpr std::size_t kFailureTextSize = 512;

class FailureHandler {
 public:
  virtual ~FailureHandler() = default;
  // Something nothing expected escaped an entry from the system; `what`
  // names it ("The screen saver had to stop: out of memory (window
  // OllindraDispatcher, message 0x0113)."). Called on the thread where it
  // was caught, as soon as it was.
  virtual void OnUnexpectedFailure(const char* what) noexcept = 0;
  // The end of a program that stops abnormally (std::terminate, or abort
  // from any thread): whatever must not be left behind is put right. It
  // must neither throw nor wait for another thread.
  virtual void LastAct() noexcept = 0;
};

// Makes `handler` the process's while it lives, and installs the terminate
// and SIGABRT handlers that run its LastAct before the program ends. Scopes
// nest: the one made before comes back at the end of this one.
class FailureHandlerScope {
 public:
  explicit FailureHandlerScope(FailureHandler& handler);
  ~FailureHandlerScope();
  FailureHandlerScope(const FailureHandlerScope&) = delete;
  FailureHandlerScope& operator=(const FailureHandlerScope&) = delete;

 private:
  FailureHandler* previous_;
};

// Inside a catch (...): the text that names the exception being handled
// (std::bad_alloc as "out of memory", another std::exception by its what())
// as caught at `entry`.
void DescribeCaught(const char* entry, char (&text)[kFailureTextSize]) noexcept;

// Inside a catch (...) at an entry from the system: hands DescribeCaught's
// text to the process's failure handler. With none installed (a test of a
// bare adapter), the thread's message loop is ended with kFailureExitCode.
void ReportCaught(const char* entry) noexcept;

// The same for a window procedure: the entry named by the window's class
// and the message.
void ReportCaughtInWindow(HWND window, UINT message) noexcept;

// Runs `each` for every monitor EnumDisplayMonitors lists, with the
// rectangle it hands over; anything `each` throws ends the enumeration and
// is thrown again here, on our side of user32.
void ForEachMonitor(const std::function<void(HMONITOR monitor, const RECT& rect)>& each);

}  // namespace ollindra::win32
