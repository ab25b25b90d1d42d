/*
 * Converts between Image pixels and PNG files through libpng. Both directions check their input,
 * open the file under a closing guard, create libpng's two structs, arm setjmp and then move the
 * rows. libpng reports a failure by jumping back to that setjmp, so the row buffers are declared
 * before it, and the branch it lands in destroys the structs. Reading compares the declared size
 * with the limits before it allocates pixels, and hands the picture over only after the whole file
 * has decoded.
 */
#include "app/lab/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ollindra::lab {

namespace {

// Closes the file on each early return. unique_ptr does not call its deleter for a null pointer,
// so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports an error by calling this, which must not return: it keeps
// the message and jumps back to the reader's setjmp.
[[noreturn]] void ReadFailed(png_structp png, png_const_charp message) {
  // The error pointer is the string ReadPng gave when it created the read struct. It belongs to
  // ReadPng's frame, so the text is still there after the jump.
  auto* why = static_cast<std::string*>(png_get_error_ptr(png));
  if (why) *why = message ? message : "damaged";
  png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a bad CRC in an ancillary chunk) are not
// failures and are not printed.
void ReadWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The count must match exactly because the loop below reads through At, which checks no bounds:
  // a 3x2 picture needs 6 pixels.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return fail("cannot write an empty picture to " + path);

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot open " + path + ": " + std::strerror(errno));

  // With null handlers libpng uses its own, which print the message to stderr and jump to the
  // setjmp below, so the reason returned from there names only the path.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("libpng cannot start");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("libpng cannot start");
  }

  // Rows are converted one at a time; the buffer lives outside the setjmp
  // region so a longjmp from libpng leaks nothing.
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Argb c = image.At(x, y);
      png_byte* p = &row[static_cast<std::size_t>(x) * 4];
      // The cast keeps the low 8 bits, so each shift picks one channel: 0x80FF4020 is stored as
      // FF, 40, 20, 80, that is R, G, B, A.
      p[0] = static_cast<png_byte>(c >> 16);
      p[1] = static_cast<png_byte>(c >> 8);
      p[2] = static_cast<png_byte>(c);
      p[3] = static_cast<png_byte>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Bytes may still sit in the stdio buffer, and FileCloser drops the result of fclose, so a full
  // disk would go unnoticed without this check.
  if (std::fflush(file.get()) != 0) return fail("cannot write " + path + ": " + std::strerror(errno));
  return true;
}

bool ReadPng(const std::string& path, Image* image, std::string* error, int maxSide, long long maxPixels) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail("cannot open " + path + ": " + std::strerror(errno));
  png_byte signature[8];
  // A file shorter than eight bytes is refused here too, before libpng is started.
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0)
    return fail(path + " is not a PNG file");

  // Everything the jump back may skip lives out here: no destructor of an
  // object made inside the setjmp region is left unrun.
  std::string why;
  std::vector<png_byte> rows;
  std::vector<png_bytep> rowPointers;
  // Filled in only after decoding, so *image keeps its old contents on every failure.
  Image result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, ReadFailed, ReadWarning);
  if (!png) return fail("libpng cannot start");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("libpng cannot start");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("cannot read " + path + ": " + why);
  }
  png_init_io(png, file.get());
  // The eight signature bytes were already consumed by fread; without this libpng would look for
  // them again where the first chunk starts.
  png_set_sig_bytes(png, sizeof signature);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The product is taken in 64 bits, since two 32-bit sides can exceed 32 bits: 70000 x 70000 is
  // 4,900,000,000.
  if (width > static_cast<png_uint_32>(maxSide) || height > static_cast<png_uint_32>(maxSide) ||
      static_cast<long long>(width) * height > maxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail(path + " is " + std::to_string(width) + "x" + std::to_string(height) + ", larger than allowed");
  }
  // Every colour type and depth to 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // The opaque alpha goes only to pictures that have no alpha channel; one stored in the file or
  // expanded from its transparency is kept.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Must follow the transforms above and precede png_get_rowbytes, which then gives the size of a
  // converted row rather than of a stored one.
  png_read_update_info(png, info);
  const std::size_t stride = png_get_rowbytes(png, info);
  // png_error lands in ReadFailed and so in the setjmp branch above, which frees the structs and
  // reports this text.
  if (stride != static_cast<std::size_t>(width) * 4) png_error(png, "unexpected row layout");
  rows.resize(stride * height);
  rowPointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rowPointers[y] = rows.data() + stride * y;
  png_read_image(png, rowPointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  result.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    // Rows lie end to end with no padding, as the stride check ensures, so pixel i starts at byte
    // i * 4.
    const png_byte* p = &rows[i * 4];
    result.pixels[i] = MakeArgb(p[3], p[0], p[1], p[2]);
  }
  *image = std::move(result);
  return true;
}

}  // namespace ollindra::lab
