/*
 * Turns a wallpaper file into ARGB pixels, choosing the way by what the bytes are. ReadPictureFile
 * loads the whole file, then either decodes it in memory with libpng or libjpeg, or has
 * ConvertPicture run an external program whose temporary PNG goes back through the same file
 * reader and decoder. The size a header declares is checked before memory for the pixels is set
 * aside. Failure is an empty optional, and the functions that take `why` put the reason there.
 * Each library is opened at most once in the process, and the outcome, good or bad, is kept.
 */
#include "platform/wayland/PictureFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/wayland/ProgramRun.h"
#include "wallpaper/PictureHeader.h"
#include "wallpaper/Wallpaper.h"

namespace ollindra::wayland {

namespace {

// The decoders' libraries are loaded the first time a picture is read: only
// GNOME's full-screen road reads one, so a program on any other desktop maps
// neither. The calls are looked up by the names and the library versions of
// the headers compiled against.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "libpng16.so.16 is loaded by that name");
static_assert(JPEG_LIB_VERSION == 62, "libjpeg.so.62 is loaded by that name");
constexpr const char* kPngLibrary = "libpng16.so.16";
constexpr const char* kJpegLibrary = "libjpeg.so.62";

// Call is deduced from the table's field, so the cast gives the symbol whatever signature that
// field has. Nothing checks that the name and the field belong together: a mismatch compiles and
// goes wrong only when called.
template <typename Call>
bool Look(void* library, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(dlsym(library, name));
  return *call != nullptr;
}

// The fields take their types from the header's prototypes. decltype does not evaluate its
// operand, so naming the functions here makes no link-time need for the library.
struct PngCalls {
  decltype(&png_image_begin_read_from_memory) beginRead;
  decltype(&png_image_finish_read) finishRead;
  decltype(&png_image_free) free;
};

struct JpegCalls {
  decltype(&jpeg_std_error) stdError;
  decltype(&jpeg_CreateDecompress) create;
  decltype(&jpeg_mem_src) memorySource;
  decltype(&jpeg_read_header) readHeader;
  decltype(&jpeg_start_decompress) start;
  decltype(&jpeg_read_scanlines) readScanlines;
  decltype(&jpeg_finish_decompress) finish;
  decltype(&jpeg_destroy_decompress) destroy;
};

// Null when the library or one of its calls is not there (never unloaded).
const PngCalls* Png() {
  // The lambda runs once, on the first call, and its result is kept. A null is kept too: a library
  // installed later is not noticed until the program starts again.
  static const PngCalls* const calls = []() -> const PngCalls* {
    static PngCalls c;
    // RTLD_NOW makes a library with unresolved symbols fail here, where it can be reported, and
    // not in the middle of a decode.
    void* library = dlopen(kPngLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    const bool found = Look(library, "png_image_begin_read_from_memory", &c.beginRead) &&
                       Look(library, "png_image_finish_read", &c.finishRead) && Look(library, "png_image_free", &c.free);
    return found ? &c : nullptr;
  }();
  return calls;
}

const JpegCalls* Jpeg() {
  static const JpegCalls* const calls = []() -> const JpegCalls* {
    static JpegCalls c;
    void* library = dlopen(kJpegLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    const bool found = Look(library, "jpeg_std_error", &c.stdError) &&
                       Look(library, "jpeg_CreateDecompress", &c.create) &&
                       Look(library, "jpeg_mem_src", &c.memorySource) &&
                       Look(library, "jpeg_read_header", &c.readHeader) &&
                       Look(library, "jpeg_start_decompress", &c.start) &&
                       Look(library, "jpeg_read_scanlines", &c.readScanlines) &&
                       Look(library, "jpeg_finish_decompress", &c.finish) &&
                       Look(library, "jpeg_destroy_decompress", &c.destroy);
    return found ? &c : nullptr;
  }();
  return calls;
}

// Two steps of libpng's simplified interface: beginRead parses the header and fills in the size,
// finishRead decodes into memory we supply. Between them the image holds libpng's state, which an
// early return must free; a finishRead that succeeds frees it itself.
std::optional<Picture> DecodePng(const std::uint8_t* bytes, std::size_t count) {
  const PngCalls* png = Png();
  if (!png) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png->beginRead(&image, bytes, count)) return std::nullopt;
  // The sizes are unsigned 32-bit: 3000000000 would turn negative as an int, but cut to 1073741824
  // it reaches the check as the huge size it is.
  if (!WallpaperSizeAcceptable(static_cast<int>(std::min<png_uint_32>(image.width, 1u << 30)),
                               static_cast<int>(std::min<png_uint_32>(image.height, 1u << 30)))) {
    png->free(&image);
    return std::nullopt;
  }
  // BGRA bytes are ARGB words on the little-endian machines this runs on.
  image.format = PNG_FORMAT_BGRA;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  // The null background asks for no blending, which is allowed because the format keeps its alpha;
  // a stride of 0 means rows packed without padding, as the vector holds them.
  if (!png->finishRead(&image, nullptr, p.pixels.data(), 0, nullptr)) {
    png->free(&image);
    return std::nullopt;
  }
  return p;
}

// The manager must stay the first member: libjpeg hands back a pointer to it alone, and
// OnJpegError casts that to the whole struct to reach `escape`.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

// libjpeg requires that its error_exit never return. The jump lands at the setjmp in
// DecodeJpegInto, which then sees 1 instead of 0.
[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1); }
// Replaces the default, which prints to stderr.
void OnJpegMessage(j_common_ptr) {}

// Nothing here may own memory across the longjmp: the picture lives outside.
bool DecodeJpegInto(const std::uint8_t* bytes, std::size_t count, Picture* p) {
  const JpegCalls* jpeg = Jpeg();
  if (!jpeg) return false;
  // Zeroed, so that destroy finds nothing to free if create fails early.
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg->stdError(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  // Has to be set before the first call that can fail, since the error handler jumps here. Rows
  // already written to *p stay there; DecodePicture drops that picture when it gets false.
  if (setjmp(error.escape)) {
    jpeg->destroy(&info);
    return false;
  }
  // The version and struct size let the library refuse a caller compiled against another layout,
  // through the error handler, before it touches the fields.
  jpeg->create(&info, JPEG_LIB_VERSION, sizeof info);
  jpeg->memorySource(&info, bytes, static_cast<unsigned long>(count));
  if (jpeg->readHeader(&info, TRUE) != JPEG_HEADER_OK ||
      !WallpaperSizeAcceptable(static_cast<int>(info.image_width), static_cast<int>(info.image_height))) {
    jpeg->destroy(&info);
    return false;
  }
  // Asks libjpeg to convert, so a grey picture also comes out as three bytes a pixel. A conversion
  // it does not support, such as from CMYK, ends in the error handler.
  info.out_color_space = JCS_RGB;
  jpeg->start(&info);
  // The row loop below reads exactly three bytes a pixel.
  if (info.output_components != 3) {
    jpeg->destroy(&info);
    return false;
  }
  p->width = static_cast<int>(info.output_width);
  p->height = static_cast<int>(info.output_height);
  p->pixels.resize(static_cast<std::size_t>(p->width) * p->height);
  // One row of RGB at a time, widened in place from the row's end.
  while (info.output_scanline < info.output_height) {
    // The pixel row doubles as libjpeg's row buffer: 3 bytes a pixel fit in the 4 that each Argb
    // takes, so no second buffer is needed.
    Argb* row = &p->pixels[static_cast<std::size_t>(info.output_scanline) * p->width];
    auto* rgb = reinterpret_cast<JSAMPLE*>(row);
    JSAMPROW rows[1] = {rgb};
    // This advances output_scanline, which is what moves the loop to the next row.
    jpeg->readScanlines(&info, rows, 1);
    // Going backwards never overwrites a sample still to be read. With a width of 4 the samples
    // fill bytes 0 to 11: x = 3 reads 9 to 11 and writes 12 to 15, x = 2 reads 6 to 8 and writes 8
    // to 11. Going forwards, x = 0 would write byte 3, the red of pixel 1.
    for (int x = p->width - 1; x >= 0; --x)
      row[x] = MakeArgb(255, rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
  }
  jpeg->finish(&info);
  jpeg->destroy(&info);
  return true;
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* bytes, std::size_t count) {
  const PictureHeader header = ReadPictureHeader(bytes, count);
  // Refuses a bad size before either library is loaded. When the header gives no size, the
  // decoders' own checks decide.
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
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced meanwhile. If fstat fails, the zeroed mode is no regular file's and the
  // message says so.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > limit) {
    *why = path + (S_ISREG(st.st_mode) ? ": too large" : ": not a plain file");
    close(fd);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // A read may bring less than asked, so it goes on until the size seen by fstat is reached. A
  // file that shrank since ends early and is cut to what came; what one gained since is not read.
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

PictureRoad RoadOfPicture(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return PictureRoad::Neither;
  const PictureFormat format = ReadPictureHeader(bytes, count).format;
  return format == PictureFormat::Png || format == PictureFormat::Jpeg ? PictureRoad::Decoders : PictureRoad::Converter;
}

std::optional<Picture> ConvertPicture(const std::string& path, int longestSide, const std::string& converter,
                                      std::string* why) {
  // Never taken for an option, whatever the settings name: the path is
  // absolute, and the options end before it.
  if (path.empty() || path[0] != '/') {
    *why = path + ": not an absolute path";
    return std::nullopt;
  }
  // A private file (0600, a fresh name) in the user's runtime folder, which
  // only the user can enter; /tmp otherwise.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative XDG_RUNTIME_DIR is passed over, as the file would land under the current folder.
  std::string output = runtime && runtime[0] == '/' ? runtime : "/tmp";
  output += "/ollindra-picture-XXXXXX.png";
  // The 4 is the length of ".png", which mkstemps leaves alone; it replaces the six X's before it,
  // in `output` itself, which then holds the real name.
  int fd = mkstemps(&output[0], 4);
  if (fd < 0) {
    output = "/tmp/ollindra-picture-XXXXXX.png";
    fd = mkstemps(&output[0], 4);
  }
  if (fd < 0) {
    *why = path + ": no private file to convert it into: " + std::strerror(errno);
    return std::nullopt;
  }
  // Only the name is needed from here on: the converter opens the file by it, and the empty file
  // keeps it taken.
  close(fd);
  // For example 0 becomes 16 and 20000 becomes 8192.
  const std::string side = std::to_string(std::clamp(longestSide, 16, 8192));
  // The picture goes to the file, so the 64 KiB limit concerns only what the converter prints.
  const ProgramRun run =
      RunProgram({converter, "-s", side, "--", path, output}, kPictureConverterTimeoutMs, 64 * 1024);
  std::optional<std::string> png;
  std::string readWhy;
  if (run.outcome == ProgramRun::Outcome::Succeeded) png = ReadPlainFile(output, kMaxPictureFileBytes, &readWhy);
  // After the read and before any return below, so that the file is removed whatever the outcome.
  unlink(output.c_str());
  switch (run.outcome) {
    case ProgramRun::Outcome::Succeeded: break;
    case ProgramRun::Outcome::NotStarted:
      *why = path + ": " + converter + " cannot be run to convert it (package libgdk-pixbuf2.0-bin)";
      return std::nullopt;
    case ProgramRun::Outcome::TooLong:
      *why = path + ": " + converter + " took more than " + std::to_string(kPictureConverterTimeoutMs / 1000) +
             " s to convert it";
      return std::nullopt;
    case ProgramRun::Outcome::Failed:
    case ProgramRun::Outcome::TooMuch:
      *why = path + ": " + converter +
             " could not convert it (broken, or no loader for it: SVG's is in librsvg2-common)";
      return std::nullopt;
  }
  if (!png) {
    *why = path + ": its conversion cannot be read: " + readWhy;
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(png->data());
  // DecodePicture would take a JPEG as well; this holds the converter to the PNG it was asked for.
  if (ReadPictureHeader(data, png->size()).format == PictureFormat::Png)
    if (auto picture = DecodePicture(data, png->size())) return picture;
  *why = path + ": its conversion is not a PNG of an acceptable size" +
         (Png() ? "" : std::string(" (") + kPngLibrary + " (libpng) cannot be loaded)");
  return std::nullopt;
}

std::optional<Picture> ReadPictureFile(const std::string& path, int longestSide, std::string* why) {
  auto bytes = ReadPlainFile(path, kMaxPictureFileBytes, why);
  if (!bytes) return std::nullopt;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  switch (RoadOfPicture(data, bytes->size())) {
    case PictureRoad::Decoders: break;
    case PictureRoad::Converter:
      // The converter reads the file itself: its bytes are not kept meanwhile.
      bytes.reset();
      return ConvertPicture(path, longestSide, kPictureConverter, why);
    case PictureRoad::Neither: *why = path + ": an empty file"; return std::nullopt;
  }
  auto picture = DecodePicture(data, bytes->size());
  if (picture) return picture;
  // Decoding gives no reason, so it is worked out afterwards: the format is read again, and the
  // kept result of Png() or Jpeg() tells a missing library from a picture that was refused.
  const PictureFormat format = ReadPictureHeader(data, bytes->size()).format;
  if (format == PictureFormat::Png && !Png())
    *why = path + ": " + kPngLibrary + " (libpng) cannot be loaded to read it";
  else if (format == PictureFormat::Jpeg && !Jpeg())
    *why = path + ": " + kJpegLibrary + " (libjpeg) cannot be loaded to read it";
  else
    *why = path + ": not a PNG or JPEG picture of an acceptable size";
  return picture;
}

}  // namespace ollindra::wayland
