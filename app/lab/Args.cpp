/*
 * Parses the words given to a lab command and converts them to typed values. The Options
 * constructor checks the words against the accepted list and stores the raw text by dashed name;
 * values are converted only when a getter asks for them. The getters fetch through Raw, which
 * throws for an absent option, and hand the text to the free Parse functions with the option's
 * name for the message. Problems surface as UsageError, so a bad value shows up at its getter, not
 * at construction.
 */
#include "app/lab/Args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ollindra::lab {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

ScreenSize ParseScreenSize(const std::string& text, const std::string& what) {
  // Splits at the first x: "1920x1080" gives "1920" and "1080". A second x stays in the height,
  // where ParseInt refuses it. The side limit makes the casts to int lossless.
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) throw UsageError(what + ": " + Quoted(text) + " is not WIDTHxHEIGHT");
  ScreenSize s;
  s.width = static_cast<int>(ParseInt(text.substr(0, x), 1, kMaxScreenSide, what + " width"));
  s.height = static_cast<int>(ParseInt(text.substr(x + 1), 1, kMaxScreenSide, what + " height"));
  return s;
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    // Empty parts are kept, so there is one part more than there are separators: "a,,b" gives
    // three and an empty text gives one. Callers rely on this to count the numbers given.
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

long long ParseInt(const std::string& text, long long min, long long max, const std::string& what) {
  // strtoll alone would accept leading blanks and a sign on an empty number.
  if (text.empty() || !(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')))
    throw UsageError(what + ": " + Quoted(text) + " is not an integer");
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // Catches a lone sign, where nothing was converted, and trailing text such as "12abc", where
  // conversion stopped early.
  if (end == text.c_str() || *end != '\0')
    throw UsageError(what + ": " + Quoted(text) + " is not an integer");
  // On overflow strtoll returns the end of its range, which could lie within min..max, so errno is
  // tested as well.
  if (errno == ERANGE || value < min || value > max)
    throw UsageError(what + ": " + Quoted(text) + " is outside " + std::to_string(min) + ".." +
                     std::to_string(max));
  return value;
}

long double ParseReal(const std::string& text, const std::string& what) {
  // strtold skips leading blanks by itself, so they are refused here.
  if (text.empty() || text.find_first_of(" \t\n") != std::string::npos)
    throw UsageError(what + ": " + Quoted(text) + " is not a number");
  errno = 0;
  char* end = nullptr;
  // strtold rounds decimal text to the nearest long double.
  const long double value = std::strtold(text.c_str(), &end);
  // strtold also reads "inf" and "nan", and gives infinity for a number too large, such as 1e9999;
  // the finite test refuses them all.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value))
    throw UsageError(what + ": " + Quoted(text) + " is not a finite number");
  return value;
}

Options::Options(const std::vector<std::string>& args, const std::vector<OptionSpec>& accepted) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() < 3 || word.compare(0, 2, "--") != 0)
      throw UsageError("unexpected argument " + Quoted(word));
    const auto eq = word.find('=');
    // Without an '=', eq is npos and substr takes the whole word. The dashes stay on, matching
    // OptionSpec::name.
    const std::string name = word.substr(0, eq);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : accepted)
      if (name == s.name) option = &s;
    if (!option) throw UsageError("unknown option " + name);
    if (values_.count(name)) throw UsageError(name + " given twice");
    if (option->isSwitch) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      // Only the key's presence counts for a switch; Has and Switch look no further.
      values_[name] = "";
    } else if (eq != std::string::npos) {
      values_[name] = word.substr(eq + 1);
    } else {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      // Takes the next word whatever it looks like, so "-5" works, but "--out --side" makes
      // "--side" the value of --out.
      values_[name] = args[++i];
    }
  }
}

// The reference points into values_, which only the constructor fills, so it stays valid as long
// as the Options object.
const std::string& Options::Raw(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) throw UsageError("missing " + name);
  return it->second;
}

std::string Options::Text(const std::string& name) const {
  const std::string& text = Raw(name);
  if (text.empty()) throw UsageError(name + " needs a value");
  return text;
}

std::string Options::Text(const std::string& name, const std::string& fallback) const {
  // The fallback covers an absent option only: "--png=" is present but empty and still throws.
  return Has(name) ? Text(name) : fallback;
}

long long Options::Int(const std::string& name, long long min, long long max) const {
  return ParseInt(Raw(name), min, max, name);
}

long long Options::Int(const std::string& name, long long min, long long max, long long fallback) const {
  // The fallback is returned without a range check, so it may lie outside min..max.
  return Has(name) ? Int(name, min, max) : fallback;
}

ScreenSize Options::Screen(const std::string& name) const { return ParseScreenSize(Raw(name), name); }

Params Options::ParamsOf(const std::string& name) const {
  const std::vector<std::string> parts = SplitList(Raw(name), ',');
  if (parts.size() != 3) throw UsageError(name + ": " + Quoted(Raw(name)) + " is not three numbers A,B,C");
  Params p;
  p.a = ParseReal(parts[0], name);
  p.b = ParseReal(parts[1], name);
  p.c = ParseReal(parts[2], name);
  return p;
}

Params Options::ParamsOf(const std::string& name, Params fallback) const {
  return Has(name) ? ParamsOf(name) : fallback;
}

IntPair Options::Pair(const std::string& name, int min, int max, IntPair fallback) const {
  if (!Has(name)) return fallback;
  const std::vector<std::string> parts = SplitList(Raw(name), ',');
  if (parts.size() != 2) throw UsageError(name + ": " + Quoted(Raw(name)) + " is not two integers M,N");
  IntPair p;
  p.first = static_cast<int>(ParseInt(parts[0], min, max, name));
  p.second = static_cast<int>(ParseInt(parts[1], min, max, name));
  return p;
}

std::uint64_t Options::Seed(const std::string& name, std::uint64_t fallback) const {
  if (!Has(name)) return fallback;
  const std::string& text = Raw(name);
  // The digits test comes first because strtoull would accept "-1" and wrap it to a huge seed.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError(name + ": " + Quoted(text) + " is not an unsigned integer");
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0')
    throw UsageError(name + ": " + Quoted(text) + " is too large");
  return value;
}

}  // namespace ollindra::lab
