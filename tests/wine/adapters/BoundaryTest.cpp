// Entries from the system as boundaries: a handler that throws inside a
// window procedure is caught there, named, and handed to the process's
// failure handler; the dispatcher's gate is left as it was found; and the
// platform, as the failure handler, ends its loop with the failure code and
// lets no handler run after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/Boundary.h"
#include "platform/win32/Dispatcher.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32SaverWindow.h"
#include "platform/win32/Win32Timer.h"

namespace ollindra::win32 {
namespace {

struct RecordingFailures final : FailureHandler {
  std::vector<std::string> failures;
  void OnUnexpectedFailure(const char* what) noexcept override { failures.push_back(what); }
  void LastAct() noexcept override {}
};

// Dispatches what is queued for this thread until done() holds or ms pass.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(1);
  }
  return true;
}

void DropQueuedMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ThrowingKeys final : SaverWindowEvents {
  int keys = 0;
  void OnKeyDown(Key) override {
    if (++keys == 1) throw std::bad_alloc();
  }
  void OnCloseRequest() override {}
};

TEST(Boundary, ATickThatThrowsIsCaughtAtTheDispatcherAndItsGateOpensAgain) {
  RecordingFailures failures;
  const FailureHandlerScope scope(failures);
  Dispatcher dispatcher(GetModuleHandleA(nullptr));
  dispatcher.SetRunning(true);
  Win32Timer timer(dispatcher, 10, [] { throw std::runtime_error("planted in a tick"); });
  ASSERT_TRUE(PumpUntil([&] { return !failures.failures.empty(); }, 5000));
  timer.SetEnabled(false);
  ASSERT_EQ(failures.failures.size(), 1u);
  const std::string& what = failures.failures[0];
  EXPECT_TRUE(Contains(what, "planted in a tick")) << what;
  EXPECT_TRUE(Contains(what, "window OllindraDispatcher, message 0x0113")) << what;

  // The handler's depth was put back: the next call runs at once instead of
  // waiting for a handler that will never return.
  bool ran = false;
  dispatcher.CallOrDefer([&] { ran = true; });
  EXPECT_TRUE(ran);
  DropQueuedMessages();
}

TEST(Boundary, AKeyHandlerThatThrowsIsCaughtAtTheSaverWindow) {
  RecordingFailures failures;
  Win32Platform platform(GetModuleHandleA(nullptr));
  ThrowingKeys events;
  auto window = platform.NewSaverWindow(events);
  {
    // The failures go here rather than to the platform, which would end
    // its loop.
    const FailureHandlerScope scope(failures);
    platform.GetDispatcher().SetRunning(true);
    SendMessageA(static_cast<Win32SaverWindow*>(window.get())->Window(), WM_KEYDOWN, 'A', 0);
    ASSERT_EQ(failures.failures.size(), 1u);
    EXPECT_TRUE(Contains(failures.failures[0], "out of memory (window OllindraSaver, message 0x0100)"))
        << failures.failures[0];
    // The gate is open: the next key reaches the behaviour at once.
    SendMessageA(static_cast<Win32SaverWindow*>(window.get())->Window(), WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(events.keys, 2);
    EXPECT_EQ(failures.failures.size(), 1u);
    platform.GetDispatcher().SetRunning(false);
  }
  window.reset();
  DropQueuedMessages();
}

// The platform as the failure handler: the loop ends with the failure code,
// the failure is kept, and a key already queued behind the failing one never
// reaches the behaviour.
TEST(Boundary, AFailureEndsThePlatformsLoopAndNoHandlerRunsAfterIt) {
  Win32Platform platform(GetModuleHandleA(nullptr));
  ThrowingKeys events;
  auto window = platform.NewSaverWindow(events);
  int ticks = 0;
  int ticksAfter = 0;
  auto timer = platform.NewTimer(10, [&] {
    ++ticks;
    if (platform.Failed()) ++ticksAfter;
  });
  // A watchdog, so a fault ends the loop instead of hanging the test.
  auto watchdog = platform.NewTimer(5000, [&] {
    ADD_FAILURE() << "watchdog";
    window->Destroy();
  });
  HWND saver = static_cast<Win32SaverWindow*>(window.get())->Window();
  PostMessageA(saver, WM_KEYDOWN, 'A', 0);
  PostMessageA(saver, WM_KEYDOWN, 'B', 0);

  EXPECT_EQ(platform.RunMessageLoop(), kFailureExitCode);
  EXPECT_TRUE(platform.Failed());
  EXPECT_TRUE(Contains(platform.Failure(), "The screen saver had to stop: out of memory (window OllindraSaver"))
      << platform.Failure();
  EXPECT_EQ(events.keys, 1);
  EXPECT_EQ(ticksAfter, 0);
  timer.reset();
  watchdog.reset();
  window.reset();
  DropQueuedMessages();
}

}  // namespace
}  // namespace ollindra::win32
