// The screen-saver command line, as the entry reads it: /s (or anything
// else) runs the saver, /c opens the settings, /p <handle> shows the preview
// inside the window that handle names, /a does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ollindra {

enum class RunMode { Run, Settings, Preview, None };

// The mode of a first argument: its first character is dropped whatever it is
// (a slash, a hyphen, anything), the next one, upper-cased (a..z only),
// names the mode: C settings, P preview, A none; any other letter, and an
// argument shorter than two characters, runs the saver. The rest of the
// argument is ignored, so /c:1234 opens the settings.
RunMode ChooseMode(const std::string& firstArgument);

// Splits the command line WinMain receives (the text after the program's
// name) into arguments. Blanks (any byte up to and including the space)
// separate arguments outside double quotes; a double quote switches quoting
// on and off and is itself dropped, so "a b" is one argument and "" an empty
// one. A backslash has no special meaning.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The two arguments the entry uses; empty when absent.
struct EntryArguments {
  std::string first;   // chooses the mode
  std::string second;  // the preview's parent window handle
};
EntryArguments EntryArgumentsOf(const std::string& commandLine);

// The preview's parent window handle, read from the second argument: the
// text as a signed 32-bit number, or 0 when it is not one. Leading blanks
// (spaces and tabs) are skipped; then either a decimal number with an optional
// "+" or "-" in the signed 32-bit range, or a hexadecimal number of at most 32
// bits after "$", "x", "X", "0x" or "0X". Hexadecimal values from 0x80000000
// up give the signed number with the same 32 bits (0xFFFFFFFF is -1): a
// window handle is 32 bits wide whatever its sign. Anything else (an empty
// text, a sign before a hexadecimal prefix, a trailing blank or letter, too
// many digits) gives 0.
std::int32_t ParseWindowHandle(const std::string& text);

}  // namespace ollindra
