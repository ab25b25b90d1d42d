// The few entry points of gdiplus.dll's flat API the saver uses, declared
// here rather than through the SDK's gdiplus headers: those drag in the whole
// C++ wrapper layer and do not compile with WIN32_LEAN_AND_MEAN. Signatures
// and layouts are those of the DLL; every call is WINAPI (stdcall on i686).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstdint>

extern "C" {

// Opaque objects owned by GDI+. A bitmap is an image; a texture is a brush.
struct GpGraphics;
struct GpImage;
struct GpBitmap;
struct GpBrush;
struct GpTexture;
struct GpImageAttributes;

using GpStatus = int;  // 0 = Ok; never looked at by the saver
constexpr GpStatus kGpOk = 0;

// PixelFormat32bppARGB: 32 bits per pixel, alpha not premultiplied.
constexpr INT kPixelFormat32bppARGB = 0x26200A;

struct GdiplusStartupInput {
  UINT32 GdiplusVersion;             // 1
  void* DebugEventCallback;          // none
  BOOL SuppressBackgroundThread;     // FALSE: GDI+ runs its own thread
  BOOL SuppressExternalCodecs;       // FALSE
};

// A rectangle of pixels, and what GdipBitmapLockBits hands back: Scan0
// points at the first row of the locked rectangle, rows Stride bytes apart.
struct GpRect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
};

struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};

// ImageLockModeWrite: the caller writes the locked pixels; UnlockBits stores
// them.
constexpr UINT kImageLockModeWrite = 2;

// Drawing a picture scaled (the wallpaper): source rectangles in pixels, the
// interpolation and pixel-centre conventions, and the wrap mode that keeps a
// scaled picture's edge pixels from fading into transparency.
constexpr INT kUnitPixel = 2;                            // Unit
constexpr INT kInterpolationModeNearestNeighbor = 5;     // InterpolationMode
constexpr INT kInterpolationModeHighQualityBicubic = 7;
constexpr INT kPixelOffsetModeHalf = 4;                  // PixelOffsetMode: pixel centres at .5
constexpr INT kWrapModeTile = 0;                         // WrapMode
constexpr INT kWrapModeTileFlipXY = 3;
constexpr INT kMatrixOrderPrepend = 0;

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0,
                                          GpBitmap** bitmap);
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, DWORD argb);
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, INT format,
                                   BitmapData* lockedBitmapData);
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
// How GdipSetClipRectI combines a rectangle with the clip region it has.
constexpr int kCombineModeReplace = 0;
constexpr int kCombineModeIntersect = 1;
constexpr int kCombineModeExclude = 4;

GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, int combineMode);
GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDisposeImage(GpImage* image);

GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, DWORD argb);
GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, INT mode);
GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, INT mode);
GpStatus WINAPI GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus WINAPI GdipSetImageAttributesWrapMode(GpImageAttributes* attributes, INT wrap, DWORD argb, BOOL clamp);
GpStatus WINAPI GdipDisposeImageAttributes(GpImageAttributes* attributes);
GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, INT srcUnit,
                                       const GpImageAttributes* attributes, void* abortCallback, void* callbackData);
GpStatus WINAPI GdipCreateTexture(GpImage* image, INT wrapMode, GpTexture** texture);
GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* texture, float dx, float dy, INT order);
GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);

}  // extern "C"
