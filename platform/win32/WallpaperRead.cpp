#include "platform/win32/WallpaperRead.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ollindra::win32 {

// What the reading thread and the window thread share. The thread holds it
// too, so it outlives a read the window thread has let go.
struct WallpaperRead::Shared {
  Shared() : endedEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Shared() {
    if (endedEvent) CloseHandle(endedEvent);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // The end: what was read kept, the windows that asked told (outside the
  // lock, so no window waits on the thread), and then the event set, so a
  // wait that returns finds their messages posted.
  void End(std::optional<std::vector<std::uint8_t>> read) {
    std::vector<std::pair<HWND, UINT>> tell;
    {
      const std::lock_guard<std::mutex> hold(lock);
      bytes = std::move(read);
      ended = true;
      tell.swap(recipients);
    }
    for (const auto& [window, message] : tell) PostMessageW(window, message, 0, 0);
    if (endedEvent) SetEvent(endedEvent);
  }

  const HANDLE endedEvent;
  mutable std::mutex lock;
  bool ended = false;
  std::optional<std::vector<std::uint8_t>> bytes;
  std::vector<std::pair<HWND, UINT>> recipients;
};

WallpaperRead::WallpaperRead(const std::wstring& path)
    : WallpaperRead(path.empty() ? ReadBytes() : ReadBytes([path] { return ReadWallpaperFile(path); })) {}

WallpaperRead::WallpaperRead(ReadBytes read) : shared_(std::make_shared<Shared>()) {
  if (!read) {
    shared_->End(std::nullopt);
    return;
  }
  try {
    // A thread body: a boundary (platform/win32/Boundary.h). A read that
    // fails in any way, out of memory for a picture's bytes included, is a
    // wallpaper that cannot be read: the backdrops keep the colour.
    std::thread([shared = shared_, read = std::move(read)]() noexcept {
      std::optional<std::vector<std::uint8_t>> bytes;
      try {
        bytes = read();
      } catch (...) {
        bytes.reset();
      }
      shared->End(std::move(bytes));
    }).detach();
  } catch (...) {
    // No thread: no picture, rather than a read that could block.
    shared_->End(std::nullopt);
  }
}

WallpaperRead::~WallpaperRead() = default;

bool WallpaperRead::WaitFor(DWORD ms) {
  if (Ended()) return true;
  if (shared_->endedEvent) WaitForSingleObject(shared_->endedEvent, ms);
  return Ended();
}

bool WallpaperRead::Ended() const {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->ended;
}

bool WallpaperRead::NotifyWhenRead(HWND window, UINT message) {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->ended) return false;
  shared_->recipients.emplace_back(window, message);
  return true;
}

void WallpaperRead::Forget(HWND window) {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  auto& list = shared_->recipients;
  list.erase(std::remove_if(list.begin(), list.end(), [window](const auto& r) { return r.first == window; }),
             list.end());
}

const WallpaperPicture* WallpaperRead::Picture() {
  if (decoded_) return picture_.get();
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    if (!shared_->ended) return nullptr;
    bytes = std::move(shared_->bytes);
  }
  decoded_ = true;
  if (bytes) picture_ = WallpaperPicture::Decode(*bytes);
  return picture_.get();
}

}  // namespace ollindra::win32
