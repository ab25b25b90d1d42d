// The wallpaper's pictures: PNG and JPEG written here, read back; broken,
// oversized and foreign bytes refused; only plain files opened; anything
// else (an SVG written here) converted by GNOME's converter when it is
// there, the colour alone with a reason when it is not.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/wayland/PictureFile.h"
#include "platform/wayland/WallpaperLoader.h"

namespace ollindra::wayland {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 x 2 picture: red, green, blue over half-transparent white, black,
// grey.
const Argb kPixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu, 0xFF000000u, 0xFF808080u};

// Encodes pixels as a PNG in memory through libpng's simplified API, in two passes: the first
// learns the size, the second writes. The checks inside do not stop the caller; they only mark the
// test as failed.
Bytes Png(int width, int height, const Argb* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // An Argb value has alpha in its top byte, so on a little-endian machine its bytes lie in memory
  // as blue, green, red, alpha, which is the order this format names.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // Asks for the size alone, which has to be known before the buffer is made. The row stride of 0
  // in both calls means rows packed without gaps.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr));
  Bytes bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr));
  bytes.resize(size);
  return bytes;
}

// Encodes pixels as a JPEG in memory with libjpeg. Alpha is dropped, as JPEG has none, so callers
// compare against opaque colours.
Bytes Jpeg(int width, int height, const Argb* pixels) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // Has to be set before jpeg_create_compress, which already reports its errors through it. The
  // standard handler ends the process on a fatal error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Picks its defaults from the input colour space, so that is set before this call; the quality
  // comes after, or the defaults would replace it.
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
  // libjpeg allocated this buffer with malloc and leaves it to the caller, so it is freed here
  // once the bytes have been copied.
  std::free(out);
  return bytes;
}

// The largest difference in any one channel, alpha included. The bytes are made int before the
// subtraction, since unsigned values would wrap below zero. For 0xFFC04020 and 0xFFC44120 the
// channels differ by 0, 4, 1 and 0, so the result is 4.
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
  // The colours change at x = 16, on the edge of a 16 x 16 coding block under libjpeg's default
  // chroma subsampling, so each block holds one colour. The pixels checked below, (4, 4) and (27,
  // 12), lie well away from that edge, where chroma could blend.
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
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, after the 8-byte signature
  // and the length and type of the IHDR chunk. Both are big-endian: 20000 is written as 00 00 4E
  // 20. The input has to be at least 24 bytes long.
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
  // Each row fails at a different stage: data that ends early, a byte changed inside, a size
  // claimed but not there, a header cut off, or a format that is neither PNG nor JPEG. The 9000 x
  // 9000 row claims 81 million pixels. Empty input is refused like the rest.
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
  // A writable array, not a string literal, because mkdtemp writes the unique name over the X's in
  // place.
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
  // The 1280 does not enlarge a picture that is decoded directly: the PNG comes back 3 pixels
  // wide.
  const auto picture = ReadPictureFile(dir + "/a.png", 1280, &why);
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
  // The reason is emptied before each read, so text left by the row before cannot satisfy the
  // search.
  for (const auto& r : refused) {
    why.clear();
    EXPECT_FALSE(ReadPictureFile(r.path, 1280, &why)) << r.path;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.path << ": " << why;
  }
  why.clear();
  // The limit is one byte less than the file holds, the smallest excess that has to be refused.
  EXPECT_FALSE(ReadPlainFile(dir + "/a.png", png.size() - 1, &why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;

  // The files go first, since rmdir removes only an empty folder.
  unlink((dir + "/a.png").c_str());
  unlink((dir + "/fifo.png").c_str());
  rmdir(folder);
}

TEST(PictureFile, OnlyPngAndJpegBytesAreDecodedHereTheRestIsConverted) {
  const Bytes png = Png(3, 2, kPixels);
  const Bytes jpeg = Jpeg(3, 2, kPixels);
  const auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
  // The first bytes alone decide. The 8 bytes of a PNG signature are enough for the decoders,
  // though no picture follows them, while its first byte by itself is not and goes to the
  // converter. Only empty input has no road at all.
  const struct {
    const char* name;
    Bytes bytes;
    PictureRoad road;
  } cases[] = {
      {"PNG", png, PictureRoad::Decoders},
      {"JPEG", jpeg, PictureRoad::Decoders},
      {"PNG cut to its signature", Bytes(png.begin(), png.begin() + 8), PictureRoad::Decoders},
      {"SVG", text("<?xml version=\"1.0\"?><svg/>"), PictureRoad::Converter},
      {"SVG without a declaration", text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), PictureRoad::Converter},
      {"SVGZ (gzip)", Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0}, PictureRoad::Converter},
      {"WebP", text("RIFF\x10\0\0\0WEBPVP8 "), PictureRoad::Converter},
      {"TIFF", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, PictureRoad::Converter},
      {"GIF", text("GIF89a\x01\0\x01\0"), PictureRoad::Converter},
      {"BMP", text("BM"), PictureRoad::Converter},
      {"one byte", Bytes{0x89}, PictureRoad::Converter},
      {"nothing", Bytes{}, PictureRoad::Neither},
  };
  for (const auto& c : cases) EXPECT_EQ(RoadOfPicture(c.bytes.data(), c.bytes.size()), c.road) << c.name;
}

// A temporary folder that lives as long as the object and is removed with all it holds, so a test
// that stops early leaves nothing behind. If it could not be made, path stays empty: tests check
// that before writing, and the destructor then removes nothing.
struct Folder {
  Folder() {
    char name[] = "/tmp/ollindra-convert-XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~Folder() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
    const std::string file = path + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    chmod(file.c_str(), mode);
    return file;
  }
  std::string path;
};

// The shell's own lookup along PATH; the tool itself is not run. Its exit status is 0 only when
// the name was found.
bool ToolOnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// 400 x 300: the left half green, the right half yellow.
const char kTwoHalves[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">"
    "<rect x=\"0\" y=\"0\" width=\"200\" height=\"300\" fill=\"#30a050\"/>"
    "<rect x=\"200\" y=\"0\" width=\"200\" height=\"300\" fill=\"#e0c020\"/></svg>\n";

TEST(PictureFile, SvgIsConvertedToTheScreensSizeWithItsColoursInPlace) {
  if (!ToolOnPath(kPictureConverter)) GTEST_SKIP() << kPictureConverter << " is not installed";
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string svg = folder.Write("two halves.svg", kTwoHalves);
  // Named by a slideshow, as Debian's default background is; the size is
  // the larger side asked for, the aspect kept.
  folder.Write("show.xml", "<background><static><duration>60</duration><file>" + svg +
                               "</file></static></background>");
  // The larger of the two sides asked for becomes the picture's longer side, and the other follows
  // the SVG's 4:3. Asking for 200 x 100 gives 200 x 150, taller than asked; asking for 640 x 800
  // gives 800 x 600. The first URI also needs its %20 decoded, and the second reaches the SVG
  // through the slideshow.
  const struct {
    std::string uri;
    int width, height;
    int pictureWidth, pictureHeight;
  } cases[] = {
      {"file://" + folder.path + "/two%20halves.svg", 200, 100, 200, 150},
      {"file://" + folder.path + "/show.xml", 640, 800, 800, 600},  // enlarged past its own size
  };
  for (const auto& c : cases) {
    std::string why;
    const auto p = LoadBackgroundPicture(c.uri, c.width, c.height, &why);
    ASSERT_TRUE(p) << c.uri << ": " << why;
    EXPECT_EQ(p->width, c.pictureWidth) << c.uri;
    EXPECT_EQ(p->height, c.pictureHeight) << c.uri;
    const int w = p->width, h = p->height;
    // Samples the middle row at a quarter and at three quarters of the width, the centre of each
    // half: columns 50 and 150 when the picture is 200 wide. The top right corner is checked last,
    // so an empty or transparent margin would show, as alpha is compared too.
    EXPECT_LE(Near(p->pixels[(h / 2) * w + w / 4], 0xFF30A050u), 2) << c.uri;
    EXPECT_LE(Near(p->pixels[(h / 2) * w + 3 * w / 4], 0xFFE0C020u), 2) << c.uri;
    EXPECT_LE(Near(p->pixels[w - 1], 0xFFE0C020u), 2) << c.uri;
  }
}

TEST(PictureFile, AConverterMissingFailingOrLyingLeavesTheColourWithAReason) {
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string svg = folder.Write("a.svg", kTwoHalves);
  // Stand-ins for the converter, called as it is: -s SIZE -- INPUT OUTPUT.
  // Each notes where it was to write, to show that file is gone after.
  const std::string note = folder.path + "/output-was";
  // Builds a script that first notes its fifth argument, the output path, and then runs the body.
  // The note comes first so that it exists even when the body fails at once.
  const auto fake = [&](const char* name, const std::string& body) {
    return folder.Write(name, "#!/bin/sh\necho \"$5\" >'" + note + "'\n" + body + "\n", 0700);
  };
  // The reason tells how far each run got: not started, ended with a failure, or ended well with
  // output that cannot be used. The bad-args row relies on this: wrong arguments would exit 1 and
  // give "could not convert", so "not a PNG" proves they were right. It also shows that the 100000
  // asked for below is cut to 8192.
  const struct {
    std::string converter;
    std::string path;
    const char* why;
  } cases[] = {
      {"ollindra-no-such-converter", svg, "cannot be run"},
      {"/bin/false", svg, "could not convert"},
      {fake("fails", "exit 1"), svg, "could not convert"},
      {fake("junk", "echo junk >\"$5\""), svg, "not a PNG"},
      {fake("nothing", "true"), svg, "not a PNG"},
      {fake("fifo", "rm \"$5\"; mkfifo \"$5\""), svg, "not a plain file"},
      {fake("bad-args", "[ \"$1 $2 $3 $4\" = \"-s 8192 -- " + svg + "\" ] || exit 1; cp \"$4\" \"$5\""), svg,
       "not a PNG"},  // the arguments as described: the SVG copied is no PNG
      {fake("never", "touch '" + folder.path + "/ran'"), "-s.svg", "not an absolute path"},
  };
  for (const auto& c : cases) {
    // Removes the note of the row before, so that a row whose converter never runs is not checked
    // against an old path.
    unlink(note.c_str());
    std::string why;
    EXPECT_FALSE(ConvertPicture(c.path, 100000, c.converter, &why)) << c.converter;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.converter << ": " << why;
    FILE* f = std::fopen(note.c_str(), "r");
    if (!f) continue;
    char output[512] = {};
    EXPECT_TRUE(std::fgets(output, sizeof output, f));
    std::fclose(f);
    std::string written = output;
    // Drops the newline that echo added, which would otherwise be part of the path looked up.
    if (!written.empty() && written.back() == '\n') written.pop_back();
    EXPECT_FALSE(written.empty()) << c.converter;
    struct stat st {};
    // lstat does not follow links, so whatever is left under that name counts, be it a file, a
    // FIFO or a dangling link. It has to fail for the output to be gone.
    EXPECT_NE(lstat(written.c_str(), &st), 0) << c.converter << " left " << written;
  }
  // This file would exist only if the "never" script had run, so the path was refused before a
  // converter was started, not after.
  struct stat st {};
  EXPECT_NE(lstat((folder.path + "/ran").c_str(), &st), 0) << "a converter was run on a relative path";
}

}  // namespace
}  // namespace ollindra::wayland
