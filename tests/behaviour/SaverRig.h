// A saver on a simulated desktop, for the saver and wipe tests: the desktop,
// the engine record and the saver window, torn down in the right order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/SnowField.h"
#include "platform/sim/SimDesktop.h"
#include "saver/SaverWindow.h"
#include "saver/WipeStrip.h"
#include "settings/Settings.h"

namespace ollindra::testing {

constexpr std::uint64_t kFixedSeed = 20240611;

struct SaverRig {
  // Members are destroyed bottom up: the saver, then the field (its bitmap
  // and graphics belong to the screen), then the desktop.
  sim::SimDesktop desk;
  SnowField field;
  std::unique_ptr<SaverWindow> saver;

  SaverRig(int width, int height, std::uint64_t seed = kFixedSeed) : desk(width, height) {
    desk.SetClockSeed(seed);
  }
  ~SaverRig() { saver.reset(); }

  // Stores all seven settings: the defaults, with the given ones changed.
  void StoreSettings(const std::map<std::string, std::uint32_t>& changes = {}) {
    for (const SettingRow& row : kSettings) {
      const auto it = changes.find(row.name);
      desk.Reg().SetDword(kSettingsKeyPath, row.name, it != changes.end() ? it->second : row.defaultValue);
    }
  }

  SaverWindow& Start() {
    saver = std::make_unique<SaverWindow>(field, desk);
    return *saver;
  }

  // Runs until the current strip has finished (or the program ended).
  bool RunWipeToEnd(std::uint64_t limitMs = 60000) {
    return desk.AdvanceUntil([this] { return saver->CurrentStrip() == nullptr; }, limitMs);
  }
};

}  // namespace ollindra::testing
