// The settings description XScreenSaver's dialog is made from
// (app/x11/ollindra.xml) and the manual page, in step with the settings
// table: every setting the dialog can change is there with its option, its
// range and its default (a setting of named choices as a menu of them), and
// every command line the dialog can write runs.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/x11/HackOptions.h"
#include "tests/ManualPages.h"

namespace ollindra::x11 {
namespace {

struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;
};

// The elements of the file, each with its attributes (enough of XML for a
// file of empty elements and one text element).
std::vector<Element> Elements(const std::string& xml) {
  std::vector<Element> elements;
  const std::regex tag(R"(<([A-Za-z_][-A-Za-z_0-9]*)((?:\s+[-A-Za-z_:0-9]+\s*=\s*"[^"]*")*)\s*/?>)");
  const std::regex attribute(R"#(([-A-Za-z_:0-9]+)\s*=\s*"([^"]*)")#");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
    Element e;
    e.tag = (*it)[1];
    const std::string list = (*it)[2];
    for (auto a = std::sregex_iterator(list.begin(), list.end(), attribute); a != std::sregex_iterator(); ++a)
      e.attributes[(*a)[1]] = (*a)[2];
    elements.push_back(e);
  }
  return elements;
}

struct SettingsXml : ::testing::Test {
  std::string xml = ReadTextFile(OLLINDRA_SOURCE_DIR "/app/x11/ollindra.xml");
  std::vector<Element> elements = Elements(xml);

  const Element* ForOption(const SettingRow& o) const {
    const Element* found = nullptr;
    for (const Element& e : elements) {
      for (const char* key : {"arg", "arg-set", "arg-unset"}) {
        const auto a = e.attributes.find(key);
        if (a == e.attributes.end()) continue;
        const std::string arg = a->second;
        if (arg == std::string("-") + o.option + " %" || arg == std::string("-") + o.option ||
            (o.offOption && arg == std::string("-") + o.offOption)) {
          EXPECT_EQ(found, nullptr) << "two elements for -" << o.option;
          found = &e;
        }
      }
    }
    return found;
  }
};

// The options of the menu <select id=ID>: the option elements that follow it.
std::vector<const Element*> MenuOf(const std::vector<Element>& elements, const std::string& id) {
  std::vector<const Element*> options;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].tag != "select" || elements[i].attributes.count("id") == 0 || elements[i].attributes.at("id") != id)
      continue;
    for (std::size_t j = i + 1; j < elements.size() && elements[j].tag == "option"; ++j)
      options.push_back(&elements[j]);
  }
  return options;
}

TEST(SettingChoices, AreShortLowerCaseWordsEachOnce) {
  const std::regex word("[a-z]+(-[a-z]+)*");
  for (const SettingRow& row : kSettings) {
    if (!row.choices) continue;
    std::set<std::string> seen;
    for (int value = row.min; value <= row.max; ++value) {
      const char* name = ChoiceName(row, static_cast<std::uint32_t>(value));
      ASSERT_NE(name, nullptr) << row.name << " " << value;
      EXPECT_TRUE(std::regex_match(name, word)) << name;
      EXPECT_LE(std::string(name).size(), 14u) << name;
      EXPECT_TRUE(seen.insert(name).second) << name;
      EXPECT_EQ(ChoiceByName(row, name), value) << name;
    }
    EXPECT_EQ(ChoiceName(row, row.max + 1u), nullptr);
    EXPECT_EQ(ChoiceByName(row, "none-such"), -1);
  }
  EXPECT_EQ(ChoiceName(kSizeSetting, 2), nullptr);
  EXPECT_EQ(ChoiceByName(kSizeSetting, "2"), -1);
}

TEST_F(SettingsXml, NamesTheHackAndRunsItOnTheDaemonsWindow) {
  ASSERT_FALSE(elements.empty()) << "no app/x11/ollindra.xml";
  EXPECT_EQ(elements[0].tag, "screensaver");
  EXPECT_EQ(elements[0].attributes["name"], "ollindra");
  EXPECT_EQ(elements[0].attributes["_label"], "Ollindra");
  int commands = 0;
  for (const Element& e : elements)
    if (e.tag == "command") {
      ++commands;
      EXPECT_EQ(e.attributes.at("arg"), "-root");
    }
  EXPECT_EQ(commands, 1);
  EXPECT_NE(xml.find("</screensaver>"), std::string::npos);
}

// Key_Exit is left out: under the daemon the keyboard is the daemon's, and
// any key ends the screen saver.
TEST_F(SettingsXml, EverySettingButTheExitKeyHasItsRangeAndDefault) {
  for (const SettingRow& row : kSettings) {
    const SettingRow& o = row;
    const Element* e = ForOption(o);
    if (std::string(row.name) == "Key_Exit") {
      EXPECT_EQ(e, nullptr) << "the exit key is the daemon's";
      continue;
    }
    if (row.choices) {
      // A menu of the names in the table's order; the default's entry
      // writes nothing, every other one its name.
      EXPECT_EQ(e, nullptr) << row.name << ": a slider and a menu";
      const std::vector<const Element*> menu = MenuOf(elements, o.option);
      ASSERT_EQ(menu.size(), static_cast<std::size_t>(row.max - row.min + 1)) << row.name;
      for (int value = row.min; value <= row.max; ++value) {
        const Element& option = *menu[static_cast<std::size_t>(value - row.min)];
        const std::string name = ChoiceName(row, static_cast<std::uint32_t>(value));
        EXPECT_EQ(option.attributes.at("id"), name);
        EXPECT_FALSE(option.attributes.at("_label").empty()) << name;
        if (value == row.defaultValue)
          EXPECT_EQ(option.attributes.count("arg-set"), 0u) << name;
        else
          EXPECT_EQ(option.attributes.at("arg-set"), std::string("-") + o.option + " " + name);
      }
      continue;
    }
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_FALSE(e->attributes.at("_label").empty());
    if (row.kind == SettingKind::Byte) {
      EXPECT_EQ(e->tag, "number") << row.name;
      EXPECT_EQ(e->attributes.at("type"), "slider") << row.name;
      EXPECT_EQ(e->attributes.at("arg"), std::string("-") + o.option + " %");
      EXPECT_EQ(e->attributes.at("low"), std::to_string(row.min)) << row.name;
      EXPECT_EQ(e->attributes.at("high"), std::to_string(row.max)) << row.name;
      EXPECT_EQ(e->attributes.at("default"), std::to_string(row.defaultValue)) << row.name;
    } else {
      EXPECT_EQ(e->tag, "boolean") << row.name;
      // The dialog writes the option that changes the default, and nothing
      // when the box is left as the default has it.
      if (row.defaultValue)
        EXPECT_EQ(e->attributes.at("arg-unset"), std::string("-") + o.offOption);
      else
        EXPECT_EQ(e->attributes.at("arg-set"), std::string("-") + o.option);
    }
  }
}

// The command lines the dialog writes: every slider at each end, every box
// ticked. The hack takes each and runs with exactly those values.
TEST_F(SettingsXml, TheDialogsCommandLinesRunAsWritten) {
  std::vector<std::string> low = {"-root"}, high = {"-root"};
  std::array<std::uint32_t, kSettings.size()> lowValues{}, highValues{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) lowValues[i] = highValues[i] = kSettings[i].defaultValue;
  for (const Element& e : elements) {
    if (e.tag == "number") {
      const std::string arg = e.attributes.at("arg");
      const std::string option = arg.substr(0, arg.find(' '));
      low.insert(low.end(), {option, e.attributes.at("low")});
      high.insert(high.end(), {option, e.attributes.at("high")});
    } else if (e.tag == "boolean") {
      const std::string arg = e.attributes.count("arg-set") ? e.attributes.at("arg-set") : e.attributes.at("arg-unset");
      low.push_back(arg);
      high.push_back(arg);
    }
  }
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const SettingRow& row = kSettings[i];
    if (std::string(row.name) == "Key_Exit" || row.choices) continue;  // menus: below
    lowValues[i] = row.kind == SettingKind::Byte ? row.min : 1u - row.defaultValue;
    highValues[i] = row.kind == SettingKind::Byte ? row.max : 1u - row.defaultValue;
  }
  const HackOptions atLow = ParseHackOptions(low);
  const HackOptions atHigh = ParseHackOptions(high);
  EXPECT_EQ(atLow.mode, HackMode::Root);
  EXPECT_EQ(StoredValues(atLow.settings), lowValues);
  EXPECT_EQ(StoredValues(atHigh.settings), highValues);
}

// Every entry of every menu, picked alone: the hack runs with that choice.
TEST_F(SettingsXml, EveryMenuEntryRunsWithItsChoice) {
  for (const SettingRow& row : kSettings) {
    if (!row.choices) continue;
    const std::vector<const Element*> menu = MenuOf(elements, row.option);
    ASSERT_FALSE(menu.empty()) << row.name;
    for (std::size_t i = 0; i < menu.size(); ++i) {
      std::vector<std::string> line = {"-root"};
      if (menu[i]->attributes.count("arg-set")) {
        std::istringstream words(menu[i]->attributes.at("arg-set"));
        for (std::string w; words >> w;) line.push_back(w);
      }
      EXPECT_EQ(StoredValue(ParseHackOptions(line).settings, row), row.min + i) << menu[i]->attributes.at("id");
    }
  }
}

TEST(ManualPage, ListsEveryOption) {
  const std::string page = ReadTextFile(OLLINDRA_SOURCE_DIR "/app/x11/ollindra.6");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> options = {"-root",  "-window", "-window-id", "-seed",   "--help",  "--version",
                                      "-display", "-fps",  "-delay",     "-visual", "-install", "-mono",
                                      "-pair",   "-geometry"};
  for (const SettingRow& o : kSettings) {
    options.push_back(std::string("-") + o.option);
    if (o.offOption) options.push_back(std::string("-") + o.offOption);
  }
  // The options' own paragraphs: the lines in bold (.B, .BI).
  std::string bold;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(".B", 0) == 0) bold += line + "\n";
  for (const std::string& option : options) {
    const std::regex named(std::regex_replace(RoffMinus(option), std::regex(R"(\\)"), R"(\\)") + R"(([ ,"]|$))",
                           std::regex::multiline);
    EXPECT_TRUE(std::regex_search(bold, named)) << option;
  }
  ExpectSettingsDescribed(page);
}

}  // namespace
}  // namespace ollindra::x11
