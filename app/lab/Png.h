// Writes a picture of 32-bit ARGB pixels (non-premultiplied, as the engine
// and the simulated screen hold them) as an 8-bit RGBA PNG file.
#pragma once

#include <string>
#include <vector>

#include "engine/Surface.h"

namespace ollindra::lab {

// A width x height picture, pixel (x, y) at index y * width + x.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Argb> pixels;

  Image() = default;
  Image(int w, int h, Argb fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Argb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void Set(int x, int y, Argb c) {
    if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = c;
  }
};

// Returns false and puts a one-line reason in *error when the file cannot be
// written (or the picture is empty or inconsistent).
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace ollindra::lab
