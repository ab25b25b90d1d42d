// Fuzz target: the saver when the window system says no. A plan of
// failures (the Nth use of a kind of platform call fails, as the real
// adapters fail: no screen for a monitor, a timer refused or one that never
// ticks, a strip window refused or one that never shows, a saver window that
// is not open, std::bad_alloc from a bitmap or a draw) and a script of
// events run on the simulated desktop. Rules checked:
//  - an accepted exit ends the loop: after the script, Escape, and once the
//    wipe had its time a second Escape, ends it (the loop may have ended
//    before: an exit, or a failure, which ends it with 1 and names it);
//  - after the loop and the saver's end the screen shows the desktop alone,
//    every pixel;
//  - the screen-saver-running flag is set and cleared in pairs: true, false,
//    and nothing when the saver could not start;
//  - between events the live timers, strips and bitmaps stay bounded, and
//    none is left once the saver has gone.
//
// Input, front to back (fields past the end read as 0):
//   monitors: byte % 3 + 1, each a width and a height of 1..255 (a byte; 0
//     reads as 1), side by side;
//   settings: Size (byte % 12: small flakes keep inputs fast), Algorithm,
//     Fast, Transparent (a byte each), stored as REG_DWORD;
//   clock seed (4 bytes);
//   faults: byte % 9, each a kind (byte % 8, SimFault's order) and a use
//     (byte % 48 + 1);
//   then events, a byte each (op % 8) with its argument bytes:
//     0 run the clock n * 8 ms (n the next byte; 20 s of clock in all at
//     most), 1 Escape, 2 another key,
//     3 close request, 4 a new layout of the monitors (next byte: which of
//     three), 5 the same unannounced, 6 the displays off or on (next byte's
//     bit 0), 7 one timer event.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/sim/SimDesktop.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"

namespace {

using namespace ollindra;
using fuzz::FuzzInput;

constexpr int kMaxEvents = 40;
constexpr int kMaxFaults = 8;
// Long enough for any wipe of a monitor at most 255 high at the slowest step.
constexpr std::uint64_t kWipeTimeMs = 60000;

std::vector<PixelRect> SideBySide(const std::vector<PixelRect>& sizes) {
  std::vector<PixelRect> monitors;
  int left = 0;
  for (const PixelRect& s : sizes) {
    monitors.push_back({left, 0, s.width, s.height});
    left += s.width;
  }
  return monitors;
}

class Run {
 public:
  explicit Run(FuzzInput& in) : in_(in) {}

  void Go() {
    const int count = in_.Byte() % 3 + 1;
    for (int i = 0; i < count; ++i) {
      const int w = in_.Byte(), h = in_.Byte();
      sizes_.push_back({0, 0, w < 1 ? 1 : w, h < 1 ? 1 : h});
    }
    desk_ = std::make_unique<sim::SimDesktop>(SideBySide(sizes_));
    desk_->Reg().SetDword(kSettingsKeyPath, "Size", in_.Byte() % 12);
    for (const char* name : {"Algorithm", "Fast", "Transparent"})
      desk_->Reg().SetDword(kSettingsKeyPath, name, in_.Byte());
    desk_->SetClockSeed(in_.U32());
    const int faults = in_.Byte() % (kMaxFaults + 1);
    for (int i = 0; i < faults; ++i) {
      const auto kind = static_cast<sim::SimFault>(in_.Byte() % 8);
      desk_->FailOn(kind, in_.Byte() % 48 + 1);
    }
    store_ = std::make_unique<RegistrySettingsStore>(desk_->Reg(), desk_->Errors());

    try {
      saver_ = std::make_unique<SaverWindow>(*store_, *desk_);
    } catch (const std::exception&) {
      // A saver that cannot start has drawn nothing and set no flag.
      FUZZ_CHECK(desk_->ScreenSaverRunningCalls().empty(), "a saver that did not start touched the flag");
      CheckEnd();
      return;
    }
    for (int e = 0; e < kMaxEvents && !in_.Empty() && !desk_->LoopEnded(); ++e) {
      Event();
      CheckBounded();
    }
    Exit();
    saver_.reset();
    CheckEnd();
  }

 private:
  void Event() {
    switch (in_.Byte() % 8) {
      case 0: {
        const std::uint64_t ms = std::min<std::uint64_t>(std::uint64_t{in_.Byte()} * 8, clockLeft_);
        clockLeft_ -= ms;
        desk_->AdvanceMs(ms);
        break;
      }
      case 1: desk_->PressKey(Key::Escape); break;
      case 2: desk_->PressKey(Key::Other); break;
      case 3: desk_->RequestClose(); break;
      case 4: desk_->SetMonitors(Layout(in_.Byte())); break;
      case 5: desk_->SetMonitorsUnannounced(Layout(in_.Byte())); break;
      case 6: desk_->SetDisplaysOn(in_.Bit()); break;
      case 7: desk_->Step(); break;
    }
  }

  // The first layout, the monitors in reverse order, or the first alone.
  std::vector<PixelRect> Layout(std::uint8_t which) const {
    std::vector<PixelRect> sizes = sizes_;
    if (which % 3 == 1) sizes.assign(sizes_.rbegin(), sizes_.rend());
    if (which % 3 == 2) sizes.resize(1);
    return SideBySide(sizes);
  }

  // Escape, the wipe's time, and a second Escape end any saver still
  // running, also one that no one could see.
  void Exit() {
    desk_->SetDisplaysOn(true);
    if (desk_->LoopEnded()) return;
    desk_->PressKey(Key::Escape);
    desk_->AdvanceUntil([this] { return desk_->LoopEnded(); }, kWipeTimeMs);
    if (!desk_->LoopEnded()) desk_->PressKey(Key::Escape);
    FUZZ_CHECK(desk_->LoopEnded(), "a second Escape did not end the loop");
    FUZZ_CHECK(desk_->ExitCode() == (desk_->Failure().empty() ? 0 : 1), "exit code %d after failure '%s'",
               desk_->ExitCode(), desk_->Failure().c_str());
  }

  void CheckBounded() const {
    const int monitors = saver_->Monitors().Count();
    FUZZ_CHECK(desk_->LiveStrips() <= 3 * kMaxEvents * (monitors + 1), "%d strips alive", desk_->LiveStrips());
    FUZZ_CHECK(desk_->LiveTimers() <= 1 + desk_->LiveStrips(), "%d timers for %d strips", desk_->LiveTimers(),
               desk_->LiveStrips());
    FUZZ_CHECK(desk_->Memory().LiveBitmaps() <= monitors + 1, "%d bitmaps for %d monitors",
               desk_->Memory().LiveBitmaps(), monitors);
  }

  void CheckEnd() const {
    const std::vector<bool>& flag = desk_->ScreenSaverRunningCalls();
    FUZZ_CHECK(flag.empty() || flag == (std::vector<bool>{true, false}), "the flag was set %zu times, last %d",
               flag.size(), flag.empty() ? -1 : int{flag.back()});
    FUZZ_CHECK(desk_->LiveTimers() == 0 && desk_->LiveStrips() == 0 && desk_->Memory().LiveBitmaps() == 0,
               "left alive: %d timers, %d strips, %d bitmaps", desk_->LiveTimers(), desk_->LiveStrips(),
               desk_->Memory().LiveBitmaps());
    const std::vector<Argb> shot = desk_->Screenshot();
    const sim::MemoryScreen& screen = desk_->Memory();
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x) {
        const int sx = screen.Left() + x, sy = screen.Top() + y;
        FUZZ_CHECK(shot[static_cast<std::size_t>(y) * screen.Width() + x] == screen.DesktopPixel(sx, sy),
                   "snow left at (%d, %d) (failure '%s')", sx, sy, desk_->Failure().c_str());
      }
  }

  FuzzInput& in_;
  std::vector<PixelRect> sizes_;
  std::unique_ptr<sim::SimDesktop> desk_;
  std::unique_ptr<RegistrySettingsStore> store_;
  std::unique_ptr<SaverWindow> saver_;
  std::uint64_t clockLeft_ = 20000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Run(in).Go();
  return 0;
}
