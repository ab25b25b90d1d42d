// Where the saver's settings come from and where the settings window keeps
// them: the composer (app/) hands the saver a store. On Windows and on the
// simulated desktop it is the registry key with its error boxes; the X11
// hack's is its command line, which it cannot write to.
#pragma once

#include "engine/Settings.h"
#include "platform/ErrorBox.h"
#include "platform/Registry.h"

namespace ollindra {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The settings to start with, into `settings` (which holds zeros before).
  virtual void Load(Settings& settings) = 0;
  // Whether Save keeps anything.
  virtual bool CanSave() const = 0;
  // Keeps `settings` for the next start.
  virtual void Save(const Settings& settings) = 0;
};

// The settings key of the current user's registry: LoadSettings at start
// (defaults and repairs included), SaveSettings from the settings window,
// errors shown in `errors`: a save that cannot open the key (a read-only
// one) says "Settings could not be saved", once, and the settings in use
// stay as they are. Both must outlive the store.
class RegistrySettingsStore final : public SettingsStore {
 public:
  RegistrySettingsStore(Registry& registry, ErrorBox& errors) : registry_(registry), errors_(errors) {}
  void Load(Settings& settings) override;
  bool CanSave() const override { return true; }
  void Save(const Settings& settings) override;

 private:
  Registry& registry_;
  ErrorBox& errors_;
};

// Settings given whole, as the X11 hack's and the lab's command lines give
// them: loading hands them over, and nothing is kept.
class FixedSettingsStore final : public SettingsStore {
 public:
  explicit FixedSettingsStore(const Settings& settings) : settings_(settings) {}
  void Load(Settings& settings) override { settings = settings_; }
  bool CanSave() const override { return false; }
  void Save(const Settings&) override {}

 private:
  Settings settings_;
};

}  // namespace ollindra
