// Where the user's wallpaper lands on one monitor, for each of the styles the
// Windows desktop offers. Pure arithmetic on sizes: the real saver draws the
// picture with GDI+ into the rectangle this gives, the simulated desktop with
// PicturePixelAt, so both put every style in the same place.
//
// Everything is in one monitor's own pixels: (0, 0) is its top-left corner.
// The monitor and the virtual screen (the rectangle around every monitor)
// are given in screen coordinates, so a layout of several monitors asks once
// per monitor; "span" is the one style that looks at the virtual screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Surface.h"

namespace ollindra {

enum class WallpaperStyle {
  Center,   // the picture at its own size, in the middle; cut off where larger
  Tile,     // the picture at its own size, repeated from the top-left corner
  Stretch,  // scaled to the monitor's size, shape not kept
  Fit,      // scaled to lie wholly inside, shape kept; the colour shows beside it
  Fill,     // scaled to cover the monitor, shape kept; what overhangs is cut off
  Span,     // as Fill, but over the virtual screen; each monitor shows its part
};

// The smallest rectangle around all of `rects` (the virtual screen around
// the monitors); empty for none.
PixelRect BoxAround(const std::vector<PixelRect>& rects);

// The picture drawn scaled to `picture` (in the monitor's pixels, possibly
// reaching past its edges, where it is cut off); tiled: repeated at that size
// in every direction from there. An empty `picture` draws nothing.
struct WallpaperPlacement {
  PixelRect picture;
  bool tiled = false;
  bool operator==(const WallpaperPlacement& o) const { return picture == o.picture && tiled == o.tiled; }
};

// The largest picture the backdrop takes on: a side of at most
// kMaxWallpaperSide and at most kMaxWallpaperPixels in all (256 MB as 32-bit
// pixels). A larger one is refused before it is decoded, and the desktop
// colour shows alone.
constexpr int kMaxWallpaperSide = 16384;
constexpr long long kMaxWallpaperPixels = 64LL * 1024 * 1024;
bool WallpaperSizeAcceptable(int width, int height);

// Whether a wallpaper path names a device rather than a file, by its words
// alone, before anything is opened: the device namespace ("\\.\...", and
// "\\?\..." or "\??\..." unless a drive or "UNC" follows), and a last
// part that is a reserved device name (CON, PRN, AUX, NUL, COM0-COM9,
// LPT0-LPT9 with the superscripts 1-3 too, CONIN$, CONOUT$, CLOCK$), with
// any extension, blanks or stream after it ("nul.bmp", "COM1: "), in any
// case and in any folder. "/" counts as "\". Opening such a path may wait
// on a device, or give bytes that never end.
bool WallpaperPathNamesDevice(const std::wstring& path);

// The placement of a pictureWidth x pictureHeight picture on `monitor`.
// Scaled sizes are rounded to the nearest pixel (halves up) and are at least
// 1; a picture centred on a monitor of another size leaves the odd pixel of
// the difference on the right and at the bottom (the offset is the
// difference halved, truncated toward zero). Tiles start at the monitor's
// top-left corner. A monitor or a picture without pixels gives an empty
// placement.
WallpaperPlacement PlaceWallpaper(WallpaperStyle style, const PixelRect& monitor, const PixelRect& virtualScreen,
                                  int pictureWidth, int pictureHeight);

// The picture's pixel that shows at the monitor's pixel (x, y): the nearest
// to the pixel's centre as the picture is scaled, or nothing where the
// picture does not reach (the desktop colour shows there).
struct PicturePoint {
  int x = 0;
  int y = 0;
};
std::optional<PicturePoint> PicturePixelAt(const WallpaperPlacement& placement, int pictureWidth, int pictureHeight,
                                           int x, int y);

// The style of the desktop settings' "WallpaperStyle" and "TileWallpaper"
// values: 0 centre (tile when TileWallpaper is 1), 2 stretch, 6 fit,
// 10 fill, 22 span. Any other number counts as 0, as Windows treats it.
WallpaperStyle WallpaperStyleOfCodes(long long wallpaperStyle, bool tileWallpaper);
// The inverse: the values that select `style`.
struct WallpaperCodes {
  int wallpaperStyle = 0;
  bool tileWallpaper = false;
};
WallpaperCodes WallpaperCodesOf(WallpaperStyle style);

// The names the lab uses: "center", "tile", "stretch", "fit", "fill", "span".
const char* WallpaperStyleName(WallpaperStyle style);
std::optional<WallpaperStyle> WallpaperStyleNamed(const std::string& name);

}  // namespace ollindra
