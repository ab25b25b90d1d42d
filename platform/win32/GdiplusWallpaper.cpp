#include "platform/win32/GdiplusWallpaper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wallpaper/PictureHeader.h"

namespace ollindra::win32 {

namespace {

// The largest file the backdrop reads: room for the largest picture it takes
// on as uncompressed 32-bit pixels, and for a header and metadata besides.
constexpr ULONGLONG kMaxWallpaperFileBytes = static_cast<ULONGLONG>(kMaxWallpaperPixels) * 4 + (1u << 20);

// Whether GDI+ may be handed the bytes at all. A picture that declares a size
// the backdrop refuses, or whose header is broken, never reaches it: GDI+
// decodes a picture as it loads it, and one that claims tens of thousands of
// pixels a side keeps it busy for seconds before it fails. A format the
// header reader does not know is left to GDI+ to judge.
bool WorthDecoding(const std::vector<std::uint8_t>& bytes) {
  const std::size_t head = std::min<std::size_t>(bytes.size(), kPictureHeaderBytes);
  const bool whole = bytes.size() < kPictureHeaderBytes;
  const PictureHeader header = ReadPictureHeader(bytes.data(), head);
  if (header.format == PictureFormat::Unknown) return true;
  // Only a JPEG keeps its size far in (behind its metadata): one whose
  // frame lies past the bytes looked at may still be whole.
  if (!header.sizeKnown) return header.format == PictureFormat::Jpeg && !whole;
  return header.width <= kMaxWallpaperSide && header.height <= kMaxWallpaperSide &&
         WallpaperSizeAcceptable(static_cast<int>(header.width), static_cast<int>(header.height));
}

// Closes the handle on every return path.
struct FileHandle {
  explicit FileHandle(HANDLE h) : handle(h) {}
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE handle;
};

// Deletes what it holds when it goes, so every return path releases it.
struct GraphicsOnDc {
  explicit GraphicsOnDc(HDC dc) { GdipCreateFromHDC(dc, &graphics); }
  ~GraphicsOnDc() {
    if (graphics) GdipDeleteGraphics(graphics);
  }
  GpGraphics* graphics = nullptr;
};

// Tiles: one fill with a texture brush, however many tiles the monitor
// holds. The brush repeats the picture at its size in pixels, starting from
// the placement's corner.
void PaintTiles(GpGraphics* graphics, int width, int height, const WallpaperPicture& picture,
                const WallpaperPlacement& placement) {
  GpTexture* texture = nullptr;
  if (GdipCreateTexture(picture.Native(), kWrapModeTile, &texture) != kGpOk || !texture) return;
  GdipTranslateTextureTransform(texture, static_cast<float>(placement.picture.left),
                                static_cast<float>(placement.picture.top), kMatrixOrderPrepend);
  GdipFillRectangleI(graphics, reinterpret_cast<GpBrush*>(texture), 0, 0, width, height);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(texture));
}

// One picture, scaled to the placement's rectangle. With the default wrap
// mode GDI+ blends the outermost pixels of a scaled picture with the
// transparent space beyond its edge; mirroring the picture there keeps the
// edge its own colour.
void PaintPicture(GpGraphics* graphics, const WallpaperPicture& picture, const WallpaperPlacement& placement) {
  const PixelRect& r = placement.picture;
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) == kGpOk && attributes)
    GdipSetImageAttributesWrapMode(attributes, kWrapModeTileFlipXY, 0, FALSE);
  GdipDrawImageRectRectI(graphics, picture.Native(), r.left, r.top, r.width, r.height, 0, 0, picture.Width(),
                         picture.Height(), kUnitPixel, attributes, nullptr, nullptr);
  if (attributes) GdipDisposeImageAttributes(attributes);
}

}  // namespace

std::wstring UserWallpaperPath() {
  WCHAR path[MAX_PATH + 1] = {};
  if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) return {};
  path[MAX_PATH] = L'\0';
  return path;
}

std::optional<std::vector<std::uint8_t>> ReadWallpaperFile(const std::wstring& path) {
  // A device is refused by its name before anything is opened: opening one
  // may wait on it, or start it.
  if (path.empty() || WallpaperPathNamesDevice(path)) return std::nullopt;
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.handle == INVALID_HANDLE_VALUE) return std::nullopt;
  // A name that is no device's may still open one (a pipe, a console, a
  // link to a device): only a disk file is read.
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
      static_cast<ULONGLONG>(size.QuadPart) > kMaxWallpaperFileBytes)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t total = 0;
  DWORD got = 0;
  while (total < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - total, 1u << 24));
    if (!ReadFile(file.handle, bytes.data() + total, want, &got, nullptr) || got == 0) break;
    total += got;
  }
  bytes.resize(total);
  if (!WorthDecoding(bytes)) return std::nullopt;
  return bytes;
}

std::unique_ptr<WallpaperPicture> WallpaperPicture::Decode(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || !WorthDecoding(bytes)) return nullptr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  if (void* at = GlobalLock(memory)) {
    std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(memory);
  } else {
    GlobalFree(memory);
    return nullptr;
  }
  // The stream owns the memory from here and frees it when released.
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK || !stream) {
    GlobalFree(memory);
    return nullptr;
  }
  GpImage* image = nullptr;
  if (GdipLoadImageFromStream(stream, &image) != kGpOk || !image) {
    stream->Release();
    return nullptr;
  }
  UINT width = 0, height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  if (width > static_cast<UINT>(kMaxWallpaperSide) || height > static_cast<UINT>(kMaxWallpaperSide) ||
      !WallpaperSizeAcceptable(static_cast<int>(width), static_cast<int>(height))) {
    GdipDisposeImage(image);
    stream->Release();
    return nullptr;
  }
  return std::unique_ptr<WallpaperPicture>(
      new WallpaperPicture(stream, image, static_cast<int>(width), static_cast<int>(height)));
}

std::unique_ptr<WallpaperPicture> WallpaperPicture::Load(const std::wstring& path) {
  const auto bytes = ReadWallpaperFile(path);
  return bytes ? Decode(*bytes) : nullptr;
}

WallpaperPicture::~WallpaperPicture() {
  GdipDisposeImage(image_);
  stream_->Release();
}

void PaintBackdrop(HDC dc, int width, int height, Argb colour, const WallpaperPicture* picture,
                   const WallpaperPlacement& placement) {
  const GraphicsOnDc on(dc);
  if (!on.graphics) return;
  GdipGraphicsClear(on.graphics, colour | 0xFF000000u);
  if (!picture || placement.picture.width <= 0 || placement.picture.height <= 0) return;
  // Pixel centres at .5, so a picture drawn at its own size lands pixel for
  // pixel and a scaled one is sampled symmetrically.
  GdipSetPixelOffsetMode(on.graphics, kPixelOffsetModeHalf);
  const bool scaled = placement.picture.width != picture->Width() || placement.picture.height != picture->Height();
  GdipSetInterpolationMode(on.graphics,
                           scaled ? kInterpolationModeHighQualityBicubic : kInterpolationModeNearestNeighbor);
  if (placement.tiled)
    PaintTiles(on.graphics, width, height, *picture, placement);
  else
    PaintPicture(on.graphics, *picture, placement);
}

BackdropBitmap::BackdropBitmap(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_) previous_ = SelectObject(dc_, bitmap_);
}

BackdropBitmap::~BackdropBitmap() {
  if (bitmap_) {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
  }
  if (dc_) DeleteDC(dc_);
}

}  // namespace ollindra::win32
