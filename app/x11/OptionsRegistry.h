// The settings store of the X11 hack: the settings key as the command line
// gives it, held in memory for the life of the process. The saver loads its
// settings through it exactly as on Windows (LoadSettings), so its start-up
// is the same code; nothing is kept between runs (XScreenSaver keeps a
// hack's settings in its command line).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/x11/HackOptions.h"
#include "platform/ErrorBox.h"
#include "platform/Registry.h"

namespace ollindra::x11 {

class OptionsRegistry final : public Registry {
 public:
  // The key holds the seven values of `options`, each a REG_DWORD.
  explicit OptionsRegistry(const HackOptions& options);

  // Only the settings key opens; writes to it are kept.
  std::unique_ptr<RegistryKey> Open(const std::string& path, bool create) override;
  // There are no other programs' settings here: nothing opens.
  std::unique_ptr<RegistryKey> OpenForReading(const std::string&) override { return nullptr; }

  std::uint32_t Value(std::size_t row) const { return values_[row]; }

 private:
  std::array<std::uint32_t, kSettings.size()> values_;
};

// Settings errors have no box to show in: one line on standard error.
class StderrErrorBox final : public ErrorBox {
 public:
  void Show(const std::string& text) override;
};

}  // namespace ollindra::x11
