// -fps: the hack's platform seen through one that counts the snow's steps
// and draws their rate in the lower left corner of the target window, as
// hacks show it: white core X text on a black box. The box is drawn anew
// after every tick of any timer (a snow step or a strip's move), so the
// snow never piles up over it and the number never over an older one; the
// snow elsewhere is drawn exactly as without it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "app/x11/FrameRate.h"
#include "platform/Platform.h"
#include "platform/x11/X11Platform.h"

namespace ollindra::x11 {

class FrameRatePlatform final : public Platform {
 public:
  FrameRatePlatform(XConnection& x, X11Platform& inner);
  ~FrameRatePlatform() override;
  FrameRatePlatform(const FrameRatePlatform&) = delete;
  FrameRatePlatform& operator=(const FrameRatePlatform&) = delete;

  Screen& GetScreen() override { return inner_.GetScreen(); }
  std::vector<PixelRect> Monitors() override { return inner_.Monitors(); }
  int MonitorDpi(const PixelRect& monitor) override { return inner_.MonitorDpi(monitor); }
  std::unique_ptr<Screen> NewMonitorScreen(const PixelRect& rect) override { return inner_.NewMonitorScreen(rect); }
  Registry* UserDesktopSettings() override { return inner_.UserDesktopSettings(); }
  // The saver makes its snow timer first, before any strip's: that one's
  // ticks are the steps counted.
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) override;
  std::unique_ptr<StripWindow> NewStrip() override { return inner_.NewStrip(); }
  std::unique_ptr<MainWindow> NewSaverWindow(SaverWindowEvents& events) override {
    return inner_.NewSaverWindow(events);
  }
  std::string ThreadDesktopName() override { return inner_.ThreadDesktopName(); }
  Argb SystemDesktopColour() override { return inner_.SystemDesktopColour(); }
  std::vector<std::unique_ptr<BackdropWindow>> NewBackdrops(const std::vector<BackdropPlan>& plans) override {
    return inner_.NewBackdrops(plans);
  }
  void RepaintScreen(const PixelRect& rect) override { inner_.RepaintScreen(rect); }
  void SetScreenSaverRunning(bool running) override { inner_.SetScreenSaverRunning(running); }
  std::uint64_t ClockSeed() override { return inner_.ClockSeed(); }
  void RunLater(std::function<void()> task) override { inner_.RunLater(std::move(task)); }
  int RunMessageLoop() override { return inner_.RunMessageLoop(); }

 private:
  void AfterTick(bool snowStep);
  void Draw();

  XConnection& x_;
  X11Platform& inner_;
  FrameRateCounter counter_;
  bool snowTimerMade_ = false;
  GC gc_ = nullptr;
  XFontStruct* font_ = nullptr;
  bool fontLoaded_ = false;  // by name: freed as a font, else as its metrics only
  int boxWidth_ = 0;
};

}  // namespace ollindra::x11
