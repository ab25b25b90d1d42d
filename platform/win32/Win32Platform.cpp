#include "platform/win32/Win32Platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/win32/GdiplusWallpaper.h"
#include "platform/win32/Win32BackdropWindow.h"
#include "platform/win32/Win32SaverWindow.h"
#include "platform/win32/Win32StripWindow.h"
#include "platform/win32/Win32Timer.h"
#include "platform/win32/WallpaperRead.h"

namespace ollindra::win32 {

std::uint64_t TimeOfDaySeed() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((static_cast<std::uint64_t>(now.wHour) * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
         now.wMilliseconds;
}

Win32Platform::Win32Platform(HINSTANCE instance, const char* title)
    : instance_(instance), dispatcher_(instance), app_(instance, title), errors_(app_.Window(), title) {
  shcore_ = LoadLibraryW(L"shcore.dll");
  if (shcore_)
    getDpiForMonitor_ = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(GetProcAddress(shcore_, "GetDpiForMonitor")));
}

// Whatever ended the run, the system does not go on believing that a screen
// saver runs.
Win32Platform::~Win32Platform() {
  if (saverRunning_) SetScreenSaverRunning(false);
  if (shcore_) FreeLibrary(shcore_);
}

std::vector<PixelRect> Win32Platform::Monitors() {
  std::vector<PixelRect> found;
  ForEachMonitor([&found](HMONITOR monitor, const RECT&) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return;
    const RECT& r = info.rcMonitor;
    if (r.right <= r.left || r.bottom <= r.top) return;
    const PixelRect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
      found.insert(found.begin(), rect);
    else
      found.push_back(rect);
  });
  // The primary's corner is (0, 0) by definition. Should none be flagged,
  // the one there goes first; with none there (or none listed at all) the
  // primary screen's own rectangle does.
  const auto atOrigin =
      std::find_if(found.begin(), found.end(), [](const PixelRect& m) { return m.left == 0 && m.top == 0; });
  if (atOrigin == found.end())
    found.insert(found.begin(), PixelRect{0, 0, screen_.Width(), screen_.Height()});
  else
    std::rotate(found.begin(), atOrigin, atOrigin + 1);
  return found;
}

int Win32Platform::MonitorDpi(const PixelRect& monitor) {
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  const RECT r{monitor.left, monitor.top, static_cast<LONG>(monitor.Right()), static_cast<LONG>(monitor.Bottom())};
  if (getDpiForMonitor_) {
    UINT x = 0, y = 0;
    if (HMONITOR handle = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST))
      if (getDpiForMonitor_(handle, kEffectiveDpi, &x, &y) == S_OK && x > 0) return static_cast<int>(x);
  }
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : 96;
}

std::unique_ptr<Screen> Win32Platform::NewMonitorScreen(const PixelRect& rect) {
  // A screen context of its own: one taken at start would keep drawing
  // through the layout it was taken in.
  return std::make_unique<GdiplusMonitorScreen>(nullptr, rect.left, rect.top, rect.width, rect.height,
                                                &screen_.Protected());
}

std::unique_ptr<Timer> Win32Platform::NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
  auto timer = std::make_unique<Win32Timer>(dispatcher_, intervalMs, std::move(onTick));
  if (!timer->Made()) return nullptr;
  return timer;
}

std::unique_ptr<StripWindow> Win32Platform::NewStrip() {
  auto strip = std::make_unique<Win32StripWindow>(instance_, app_.Window(), &screen_.Protected());
  if (!strip->Window()) return nullptr;
  return strip;
}

std::unique_ptr<MainWindow> Win32Platform::NewSaverWindow(SaverWindowEvents& events) {
  auto window = std::make_unique<Win32SaverWindow>(instance_, app_.Window(), dispatcher_, events);
  app_.SetMainWindow(window->Window());
  return window;
}

std::string Win32Platform::ThreadDesktopName() {
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  if (!desktop) return {};
  DWORD needed = 0;
  // The first call asks for the size (in bytes, the terminating NUL counted).
  GetUserObjectInformationA(desktop, UOI_NAME, nullptr, 0, &needed);
  if (needed == 0 || needed > 4096) return {};
  std::vector<char> name(needed + 1, '\0');
  if (!GetUserObjectInformationA(desktop, UOI_NAME, name.data(), needed, &needed)) return {};
  return std::string(name.data());
}

Argb Win32Platform::SystemDesktopColour() {
  const COLORREF colour = GetSysColor(COLOR_DESKTOP);
  return MakeArgb(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

std::vector<std::unique_ptr<BackdropWindow>> Win32Platform::NewBackdrops(const std::vector<BackdropPlan>& plans) {
  std::vector<std::unique_ptr<BackdropWindow>> made;
  if (plans.empty()) return made;
  const auto read = std::make_shared<WallpaperRead>(UserWallpaperPath());
  read->WaitFor(kWallpaperWaitMs);
  for (const BackdropPlan& plan : plans)
    made.push_back(std::make_unique<Win32BackdropWindow>(instance_, app_.Window(), plan, read));
  return made;
}

// Every window of the system repaints the area (the desktop window first).
// Where the desktop is not a window of the system's own (Wine drawing on an
// X server's root window, with no desktop of its own), nothing repaints at
// that; there a window laid over the area for a moment and taken away again
// has the windows beneath, the root among them, paint what it uncovers. It
// is fully transparent and never painted, so it shows nothing: on Windows a
// layered window of alpha 0 is not drawn at all (and uncovers nothing there:
// the redraw has done it).
void Win32Platform::RepaintScreen(const PixelRect& rect) {
  const RECT area{rect.left, rect.top, static_cast<LONG>(rect.Right()), static_cast<LONG>(rect.Bottom())};
  RedrawWindow(nullptr, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

  constexpr const char* kCoverClass = "OllindraCover";
  WNDCLASSA cls{};
  if (!GetClassInfoA(instance_, kCoverClass, &cls)) {
    cls.lpfnWndProc = DefWindowProcA;
    cls.hInstance = instance_;
    cls.lpszClassName = kCoverClass;  // no background: erasing paints nothing
    RegisterClassA(&cls);
  }
  HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                               kCoverClass, "", WS_POPUP, rect.left, rect.top, rect.width, rect.height, nullptr,
                               nullptr, instance_, nullptr);
  if (!cover) return;
  SetLayeredWindowAttributes(cover, 0, 0, LWA_ALPHA);
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  DestroyWindow(cover);
}

void Win32Platform::SetScreenSaverRunning(bool running) {
  saverRunning_ = running;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, nullptr, 0);
}

std::uint64_t Win32Platform::ClockSeed() { return TimeOfDaySeed(); }

void Win32Platform::RunLater(std::function<void()> task) { dispatcher_.Defer(std::move(task)); }

int Win32Platform::RunMessageLoop() {
  HWND main = app_.MainWindow();
  if (!main || !IsWindow(main)) return failed_.load() ? kFailureExitCode : 0;
  app_.Show();
  ShowWindow(main, SW_SHOW);
  SetForegroundWindow(main);
  SetFocus(main);

  dispatcher_.SetRunning(true);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  dispatcher_.SetRunning(false);
  return failed_.load() ? kFailureExitCode : 0;
}

void Win32Platform::OnUnexpectedFailure(const char* what) noexcept {
  if (failed_.exchange(true)) return;
  std::snprintf(failure_, sizeof failure_, "%s", what);
  if (GetCurrentThreadId() == windowThread_) {
    dispatcher_.Close();
    PostQuitMessage(kFailureExitCode);
  } else {
    // The gate shuts when the loop has ended.
    PostThreadMessageA(windowThread_, WM_QUIT, kFailureExitCode, 0);
  }
}

void Win32Platform::CleanUpScreen() noexcept {
  try {
    for (const PixelRect& monitor : Monitors()) RepaintScreen(monitor);
  } catch (...) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    RepaintScreen({left, top, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)});
  }
  if (saverRunning_) SetScreenSaverRunning(false);
}

int Win32Platform::EndAfterFailure() noexcept {
  CleanUpScreen();
  // A quit left in the queue (the failure's own, or the main window's from
  // its destruction) would end the box's modal loop at once.
  MSG quit;
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  errors_.ShowText(failure_);
  return kFailureExitCode;
}

}  // namespace ollindra::win32
