// The sprite bitmap's rebuild in one bulk write against the pixel-by-pixel
// one, and the in-memory bitmap's bulk write against SetPixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Draw.h"
#include "engine/FastSnowflake.h"
#include "engine/FlakeBitmap.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "platform/sim/MemoryScreen.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

// Bitmaps start with this in every pixel, so a pixel one write leaves alone
// and the other writes shows.
constexpr Argb kUnwritten = 0x12345678u;

std::unique_ptr<sim::MemoryBitmap> FilledBitmap(int width, int height) {
  auto bitmap = std::make_unique<sim::MemoryBitmap>(width, height, nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, kUnwritten);
  return bitmap;
}

int DifferingPixels(const sim::MemoryBitmap& a, const sim::MemoryBitmap& b) {
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
  return differ;
}

// A field of sprite side F whose planes hold a rendered flake, with values
// outside 0..255 here and there (the rebuild keeps each one's low byte).
SnowField RenderedField(int F) {
  SnowField f;
  f.FlakeSize = F;
  f.ParamA = 0.31L;
  f.ParamB = 0.62L;
  f.ParamC = 0.47L;
  SettingsOf(f).Transparent = 10;
  SettingsOf(f).Color_s = 2;
  Snowflake(f);
  for (int x = 0; x < F; x += 7) f.PlaneR(x, x / 2) = 0x1FF + x;
  return f;
}

struct Shape {
  int side;           // FlakeSize
  int width, height;  // of FlakeBitmap
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const Shape& s, std::ostream* os) { *os << "side " << s.side << " bitmap " << s.width << "x" << s.height; }

class FlakeBitmapRebuildTest : public ::testing::TestWithParam<Shape> {};

// The one bulk write gives the picture of the pixel-by-pixel rebuild, also
// when the bitmap is smaller or larger than the sprite (what falls outside
// is left out, what the sprite does not cover is left alone).
TEST_P(FlakeBitmapRebuildTest, EqualsThePixelByPixelRebuild) {
  const Shape s = GetParam();
  SnowField f = RenderedField(s.side);
  f.FlakeBitmap = FilledBitmap(s.width, s.height);
  RebuildFlakeBitmapPerPixel(f);
  const auto perPixel = std::move(f.FlakeBitmap);

  f.FlakeBitmap = FilledBitmap(s.width, s.height);
  RebuildFlakeBitmap(f);
  EXPECT_EQ(DifferingPixels(static_cast<const sim::MemoryBitmap&>(*perPixel),
                            static_cast<const sim::MemoryBitmap&>(*f.FlakeBitmap)),
            0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FlakeBitmapRebuildTest,
                         ::testing::Values(Shape{1, 1, 1}, Shape{2, 2, 2}, Shape{34, 34, 34}, Shape{68, 68, 68},
                                           Shape{160, 160, 160}, Shape{10, 7, 12}, Shape{10, 14, 5},
                                           Shape{10, 0, 0}));

// Draw in phase 0 rebuilds through the buffer that UpGeometry sized: the
// screen then shows what the pixel-by-pixel rebuild shows, and the buffer is
// neither resized nor moved by the ticks.
TEST(FlakeBitmapTest, DrawRebuildsWithoutAllocating) {
  sim::MemoryScreen bulkScreen = testing::MakeScreen(1920, 1080);
  sim::MemoryScreen pixelScreen = testing::MakeScreen(1920, 1080);
  SnowField bulk, pixel;
  for (auto [f, screen] : {std::pair{&bulk, &bulkScreen}, std::pair{&pixel, &pixelScreen}}) {
    f->Display = screen;
    SettingsOf(*f).Size = 2;
    SettingsOf(*f).Algorithm = 1;
    SettingsOf(*f).Transparent = 7;
    SettingsOf(*f).Color_s = 9;
    UpGeometry(*f);
    CreateDrawingObjects(*f);
    UpAlgorithm(*f);
  }
  ASSERT_EQ(bulk.FlakeSize, 68);
  ASSERT_EQ(bulk.FlakePixels.size(), 68u * 68u);
  const Argb* buffer = bulk.FlakePixels.data();

  for (int cell = 0; cell < 3; ++cell) {
    for (SnowField* f : {&bulk, &pixel}) {
      f->CurCol = cell;
      f->ParamA = 0.2L + 0.3L * cell;
      f->ParamB = 0.7L;
      f->ParamC = 0.4L + 0.1L * cell;
      Snowflake(*f);
    }
    for (int phase = 0; phase < 5; ++phase) {
      bulk.Phase = pixel.Phase = phase;
      Draw(bulk);
      // The same tick with the rebuild done pixel by pixel.
      if (phase == 0) {
        pixel.Occupied(pixel.CurRow, pixel.CurCol) = 1;
        RebuildFlakeBitmapPerPixel(pixel);
      }
      pixel.DisplayGraphics->DrawImage(pixel.FlakeBitmap.get(), pixel.TargetX(pixel.CurRow, pixel.CurCol),
                                      pixel.TargetY(pixel.CurRow, pixel.CurCol), pixel.CellSize, pixel.FlakeSize);
    }
  }
  EXPECT_EQ(bulkScreen.Pixels(), pixelScreen.Pixels());
  EXPECT_EQ(bulk.FlakePixels.data(), buffer);
  EXPECT_EQ(bulk.FlakePixels.size(), 68u * 68u);
}

// A change of size sizes the buffer anew, before the next Draw.
TEST(FlakeBitmapTest, GeometrySizesTheBuffer) {
  sim::MemoryScreen screen = testing::MakeScreen(1600, 1200);
  SnowField f;
  f.Display = &screen;
  SettingsOf(f).Size = 20;
  UpGeometry(f);
  EXPECT_EQ(f.FlakePixels.size(), 160u * 160u);
  SettingsOf(f).Size = 16;
  UpGeometry(f);
  EXPECT_EQ(f.FlakePixels.size(), 114u * 114u);
}

// --- The in-memory bitmap's bulk write --------------------------------------

struct Block {
  int width, height;  // of the block written; the bitmap is 9 x 6
};
void PrintTo(const Block& b, std::ostream* os) { *os << b.width << "x" << b.height; }

class MemoryBitmapBulkTest : public ::testing::TestWithParam<Block> {};

// The override writes what the interface's default (SetPixel one by one)
// writes, for blocks inside, across and beyond the bitmap's edges.
TEST_P(MemoryBitmapBulkTest, EqualsSetPixelOneByOne) {
  const Block b = GetParam();
  std::vector<Argb> pixels(static_cast<std::size_t>(std::max(b.width, 0)) * std::max(b.height, 0));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u + static_cast<Argb>(i * 2654435761u % 0xFFFFFF);

  auto bulk = FilledBitmap(9, 6);
  auto single = FilledBitmap(9, 6);
  bulk->SetPixels(pixels.data(), b.width, b.height);
  single->Bitmap::SetPixels(pixels.data(), b.width, b.height);  // the default: SetPixel per pixel
  EXPECT_EQ(DifferingPixels(*bulk, *single), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, MemoryBitmapBulkTest,
                         ::testing::Values(Block{9, 6}, Block{4, 3}, Block{12, 2}, Block{3, 10}, Block{20, 20},
                                           Block{0, 5}, Block{5, 0}, Block{1, 1}));

}  // namespace
}  // namespace ollindra
