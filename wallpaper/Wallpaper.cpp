/*
 * Works out where a wallpaper picture lies on a monitor and which picture pixel shows at a given
 * point, and translates styles to and from number codes and names. PlaceWallpaper turns a style
 * and sizes into a rectangle measured from the monitor's own top left corner, and PicturePixelAt
 * takes that placement and reads points in the same coordinates. Separate checks judge a picture's
 * size and whether a path names a device. All of it is plain computation on the arguments, with no
 * shared mutable state.
 */
#include "wallpaper/Wallpaper.h"

#include <algorithm>

namespace ollindra {

// Sums are taken in 64 bits so that left + width cannot overflow an int. Boxes at -1920
// (1920x1080) and 0 (2560x1440), both with top 0, give left -1920, width 4480, height 1440.
PixelRect BoxAround(const std::vector<PixelRect>& rects) {
  if (rects.empty()) return PixelRect{};
  long long left = rects.front().left, top = rects.front().top;
  long long right = left + rects.front().width, bottom = top + rects.front().height;
  for (const PixelRect& r : rects) {
    left = std::min<long long>(left, r.left);
    top = std::min<long long>(top, r.top);
    right = std::max<long long>(right, static_cast<long long>(r.left) + r.width);
    bottom = std::max<long long>(bottom, static_cast<long long>(r.top) + r.height);
  }
  return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
}

namespace {

// No real screen comes near this; it keeps every offset and size the
// placement computes within an int, whatever sizes it is handed.
constexpr long long kMaxPlacedSide = 1LL << 30;

// The lower bound keeps a very thin picture visible: 10000x1 fitted into 100x100 would round to a
// height of 0, and gets 1 instead.
long long Clamped(long long side) { return std::clamp<long long>(side, 1, kMaxPlacedSide); }

// num / den to the nearest integer, halves up; both positive.
long long RoundedQuotient(long long num, long long den) { return (2 * num + den) / (2 * den); }

// A w x h box centred on a width x height area.
PixelRect Centred(long long width, long long height, long long w, long long h) {
  // A box larger than the area gets negative offsets, so it overhangs on both sides. Division
  // truncates toward zero: an odd spare pixel goes to the right or bottom.
  return PixelRect{static_cast<int>((width - w) / 2), static_cast<int>((height - h) / 2), static_cast<int>(w),
                   static_cast<int>(h)};
}

// Scaled so that it covers (cover) or lies inside (!cover) the area, shape
// kept, centred.
PixelRect Scaled(long long width, long long height, long long w, long long h, bool cover) {
  // width / w >= height / h: the area is relatively wider than the picture.
  const bool wider = width * h >= height * w;
  long long sw, sh;
  // For a 1920x1080 area and a 1000x1000 picture, wider is true: covering gives 1920x1920 at top
  // -420, fitting gives 1080x1080 at left 420. Callers cap the area at kMaxPlacedSide, so even the
  // doubled products in RoundedQuotient fit in 64 bits.
  if (wider == cover) {  // the widths match
    sw = width;
    sh = Clamped(RoundedQuotient(h * width, w));
  } else {  // the heights match
    sh = height;
    sw = Clamped(RoundedQuotient(w * height, h));
  }
  return Centred(width, height, sw, sh);
}

// The % operator keeps the dividend's sign, so points left of or above a tile's origin need the
// correction: -1 with m = 100 gives 99. m must be positive.
long long FloorMod(long long a, long long m) {
  const long long r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// The product is widened before multiplying, so the pixel count itself cannot overflow an int.
bool WallpaperSizeAcceptable(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxWallpaperSide && height <= kMaxWallpaperSide &&
         static_cast<long long>(width) * height <= kMaxWallpaperPixels;
}

WallpaperPlacement PlaceWallpaper(WallpaperStyle style, const PixelRect& monitor, const PixelRect& virtualScreen,
                                  int pictureWidth, int pictureHeight) {
  if (monitor.width <= 0 || monitor.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
  const long long width = std::min<long long>(monitor.width, kMaxPlacedSide);
  const long long height = std::min<long long>(monitor.height, kMaxPlacedSide);
  const long long w = pictureWidth, h = pictureHeight;
  switch (style) {
    case WallpaperStyle::Center:
      return {Centred(width, height, w, h), false};
    case WallpaperStyle::Tile:
      return {PixelRect{0, 0, pictureWidth, pictureHeight}, true};
    case WallpaperStyle::Stretch:
      return {PixelRect{0, 0, static_cast<int>(width), static_cast<int>(height)}, false};
    case WallpaperStyle::Fit:
      return {Scaled(width, height, w, h, false), false};
    case WallpaperStyle::Fill:
      return {Scaled(width, height, w, h, true), false};
    case WallpaperStyle::Span: {
      // Filled over the virtual screen, then seen from this monitor.
      const PixelRect& area =
          virtualScreen.width > 0 && virtualScreen.height > 0 ? virtualScreen : monitor;
      // For a 3840x1080 virtual screen at 0 and a picture of that size, a monitor at left 1920
      // gets left -1920 and so shows the right half. When the monitor itself is the area, the
      // offsets cancel and the result equals Fill.
      PixelRect r = Scaled(std::min<long long>(area.width, kMaxPlacedSide),
                           std::min<long long>(area.height, kMaxPlacedSide), w, h, true);
      r.left = static_cast<int>(std::clamp<long long>(
          static_cast<long long>(r.left) + area.left - monitor.left, -kMaxPlacedSide, kMaxPlacedSide));
      r.top = static_cast<int>(std::clamp<long long>(static_cast<long long>(r.top) + area.top - monitor.top,
                                                     -kMaxPlacedSide, kMaxPlacedSide));
      return {r, false};
    }
  }
  return {};
}

std::optional<PicturePoint> PicturePixelAt(const WallpaperPlacement& placement, int pictureWidth, int pictureHeight,
                                           int x, int y) {
  const PixelRect& r = placement.picture;
  if (r.width <= 0 || r.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return std::nullopt;
  long long dx = static_cast<long long>(x) - r.left;
  long long dy = static_cast<long long>(y) - r.top;
  // A tiled placement repeats without end, so every point finds a pixel; otherwise points outside
  // the rectangle yield nullopt.
  if (placement.tiled) {
    dx = FloorMod(dx, r.width);
    dy = FloorMod(dy, r.height);
  } else if (dx < 0 || dy < 0 || dx >= r.width || dy >= r.height) {
    return std::nullopt;
  }
  // The centre of the pixel, (d + 1/2), mapped back into the picture.
  const long long sx = (2 * dx + 1) * pictureWidth / (2LL * r.width);
  // A picture 4 pixels high drawn 2 high is sampled at rows 1 and 3; doubling both sides of the
  // fraction keeps the half pixel in integers.
  const long long sy = (2 * dy + 1) * pictureHeight / (2LL * r.height);
  return PicturePoint{static_cast<int>(std::min<long long>(sx, pictureWidth - 1)),
                      static_cast<int>(std::min<long long>(sy, pictureHeight - 1))};
}

// The tile flag counts only when the code is none of the four listed: 10 with the flag set is
// still Fill.
WallpaperStyle WallpaperStyleOfCodes(long long wallpaperStyle, bool tileWallpaper) {
  switch (wallpaperStyle) {
    case 2:
      return WallpaperStyle::Stretch;
    case 6:
      return WallpaperStyle::Fit;
    case 10:
      return WallpaperStyle::Fill;
    case 22:
      return WallpaperStyle::Span;
    default:
      return tileWallpaper ? WallpaperStyle::Tile : WallpaperStyle::Center;
  }
}

// Center and Tile share code 0 and differ only in the flag. WallpaperStyleOfCodes must map each
// pair back to the same style, so change both together.
WallpaperCodes WallpaperCodesOf(WallpaperStyle style) {
  switch (style) {
    case WallpaperStyle::Center:
      return {0, false};
    case WallpaperStyle::Tile:
      return {0, true};
    case WallpaperStyle::Stretch:
      return {2, false};
    case WallpaperStyle::Fit:
      return {6, false};
    case WallpaperStyle::Fill:
      return {10, false};
    case WallpaperStyle::Span:
      return {22, false};
  }
  return {};
}

namespace {

struct StyleName {
  WallpaperStyle style;
  const char* name;
};
// Serves lookups in both directions; a style without a row here would get an empty name and could
// not be found by name.
constexpr StyleName kStyleNames[] = {
    {WallpaperStyle::Center, "center"},   {WallpaperStyle::Tile, "tile"}, {WallpaperStyle::Stretch, "stretch"},
    {WallpaperStyle::Fit, "fit"},         {WallpaperStyle::Fill, "fill"}, {WallpaperStyle::Span, "span"},
};

}  // namespace

const char* WallpaperStyleName(WallpaperStyle style) {
  for (const StyleName& s : kStyleNames)
    if (s.style == style) return s.name;
  return "";
}

// The match is exact, case included: "Fill" is not found.
std::optional<WallpaperStyle> WallpaperStyleNamed(const std::string& name) {
  for (const StyleName& s : kStyleNames)
    if (name == s.name) return s.style;
  return std::nullopt;
}

namespace {

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool IsReservedDeviceName(const std::wstring& name) {
  std::wstring upper;
  for (wchar_t c : name) upper.push_back(AsciiUpper(c));
  for (const wchar_t* reserved : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
    if (upper == reserved) return true;
  // The length test keeps "COM10" from matching; the three codes after the plain digits are
  // superscript one, two and three.
  if (upper.size() == 4 && (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0)) {
    const wchar_t digit = upper[3];
    return (digit >= L'0' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
  }
  return false;
}

}  // namespace

// Judges the text alone, without opening anything. Slashes are unified first, so "//./" is caught
// like its backslash form.
bool WallpaperPathNamesDevice(const std::wstring& path) {
  std::wstring p = path;
  for (wchar_t& c : p)
    if (c == L'/') c = L'\\';
  if (p.compare(0, 4, L"\\\\.\\") == 0) return true;
  if (p.compare(0, 4, L"\\\\?\\") == 0 || p.compare(0, 4, L"\\??\\") == 0) {
    const std::wstring rest = p.substr(4);
    const bool drive = rest.size() >= 3 && ((AsciiUpper(rest[0]) >= L'A' && AsciiUpper(rest[0]) <= L'Z')) &&
                       rest[1] == L':' && rest[2] == L'\\';
    std::wstring head = rest.substr(0, 4);
    for (wchar_t& c : head) c = AsciiUpper(c);
    // A drive or UNC path behind the prefix is not refused here, but its last part still goes
    // through the name check below.
    if (!drive && head != L"UNC\\") return true;
  }
  // The last part, up to its first dot or colon, blanks after it dropped.
  const std::size_t slash = p.find_last_of(L"\\");
  std::wstring last = slash == std::wstring::npos ? p : p.substr(slash + 1);
  // A drive before it ("C:NUL") is not part of the name.
  if (slash == std::wstring::npos && last.size() >= 2 && last[1] == L':') last = last.substr(2);
  // "nul.txt" and "NUL .png" both reduce to the bare device name. Without a dot or colon the whole
  // part is kept.
  last = last.substr(0, last.find_first_of(L".:"));
  while (!last.empty() && last.back() == L' ') last.pop_back();
  return IsReservedDeviceName(last);
}

}  // namespace ollindra
