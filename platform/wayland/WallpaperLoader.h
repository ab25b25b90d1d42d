// GNOME's background read and its picture decoded on a thread of their own,
// so that the snow starts at once and never waits on them: the settings
// come first (the colour shows), the picture after (a large JPEG takes a
// tenth of a second and more). The loop takes what has come at its own
// pace; the thread touches nothing of the loop's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/wayland/GnomeBackground.h"
#include "platform/wayland/PictureFile.h"

namespace ollindra::wayland {

class WallpaperLoader {
 public:
  struct News {
    std::optional<GnomeBackground> settings;
    std::shared_ptr<const Picture> picture;
    // Why the picture does not show (a missing file, an SVG), once.
    std::string why;
  };

  // Starts reading; a slideshow's picture is chosen for an output of
  // width x height pixels.
  WallpaperLoader(int width, int height);
  // Returns at once: a thread still reading is left to end by itself.
  ~WallpaperLoader();
  WallpaperLoader(const WallpaperLoader&) = delete;
  WallpaperLoader& operator=(const WallpaperLoader&) = delete;

  // What came since the last call; nothing when nothing did.
  std::optional<News> Take();

  struct Shared;

 private:
  void Start(int width, int height);
  std::shared_ptr<Shared> shared_;
};

// The picture a background's URI names, read and decoded: a slideshow's
// current picture for a slideshow file. Nothing with the reason in *why.
std::optional<Picture> LoadBackgroundPicture(const std::string& uri, int width, int height, std::string* why);

}  // namespace ollindra::wayland
