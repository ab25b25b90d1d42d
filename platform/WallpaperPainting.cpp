/*
 * Walks the monitor's pixels row by row, asks the placement which picture pixel lands on each, and
 * writes an opaque mix of the two colours.
 */
#include "platform/WallpaperPainting.h"

#include <algorithm>
#include <cstddef>

#include "platform/MemoryCompositing.h"

namespace ollindra {

void PaintWallpaperPicture(Argb* pixels, const BackdropPlan& plan, const Argb* picture, int pictureWidth,
                           int pictureHeight) {
  // A negative size counts as 0, so the loops write nothing; w is also the row stride of pixels.
  const int w = std::max(plan.monitor.width, 0), h = std::max(plan.monitor.height, 0);
  const Argb colour = plan.colour | 0xFF000000u;
  const WallpaperPlacement placement =
      PlaceWallpaper(plan.style, plan.monitor, plan.virtualScreen, pictureWidth, pictureHeight);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto from = PicturePixelAt(placement, pictureWidth, pictureHeight, x, y);
      if (!from) continue;
      // GDI+ draws the picture by its alpha over the colour.
      const Argb p = picture[static_cast<std::size_t>(from->y) * pictureWidth + from->x];
      const int a = static_cast<int>(p >> 24);
      // The mix reads the plan's colour, not the buffer, so painting again gives the same result.
      pixels[static_cast<std::size_t>(y) * w + x] =
          MakeArgb(255, BlendChannel((p >> 16) & 0xFF, (colour >> 16) & 0xFF, a),
                   BlendChannel((p >> 8) & 0xFF, (colour >> 8) & 0xFF, a), BlendChannel(p & 0xFF, colour & 0xFF, a));
    }
}

}  // namespace ollindra
