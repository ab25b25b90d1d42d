// An output's snow in memory: what a field's drawing changes, what the
// strips' bands clear, and the few rectangles that carry the changes to the
// compositor.
#include <gtest/gtest.h>

#include "platform/wayland/DamageRegion.h"
#include "platform/wayland/SnowLayer.h"

namespace ollindra::wayland {
namespace {

// What changed since the last look.
std::vector<PixelRect> Changes(SnowLayer& layer) {
  std::vector<PixelRect> changes = layer.Changes().Rects();
  layer.ForgetChanges();
  return changes;
}

TEST(SnowLayer, DrawingNotesWhatChangedAndABandClearsItInScreenCoordinates) {
  auto layer = std::make_shared<SnowLayer>(100, 50);
  layer->SetOrigin(1000, 0);
  EXPECT_EQ(Changes(*layer), (std::vector<PixelRect>{{0, 0, 100, 50}})) << "new: all of it";
  LayerScreen screen(layer);
  auto bitmap = screen.NewBitmap(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) bitmap->SetPixel(x, y, MakeArgb(128, 255, 255, 255));
  screen.NewGraphics()->DrawImage(bitmap.get(), 95, 20, 10, 10);  // over the right edge
  EXPECT_EQ(Changes(*layer), (std::vector<PixelRect>{{95, 20, 5, 10}}));
  EXPECT_EQ(layer->Plane().At(95, 20), MakeArgb(128, 128, 128, 128)) << "premultiplied";
  EXPECT_EQ(layer->Plane().At(94, 20), 0u) << "transparent beside it";

  layer->ClearScreen({1000, 25, 2000, 10});  // a strip's band across the screen
  EXPECT_EQ(Changes(*layer), (std::vector<PixelRect>{{0, 25, 100, 10}}));
  EXPECT_EQ(layer->Plane().At(96, 24), MakeArgb(128, 128, 128, 128));
  EXPECT_EQ(layer->Plane().At(96, 25), 0u);
  layer->ClearScreen({0, 0, 1000, 50});  // the field left of it
  EXPECT_FALSE(layer->HasChanges());

  layer->Resize(40, 30);
  EXPECT_EQ(screen.Width(), 40) << "the screen follows its layer";
  EXPECT_EQ(Changes(*layer), (std::vector<PixelRect>{{0, 0, 40, 30}}));
}

TEST(DamageRegion, KeepsChangesApartAndMergesWhereThatCostsLeast) {
  DamageRegion region;
  region.Add({0, 0, 10, 10});
  region.Add({2, 2, 5, 5});  // inside: nothing more
  region.Add({1000, 500, 10, 10});
  region.Add({-5, -5, 20, 20});  // around the first: it goes in
  region.Add(PixelRect{});
  EXPECT_EQ(region.Rects(), (std::vector<PixelRect>{{1000, 500, 10, 10}, {-5, -5, 20, 20}}));

  region.Clear();
  for (int i = 0; i < static_cast<int>(DamageRegion::kMaxRects); ++i) region.Add({i * 100, 0, 10, 10});
  region.Add({712, 0, 10, 10});  // one too many: joins its neighbour at 700
  ASSERT_EQ(region.Rects().size(), DamageRegion::kMaxRects);
  long long area = 0;
  for (const PixelRect& r : region.Rects()) area += static_cast<long long>(r.width) * r.height;
  EXPECT_EQ(area, 7 * 100 + 22 * 10);
}

// The snow (premultiplied) over the wallpaper: transparent shows the
// wallpaper, opaque hides it, and between them the two add up, never past a
// channel's top.
TEST(SnowLayer, SnowOverAnOpaqueWallpaper) {
  const struct {
    Argb snow, wallpaper, shown;
  } cases[] = {
      {0x00000000u, 0xFF602080u, 0xFF602080u},
      {0xFFFFFFFFu, 0xFF602080u, 0xFFFFFFFFu},
      {0x80808080u, 0xFF000000u, 0xFF808080u},
      {0x80808080u, 0xFFFFFFFFu, 0xFFFFFFFFu},  // 128 + 127
      {0x40404040u, 0xFF602080u, 0xFF8858A0u},  // 64 + wallpaper x 191/255
      {0x80FF8080u, 0xFFFFFFFFu, 0xFFFFFFFFu},  // a channel beyond its alpha: held at the top
  };
  for (const auto& c : cases) {
    Argb pixel = c.snow;
    CompositeOverOpaque(&pixel, &c.wallpaper, 1);
    EXPECT_EQ(pixel, c.shown) << std::hex << c.snow << " over " << c.wallpaper;
  }
}

}  // namespace
}  // namespace ollindra::wayland
