// Writes a picture of 32-bit ARGB pixels (non-premultiplied, as the engine
// and the simulated screen hold them) as an 8-bit RGBA PNG file, and reads
// any PNG file back into such a picture.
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

// Reads a PNG file of any colour type and depth into 8-bit ARGB (grey, a
// palette and transparency expanded; 16 bits a channel cut to 8). Returns
// false with a one-line reason in *error when the file is missing, is not a
// PNG, is damaged or cut short, or declares a picture wider or higher than
// maxSide or of more than maxPixels pixels (checked before any pixel is
// decoded).
bool ReadPng(const std::string& path, Image* image, std::string* error, int maxSide, long long maxPixels);

}  // namespace ollindra::lab
