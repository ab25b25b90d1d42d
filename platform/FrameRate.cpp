#include "platform/FrameRate.h"

#include <cstdio>

namespace ollindra {

namespace {
constexpr std::uint64_t kSpanUs = 1000000;
}

void FrameRateCounter::Step(std::uint64_t nowUs) {
  Look(nowUs);
  ++steps_;
}

void FrameRateCounter::Look(std::uint64_t nowUs) {
  // A clock that went back starts the span afresh rather than wrap.
  if (nowUs < spanStartUs_) spanStartUs_ = nowUs;
  const std::uint64_t length = nowUs - spanStartUs_;
  if (length < kSpanUs) return;
  rate_ = static_cast<double>(steps_) * 1e6 / static_cast<double>(length);
  steps_ = 0;
  spanStartUs_ = nowUs;
}

std::string FrameRateCounter::Text() const {
  if (rate_ < 0) return "FPS: -";
  char text[32];
  std::snprintf(text, sizeof text, "FPS: %.1f", rate_);
  return text;
}

}  // namespace ollindra
