// The frame-rate read-out's arithmetic (the hack's -fps): the snow's steps
// counted against a clock that the caller reads, over spans of at least a
// second. Portable, so it is tested without a display, and shared by the
// adapters that draw the read-out.
#pragma once

#include <cstdint>
#include <string>

namespace ollindra {

class FrameRateCounter {
 public:
  explicit FrameRateCounter(std::uint64_t startUs) : spanStartUs_(startUs) {}

  // One step of the snow at nowUs.
  void Step(std::uint64_t nowUs);
  // Ends the span when a second or more has passed since it began: the rate
  // becomes its steps over its length, and a new span begins at nowUs. Also
  // with no step, so a stopped snow reads 0.
  void Look(std::uint64_t nowUs);

  // "FPS: 9.8"; "FPS: -" until the first span has ended.
  std::string Text() const;
  // Steps per second over the last span; negative until there is one.
  double Rate() const { return rate_; }

 private:
  std::uint64_t spanStartUs_;
  std::uint64_t steps_ = 0;
  double rate_ = -1;
};

}  // namespace ollindra
