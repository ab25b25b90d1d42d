// GNOME's desktop background, read for the full-screen windows GNOME Shell
// shows on black: the shell draws nothing of the desktop beneath a
// full-screen window, so there the snow falls on the user's wallpaper,
// painted into the window's own buffer, as the locked Windows desktop lays
// it beneath the snow.
//
// The settings come from `gsettings get` (GLib's own tool, which every GNOME
// desktop has: gnome-shell depends on it), run with a fixed argument list
// and no shell, for at most a few seconds: it reads them as GNOME does
// (dconf, the schema's defaults and the distribution's overrides), with no
// GLib linked into the program. Its output is GVariant text.
//
// The rest is pure: the parsing, the choices, and the slideshow files GNOME
// takes as a picture (XML listing pictures by time and by size).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/Surface.h"
#include "wallpaper/Wallpaper.h"

namespace ollindra::wayland {

// Whether XDG_CURRENT_DESKTOP's list (names apart by ':') names GNOME, in
// any case: "GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME".
bool DesktopIsGnome(const char* currentDesktop);

// The string of a GVariant text: 'text' or "text", possibly typed ("@s
// 'text'"), with GLib's escapes (\\ \' \" \n \t \r \f \v \a \b \uXXXX
// \UXXXXXXXX, the code points as UTF-8). Blanks around it and a line end
// after it are allowed; nothing else.
std::optional<std::string> ParseVariantString(const std::string& text);

// What the background settings ask for. No style: "none", the colour alone.
struct GnomeBackground {
  std::string pictureUri;
  std::optional<WallpaperStyle> style = WallpaperStyle::Fill;  // GNOME's default, "zoom"
  Argb colour = 0xFF023C88u;                                   // GNOME's default primary-color
};

// picture-options: zoom Fill, scaled Fit, stretched Stretch, wallpaper
// Tile, centered Center, spanned Span; "none" is the colour alone. Nothing
// for any other word.
std::optional<std::optional<WallpaperStyle>> StyleOfPictureOptions(const std::string& word);

// '#rrggbb' (any case), alpha 255; GNOME's '#rgb' and '#rrrrggggbbbb' forms
// too. Nothing otherwise.
std::optional<Argb> ParseHexColour(const std::string& text);

// The local path of a file:// URI (an empty host or "localhost"), its
// %XX escapes decoded. Nothing for another scheme, a remote host, a query
// or fragment, a bad escape, an escaped NUL or a path not absolute.
std::optional<std::string> PathOfFileUri(const std::string& uri);

// A slideshow file's picture: the one shown at `now` by its start time and
// durations (a transition shows its "from" picture in its first half, its
// "to" in the second), or the first static one when it names no start
// time; among a picture's <size> variants the one nearest width x height.
// Nothing when the text is no slideshow or names no picture.
std::optional<std::string> SlideshowPicture(const std::string& xml, std::time_t now, int width, int height);

// Runs `gsettings get SCHEMA KEY` (found on PATH, run with the program's
// environment) and returns its output, or nothing when it cannot be run,
// fails, says too much or takes more than timeoutMs.
std::optional<std::string> RunGsettingsGet(const char* schema, const char* key, int timeoutMs);

// The user's background as gsettings tells it: picture-uri (picture-uri-dark
// when org.gnome.desktop.interface color-scheme is 'prefer-dark'),
// picture-options and primary-color; a setting that cannot be read keeps
// GNOME's default. color-shading-type is not read: gradients show as the
// primary colour alone.
GnomeBackground ReadGnomeBackground();

}  // namespace ollindra::wayland
