#include "settings/SettingsTable.h"

#include <cstddef>
#include <memory>

namespace ollindra {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

std::string Quoted(const char* text, const char* name) {
  return std::string(text) + " '" + name + "'";
}

// The one way a value counts: a REG_DWORD of at most 4 bytes. A shorter one
// fills the low bytes (little-endian) and leaves the rest 0, as a 4-byte
// buffer cleared before the read would.
enum class ValueCheck { Ok, FailedToGet, InvalidType };

ValueCheck CheckValue(const ValueRead& read, std::uint32_t* number) {
  if (read.status != ReadStatus::Ok || read.data.size() > 4) return ValueCheck::FailedToGet;
  if (read.type != kRegDword) return ValueCheck::InvalidType;
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < read.data.size(); ++i) n |= std::uint32_t{read.data[i]} << (8 * i);
  *number = n;
  return ValueCheck::Ok;
}

}  // namespace

const SettingRow* FindSetting(const std::string& name) {
  for (const SettingRow& row : kSettings) {
    if (SameNameIgnoringCase(name, row.name)) return &row;
  }
  return nullptr;
}

const char* ChoiceName(const SettingRow& row, std::uint32_t value) {
  if (!row.choices || value < row.min || value > row.max) return nullptr;
  return row.choices[value - row.min];
}

int ChoiceByName(const SettingRow& row, const std::string& name) {
  if (!row.choices) return -1;
  for (int value = row.min; value <= row.max; ++value)
    if (name == row.choices[value - row.min]) return value;
  return -1;
}

std::uint32_t StoredValue(const Settings& s, const SettingRow& row) {
  return SettingByte(s, row);
}

std::array<std::uint32_t, kSettings.size()> StoredValues(const Settings& s) {
  std::array<std::uint32_t, kSettings.size()> values{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) values[i] = StoredValue(s, kSettings[i]);
  return values;
}

std::uint8_t SettingByte(const Settings& s, const SettingRow& row) {
  if (row.kind == SettingKind::Switch) return (s.*row.flag) ? 1 : 0;
  return s.*row.byte;
}

void SetFromStored(Settings& s, const SettingRow& row, std::uint32_t stored) {
  if (row.kind == SettingKind::Switch) {
    s.*row.flag = stored != 0;
  } else {
    s.*row.byte = static_cast<std::uint8_t>(stored & 0xFFu);
  }
}

std::uint32_t PulledIntoRange(const SettingRow& row, long long value) {
  if (value < row.min) return row.min;
  if (value > row.max) return row.max;
  return static_cast<std::uint32_t>(value);
}

Settings DefaultSettings() {
  Settings s;
  ApplyDefaults(s);
  return s;
}

void ApplyDefaults(Settings& s) {
  for (const SettingRow& row : kSettings) SetFromStored(s, row, row.defaultValue);
}

bool AllBytesZero(const Settings& s) {
  for (const SettingRow& row : kSettings) {
    if (row.kind == SettingKind::Byte && s.*row.byte != 0) return false;
  }
  return true;
}

SettingsRead ReadSettings(Settings& s, Registry& registry, ErrorBox& errors) {
  SettingsRead result;
  std::unique_ptr<RegistryKey> key = registry.OpenForReading(kSettingsKeyPath);
  if (!key) return result;
  result.keyOpened = true;

  std::string message;  // the first unreadable value's
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const SettingRow& row = kSettings[i];
    std::uint32_t number = 0;
    const ValueCheck check = CheckValue(key->Read(row.name, 4), &number);
    if (check == ValueCheck::Ok) {
      SetFromStored(s, row, number);
      continue;
    }
    if (!result.AnyUnreadable()) {
      message = Quoted(check == ValueCheck::InvalidType ? "Invalid data type for" : "Failed to get data for",
                       row.name);
    }
    result.unreadable[i] = true;
  }
  // The key is closed before the box shows, as it would be by the time an
  // error reached the user. One box, for the first unreadable value, however
  // many there are: a key whose values are all gone would otherwise hold up
  // the start behind seven boxes (on the locked desktop too). The others are
  // repaired by the same write-back, so the next start shows nothing.
  key.reset();
  if (!message.empty()) errors.Show(message);
  return result;
}

bool PullBlankMakersIntoRange(Settings& s) {
  bool pulled = false;
  // Past the last pattern: no cell is ever placed.
  if (s.Algorithm > kAlgorithmSetting.max) {
    s.Algorithm = kAlgorithmSetting.max;
    pulled = true;
  }
  // Fully clear flakes.
  if (s.Transparent < kOpacitySetting.min) {
    s.Transparent = kOpacitySetting.min;
    pulled = true;
  }
  return pulled;
}

void LoadSettings(Settings& s, Registry& registry, ErrorBox& errors) {
  const SettingsRead read = ReadSettings(s, registry, errors);
  bool save = false;
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (!read.unreadable[i]) continue;
    SetFromStored(s, kSettings[i], kSettings[i].defaultValue);
    save = true;
  }
  if (AllBytesZero(s)) {
    ApplyDefaults(s);
    save = true;
  }
  if (PullBlankMakersIntoRange(s)) save = true;
  if (save) SaveSettings(s, registry, errors);
}

SaveResult SaveSettings(const Settings& s, Registry& registry, ErrorBox& errors) {
  std::unique_ptr<RegistryKey> key = registry.OpenForWriting(kSettingsKeyPath);
  if (!key) return SaveResult::KeyNotOpened;
  for (const SettingRow& row : kSettings) {
    if (!key->WriteDword(row.name, StoredValue(s, row))) {
      key.reset();
      errors.Show(Quoted("Failed to set data for", row.name));
      return SaveResult::WriteFailed;
    }
  }
  return SaveResult::Saved;
}

std::uint32_t SnowTimerInterval(std::uint8_t fast) {
  const int interval = 102 - 2 * int{fast};
  return interval < 2 ? 2u : static_cast<std::uint32_t>(interval);
}

}  // namespace ollindra
