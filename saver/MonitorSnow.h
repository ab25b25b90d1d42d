// MonitorSnow: the snow of one monitor. The saver keeps one per monitor: the
// primary monitor's draws with the program's own SnowField on the primary
// screen, each further monitor's with a field and a screen of its own (the
// platform's screen for that monitor, whose drawing lands inside it). Each
// field is laid out by the same rules from its own monitor's size, and each
// monitor is wiped by strips of its own; the saver's one snow timer steps
// them all.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/FrameTick.h"
#include "engine/SnowField.h"
#include "platform/Platform.h"

namespace ollindra {

class SaverWindow;
class WipeStrip;

class MonitorSnow final : public TickHost {
 public:
  // The primary monitor's: `field` on `screen`, whose corner is (0, 0) and
  // whose size follows the display.
  MonitorSnow(SaverWindow& saver, SnowField& field, Screen& screen);
  // A further monitor's, at `rect`: a fresh field drawing on `screen`.
  MonitorSnow(SaverWindow& saver, std::unique_ptr<Screen> screen, const MonitorRect& rect);
  ~MonitorSnow() override;
  MonitorSnow(const MonitorSnow&) = delete;
  MonitorSnow& operator=(const MonitorSnow&) = delete;

  SnowField& Field() { return *field_; }
  const SnowField& Field() const { return *field_; }
  Screen& GetScreen() { return *screen_; }
  // The monitor's top-left corner in screen coordinates.
  int Left() const { return left_; }
  int Top() const { return top_; }
  bool IsPrimary() const { return ownField_ == nullptr; }

  // The strip that sweeps this monitor now: the most recently started one
  // until it reaches the bottom, else null. Only this strip ends the wipe.
  WipeStrip* CurrentStrip() const { return currentStrip_; }
  void SetCurrentStrip(WipeStrip* strip) { currentStrip_ = strip; }

  // A completed pattern (the frame tick calls it): the saver lays this
  // field out anew and wipes this monitor.
  void UpScreen() override;

  // Whether this field sat out the last tick to keep its phase-0 tick apart
  // from another field's (SaverWindow::OnSnowTimer), and how many ticks it
  // has sat out so far.
  bool Waited() const { return waited_; }
  int WaitedTicks() const { return waitedTicks_; }
  void SetWaited(bool waited) {
    waited_ = waited;
    waitedTicks_ += waited ? 1 : 0;
  }

 private:
  SaverWindow& saver_;
  // Declared before the field, so the field's graphics object and bitmap go
  // before the screen they were made by.
  std::unique_ptr<Screen> ownScreen_;
  std::unique_ptr<SnowField> ownField_;
  SnowField* field_;
  Screen* screen_;
  int left_ = 0;
  int top_ = 0;
  WipeStrip* currentStrip_ = nullptr;
  bool waited_ = false;
  int waitedTicks_ = 0;
};

// The seed of a further monitor's random stream: number `stream` (1, 2, ...)
// of those derived from the saver's start seed (whose own stream is the
// primary's). The number and the seed are mixed into a seed of its own, so
// the streams are unrelated to one another and the same start seed gives
// the same streams.
std::uint64_t MonitorStreamSeed(std::uint64_t startSeed, int stream);

// The seven settings of `from` (the primary's field, which the settings
// window changes) copied into `to`.
void TakeSettings(const SnowField& from, SnowField& to);

}  // namespace ollindra
