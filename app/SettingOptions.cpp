/*
 * Reads setting options from command-line words and prints their usage text, both driven by the
 * kSettings table. A caller splits a word with SplitOptionWord and passes it to TakeSettingOption,
 * which finds the row, fetches the value, converts it, pulls it into range and stores it. The
 * index `at` is shared with the caller's loop and moves on when a value comes from the next word.
 * Bad input leaves as a CommandLineError, thrown before the setting concerned is changed.
 */
#include "app/SettingOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "settings/SettingsTable.h"

namespace ollindra {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool IsDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string ChoiceList(const SettingRow& row) {
  std::string list;
  // Counts through min..max, so a row of choices needs a name for each number in its range.
  for (int value = row.min; value <= row.max; ++value) {
    if (!list.empty()) list += ", ";
    list += ChoiceName(row, static_cast<std::uint32_t>(value));
  }
  return list;
}

// A setting's value: a whole number, or for a row of choices a choice's name.
long long ParseSettingValue(const SettingRow& row, const std::string& text, const std::string& what) {
  // The first character alone decides: "5x" is taken as a number and refused as one, so a choice
  // whose name began with a digit or sign could not be picked by name.
  const bool numeric = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                                         text[0] == '+');
  if (row.choices && !text.empty() && !numeric) {
    const int value = ChoiceByName(row, text);
    if (value < 0)
      throw CommandLineError(what + ": " + Quoted(text) + " is neither a number nor one of " + ChoiceList(row));
    return value;
  }
  return ParseWholeNumber(text, what);
}

std::uint64_t ParseSeed(const std::string& value) {
  // strtoull would skip blanks and accept a sign, turning "-1" into 2^64 - 1, so only digits get
  // through.
  if (!IsDigits(value)) throw CommandLineError("-seed: " + Quoted(value) + " is not an unsigned whole number");
  // Cleared first because strtoull sets errno only on failure, and its overflow result, 2^64 - 1,
  // is also a valid seed.
  errno = 0;
  const unsigned long long seed = std::strtoull(value.c_str(), nullptr, 10);
  if (errno == ERANGE) throw CommandLineError("-seed: " + Quoted(value) + " is past 2^64 - 1");
  return seed;
}

}  // namespace

OptionWord SplitOptionWord(const std::string& word) {
  const std::size_t dashes = word.compare(0, 2, "--") == 0 ? 2 : (word.compare(0, 1, "-") == 0 ? 1 : 0);
  if (dashes == 0 || word.size() == dashes) throw CommandLineError("unexpected argument " + Quoted(word));
  OptionWord split{word, word.substr(dashes), std::nullopt};
  // For "--size=5" the name starts as "size=5"; the value is copied out before the erase cuts it
  // off. Only the first '=' splits, so a value may contain others, and "-size=" attaches an empty
  // value rather than none.
  if (const auto eq = split.name.find('='); eq != std::string::npos) {
    split.attached = split.name.substr(eq + 1);
    split.name.erase(eq);
  }
  return split;
}

std::string TakeOptionValue(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at) {
  if (word.attached) return *word.attached;
  if (*at + 1 >= args.size()) throw CommandLineError("-" + word.name + " needs a value");
  // Leaves the index on the value, so the caller's own step goes past it. The word is taken even
  // when it starts with a dash, which lets a negative number be given.
  return args[++*at];
}

void RefuseOptionValue(const OptionWord& word) {
  if (word.attached) throw CommandLineError("-" + word.name + " takes no value");
}

long long ParseWholeNumber(const std::string& text, const std::string& what) {
  // Takes off one sign at most, so "+-5" still holds a non-digit and is refused.
  const std::string digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? text.substr(1) : text;
  if (!IsDigits(digits)) throw CommandLineError(what + ": " + Quoted(text) + " is not a whole number");
  // On overflow strtoll gives LLONG_MIN / LLONG_MAX, which clamp the same.
  return std::strtoll(text.c_str(), nullptr, 10);
}

bool TakeSettingOption(const OptionWord& word, const std::vector<std::string>& args, std::size_t* at,
                       Settings* settings, std::optional<std::uint64_t>* seed) {
  if (word.name == "seed") {
    *seed = ParseSeed(TakeOptionValue(word, args, at));
    return true;
  }
  for (const SettingRow& row : kSettings) {
    if (word.name == row.option && !row.offOption) {
      const std::string value = TakeOptionValue(word, args, at);
      SetFromStored(*settings, row, PulledIntoRange(row, ParseSettingValue(row, value, "-" + word.name)));
      return true;
    }
    // A switch row answers to two names and stores 1 or 0 by which was used; neither takes a
    // value.
    if (row.offOption && (word.name == row.option || word.name == row.offOption)) {
      RefuseOptionValue(word);
      SetFromStored(*settings, row, word.name == row.option ? 1 : 0);
      return true;
    }
  }
  return false;
}

std::string SettingOptionsUsage() {
  std::ostringstream out;
  out << "Settings (a number outside the range counts as its nearest end):\n";
  for (const SettingRow& row : kSettings) {
    std::string left;
    std::string range;
    if (row.offOption) {
      left = std::string("-") + row.option + ", -" + row.offOption;
      range = std::string("default: -") + (row.defaultValue ? row.option : row.offOption);
    } else {
      left = std::string("-") + row.option + (row.choices ? " NAME|N" : " N");
      range = std::to_string(row.min) + ".." + std::to_string(row.max) + ", default " +
              std::to_string(row.defaultValue);
      if (row.choices) range += std::string(" = ") + ChoiceName(row, row.defaultValue);
    }
    // Pads the left part to 27 columns, so 7 characters get 20 spaces; a part of 27 or more still
    // gets one space.
    out << "  " << left << std::string(left.size() < 27 ? 27 - left.size() : 1, ' ') << row.meaning << " (" << range
        << ")\n";
    if (row.choices) {
      // The names by number, a few to a line.
      std::string line = "      ";
      for (int value = row.min; value <= row.max; ++value) {
        const std::string entry = std::to_string(value) + " " + ChoiceName(row, static_cast<std::uint32_t>(value));
        // The 2 allows for the ", " before the entry, keeping lines within 79 columns.
        if (line.size() + entry.size() + 2 > 79) {
          out << line << "\n";
          line = "      ";
        }
        // The indent is 6 characters, so a longer line already holds an entry and needs a comma.
        line += (line.size() > 6 ? ", " : "") + entry;
      }
      out << line << "\n";
    }
  }
  out << "  -seed N                    start the random flakes from N instead of the clock\n";
  return out.str();
}

}  // namespace ollindra
