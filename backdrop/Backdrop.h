// The backdrop under the snow. The snow is meant to settle over the user's own
// desktop, but when the session locks on resume Windows starts the saver on a
// desktop of its own, "Screen-saver", where neither the user's windows nor the
// wallpaper are: the snow would fall on black. There the saver lays the
// user's wallpaper, in the user's style and over the user's desktop colour,
// in a window of its own beneath the snow, one per monitor. On the user's own
// desktop ("Default"), or when the name cannot be read, nothing changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wallpaper/Wallpaper.h"
#include "engine/Surface.h"
#include "platform/Platform.h"
#include "platform/Registry.h"

namespace ollindra {

constexpr const char* kUserDesktopName = "Default";
// The user's desktop settings, read only: the wallpaper's "WallpaperStyle"
// and "TileWallpaper", and the desktop colour "Background" ("R G B").
constexpr const char* kDesktopSettingsPath = "Control Panel\\Desktop";
constexpr const char* kColourSettingsPath = "Control Panel\\Colors";

// True on any desktop but the user's own. Desktop names compare without
// regard to ASCII case, as Windows compares them; an empty name (it could not
// be read) counts as the user's own.
bool DesktopNeedsBackdrop(const std::string& desktopName);

// The user's wallpaper style. A missing or unreadable value counts as 0, as
// for Windows: the picture centred (tiled when TileWallpaper is 1).
WallpaperStyle ReadWallpaperStyle(Registry& registry);

// The user's desktop colour, alpha 255; nothing when the value is missing or
// not three whole numbers 0..255 apart by blanks.
std::optional<Argb> ReadDesktopColour(Registry& registry);
std::optional<Argb> ParseRgbTriple(const std::string& text);

// The backdrops the saver lays on a desktop that needs them (at start, and
// anew when the monitors change), one for each monitor the platform lists,
// the primary's first; none on the user's own desktop.
std::vector<std::unique_ptr<BackdropWindow>> LayBackdrops(Platform& platform);

}  // namespace ollindra
