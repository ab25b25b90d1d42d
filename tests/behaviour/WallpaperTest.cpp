// Where each wallpaper style puts the picture on a monitor, which picture
// pixel shows where, and the style's registry codes and names.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/CasePrinting.h"
#include "wallpaper/Wallpaper.h"

namespace ollindra {

namespace {

constexpr PixelRect kWide1920{0, 0, 1920, 1080};
constexpr PixelRect kSquareish1280{0, 0, 1280, 1024};

struct PlaceCase {
  WallpaperStyle style;
  PixelRect monitor;
  int pictureWidth, pictureHeight;
  PixelRect picture;  // expected, in the monitor's pixels
  bool tiled;
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
  return os << WallpaperStyleName(c.style) << " " << c.pictureWidth << "x" << c.pictureHeight << " on "
            << c.monitor.width << "x" << c.monitor.height;
}

class PlaceWallpaperTest : public ::testing::TestWithParam<PlaceCase> {};

// One monitor, so the virtual screen is the monitor and span is fill.
TEST_P(PlaceWallpaperTest, PutsThePictureWhereTheStyleSays) {
  const PlaceCase& c = GetParam();
  const WallpaperPlacement p = PlaceWallpaper(c.style, c.monitor, c.monitor, c.pictureWidth, c.pictureHeight);
  EXPECT_EQ(p.picture, c.picture);
  EXPECT_EQ(p.tiled, c.tiled);
}

// Each style on two monitors (16:9 and 5:4) with a picture wider than either
// (800 x 200, 4:1) and one taller (300 x 600, 1:2).
INSTANTIATE_TEST_SUITE_P(
    StylesMonitorsPictures, PlaceWallpaperTest,
    ::testing::Values(
        // At its own size in the middle.
        PlaceCase{WallpaperStyle::Center, kWide1920, 800, 200, {560, 440, 800, 200}, false},
        PlaceCase{WallpaperStyle::Center, kWide1920, 300, 600, {810, 240, 300, 600}, false},
        PlaceCase{WallpaperStyle::Center, kSquareish1280, 800, 200, {240, 412, 800, 200}, false},
        PlaceCase{WallpaperStyle::Center, kSquareish1280, 300, 600, {490, 212, 300, 600}, false},
        // At its own size from the top-left corner, repeated.
        PlaceCase{WallpaperStyle::Tile, kWide1920, 800, 200, {0, 0, 800, 200}, true},
        PlaceCase{WallpaperStyle::Tile, kWide1920, 300, 600, {0, 0, 300, 600}, true},
        PlaceCase{WallpaperStyle::Tile, kSquareish1280, 800, 200, {0, 0, 800, 200}, true},
        PlaceCase{WallpaperStyle::Tile, kSquareish1280, 300, 600, {0, 0, 300, 600}, true},
        // The monitor's size whatever the shape.
        PlaceCase{WallpaperStyle::Stretch, kWide1920, 800, 200, {0, 0, 1920, 1080}, false},
        PlaceCase{WallpaperStyle::Stretch, kWide1920, 300, 600, {0, 0, 1920, 1080}, false},
        PlaceCase{WallpaperStyle::Stretch, kSquareish1280, 800, 200, {0, 0, 1280, 1024}, false},
        PlaceCase{WallpaperStyle::Stretch, kSquareish1280, 300, 600, {0, 0, 1280, 1024}, false},
        // Wholly inside: a wide picture takes the width (bands above and
        // below), a tall one the height (bands at the sides).
        PlaceCase{WallpaperStyle::Fit, kWide1920, 800, 200, {0, 300, 1920, 480}, false},
        PlaceCase{WallpaperStyle::Fit, kWide1920, 300, 600, {690, 0, 540, 1080}, false},
        PlaceCase{WallpaperStyle::Fit, kSquareish1280, 800, 200, {0, 352, 1280, 320}, false},
        PlaceCase{WallpaperStyle::Fit, kSquareish1280, 300, 600, {384, 0, 512, 1024}, false},
        // Covering: a wide picture takes the height and overhangs at the
        // sides, a tall one the width and overhangs above and below.
        PlaceCase{WallpaperStyle::Fill, kWide1920, 800, 200, {-1200, 0, 4320, 1080}, false},
        PlaceCase{WallpaperStyle::Fill, kWide1920, 300, 600, {0, -1380, 1920, 3840}, false},
        PlaceCase{WallpaperStyle::Fill, kSquareish1280, 800, 200, {-1408, 0, 4096, 1024}, false},
        PlaceCase{WallpaperStyle::Fill, kSquareish1280, 300, 600, {0, -768, 1280, 2560}, false},
        PlaceCase{WallpaperStyle::Span, kWide1920, 800, 200, {-1200, 0, 4320, 1080}, false},
        PlaceCase{WallpaperStyle::Span, kWide1920, 300, 600, {0, -1380, 1920, 3840}, false},
        PlaceCase{WallpaperStyle::Span, kSquareish1280, 800, 200, {-1408, 0, 4096, 1024}, false},
        PlaceCase{WallpaperStyle::Span, kSquareish1280, 300, 600, {0, -768, 1280, 2560}, false},
        // Rounding: 2000/3 = 666.7 gives 667, and the odd pixel of a centred
        // difference goes right and down (333 / 2 = 166).
        PlaceCase{WallpaperStyle::Fit, {0, 0, 1000, 1000}, 3, 2, {0, 166, 1000, 667}, false},
        PlaceCase{WallpaperStyle::Center, {0, 0, 10, 10}, 3, 3, {3, 3, 3, 3}, false},
        PlaceCase{WallpaperStyle::Center, {0, 0, 10, 10}, 15, 13, {-2, -1, 15, 13}, false},
        // A picture so thin that scaling leaves less than a pixel of it
        // still shows one row.
        PlaceCase{WallpaperStyle::Fit, {0, 0, 100, 100}, 16384, 1, {0, 49, 100, 1}, false},
        PlaceCase{WallpaperStyle::Fill, {0, 0, 100, 100}, 16384, 1, {-819150, 0, 1638400, 100}, false},
        // Nothing to place.
        PlaceCase{WallpaperStyle::Fill, {0, 0, 0, 1080}, 800, 200, {}, false},
        PlaceCase{WallpaperStyle::Tile, kWide1920, 0, 200, {}, false},
        PlaceCase{WallpaperStyle::Stretch, kWide1920, 800, -1, {}, false}));

// Span over two monitors (the second left of and above the primary): the
// picture fills the rectangle around both, and each shows its own part.
// The virtual screen: monitors left of and above the primary reach into
// negative coordinates; one monitor is its own box; none gives an empty one.
TEST(BoxAround, SpansEveryMonitor) {
  EXPECT_EQ(BoxAround({PixelRect{-1024, -100, 1024, 768}, PixelRect{0, 0, 1280, 800}}),
            (PixelRect{-1024, -100, 2304, 900}));
  EXPECT_EQ(BoxAround({PixelRect{0, 0, 1280, 800}, PixelRect{1280, 300, 1920, 1080}}), (PixelRect{0, 0, 3200, 1380}));
  EXPECT_EQ(BoxAround({PixelRect{0, 0, 640, 480}}), (PixelRect{0, 0, 640, 480}));
  EXPECT_EQ(BoxAround({}), PixelRect{});
}

TEST(PlaceWallpaper, SpanFillsTheVirtualScreenAndEachMonitorShowsItsPart) {
  const PixelRect primary{0, 0, 1280, 800};
  const PixelRect second{-1024, -100, 1024, 768};
  const PixelRect virtualScreen{-1024, -100, 2304, 900};
  EXPECT_EQ(PlaceWallpaper(WallpaperStyle::Span, primary, virtualScreen, 1152, 450).picture,
            (PixelRect{-1024, -100, 2304, 900}));
  EXPECT_EQ(PlaceWallpaper(WallpaperStyle::Span, second, virtualScreen, 1152, 450).picture,
            (PixelRect{0, 0, 2304, 900}));
  // The other styles look at their own monitor only.
  EXPECT_EQ(PlaceWallpaper(WallpaperStyle::Fill, second, virtualScreen, 1152, 450).picture,
            (PixelRect{-471, 0, 1966, 768}));
}

struct PixelCase {
  WallpaperPlacement placement;
  int pictureWidth, pictureHeight;
  int x, y;
  bool shows;
  int pictureX, pictureY;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.pictureWidth << "x" << c.pictureHeight << (c.placement.tiled ? " tiled at " : " at ") << c.placement.picture
      << ", pixel " << c.x << "," << c.y;
}

class PicturePixelAtTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PicturePixelAtTest, TakesThePixelNearestTheCentre) {
  const PixelCase& c = GetParam();
  const auto at = PicturePixelAt(c.placement, c.pictureWidth, c.pictureHeight, c.x, c.y);
  ASSERT_EQ(at.has_value(), c.shows);
  if (!at) return;
  EXPECT_EQ(at->x, c.pictureX);
  EXPECT_EQ(at->y, c.pictureY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePixelAtTest,
    ::testing::Values(
        // 2 x 2 doubled onto 4 x 4: each picture pixel covers a 2 x 2 block.
        PixelCase{{{0, 0, 4, 4}, false}, 2, 2, 0, 0, true, 0, 0},
        PixelCase{{{0, 0, 4, 4}, false}, 2, 2, 1, 1, true, 0, 0},
        PixelCase{{{0, 0, 4, 4}, false}, 2, 2, 2, 1, true, 1, 0},
        PixelCase{{{0, 0, 4, 4}, false}, 2, 2, 3, 3, true, 1, 1},
        // 4 x 4 halved onto 2 x 2: the pixel whose centre is nearest,
        // the later one on a tie (1 of 0..1, 3 of 2..3).
        PixelCase{{{0, 0, 2, 2}, false}, 4, 4, 0, 0, true, 1, 1},
        PixelCase{{{0, 0, 2, 2}, false}, 4, 4, 1, 1, true, 3, 3},
        // Shifted: a placement overhanging left shows the picture's middle.
        PixelCase{{{-2, 0, 6, 2}, false}, 6, 2, 0, 0, true, 2, 0},
        // Beside the picture: the colour.
        PixelCase{{{0, 300, 1920, 480}, false}, 800, 200, 5, 299, false, 0, 0},
        PixelCase{{{0, 300, 1920, 480}, false}, 800, 200, 5, 780, false, 0, 0},
        PixelCase{{{0, 300, 1920, 480}, false}, 800, 200, 1919, 779, true, 799, 199},
        // Tiles repeat in every direction, also left of and above the origin.
        PixelCase{{{0, 0, 3, 2}, true}, 3, 2, 7, 5, true, 1, 1},
        PixelCase{{{0, 0, 3, 2}, true}, 3, 2, -1, -1, true, 2, 1},
        PixelCase{{{1, 1, 3, 2}, true}, 3, 2, 0, 0, true, 2, 1},
        // An empty placement or picture shows nothing.
        PixelCase{{{0, 0, 0, 0}, false}, 3, 2, 0, 0, false, 0, 0},
        PixelCase{{{0, 0, 4, 4}, true}, 0, 2, 0, 0, false, 0, 0}));

TEST(WallpaperSize, TakesOnWhatFitsTheLimits) {
  EXPECT_TRUE(WallpaperSizeAcceptable(1, 1));
  EXPECT_TRUE(WallpaperSizeAcceptable(7680, 4320));
  EXPECT_TRUE(WallpaperSizeAcceptable(kMaxWallpaperSide, 4096));
  EXPECT_FALSE(WallpaperSizeAcceptable(0, 100));
  EXPECT_FALSE(WallpaperSizeAcceptable(100, -1));
  EXPECT_FALSE(WallpaperSizeAcceptable(kMaxWallpaperSide + 1, 1));
  EXPECT_FALSE(WallpaperSizeAcceptable(1, kMaxWallpaperSide + 1));
  EXPECT_FALSE(WallpaperSizeAcceptable(kMaxWallpaperSide, kMaxWallpaperSide));  // a gigabyte of pixels
}

struct CodesCase {
  long long wallpaperStyle;
  bool tile;
  WallpaperStyle style;
};
void PrintTo(const CodesCase& c, std::ostream* os) { *os << "style " << c.wallpaperStyle << (c.tile ? " tiled" : ""); }

class WallpaperCodesTest : public ::testing::TestWithParam<CodesCase> {};

TEST_P(WallpaperCodesTest, ReadsTheDesktopSettings) {
  EXPECT_EQ(WallpaperStyleOfCodes(GetParam().wallpaperStyle, GetParam().tile), GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(Codes, WallpaperCodesTest,
                         ::testing::Values(CodesCase{0, false, WallpaperStyle::Center},
                                           CodesCase{0, true, WallpaperStyle::Tile},
                                           CodesCase{2, false, WallpaperStyle::Stretch},
                                           CodesCase{6, false, WallpaperStyle::Fit},
                                           CodesCase{10, false, WallpaperStyle::Fill},
                                           CodesCase{22, false, WallpaperStyle::Span},
                                           // Tiling belongs to style 0 alone.
                                           CodesCase{10, true, WallpaperStyle::Fill},
                                           // Unknown numbers are 0.
                                           CodesCase{1, false, WallpaperStyle::Center},
                                           CodesCase{-6, true, WallpaperStyle::Tile},
                                           CodesCase{99999, false, WallpaperStyle::Center}));

TEST(WallpaperCodes, EachStyleRoundTripsThroughItsCodesAndItsName) {
  for (WallpaperStyle style : {WallpaperStyle::Center, WallpaperStyle::Tile, WallpaperStyle::Stretch,
                               WallpaperStyle::Fit, WallpaperStyle::Fill, WallpaperStyle::Span}) {
    const WallpaperCodes codes = WallpaperCodesOf(style);
    EXPECT_EQ(WallpaperStyleOfCodes(codes.wallpaperStyle, codes.tileWallpaper), style);
    EXPECT_EQ(WallpaperStyleNamed(WallpaperStyleName(style)), style);
  }
  EXPECT_FALSE(WallpaperStyleNamed("Fill").has_value());
  EXPECT_FALSE(WallpaperStyleNamed("").has_value());
}

// --- Paths that name a device ---------------------------------------------------

struct DevicePathCase {
  const wchar_t* path;
  bool device;
};
void PrintTo(const DevicePathCase& c, std::ostream* os) { *os << testing::Quoted(c.path); }

class WallpaperDevicePathTest : public ::testing::TestWithParam<DevicePathCase> {};

TEST_P(WallpaperDevicePathTest, KnowsADeviceByItsName) {
  EXPECT_EQ(WallpaperPathNamesDevice(GetParam().path), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WallpaperDevicePathTest,
    ::testing::Values(
        DevicePathCase{L"C:\\Users\\me\\Pictures\\wall.png", false}, DevicePathCase{L"", false},
        DevicePathCase{L"\\\\server\\share\\console.bmp", false}, DevicePathCase{L"C:\\com10.bmp", false},
        DevicePathCase{L"C:\\nul\\wall.png", false}, DevicePathCase{L"C:\\pictures\\annul.jpg", false},
        DevicePathCase{L"\\\\?\\C:\\wall.png", false}, DevicePathCase{L"\\\\?\\UNC\\host\\share\\a.bmp", false},
        DevicePathCase{L"\\\\10.255.255.1\\x\\a.bmp", false}, DevicePathCase{L"Z:\\tmp\\fifo", false},
        DevicePathCase{L"\\\\.\\NUL", true}, DevicePathCase{L"\\\\.\\pipe\\wall", true},
        DevicePathCase{L"//./COM1", true}, DevicePathCase{L"\\\\.\\C:\\wall.png", true},
        DevicePathCase{L"\\\\?\\GLOBALROOT\\Device\\Null", true}, DevicePathCase{L"\\??\\pipe\\x", true},
        DevicePathCase{L"COM1", true}, DevicePathCase{L"com9", true}, DevicePathCase{L"LPT1:", true},
        DevicePathCase{L"C:NUL", true}, DevicePathCase{L"C:\\Users\\me\\nul.bmp", true},
        DevicePathCase{L"D:/x/Aux.png", true}, DevicePathCase{L"C:\\CON .png", true},
        DevicePathCase{L"C:\\conout$", true}, DevicePathCase{L"C:\\prn.tar.gz", true},
        DevicePathCase{L"C:\\COM\u00B9.png", true}, DevicePathCase{L"C:\\lpt\u00B2", true},
        DevicePathCase{L"C:\\COM\u00B4.png", false}));

}  // namespace
}  // namespace ollindra
