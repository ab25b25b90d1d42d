// GNOME's background read and its picture decoded on a thread of their own,
// so that the snow starts at once and never waits on them: the settings
// come first (the colour shows), the picture after (a large JPEG takes a
// tenth of a second and more, an SVG converted by GNOME's own converter
// seconds). The loop takes what has come at its own
// pace; the thread touches nothing of the loop's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/Platform.h"
#include "platform/wayland/GnomeBackground.h"
#include "platform/wayland/PictureFile.h"

namespace ollindra::wayland {

class WallpaperLoader {
 public:
  struct News {
    std::optional<GnomeBackground> settings;
    std::shared_ptr<const Picture> picture;
    // The picture painted over the colour for each of the fields it was
    // started with (as the plans say), in their order: ready to lie beneath
    // the snow when the fields are still those.
    std::vector<BackdropPlan> plans;
    std::vector<std::shared_ptr<const std::vector<Argb>>> painted;
    // Why the picture does not show (a missing file, no converter), once.
    std::string why;
  };

  // Starts reading, for fields of these places (in the adapter's screen
  // coordinates, each in its output's pixels); a slideshow's picture is
  // chosen for the largest.
  explicit WallpaperLoader(std::vector<PixelRect> fields);
  // Returns at once: a thread still reading is left to end by itself.
  ~WallpaperLoader();
  WallpaperLoader(const WallpaperLoader&) = delete;
  WallpaperLoader& operator=(const WallpaperLoader&) = delete;

  // What came since the last call; nothing when nothing did.
  std::optional<News> Take();

  struct Shared;

 private:
  void Start(std::vector<PixelRect> fields);
  std::shared_ptr<Shared> shared_;
};

// The plans of a background's fields: its style (Center for the colour
// alone) and its colour on each, over the box around them all.
std::vector<BackdropPlan> BackgroundPlans(const GnomeBackground& background, const std::vector<PixelRect>& fields);

// One field's pixels: the plan's colour, and the picture (if any, and if the
// style shows one) painted over it.
std::shared_ptr<const std::vector<Argb>> PaintBackground(const BackdropPlan& plan, const GnomeBackground& background,
                                                         const Picture* picture);

// The picture a background's URI names, read and decoded: a slideshow's
// current picture for a slideshow file. Nothing with the reason in *why.
std::optional<Picture> LoadBackgroundPicture(const std::string& uri, int width, int height, std::string* why);

}  // namespace ollindra::wayland
