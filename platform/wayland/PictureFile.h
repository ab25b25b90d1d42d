// A wallpaper picture read from a file: PNG (libpng) or JPEG (libjpeg), the
// two formats every GNOME desktop's wallpapers come in but SVG, for which
// there is no decoder here without GLib and cairo (the colour shows alone).
//
// The path comes from the user's settings: only a plain file is opened (a
// device or a pipe is refused before a byte is read, and opening never
// waits on one), and its header's size is checked against
// WallpaperSizeAcceptable before anything is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace ollindra::wayland {

// Straight (not premultiplied) ARGB, rows top down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Argb> pixels;
};

// The largest file read: a wallpaper beyond this is not one.
constexpr std::size_t kMaxPictureFileBytes = 256u * 1024 * 1024;

// Decodes PNG or JPEG bytes; nothing when they are neither, are broken, or
// declare a size WallpaperSizeAcceptable refuses.
std::optional<Picture> DecodePicture(const std::uint8_t* bytes, std::size_t count);

// Reads the plain file at `path` and decodes it; nothing otherwise (the
// reason in *why).
std::optional<Picture> ReadPictureFile(const std::string& path, std::string* why);

// The file's bytes, at most `limit`; nothing when it is not a plain file,
// cannot be read or is larger.
std::optional<std::string> ReadPlainFile(const std::string& path, std::size_t limit, std::string* why);

}  // namespace ollindra::wayland
