// The few entry points of gdiplus.dll's flat API the saver uses, declared
// here rather than through the SDK's gdiplus headers: those drag in the whole
// C++ wrapper layer and do not compile with WIN32_LEAN_AND_MEAN. Signatures
// and layouts are those of the DLL; every call is WINAPI (stdcall on i686).
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// Opaque objects owned by GDI+. A bitmap is an image.
struct GpGraphics;
struct GpImage;
struct GpBitmap;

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
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipDisposeImage(GpImage* image);

}  // extern "C"
