// The size a picture file declares, read from its first bytes: each format's
// header, the variants that place it elsewhere, and headers cut short or
// malformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "wallpaper/PictureHeader.h"

namespace ollindra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pieces together small picture files byte by byte and checks what ReadPictureHeader says of each.
// The helpers each return a byte string, and this operator joins them, so a table row spells out
// its file in file order. Each row also holds the expected answer, and one parameterized test
// compares the two. The null pointer has a test of its own, since a row always passes a vector's
// own data and size.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The casts keep the low eight bits of each part: 1920 is 0x0780 and gives 80 07.
Bytes Le16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
// Low half first, so -480, passed as 0xFFFFFE20, becomes 20 FE FF FF.
Bytes Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
Bytes Be16(unsigned v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes Be32(std::uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// BITMAPFILEHEADER, then an info header of infoSize bytes.
Bytes Bmp(std::uint32_t infoSize, const Bytes& sides) { return Text("BM") + Zeros(12) + Le32(infoSize) + sides; }
const Bytes kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The length 13 covers the two sides and the five bytes after them (4 + 4 + 5). No checksum
// follows, so the reader has to answer from 29 bytes in all.
Bytes Png(const char* firstChunk, std::uint32_t w, std::uint32_t h) {
  return kPngSignature + Be32(13) + Text(firstChunk) + Be32(w) + Be32(h) + Bytes{8, 6, 0, 0, 0};
}
// A JPEG segment: marker, length (counting itself), body.
Bytes Segment(std::uint8_t code, const Bytes& body) {
  // The length field counts its own two bytes: a body of 65 bytes is written as 67, or 00 43.
  return Bytes{0xFF, code} + Be16(static_cast<unsigned>(body.size() + 2)) + body;
}
// Height goes before width. The body is 15 bytes, so the length comes to 17, the same 0x11 that
// the cut-short frame row writes by hand.
Bytes Frame(std::uint8_t code, unsigned w, unsigned h) {
  return Segment(code, Bytes{8} + Be16(h) + Be16(w) + Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}
const Bytes kSoi{0xFF, 0xD8};
// Text adds no terminating zero, so the first 0 in the list ends the name.
const Bytes kApp0 = Segment(0xE0, Text("JFIF") + Bytes{0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

// The sides are long long so that both 0xFFFFFFFF and -5 fit.
struct HeaderCase {
  const char* what;
  Bytes bytes;
  PictureFormat format;
  bool sizeKnown;
  long long width, height;
};

std::ostream& operator<<(std::ostream& os, const HeaderCase& c) { return os << c.what; }

class PictureHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderTest, ReadsTheDeclaredSize) {
  const HeaderCase& c = GetParam();
  const PictureHeader h = ReadPictureHeader(c.bytes.data(), c.bytes.size());
  EXPECT_EQ(h.format, c.format);
  EXPECT_EQ(h.sizeKnown, c.sizeKnown);
  // Rows of unknown size carry zeros only as fillers. The format is still compared, because a
  // cut-short file keeps its format.
  if (!c.sizeKnown) return;
  EXPECT_EQ(h.width, c.width);
  EXPECT_EQ(h.height, c.height);
}

// A height of -480 is expected as 480, but a width of -5 comes back unchanged. In the scan row a
// valid frame follows the scan and must not be used. The cut segment claims 0x1000 bytes with only
// 100 present, and a length of 1 cannot even cover the length field.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureHeaderTest,
    ::testing::Values(
        HeaderCase{"bmp", Bmp(40, Le32(1920) + Le32(1080)) + Zeros(16), PictureFormat::Bmp, true, 1920, 1080},
        HeaderCase{"bmp top-down", Bmp(124, Le32(640) + Le32(static_cast<std::uint32_t>(-480))), PictureFormat::Bmp,
                   true, 640, 480},
        HeaderCase{"bmp core header", Bmp(12, Le16(16) + Le16(8)), PictureFormat::Bmp, true, 16, 8},
        HeaderCase{"bmp claiming 30000 square", Bmp(40, Le32(30000) + Le32(30000)), PictureFormat::Bmp, true, 30000,
                   30000},
        HeaderCase{"bmp negative width", Bmp(40, Le32(static_cast<std::uint32_t>(-5)) + Le32(5)), PictureFormat::Bmp,
                   true, -5, 5},
        HeaderCase{"bmp cut short", Bmp(40, Le32(1920)), PictureFormat::Bmp, false, 0, 0},
        HeaderCase{"bmp unknown info header", Bmp(20, Le32(1920) + Le32(1080)), PictureFormat::Bmp, false, 0, 0},
        HeaderCase{"png", Png("IHDR", 800, 600), PictureFormat::Png, true, 800, 600},
        HeaderCase{"png claiming 4 billion", Png("IHDR", 0xFFFFFFFFu, 1), PictureFormat::Png, true, 0xFFFFFFFFLL, 1},
        HeaderCase{"png without IHDR first", Png("gAMA", 800, 600), PictureFormat::Png, false, 0, 0},
        HeaderCase{"png signature alone", kPngSignature, PictureFormat::Png, false, 0, 0},
        HeaderCase{"gif", Text("GIF89a") + Le16(320) + Le16(200) + Zeros(3), PictureFormat::Gif, true, 320, 200},
        HeaderCase{"gif87", Text("GIF87a") + Le16(1) + Le16(2), PictureFormat::Gif, true, 1, 2},
        HeaderCase{"gif cut short", Text("GIF89a") + Le16(320), PictureFormat::Gif, false, 0, 0},
        HeaderCase{"jpeg", kSoi + kApp0 + Segment(0xDB, Zeros(65)) + Frame(0xC0, 1920, 1080), PictureFormat::Jpeg,
                   true, 1920, 1080},
        HeaderCase{"jpeg progressive after tables", kSoi + kApp0 + Segment(0xC4, Zeros(30)) + Frame(0xC2, 3000, 2000),
                   PictureFormat::Jpeg, true, 3000, 2000},
        HeaderCase{"jpeg with fill bytes and a metadata segment",
                   kSoi + Bytes{0xFF, 0xFF} + Segment(0xE1, Zeros(5000)) + Bytes{0xFF} + Frame(0xC1, 64, 48),
                   PictureFormat::Jpeg, true, 64, 48},
        HeaderCase{"jpeg scan before any frame", kSoi + kApp0 + Segment(0xDA, Zeros(10)) + Frame(0xC0, 1, 1),
                   PictureFormat::Jpeg, false, 0, 0},
        HeaderCase{"jpeg cut in a segment", kSoi + Bytes{0xFF, 0xE1, 0x10, 0x00} + Zeros(100), PictureFormat::Jpeg,
                   false, 0, 0},
        HeaderCase{"jpeg garbage after start", kSoi + Bytes{0xFF, 0xE0, 0x00, 0x01}, PictureFormat::Jpeg, false, 0,
                   0},
        HeaderCase{"jpeg frame cut short", kSoi + Bytes{0xFF, 0xC0, 0x00, 0x11, 8, 0x04}, PictureFormat::Jpeg, false,
                   0, 0},
        HeaderCase{"text", Text("not a picture\n"), PictureFormat::Unknown, false, 0, 0},
        HeaderCase{"empty", Bytes{}, PictureFormat::Unknown, false, 0, 0},
        HeaderCase{"one byte", Bytes{'B'}, PictureFormat::Unknown, false, 0, 0}));

// The size of 100 is deliberate: a check for zero length alone would not stop a read through the
// null pointer.
TEST(PictureHeader, NoBytesAtAll) {
  const PictureHeader h = ReadPictureHeader(nullptr, 100);
  EXPECT_EQ(h.format, PictureFormat::Unknown);
  EXPECT_FALSE(h.sizeKnown);
}

}  // namespace
}  // namespace ollindra
