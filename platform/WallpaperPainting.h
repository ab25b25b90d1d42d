// The user's picture painted over a backdrop's colour, pixel by pixel, where
// the plan's style places it on its monitor: what GDI+ draws on Windows,
// for the adapters that draw in memory (the simulated desktop, and the
// Wayland client's full-screen windows on GNOME).
#pragma once

#include "engine/Surface.h"
#include "platform/Platform.h"

namespace ollindra {

// Paints the picture (straight alpha, rows top down) over `pixels`, the
// plan.monitor's width x height pixels already holding the colour: each
// pixel the picture reaches becomes the picture's, blended by its alpha
// over the plan's colour; the others stay as they are.
void PaintWallpaperPicture(Argb* pixels, const BackdropPlan& plan, const Argb* picture, int pictureWidth,
                           int pictureHeight);

}  // namespace ollindra
