// The lab's PNG reader, and `run --backdrop`: the saver on a desktop of its
// own over a wallpaper file, and files that cannot be shown giving the
// colour. Native builds only.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"
#include "app/lab/Png.h"
#include "wallpaper/Wallpaper.h"
#include "tests/Rigs.h"

namespace ollindra::lab {
namespace {

using testing::LabResult;
using testing::RunLabWords;

// The name alone decides the path, so a file left by an earlier run is still there under the same
// path. Tests that depend on a missing file or an empty directory must remove it first.
std::string TempPath(const std::string& name) { return ::testing::TempDir() + "ollindra-lab-backdrop-" + name; }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line-ending bytes as given, which the PNG signature case needs. The
  // temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators copy raw bytes, whitespace included.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture of four coloured quadrants, with some translucent pixels.
Image Quadrants(int width, int height) {
  Image image(width, height);
  const Argb colours[4] = {MakeArgb(255, 224, 48, 32), MakeArgb(255, 32, 192, 64), MakeArgb(255, 32, 80, 224),
                           MakeArgb(128, 240, 224, 96)};
  // The index adds 2 for the lower half and 1 for the right half. With odd sizes the extra row and
  // column go to the lower and right parts: at 37 x 21 the split is after column 18 and row 10.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Set(x, y, colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)]);
  return image;
}

TEST(LabPng, ReadsBackWhatItWrote) {
  const std::string path = TempPath("round.png");
  const Image written = Quadrants(37, 21);
  ASSERT_TRUE(WritePng(path, written, nullptr));
  Image read;
  std::string why;
  ASSERT_TRUE(ReadPng(path, &read, &why, kMaxWallpaperSide, kMaxWallpaperPixels)) << why;
  EXPECT_EQ(read.width, 37);
  EXPECT_EQ(read.height, 21);
  // The fourth quadrant has alpha 128, so equality also requires translucent pixels to survive the
  // round trip unchanged.
  EXPECT_EQ(read.pixels, written.pixels);
}

struct BadFile {
  const char* name;
  int kind;  // 0 missing, 1 bytes as given, 2 the first half of a good PNG, 3 a PNG too wide
  std::string bytes;
};

// Each test makes its own files (`owner` tells them apart), so tests run side
// by side never share one.
std::string MakeBadFile(const BadFile& b, const std::string& owner) {
  const std::string path = TempPath(owner + "-" + b.name);
  // For kind 0 this is the whole setup: a leftover file would make the "missing" case read
  // something. Removing a file that isn't there is no error.
  std::filesystem::remove(path);
  if (b.kind == 1) WriteBytes(path, b.bytes);
  if (b.kind == 2) {
    const std::string good = path + ".whole.png";
    EXPECT_TRUE(WritePng(good, Quadrants(64, 64), nullptr));
    const std::string bytes = ReadBytes(good);
    // The cut loses at least the PNG's closing chunk, so the file begins like a real picture but
    // ends early.
    WriteBytes(path, bytes.substr(0, bytes.size() / 2));
  }
  if (b.kind == 3) {
    // One pixel past the side limit, and only one row high to keep the file small.
    EXPECT_TRUE(WritePng(path, Image(kMaxWallpaperSide + 1, 1, MakeArgb(255, 1, 2, 3)), nullptr));
  }
  return path;
}

// GoogleTest prints a parameter through this operator, so a failure shows the file name.
std::ostream& operator<<(std::ostream& os, const BadFile& b) { return os << b.name; }

class LabBadPicture : public ::testing::TestWithParam<BadFile> {};

TEST_P(LabBadPicture, IsRefusedWithAReason) {
  const std::string path = MakeBadFile(GetParam(), "read");
  Image image;
  std::string why;
  EXPECT_FALSE(ReadPng(path, &image, &why, kMaxWallpaperSide, kMaxWallpaperPixels));
  EXPECT_NE(why.find(path), std::string::npos) << why;
}

// The saver runs over the colour alone, and says why.
TEST_P(LabBadPicture, GivesTheColourAloneInARun) {
  const std::string path = MakeBadFile(GetParam(), "run");
  const std::string dir = TempPath(std::string("pictures-") + GetParam().name);
  // Pictures from an earlier run would otherwise satisfy the read below even if this run wrote
  // none.
  std::filesystem::remove_all(dir);
  const LabResult r = RunLabWords({"run", "--screen", "64x40", "--seconds", "1", "--backdrop", path, "--style",
                                   "fill", "--background", "10,20,30", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // reason after the bracket is left open.
  EXPECT_EQ(r.out.rfind("backdrop: the desktop colour alone (", 0), 0u) << r.out;
  Image first;
  ASSERT_TRUE(ReadPng(dir + "/t00000.000-second.png", &first, nullptr, 1000, 1000000));
  // All 2560 pixels must be the background colour, so the first picture must not show any snow
  // yet.
  EXPECT_EQ(first.pixels, std::vector<Argb>(64 * 40, MakeArgb(255, 10, 20, 30)));
}

INSTANTIATE_TEST_SUITE_P(Files, LabBadPicture,
                         ::testing::Values(BadFile{"missing.png", 0, ""}, BadFile{"empty.png", 1, ""},
                                           BadFile{"truncated.png", 2, ""},
                                           BadFile{"text.png", 1, "not a picture at all\n"},
                                           BadFile{"signature-only.png", 1, "\x89PNG\r\n\x1a\n"},
                                           BadFile{"too-wide.png", 3, ""}));

// Fit on a wider screen: the picture in the middle, the colour at the sides.
TEST(LabRunBackdrop, ShowsTheWallpaperInItsStyle) {
  const std::string file = TempPath("wall.png");
  ASSERT_TRUE(WritePng(file, Quadrants(40, 40), nullptr));
  const std::string dir = TempPath("run-fit");
  std::filesystem::remove_all(dir);
  const LabResult r = RunLabWords({"run", "--screen", "200x100", "--seconds", "1", "--backdrop", file, "--style",
                                   "fit", "--background", "10,20,30", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "backdrop: " + file + ", fit\nwrote 2 pictures to " + dir + "\n");
  Image first;
  ASSERT_TRUE(ReadPng(dir + "/t00000.000-second.png", &first, nullptr, 1000, 1000000));
  // Fit scales the 40 x 40 picture by 2.5 to 100 x 100, which covers columns 50 to 149. Columns 10
  // and 190 lie in the side bars; 60 and 140 lie in the left and right quadrants.
  EXPECT_EQ(first.At(10, 50), MakeArgb(255, 10, 20, 30));
  EXPECT_EQ(first.At(190, 50), MakeArgb(255, 10, 20, 30));
  EXPECT_EQ(first.At(60, 10), MakeArgb(255, 224, 48, 32));
  EXPECT_EQ(first.At(140, 10), MakeArgb(255, 32, 192, 64));
  EXPECT_EQ(first.At(60, 90), MakeArgb(255, 32, 80, 224));
  // Half-transparent yellow over the colour.
  EXPECT_EQ(first.At(140, 90), MakeArgb(255, 125, 122, 63));
}

// A backdrop that can't be read still ends with code 0, so code 2 here must come from the options:
// a style or background without a backdrop, a wrongly cased or unknown style, or a colour that
// isn't three numbers up to 255.
TEST(LabRunBackdrop, BadOptionsAreUsageErrors) {
  const std::vector<std::string> base{"run", "--screen", "64x40", "--seconds", "1", "--out", TempPath("unused")};
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--style", "fill"}, std::vector<std::string>{"--background", "1,2,3"},
        std::vector<std::string>{"--backdrop", "x.png", "--style", "Fill"},
        std::vector<std::string>{"--backdrop", "x.png", "--style", "zoom"},
        std::vector<std::string>{"--backdrop", "x.png", "--background", "1,2"},
        std::vector<std::string>{"--backdrop", "x.png", "--background", "1,2,256"},
        std::vector<std::string>{"--backdrop", "x.png", "--background", "a,b,c"}}) {
    std::vector<std::string> words = base;
    words.insert(words.end(), extra.begin(), extra.end());
    const LabResult r = RunLabWords(words);
    EXPECT_EQ(r.code, 2) << extra[0] << " " << extra[1];
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
