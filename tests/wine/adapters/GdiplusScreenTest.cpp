// The GDI+ drawing surface against a 32-bit memory DC whose pixels the test
// reads back: exact pixel writes, compositing by alpha, nothing drawn for
// bitmaps that hold nothing, and no GDI object or memory left behind when
// graphics objects and bitmaps are replaced over and over.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GdiCount.h"
#include "MemoryDc.h"
#include "platform/win32/GdiplusScreen.h"

namespace ollindra::win32 {
namespace {

void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16})
    EXPECT_LE(std::abs(Channel(actual, shift) - Channel(expected, shift)), tolerance)
        << std::hex << "actual " << actual << " expected " << expected;
}

class GdiplusScreenTest : public ::testing::Test {
 protected:
  GdiplusSession gdiplus_;
  GdiplusScreen screen_;
};

TEST_F(GdiplusScreenTest, ScreenSizeIsThePrimaryScreens) {
  EXPECT_EQ(screen_.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen_.Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_NE(screen_.Dc(), nullptr);
}

struct BlendCase {
  Argb sprite;
  std::uint32_t background;  // 0x00RRGGBB
  std::uint32_t expected;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const BlendCase& c, std::ostream* os) {
  *os << std::hex << "0x" << c.sprite << " on 0x" << c.background << std::dec;
}

class GdiplusBlendTest : public GdiplusScreenTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GdiplusBlendTest, OneDrawCompositesByAlpha) {
  const BlendCase c = GetParam();
  MemoryDc target(4, 4, c.background);
  GdiplusBitmap bitmap(2, 2);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) bitmap.SetPixel(x, y, c.sprite);
  GdiplusGraphics graphics(target.Dc());
  graphics.DrawImage(&bitmap, 1, 1, 2, 2);
  ExpectNear(target.Pixel(1, 1), c.expected, 1);
  ExpectNear(target.Pixel(2, 2), c.expected, 1);
  EXPECT_EQ(target.Pixel(0, 0), c.background);  // outside the draw
  EXPECT_EQ(target.Pixel(3, 3), c.background);
}

INSTANTIATE_TEST_SUITE_P(Cases, GdiplusBlendTest,
                         ::testing::Values(BlendCase{0xFFFFFFFF, 0x256F95, 0xFFFFFF},   // opaque white
                                           BlendCase{0x00FFFFFF, 0x256F95, 0x256F95},   // fully transparent
                                           BlendCase{0x80FFFFFF, 0x000000, 0x808080},   // half white on black
                                           BlendCase{0xFF123456, 0xFFFFFF, 0x123456},   // exact colour
                                           BlendCase{0x33FF0000, 0x0000FF, 0x3300CC}));  // 20 % red on blue

TEST_F(GdiplusScreenTest, FiveTranslucentDrawsBuildUp) {
  MemoryDc target(1, 1, 0x000000);
  GdiplusBitmap bitmap(1, 1);
  bitmap.SetPixel(0, 0, 0x40FFFFFF);
  GdiplusGraphics graphics(target.Dc());
  int previous = 0;
  for (int draw = 0; draw < 5; ++draw) {
    graphics.DrawImage(&bitmap, 0, 0, 1, 1);
    const int now = Channel(target.Pixel(0, 0), 0);
    EXPECT_GT(now, previous) << "draw " << draw;
    previous = now;
  }
  // 1 - (1 - 0.25)^5 of the way to white.
  EXPECT_NEAR(previous, 255 * (1 - 0.75 * 0.75 * 0.75 * 0.75 * 0.75), 4);
}

TEST_F(GdiplusScreenTest, PixelWritesAreExactAndOutsideOnesIgnored) {
  MemoryDc target(3, 1, 0x000000);
  GdiplusBitmap bitmap(3, 1);
  bitmap.SetPixel(0, 0, 0xFF0A0B0C);
  bitmap.SetPixel(1, 0, 0xFF0A0B0C);
  bitmap.SetPixel(1, 0, 0xFFC0FFEE);  // the second write replaces the first, unblended
  for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 1}, {1000000, 1000000}})
    bitmap.SetPixel(x, y, 0xFFFFFFFF);
  GdiplusGraphics graphics(target.Dc());
  graphics.DrawImage(&bitmap, 0, 0, 3, 1);
  EXPECT_EQ(target.Pixel(0, 0), 0x0A0B0Cu);
  EXPECT_EQ(target.Pixel(1, 0), 0xC0FFEEu);
  EXPECT_EQ(target.Pixel(2, 0), 0x000000u);  // never written: transparent
}

// The bulk write: a block goes to the top-left corner, row by row, exactly;
// what lies outside the bitmap is dropped and the rest of the bitmap stays.
TEST_F(GdiplusScreenTest, BlockWritesAreExactAndClipped) {
  struct Case {
    int bitmapW, bitmapH, blockW, blockH;
  };
  for (const Case c : {Case{4, 3, 4, 3}, Case{4, 3, 2, 2}, Case{2, 2, 3, 4}, Case{3, 3, 1, 3}}) {
    MemoryDc target(c.bitmapW, c.bitmapH, 0x000000);
    GdiplusBitmap bitmap(c.bitmapW, c.bitmapH);
    std::vector<Argb> block(static_cast<std::size_t>(c.blockW) * c.blockH);
    for (int y = 0; y < c.blockH; ++y)
      for (int x = 0; x < c.blockW; ++x) block[y * c.blockW + x] = MakeArgb(255, 10 + x, 20 + y, 30 + x * y);
    bitmap.SetPixels(block.data(), c.blockW, c.blockH);
    GdiplusGraphics graphics(target.Dc());
    graphics.DrawImage(&bitmap, 0, 0, c.bitmapW, c.bitmapH);
    for (int y = 0; y < c.bitmapH; ++y)
      for (int x = 0; x < c.bitmapW; ++x) {
        const bool covered = x < c.blockW && y < c.blockH;
        const std::uint32_t expected = covered ? (MakeArgb(255, 10 + x, 20 + y, 30 + x * y) & 0xFFFFFF) : 0;
        EXPECT_EQ(target.Pixel(x, y), expected) << c.bitmapW << "x" << c.bitmapH << " block " << c.blockW << "x"
                                                << c.blockH << " at " << x << "," << y;
      }
  }
}

// A translucent sprite with a different colour at every pixel, drawn twice
// at the same place (a flake's first two ticks) onto a 12 x 10 picture.
void DrawSpriteTwice(HDC dc, const ProtectedAreas* spared) {
  GdiplusBitmap sprite(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) sprite.SetPixel(x, y, MakeArgb(0x60 + 16 * y, 200 - 20 * x, 30 * y, 255));
  GdiplusGraphics graphics(dc, spared);
  graphics.DrawImage(&sprite, 2, 3, 8, 6);
  graphics.DrawImage(&sprite, 2, 3, 8, 6);
}

// The protected areas: nothing of the sprite lands inside them, and every
// pixel outside them comes out exactly as a draw without them makes it.
// Areas the draw does not meet change nothing either.
TEST_F(GdiplusScreenTest, DrawsSpareTheProtectedAreas) {
  struct Case {
    const char* what;
    std::vector<PixelRect> areas;
  };
  const std::vector<Case> cases{
      {"none", {}},
      {"elsewhere", {{20, 20, 20, 20}}},
      {"a corner", {{0, 0, 5, 5}}},
      {"a band across", {{0, 4, 12, 2}}},
      {"two, one inside the other's reach", {{6, 0, 6, 10}, {3, 7, 2, 1}}},
      {"all of it", {{-5, -5, 105, 105}}},
  };
  MemoryDc plain(12, 10, 0x256F95);
  DrawSpriteTwice(plain.Dc(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProtectedAreas spared;
    for (std::size_t i = 0; i < c.areas.size(); ++i) spared.Set(&c.areas[i], c.areas[i]);
    MemoryDc target(12, 10, 0x256F95);
    DrawSpriteTwice(target.Dc(), &spared);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        if (spared.Contains(x, y))
          EXPECT_EQ(target.Pixel(x, y), 0x256F95u) << x << "," << y;
        else
          EXPECT_EQ(target.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
      }
  }
}

class ForeignBitmap final : public Bitmap {
 public:
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  void SetPixel(int, int, Argb) override {}
};

TEST_F(GdiplusScreenTest, BitmapsThatHoldNothingDrawNothing) {
  MemoryDc target(2, 2, 0x123456);
  GdiplusGraphics graphics(target.Dc());
  auto empty = screen_.NewBitmap(0, 0);
  empty->SetPixel(0, 0, 0xFFFFFFFF);
  graphics.DrawImage(empty.get(), 0, 0, 2, 2);
  graphics.DrawImage(nullptr, 0, 0, 2, 2);
  ForeignBitmap foreign;
  graphics.DrawImage(&foreign, 0, 0, 2, 2);
  auto negative = screen_.NewBitmap(-5, 3);
  graphics.DrawImage(negative.get(), 0, 0, 2, 2);
  EXPECT_EQ(target.Pixel(0, 0), 0x123456u);
  EXPECT_EQ(target.Pixel(1, 1), 0x123456u);
}

// A monitor's drawing: moved to its corner and kept inside it. Here a 4x3
// "monitor" at (3, 2) of a 10x8 DC, and a 4x4 opaque sprite drawn at (-2, 1)
// and at (2, 1) of it: the parts that fall left of it and below it are
// left out.
TEST_F(GdiplusScreenTest, AMonitorsDrawingIsMovedToItAndKeptInside) {
  MemoryDc target(10, 8, 0x000000);
  GdiplusBitmap bitmap(4, 4);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) bitmap.SetPixel(x, y, 0xFFFFFFFF);
  GdiplusMonitorScreen monitor(target.Dc(), 3, 2, 4, 3);
  EXPECT_EQ(monitor.Width(), 4);
  EXPECT_EQ(monitor.Height(), 3);
  const std::unique_ptr<Graphics> graphics = monitor.NewGraphics();
  graphics->DrawImage(&bitmap, -2, 1, 4, 4);
  graphics->DrawImage(&bitmap, 2, 1, 4, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 3 && y < 5;  // rows 1..2 of the monitor, all its columns
      EXPECT_EQ(target.Pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << ',' << y;
    }
}

// A monitor's draws one by one, with and without a protected area: a 5x4
// "monitor" at (2, 3) of a 10x9 DC, an opaque sprite drawn inside it,
// across each of its edges and wholly outside it. Exactly the pixels of the
// draw that lie on the monitor and outside the area turn white; a draw
// inside the monitor that meets no area, drawn without a clip, is no
// different.
TEST_F(GdiplusScreenTest, AMonitorsDrawsLandOnItOutsideTheProtectedAreas) {
  struct Case {
    const char* what;
    int x, y;  // in the monitor's coordinates
    int size;
  };
  const Case cases[] = {{"inside", 1, 1, 3},           {"across the left edge", -2, 0, 3},
                        {"across the top", 1, -1, 3},   {"across the right", 3, 1, 3},
                        {"across the bottom", 0, 2, 3}, {"across a corner", 4, 3, 3},
                        {"outside", 6, 0, 3},          {"over all of it", -1, -1, 7}};
  const PixelRect area{4, 4, 2, 2};  // in the DC's coordinates
  for (const Case& c : cases) {
    GdiplusBitmap bitmap(c.size, c.size);
    for (int x = 0; x < c.size; ++x)
      for (int y = 0; y < c.size; ++y) bitmap.SetPixel(x, y, 0xFFFFFFFF);
    for (const bool withArea : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (withArea ? ", with an area" : ""));
      ProtectedAreas spared;
      if (withArea) spared.Set(&area, area);
      MemoryDc target(10, 9, 0x000000);
      GdiplusMonitorScreen monitor(target.Dc(), 2, 3, 5, 4, &spared);
      const std::unique_ptr<Graphics> graphics = monitor.NewGraphics();
      graphics->DrawImage(&bitmap, c.x, c.y, c.size, c.size);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) {
          const bool drawn = x >= 2 + c.x && x < 2 + c.x + c.size && y >= 3 + c.y && y < 3 + c.y + c.size;
          const bool onMonitor = x >= 2 && x < 7 && y >= 3 && y < 7;
          const bool white = drawn && onMonitor && !(withArea && area.Contains(x, y));
          EXPECT_EQ(target.Pixel(x, y), white ? 0xFFFFFFu : 0u) << x << ',' << y;
        }
    }
  }
}

// The primary alone draws with no clip at all: a translucent sprite drawn
// over the DC's edges comes out exactly as one clipped to the whole DC.
TEST_F(GdiplusScreenTest, NoClipDrawsAsAClipToTheWholeDc) {
  GdiplusBitmap sprite(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) sprite.SetPixel(x, y, MakeArgb(0x50 + 20 * y, 250 - 30 * x, 40 * y, 120));
  MemoryDc plain(8, 7, 0x256F95);
  MemoryDc clipped(8, 7, 0x256F95);
  GdiplusGraphics unclippedGraphics(plain.Dc());
  GdiplusGraphics clippedGraphics(clipped.Dc(), 0, 0, 8, 7);
  for (const auto& [x, y] : {std::pair{4, 4}, {-2, 1}, {3, -3}, {1, 1}, {4, 4}}) {
    unclippedGraphics.DrawImage(&sprite, x, y, 6, 5);
    clippedGraphics.DrawImage(&sprite, x, y, 6, 5);
  }
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(clipped.Pixel(x, y), plain.Pixel(x, y)) << x << ',' << y;
}

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return memory.PagefileUsage;
}

// What a change of size does, many times over: a new graphics object on the
// screen's DC and a new sprite bitmap replace the old ones.
TEST_F(GdiplusScreenTest, ReplacedObjectsAreReleased) {
  std::unique_ptr<Graphics> graphics = screen_.NewGraphics();
  std::unique_ptr<Bitmap> bitmap = screen_.NewBitmap(200, 200);
  // Warm up: the first objects of each kind may set up caches.
  for (int i = 0; i < 50; ++i) {
    graphics = screen_.NewGraphics();
    bitmap = screen_.NewBitmap(100 + i, 100 + i);
  }
  const long gdiBefore = probe::GdiObjectCount(GetCurrentProcess());
  const SIZE_T memoryBefore = PrivateBytes();
  for (int i = 0; i < 2000; ++i) {
    graphics = screen_.NewGraphics();
    bitmap = screen_.NewBitmap(100 + i % 100, 100 + i % 100);  // up to 40 KB each
    bitmap->SetPixel(0, 0, 0xFFFFFFFF);
  }
  EXPECT_EQ(probe::GdiObjectCount(GetCurrentProcess()), gdiBefore);
  // 2000 leaked bitmaps would hold tens of megabytes.
  EXPECT_LT(PrivateBytes(), memoryBefore + 4 * 1024 * 1024);
}

}  // namespace
}  // namespace ollindra::win32
