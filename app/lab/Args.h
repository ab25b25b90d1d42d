// Command-line options of the lab's commands: "--name value", "--name=value"
// and bare switches. Every problem becomes a UsageError whose message names
// the argument; RunLab prints it as one line and exits with code 2.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ollindra::lab {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct Params {
  long double a = 0, b = 0, c = 0;
};

struct IntPair {
  int first = 0;
  int second = 0;
};

// One option a command accepts. A switch takes no value.
struct OptionSpec {
  std::string name;  // with its dashes, e.g. "--screen"
  bool isSwitch = false;
};

class Options {
 public:
  // Parses the words against the accepted options: an unknown option, a
  // stray word, a missing value or an option given twice is a UsageError.
  Options(const std::vector<std::string>& args, const std::vector<OptionSpec>& accepted);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  bool Switch(const std::string& name) const { return Has(name); }

  // Each getter with a fallback returns it when the option is absent; the
  // ones without one require the option.
  std::string Text(const std::string& name) const;
  std::string Text(const std::string& name, const std::string& fallback) const;
  long long Int(const std::string& name, long long min, long long max) const;
  long long Int(const std::string& name, long long min, long long max, long long fallback) const;
  // "WxH", each side 1..kMaxScreenSide.
  ScreenSize Screen(const std::string& name = "--screen") const;
  // "A,B,C": three decimal reals, each read to the nearest long double.
  Params ParamsOf(const std::string& name) const;
  Params ParamsOf(const std::string& name, Params fallback) const;
  // "M,N" of two integers in min..max.
  IntPair Pair(const std::string& name, int min, int max, IntPair fallback) const;
  // A random seed: any unsigned 64-bit decimal.
  std::uint64_t Seed(const std::string& name, std::uint64_t fallback) const;

 private:
  const std::string& Raw(const std::string& name) const;
  std::map<std::string, std::string> values_;
};

// The largest screen side the lab accepts: big enough for any monitor, small
// enough that a simulated screen of it fits in memory.
constexpr int kMaxScreenSide = 16384;

// Conversions used by the getters, for commands with their own formats. Each
// throws a UsageError naming `what` on bad text.
long long ParseInt(const std::string& text, long long min, long long max, const std::string& what);
long double ParseReal(const std::string& text, const std::string& what);
std::vector<std::string> SplitList(const std::string& text, char separator);
// "WxH", each side 1..kMaxScreenSide.
ScreenSize ParseScreenSize(const std::string& text, const std::string& what);

}  // namespace ollindra::lab
