#include "platform/wayland/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "wallpaper/PictureHeader.h"
#include "wallpaper/Wallpaper.h"

namespace ollindra::wayland {

namespace {

std::optional<Picture> DecodePng(const std::uint8_t* bytes, std::size_t count) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, count)) return std::nullopt;
  if (!WallpaperSizeAcceptable(static_cast<int>(std::min<png_uint_32>(image.width, 1u << 30)),
                               static_cast<int>(std::min<png_uint_32>(image.height, 1u << 30)))) {
    png_image_free(&image);
    return std::nullopt;
  }
  // BGRA bytes are ARGB words on the little-endian machines this runs on.
  image.format = PNG_FORMAT_BGRA;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return p;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1); }
void OnJpegMessage(j_common_ptr) {}

// Nothing here may own memory across the longjmp: the picture lives outside.
bool DecodeJpegInto(const std::uint8_t* bytes, std::size_t count, Picture* p) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  if (setjmp(error.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(count));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !WallpaperSizeAcceptable(static_cast<int>(info.image_width), static_cast<int>(info.image_height))) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  p->width = static_cast<int>(info.output_width);
  p->height = static_cast<int>(info.output_height);
  p->pixels.resize(static_cast<std::size_t>(p->width) * p->height);
  // One row of RGB at a time, widened in place from the row's end.
  while (info.output_scanline < info.output_height) {
    Argb* row = &p->pixels[static_cast<std::size_t>(info.output_scanline) * p->width];
    auto* rgb = reinterpret_cast<JSAMPLE*>(row);
    JSAMPROW rows[1] = {rgb};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = p->width - 1; x >= 0; --x)
      row[x] = MakeArgb(255, rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* bytes, std::size_t count) {
  const PictureHeader header = ReadPictureHeader(bytes, count);
  if (header.sizeKnown && !WallpaperSizeAcceptable(static_cast<int>(std::min(header.width, 1LL << 30)),
                                                   static_cast<int>(std::min(header.height, 1LL << 30))))
    return std::nullopt;
  if (header.format == PictureFormat::Png) return DecodePng(bytes, count);
  if (header.format == PictureFormat::Jpeg) {
    Picture p;
    if (DecodeJpegInto(bytes, count, &p)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> ReadPlainFile(const std::string& path, std::size_t limit, std::string* why) {
  // Non-blocking, so that opening a pipe never waits for a writer; a
  // terminal never becomes ours.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > limit) {
    *why = path + (S_ISREG(st.st_mode) ? ": too large" : ": not a plain file");
    close(fd);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

std::optional<Picture> ReadPictureFile(const std::string& path, std::string* why) {
  const auto bytes = ReadPlainFile(path, kMaxPictureFileBytes, why);
  if (!bytes) return std::nullopt;
  auto picture = DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  if (!picture) *why = path + ": not a PNG or JPEG picture of an acceptable size";
  return picture;
}

}  // namespace ollindra::wayland
