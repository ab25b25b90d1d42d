// ollindra-faulty.scr: the saver of ollindra.scr in run mode, composed the
// same way (scr::RunSaver) over a layer that passes every platform call on to
// the real Win32 platform and makes one handler fail where the environment
// says. Built for the Wine tests only: the product neither links this file
// nor reads the variable (tests/wine/unexpected_failure.sh checks that its
// name is nowhere in ollindra.scr).
//
//   OLLINDRA_TEST_FAULT=key   the first key other than Escape throws from
//                             the saver window's key handler
//   OLLINDRA_TEST_FAULT=tick  the first key other than Escape makes the
//                             snow timer's next tick throw std::bad_alloc
//   OLLINDRA_TEST_FAULT=terminate
//                             the same, but the tick calls std::terminate,
//                             as an exception leaving a noexcept function
//                             or a destructor would
//   OLLINDRA_TEST_FAULT=strip no strip window can be made, as when
//                             CreateWindowEx fails: the platform says so
//   (unset or anything else: no fault)
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/scr/Modes.h"
#include "platform/Platform.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/Win32Platform.h"

namespace {

using namespace ollindra;

enum class Fault { None, Key, Tick, Terminate, Strip };

Fault PlannedFault() {
  const char* plan = std::getenv("OLLINDRA_TEST_FAULT");
  if (!plan) return Fault::None;
  if (std::strcmp(plan, "key") == 0) return Fault::Key;
  if (std::strcmp(plan, "tick") == 0) return Fault::Tick;
  if (std::strcmp(plan, "terminate") == 0) return Fault::Terminate;
  if (std::strcmp(plan, "strip") == 0) return Fault::Strip;
  return Fault::None;
}

// The saver's window events, with the planted fault in front of its keys.
class FaultyEvents final : public SaverWindowEvents {
 public:
  FaultyEvents(SaverWindowEvents& saver, Fault fault, bool& tickArmed)
      : saver_(saver), fault_(fault), tickArmed_(tickArmed) {}
  void OnKeyDown(Key key) override {
    if (key == Key::Other && fault_ == Fault::Key) throw std::runtime_error("a fault the test planted in a key");
    if (key == Key::Other && (fault_ == Fault::Tick || fault_ == Fault::Terminate)) tickArmed_ = true;
    saver_.OnKeyDown(key);
  }
  void OnCloseRequest() override { saver_.OnCloseRequest(); }
  void OnDisplayChange() override { saver_.OnDisplayChange(); }
  void OnVisibilityChange(bool seen) override { saver_.OnVisibilityChange(seen); }

 private:
  SaverWindowEvents& saver_;
  Fault fault_;
  bool& tickArmed_;
};

class FaultyPlatform final : public Platform {
 public:
  FaultyPlatform(win32::Win32Platform& real, Fault fault) : real_(real), fault_(fault) {}

  Screen& GetScreen() override { return real_.GetScreen(); }
  std::vector<PixelRect> Monitors() override { return real_.Monitors(); }
  int MonitorDpi(const PixelRect& monitor) override { return real_.MonitorDpi(monitor); }
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override { return real_.NewMonitorScreen(rect); }
  Registry* UserDesktopSettings() override { return real_.UserDesktopSettings(); }
  // The first timer is the saver's snow timer.
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override {
    if (timers_++ > 0) return real_.NewTimer(intervalMs, std::move(onTick));
    return real_.NewTimer(intervalMs, [this, onTick = std::move(onTick)] {
      if (tickArmed_ && fault_ == Fault::Terminate) std::terminate();
      if (tickArmed_) throw std::bad_alloc();
      onTick();
    });
  }
  std::unique_ptr<StripWindow> NewStrip() override { return fault_ == Fault::Strip ? nullptr : real_.NewStrip(); }
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override {
    events_ = std::make_unique<FaultyEvents>(events, fault_, tickArmed_);
    return real_.NewSaverWindow(*events_);
  }
  std::string ThreadDesktopName() override { return real_.ThreadDesktopName(); }
  Argb SystemDesktopColour() override { return real_.SystemDesktopColour(); }
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>& plans) override {
    return real_.NewBackdrops(plans);
  }
  void RepaintScreen(const PixelRect& rect) override { real_.RepaintScreen(rect); }
  void SetScreenSaverRunning(bool running) override { real_.SetScreenSaverRunning(running); }
  std::uint64_t ClockSeed() override { return real_.ClockSeed(); }
  void RunLater(std::function<void()> task) override { real_.RunLater(std::move(task)); }
  int RunMessageLoop() override { return real_.RunMessageLoop(); }

 private:
  win32::Win32Platform& real_;
  Fault fault_;
  int timers_ = 0;
  bool tickArmed_ = false;
  std::unique_ptr<FaultyEvents> events_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const win32::GdiplusSession gdiplus;
  win32::Win32Platform platform(instance);
  FaultyPlatform faulty(platform, PlannedFault());
  return scr::RunSaver(platform, faulty);
}
