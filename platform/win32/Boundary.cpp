#include "platform/win32/Boundary.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace ollindra::win32 {

namespace {

// The one process-wide slot: std::terminate and a signal handler reach
// nothing else, and a window procedure may run before its object is known.
std::atomic<FailureHandler*> installed{nullptr};
// The last act runs once, whichever of the terminate handler and the abort
// that follows it comes first.
std::atomic<bool> lastActDone{false};
std::terminate_handler previousTerminate = nullptr;

void RunLastAct() noexcept {
  if (lastActDone.exchange(true)) return;
  if (FailureHandler* handler = installed.load()) handler->LastAct();
}

[[noreturn]] void OnTerminate() noexcept {
  RunLastAct();
  // The run-time library's own handler says what escaped, then aborts.
  if (previousTerminate) previousTerminate();
  std::abort();
}

extern "C" void OnAbortSignal(int) { RunLastAct(); }

void Copy(const char* from, char* to, std::size_t size) noexcept {
  std::snprintf(to, size, "%s", from ? from : "");
}

// Called inside a catch block: the exception being handled, described.
void DescribeCurrentException(char (&cause)[kFailureTextSize]) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    Copy("out of memory", cause, sizeof cause);
  } catch (const std::exception& e) {
    Copy(e.what(), cause, sizeof cause);
  } catch (...) {
    Copy("an unknown error", cause, sizeof cause);
  }
}

}  // namespace

FailureHandlerScope::FailureHandlerScope(FailureHandler& handler) : previous_(installed.exchange(&handler)) {
  // Installed with the first scope and kept: with no handler they do nothing
  // of their own.
  const std::terminate_handler current = std::get_terminate();
  if (current != &OnTerminate) {
    previousTerminate = current;
    std::set_terminate(&OnTerminate);
  }
  std::signal(SIGABRT, &OnAbortSignal);
}

FailureHandlerScope::~FailureHandlerScope() { installed.store(previous_); }

void DescribeCaught(const char* entry, char (&text)[kFailureTextSize]) noexcept {
  char cause[kFailureTextSize];
  DescribeCurrentException(cause);
  std::snprintf(text, sizeof text, "The screen saver had to stop: %s (%s).", cause, entry);
}

void ReportCaught(const char* entry) noexcept {
  char text[kFailureTextSize];
  DescribeCaught(entry, text);
  if (FailureHandler* handler = installed.load()) {
    handler->OnUnexpectedFailure(text);
  } else {
    PostQuitMessage(kFailureExitCode);
  }
}

void ReportCaughtInWindow(HWND window, UINT message) noexcept {
  char className[64] = {};
  if (!GetClassNameA(window, className, sizeof className)) Copy("?", className, sizeof className);
  char entry[128];
  std::snprintf(entry, sizeof entry, "window %s, message 0x%04X", className, message);
  ReportCaught(entry);
}

namespace {

struct MonitorWalk {
  const std::function<void(HMONITOR, const RECT&)>* each;
  std::exception_ptr failure;
};

BOOL CALLBACK VisitMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data) noexcept {
  auto& walk = *reinterpret_cast<MonitorWalk*>(data);
  try {
    (*walk.each)(monitor, *rect);
    return TRUE;
  } catch (...) {
    walk.failure = std::current_exception();
    return FALSE;
  }
}

}  // namespace

void ForEachMonitor(const std::function<void(HMONITOR monitor, const RECT& rect)>& each) {
  MonitorWalk walk{&each, nullptr};
  EnumDisplayMonitors(nullptr, nullptr, &VisitMonitor, reinterpret_cast<LPARAM>(&walk));
  if (walk.failure) std::rethrow_exception(walk.failure);
}

}  // namespace ollindra::win32
