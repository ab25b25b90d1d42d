// The compositing every in-memory screen shares: on an opaque plane (the
// simulated desktop) and on a transparent one that a compositor lays over
// the desktop (the Wayland adapter's snow layer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Random.h"
#include "platform/MemoryCompositing.h"

namespace ollindra {
namespace {

// What a compositor shows of a premultiplied layer pixel over an opaque
// desktop pixel.
Argb Over(Argb layer, Argb desktop) {
  const int a = static_cast<int>(layer >> 24);
  auto channel = [&](int shift) {
    return static_cast<int>((layer >> shift) & 0xFF) + ((static_cast<int>((desktop >> shift) & 0xFF) * (255 - a) + 127) / 255);
  };
  return MakeArgb(255, channel(16), channel(8), channel(0));
}

int ChannelGap(Argb a, Argb b) {
  int gap = 0;
  for (int shift : {16, 8, 0})
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return gap;
}

// Five draws of a translucent sprite, as a flake builds up, onto the desktop
// itself and onto a transparent layer over it: the layer shows the same
// picture, to within the rounding of the two ways, and stays premultiplied.
TEST(MemoryCompositing, ALayerOverTheDesktopShowsWhatDrawingOnTheDesktopShows) {
  constexpr int kSide = 24;
  RandomSource rng;
  rng.Seed(7);
  MemoryBitmap sprite(kSide, kSide, nullptr);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      sprite.SetPixel(x, y, MakeArgb(static_cast<int>(rng.Random(256)), static_cast<int>(rng.Random(256)),
                                     static_cast<int>(rng.Random(256)), static_cast<int>(rng.Random(256))));
  std::vector<Argb> desktop(kSide * kSide), layer(kSide * kSide, 0);
  for (int i = 0; i < kSide * kSide; ++i) desktop[i] = MakeArgb(255, 20 + i % 200, 90, 170 - i % 150);
  const std::vector<Argb> beneath = desktop;
  const PixelPlane onDesktop{desktop.data(), 0, 0, kSide, kSide}, onLayer{layer.data(), 0, 0, kSide, kSide};
  const ProtectedAreas none;
  for (int draw = 0; draw < 5; ++draw) {
    BlendOnto(onDesktop, sprite, 0, 0, kSide, kSide, ClipBox::Everything(), none);
    BlendOnto(onLayer, sprite, 0, 0, kSide, kSide, ClipBox::Everything(), none);
  }
  int worst = 0;
  for (int i = 0; i < kSide * kSide; ++i) {
    ASSERT_EQ(desktop[i] >> 24, 255u) << "the desktop stays opaque";
    const Argb p = layer[i];
    for (int shift : {16, 8, 0}) ASSERT_LE((p >> shift) & 0xFF, p >> 24) << "premultiplied at " << i;
    worst = std::max(worst, ChannelGap(Over(p, beneath[i]), desktop[i]));
  }
  // Each draw rounds once in each picture, the compositor once more: at
  // most 5.5 apart. A layer blended as if it were opaque, or not
  // premultiplied, is off by tens.
  EXPECT_LE(worst, 5);
}

// What one pixel of the sprite makes of one pixel of the plane, by the
// header's definition.
Argb Blended(Argb s, Argb d) {
  const int a = static_cast<int>(s >> 24);
  return MakeArgb(BlendChannel(255, static_cast<int>(d >> 24), a), BlendChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, a),
                  BlendChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, a), BlendChannel(s & 0xFF, d & 0xFF, a));
}

// Every source channel at every alpha over every target value, on each
// channel and the alpha: the draw gives what BlendChannel says, transparent
// and opaque pixels included, to the last bit.
TEST(MemoryCompositing, EveryChannelAtEveryAlphaBlendsAsBlendChannelSays) {
  MemoryBitmap sprite(256, 256, nullptr);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) sprite.SetPixel(x, y, MakeArgb(y, x, 255 - x, (x * 7 + y) & 0xFF));
  std::vector<Argb> pixels(256 * 256);
  const PixelPlane plane{pixels.data(), 0, 0, 256, 256};
  long long wrong = 0;
  for (int d = 0; d < 256; ++d) {
    const Argb target = MakeArgb(d, 255 - d, d, (d * 3) & 0xFF);
    std::fill(pixels.begin(), pixels.end(), target);
    BlendOnto(plane, sprite, 0, 0, 256, 256, ClipBox::Everything(), ProtectedAreas{});
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) wrong += plane.At(x, y) != Blended(sprite.Pixel(x, y), target);
  }
  EXPECT_EQ(wrong, 0);
}

struct PixelCase {
  const char* name;
  int left, top;       // where the 4 x 3 sprite goes, on a 6 x 5 plane at (10, 20)
  PixelRect spared;    // empty: none
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class MemoryCompositingPixels : public ::testing::TestWithParam<PixelCase> {};

// A sprite of transparent, opaque and translucent pixels, laid inside the
// plane, over each of its edges, and beside a spared area: each pixel the
// sprite covers on the plane, outside the spared area, is blended; every
// other stays as it was.
TEST_P(MemoryCompositingPixels, BlendsWhatItCoversAndNothingElse) {
  const PixelCase& c = GetParam();
  const Argb kSprite[3][4] = {{0x00FFFFFF, 0xFF102030, 0x80FF0000, 0x00000000},
                              {0x01FFFFFF, 0xFEFFFFFF, 0xFFFFFFFF, 0x40336699},
                              {0x7F00FF00, 0x00123456, 0xC0808080, 0xFF000000}};
  MemoryBitmap sprite(4, 3, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) sprite.SetPixel(x, y, kSprite[y][x]);
  std::vector<Argb> pixels(6 * 5);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i % 3 == 0 ? 0 : MakeArgb(static_cast<int>(40 + 7 * i), static_cast<int>(9 * i), 200, static_cast<int>(5 * i));
  const std::vector<Argb> before = pixels;
  const PixelPlane plane{pixels.data(), 10, 20, 6, 5};
  ProtectedAreas spared;
  spared.Set(&c, c.spared);
  BlendOnto(plane, sprite, c.left, c.top, 4, 3, ClipBox::Everything(), spared);
  for (int y = 20; y < 25; ++y)
    for (int x = 10; x < 16; ++x) {
      const Argb old = before[static_cast<std::size_t>(y - 20) * 6 + static_cast<std::size_t>(x - 10)];
      const bool covered = PixelRect{c.left, c.top, 4, 3}.Contains(x, y) && !c.spared.Contains(x, y);
      EXPECT_EQ(plane.At(x, y), covered ? Blended(sprite.Pixel(x - c.left, y - c.top), old) : old) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCompositingPixels,
    ::testing::Values(PixelCase{"Inside", 11, 21, {}}, PixelCase{"OverTheLeftEdge", 8, 21, {}},
                      PixelCase{"OverTheRightEdge", 13, 21, {}}, PixelCase{"OverTheTopEdge", 11, 18, {}},
                      PixelCase{"OverTheBottomEdge", 11, 23, {}}, PixelCase{"OverACorner", 13, 23, {}},
                      PixelCase{"BesideASparedArea", 11, 21, {12, 22, 2, 5}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

struct ClipCase {
  const char* name;
  int left, top;      // where the 10 x 10 sprite goes, on a 20 x 20 plane at (100, 50)
  ClipBox clip;
  PixelRect changed;  // what the draw reports
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class MemoryCompositingClip : public ::testing::TestWithParam<ClipCase> {};

// The draw reports exactly the pixels it may have changed, and changes none
// outside them.
TEST_P(MemoryCompositingClip, ReportsWhatItChanged) {
  const ClipCase& c = GetParam();
  MemoryBitmap sprite(10, 10, nullptr);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) sprite.SetPixel(x, y, MakeArgb(255, 255, 255, 255));
  std::vector<Argb> pixels(20 * 20, 0);
  const PixelPlane plane{pixels.data(), 100, 50, 20, 20};
  const PixelRect changed = BlendOnto(plane, sprite, c.left, c.top, 10, 10, c.clip, ProtectedAreas{});
  EXPECT_EQ(changed, c.changed);
  for (int y = 50; y < 70; ++y)
    for (int x = 100; x < 120; ++x)
      EXPECT_EQ(plane.At(x, y) != 0, changed.Contains(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCompositingClip,
    ::testing::Values(ClipCase{"Inside", 105, 55, ClipBox::Everything(), {105, 55, 10, 10}},
                      ClipCase{"OverTheTopLeftCorner", 95, 45, ClipBox::Everything(), {100, 50, 5, 5}},
                      ClipCase{"OverTheBottomRightCorner", 115, 65, ClipBox::Everything(), {115, 65, 5, 5}},
                      ClipCase{"WhollyOutside", 300, 55, ClipBox::Everything(), {}},
                      ClipCase{"ClippedByTheDrawingsArea", 105, 55, ClipBox{108, 0, 111, 60}, {108, 55, 3, 5}},
                      ClipCase{"FarOutside", -2000000000, -2000000000, ClipBox::Everything(), {}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ollindra
