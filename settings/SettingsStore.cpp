#include "settings/SettingsStore.h"

#include "settings/SettingsTable.h"

namespace ollindra {

void RegistrySettingsStore::Load(Settings& settings) { LoadSettings(settings, registry_, errors_); }

void RegistrySettingsStore::Save(const Settings& settings) { SaveSettings(settings, registry_, errors_); }

}  // namespace ollindra
