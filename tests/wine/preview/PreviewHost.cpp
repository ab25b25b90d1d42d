// ollindra-preview-host: plays the Display control panel for the preview
// tests, which hands a window of its own to `ollindra.scr /p <handle>`.
//
//   host child SCR              a 152 x 112 window; checks the preview's child
//                               window in it, that mouse input does not end
//                               it, and that destroying the window ends the
//                               preview process with exit code 0
//   host popup SCR END [ARGS]   runs SCR ARGS; checks the visible topmost
//                               popup, then ends it: END close (WM_CLOSE),
//                               key (a key press must end it), or kept (a key
//                               press must not end it; then WM_CLOSE)
//   host gone SCR               hands over a window that is already destroyed:
//                               the process must end at once, showing nothing
//   host show X Y MS            the preview in this very process, inside a
//                               152 x 112 window at X, Y, for MS milliseconds
//                               (a child of a window of another process shows
//                               nothing under Wine; one of the same process
//                               does, for a screenshot)
//
// Prints what it found, one fact per line; exit code 0 when every check
// passed, 1 when one failed, 2 on a usage error.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scr/Modes.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/SaverPassword.h"
#include "platform/win32/Win32Preview.h"
#include "preview/PreviewWindow.h"

namespace {

using ollindra::kPopupHeight;
using ollindra::kPopupWidth;
using ollindra::win32::kPreviewClass;
using ollindra::win32::kPreviewName;

constexpr int kWidth = 152;
constexpr int kHeight = 112;
constexpr DWORD kDeadlineMs = 20000;

bool gFailed = false;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  std::fflush(stdout);
  if (!ok) gFailed = true;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND NewHostWindow(int left, int top) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "OllindraPreviewHost";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Preview host", WS_POPUP | WS_VISIBLE, left, top, kWidth,
                                kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  UpdateWindow(window);
  return window;
}

// Dispatches this thread's messages (the preview's creation sends to its
// parent) until `done` or the deadline.
template <class Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

struct Child {
  PROCESS_INFORMATION info{};
  bool started = false;
  ~Child() {
    if (!started) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
  bool Running() const { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

bool Start(Child& child, const std::string& scr, const std::string& arguments) {
  std::string commandLine = "\"" + scr + "\"" + (arguments.empty() ? "" : " " + arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  child.started = CreateProcessA(scr.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &child.info) != FALSE;
  std::printf("started: %s\n", commandLine.c_str());
  return child.started;
}

bool EndsWithZero(Child& child, const char* what) {
  const bool ended = PumpUntil(kDeadlineMs, [&] { return !child.Running(); });
  Check(ended, what);
  if (!ended) return false;
  std::printf("exit code: %lu\n", static_cast<unsigned long>(child.ExitCode()));
  Check(child.ExitCode() == 0, "exit code 0");
  return true;
}

// The preview's window that belongs to the process (top-level when parent is
// null).
HWND PreviewOf(HWND parent, DWORD processId) {
  HWND found = nullptr;
  while ((found = FindWindowExA(parent, found, kPreviewClass, kPreviewName)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(found, &owner);
    if (owner == processId) return found;
  }
  return nullptr;
}

void PrintWindow(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("window: %ld,%ld %ldx%ld style=%08lx exstyle=%08lx handle=%lu\n", r.left, r.top, r.right - r.left,
              r.bottom - r.top, static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_EXSTYLE)),
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window) & 0xFFFFFFFFu));
}

std::string HandleText(HWND window) {
  return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)));
}

int ChildMode(const std::string& scr) {
  HWND host = NewHostWindow(100, 100);
  Child child;
  if (!Start(child, scr, "/p " + HandleText(host))) return 1;

  HWND preview = nullptr;
  const bool found =
      PumpUntil(kDeadlineMs, [&] { return (preview = PreviewOf(host, child.info.dwProcessId)) != nullptr; });
  Check(found, "a child window \"MySaver\" of class \"MyVantorScreenSaverClass\" in the host window");
  if (!found) return 1;
  // Found during its creation: it turns visible as that ends.
  PumpUntil(5000, [&] { return (GetWindowLongPtrA(preview, GWL_STYLE) & WS_VISIBLE) != 0; });
  PrintWindow(preview);

  RECT hostRect{}, rect{};
  GetWindowRect(host, &hostRect);
  GetWindowRect(preview, &rect);
  Check(rect.left == hostRect.left && rect.top == hostRect.top, "at 0, 0 of the host");
  Check(rect.right - rect.left == kWidth && rect.bottom - rect.top == kHeight, "152 x 112, the host's size");
  const LONG_PTR style = GetWindowLongPtrA(preview, GWL_STYLE);
  Check((style & (WS_CHILD | WS_POPUP | WS_VISIBLE | WS_DISABLED)) == (WS_CHILD | WS_VISIBLE | WS_DISABLED),
        "style child, visible, disabled");
  Check(!IsWindowEnabled(preview), "disabled");
  Check(GetParent(preview) == host, "a child of the host");

  // Mouse input never ends the preview.
  for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) PostMessageA(preview, m, 0, 0);
  PumpUntil(700, [] { return false; });
  Check(child.Running() && IsWindow(preview), "still running after mouse input");

  DestroyWindow(host);
  return EndsWithZero(child, "the preview ends when its parent goes") && !gFailed ? 0 : 1;
}

int PopupMode(const std::string& scr, const std::string& end, const std::string& arguments) {
  Child child;
  if (!Start(child, scr, arguments)) return 1;
  HWND popup = nullptr;
  const bool found =
      PumpUntil(kDeadlineMs, [&] { return (popup = PreviewOf(nullptr, child.info.dwProcessId)) != nullptr; });
  Check(found, "a top-level window \"MySaver\" of class \"MyVantorScreenSaverClass\"");
  if (!found) return 1;
  // Found during its creation: it turns visible as that ends, and joins the
  // topmost band just after.
  PumpUntil(5000, [&] {
    return (GetWindowLongPtrA(popup, GWL_STYLE) & WS_VISIBLE) != 0 &&
           (GetWindowLongPtrA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  });
  PrintWindow(popup);

  RECT rect{};
  GetWindowRect(popup, &rect);
  const LONG_PTR style = GetWindowLongPtrA(popup, GWL_STYLE);
  Check((style & (WS_CHILD | WS_POPUP | WS_VISIBLE | WS_DISABLED)) == (WS_POPUP | WS_VISIBLE),
        "style popup, visible, enabled");
  Check((GetWindowLongPtrA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "topmost");
  Check(IsWindowVisible(popup) != FALSE, "visible");
  Check(rect.left == 0 && rect.top == 0 && rect.right == kPopupWidth && rect.bottom == kPopupHeight,
        "at the screen's top-left corner, 152 x 112");

  if (end == "close") {
    PostMessageA(popup, WM_CLOSE, 0, 0);
  } else if (end == "key" || end == "kept") {
    // Let the drawing thread get going first, as a user would.
    PumpUntil(300, [] { return false; });
    PostMessageA(popup, WM_KEYDOWN, VK_SPACE, 1);
    if (end == "kept") {
      PumpUntil(1500, [] { return false; });
      Check(child.Running() && IsWindow(popup), "still running after a key press");
      PostMessageA(popup, WM_CLOSE, 0, 0);
    }
  } else {
    return 2;
  }
  return EndsWithZero(child, "the preview ends") && !gFailed ? 0 : 1;
}

int GoneMode(const std::string& scr) {
  HWND gone = NewHostWindow(100, 100);
  const std::string handle = HandleText(gone);
  DestroyWindow(gone);
  Child child;
  if (!Start(child, scr, "/p " + handle)) return 1;
  bool sawWindow = false;
  PumpUntil(kDeadlineMs, [&] {
    if (PreviewOf(nullptr, child.info.dwProcessId)) sawWindow = true;
    return !child.Running();
  });
  Check(!sawWindow, "no preview window");
  return EndsWithZero(child, "the preview ends at once") && !gFailed ? 0 : 1;
}

struct ShowEnd {
  HWND host;
  DWORD ms;
};

// Closes the host window after the time. Posted, not a timer: the preview
// keeps its window invalid, and a pending paint comes before every WM_TIMER.
DWORD WINAPI EndShow(LPVOID parameter) {
  const auto& end = *static_cast<const ShowEnd*>(parameter);
  Sleep(end.ms);
  PostMessageA(end.host, WM_CLOSE, 0, 0);
  return 0;
}

int ShowMode(int left, int top, DWORD ms) {
  const ollindra::win32::GdiplusSession gdiplus;
  const ShowEnd end{NewHostWindow(left, top), ms};
  std::printf("host: %d,%d %dx%d\n", left, top, kWidth, kHeight);
  std::fflush(stdout);
  HANDLE thread = CreateThread(nullptr, 0, &EndShow, const_cast<ShowEnd*>(&end), 0, nullptr);
  ollindra::win32::Win32SaverPasswordSystem password;
  const int code = ollindra::scr::RunPreview(GetModuleHandleA(nullptr), end.host, password);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return code;
}

int Usage() {
  std::fprintf(stderr, "usage: host child SCR | popup SCR close|key|kept [ARGS] | gone SCR | show X Y MS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "child") return ChildMode(argv[2]);
  if (mode == "gone") return GoneMode(argv[2]);
  if (mode == "popup" && argc >= 4) {
    std::string arguments;
    for (int i = 4; i < argc; ++i) arguments += (i > 4 ? " " : "") + std::string(argv[i]);
    return PopupMode(argv[2], argv[3], arguments);
  }
  if (mode == "show" && argc >= 5)
    return ShowMode(std::atoi(argv[2]), std::atoi(argv[3]), static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
  return Usage();
}
