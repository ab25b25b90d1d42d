// The wallpaper's pictures: PNG and JPEG written here, read back; broken,
// oversized and foreign bytes refused; only plain files opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/wayland/PictureFile.h"

namespace ollindra::wayland {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 x 2 picture: red, green, blue over half-transparent white, black,
// grey.
const Argb kPixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu, 0xFF000000u, 0xFF808080u};

Bytes Png(int width, int height, const Argb* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr));
  Bytes bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr));
  bytes.resize(size);
  return bytes;
}

Bytes Jpeg(int width, int height, const Argb* pixels) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Argb p = pixels[y * width + x];
      row[3 * x] = (p >> 16) & 0xFF, row[3 * x + 1] = (p >> 8) & 0xFF, row[3 * x + 2] = p & 0xFF;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

int Near(Argb a, Argb b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

TEST(PictureFile, PngAndJpegAreReadAsTheyWereWritten) {
  const Bytes png = Png(3, 2, kPixels);
  const auto p = DecodePicture(png.data(), png.size());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 3);
  EXPECT_EQ(p->height, 2);
  EXPECT_EQ(p->pixels, std::vector<Argb>(kPixels, kPixels + 6));  // straight alpha kept

  // Large flat blocks, so the lossy colours stay close.
  std::vector<Argb> blocks(32 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) blocks[y * 32 + x] = x < 16 ? 0xFFC04020u : 0xFF2040C0u;
  const Bytes jpeg = Jpeg(32, 16, blocks.data());
  const auto j = DecodePicture(jpeg.data(), jpeg.size());
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width, 32);
  EXPECT_EQ(j->height, 16);
  EXPECT_LE(Near(j->pixels[4 * 32 + 4], 0xFFC04020u), 8);
  EXPECT_LE(Near(j->pixels[12 * 32 + 27], 0xFF2040C0u), 8);
}

// A PNG's declared size, its IHDR's CRC left as it is: the size is refused
// before the CRC is ever looked at.
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(PictureFile, BrokenOversizedAndForeignBytesAreRefused) {
  const Bytes png = Png(3, 2, kPixels);
  std::vector<Argb> grey(16 * 16, 0xFF808080u);
  const Bytes jpeg = Jpeg(16, 16, grey.data());
  Bytes flipped = png;
  flipped[flipped.size() / 2] ^= 0xFF;
  Bytes jpegHollow = jpeg;
  for (std::size_t i = jpegHollow.size() / 2; i < jpegHollow.size(); ++i) jpegHollow[i] = 0;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"PNG cut short", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"PNG with a broken data chunk", flipped},
      {"PNG claiming 20000 x 20000", WithPngSize(png, 20000, 20000)},
      {"PNG claiming 9000 x 9000 (too many pixels)", WithPngSize(png, 9000, 9000)},
      {"JPEG cut in its header", Bytes(jpeg.begin(), jpeg.begin() + 30)},
      {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"SVG", Bytes{'<', 's', 'v', 'g', '>'}},
      {"nothing", Bytes{}},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size())) << c.name;
  // A JPEG whose data turns to zeros half-way decodes with grey where it
  // ends, as libjpeg does; it never crashes.
  (void)DecodePicture(jpegHollow.data(), jpegHollow.size());
}

TEST(PictureFile, OnlyPlainFilesAreRead) {
  char folder[] = "/tmp/ollindra-picture-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string dir = folder;
  const Bytes png = Png(3, 2, kPixels);
  FILE* f = std::fopen((dir + "/a.png").c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0600), 0);

  std::string why;
  const auto picture = ReadPictureFile(dir + "/a.png", &why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(picture->width, 3);
  const struct {
    std::string path;
    const char* why;
  } refused[] = {
      {dir + "/fifo.png", "not a plain file"},  // opened without waiting for a writer
      {"/dev/zero", "not a plain file"},
      {dir, "not a plain file"},
      {dir + "/missing.png", "No such file"},
  };
  for (const auto& r : refused) {
    why.clear();
    EXPECT_FALSE(ReadPictureFile(r.path, &why)) << r.path;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.path << ": " << why;
  }
  why.clear();
  EXPECT_FALSE(ReadPlainFile(dir + "/a.png", png.size() - 1, &why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;

  unlink((dir + "/a.png").c_str());
  unlink((dir + "/fifo.png").c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace ollindra::wayland
