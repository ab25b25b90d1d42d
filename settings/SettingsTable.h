// The seven settings: one table that says, for each, its registry value name,
// its range in the settings window, its default, whether it is a switch, and
// where it lives in the Settings value (engine/Settings.h). Loading, saving,
// the defaults, the range rule, the settings window, the lab's and the X11
// hack's options all read this table instead of repeating it. The saver is
// handed its settings through a SettingsStore (settings/SettingsStore.h), so
// this lies below the saver and the settings window (settingswindow/) and
// includes neither.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Settings.h"
#include "platform/ErrorBox.h"
#include "platform/Registry.h"

namespace ollindra {

enum class SettingKind {
  Byte,    // an unsigned byte; the registry holds it zero-extended
  Switch,  // off / on; the registry holds 0 or 1, and reads any non-zero as on
};

struct SettingRow {
  const char* name;       // the registry value name, identical to the member's name
  const char* option;     // the command-line option of the lab and the X11 hack, without dashes
  const char* offOption;  // a switch's option that turns it off; null for a byte
  const char* meaning;    // one line for a command's help
  SettingKind kind;
  std::uint8_t min;  // the range the settings window offers (0..1 for a switch)
  std::uint8_t max;
  std::uint8_t defaultValue;      // 0 / 1 for a switch
  std::uint8_t Settings::*byte;  // the member of a Byte row, else null
  bool Settings::*flag;          // the member of a Switch row, else null
  // A byte whose every value is a choice of its own: a short lower-case
  // name for each, min first, so max - min + 1 of them; else null.
  const char* const* choices;
};

// The placement patterns by number: the layout, and what sets it apart from
// the others that share that layout ("banded": one flake per row or ring,
// "drift": flakes that change little by little from cell to cell).
inline constexpr const char* kPatternNames[] = {
    "scatter", "grid",       "triangle", "rings", "spiral", "rings-banded", "spiral-drift",
    "grid-banded", "grid-drift", "zigzag", "wave", "masked-drift", "masked",
};

// The colour schemes by number, by how their flakes look: "by-cell" is one
// colour for the whole flake, set by its cell; "motley" and "carnival" mix
// the cell into every pixel, so their hues change from flake to flake.
inline constexpr const char* kColourNames[] = {
    "white", "orchid", "spring", "by-cell", "blossom", "neon", "pastel", "ice", "deep", "motley", "carnival",
};

// In registry order: the order in which they are read and written.
inline constexpr std::array<SettingRow, 7> kSettings{{
    {"Size", "size", nullptr, "flake size: the grid has 30 - N columns",
     SettingKind::Byte, 0, 20, 2, &Settings::Size, nullptr, nullptr},
    {"Algorithm", "algorithm", nullptr, "placement pattern",
     SettingKind::Byte, 0, 12, 12, &Settings::Algorithm, nullptr, kPatternNames},
    {"Transparent", "transparent", nullptr, "opacity of the flakes",
     SettingKind::Byte, 1, 10, 10, &Settings::Transparent, nullptr, nullptr},
    {"Fast", "fast", nullptr, "speed: one step every 102 - 2 x N ms",
     SettingKind::Byte, 0, 50, 42, &Settings::Fast, nullptr, nullptr},
    {"Color_s", "color", nullptr, "colour scheme",
     SettingKind::Byte, 0, 10, 0, &Settings::Color_s, nullptr, kColourNames},
    {"Key_Exit", "any-key", "no-any-key", "any key ends the saver (else only Escape)",
     SettingKind::Switch, 0, 1, 0, nullptr, &Settings::Key_Exit, nullptr},
    {"Rands_Algorithm", "random", "no-random", "every new layout picks its pattern at random",
     SettingKind::Switch, 0, 1, 0, nullptr, &Settings::Rands_Algorithm, nullptr},
}};

// The rows by role, for the code that handles one setting in particular.
inline constexpr const SettingRow& kSizeSetting = kSettings[0];
inline constexpr const SettingRow& kAlgorithmSetting = kSettings[1];
inline constexpr const SettingRow& kOpacitySetting = kSettings[2];
inline constexpr const SettingRow& kSpeedSetting = kSettings[3];
inline constexpr const SettingRow& kColorSetting = kSettings[4];
inline constexpr const SettingRow& kAnyKeySetting = kSettings[5];
inline constexpr const SettingRow& kRandomSetting = kSettings[6];

static_assert(std::size(kPatternNames) == kAlgorithmSetting.max - kAlgorithmSetting.min + 1, "a name per pattern");
static_assert(std::size(kColourNames) == kColorSetting.max - kColorSetting.min + 1, "a name per colour scheme");

// The key under HKEY_CURRENT_USER, as handed to the registry: the root's
// backslash dropped, the trailing one kept.
inline constexpr const char* kSettingsKeyPath = "Software\\Ollindra\\";

// The name of a choice row's value (a value outside the row's range has
// none), or null.
const char* ChoiceName(const SettingRow& row, std::uint32_t value);
// The value a choice row's name stands for (exactly as written), or -1.
int ChoiceByName(const SettingRow& row, const std::string& name);

// The row named `name` (ASCII case ignored), or null.
const SettingRow* FindSetting(const std::string& name);

// The setting as the registry stores it: a byte zero-extended, a switch 0 or 1.
std::uint32_t StoredValue(const Settings& s, const SettingRow& row);
// All seven so, in table order.
std::array<std::uint32_t, kSettings.size()> StoredValues(const Settings& s);

// Sets the setting from a stored 32-bit number: a byte keeps the low 8 bits
// (256 -> 0, 300 -> 44, 0xFFFFFFFF -> 255), a switch is on for any non-zero.
void SetFromStored(Settings& s, const SettingRow& row, std::uint32_t stored);

// The value of the setting as the settings window reads it (a switch as 0 / 1).
std::uint8_t SettingByte(const Settings& s, const SettingRow& row);

// The range rule of a number given for a setting where the user picks it
// (the settings window's sliders, the lab's and the hack's options): pulled
// to the nearest end of the row's range. Stored values are pulled only where
// they would leave the saver blank (PullBlankMakersIntoRange).
std::uint32_t PulledIntoRange(const SettingRow& row, long long value);

// All seven at their defaults.
Settings DefaultSettings();
void ApplyDefaults(Settings& s);

// True when the five byte settings are all 0: the mark of a first run (or of
// a key whose values were never readable). The switches are not looked at.
bool AllBytesZero(const Settings& s);

// How a load went, for start-up and tests.
struct SettingsRead {
  bool keyOpened = false;  // false: no key, or it cannot be read
  // Per row of kSettings: the value could not be read.
  std::array<bool, kSettings.size()> unreadable{};
  bool AnyUnreadable() const {
    for (bool u : unreadable) {
      if (u) return true;
    }
    return false;
  }
};

// Reads the seven values in table order, each set in `s` as soon as it is
// read. A value that cannot be read leaves its member as it was and the read
// goes on with the next one: one bad value costs that value only. Once the
// key is closed, one error box names the first unreadable value in table
// order ("Failed to get data for '%s'" when absent or longer than 4 bytes,
// "Invalid data type for '%s'" when it fits but is not a REG_DWORD). A
// REG_DWORD shorter than 4 bytes reads its missing high bytes as 0. The key
// is opened for reading only, so one the user may not write still gives its
// values. A key that cannot be opened leaves `s` as it was and shows nothing.
SettingsRead ReadSettings(Settings& s, Registry& registry, ErrorBox& errors);

// Stored values that would leave the saver without any snow are pulled into
// range as the settings window pulls them: an Algorithm above 12 to 12 (no
// pattern), a Transparent of 0 to 1 (invisible flakes). Values that give a
// visible, if odd, saver (Size 200, Fast 255) are left alone. True when
// anything changed.
bool PullBlankMakersIntoRange(Settings& s);

// Start-up's load: ReadSettings, then
//  - each unreadable value takes its default (the values read stay),
//  - when the five byte settings are all 0, all seven take their defaults
//    (a first run), and
//  - values that would leave the saver blank are pulled into range;
// whenever any of these changed something the settings are then saved, so
// the key is created on a first run and repaired after a damaged one. That
// save is a repair the user did not ask for: a key that cannot be opened
// for writing (a read-only one) is passed over silently, and the saver runs
// on the values loaded.
void LoadSettings(Settings& s, Registry& registry, ErrorBox& errors);

enum class SaveResult {
  Saved,         // all seven written
  KeyNotOpened,  // the key could be neither opened for writing nor created
  WriteFailed,   // a write failed; its error box was shown
};

// Opens (creating) the key for writing and writes the seven as REG_DWORD in
// table order. A key that cannot be opened or created: nothing written,
// nothing shown. A write that fails ends the save there: the key is closed,
// then the error box shows "Failed to set data for '%s'"; the values before
// it stay written.
SaveResult SaveSettings(const Settings& s, Registry& registry, ErrorBox& errors);

// What the user hears when a save they asked for could not open the key.
inline constexpr const char* kSettingsNotSaved = "Settings could not be saved";

// The snow timer's interval in milliseconds: 102 - 2 * Fast, and never below
// 2 ms, so a stored Fast above 50 runs as fast as 50 instead of stopping.
std::uint32_t SnowTimerInterval(std::uint8_t fast);

}  // namespace ollindra
