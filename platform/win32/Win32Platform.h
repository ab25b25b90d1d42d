// The window system of the real program: user32, gdi32, GDI+ and advapi32
// behind the platform interfaces. One per process, made on the window thread
// after GDI+ has started (GdiplusSession).
//
// It is also the process's failure handler (platform/win32/Boundary.h) while
// it lives: an unexpected failure caught at any entry from the system shuts
// the dispatcher's gate and ends the message loop; the mode's run
// (RunGuarded) then repaints every monitor, clears the screen-saver-running
// flag if it was set, shows one error box naming the failure and ends with
// kFailureExitCode. A program that stops abnormally gets the same repaint
// and flag as its last act.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/AppWindow.h"
#include "platform/win32/Boundary.h"
#include "platform/win32/Dispatcher.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/MessageBoxErrors.h"
#include "platform/win32/ProtectedWindows.h"
#include "platform/win32/Win32Registry.h"

namespace ollindra::win32 {

// Names the task-bar entry and captions the error box.
constexpr const char* kApplicationTitle = "Ollindra Screensaver";

// How long the backdrops wait for the wallpaper's bytes before they show the
// colour: a file on a local disk comes in a few milliseconds and is then
// there before the first flake; one that takes longer shows when it comes.
constexpr DWORD kWallpaperWaitMs = 100;

// The time of day in milliseconds: the clock seed of the saver and of the
// preview.
std::uint64_t TimeOfDaySeed();

class Win32Platform final : public Platform, public FailureHandler {
 public:
  explicit Win32Platform(HINSTANCE instance, const char* title = kApplicationTitle);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Screen& GetScreen() override { return screen_; }
  // EnumDisplayMonitors: each monitor's rcMonitor, the primary first.
  std::vector<PixelRect> Monitors() override;
  // The monitor's effective DPI (GetDpiForMonitor, where shcore.dll has
  // it), else the screen's LOGPIXELSX, else 96.
  int MonitorDpi(const PixelRect& monitor) override;
  // A screen drawn on through the primary screen's device context, which
  // covers every monitor.
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override;
  Registry* UserDesktopSettings() override { return &registry_; }
  // The current user's registry and the error box captioned with the
  // application title: the settings store of the saver's composer.
  Registry& UserRegistry() { return registry_; }
  ErrorBox& Errors() { return errors_; }

  // Null when SetTimer fails.
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override;
  // Null when CreateWindowEx fails.
  std::unique_ptr<StripWindow> NewStrip() override;
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override;
  std::string ThreadDesktopName() override;
  Argb SystemDesktopColour() override;
  // One read of the wallpaper for all of them, waited for kWallpaperWaitMs
  // at most.
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>& plans) override;
  // The flag is cleared at the platform's end if it is still set then.
  void SetScreenSaverRunning(bool running) override;
  void RepaintScreen(const PixelRect& rect) override;
  std::uint64_t ClockSeed() override;
  void RunLater(std::function<void()> task) override;
  // 0, or kFailureExitCode when an unexpected failure ended it.
  int RunMessageLoop() override;

  // Runs one mode of the program (`body`: its behaviour made, the message
  // loop run, the behaviour gone again; it returns the exit code) as an
  // entry from the system: anything it throws is reported, and after an
  // unexpected failure, anywhere, every monitor is repainted, the
  // screen-saver-running flag cleared, the failure shown in one error box,
  // and the result is kFailureExitCode.
  template <class Body>
  int RunGuarded(Body&& body) noexcept {
    int code = kFailureExitCode;
    try {
      code = body();
    } catch (...) {
      ReportCaught("start-up");
    }
    return failed_.load() ? EndAfterFailure() : code;
  }

  // --- FailureHandler --------------------------------------------------------
  // The first failure is kept (what follows is its echo): on the window
  // thread the gate is shut at once; from any thread the loop is ended.
  void OnUnexpectedFailure(const char* what) noexcept override;
  // Every monitor repainted, the flag cleared if set.
  void LastAct() noexcept override { CleanUpScreen(); }
  bool Failed() const { return failed_.load(); }
  // The text of the first failure ("" while there is none).
  const char* Failure() const { return failure_; }

  HINSTANCE Instance() const { return instance_; }
  // The application window, owner of the program's windows.
  HWND AppHandle() const { return app_.Window(); }
  Dispatcher& GetDispatcher() { return dispatcher_; }
  // The windows the snow and the wipe strips spare.
  ProtectedWindows& Protected() { return protected_; }

 private:
  HINSTANCE instance_;
  Dispatcher dispatcher_;
  AppWindow app_;
  GdiplusScreen screen_;
  ProtectedWindows protected_{screen_.Protected()};
  Win32Registry registry_;
  MessageBoxErrors errors_;
  // shcore.dll's GetDpiForMonitor (Windows 8.1 on), looked up at run time.
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  HMODULE shcore_ = nullptr;
  GetDpiForMonitorFunction getDpiForMonitor_ = nullptr;

  // Every monitor repainted (the box around them all when they cannot be
  // listed) and the screen-saver-running flag cleared if it is set.
  void CleanUpScreen() noexcept;
  // The end after an unexpected failure: the screen cleaned up, then the box.
  int EndAfterFailure() noexcept;

  DWORD windowThread_ = GetCurrentThreadId();
  bool saverRunning_ = false;
  std::atomic<bool> failed_{false};
  char failure_[kFailureTextSize] = {};
  // Last, so it goes first: no failure is handed to a platform half gone.
  FailureHandlerScope failureScope_{*this};
};

}  // namespace ollindra::win32
