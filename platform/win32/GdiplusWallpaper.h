// The user's wallpaper on Windows: the file SystemParametersInfo names, read
// by GDI+ (BMP, JPEG, PNG and the other formats it knows), and painted once
// into a monitor-sized bitmap where backdrop/Wallpaper.h places it. The
// backdrop window (Win32BackdropWindow) only copies that bitmap to the screen.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "backdrop/Wallpaper.h"
#include "engine/Surface.h"
#include "platform/win32/GdiplusFlat.h"

namespace ollindra::win32 {

// The wallpaper file of the user's settings (SPI_GETDESKWALLPAPER); empty
// when there is none.
std::wstring UserWallpaperPath();

// A picture GDI+ has read from a file; the file stays locked while it lives.
class WallpaperPicture {
 public:
  // Null when the path is empty, there is no such file, GDI+ cannot read it,
  // or its size is one WallpaperSizeAcceptable refuses: the size the file's
  // header declares is looked at before GDI+ decodes anything, and the size
  // GDI+ reports after.
  static std::unique_ptr<WallpaperPicture> Load(const std::wstring& path);
  ~WallpaperPicture();
  WallpaperPicture(const WallpaperPicture&) = delete;
  WallpaperPicture& operator=(const WallpaperPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  GpImage* Native() const { return image_; }

 private:
  WallpaperPicture(GpImage* image, int width, int height) : image_(image), width_(width), height_(height) {}
  GpImage* image_;
  int width_;
  int height_;
};

// Paints a width x height backdrop into dc with its top-left corner at
// (0, 0): the colour everywhere (alpha ignored), then, when there is a
// picture, the picture where the placement says, scaled with GDI+'s best
// interpolation (whole pixels for the unscaled styles) and composited by its
// own alpha.
void PaintBackdrop(HDC dc, int width, int height, Argb colour, const WallpaperPicture* picture,
                   const WallpaperPlacement& placement);

// A width x height 32-bit bitmap selected into a memory device context: the
// backdrop as painted once, for the window to copy from. Dc() is null when
// the system could not make it (a monitor too large for the memory left).
class BackdropBitmap {
 public:
  BackdropBitmap(int width, int height);
  ~BackdropBitmap();
  BackdropBitmap(const BackdropBitmap&) = delete;
  BackdropBitmap& operator=(const BackdropBitmap&) = delete;

  HDC Dc() const { return bitmap_ ? dc_ : nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace ollindra::win32
