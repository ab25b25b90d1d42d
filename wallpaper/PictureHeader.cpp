#include "wallpaper/PictureHeader.h"

#include <cstring>

namespace ollindra {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t Little16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Little32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t Big16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
std::uint32_t Big32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

PictureHeader Sized(PictureFormat format, long long width, long long height) {
  PictureHeader h;
  h.format = format;
  h.sizeKnown = true;
  h.width = width;
  h.height = height;
  return h;
}

PictureHeader Unsized(PictureFormat format) {
  PictureHeader h;
  h.format = format;
  return h;
}

// BITMAPFILEHEADER (14 bytes), then an info header whose first field is its
// own size: 12 for the old core header (16-bit sides), 40 or more for the
// others (32-bit signed sides).
PictureHeader Bmp(const std::uint8_t* b, std::size_t n) {
  if (n < 18) return Unsized(PictureFormat::Bmp);
  const std::uint32_t infoSize = Little32(b + 14);
  if (infoSize == 12) {
    if (n < 22) return Unsized(PictureFormat::Bmp);
    return Sized(PictureFormat::Bmp, Little16(b + 18), Little16(b + 20));
  }
  if (infoSize < 40 || n < 26) return Unsized(PictureFormat::Bmp);
  const auto width = static_cast<std::int32_t>(Little32(b + 18));
  const auto height = static_cast<std::int32_t>(Little32(b + 22));
  const long long h = height;
  return Sized(PictureFormat::Bmp, width, h < 0 ? -h : h);
}

// The signature, then the IHDR chunk, which must come first: its length,
// its type, then the width and height, big-endian.
PictureHeader Png(const std::uint8_t* b, std::size_t n) {
  if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return Unsized(PictureFormat::Png);
  return Sized(PictureFormat::Png, Big32(b + 16), Big32(b + 20));
}

// "GIF87a" or "GIF89a", then the logical screen's size, little-endian.
PictureHeader Gif(const std::uint8_t* b, std::size_t n) {
  if (n < 10) return Unsized(PictureFormat::Gif);
  return Sized(PictureFormat::Gif, Little16(b + 6), Little16(b + 8));
}

// Segments after the start-of-image marker, each a marker (0xFF, a code)
// and, except for the few that stand alone, a big-endian length that counts
// itself. The first start-of-frame segment (codes C0..CF but for C4, C8 and
// CC, which are tables) holds the precision, then the height and width.
PictureHeader Jpeg(const std::uint8_t* b, std::size_t n) {
  std::size_t i = 2;
  for (;;) {
    while (i < n && b[i] == 0xFF && i + 1 < n && b[i + 1] == 0xFF) ++i;  // fill bytes
    if (i + 1 >= n || b[i] != 0xFF) return Unsized(PictureFormat::Jpeg);
    const std::uint8_t code = b[i + 1];
    i += 2;
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;  // no length
    if (code == 0xD9 || code == 0xDA) return Unsized(PictureFormat::Jpeg);  // end, or scan before any frame
    if (i + 2 > n) return Unsized(PictureFormat::Jpeg);
    const std::uint32_t length = Big16(b + i);
    if (length < 2) return Unsized(PictureFormat::Jpeg);
    const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (frame) {
      if (length < 7 || i + 7 > n) return Unsized(PictureFormat::Jpeg);
      return Sized(PictureFormat::Jpeg, Big16(b + i + 5), Big16(b + i + 3));
    }
    i += length;
  }
}

}  // namespace

PictureHeader ReadPictureHeader(const std::uint8_t* bytes, std::size_t count) {
  if (!bytes) return {};
  if (count >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return Bmp(bytes, count);
  if (count >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return Png(bytes, count);
  if (count >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
    return Gif(bytes, count);
  if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Jpeg(bytes, count);
  return {};
}

}  // namespace ollindra
