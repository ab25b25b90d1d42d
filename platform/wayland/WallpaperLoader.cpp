#include "platform/wayland/WallpaperLoader.h"

#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

namespace ollindra::wayland {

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
  if (EndsWith(*path, ".svg") || EndsWith(*path, ".svgz")) {
    *why = *path + ": SVG is not read here (the colour shows alone)";
    return std::nullopt;
  }
  return ReadPictureFile(*path, why);
}

WallpaperLoader::WallpaperLoader(int width, int height) : shared_(std::make_shared<Shared>()) {
  // No thread to be had: the compositor's black shows, as before.
  try {
    Start(width, height);
  } catch (const std::system_error&) {
  }
}

void WallpaperLoader::Start(int width, int height) {
  std::thread([shared = shared_, width, height] {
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
    std::lock_guard<std::mutex> hold(shared->lock);
    if (picture) shared->waiting.picture = std::make_shared<const Picture>(std::move(*picture));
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
  shared_->waiting = News{};
  return news;
}

}  // namespace ollindra::wayland
