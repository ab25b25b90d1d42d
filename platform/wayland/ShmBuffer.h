// One wl_shm buffer: width x height ARGB8888 pixels (premultiplied, as the
// compositor blends them) in shared memory of its own, which the compositor
// reads from a commit until it releases the buffer. The adapter keeps two
// per surface and reuses them: a new pair only when the surface's size
// changes.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>

#include "engine/Surface.h"
#include "platform/wayland/DamageRegion.h"

namespace ollindra::wayland {

class ShmBuffer {
 public:
  // Null with the reason in *why when the memory or the buffer cannot be
  // had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height, std::string* why);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  Argb* Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Attached and not yet released: the compositor may read it.
  bool Busy() const { return busy_; }
  void Attached() { busy_ = true; }
  // What changed on the surface since this buffer was last brought up to
  // date (in its own pixels).
  DamageRegion& Stale() { return stale_; }

 private:
  ShmBuffer(int width, int height) : width_(width), height_(height) {}
  static void OnRelease(void* data, wl_buffer* buffer);

  int width_;
  int height_;
  std::size_t bytes_ = 0;
  Argb* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
  DamageRegion stale_;
};

}  // namespace ollindra::wayland
