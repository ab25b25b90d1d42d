// The user's wallpaper, read on a thread of its own: a file on a share that
// does not answer, or a path that waits for ever, must hold up neither the
// snow nor the keys. One read serves every backdrop laid at the same time.
// The thread only reads bytes (ReadWallpaperFile); GDI+ decodes them on the
// window thread, once, when the first backdrop asks for the picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/GdiplusWallpaper.h"

namespace ollindra::win32 {

class WallpaperRead {
 public:
  using ReadBytes = std::function<std::optional<std::vector<std::uint8_t>>()>;
  // Starts reading the file at path with ReadWallpaperFile (empty: nothing
  // to read, ended at once; no thread to be had: ended at once, with nothing
  // read).
  explicit WallpaperRead(const std::wstring& path);
  // The same with `read` run on the thread instead (null: nothing to read).
  explicit WallpaperRead(ReadBytes read);
  // A thread still reading goes on alone and lets go of what it reads.
  ~WallpaperRead();
  WallpaperRead(const WallpaperRead&) = delete;
  WallpaperRead& operator=(const WallpaperRead&) = delete;

  // Waits at most ms milliseconds for the read to end; true when it has.
  bool WaitFor(DWORD ms);
  bool Ended() const;
  // When the read ends, `message` is posted to `window`; false, and nothing
  // posted, when it has ended already. Forget takes the request back.
  bool NotifyWhenRead(HWND window, UINT message);
  void Forget(HWND window);
  // Once ended: the picture, decoded at the first call; null when there is
  // none (nothing could be read, or GDI+ could not decode it), and before
  // the end.
  const WallpaperPicture* Picture();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<WallpaperPicture> picture_;
  bool decoded_ = false;
};

}  // namespace ollindra::win32
