// The window-system adapter in its own process: timers and deferred calls on
// the real message loop, the gate that keeps handlers from running inside
// one another (a modal loop inside a handler), the saver window's events and
// end of the loop, and the strip window's placement.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32SaverWindow.h"
#include "platform/win32/Win32StripWindow.h"

namespace ollindra::win32 {
namespace {

struct RecordingEvents final : SaverWindowEvents {
  std::vector<Key> keys;
  int closeRequests = 0;
  int displayChanges = 0;
  std::vector<bool> seen;
  void OnKeyDown(Key key) override { keys.push_back(key); }
  void OnCloseRequest() override { ++closeRequests; }
  void OnDisplayChange() override { ++displayChanges; }
  void OnVisibilityChange(bool isSeen) override { seen.push_back(isSeen); }
};

// Dispatches whatever is queued for this thread, as a modal loop would.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(1);
  }
}

class Win32PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<Win32Platform>(GetModuleHandleA(nullptr));
    window_ = platform_->NewSaverWindow(events_);
  }
  void TearDown() override {
    window_.reset();
    platform_.reset();
    // A main window destroyed outside the loop leaves its WM_QUIT behind.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // A watchdog, so a fault ends the loop instead of hanging the test.
  std::unique_ptr<Timer> Watchdog(std::uint32_t ms = 5000) {
    return platform_->NewTimer(ms, [this] {
      ADD_FAILURE() << "watchdog";
      window_->Destroy();
    });
  }

  RecordingEvents events_;
  std::unique_ptr<Win32Platform> platform_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(Win32PlatformTest, TimerTicksUntilTheMainWindowGoes) {
  auto watchdog = Watchdog();
  int ticks = 0;
  auto timer = platform_->NewTimer(15, [&] {
    if (++ticks == 5) window_->Destroy();
  });
  EXPECT_EQ(platform_->RunMessageLoop(), 0);
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(window_->IsOpen());
}

TEST_F(Win32PlatformTest, NothingTicksBeforeTheLoopRuns) {
  int ticks = 0;
  auto timer = platform_->NewTimer(1, [&] { ++ticks; });
  std::vector<std::string> order;
  platform_->RunLater([&] { order.push_back("later"); });
  PumpFor(100);  // an error box's modal loop during start-up
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(order.empty());
}

TEST_F(Win32PlatformTest, StoppedAndZeroIntervalTimersNeverTick) {
  auto watchdog = Watchdog();
  int stopped = 0, zero = 0, ticks = 0;
  auto a = platform_->NewTimer(5, [&] { ++stopped; });
  a->SetEnabled(false);
  auto b = platform_->NewTimer(0, [&] { ++zero; });
  auto c = platform_->NewTimer(20, [&] {
    if (++ticks == 10) window_->Destroy();
  });
  platform_->RunMessageLoop();
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(zero, 0);
  EXPECT_FALSE(a->Enabled());
  EXPECT_EQ(b->Interval(), 0u);
}

TEST_F(Win32PlatformTest, TimerReleasedInsideItsOwnTickTicksNoMore) {
  auto watchdog = Watchdog();
  int ticks = 0, after = 0;
  std::unique_ptr<Timer> doomed;
  doomed = platform_->NewTimer(5, [&] {
    ++ticks;
    doomed.reset();  // the handler's own state must survive this
    ++after;
  });
  auto end = platform_->NewTimer(200, [&] { window_->Destroy(); });
  platform_->RunMessageLoop();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(after, 1);
}

TEST_F(Win32PlatformTest, DeferredCallsRunAfterTheHandlerInPostingOrder) {
  auto watchdog = Watchdog();
  std::vector<std::string> order;
  std::unique_ptr<Timer> timer;
  timer = platform_->NewTimer(10, [&] {
    timer->SetEnabled(false);
    platform_->RunLater([&] { order.push_back("a"); });
    platform_->RunLater([&] {
      order.push_back("b");
      platform_->RunLater([&] {
        order.push_back("d");
        window_->Destroy();
      });
    });
    platform_->RunLater([&] { order.push_back("c"); });
    order.push_back("tick");
  });
  platform_->RunMessageLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "a", "b", "c", "d"}));
}

// A handler that runs a modal loop (the error box does) must not see other
// handlers run inside it: ticks are dropped, key presses and deferred calls
// wait until it returns.
TEST_F(Win32PlatformTest, NoHandlerRunsInsideAnother) {
  auto watchdog = Watchdog();
  auto* saver = static_cast<Win32SaverWindow*>(window_.get());
  int depth = 0, maxDepth = 0, otherTicks = 0;
  std::vector<std::string> order;
  auto enter = [&] { maxDepth = std::max(maxDepth, ++depth); };
  auto other = platform_->NewTimer(5, [&] {
    enter();
    ++otherTicks;
    --depth;
  });
  std::unique_ptr<Timer> modal;
  modal = platform_->NewTimer(30, [&] {
    enter();
    modal->SetEnabled(false);
    const int ticksBefore = otherTicks;
    platform_->RunLater([&] { order.push_back("deferred"); });
    PostMessageA(saver->Window(), WM_KEYDOWN, 'K', 0);
    PumpFor(150);
    EXPECT_EQ(otherTicks, ticksBefore);
    EXPECT_TRUE(events_.keys.empty());
    order.push_back("modal done");
    --depth;
    platform_->RunLater([&] { window_->Destroy(); });
  });
  platform_->RunMessageLoop();
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(events_.keys, (std::vector<Key>{Key::Other}));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "modal done");
  EXPECT_EQ(order[1], "deferred");
}

TEST_F(Win32PlatformTest, SaverWindowReportsKeysAndCloseRequestsAndStaysOpen) {
  auto watchdog = Watchdog();
  auto* saver = static_cast<Win32SaverWindow*>(window_.get());
  HWND hwnd = saver->Window();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));  // shown by the loop
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(hwnd, WM_SYSKEYDOWN, VK_F10, 0);
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  bool visibleInLoop = false;
  auto check = platform_->NewTimer(50, [&] {
    visibleInLoop = IsWindowVisible(hwnd) != 0;
    window_->Destroy();
  });
  platform_->RunMessageLoop();
  EXPECT_TRUE(visibleInLoop);
  EXPECT_EQ(events_.keys, (std::vector<Key>{Key::Escape, Key::Other}));
  EXPECT_EQ(events_.closeRequests, 1);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32PlatformTest, SaverWindowIsTheInvisibleTopmostPopup) {
  auto* saver = static_cast<Win32SaverWindow*>(window_.get());
  HWND hwnd = saver->Window();
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 459);
  EXPECT_EQ(r.top, 408);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 304);
  EXPECT_EQ(client.bottom, 222);
  const LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, nullptr, &flags));
  EXPECT_EQ(key, RGB(255, 255, 255));
  EXPECT_TRUE(flags & LWA_COLORKEY);
  char caption[64] = {};
  GetWindowTextA(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "Ollindra");
  GetWindowTextA(GetWindow(hwnd, GW_OWNER), caption, sizeof caption);
  EXPECT_STREQ(caption, "Ollindra Screensaver");
}

// The system's monitors, the primary first with its corner at (0, 0) and
// the primary screen's size; a change of them reaches the behaviour.
TEST_F(Win32PlatformTest, MonitorsAndTheirChanges) {
  const std::vector<PixelRect> monitors = platform_->Monitors();
  ASSERT_EQ(static_cast<int>(monitors.size()), GetSystemMetrics(SM_CMONITORS));
  EXPECT_EQ(monitors.front(),
            (PixelRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  const std::unique_ptr<Screen> screen = platform_->NewMonitorScreen(PixelRect{-640, -100, 640, 480});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Width(), 640);
  EXPECT_EQ(screen->Height(), 480);

  auto watchdog = Watchdog();
  HWND hwnd = static_cast<Win32SaverWindow*>(window_.get())->Window();
  SendMessageA(hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 800));  // before the loop: waits for it
  auto end = platform_->NewTimer(50, [&] { window_->Destroy(); });
  platform_->RunMessageLoop();
  EXPECT_EQ(events_.displayChanges, 1);
}

// The system's notices of the console display's power and of the session
// reach the behaviour as one "seen" flag, reported when it turns over: seen
// while any display is on or dimmed and the session is at the console.
TEST_F(Win32PlatformTest, SaverWindowReportsWhetherAnyoneCanSeeTheDesktop) {
  HWND hwnd = static_cast<Win32SaverWindow*>(window_.get())->Window();
  struct Setting {
    GUID guid;
    DWORD length;
    DWORD state;
  };
  const GUID display = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
  const GUID other = {0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}};
  enum Kind { kPower, kSession };
  struct Step {
    Kind kind;
    GUID guid;
    DWORD length;
    DWORD value;  // the display state, or the session change
  };
  // (WTS_* changes: 1 console connect, 2 console disconnect, 3 remote
  // connect, 4 remote disconnect, 7 session lock.)
  const Step steps[] = {
      {kPower, display, 4, 2},    // dimmed: still seen
      {kPower, display, 4, 0},    // off: unseen
      {kPower, display, 4, 0},    // again: no second report
      {kPower, other, 4, 1},      // another setting: ignored
      {kPower, display, 0, 1},    // no data: ignored
      {kPower, display, 4, 1},    // on: seen
      {kSession, display, 0, 7},  // locked: still seen
      {kSession, display, 0, 2},  // to another console: unseen
      {kPower, display, 4, 0},    // displays off meanwhile: still unseen
      {kSession, display, 0, 1},  // back, displays still off: unseen
      {kPower, display, 4, 1},    // on: seen
      {kSession, display, 0, 4},  // remote session ends: unseen
      {kSession, display, 0, 3},  // and comes back: seen
  };
  for (const Step& step : steps) {
    if (step.kind == kPower) {
      const Setting setting{step.guid, step.length, step.value};
      EXPECT_EQ(SendMessageA(hwnd, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting)),
                TRUE);
    } else {
      SendMessageA(hwnd, WM_WTSSESSION_CHANGE, step.value, 1);
    }
  }
  // No setting, or an address not readable here (another process's
  // pointer): passed over, never a fault.
  for (const LPARAM bad : {LPARAM{0}, LPARAM{0x10}, LPARAM{-16}})
    EXPECT_EQ(SendMessageA(hwnd, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, bad), TRUE);
  SendMessageA(hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  // Sent before the loop runs, they reach the behaviour once it does.
  auto watchdog = Watchdog();
  auto end = platform_->NewTimer(50, [&] { window_->Destroy(); });
  platform_->RunMessageLoop();
  EXPECT_EQ(events_.seen, (std::vector<bool>{false, true, false, true, false, true}));
}

// What is drawn straight onto the screen belongs to no window; a repaint of
// the screen's rectangle has the windows beneath (the desktop at least)
// paint it over, in their own time.
TEST_F(Win32PlatformTest, RepaintScreenRemovesWhatWasDrawnOnTheScreen) {
  const PixelRect area{40, 60, 120, 80};
  HDC screen = GetDC(nullptr);
  const auto pixel = [screen](int x, int y) { return GetPixel(screen, x, y) & 0xFFFFFF; };
  const COLORREF desktop = pixel(area.left + 5, area.top + 5);
  const COLORREF paint = desktop == RGB(250, 10, 200) ? RGB(10, 250, 30) : RGB(250, 10, 200);
  HBRUSH brush = CreateSolidBrush(paint);
  const RECT drawn{area.left, area.top, static_cast<LONG>(area.Right()), static_cast<LONG>(area.Bottom())};
  FillRect(screen, &drawn, brush);
  DeleteObject(brush);
  GdiFlush();
  ASSERT_EQ(pixel(area.left + 5, area.top + 5), paint);
  ASSERT_EQ(pixel(area.left + area.width - 5, area.top + area.height - 5), paint);

  platform_->RepaintScreen(area);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 3000 && (pixel(area.left + 5, area.top + 5) == paint ||
                                           pixel(area.left + area.width - 5, area.top + area.height - 5) == paint))
    PumpFor(20);
  EXPECT_EQ(pixel(area.left + 5, area.top + 5), desktop);
  EXPECT_EQ(pixel(area.left + area.width - 5, area.top + area.height - 5), desktop);
  ReleaseDC(nullptr, screen);
}

TEST_F(Win32PlatformTest, StripIsPlacedAndMovedAndNeverTakesTheFocus) {
  auto watchdog = Watchdog();
  auto strip = platform_->NewStrip();
  HWND hwnd = static_cast<Win32StripWindow*>(strip.get())->Window();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  const int width = GetSystemMetrics(SM_CXSCREEN);
  HWND foreground = nullptr;
  RECT placed{}, moved{};
  auto step = platform_->NewTimer(30, [&] {
    strip->SetBounds(0, 0, width, 10);
    strip->Show();
    GetWindowRect(hwnd, &placed);
    strip->SetTop(strip->Top() + 10);
    strip->CopyFromScreen(0, strip->Top() + 10, strip->ClientWidth(), strip->ClientHeight());
    strip->CopyFromScreen(0, 100000, width, 10);  // off the screen: nothing
    GetWindowRect(hwnd, &moved);
    foreground = GetForegroundWindow();
    window_->Destroy();
  });
  platform_->RunMessageLoop();
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right - placed.left, width);
  EXPECT_EQ(placed.bottom - placed.top, 10);
  EXPECT_EQ(moved.top, 10);
  EXPECT_EQ(moved.bottom - moved.top, 10);
  EXPECT_EQ(strip->Top(), 10);
  EXPECT_NE(foreground, hwnd);
  EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  strip->Close();
  EXPECT_FALSE(IsWindow(hwnd));
}

// A protected window (the settings window): shown, its rectangle is the
// screen's protected area and follows it as it moves; a strip that meets it
// leaves it out of its window region, wherever the strip moves, and has no
// region elsewhere; hidden, it protects nothing.
TEST_F(Win32PlatformTest, ProtectedWindowsAreSparedAndStripsLeaveThemOut) {
  HWND form = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "form", WS_POPUP, 100, 50, 200, 120, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(form, nullptr);
  ProtectedWindows& spared = platform_->Protected();
  ShowWindow(form, SW_SHOWNOACTIVATE);
  spared.Update(form);
  ProtectedAreas& areas = static_cast<GdiplusScreen&>(platform_->GetScreen()).Protected();
  EXPECT_EQ(areas.Of(form), (PixelRect{100, 50, 200, 120}));
  SetWindowPos(form, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  spared.Update(form);
  EXPECT_EQ(areas.Of(form), (PixelRect{10, 20, 200, 120}));

  auto strip = platform_->NewStrip();
  HWND stripWindow = static_cast<Win32StripWindow*>(strip.get())->Window();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  // Which of these strip pixels (window coordinates) its region shows;
  // "no region" when it has none.
  const auto shape = [stripWindow](std::initializer_list<POINT> points) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::string seen;
    if (GetWindowRgn(stripWindow, region) == ERROR) {
      seen = "no region";
    } else {
      for (const POINT& p : points) seen += PtInRegion(region, p.x, p.y) ? '1' : '0';
    }
    DeleteObject(region);
    return seen;
  };
  strip->SetBounds(0, 0, width, 10);
  strip->Show();
  EXPECT_EQ(shape({{5, 5}}), "no region");
  strip->SetTop(20);  // the form's top rows: x 10..209 left out
  EXPECT_EQ(shape({{9, 5}, {10, 0}, {209, 9}, {210, 5}}), "1001");
  strip->SetTop(135);  // its last 5 rows, and the 5 below it
  EXPECT_EQ(shape({{50, 4}, {50, 5}, {5, 0}}), "011");
  strip->SetTop(140);
  EXPECT_EQ(shape({{50, 0}}), "no region");

  ShowWindow(form, SW_HIDE);
  spared.Update(form);
  EXPECT_FALSE(areas.Any());
  strip->SetTop(20);
  EXPECT_EQ(shape({{50, 0}}), "no region");
  spared.Forget(form);
  DestroyWindow(form);
}

}  // namespace
}  // namespace ollindra::win32
