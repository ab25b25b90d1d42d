// The manual page, app/wayland/ollindra-wayland.6, in step with --help (the
// source of truth): the same options, each in its own bold paragraph as
// --help writes it (one dash or two), with the settings' ranges, defaults
// and choices and the idle time's range.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/wayland/WaylandOptions.h"
#include "tests/ManualPages.h"

namespace ollindra::wayland {
namespace {

// The options --help lists: the words that begin with a dash in the
// left-hand column of its option lines ("  -any-key, -no-any-key  ...").
std::set<std::string> HelpOptions() {
  std::set<std::string> options;
  std::istringstream lines(Usage());
  const std::regex optionLine(R"(^  (-[^ ,]+(, -[^ ,]+)*))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, optionLine)) continue;
    std::istringstream words(std::regex_replace(m[1].str(), std::regex(","), " "));
    for (std::string w; words >> w;) options.insert(w);
  }
  return options;
}

// The options the page gives a paragraph: the dash words of each .TP's
// bold line (.B or .BI), with roff's \- read as a dash.
std::set<std::string> PageOptions(const std::string& page) {
  std::set<std::string> options;
  std::istringstream lines(page);
  bool tagged = false;
  for (std::string line; std::getline(lines, line);) {
    if (tagged && line.rfind(".B", 0) == 0) {
      const std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
      const std::regex option(R"((^|[ ,"])(--?[a-z][a-z-]*))");
      for (std::sregex_iterator it(plain.begin(), plain.end(), option), end; it != end; ++it)
        options.insert((*it)[2].str());
    }
    tagged = line == ".TP";
  }
  return options;
}

TEST(ManualPage, HasAParagraphForEveryOptionOfTheHelpAndNoOther) {
  const std::string page = ReadTextFile(OLLINDRA_SOURCE_DIR "/app/wayland/ollindra-wayland.6");
  ASSERT_FALSE(page.empty());
  const std::set<std::string> help = HelpOptions();
  ASSERT_GE(help.size(), 15u) << "the help's option lines were not found";
  EXPECT_EQ(PageOptions(page), help);
}

TEST(ManualPage, GivesTheRangesDefaultsAndChoicesOfTheHelp) {
  const std::string page = ReadTextFile(OLLINDRA_SOURCE_DIR "/app/wayland/ollindra-wayland.6");
  ExpectSettingsDescribed(page);
  const std::string idle = std::to_string(kShortestIdleSeconds) + " to " + std::to_string(kLongestIdleSeconds);
  EXPECT_NE(page.find(idle), std::string::npos) << idle;
  EXPECT_NE(page.find(std::to_string(kDefaultIdleSeconds) + " when"), std::string::npos);
}

}  // namespace
}  // namespace ollindra::wayland
