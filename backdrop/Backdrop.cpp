#include "backdrop/Backdrop.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ollindra {

namespace {

// Enough for any sensible value of these three; a longer one is not read.
constexpr std::uint32_t kValueCapacity = 64;

bool SameAsciiName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value as text: a string (up to its first NUL), or a REG_DWORD as its
// decimal number, which some tools store instead. Nothing otherwise.
std::optional<std::string> ReadText(RegistryKey& key, const std::string& name) {
  const ValueRead read = key.Read(name, kValueCapacity);
  if (read.status != ReadStatus::Ok) return std::nullopt;
  constexpr std::uint32_t kRegExpandSz = 2;
  if (read.type == kRegSz || read.type == kRegExpandSz) {
    std::string text(read.data.begin(), read.data.end());
    const auto nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
  }
  if (read.type == kRegDword && read.data.size() == 4) {
    const std::uint32_t value = read.data[0] | (read.data[1] << 8) | (read.data[2] << 16) |
                                (static_cast<std::uint32_t>(read.data[3]) << 24);
    return std::to_string(value);
  }
  return std::nullopt;
}

// A whole number of at most 9 digits, blanks around it allowed.
std::optional<long long> ParseNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  long long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (digits == 9) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (digits == 0 || i != text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool DesktopNeedsBackdrop(const std::string& desktopName) {
  return !desktopName.empty() && !SameAsciiName(desktopName, kUserDesktopName);
}

WallpaperStyle ReadWallpaperStyle(Registry& registry) {
  long long style = 0;
  bool tile = false;
  if (auto key = registry.OpenForReading(kDesktopSettingsPath)) {
    if (auto text = ReadText(*key, "WallpaperStyle"))
      if (auto number = ParseNumber(*text)) style = *number;
    if (auto text = ReadText(*key, "TileWallpaper"))
      if (auto number = ParseNumber(*text)) tile = *number == 1;
  }
  return WallpaperStyleOfCodes(style, tile);
}

std::optional<Argb> ParseRgbTriple(const std::string& text) {
  int channels[3];
  std::size_t i = 0;
  for (int& channel : channels) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    int value = 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (++digits > 3) return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    // No digits here: the end came early, or something other than a blank.
    if (digits == 0 || value > 255) return std::nullopt;
    channel = value;
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  return MakeArgb(255, channels[0], channels[1], channels[2]);
}

std::optional<Argb> ReadDesktopColour(Registry& registry) {
  auto key = registry.OpenForReading(kColourSettingsPath);
  if (!key) return std::nullopt;
  const auto text = ReadText(*key, "Background");
  return text ? ParseRgbTriple(*text) : std::nullopt;
}

std::vector<std::unique_ptr<BackdropWindow>> LayBackdrops(Platform& platform) {
  std::vector<std::unique_ptr<BackdropWindow>> backdrops;
  if (!DesktopNeedsBackdrop(platform.ThreadDesktopName())) return backdrops;
  Registry* registry = platform.UserDesktopSettings();
  const std::vector<PixelRect> monitors = platform.Monitors();
  BackdropPlan plan;
  // The box around every monitor, which the "span" style fills.
  plan.virtualScreen = BoxAround(monitors);
  plan.style = registry ? ReadWallpaperStyle(*registry) : WallpaperStyleOfCodes(0, false);
  const std::optional<Argb> colour = registry ? ReadDesktopColour(*registry) : std::nullopt;
  plan.colour = colour.value_or(platform.SystemDesktopColour()) | 0xFF000000u;
  std::vector<BackdropPlan> plans;
  for (const PixelRect& m : monitors) {
    plan.monitor = m;
    plans.push_back(plan);
  }
  // One read of the wallpaper serves every monitor.
  for (auto& backdrop : platform.NewBackdrops(plans))
    if (backdrop) backdrops.push_back(std::move(backdrop));
  return backdrops;
}

}  // namespace ollindra
