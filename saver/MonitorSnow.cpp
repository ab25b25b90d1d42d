#include "saver/MonitorSnow.h"

#include "saver/SaverWindow.h"
#include "settings/Settings.h"

namespace ollindra {

MonitorSnow::MonitorSnow(SaverWindow& saver, SnowField& field, Screen& screen)
    : saver_(saver), field_(&field), screen_(&screen) {}

MonitorSnow::MonitorSnow(SaverWindow& saver, std::unique_ptr<Screen> screen, const MonitorRect& rect)
    : saver_(saver),
      ownScreen_(std::move(screen)),
      ownField_(std::make_unique<SnowField>()),
      field_(ownField_.get()),
      screen_(ownScreen_.get()),
      left_(rect.left),
      top_(rect.top) {}

MonitorSnow::~MonitorSnow() = default;

void MonitorSnow::UpScreen() { saver_.UpScreen(*this); }

std::uint64_t MonitorStreamSeed(std::uint64_t startSeed, int stream) {
  // The finaliser of MurmurHash3 over the seed moved by an odd multiple of
  // the stream number.
  std::uint64_t z = startSeed + 0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(stream);
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDULL;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  return z ^ (z >> 33);
}

void TakeSettings(const SnowField& from, SnowField& to) {
  for (const SettingRow& row : kSettings) SetFromStored(to, row, StoredValue(from, row));
}

}  // namespace ollindra
