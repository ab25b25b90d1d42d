// The size a picture file declares in its first bytes, found without decoding
// the picture: for BMP, PNG, GIF and JPEG files. The backdrop looks at it
// before a decoder is let near the file, so a file that claims an absurd size
// is turned away at once instead of being decoded for seconds, or failing
// only after gigabytes were asked for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ollindra {

enum class PictureFormat { Unknown, Bmp, Png, Gif, Jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  // False when the bytes end before the size (or, in a JPEG, before the
  // frame header), or the header is not well formed.
  bool sizeKnown = false;
  long long width = 0;
  long long height = 0;
};

// How many leading bytes of a file ReadPictureHeader needs at most: enough for
// the fixed headers, and for a JPEG's frame header behind the usual metadata
// segments (a larger preamble leaves the size unknown).
constexpr std::size_t kPictureHeaderBytes = 1 << 20;

// Reads the header from the first `count` bytes of a file. A BMP's height may
// be stored negative (rows top down): the size is its magnitude.
PictureHeader ReadPictureHeader(const std::uint8_t* bytes, std::size_t count);

}  // namespace ollindra
