// The user's wallpaper on Windows: the file SystemParametersInfo names, read
// by GDI+ (BMP, JPEG, PNG and the other formats it knows), and painted once
// into a monitor-sized bitmap where wallpaper/Wallpaper.h places it. The
// backdrop window (Win32BackdropWindow) only copies that bitmap to the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wallpaper/Wallpaper.h"
#include "engine/Surface.h"
#include "platform/win32/GdiplusFlat.h"

namespace ollindra::win32 {

// The wallpaper file of the user's settings (SPI_GETDESKWALLPAPER); empty
// when there is none.
std::wstring UserWallpaperPath();

// The wallpaper file's bytes, read through a handle that was checked first:
// nothing for a path that names a device (WallpaperPathNamesDevice), a file
// that cannot be opened for reading (missing, locked by another program), a
// handle that is not a disk file's (GetFileType: a pipe, a console, a
// character device), a file larger than the largest picture the backdrop
// takes on could need, or one whose header declares a size the backdrop
// refuses. It may take long (a share that does not answer): the backdrop
// calls it away from the window thread.
std::optional<std::vector<std::uint8_t>> ReadWallpaperFile(const std::wstring& path);

// A picture GDI+ has decoded from a file's bytes, which it keeps (GDI+ may
// read a picture's bytes again while it lives).
class WallpaperPicture {
 public:
  // Null when GDI+ cannot read the bytes, or its size is one
  // WallpaperSizeAcceptable refuses: the size the header declares is looked
  // at before GDI+ decodes anything, and the size GDI+ reports after.
  static std::unique_ptr<WallpaperPicture> Decode(const std::vector<std::uint8_t>& bytes);
  // ReadWallpaperFile, then Decode: null for an empty path too.
  static std::unique_ptr<WallpaperPicture> Load(const std::wstring& path);
  ~WallpaperPicture();
  WallpaperPicture(const WallpaperPicture&) = delete;
  WallpaperPicture& operator=(const WallpaperPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  GpImage* Native() const { return image_; }

 private:
  WallpaperPicture(IStream* stream, GpImage* image, int width, int height)
      : stream_(stream), image_(image), width_(width), height_(height) {}
  IStream* stream_;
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
