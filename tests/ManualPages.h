// What the Linux programs' manual pages share with the settings table: each
// setting of numbers with its range and default as "MIN to MAX (default D",
// and each choice in the list under its option as "N<tab>name" (roff's
// minus, \-, in the names). Both programs take the settings by the same
// code, so their pages say the same of them; a page that drifts from the
// table fails here.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "settings/SettingsTable.h"

namespace ollindra {

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// roff writes a minus as \-.
inline std::string RoffMinus(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

inline void ExpectSettingsDescribed(const std::string& page) {
  for (const SettingRow& row : kSettings) {
    if (row.kind != SettingKind::Byte) continue;
    const std::string range = std::to_string(row.min) + " to " + std::to_string(row.max) + " (default " +
                              std::to_string(row.defaultValue);
    EXPECT_NE(page.find(range), std::string::npos) << row.name << ": " << range;
    for (int value = row.min; row.choices && value <= row.max; ++value) {
      const std::string entry =
          RoffMinus(std::to_string(value) + "\t" + ChoiceName(row, static_cast<std::uint32_t>(value)));
      EXPECT_NE(page.find(entry), std::string::npos) << entry;
    }
  }
}

}  // namespace ollindra
