#include "settings/SettingsStore.h"

#include "settings/SettingsTable.h"

namespace ollindra {

void RegistrySettingsStore::Load(Settings& settings) { LoadSettings(settings, registry_, errors_); }

// A write that fails has told the user already, naming the value.
void RegistrySettingsStore::Save(const Settings& settings) {
  if (SaveSettings(settings, registry_, errors_) == SaveResult::KeyNotOpened) errors_.Show(kSettingsNotSaved);
}

}  // namespace ollindra
