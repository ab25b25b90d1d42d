/*
 * Turns the saver's command line into a run mode and a window handle. EntryArgumentsOf splits the
 * text and keeps its first two arguments; the first suits ChooseMode and the second
 * ParseWindowHandle. No state is kept between calls. Unreadable input is not reported: the mode
 * falls back to Run and the handle to 0.
 */
#include "app/Mode.h"

#include <cstddef>
#include <utility>

namespace ollindra {

RunMode ChooseMode(const std::string& firstArgument) {
  if (firstArgument.size() < 2) return RunMode::Run;
  char letter = firstArgument[1];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  switch (letter) {
    case 'C': return RunMode::Settings;
    case 'P': return RunMode::Preview;
    case 'A': return RunMode::None;
    default: return RunMode::Run;
  }
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
  // blanks, cutting accented names apart.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (true) {
    while (i < n && blank(commandLine[i])) ++i;
    if (i == n) break;
    std::string argument;
    bool quoted = false;
    // Continues from the outer loop's index. Quotes may open and close inside one argument, so "12
    // 34"5 gives 12 345; a quote left open takes the rest of the text, blanks included.
    for (; i < n && (quoted || !blank(commandLine[i])); ++i) {
      if (commandLine[i] == '"') {
        quoted = !quoted;
      } else {
        argument.push_back(commandLine[i]);
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

EntryArguments EntryArgumentsOf(const std::string& commandLine) {
  const std::vector<std::string> arguments = SplitCommandLine(commandLine);
  EntryArguments entry;
  if (!arguments.empty()) entry.first = arguments[0];
  if (arguments.size() > 1) entry.second = arguments[1];
  return entry;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits from pos to the end, all of them; 0 when there are none or one is
// not a hexadecimal digit or the value needs more than 32 bits.
std::int32_t ParseHex(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::uint32_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigit(text[pos]);
    // Tested before the shift: above 0x0FFFFFFF the top four bits are in use and another digit
    // would push them out. FFFFFFFF passes, since seven digits make 0x0FFFFFFF; a ninth F fails.
    // Leading zeros cost nothing.
    if (digit < 0 || value > 0x0FFFFFFFu) return 0;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  // The same 32 bits as a signed number.
  return static_cast<std::int32_t>(value);
}

std::int32_t ParseDecimal(const std::string& text, std::size_t pos) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos >= text.size()) return 0;
  // The negative side reaches one further, so -2147483648 is accepted and 2147483648 is not.
  // Checking after each digit also keeps the 64-bit value from overflowing on long input.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t ParseWindowHandle(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos >= text.size()) return 0;

  const char c = text[pos];
  if (c == '$' || c == 'x' || c == 'X') return ParseHex(text, pos + 1);
  if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
    return ParseHex(text, pos + 2);
  return ParseDecimal(text, pos);
}

}  // namespace ollindra
