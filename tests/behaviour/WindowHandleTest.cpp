#include <gtest/gtest.h>

#include <string>

#include "app/Mode.h"
#include "tests/CasePrinting.h"

namespace ollindra {
namespace {

struct HandleCase {
  std::string text;
  std::int32_t handle;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const HandleCase& c, std::ostream* os) { *os << testing::Quoted(c.text); }

class ParseWindowHandleTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(ParseWindowHandleTest, ReadsTheText) {
  EXPECT_EQ(ParseWindowHandle(GetParam().text), GetParam().handle) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowHandleTest,
    ::testing::Values(
        // Decimal, with or without a sign, over the whole signed range.
        HandleCase{"66324", 66324}, HandleCase{"0", 0}, HandleCase{"0007", 7},
        HandleCase{"+42", 42}, HandleCase{"-42", -42}, HandleCase{"-0", 0},
        HandleCase{"2147483647", 2147483647}, HandleCase{"-2147483648", -2147483647 - 1},
        HandleCase{"00000000000000000000012", 12},
        // Hexadecimal after each of the five prefixes, either case of digit.
        HandleCase{"$1A", 26}, HandleCase{"x1a", 26}, HandleCase{"X1A", 26},
        HandleCase{"0x1a", 26}, HandleCase{"0XfF", 255}, HandleCase{"$7FFFFFFF", 2147483647},
        // 32-bit patterns above 0x7FFFFFFF are the signed number of the same bits.
        HandleCase{"$80000000", -2147483647 - 1}, HandleCase{"0xFFFFFFFF", -1},
        HandleCase{"$00000000FFFFFFFE", -2},  // leading zeros add no bits
        // Blanks in front are skipped.
        HandleCase{"  123", 123}, HandleCase{"\t$10", 16}, HandleCase{" -5", -5},
        // Not a number: 0.
        HandleCase{"", 0}, HandleCase{"   ", 0}, HandleCase{"123abc", 0}, HandleCase{"123 ", 0},
        HandleCase{"12 3", 0}, HandleCase{"abc", 0}, HandleCase{"+", 0}, HandleCase{"-", 0},
        HandleCase{"--5", 0}, HandleCase{"+-5", 0}, HandleCase{"1.5", 0}, HandleCase{"$", 0},
        HandleCase{"0x", 0}, HandleCase{"$G", 0}, HandleCase{"0x1g", 0}, HandleCase{"-$10", 0},
        HandleCase{"+0x10", 0}, HandleCase{"$ 10", 0}, HandleCase{"- 5", 0},
        HandleCase{std::string("12\0" "3", 4), 0},
        // Out of range.
        HandleCase{"2147483648", 0}, HandleCase{"-2147483649", 0},
        HandleCase{"99999999999999999999999", 0}, HandleCase{"$100000000", 0},
        HandleCase{"0x123456789", 0}));

}  // namespace
}  // namespace ollindra
