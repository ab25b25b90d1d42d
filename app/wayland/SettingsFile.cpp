/*
 * Translates between the settings file's text and WaylandOptions. Reading strips each line of its
 * comment and outer spaces, then applies it to a copy of the options, so a line that throws
 * changes nothing and only adds a complaint. Writing walks the same settings table that the reader
 * uses to recognise switches. Values other than switches go through the option parser the command
 * line shares.
 */
#include "app/wayland/SettingsFile.h"

#include <map>
#include <sstream>

namespace ollindra::wayland {

namespace {

// Only spaces and tabs count as blank; text made of nothing else gives an empty string.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The switch whose option (or "no-" option) the name is; null for others.
const SettingRow* SwitchNamed(const std::string& name) {
  for (const SettingRow& row : kSettings)
    if (row.offOption && (name == row.option || name == row.offOption)) return &row;
  return nullptr;
}

// The match is exact and case-sensitive, so "On" is refused with an error.
bool SwitchValue(const std::string& name, const std::string& value) {
  for (const char* on : {"on", "yes", "true", "1"})
    if (value == on) return true;
  for (const char* off : {"off", "no", "false", "0"})
    if (value == off) return false;
  throw CommandLineError(name + ": '" + value + "' is neither on nor off");
}

// Applies one "name = value" line to *options (untouched when it throws).
// Returns what the line sets, so a setting given twice is seen whatever
// name it was given by.
std::string ApplyLine(const std::string& line, WaylandOptions* options) {
  const std::size_t eq = line.find('=');
  // Only the first '=' splits the line; later ones stay in the value.
  if (eq == std::string::npos) throw CommandLineError("'" + line + "' is not 'option = value'");
  std::string name = Trimmed(line.substr(0, eq));
  const std::string value = Trimmed(line.substr(eq + 1));
  // As on the command line, one dash or two may lead.
  name.erase(0, name.compare(0, 2, "--") == 0 ? 2 : (name.compare(0, 1, "-") == 0 ? 1 : 0));
  if (name.empty()) throw CommandLineError("'" + line + "' names no option");

  // Work goes into a copy, because an error may be thrown at any step below.
  WaylandOptions changed = *options;
  // There are no following words to take a value from, unlike on a command line.
  const std::vector<std::string> noMoreWords;
  std::size_t at = 0;
  std::string sets = name;
  if (const SettingRow* row = SwitchNamed(name)) {
    // Two negatives cancel out: "no-any-key = off" gives false == false, so the switch is on,
    // while "any-key = off" gives false == true, so it is off.
    const bool on = SwitchValue(name, value) == (name == row->option);
    TakeSharedOption(OptionWord{name, on ? row->option : row->offOption, std::nullopt}, noMoreWords, &at, &changed);
    // Both names of a switch are recorded as one, so "any-key = on" followed by "no-any-key = on"
    // is noticed as a repeat.
    sets = row->option;
  } else if (!TakeSharedOption(OptionWord{name, name, value}, noMoreWords, &at, &changed)) {
    throw CommandLineError("unknown option '" + name + "'");
  }
  *options = changed;
  return sets;
}

}  // namespace

std::string SettingsFilePath(const std::string& configHome) { return configHome + "/ollindra/ollindra.conf"; }

void ApplySettingsText(const std::string& text, const std::string& fileName, WaylandOptions* options,
                       std::vector<std::string>* complaints) {
  std::map<std::string, int> setOn;  // what is set, on which line
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted as well, so the numbers in complaints match those in an
  // editor.
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' cuts the line wherever it stands, so no value can contain one.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Drops the carriage return of files with Windows line ends, which Trimmed would leave in the
    // value.
    line = Trimmed(line.substr(0, line.find('\r')));
    if (line.empty()) continue;
    const std::string where = fileName + ":" + std::to_string(number) + ": ";
    try {
      // Applied before the repeat check: a bad line throws here, so it neither reports nor
      // replaces an earlier good one.
      const std::string sets = ApplyLine(line, options);
      if (const auto earlier = setOn.find(sets); earlier != setOn.end())
        complaints->push_back(where + sets + " again: line " + std::to_string(earlier->second) +
                              " no longer counts");
      setOn[sets] = number;
    } catch (const CommandLineError& e) {
      complaints->push_back(where + e.what() + "; the line is skipped");
    }
  }
}

std::string SettingsText(const WaylandOptions& options) {
  std::ostringstream out;
  out << "# The settings of ollindra-wayland: one 'option = value' a line, with the\n"
         "# command line's option names (ollindra-wayland --help lists them); '#'\n"
         "# begins a comment. Read at every start of the snow; the command line wins.\n";
  for (const SettingRow& row : kSettings) {
    const std::uint32_t value = StoredValue(options.settings, row);
    out << "\n# " << row.meaning;
    // Switches have only two values, so they skip the range and the choice list below.
    if (row.offOption) {
      out << ": on or off (default " << (row.defaultValue ? "on" : "off") << ")\n"
          << row.option << " = " << (value ? "on" : "off") << "\n";
      continue;
    }
    out << " (" << int(row.min) << ".." << int(row.max) << ", default " << int(row.defaultValue) << ")\n";
    if (row.choices) {
      out << "#";
      // Both ends are included, so the comment lists each name from min to max.
      for (int choice = row.min; choice <= row.max; ++choice)
        out << " " << ChoiceName(row, static_cast<std::uint32_t>(choice));
      out << "\n" << row.option << " = " << ChoiceName(row, value) << "\n";
    } else {
      out << row.option << " = " << value << "\n";
    }
  }
  out << "\n# Only these outputs, as the compositor names them (else every one)\n";
  // An empty list means every output; a commented example keeps that meaning when the file is read
  // back.
  if (options.outputs.empty()) {
    out << "# outputs = DP-1,HDMI-A-1\n";
  } else {
    out << "outputs = ";
    // The comma goes before each name but the first, giving DP-1,HDMI-A-1 with none at the end.
    for (std::size_t i = 0; i < options.outputs.size(); ++i) out << (i ? "," : "") << options.outputs[i];
    out << "\n";
  }
  if (options.seed) out << "\n# A fixed start of the random flakes\nseed = " << *options.seed << "\n";
  return out.str();
}

}  // namespace ollindra::wayland
