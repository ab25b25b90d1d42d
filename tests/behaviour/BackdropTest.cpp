// The backdrop on the simulated desktop: laid only on a desktop that is not
// the user's own, each wallpaper style where it belongs, the user's colour
// around it, and the wipe putting the wallpaper back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backdrop/Backdrop.h"
#include "platform/sim/SimControls.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/CasePrinting.h"
#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

constexpr Argb kBlack = MakeArgb(255, 0, 0, 0);
constexpr Argb kUserColour = MakeArgb(255, 10, 20, 30);
constexpr Argb kSystemColour = MakeArgb(255, 58, 110, 165);
constexpr const char* kWallpaper = "C:\\Users\\me\\Pictures\\wall.png";

// A picture whose every pixel tells where it comes from: red its column,
// green its row (both under 256 here), blue a marker the colours above lack.
constexpr int kMarker = 200;
sim::SimPicture CoordinatePicture(int width, int height) {
  sim::SimPicture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(MakeArgb(255, x, y, kMarker));
  return p;
}

// A saver started as Windows starts one that locks the session: on a desktop
// of its own that shows black, with the user's wallpaper settings in the
// registry and the picture files in `files`.
struct BackdropRig : SaverRig {
  std::map<std::string, sim::SimPicture> files;

  BackdropRig(int width, int height, const std::string& desktopName = "Screen-saver")
      : SaverRig(width, height, [](int, int) { return kBlack; }) {
    desk.SetDesktopName(desktopName);
    desk.SetSystemDesktopColour(kSystemColour);
    desk.SetPictureReader([this](const std::string& path) -> std::optional<sim::SimPicture> {
      const auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    });
  }
  // The saver goes before the files its picture reader reads.
  ~BackdropRig() { saver.reset(); }

  void SetStyle(WallpaperStyle style) {
    const WallpaperCodes codes = WallpaperCodesOf(style);
    desk.Reg().SetString(kDesktopSettingsPath, "WallpaperStyle", std::to_string(codes.wallpaperStyle));
    desk.Reg().SetString(kDesktopSettingsPath, "TileWallpaper", codes.tileWallpaper ? "1" : "0");
  }
  void SetWallpaper(sim::SimPicture picture) {
    files[kWallpaper] = std::move(picture);
    desk.SetWallpaper(kWallpaper);
  }
};

// --- Which desktops get one -------------------------------------------------

struct DesktopCase {
  const char* name;
  bool backdrop;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const DesktopCase& c, std::ostream* os) { *os << testing::Quoted(c.name); }

class DesktopNameTest : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopNameTest, OnlyADesktopOtherThanTheUsersOwnGetsABackdrop) {
  BackdropRig rig(64, 40, GetParam().name);
  rig.SetStyle(WallpaperStyle::Stretch);
  rig.SetWallpaper(CoordinatePicture(8, 5));
  SaverWindow& saver = rig.Start();
  EXPECT_EQ(static_cast<int>(saver.Backdrops().size()), GetParam().backdrop ? 1 : 0);
  EXPECT_EQ(rig.desk.LiveBackdrops(), GetParam().backdrop ? 1 : 0);
  if (!GetParam().backdrop) {
    // On the user's own desktop the saver does not even look at the user's
    // desktop settings, and the screen shows what it showed.
    for (const RegistryOpenRecord& open : rig.desk.Reg().Opens()) EXPECT_EQ(open.path, kSettingsKeyPath);
    EXPECT_EQ(rig.desk.ScreenshotPixel(10, 10), kBlack);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopNameTest,
                         ::testing::Values(DesktopCase{"Default", false}, DesktopCase{"default", false},
                                           DesktopCase{"DEFAULT", false},
                                           DesktopCase{"", false},  // the name could not be read
                                           DesktopCase{"Screen-saver", true}, DesktopCase{"Winlogon", true},
                                           DesktopCase{"Default2", true}));

// --- Each style where it belongs ---------------------------------------------

struct StyleCase {
  WallpaperStyle style;
  int screenWidth, screenHeight;
  int pictureWidth, pictureHeight;
  PixelRect picture;  // where the picture lies on the screen
};

std::ostream& operator<<(std::ostream& os, const StyleCase& c) {
  return os << WallpaperStyleName(c.style) << " " << c.pictureWidth << "x" << c.pictureHeight << " on "
            << c.screenWidth << "x" << c.screenHeight;
}

class BackdropStyleTest : public ::testing::TestWithParam<StyleCase> {};

// Every pixel of the screen, at start: inside the picture's rectangle (or
// anywhere, tiled) the picture pixel nearest the pixel's centre as the
// picture is scaled; elsewhere the user's colour.
TEST_P(BackdropStyleTest, ShowsThePictureWhereTheStyleSaysAndTheColourAround) {
  const StyleCase& c = GetParam();
  BackdropRig rig(c.screenWidth, c.screenHeight);
  rig.SetStyle(c.style);
  rig.SetWallpaper(CoordinatePicture(c.pictureWidth, c.pictureHeight));
  rig.desk.Reg().SetString(kColourSettingsPath, "Background", "10 20 30");
  SaverWindow& saver = rig.Start();
  ASSERT_EQ(saver.Backdrops().size(), 1u);
  EXPECT_TRUE(saver.Backdrops()[0]->ShowsPicture());

  const bool tiled = c.style == WallpaperStyle::Tile;
  const PixelRect& r = c.picture;
  int pictureShown = 0, colourShown = 0, wrong = 0;
  for (int y = 0; y < c.screenHeight; ++y)
    for (int x = 0; x < c.screenWidth; ++x) {
      const Argb shown = rig.desk.ScreenshotPixel(x, y);
      double dx = x - r.left, dy = y - r.top;
      if (tiled) {
        dx = std::fmod(dx, r.width);
        dy = std::fmod(dy, r.height);
      }
      if (dx < 0 || dy < 0 || dx >= r.width || dy >= r.height) {
        ++colourShown;
        wrong += shown != kUserColour;
        continue;
      }
      ++pictureShown;
      const int px = static_cast<int>(std::floor((dx + 0.5) * c.pictureWidth / r.width));
      const int py = static_cast<int>(std::floor((dy + 0.5) * c.pictureHeight / r.height));
      if (shown != MakeArgb(255, px, py, kMarker)) {
        if (wrong < 5) ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown;
        ++wrong;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(pictureShown, 0);
  // Fit and centre leave bands of colour; the others cover the screen.
  const bool bands = c.style == WallpaperStyle::Center || c.style == WallpaperStyle::Fit;
  EXPECT_EQ(colourShown > 0, bands);
}

// Two screens (16:9 and 5:4) and two pictures, one wider (200 x 50, 4:1) and
// one taller (75 x 150, 1:2) than either.
INSTANTIATE_TEST_SUITE_P(
    StylesScreensPictures, BackdropStyleTest,
    ::testing::Values(
        StyleCase{WallpaperStyle::Center, 480, 270, 200, 50, {140, 110, 200, 50}},
        StyleCase{WallpaperStyle::Center, 480, 270, 75, 150, {202, 60, 75, 150}},
        StyleCase{WallpaperStyle::Center, 320, 256, 200, 50, {60, 103, 200, 50}},
        StyleCase{WallpaperStyle::Center, 320, 256, 75, 150, {122, 53, 75, 150}},
        StyleCase{WallpaperStyle::Tile, 480, 270, 200, 50, {0, 0, 200, 50}},
        StyleCase{WallpaperStyle::Tile, 480, 270, 75, 150, {0, 0, 75, 150}},
        StyleCase{WallpaperStyle::Tile, 320, 256, 200, 50, {0, 0, 200, 50}},
        StyleCase{WallpaperStyle::Tile, 320, 256, 75, 150, {0, 0, 75, 150}},
        StyleCase{WallpaperStyle::Stretch, 480, 270, 200, 50, {0, 0, 480, 270}},
        StyleCase{WallpaperStyle::Stretch, 480, 270, 75, 150, {0, 0, 480, 270}},
        StyleCase{WallpaperStyle::Stretch, 320, 256, 200, 50, {0, 0, 320, 256}},
        StyleCase{WallpaperStyle::Stretch, 320, 256, 75, 150, {0, 0, 320, 256}},
        StyleCase{WallpaperStyle::Fit, 480, 270, 200, 50, {0, 75, 480, 120}},
        StyleCase{WallpaperStyle::Fit, 480, 270, 75, 150, {172, 0, 135, 270}},
        StyleCase{WallpaperStyle::Fit, 320, 256, 200, 50, {0, 88, 320, 80}},
        StyleCase{WallpaperStyle::Fit, 320, 256, 75, 150, {96, 0, 128, 256}},
        StyleCase{WallpaperStyle::Fill, 480, 270, 200, 50, {-300, 0, 1080, 270}},
        StyleCase{WallpaperStyle::Fill, 480, 270, 75, 150, {0, -345, 480, 960}},
        StyleCase{WallpaperStyle::Fill, 320, 256, 200, 50, {-352, 0, 1024, 256}},
        StyleCase{WallpaperStyle::Fill, 320, 256, 75, 150, {0, -192, 320, 640}},
        // One screen: the virtual screen is the screen, and span is fill.
        StyleCase{WallpaperStyle::Span, 480, 270, 200, 50, {-300, 0, 1080, 270}},
        StyleCase{WallpaperStyle::Span, 480, 270, 75, 150, {0, -345, 480, 960}},
        StyleCase{WallpaperStyle::Span, 320, 256, 200, 50, {-352, 0, 1024, 256}},
        StyleCase{WallpaperStyle::Span, 320, 256, 75, 150, {0, -192, 320, 640}}));

TEST(Backdrop, ThePlanCoversThePrimaryScreenInTheUsersStyleAndColour) {
  BackdropRig rig(800, 600);
  rig.SetStyle(WallpaperStyle::Fit);
  rig.desk.Reg().SetString(kColourSettingsPath, "Background", "10 20 30");
  rig.Start();
  const std::vector<BackdropPlan> plans = rig.desk.BackdropPlans();
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].monitor, (PixelRect{0, 0, 800, 600}));
  EXPECT_EQ(plans[0].virtualScreen, (PixelRect{0, 0, 800, 600}));
  EXPECT_EQ(plans[0].style, WallpaperStyle::Fit);
  EXPECT_EQ(plans[0].colour, kUserColour);
}

// --- The colour, and pictures that cannot be shown -----------------------------

struct ColourCase {
  std::optional<std::string> background;  // the "Background" value; none: missing
  Argb colour;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << (c.background ? testing::Quoted(*c.background) : std::string("missing"));
}

class BackdropColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(BackdropColourTest, TheUsersColourElseTheSystemsShowsWithoutAWallpaper) {
  BackdropRig rig(40, 30);
  if (GetParam().background) rig.desk.Reg().SetString(kColourSettingsPath, "Background", *GetParam().background);
  SaverWindow& saver = rig.Start();
  ASSERT_EQ(saver.Backdrops().size(), 1u);
  EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(rig.desk.ScreenshotPixel(x, y), GetParam().colour) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Values, BackdropColourTest,
                         ::testing::Values(ColourCase{"10 20 30", kUserColour},
                                           ColourCase{"  10   20 30 ", kUserColour},
                                           ColourCase{std::nullopt, kSystemColour},
                                           ColourCase{"10,20,30", kSystemColour},
                                           ColourCase{"10 20 300", kSystemColour},
                                           ColourCase{"10 20", kSystemColour},
                                           ColourCase{"", kSystemColour}));

// What a reader hands back that the real loader would refuse: the colour.
TEST(Backdrop, APictureOfNoSizeOrTooLargeOrInconsistentShowsTheColourAlone) {
  const sim::SimPicture pictures[] = {
      {0, 0, {}},
      {kMaxWallpaperSide + 1, 1, std::vector<Argb>(kMaxWallpaperSide + 1, MakeArgb(255, 255, 0, 0))},
      {4, 4, std::vector<Argb>(15, MakeArgb(255, 255, 0, 0))},
  };
  for (const sim::SimPicture& picture : pictures) {
    BackdropRig rig(40, 30);
    rig.SetStyle(WallpaperStyle::Stretch);
    rig.SetWallpaper(picture);
    SaverWindow& saver = rig.Start();
    ASSERT_EQ(saver.Backdrops().size(), 1u);
    EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture()) << picture.width << "x" << picture.height;
    EXPECT_EQ(rig.desk.ScreenshotPixel(20, 15), kSystemColour);
  }
}

TEST(Backdrop, AWallpaperFileThatCannotBeReadShowsTheColourAlone) {
  BackdropRig rig(40, 30);
  rig.desk.SetWallpaper("C:\\nowhere.png");  // the reader knows no such file
  SaverWindow& saver = rig.Start();
  EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture());
  EXPECT_EQ(rig.desk.ScreenshotPixel(0, 0), kSystemColour);
}

// Translucent pixels of the picture are laid over the colour.
TEST(Backdrop, APicturesAlphaBlendsOverTheColour) {
  BackdropRig rig(2, 1);
  rig.SetStyle(WallpaperStyle::Stretch);
  rig.desk.SetSystemDesktopColour(MakeArgb(255, 0, 0, 0));
  rig.SetWallpaper({2, 1, {MakeArgb(0, 255, 255, 255), MakeArgb(128, 255, 255, 255)}});
  rig.Start();
  EXPECT_EQ(rig.desk.ScreenshotPixel(0, 0), MakeArgb(255, 0, 0, 0));
  EXPECT_EQ(rig.desk.ScreenshotPixel(1, 0), MakeArgb(255, 128, 128, 128));
}

// --- The read of the picture ------------------------------------------------------

// A read that takes its time: the colour first, the snow and the keys at
// once, and the picture when it comes, pixel for pixel what an immediate read
// shows, wiped back to by the exit.
TEST(BackdropRead, ASlowReadShowsTheColourFirstAndAnswersKeysMeanwhile) {
  BackdropRig now(64, 40);
  now.SetStyle(WallpaperStyle::Stretch);
  now.SetWallpaper(CoordinatePicture(16, 10));
  now.Start();
  const std::vector<Argb> pictured = now.desk.Screenshot();

  BackdropRig rig(64, 40);
  rig.SetStyle(WallpaperStyle::Stretch);
  rig.SetWallpaper(CoordinatePicture(16, 10));
  rig.desk.SetWallpaperReadsHeld(true);
  SaverWindow& saver = rig.Start();
  ASSERT_EQ(saver.Backdrops().size(), 1u);
  EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture());
  EXPECT_EQ(rig.desk.PendingWallpaperReads(), 1);
  EXPECT_EQ(rig.desk.WallpaperReads(), 0);
  EXPECT_EQ(rig.desk.Screenshot(), std::vector<Argb>(64 * 40, kSystemColour));

  rig.desk.AdvanceMs(500);
  EXPECT_GT(rig.Field().Phase + rig.Field().CurRow + rig.Field().CurCol, 0);  // the snow runs
  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(saver.ExitPending());
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);

  ASSERT_TRUE(rig.desk.FinishWallpaperRead());
  EXPECT_TRUE(saver.Backdrops()[0]->ShowsPicture());
  EXPECT_EQ(rig.desk.WallpaperReads(), 1);
  EXPECT_FALSE(rig.desk.FinishWallpaperRead());
  // Below the strip the picture shows at once.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(rig.desk.ScreenshotPixel(x, 39), pictured[39 * 64 + x]) << x;
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 10000));
  EXPECT_EQ(rig.desk.Screenshot(), pictured);
}

// A read the monitors' change made pointless: the backdrops it was for are
// gone, so its end shows nothing; the new backdrops wait for their own.
TEST(BackdropRead, AReadForBackdropsThatAreGoneChangesNothing) {
  BackdropRig rig(64, 40);
  rig.SetStyle(WallpaperStyle::Stretch);
  rig.SetWallpaper(CoordinatePicture(16, 10));
  rig.desk.SetWallpaperReadsHeld(true);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(100);
  rig.desk.SetMonitors({PixelRect{0, 0, 80, 50}});
  ASSERT_EQ(saver.Backdrops().size(), 1u);
  EXPECT_EQ(rig.desk.PendingWallpaperReads(), 2);
  ASSERT_TRUE(rig.desk.FinishWallpaperRead());
  EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture());
  ASSERT_TRUE(rig.desk.FinishWallpaperRead());
  EXPECT_TRUE(saver.Backdrops()[0]->ShowsPicture());
  EXPECT_EQ(rig.desk.ScreenshotPixel(79, 49), MakeArgb(255, 15, 9, kMarker));
}

// A path that names a device is never read: the colour alone, held read or
// not, and the saver runs and ends as ever.
TEST(BackdropRead, ADevicesPathIsNeverReadAndTheColourShows) {
  for (const char* path : {R"(\\.\NUL)", "COM1", R"(C:\Users\me\nul.bmp)", R"(\\.\pipe\wall)", "//./PhysicalDrive0",
                           R"(\\?\GLOBALROOT\Device\Null)", "lpt1:", R"(C:\Pictures\CON .png)"}) {
    for (const bool held : {false, true}) {
      BackdropRig rig(40, 30);
      rig.files[path] = CoordinatePicture(4, 4);
      rig.desk.SetWallpaper(path);
      rig.desk.SetWallpaperReadsHeld(held);
      SaverWindow& saver = rig.Start();
      rig.desk.FinishWallpaperRead();
      ASSERT_EQ(saver.Backdrops().size(), 1u);
      EXPECT_FALSE(saver.Backdrops()[0]->ShowsPicture()) << path;
      EXPECT_EQ(rig.desk.WallpaperReads(), 0) << path;
      EXPECT_EQ(rig.desk.ScreenshotPixel(20, 15), kSystemColour) << path;
      rig.desk.AdvanceMs(200);
      rig.desk.PressKey(Key::Escape);
      EXPECT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 10000)) << path;
    }
  }
}

// --- The style settings as stored ------------------------------------------------

struct StoredStyleCase {
  std::optional<RegistryValue> wallpaperStyle;
  std::optional<RegistryValue> tileWallpaper;
  WallpaperStyle style;
};
// A stored value as the registry editor would show it, a long text cut short.
std::string Shown(const std::optional<RegistryValue>& v) {
  if (!v) return "missing";
  if (v->type == kRegDword && v->data.size() == 4)
    return "dword " + std::to_string(v->data[0] | v->data[1] << 8 | v->data[2] << 16 | v->data[3] << 24);
  if (v->type != kRegSz) return "type " + std::to_string(v->type);
  std::string text(v->data.begin(), v->data.end());
  if (!text.empty() && text.back() == '\0') text.pop_back();
  if (text.size() > 16) return testing::Quoted(text.substr(0, 12)) + "... (" + std::to_string(text.size()) + ")";
  return testing::Quoted(text);
}
void PrintTo(const StoredStyleCase& c, std::ostream* os) {
  *os << "style " << Shown(c.wallpaperStyle) << ", tile " << Shown(c.tileWallpaper);
}

RegistryValue Sz(const std::string& text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return {kRegSz, data};
}
RegistryValue Dword(std::uint32_t v) {
  return {kRegDword, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                      static_cast<std::uint8_t>(v >> 24)}};
}

class StoredStyleTest : public ::testing::TestWithParam<StoredStyleCase> {};

TEST_P(StoredStyleTest, ReadsTheUsersStyleAndTakesAnythingElseAsCentred) {
  MemoryRegistry reg;
  const StoredStyleCase& c = GetParam();
  reg.CreateKey(kDesktopSettingsPath);
  if (c.wallpaperStyle) reg.SetValue(kDesktopSettingsPath, "WallpaperStyle", c.wallpaperStyle->type, c.wallpaperStyle->data);
  if (c.tileWallpaper) reg.SetValue(kDesktopSettingsPath, "TileWallpaper", c.tileWallpaper->type, c.tileWallpaper->data);
  EXPECT_EQ(ReadWallpaperStyle(reg), c.style);
  EXPECT_EQ(reg.OpenKeyCount(), 0);
  EXPECT_TRUE(reg.Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredStyleTest,
    ::testing::Values(StoredStyleCase{Sz("10"), Sz("0"), WallpaperStyle::Fill},
                      StoredStyleCase{Sz("0"), Sz("1"), WallpaperStyle::Tile},
                      StoredStyleCase{Sz("22"), std::nullopt, WallpaperStyle::Span},
                      StoredStyleCase{Sz(" 2 "), std::nullopt, WallpaperStyle::Stretch},
                      StoredStyleCase{Dword(6), Dword(0), WallpaperStyle::Fit},
                      StoredStyleCase{std::nullopt, Sz("1"), WallpaperStyle::Tile},
                      StoredStyleCase{std::nullopt, std::nullopt, WallpaperStyle::Center},
                      StoredStyleCase{Sz("fill"), std::nullopt, WallpaperStyle::Center},
                      StoredStyleCase{Sz("-10"), std::nullopt, WallpaperStyle::Center},
                      StoredStyleCase{Sz("1000000000000"), std::nullopt, WallpaperStyle::Center},
                      StoredStyleCase{Sz(std::string(100, '1')), std::nullopt, WallpaperStyle::Center},  // too long
                      StoredStyleCase{RegistryValue{kRegBinary, {10}}, std::nullopt, WallpaperStyle::Center},
                      StoredStyleCase{Sz("10"), Sz("yes"), WallpaperStyle::Fill}));

TEST(Backdrop, AMissingSettingsKeyMeansCentredAndTheSystemColour) {
  MemoryRegistry reg;
  EXPECT_EQ(ReadWallpaperStyle(reg), WallpaperStyle::Center);
  EXPECT_EQ(ReadDesktopColour(reg), std::nullopt);
  EXPECT_FALSE(reg.HasKey(kDesktopSettingsPath));  // nothing is made
  EXPECT_FALSE(reg.HasKey(kColourSettingsPath));
}

// --- The wipe puts the wallpaper back ------------------------------------------------

TEST(Backdrop, TheWipeRestoresTheBackdropExactly) {
  BackdropRig rig(640, 400);
  rig.SetStyle(WallpaperStyle::Fit);
  rig.SetWallpaper(CoordinatePicture(160, 200));
  SaverWindow& saver = rig.Start();
  const std::vector<Argb> backdrop = rig.desk.Screenshot();

  rig.desk.AdvanceMs(4000);
  ASSERT_NE(rig.desk.Screenshot(), backdrop) << "no snow fell";

  saver.UpScreen(saver.Monitors().At(0));  // a new layout and a wipe
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  rig.desk.AdvanceUntil(
      [&] {
        return saver.Monitors().Leader().CurrentStrip() && saver.Monitors().Leader().CurrentStrip()->Top() >= 200;
      },
      10000);
  // Above the strip the wallpaper is back, row for row.
  const std::vector<Argb> halfway = rig.desk.Screenshot();
  const int top = saver.Monitors().Leader().CurrentStrip()->Top();
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(halfway[y * 640 + x], backdrop[y * 640 + x]) << x << "," << y;

  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return saver.Monitors().Leader().CurrentStrip() == nullptr; }, 10000));
  EXPECT_EQ(rig.desk.Screenshot(), backdrop);
}

// The exit wipe too: the last picture before the saver goes is the wallpaper.
TEST(Backdrop, TheExitWipeLeavesTheWallpaperAndTheBackdropGoesWithTheSaver) {
  BackdropRig rig(320, 200);
  rig.SetStyle(WallpaperStyle::Tile);
  rig.SetWallpaper(CoordinatePicture(30, 20));
  rig.Start();
  const std::vector<Argb> backdrop = rig.desk.Screenshot();
  rig.desk.AdvanceMs(3000);
  rig.desk.PressKey(Key::Escape);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 10000));
  EXPECT_EQ(rig.desk.Screenshot(), backdrop);
  rig.saver.reset();
  EXPECT_EQ(rig.desk.LiveBackdrops(), 0);
  EXPECT_EQ(rig.desk.ScreenshotPixel(5, 5), kBlack);
}

// --- Settings mode --------------------------------------------------------------

TEST(Backdrop, SettingsModeLaysItToo) {
  SettingsRig rig(200, 100, [](int, int) { return kBlack; });
  sim::SimDesktop& desk = rig.desk;
  desk.SetDesktopName("Screen-saver");
  desk.Reg().SetString(kColourSettingsPath, "Background", "10 20 30");
  rig.Start();
  std::unique_ptr<SettingsWindow>& settings = rig.settings;
  EXPECT_EQ(rig.Saver().Backdrops().size(), 1u);
  EXPECT_EQ(desk.ScreenshotPixel(100, 50), kUserColour);
  settings.reset();
  EXPECT_EQ(desk.LiveBackdrops(), 0);
}

}  // namespace
}  // namespace ollindra::testing
