/*
 * Reads the desktop background on a detached thread and hands the results to the loop through a
 * locked mailbox. The thread posts up to twice: the settings first, then the decoded picture with
 * its painted fields, or the reason there is none. Take empties the mailbox, so both posts may
 * arrive in one News or separately, and a caller has to keep the settings from an earlier one.
 */
#include "platform/wayland/WallpaperLoader.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/WallpaperPainting.h"

namespace ollindra::wayland {

// Owned jointly by the loader and its thread, so a thread that outlives the loader still has
// somewhere to write. The lock guards both fields.
struct WallpaperLoader::Shared {
  std::mutex lock;
  bool news = false;
  News waiting;
};

namespace {

// A slideshow file is small; a larger one is not one.
constexpr std::size_t kMaxSlideshowBytes = 1024 * 1024;

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t n = std::char_traits<char>::length(end);
  // The length test comes first, as the subtraction would wrap around for a text shorter than the
  // ending.
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace

std::optional<Picture> LoadBackgroundPicture(const std::string& uri, int width, int height, std::string* why) {
  std::optional<std::string> path = PathOfFileUri(uri);
  if (!path) {
    *why = "the background is no local file: " + uri;
    return std::nullopt;
  }
  if (EndsWith(*path, ".xml")) {
    const auto xml = ReadPlainFile(*path, kMaxSlideshowBytes, why);
    if (!xml) return std::nullopt;
    path = SlideshowPicture(*xml, std::time(nullptr), width, height);
    if (!path) {
      *why = uri + ": no picture in the slideshow";
      return std::nullopt;
    }
  }
  return ReadPictureFile(*path, std::max(width, height), why);
}

std::vector<BackdropPlan> BackgroundPlans(const GnomeBackground& background, const std::vector<PixelRect>& fields) {
  BackdropPlan plan;
  plan.virtualScreen = BoxAround(fields);
  plan.style = background.style.value_or(WallpaperStyle::Center);
  // Alpha is forced to opaque because CompositeOverOpaque takes the pixels beneath the snow as
  // opaque.
  plan.colour = background.colour | 0xFF000000u;
  std::vector<BackdropPlan> plans;
  for (const PixelRect& f : fields) {
    plan.monitor = f;
    plans.push_back(plan);
  }
  return plans;
}

std::shared_ptr<const std::vector<Argb>> PaintBackground(const BackdropPlan& plan, const GnomeBackground& background,
                                                         const Picture* picture) {
  auto pixels = std::make_shared<std::vector<Argb>>(
      static_cast<std::size_t>(std::max(plan.monitor.width, 0)) * std::max(plan.monitor.height, 0), plan.colour);
  if (picture && background.style)
    PaintWallpaperPicture(pixels->data(), plan, picture->pixels.data(), picture->width, picture->height);
  return pixels;
}

WallpaperLoader::WallpaperLoader(std::vector<PixelRect> fields) : shared_(std::make_shared<Shared>()) {
  // No thread to be had: the compositor's black shows, as before.
  try {
    Start(std::move(fields));
  } catch (const std::system_error&) {
  }
}

void WallpaperLoader::Start(std::vector<PixelRect> fields) {
  // Captures the shared state and the fields by value and never the loader itself, which may be
  // destroyed while this runs.
  std::thread([shared = shared_, fields = std::move(fields)] {
    int width = 0, height = 0;
    // Picks the field with the largest area, the first one on a tie. Of 1920 x 1080 and 1080 x
    // 2560 the second wins, and its longer side, 2560, is what ReadPictureFile is given.
    for (const PixelRect& f : fields)
      if (static_cast<long long>(f.width) * f.height > static_cast<long long>(width) * height)
        width = f.width, height = f.height;
    const GnomeBackground settings = ReadGnomeBackground();
    {
      std::lock_guard<std::mutex> hold(shared->lock);
      shared->waiting.settings = settings;
      shared->news = true;
    }
    // "none": the colour alone; nothing to read.
    if (!settings.style || settings.pictureUri.empty()) return;
    std::string why;
    std::optional<Picture> picture = LoadBackgroundPicture(settings.pictureUri, width, height, &why);
    // Painted here too, not on the loop: at 4K that takes a while.
    std::shared_ptr<const Picture> shown;
    std::vector<BackdropPlan> plans;
    std::vector<std::shared_ptr<const std::vector<Argb>>> painted;
    if (picture) {
      shown = std::make_shared<const Picture>(std::move(*picture));
      plans = BackgroundPlans(settings, fields);
      for (const BackdropPlan& plan : plans) painted.push_back(PaintBackground(plan, settings, shown.get()));
    }
    // Posted even when no picture was loaded: picture and plans are then empty and why carries the
    // reason. Settings are left alone here, so they are still present if nobody has taken them
    // yet.
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->waiting.picture = shown;
    shared->waiting.plans = std::move(plans);
    shared->waiting.painted = std::move(painted);
    shared->waiting.why = why;
    shared->news = true;
  }).detach();
}

WallpaperLoader::~WallpaperLoader() = default;

std::optional<WallpaperLoader::News> WallpaperLoader::Take() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  if (!shared_->news) return std::nullopt;
  shared_->news = false;
  News news = std::move(shared_->waiting);
  // A moved-from optional still counts as holding a value, so without this reset the next News
  // would seem to bring settings again.
  shared_->waiting = News{};
  return news;
}

}  // namespace ollindra::wayland
