// The entry's choice of what to run, from the screen-saver command line:
// /s (or anything else) runs the saver, /c opens the settings, /p <handle>
// shows the preview, /a does nothing.
#pragma once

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

}  // namespace ollindra
