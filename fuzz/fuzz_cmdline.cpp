// Fuzz target: the command line. The whole input is the text WinMain would
// receive after the program's name; it is split into arguments, the mode is
// chosen from the first and the preview's window handle read from the
// second. Each piece is checked against a rule it must keep:
//  - the split drops every double quote, never makes up a byte, and gives
//    the same arguments back when they are joined again, each quoted;
//  - the mode depends on the second byte of the first argument alone;
//  - ParseWindowHandle agrees with a plain reference reading of the text,
//    and gives back every number it returns when that number is printed in
//    decimal or in any of the hexadecimal forms, blanks in front or not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Mode.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace ollindra;

RunMode ReferenceMode(const std::string& argument) {
  if (argument.size() < 2) return RunMode::Run;
  switch (argument[1]) {
    case 'c': case 'C': return RunMode::Settings;
    case 'p': case 'P': return RunMode::Preview;
    case 'a': case 'A': return RunMode::None;
    default: return RunMode::Run;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The digits with their leading zeros dropped ("0" for all zeros).
std::string Significant(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// What the handle's text means, read the long way: blanks (space, tab) in
// front; then $, x, X, 0x or 0X and one to eight significant hexadecimal
// digits, or an optional sign and decimal digits within the signed 32-bit
// range; nothing may follow.
std::int32_t ReferenceHandle(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  const std::string t = text.substr(start);

  std::string hex;
  bool isHex = false;
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    isHex = true;
    hex = t.substr(2);
  } else if (t[0] == '$' || t[0] == 'x' || t[0] == 'X') {
    isHex = true;
    hex = t.substr(1);
  }
  if (isHex) {
    if (hex.empty()) return 0;
    for (char c : hex)
      if (!IsHexDigit(c)) return 0;
    const std::string digits = Significant(hex);
    if (digits.size() > 8) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
  }

  std::size_t pos = 0;
  const bool negative = t[0] == '-';
  if (t[0] == '+' || t[0] == '-') pos = 1;
  const std::string body = t.substr(pos);
  if (body.empty()) return 0;
  for (char c : body)
    if (!IsDigit(c)) return 0;
  const std::string digits = Significant(body);
  if (digits.size() > 10) return 0;
  const long long magnitude = std::stoll(digits);
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<std::int32_t>(value);
}

void CheckHandle(const std::string& text) {
  const std::int32_t handle = ParseWindowHandle(text);
  FUZZ_CHECK(handle == ReferenceHandle(text), "\"%s\" read as %d, the reference reads %d", text.c_str(), handle,
             ReferenceHandle(text));

  // Every number comes back from its own printed forms.
  const auto bits = static_cast<std::uint32_t>(handle);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(bits));
  const std::string forms[] = {std::to_string(handle), "0x" + std::string(hex), "0X" + std::string(hex),
                               "$" + std::string(hex),  "x" + std::string(hex),  "X00" + std::string(hex)};
  for (const std::string& form : forms) {
    FUZZ_CHECK(ParseWindowHandle(form) == handle, "\"%s\" does not read back as %d", form.c_str(), handle);
    FUZZ_CHECK(ParseWindowHandle(" \t " + form) == handle, "\" \\t %s\" does not read back as %d", form.c_str(),
               handle);
    // Anything after the number makes it no number.
    FUZZ_CHECK(ParseWindowHandle(form + " ") == 0 && ParseWindowHandle(form + "g") == 0,
               "\"%s\" with a trailing byte read as a number", form.c_str());
  }
  if (handle >= 0)
    FUZZ_CHECK(ParseWindowHandle("+" + std::to_string(handle)) == handle, "+%d does not read back", handle);
}

void CheckSplit(const std::string& line) {
  const std::vector<std::string> arguments = SplitCommandLine(line);

  std::size_t total = 0;
  bool lineHasQuote = false;
  for (char c : line) lineHasQuote = lineHasQuote || c == '"';
  for (const std::string& argument : arguments) {
    total += argument.size();
    FUZZ_CHECK(argument.find('"') == std::string::npos, "a double quote kept in an argument");
    if (!lineHasQuote) {
      // Without quotes an argument is a run of non-blank bytes.
      FUZZ_CHECK(!argument.empty(), "an empty argument from a line without quotes");
      for (char c : argument)
        FUZZ_CHECK(static_cast<unsigned char>(c) > ' ', "a blank inside an unquoted argument");
    }
  }
  FUZZ_CHECK(total <= line.size(), "arguments longer than the line");

  // Quoting each argument whole and joining them with one space gives the
  // same arguments back.
  std::string joined;
  for (const std::string& argument : arguments) joined += (joined.empty() ? "\"" : " \"") + argument + "\"";
  FUZZ_CHECK(SplitCommandLine(joined) == arguments, "quoted arguments do not split back");

  const EntryArguments entry = EntryArgumentsOf(line);
  FUZZ_CHECK(entry.first == (arguments.empty() ? "" : arguments[0]), "first argument");
  FUZZ_CHECK(entry.second == (arguments.size() > 1 ? arguments[1] : ""), "second argument");

  for (const std::string& argument : arguments)
    FUZZ_CHECK(ChooseMode(argument) == ReferenceMode(argument), "mode of \"%s\"", argument.c_str());
  FUZZ_CHECK(ChooseMode(entry.first) == ReferenceMode(entry.first), "mode of the first argument");
  CheckHandle(entry.second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckSplit(text);
  CheckHandle(text);
  FUZZ_CHECK(ChooseMode(text) == ReferenceMode(text), "mode of the whole text");
  return 0;
}
