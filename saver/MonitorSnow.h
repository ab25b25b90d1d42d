// MonitorSnow: the snow of one monitor. The monitor set (MonitorSet) keeps
// one per monitor, all alike: each owns the screen the platform gives for
// its monitor (whose drawing lands inside it) and a snow field laid out by
// the same rules from that monitor's size, following the saver's one
// Settings value. Each is the tick host of its own field: its completed
// pattern goes to the saver, which lays it out anew and wipes its monitor
// with strips of its own. The saver's one snow timer steps them all.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/FrameTick.h"
#include "engine/Settings.h"
#include "engine/SnowField.h"
#include "platform/Platform.h"

namespace ollindra {

class MonitorSetEvents;
class WipeStrip;

class MonitorSnow final : public TickHost {
 public:
  // The monitor at `rect`, drawn on `screen`; its field follows `settings`,
  // and its completed pattern goes to `events` (the saver); both must
  // outlive it.
  MonitorSnow(MonitorSetEvents& events, std::unique_ptr<Screen> screen, const PixelRect& rect,
              const Settings& settings);
  ~MonitorSnow() override;
  MonitorSnow(const MonitorSnow&) = delete;
  MonitorSnow& operator=(const MonitorSnow&) = delete;

  SnowField& Field() { return field_; }
  const SnowField& Field() const { return field_; }
  Screen& GetScreen() { return *screen_; }
  // The monitor's top-left corner in screen coordinates.
  int Left() const { return left_; }
  int Top() const { return top_; }

  // The monitor has moved or changed its size: the field draws on `screen`
  // from now on. Returns the old screen, for the caller to let go once the
  // field's drawing objects have been made anew.
  std::unique_ptr<Screen> MoveTo(std::unique_ptr<Screen> screen, const PixelRect& rect);

  // The strip that sweeps this monitor now: the most recently started one
  // until it reaches the bottom, else null. Only this strip ends the wipe.
  WipeStrip* CurrentStrip() const { return currentStrip_; }
  void SetCurrentStrip(WipeStrip* strip) { currentStrip_ = strip; }

  // A completed pattern (the frame tick calls it): the saver lays this
  // field out anew and wipes this monitor (MonitorSetEvents::UpScreen).
  void UpScreen() override;

  // Whether this field sat out the last tick to keep its phase-0 tick apart
  // from another field's (MonitorSet::Step), and how many ticks it
  // has sat out so far.
  bool Waited() const { return waited_; }
  int WaitedTicks() const { return waitedTicks_; }
  void SetWaited(bool waited) {
    waited_ = waited;
    waitedTicks_ += waited ? 1 : 0;
  }

 private:
  MonitorSetEvents& events_;
  // Declared before the field, so the field's graphics object and bitmap go
  // before the screen they were made by.
  std::unique_ptr<Screen> screen_;
  SnowField field_;
  int left_ = 0;
  int top_ = 0;
  WipeStrip* currentStrip_ = nullptr;
  bool waited_ = false;
  int waitedTicks_ = 0;
};

// The seed of a further field's random stream: number `stream` (1, 2, ...)
// of those derived from the saver's start seed (whose own stream is the
// first field's). The number and the seed are mixed into a seed of its own,
// so the streams are unrelated to one another and the same start seed gives
// the same streams.
std::uint64_t MonitorStreamSeed(std::uint64_t startSeed, int stream);

}  // namespace ollindra
