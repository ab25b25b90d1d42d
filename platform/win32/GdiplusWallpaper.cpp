#include "platform/win32/GdiplusWallpaper.h"

#include <cstdint>
#include <vector>

#include "backdrop/PictureHeader.h"

namespace ollindra::win32 {

namespace {

// The file's first bytes, up to what ReadPictureHeader may need; *whole tells
// whether that was all of it. False when the file cannot be opened.
bool ReadLeadingBytes(const std::wstring& path, std::vector<std::uint8_t>* bytes, bool* whole) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->resize(kPictureHeaderBytes);
  DWORD got = 0, total = 0;
  while (total < bytes->size() &&
         ReadFile(file, bytes->data() + total, static_cast<DWORD>(bytes->size() - total), &got, nullptr) && got > 0)
    total += got;
  CloseHandle(file);
  bytes->resize(total);
  *whole = total < kPictureHeaderBytes;
  return true;
}

// Whether GDI+ may be handed the file at all. A picture that declares a size
// the backdrop refuses, or whose header is broken, never reaches it: GDI+
// decodes a file as it loads it, and a file that claims tens of thousands
// of pixels a side keeps it busy for seconds before it fails. A format the
// header reader does not know is left to GDI+ to judge.
bool WorthDecoding(const std::wstring& path) {
  std::vector<std::uint8_t> head;
  bool whole = false;
  if (!ReadLeadingBytes(path, &head, &whole)) return false;
  const PictureHeader header = ReadPictureHeader(head.data(), head.size());
  if (header.format == PictureFormat::Unknown) return true;
  // Only a JPEG keeps its size far in (behind its metadata): one whose
  // frame lies past the bytes read may still be whole.
  if (!header.sizeKnown) return header.format == PictureFormat::Jpeg && !whole;
  return header.width <= kMaxWallpaperSide && header.height <= kMaxWallpaperSide &&
         WallpaperSizeAcceptable(static_cast<int>(header.width), static_cast<int>(header.height));
}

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

std::unique_ptr<WallpaperPicture> WallpaperPicture::Load(const std::wstring& path) {
  if (path.empty() || !WorthDecoding(path)) return nullptr;
  GpImage* image = nullptr;
  if (GdipLoadImageFromFile(path.c_str(), &image) != kGpOk || !image) return nullptr;
  UINT width = 0, height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  if (width > static_cast<UINT>(kMaxWallpaperSide) || height > static_cast<UINT>(kMaxWallpaperSide) ||
      !WallpaperSizeAcceptable(static_cast<int>(width), static_cast<int>(height))) {
    GdipDisposeImage(image);
    return nullptr;
  }
  return std::unique_ptr<WallpaperPicture>(
      new WallpaperPicture(image, static_cast<int>(width), static_cast<int>(height)));
}

WallpaperPicture::~WallpaperPicture() { GdipDisposeImage(image_); }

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
