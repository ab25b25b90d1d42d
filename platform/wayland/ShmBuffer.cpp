/*
 * Allocates shared pixel memory, wraps it as a wl_buffer and tracks whether the compositor may
 * still read it. Make fills the object in step by step, so on an early return the destructor frees
 * only what was already set. Attached raises busy_ and the release event lowers it during Wayland
 * dispatch.
 */
#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ollindra::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height, std::string* why) {
  std::unique_ptr<ShmBuffer> made(new ShmBuffer(width, height));
  // Widened before multiplying, so the sizes are computed in size_t: 1920 x 1080 gives a stride of
  // 7680 and 8294400 bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  made->bytes_ = stride * static_cast<std::size_t>(height);
  const int fd = memfd_create("ollindra-snow", MFD_CLOEXEC);
  if (fd < 0) {
    *why = std::string("cannot make shared memory: ") + std::strerror(errno);
    return nullptr;
  }
  if (ftruncate(fd, static_cast<off_t>(made->bytes_)) != 0) {
    *why = std::string("cannot size shared memory: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    *why = std::string("cannot map shared memory: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  made->pixels_ = static_cast<Argb*>(memory);
  // The compositor maps the memory through the pool; the buffer keeps it
  // alive after the pool and the descriptor are gone.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->bytes_));
  made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener kListener = {OnRelease};
  // The listener keeps this raw pointer; it stays valid when the unique_ptr is moved, because the
  // object itself stays put.
  wl_buffer_add_listener(made->buffer_, &kListener, made.get());
  return made;
}

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

ShmBuffer::~ShmBuffer() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pixels_) munmap(pixels_, bytes_);
}

}  // namespace ollindra::wayland
