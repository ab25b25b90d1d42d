// The settings as the Linux programs take them on their command lines (the
// X11 hack, `ollindra`, and the Wayland program, `ollindra-wayland`): the
// way an option word is written, one option per setting read from the
// settings table (kSettings), and -seed. Each program adds its own options
// around these; both read these with this one code, so the names, the
// choices' names, the ranges and the messages agree. Portable: no display
// header, tested on any machine.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Settings.h"

namespace ollindra {

// A command line that cannot be run: the message names the argument; the
// program prints it with its usage and exits with kExitUsage.
struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kExitUsage = 2;

// One word as an option is written: one or two dashes, its name, and a
// value attached after '=' ("--size=5"). A word with no dash, or dashes
// alone, is a CommandLineError ("unexpected argument").
struct OptionWord {
  std::string written;  // as given
  std::string name;     // without the dashes and the attached value
  std::optional<std::string> attached;
};
OptionWord SplitOptionWord(const std::string& word);

// The value of an option that takes one: the attached value, or else the
// next word (args[++*at]); "-NAME needs a value" when there is none.
std::string TakeOptionValue(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at);
// "-NAME takes no value" when a value is attached to an option without one.
void RefuseOptionValue(const OptionWord& word);

// When the word names a setting's option (its number or choice; a switch's
// option that turns it on, or its "no-" option) or -seed, applies it to
// `settings` or `seed`, reading its value as TakeOptionValue does, and
// returns true. A number outside its setting's range is pulled to the
// nearest end of it (PulledIntoRange, as the settings window's sliders
// would); a choice is given by number or by name; anything else is a
// CommandLineError naming the option and the value.
bool TakeSettingOption(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at,
                       Settings* settings, std::optional<std::uint64_t>* seed);

// A whole decimal number with an optional sign; one too large for any type
// counts as the end of the range it lies past. "WHAT: 'TEXT' is not a whole
// number" otherwise.
long long ParseWholeNumber(const std::string& text, const std::string& what);

// The usage lines of the settings' options and -seed: a heading, each
// option with its range, default and choices, one line for -seed.
std::string SettingOptionsUsage();

}  // namespace ollindra
