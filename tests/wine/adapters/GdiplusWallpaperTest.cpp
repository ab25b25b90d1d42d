// The wallpaper painter with real GDI+: a known picture of four coloured
// quadrants read from BMP, PNG and JPEG files and painted in each style into
// a 32-bit memory DC, compared pixel by pixel with where the placement puts
// it; files that cannot be shown leave the colour alone; and the backdrop
// window itself. With OLLINDRA_PICTURE_DIR set, every painted backdrop is
// also saved there as a PNG, to be looked at.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MemoryDc.h"
#include "wallpaper/Wallpaper.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/GdiplusWallpaper.h"
#include "platform/win32/Win32BackdropWindow.h"
#include "platform/win32/WallpaperRead.h"

extern "C" GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder,
                                               const void* parameters);

namespace ollindra::win32 {
namespace {

// GDI+'s built-in encoders.
constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID kJpegEncoder = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Top-left, top-right, bottom-left, bottom-right, as 0xRRGGBB.
constexpr std::uint32_t kQuadrants[4] = {0xE03020, 0x20C040, 0x2050E0, 0xF0E060};
constexpr Argb kColour = MakeArgb(255, 10, 20, 30);
constexpr std::uint32_t kColourRgb = 0x0A141E;

std::uint32_t QuadrantAt(int x, int y, int width, int height) {
  return kQuadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
}

std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A folder of the test's own under the temporary folder, emptied at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "ollindra-wallpaper-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  std::string File(const std::string& name) {
    files_.push_back(path_ + "\\" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
void Put(std::vector<char>& bytes, T value) {
  for (std::size_t i = 0; i < sizeof value; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A width x height 24-bit BMP of the four quadrants. 2835 pixels a metre is
// 72 dots an inch: a picture that GDI+ would scale if it were drawn at its
// "natural" size on a 96-dpi screen, which the painter must not do. With
// declaredOnly the header claims the size and no pixel follows.
std::vector<char> QuadrantBmp(int width, int height, bool declaredOnly = false) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = declaredOnly ? 0 : static_cast<std::uint32_t>(stride) * height;
  std::vector<char> bytes;
  bytes.push_back('B');
  bytes.push_back('M');
  Put<std::uint32_t>(bytes, 54 + imageSize);
  Put<std::uint32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, 54);
  Put<std::uint32_t>(bytes, 40);
  Put<std::int32_t>(bytes, width);
  Put<std::int32_t>(bytes, height);  // bottom-up
  Put<std::uint16_t>(bytes, 1);
  Put<std::uint16_t>(bytes, 24);
  Put<std::uint32_t>(bytes, BI_RGB);
  Put<std::uint32_t>(bytes, imageSize);
  Put<std::int32_t>(bytes, 2835);
  Put<std::int32_t>(bytes, 2835);
  Put<std::uint32_t>(bytes, 0);
  Put<std::uint32_t>(bytes, 0);
  if (declaredOnly) return bytes;
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = QuadrantAt(x, row, width, height);
      bytes.push_back(static_cast<char>(rgb & 0xFF));
      bytes.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      bytes.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    }
    for (int pad = width * 3; pad < stride; ++pad) bytes.push_back(0);
  }
  return bytes;
}

// The same picture in another format, through GDI+'s own encoder.
void Convert(const std::string& bmp, const std::string& target, const CLSID& encoder) {
  GpImage* image = nullptr;
  ASSERT_EQ(GdipLoadImageFromFile(Widened(bmp).c_str(), &image), kGpOk);
  EXPECT_EQ(GdipSaveImageToFile(image, Widened(target).c_str(), &encoder, nullptr), kGpOk);
  GdipDisposeImage(image);
}

// Saves the memory DC as a PNG in OLLINDRA_PICTURE_DIR, when it is set (a
// path from / is one on Wine's Z: drive, the host's root).
void SaveForLooking(const MemoryDc& dc, const std::string& name) {
  const char* set = std::getenv("OLLINDRA_PICTURE_DIR");
  if (!set || !*set) return;
  const std::string dir = set[0] == '/' ? std::string("Z:") + set : std::string(set);
  GdiplusBitmap bitmap(dc.Width(), dc.Height());
  std::vector<Argb> pixels;
  for (int y = 0; y < dc.Height(); ++y)
    for (int x = 0; x < dc.Width(); ++x) pixels.push_back(0xFF000000u | dc.Pixel(x, y));
  bitmap.SetPixels(pixels.data(), dc.Width(), dc.Height());
  const std::string path = dir + "\\" + name + ".png";
  GdipSaveImageToFile(reinterpret_cast<GpImage*>(bitmap.Native()), Widened(path).c_str(), &kPngEncoder, nullptr);
}

bool Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) return false;
  return true;
}

class GdiplusWallpaperTest : public ::testing::Test {
 protected:
  GdiplusSession gdiplus_;
  ScratchFolder folder_;
};

struct StyleCase {
  WallpaperStyle style;
  int pictureWidth, pictureHeight;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << WallpaperStyleName(c.style) << " " << c.pictureWidth << "x" << c.pictureHeight;
}

class WallpaperStyleTest : public GdiplusWallpaperTest, public ::testing::WithParamInterface<StyleCase> {};

// Wherever a pixel and its neighbours all lie in one quadrant of the placed
// picture (or all outside it), GDI+ must show that quadrant's colour (or the
// desktop colour). Only the seams between quadrants are left out: scaling
// blends over two source pixels each side of a seam (bicubic), which the
// neighbourhood's reach follows, plus two pixels of slack. A picture drawn
// at its own size (centre, tile) must match everywhere.
TEST_P(WallpaperStyleTest, PaintsThePictureWhereThePlacementSays) {
  const StyleCase& c = GetParam();
  constexpr int kWidth = 160, kHeight = 100;
  const std::string file = folder_.File("quadrants.bmp");
  WriteBytes(file, QuadrantBmp(c.pictureWidth, c.pictureHeight));
  const auto picture = WallpaperPicture::Load(Widened(file));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), c.pictureWidth);
  EXPECT_EQ(picture->Height(), c.pictureHeight);

  const PixelRect monitor{0, 0, kWidth, kHeight};
  const WallpaperPlacement placement = PlaceWallpaper(c.style, monitor, monitor, c.pictureWidth, c.pictureHeight);
  MemoryDc dc(kWidth, kHeight, 0xFF00FF);
  PaintBackdrop(dc.Dc(), kWidth, kHeight, kColour, picture.get(), placement);
  SaveForLooking(dc, std::string("wallpaper-") + WallpaperStyleName(c.style) + "-" +
                         std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight));

  auto expected = [&](int x, int y) {
    const auto at = PicturePixelAt(placement, c.pictureWidth, c.pictureHeight, x, y);
    return at ? QuadrantAt(at->x, at->y, c.pictureWidth, c.pictureHeight) : kColourRgb;
  };
  const double scale = std::max({1.0, static_cast<double>(placement.picture.width) / c.pictureWidth,
                                  static_cast<double>(placement.picture.height) / c.pictureHeight});
  const bool scaled = placement.picture.width != c.pictureWidth || placement.picture.height != c.pictureHeight;
  const int reach = scaled ? 2 + static_cast<int>(std::ceil(2.5 * scale)) : 0;
  int checked = 0, wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t want = expected(x, y);
      bool settled = true;
      for (int ny = std::max(0, y - reach); ny <= std::min(kHeight - 1, y + reach) && settled; ++ny)
        for (int nx = std::max(0, x - reach); nx <= std::min(kWidth - 1, x + reach) && settled; ++nx)
          settled = expected(nx, ny) == want;
      if (!settled) continue;
      ++checked;
      if (!Near(dc.Pixel(x, y), want, 2)) {
        if (wrong < 5)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " painted " << dc.Pixel(x, y) << " expected "
                        << want;
        ++wrong;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, kWidth * kHeight / 4);
  EXPECT_EQ(dc.Count(0xFF00FF), 0);  // every pixel painted
}

// The monitor is 160 x 100 (16:10); one picture wider (40 x 16, 5:2), one
// taller (16 x 40, 2:5).
INSTANTIATE_TEST_SUITE_P(StylesAndPictures, WallpaperStyleTest,
                         ::testing::Values(StyleCase{WallpaperStyle::Center, 40, 16},
                                           StyleCase{WallpaperStyle::Center, 16, 40},
                                           StyleCase{WallpaperStyle::Tile, 40, 16},
                                           StyleCase{WallpaperStyle::Tile, 16, 40},
                                           StyleCase{WallpaperStyle::Stretch, 40, 16},
                                           StyleCase{WallpaperStyle::Stretch, 16, 40},
                                           StyleCase{WallpaperStyle::Fit, 40, 16},
                                           StyleCase{WallpaperStyle::Fit, 16, 40},
                                           StyleCase{WallpaperStyle::Fill, 40, 16},
                                           StyleCase{WallpaperStyle::Fill, 16, 40},
                                           StyleCase{WallpaperStyle::Span, 40, 16},
                                           StyleCase{WallpaperStyle::Span, 16, 40},
                                           // Larger than the monitor: centre cuts it off.
                                           StyleCase{WallpaperStyle::Center, 240, 60}));

// PNG and JPEG files of the same picture, stretched: the middle of each
// quadrant shows its colour (JPEG within its loss).
TEST_F(GdiplusWallpaperTest, ReadsPngAndJpegToo) {
  const std::string bmp = folder_.File("quadrants.bmp");
  WriteBytes(bmp, QuadrantBmp(64, 32));
  const struct {
    const char* name;
    const CLSID* encoder;
    int tolerance;
  } formats[] = {{"quadrants.png", &kPngEncoder, 0}, {"quadrants.jpg", &kJpegEncoder, 24}};
  for (const auto& format : formats) {
    const std::string file = folder_.File(format.name);
    Convert(bmp, file, *format.encoder);
    const auto picture = WallpaperPicture::Load(Widened(file));
    ASSERT_NE(picture, nullptr) << format.name;
    MemoryDc dc(200, 100, 0);
    PaintBackdrop(dc.Dc(), 200, 100, kColour, picture.get(),
                  PlaceWallpaper(WallpaperStyle::Stretch, {0, 0, 200, 100}, {0, 0, 200, 100}, 64, 32));
    EXPECT_TRUE(Near(dc.Pixel(50, 25), kQuadrants[0], format.tolerance)) << format.name;
    EXPECT_TRUE(Near(dc.Pixel(150, 25), kQuadrants[1], format.tolerance)) << format.name;
    EXPECT_TRUE(Near(dc.Pixel(50, 75), kQuadrants[2], format.tolerance)) << format.name;
    EXPECT_TRUE(Near(dc.Pixel(150, 75), kQuadrants[3], format.tolerance)) << format.name;
  }
}

// The signature and an IHDR chunk claiming 30000 x 30000 RGB, and no more.
std::vector<char> HugePngHeader() {
  std::vector<char> bytes{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                          0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 2, 0, 0, 0};
  return bytes;
}

// Nothing to show, quickly: the colour alone, everywhere. A file that claims
// a huge size is turned away by its header, before GDI+ would spend seconds
// decoding it.
TEST_F(GdiplusWallpaperTest, FilesThatCannotBeShownLeaveTheColourAlone) {
  const std::vector<char> good = QuadrantBmp(40, 16);
  struct Bad {
    const char* name;
    std::vector<char> bytes;
    bool write;
  };
  const Bad bad[] = {
      {"missing.bmp", {}, false},
      {"empty.bmp", {}, true},
      {"truncated.bmp", std::vector<char>(good.begin(), good.begin() + 60), true},
      {"text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'}, true},
      {"wide.bmp", QuadrantBmp(kMaxWallpaperSide + 1, 2), true},     // a real picture, too wide
      {"huge.bmp", QuadrantBmp(30000, 30000, true), true},            // claims 3.6 GB of pixels
      {"huge.png", HugePngHeader(), true},
  };
  for (const Bad& b : bad) {
    const std::string file = folder_.File(b.name);
    if (b.write) WriteBytes(file, b.bytes);
    const DWORD start = GetTickCount();
    const auto picture = WallpaperPicture::Load(Widened(file));
    std::printf("[ figure   ] %s refused in %lu ms\n", b.name, GetTickCount() - start);
    EXPECT_EQ(picture, nullptr) << b.name;
    MemoryDc dc(32, 20, 0xFF00FF);
    PaintBackdrop(dc.Dc(), 32, 20, kColour, picture.get(), {});
    EXPECT_EQ(dc.Count(kColourRgb), 32 * 20) << b.name;
  }
  EXPECT_EQ(WallpaperPicture::Load(L""), nullptr);
}

// Only a plain disk file that no one holds locked is read: device names,
// the device namespace, a folder and a file opened by another without
// sharing give nothing, while the same file unlocked gives its bytes.
TEST_F(GdiplusWallpaperTest, OnlyAPlainDiskFileIsRead) {
  const std::string file = folder_.File("quadrants.bmp");
  const std::vector<char> bytes = QuadrantBmp(40, 16);
  WriteBytes(file, bytes);
  const std::wstring folder = Widened(file.substr(0, file.rfind('\\')));
  for (const std::wstring& path : {std::wstring(LR"(\\.\NUL)"), std::wstring(L"NUL"), std::wstring(L"COM1"),
                                   std::wstring(L"CONOUT$"), std::wstring(LR"(\\.\pipe\ollindra-none)"),
                                   folder + L"\\nul.bmp", folder}) {
    EXPECT_EQ(ReadWallpaperFile(path), std::nullopt);
    EXPECT_EQ(WallpaperPicture::Load(path), nullptr);
  }
  HANDLE locked = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadWallpaperFile(Widened(file)), std::nullopt);
  CloseHandle(locked);
  const auto read = ReadWallpaperFile(Widened(file));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(std::equal(read->begin(), read->end(), bytes.begin(), bytes.end(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

// A window that asked is told once when the read ends (unless it had ended
// already, which the answer says), and the picture is decoded once.
TEST_F(GdiplusWallpaperTest, AReadTellsTheWindowThatAskedWhenItEnds) {
  const std::string file = folder_.File("quadrants.bmp");
  WriteBytes(file, QuadrantBmp(40, 16));
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  WallpaperRead read(Widened(file));
  const bool waiting = read.NotifyWhenRead(window, WM_APP + 7);
  ASSERT_TRUE(read.WaitFor(INFINITE));
  EXPECT_FALSE(read.NotifyWhenRead(window, WM_APP + 7));
  MSG message;
  EXPECT_EQ(PeekMessageA(&message, window, WM_APP + 7, WM_APP + 7, PM_REMOVE) != 0, waiting);
  EXPECT_FALSE(PeekMessageA(&message, window, WM_APP + 7, WM_APP + 7, PM_REMOVE));
  const WallpaperPicture* picture = read.Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 40);
  EXPECT_EQ(read.Picture(), picture);
  DestroyWindow(window);
}

// Which quadrant colour rgb is nearest to.
int NearestQuadrant(std::uint32_t rgb) {
  int best = 0, bestDistance = 1 << 30;
  for (int q = 0; q < 4; ++q) {
    int distance = 0;
    for (int shift : {0, 8, 16}) distance += std::abs(Channel(rgb, shift) - Channel(kQuadrants[q], shift));
    if (distance < bestDistance) best = q, bestDistance = distance;
  }
  return best;
}

// A picture so thin that fill scales it 50 times over and overhangs the
// monitor 300 times its width: it paints at once, covers the monitor, and
// the monitor shows the middle of the picture (at so large a scale the
// quadrants blend into one another over most of it; their corners stay).
TEST_F(GdiplusWallpaperTest, AnExtremeScaleStillPaints) {
  const std::string file = folder_.File("thin.bmp");
  WriteBytes(file, QuadrantBmp(1000, 2));
  const auto picture = WallpaperPicture::Load(Widened(file));
  ASSERT_NE(picture, nullptr);
  const PixelRect monitor{0, 0, 160, 100};
  const WallpaperPlacement placement = PlaceWallpaper(WallpaperStyle::Fill, monitor, monitor, 1000, 2);
  ASSERT_EQ(placement.picture.width, 50000);
  MemoryDc dc(160, 100, 0xFF00FF);
  const DWORD start = GetTickCount();
  PaintBackdrop(dc.Dc(), 160, 100, kColour, picture.get(), placement);
  std::printf("[ figure   ] fill of a 1000 x 2 picture on 160 x 100: %lu ms\n", GetTickCount() - start);
  SaveForLooking(dc, "wallpaper-fill-1000x2");
  EXPECT_EQ(dc.Count(0xFF00FF), 0);
  EXPECT_EQ(dc.Count(kColourRgb), 0);
  EXPECT_EQ(NearestQuadrant(dc.Pixel(0, 0)), 0);
  EXPECT_EQ(NearestQuadrant(dc.Pixel(159, 0)), 1);
  EXPECT_EQ(NearestQuadrant(dc.Pixel(0, 99)), 2);
  EXPECT_EQ(NearestQuadrant(dc.Pixel(159, 99)), 3);
}

// The window: borderless, at the bottom of the z-order, not topmost, never
// activated, painted from the backdrop at once, and there to stay beneath
// even when asked to come to the top.
TEST_F(GdiplusWallpaperTest, BackdropWindowShowsThePictureBeneathOtherWindows) {
  const std::string file = folder_.File("quadrants.bmp");
  WriteBytes(file, QuadrantBmp(40, 16));
  BackdropPlan plan;
  plan.monitor = {0, 0, 200, 120};
  plan.virtualScreen = plan.monitor;
  plan.style = WallpaperStyle::Stretch;
  plan.colour = kColour;
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  const auto read = std::make_shared<WallpaperRead>(Widened(file));
  ASSERT_TRUE(read->WaitFor(INFINITE));
  Win32BackdropWindow backdrop(GetModuleHandleA(nullptr), nullptr, plan, read);
  HWND hwnd = backdrop.Window();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(backdrop.ShowsPicture());
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  EXPECT_STREQ(name, kBackdropClassName);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 120);
  const LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  EXPECT_FALSE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  EXPECT_NE(GetForegroundWindow(), hwnd);

  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  bool otherAbove = false;
  for (HWND w = GetWindow(hwnd, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) otherAbove = otherAbove || w == other;
  EXPECT_TRUE(otherAbove) << "the backdrop rose above another window";

  // What the window shows, read back through its own device context.
  HDC own = GetDC(hwnd);
  MemoryDc copy(200, 120, 0xFF00FF);
  BitBlt(copy.Dc(), 0, 0, 200, 120, own, 0, 0, SRCCOPY);
  ReleaseDC(hwnd, own);
  SaveForLooking(copy, "backdrop-window-stretch");
  EXPECT_TRUE(Near(copy.Pixel(50, 30), kQuadrants[0], 2));
  EXPECT_TRUE(Near(copy.Pixel(150, 90), kQuadrants[3], 2));
  DestroyWindow(other);
}

// A picture that takes its time: the window shows the colour, and the
// picture once the read ends and its message has been handled.
TEST_F(GdiplusWallpaperTest, BackdropWindowShowsTheColourUntilThePictureComes) {
  const std::vector<char> bmp = QuadrantBmp(40, 16);
  const std::vector<std::uint8_t> bytes(bmp.begin(), bmp.end());
  // Closed by the reading thread, which may outlive a failed test.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE ours = nullptr;
  DuplicateHandle(GetCurrentProcess(), release, GetCurrentProcess(), &ours, 0, FALSE, DUPLICATE_SAME_ACCESS);
  const auto read = std::make_shared<WallpaperRead>([bytes, release] {
    WaitForSingleObject(release, INFINITE);
    CloseHandle(release);
    return std::optional<std::vector<std::uint8_t>>(bytes);
  });
  BackdropPlan plan;
  plan.monitor = {0, 0, 200, 120};
  plan.virtualScreen = plan.monitor;
  plan.style = WallpaperStyle::Stretch;
  plan.colour = kColour;
  Win32BackdropWindow backdrop(GetModuleHandleA(nullptr), nullptr, plan, read);
  auto shown = [&backdrop] {
    HDC own = GetDC(backdrop.Window());
    auto copy = std::make_unique<MemoryDc>(200, 120, 0xFF00FF);
    BitBlt(copy->Dc(), 0, 0, 200, 120, own, 0, 0, SRCCOPY);
    ReleaseDC(backdrop.Window(), own);
    return copy;
  };
  EXPECT_FALSE(backdrop.ShowsPicture());
  EXPECT_EQ(shown()->Count(kColourRgb), 200 * 120);

  SetEvent(ours);
  CloseHandle(ours);
  ASSERT_TRUE(read->WaitFor(INFINITE));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_TRUE(backdrop.ShowsPicture());
  const auto after = shown();
  EXPECT_TRUE(Near(after->Pixel(50, 30), kQuadrants[0], 2));
  EXPECT_TRUE(Near(after->Pixel(150, 90), kQuadrants[3], 2));
  EXPECT_EQ(after->Count(kColourRgb), 0);
}

TEST_F(GdiplusWallpaperTest, BackdropWindowWithoutAPictureShowsTheColour) {
  BackdropPlan plan;
  plan.monitor = {0, 0, 64, 48};
  plan.virtualScreen = plan.monitor;
  plan.colour = kColour;
  const auto read = std::make_shared<WallpaperRead>(L"C:\\no\\such\\wallpaper.png");
  ASSERT_TRUE(read->WaitFor(INFINITE));
  Win32BackdropWindow backdrop(GetModuleHandleA(nullptr), nullptr, plan, read);
  EXPECT_FALSE(backdrop.ShowsPicture());
  HDC own = GetDC(backdrop.Window());
  MemoryDc copy(64, 48, 0xFF00FF);
  BitBlt(copy.Dc(), 0, 0, 64, 48, own, 0, 0, SRCCOPY);
  ReleaseDC(backdrop.Window(), own);
  EXPECT_EQ(copy.Count(kColourRgb), 64 * 48);
}

}  // namespace
}  // namespace ollindra::win32
