// The floor of the saver's drawing on a platform: a timer every INTERVAL ms
// (default 18, the default speed) and, with "draw", one flake drawn on the
// screen per tick through the same engine objects and GDI+ adapters as the
// saver, and nothing else: the flake is rendered once (Size 2, white, the
// default opacity), not per cell. bench/wine_process.sh runs it beside the
// saver to show what of the saver's cost is the platform's.
//   usage: ollindra-draw-floor.exe idle|draw [INTERVAL]
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "engine/FastSnowflake.h"
#include "engine/FlakeBitmap.h"
#include "engine/Geometry.h"
#include "platform/win32/GdiplusScreen.h"

namespace {

ollindra::SnowField* gField = nullptr;
int gTick = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  ollindra::SnowField& f = *gField;
  ++gTick;
  // Five draws a cell, the cells row by row, as a grid pattern walks them.
  const int columns = f.CellSize > 0 ? f.Display->Width() / f.CellSize : 0;
  const int rows = f.CellSize > 0 ? f.Display->Height() / f.CellSize : 0;
  if (columns <= 0 || rows <= 0 || !f.DisplayGraphics) return;
  const int cell = (gTick / 5) % (columns * rows);
  f.DisplayGraphics->DrawImage(f.FlakeBitmap.get(), cell % columns * f.CellSize, cell / columns * f.CellSize,
                              f.CellSize, f.FlakeSize);
}

void CALLBACK Idle(HWND, UINT, UINT_PTR, DWORD) { ++gTick; }

}  // namespace

int main(int argc, char** argv) {
  const bool draw = argc > 1 && std::strcmp(argv[1], "draw") == 0;
  const int interval = argc > 2 ? std::atoi(argv[2]) : 18;
  if (interval < 1) return 2;

  ollindra::win32::GdiplusSession gdiplus;
  ollindra::win32::GdiplusScreen screen;
  ollindra::SnowField f;
  f.Display = &screen;
  ollindra::Settings settings;
  settings.Size = 2;
  settings.Transparent = 10;
  settings.Color_s = 0;
  f.Settings = &settings;
  ollindra::UpGeometry(f);
  ollindra::CreateDrawingObjects(f);
  f.ParamA = f.ParamB = f.ParamC = 0.5L;
  ollindra::Snowflake(f);
  ollindra::RebuildFlakeBitmap(f);
  gField = &f;

  SetTimer(nullptr, 1, static_cast<UINT>(interval), draw ? Tick : Idle);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
