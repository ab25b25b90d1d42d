/*
 * Checks how a command line becomes a run mode: the line is split into arguments, the first two
 * are taken, and the second character of the first one picks the mode. The tables test the mode
 * choice and the splitter apart; the last two tests run them together, the final one on random
 * bytes. Strings carry their length throughout, so a NUL byte can stand inside a line or an
 * argument.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/Mode.h"
#include "tests/CasePrinting.h"

namespace ollindra {
namespace {

struct ModeCase {
  std::string argument;
  RunMode mode;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ModeCase& c, std::ostream* os) { *os << testing::Quoted(c.argument); }

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, SecondCharacterChooses) {
  EXPECT_EQ(ChooseMode(GetParam().argument), GetParam().mode) << '"' << GetParam().argument << '"';
}

// Case is ignored and whatever follows the second character has no say, so "/cp" means Settings.
// The explicit lengths keep the bytes beyond a NUL: in "/\0c" the second character is the NUL,
// hence Run, while in "\0p" it is the p. The bytes 0xe3 and 0xc3 are c and C with the top bit set,
// which must not count as those letters.
INSTANTIATE_TEST_SUITE_P(
    Letters, ModeTest,
    ::testing::Values(ModeCase{"", RunMode::Run},          // no argument
                      ModeCase{"c", RunMode::Run},         // one character: never a letter
                      ModeCase{"p", RunMode::Run},
                      ModeCase{"a", RunMode::Run},
                      ModeCase{"/S", RunMode::Run}, ModeCase{"/s", RunMode::Run},
                      ModeCase{"-s", RunMode::Run}, ModeCase{"xs", RunMode::Run},
                      ModeCase{"/c", RunMode::Settings}, ModeCase{"/C", RunMode::Settings},
                      ModeCase{"/c:4321", RunMode::Settings}, ModeCase{"-c", RunMode::Settings},
                      ModeCase{"/p", RunMode::Preview}, ModeCase{"/P", RunMode::Preview},
                      ModeCase{"/a", RunMode::None}, ModeCase{"/A", RunMode::None},
                      ModeCase{"cP", RunMode::Preview},  // the first character is not looked at
                      ModeCase{"pc", RunMode::Settings},
                      ModeCase{"/x", RunMode::Run}, ModeCase{"//", RunMode::Run},
                      ModeCase{"/ ", RunMode::Run}, ModeCase{"/cp", RunMode::Settings},
                      ModeCase{std::string("/\0c", 3), RunMode::Run},
                      ModeCase{std::string("\0p", 2), RunMode::Preview},
                      // Only a..z are upper-cased: Latin-1 letters are no mode.
                      ModeCase{"/\xe3", RunMode::Run}, ModeCase{"/\xc3", RunMode::Run},
                      ModeCase{"/\xe0", RunMode::Run}, ModeCase{"/\xe1", RunMode::Run}));

struct SplitCase {
  std::string line;
  std::vector<std::string> arguments;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << testing::Quoted(c.line); }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Splits) { EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments); }

// Quotes group and then vanish, even inside a word: a"b c"d is one argument, ab cd. An empty pair
// still yields an empty argument, and an unclosed quote runs to the end. A backslash does not
// escape a quote, so a quoted directory may end in one. Carriage return, newline and NUL separate
// like blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"/s", {"/s"}},
                      SplitCase{"/p 1234", {"/p", "1234"}},
                      SplitCase{"  /p\t 1234  ", {"/p", "1234"}},
                      SplitCase{"/c:1234", {"/c:1234"}},
                      SplitCase{"\"/p\" \"1234\"", {"/p", "1234"}},
                      SplitCase{"\"\" /p", {"", "/p"}},
                      SplitCase{"\"a b\" c", {"a b", "c"}},
                      SplitCase{"a\"b c\"d e", {"ab cd", "e"}},
                      SplitCase{"\"unterminated arg", {"unterminated arg"}},
                      SplitCase{"C:\\dir\\ x", {"C:\\dir\\", "x"}},
                      SplitCase{"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
                      SplitCase{"/s\r\n", {"/s"}},
                      SplitCase{std::string("/p\0" "99", 5), {"/p", "99"}}));

TEST(EntryArguments, FirstAndSecond) {
  struct Case {
    std::string line, first, second;
    RunMode mode;
  };
  const Case cases[] = {
      {"", "", "", RunMode::Run},
      {"/s", "/s", "", RunMode::Run},
      {"/p 1234 extra", "/p", "1234", RunMode::Preview},
      {"/p", "/p", "", RunMode::Preview},
      {"/c:4321", "/c:4321", "", RunMode::Settings},
      {"  /a  ", "/a", "", RunMode::None},
      {"\"/c\"", "/c", "", RunMode::Settings},
  };
  // The mode hangs on the first argument alone: "/p" without a second is still Preview. A missing
  // second argument is empty, and a third is dropped.
  for (const Case& c : cases) {
    const EntryArguments e = EntryArgumentsOf(c.line);
    EXPECT_EQ(e.first, c.first) << c.line;
    EXPECT_EQ(e.second, c.second) << c.line;
    EXPECT_EQ(ChooseMode(e.first), c.mode) << c.line;
  }
}

TEST(EntryArguments, GarbageNeverCrashes) {
  // The fixed seed makes a failing line come up again on the next run.
  std::mt19937 rng(77u);
  for (int round = 0; round < 5000; ++round) {
    std::string line(rng() % 200, '\0');
    for (char& ch : line) {
      // Favour the characters the splitter looks at.
      const unsigned pick = rng() % 4;
      // About half the characters are quotes or blanks; the rest are arbitrary bytes, NUL among
      // them.
      ch = pick == 0 ? '"' : pick == 1 ? ' ' : static_cast<char>(rng());
    }
    const std::vector<std::string> args = SplitCommandLine(line);
    std::size_t total = 0;
    for (const std::string& a : args) total += a.size();
    ASSERT_LE(total, line.size());  // every byte of an argument comes from the line
    const EntryArguments e = EntryArgumentsOf(line);
    const RunMode m = ChooseMode(e.first);
    ASSERT_TRUE(m == RunMode::Run || m == RunMode::Settings || m == RunMode::Preview || m == RunMode::None);
  }
  // Even in a megabyte of c the second character decides.
  EXPECT_EQ(ChooseMode(std::string(1 << 20, 'c')), RunMode::Settings);
}

}  // namespace
}  // namespace ollindra
