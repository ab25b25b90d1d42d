// A PNG file read back with libpng alone, so a test checks the pictures the
// lab writes without going through the lab's own reader.
#pragma once

#include <png.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace ollindra::testing {

struct PngPicture {
  unsigned width = 0, height = 0;
  std::vector<Argb> pixels;  // row by row from the top left; empty when unreadable
  Argb At(unsigned x, unsigned y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline PngPicture ReadPngPicture(const std::string& path) {
  PngPicture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return p;
  p.width = image.width;
  p.height = image.height;
  p.pixels.reserve(rgba.size() / 4);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    p.pixels.push_back(MakeArgb(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]));
  return p;
}

}  // namespace ollindra::testing
