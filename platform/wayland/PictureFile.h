// A wallpaper picture read from a file: PNG (libpng) and JPEG (libjpeg) here,
// the formats most wallpapers come in. Anything else (SVG, as Debian's
// default GNOME wallpapers are, WebP, TIFF, ...) is left to GNOME's own
// picture loaders: gdk-pixbuf-thumbnailer converts it to a PNG of the
// screen's size, run as a separate program, so that no GLib, cairo or
// librsvg is ever linked or loaded here. Without it the colour shows alone.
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

// How a file's bytes are read: by the decoders here when they begin as PNG
// or JPEG, whatever the name says (as GNOME looks at the bytes, not the
// name); by the converter when they are anything else; not at all when
// there are none.
enum class PictureRoad { Decoders, Converter, Neither };
PictureRoad RoadOfPicture(const std::uint8_t* bytes, std::size_t count);

// GNOME's converter, found on PATH, and how long it may take: a large SVG
// takes seconds.
constexpr const char* kPictureConverter = "gdk-pixbuf-thumbnailer";
constexpr int kPictureConverterTimeoutMs = 10000;

// The picture at `path` (absolute) converted by `converter` (run as
// `converter -s SIZE -- PATH OUTPUT`) into a private PNG, read, removed and
// decoded. The converter keeps the picture's aspect and makes its larger
// side `longestSide` (clamped to 16..8192), enlarging or shrinking.
std::optional<Picture> ConvertPicture(const std::string& path, int longestSide, const std::string& converter,
                                      std::string* why);

// Reads the plain file at `path` (absolute) and decodes it, through the
// converter when the decoders here cannot, for a screen whose larger side is
// `longestSide`; nothing otherwise (the reason in *why).
std::optional<Picture> ReadPictureFile(const std::string& path, int longestSide, std::string* why);

// The file's bytes, at most `limit`; nothing when it is not a plain file,
// cannot be read or is larger.
std::optional<std::string> ReadPlainFile(const std::string& path, std::size_t limit, std::string* why);

}  // namespace ollindra::wayland
