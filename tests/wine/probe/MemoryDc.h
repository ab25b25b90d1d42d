// A width x height 32-bit top-down DIB selected into a memory DC, filled with
// one colour, for tests that draw into it and read the pixels back as
// 0x00RRGGBB.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class MemoryDc {
 public:
  MemoryDc(int width, int height, std::uint32_t fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, dib_);
    if (bits_)
      for (int i = 0; i < width * height; ++i) bits_[i] = fill;
  }
  ~MemoryDc() {
    SelectObject(dc_, old_);
    DeleteObject(dib_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t Pixel(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }
  // Every pixel, row by row; none when the bitmap could not be made.
  std::vector<std::uint32_t> Pixels() const {
    if (!bits_) return {};
    GdiFlush();
    std::vector<std::uint32_t> pixels(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
    for (std::uint32_t& px : pixels) px &= 0xFFFFFF;
    return pixels;
  }
  // How many pixels show exactly rgb.
  int Count(std::uint32_t rgb) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Pixel(x, y) == rgb;
    return n;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP dib_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

// One 8-bit channel of 0x00RRGGBB: shift 0 blue, 8 green, 16 red.
inline int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
