// The preview on Windows in one process: the paint through GDI+ into a memory
// DC shows what the portable animation computes; the window under a parent
// of the test's own (same process, so its pixels reach the screen) shows the
// light-blue field with white flakes and ends when the parent goes; a key
// ends it through the password check and the drawing thread, or not, as the
// check says; the popup without a parent; a parent that is gone; a failure in
// the drawing thread or in a paint.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakePasswordSystem.h"
#include "MemoryDc.h"
#include "app/scr/Modes.h"
#include "engine/SnowField.h"
#include "platform/sim/MemoryScreen.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/Win32Preview.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewWindow.h"

namespace ollindra::win32 {
namespace {

constexpr std::uint32_t kLightBlue = 0x00CCFF;  // RGB 0, 204, 255
constexpr std::uint32_t kWhite = 0xFFFFFF;

// --- The paint into a memory DC ---------------------------------------------

TEST(PreviewPaintTest, GdiplusShowsWhatTheAnimationComputes) {
  GdiplusSession gdiplus;
  constexpr int kW = 152, kH = 112;
  constexpr std::uint64_t kSeed = 11;

  // The real thing: a GDI+ bitmap, drawn onto a black memory DC.
  SnowField f;
  PreviewField p;
  f.Rng.Seed(kSeed);
  PreviewSetUp(f, p, kW, kH, [](int w, int h) { return std::make_unique<GdiplusBitmap>(w, h); });
  MemoryDc shown(kW, kH, 0x000000);

  // The model: the same animation on the in-memory screen.
  sim::MemoryScreen factory(1, 1, [](int, int) { return Argb{0}; });
  SnowField mf;
  PreviewField mp;
  mf.Rng.Seed(kSeed);
  PreviewSetUp(mf, mp, kW, kH, [&](int w, int h) { return factory.NewBitmap(w, h); });
  sim::MemoryScreen model(kW, kH, [](int, int) { return MakeArgb(255, 0, 0, 0); });
  const auto modelGraphics = model.NewGraphics();

  // Paint 6 renders slot 0, paint 11 slot 1, ... paint 41 slot 7; the four
  // paints after each flake fade it in further.
  for (int paint = 1; paint <= 45; ++paint) {
    {
      GdiplusGraphics graphics(shown.Dc());
      PreviewPaint(f, p, graphics);
    }
    PreviewPaint(mf, mp, *modelGraphics);
  }
  ASSERT_EQ(p.RingPos, 8);

  int worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t have = shown.Pixel(x, y);
      const std::uint32_t want = model.Pixel(x, y) & 0xFFFFFF;
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(Channel(have, shift) - Channel(want, shift)));
    }
  // GDI+ rounds its blend a little differently from the model.
  EXPECT_LE(worst, 2);

  // Light blue everywhere but in the slots of ring 0 and ring 1, some
  // flake pixels fully white.
  EXPECT_EQ(shown.Pixel(0, 0), kLightBlue);
  EXPECT_EQ(shown.Pixel(kW - 1, kH - 1), kLightBlue);
  EXPECT_GT(shown.Count(kLightBlue), kW * kH - 7 * 12 * 12);
  EXPECT_GT(shown.Count(kWhite), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inSlots = x >= 58 && x < 94 && y >= 40 && y < 72;  // ring 0 and ring 1
      if (!inSlots) {
        ASSERT_EQ(shown.Pixel(x, y), kLightBlue) << x << "," << y;
      }
    }
}

// --- The window in one process ------------------------------------------------

// What the screen shows over a window's rectangle.
struct Shot {
  int lightBlue = 0;
  int white = 0;
  int pixels = 0;
};

Shot ShootWindow(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  Shot shot;
  if (w <= 0 || h <= 0) return shot;
  MemoryDc copy(w, h, 0);
  HDC screen = GetDC(nullptr);
  BitBlt(copy.Dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  shot.lightBlue = copy.Count(kLightBlue);
  shot.white = copy.Count(kWhite);
  shot.pixels = w * h;
  return shot;
}

// Runs scr::RunPreview on this thread, calling `tick` every 50 ms with the time
// since the start until it returns true; after `watchdogMs` the preview's
// parent (or the popup) is destroyed and `timedOut` set.
//
// The ticks are posted to a message-only window of this thread by a thread of
// their own: a timer would not do, since the preview keeps its window
// invalid (the drawing thread invalidates it every 10 ms) and a pending paint
// comes before every WM_TIMER, but never before a posted message.
struct Drive {
  std::function<bool(DWORD elapsedMs)> tick;
  DWORD watchdogMs = 15000;
  HWND parent = nullptr;
  DWORD start = 0;
  bool done = false;
  bool timedOut = false;
  DWORD returnedAfterMs = 0;
};

constexpr UINT kTick = WM_APP + 1;

HWND PreviewWindowOf(HWND parent) {
  return parent ? FindWindowExA(parent, nullptr, kPreviewClass, kPreviewName) : FindWindowA(kPreviewClass, kPreviewName);
}

void OnTick(Drive& d) {
  const DWORD elapsed = GetTickCount() - d.start;
  if (d.done) return;
  if (elapsed >= d.watchdogMs) {
    d.timedOut = true;
    d.done = true;
    HWND victim = d.parent ? d.parent : PreviewWindowOf(nullptr);
    if (victim) DestroyWindow(victim);
    return;
  }
  if (d.tick(elapsed)) d.done = true;
}

LRESULT CALLBACK TickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTick) {
    OnTick(*reinterpret_cast<Drive*>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Ticker {
  HWND target;
  HANDLE stop;
};

DWORD WINAPI TickerThread(LPVOID parameter) {
  auto& t = *static_cast<Ticker*>(parameter);
  while (WaitForSingleObject(t.stop, 50) == WAIT_TIMEOUT) PostMessageA(t.target, kTick, 0, GetWindowLongPtrA(t.target, GWLP_USERDATA));
  return 0;
}

int RunDriven(Drive& d, SaverPasswordSystem& password) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TickProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "OllindraPreviewTestTicks";
  RegisterClassA(&wc);
  HWND ticks = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrA(ticks, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  Ticker ticker{ticks, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  d.start = GetTickCount();
  HANDLE thread = CreateThread(nullptr, 0, &TickerThread, &ticker, 0, nullptr);

  const int code = scr::RunPreview(GetModuleHandleA(nullptr), d.parent, password);
  d.returnedAfterMs = GetTickCount() - d.start;

  SetEvent(ticker.stop);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(ticker.stop);
  DestroyWindow(ticks);
  return code;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A visible black top-level window of the test's own, 152 x 112.
HWND NewParent(int left = 200, int top = 150, int width = 152, int height = 112) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &ParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "OllindraPreviewTestParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "Preview parent", WS_POPUP | WS_VISIBLE, left, top, width,
                                height, nullptr, nullptr, wc.hInstance, nullptr);
  UpdateWindow(parent);
  return parent;
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {}
  void TearDown() override {
    if (parent_ && IsWindow(parent_)) DestroyWindow(parent_);
    // Nothing of the preview outlives scr::RunPreview.
    EXPECT_EQ(FindWindowA(kPreviewClass, nullptr), nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  GdiplusSession gdiplus_;
  FakePasswordSystem password_;
  HWND parent_ = nullptr;
};

TEST_F(PreviewWindowTest, ChildShowsTheFieldAndFlakesAndEndsWithItsParent) {
  parent_ = NewParent();
  ASSERT_NE(parent_, nullptr);
  Drive d;
  d.parent = parent_;
  HWND child = nullptr;
  LONG_PTR style = 0, exStyle = 0;
  RECT childRect{}, parentRect{};
  Shot shot;
  DWORD destroyedAt = 0;
  d.tick = [&](DWORD elapsed) {
    if (!child) {
      child = PreviewWindowOf(parent_);
      if (child) {
        style = GetWindowLongPtrA(child, GWL_STYLE);
        exStyle = GetWindowLongPtrA(child, GWL_EXSTYLE);
        GetWindowRect(child, &childRect);
        GetWindowRect(parent_, &parentRect);
      }
      return false;
    }
    // Wait for the field and at least one fully white flake pixel.
    shot = ShootWindow(child);
    if (shot.lightBlue > shot.pixels / 2 && shot.white > 0) {
      destroyedAt = elapsed;
      DestroyWindow(parent_);
      return true;
    }
    (void)elapsed;
    return false;
  };
  EXPECT_EQ(RunDriven(d, password_), 0);
  EXPECT_FALSE(d.timedOut) << "light blue " << shot.lightBlue << ", white " << shot.white << " of " << shot.pixels;

  ASSERT_NE(child, nullptr);
  EXPECT_EQ(style & (WS_CHILD | WS_POPUP | WS_VISIBLE | WS_DISABLED), WS_CHILD | WS_VISIBLE | WS_DISABLED);
  EXPECT_EQ(exStyle & ~WS_EX_NOPARENTNOTIFY, 0);
  EXPECT_EQ(childRect.left, parentRect.left);
  EXPECT_EQ(childRect.top, parentRect.top);
  EXPECT_EQ(childRect.right - childRect.left, 152);
  EXPECT_EQ(childRect.bottom - childRect.top, 112);
  // The loop ends at once when the parent goes.
  EXPECT_LT(d.returnedAfterMs - destroyedAt, 2000u);
  // The mouse cursor and password were never involved.
  EXPECT_TRUE(password_.calls.empty());
}

TEST_F(PreviewWindowTest, KeyWithNoPasswordEndsThePreviewThroughTheDrawingThread) {
  parent_ = NewParent();
  password_.usePassword = 0u;
  Drive d;
  d.parent = parent_;
  bool posted = false;
  d.tick = [&](DWORD elapsed) {
    HWND child = PreviewWindowOf(parent_);
    if (child && !posted && elapsed > 300) {
      PostMessageA(child, WM_KEYDOWN, VK_SPACE, 1);
      posted = true;
    }
    return false;  // the preview ends by itself
  };
  EXPECT_EQ(RunDriven(d, password_), 0);
  EXPECT_TRUE(posted);
  EXPECT_FALSE(d.timedOut);
  EXPECT_EQ(password_.calls, std::vector<std::string>{"read"});
  // The parent stays; the preview window is gone.
  EXPECT_TRUE(IsWindow(parent_));
  EXPECT_EQ(PreviewWindowOf(parent_), nullptr);
}

TEST_F(PreviewWindowTest, RefusedPasswordAndTheMouseKeepItRunning) {
  parent_ = NewParent();
  password_.usePassword = 1u;
  password_.libraryLoads = true;
  password_.hasVerify = true;
  password_.verifyResult = false;
  Drive d;
  d.parent = parent_;
  HWND child = nullptr;
  DWORD postedAt = 0;
  bool stillThere = false;
  d.tick = [&](DWORD elapsed) {
    if (!child) {
      child = PreviewWindowOf(parent_);
      if (child) {
        postedAt = elapsed;
        PostMessageA(child, WM_KEYDOWN, 'A', 1);
        for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) PostMessageA(child, m, 0, 0);
      }
      return false;
    }
    if (elapsed - postedAt >= 1000) {
      stillThere = IsWindow(child) != FALSE;
      DestroyWindow(parent_);
      return true;
    }
    return false;
  };
  EXPECT_EQ(RunDriven(d, password_), 0);
  EXPECT_FALSE(d.timedOut);
  EXPECT_TRUE(stillThere);
  EXPECT_EQ(password_.calls,
            (std::vector<std::string>{"read", "load", "find", "show", "verify", "hide", "free"}));
  EXPECT_EQ(password_.verifiedWith, child);
}

TEST_F(PreviewWindowTest, WithoutParentAVisibleTopmostPopup) {
  Drive d;
  HWND popup = nullptr;
  LONG_PTR style = 0, exStyle = 0;
  RECT rect{};
  d.tick = [&](DWORD) {
    popup = PreviewWindowOf(nullptr);
    if (!popup) return false;
    style = GetWindowLongPtrA(popup, GWL_STYLE);
    exStyle = GetWindowLongPtrA(popup, GWL_EXSTYLE);
    GetWindowRect(popup, &rect);
    PostMessageA(popup, WM_CLOSE, 0, 0);
    return true;
  };
  EXPECT_EQ(RunDriven(d, password_), 0);
  EXPECT_FALSE(d.timedOut);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(style & (WS_CHILD | WS_POPUP | WS_VISIBLE | WS_DISABLED), WS_POPUP | WS_VISIBLE);
  EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, kPopupWidth);
  EXPECT_EQ(rect.bottom - rect.top, kPopupHeight);
}

TEST_F(PreviewWindowTest, AParentThatIsGoneEndsAtOnce) {
  HWND gone = NewParent();
  DestroyWindow(gone);
  Drive d;
  d.parent = gone;
  d.watchdogMs = 5000;
  d.tick = [](DWORD) { return false; };
  EXPECT_EQ(RunDriven(d, password_), 0);
  EXPECT_FALSE(d.timedOut);
  EXPECT_LT(d.returnedAfterMs, 1000u);
}

// A preview whose drawing thread runs out of memory, or whose paint throws:
// the boundary of each (the thread's body, the window procedure) catches it
// and ends the preview; Run returns as at any end, with the failure named
// for the composer's box.
TEST_F(PreviewWindowTest, WhatTheDrawingThreadOrAPaintThrowsEndsThePreview) {
  struct Throwing final : PreviewWindowEvents {
    PreviewHost* host = nullptr;
    bool inPaint = false;
    std::uint32_t OnPaint(Graphics*) override {
      if (inPaint) throw std::runtime_error("planted in a paint");
      return 0;
    }
    void OnKeyDown() override {}
    void OnMouse() override {}
    void ShowPreview() override { host->ShowAndUpdate(); }
    std::uint32_t SetUpAnimation() override { return 10; }
    std::optional<std::uint32_t> NextRound() override {
      if (!inPaint) throw std::bad_alloc();
      host->Invalidate();
      return 10;
    }
  };
  for (const bool inPaint : {false, true}) {
    SCOPED_TRACE(inPaint ? "paint" : "drawing thread");
    Win32PreviewWindow window(password_);
    Throwing events;
    events.host = &window;
    events.inPaint = inPaint;
    // Should the failure not end it, the window goes after 10 s.
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([&] {
      if (WaitForSingleObject(stop, 10000) == WAIT_TIMEOUT)
        if (HWND preview = FindWindowA(kPreviewClass, nullptr)) PostMessageA(preview, WM_DESTROY, 0, 0);
    });
    window.Run(GetModuleHandleA(nullptr), 100, 80, nullptr, events);
    SetEvent(stop);
    watchdog.join();
    CloseHandle(stop);
    EXPECT_TRUE(window.Failed());
    const std::string failure = window.Failure();
    EXPECT_NE(failure.find(inPaint ? "planted in a paint (window MyVantorScreenSaverClass, message 0x000F)"
                                   : "out of memory (the preview's drawing thread)"),
              std::string::npos)
        << failure;
    EXPECT_EQ(FindWindowA(kPreviewClass, nullptr), nullptr);
  }
}

}  // namespace
}  // namespace ollindra::win32
