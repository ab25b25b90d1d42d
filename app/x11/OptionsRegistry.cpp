/*
 * Answers registry reads and writes from an array in memory, finding the slot by the value name's
 * row in the settings table. Keys from one registry share its array, so a write through one shows
 * in reads through another.
 */
#include "app/x11/OptionsRegistry.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ollindra::x11 {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // toupper is undefined for negative values, hence the casts to unsigned char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

class OptionsKey final : public RegistryKey {
 public:
  explicit OptionsKey(std::array<std::uint32_t, kSettings.size()>& values) : values_(values) {}

  ValueRead Read(const std::string& name, std::uint32_t capacity) override {
    ValueRead read;
    const int row = RowOf(name);
    if (row < 0) return read;
    // A DWORD needs four bytes; a smaller capacity gets no data, only TooLong.
    if (capacity < 4) {
      read.status = ReadStatus::TooLong;
      return read;
    }
    const std::uint32_t v = values_[static_cast<std::size_t>(row)];
    read.status = ReadStatus::Ok;
    read.type = kRegDword;
    // Lowest byte first, as a REG_DWORD is laid out: 258 (0x102) gives 2, 1, 0, 0.
    read.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                 static_cast<std::uint8_t>(v >> 24)};
    return read;
  }

  bool WriteDword(const std::string& name, std::uint32_t value) override {
    const int row = RowOf(name);
    if (row < 0) return false;
    // Stored as given, with no range check.
    values_[static_cast<std::size_t>(row)] = value;
    return true;
  }

 private:
  static int RowOf(const std::string& name) {
    for (std::size_t i = 0; i < kSettings.size(); ++i)
      if (SameIgnoringCase(name, kSettings[i].name)) return static_cast<int>(i);
    return -1;
  }

  // Refers to the registry's own array, so a key must not outlive its registry.
  std::array<std::uint32_t, kSettings.size()>& values_;
};

}  // namespace

OptionsRegistry::OptionsRegistry(const HackOptions& options) : values_(options.values) {}

std::unique_ptr<RegistryKey> OptionsRegistry::Open(const std::string& path, bool /*create*/) {
  if (!SameIgnoringCase(path, kSettingsKeyPath)) return nullptr;
  return std::make_unique<OptionsKey>(values_);
}

void StderrErrorBox::Show(const std::string& text) { std::fprintf(stderr, "ollindra: %s\n", text.c_str()); }

}  // namespace ollindra::x11
