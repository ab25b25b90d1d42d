// How the parameterised tests' cases print: GoogleTest names a case it
// cannot print by its raw bytes (pointers among them, so the names change
// from run to run), and the test list and ctest show those names. A case's
// PrintTo writes a short text of its own, unique within its test, that
// names nothing ctest cannot hold in a test name (no control character, no
// '#').
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Surface.h"

namespace ollindra {

// In every test program, so that each prints a rectangle the same way.
inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
  return os << "{" << r.left << "," << r.top << " " << r.width << "x" << r.height << "}";
}

namespace testing {

// A text in double quotes, a quote in it as \", each control or non-ASCII
// character (a UTF-16 unit or a byte) as \xNN or \uNNNN.
template <typename Char>
std::string Quoted(const std::basic_string<Char>& text) {
  std::string out = "\"";
  for (const Char c : text) {
    const auto code = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
    if (code == '"') {
      out += "\\\"";
    } else if (code >= 0x20 && code < 0x7F && code != '#') {
      out += static_cast<char>(code);
    } else {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, code < 0x100 ? "\\x%02lX" : "\\u%04lX", code);
      out += escaped;
    }
  }
  return out + "\"";
}
inline std::string Quoted(const char* text) { return Quoted(std::string(text)); }
inline std::string Quoted(const wchar_t* text) { return Quoted(std::wstring(text)); }

// Words as a command line shows them, each quoted where it is empty or holds
// a space.
inline std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    bool plain = !w.empty();
    for (const char c : w) plain = plain && c > ' ' && c < 0x7F && c != '"' && c != '#';
    out += plain ? w : Quoted(w);
  }
  return out.empty() ? "(none)" : out;
}

}  // namespace testing
}  // namespace ollindra
