/*
 * Binds one monitor's screen to its snow field, swaps it when the monitors change, and derives
 * seeds for the further fields.
 */
#include "saver/MonitorSnow.h"

#include <utility>

#include "saver/MonitorSet.h"

namespace ollindra {

MonitorSnow::MonitorSnow(MonitorSetEvents& events, std::unique_ptr<Screen> screen, const PixelRect& rect,
                         const Settings& settings)
    : events_(events), screen_(std::move(screen)), left_(rect.left), top_(rect.top) {
  field_.Settings = &settings;
  field_.Display = screen_.get();
}

MonitorSnow::~MonitorSnow() = default;

std::unique_ptr<Screen> MonitorSnow::MoveTo(std::unique_ptr<Screen> screen, const PixelRect& rect) {
  std::swap(screen_, screen);
  // Display does not own the screen, so without this it would dangle once the caller drops the old
  // one.
  field_.Display = screen_.get();
  left_ = rect.left;
  top_ = rect.top;
  return screen;
}

void MonitorSnow::UpScreen() { events_.UpScreen(*this); }

std::uint64_t MonitorStreamSeed(std::uint64_t startSeed, int stream) {
  // The finaliser of MurmurHash3 over the seed moved by an odd multiple of
  // the stream number.
  std::uint64_t z = startSeed + 0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(stream);
  // Xor-shifts and odd multipliers are reversible modulo 2^64, so different stream numbers under
  // one start seed never share a result.
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDULL;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  return z ^ (z >> 33);
}

}  // namespace ollindra
