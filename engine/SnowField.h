// SnowField: the whole state of one snow field, the snow of one monitor, in
// one record.
//
// The saver makes one per monitor and hands it by reference to every engine
// operation; tests make fresh ones. Every field reads the settings it is
// given (Settings, not owned) and holds none of its own; all its state starts
// at zero.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Grid.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Surface.h"

namespace ollindra {

// Limits that keep the grids and the sprite within sane memory on any screen.
// They only bite on screens no monitor has (taller than 13 times their width,
// or sprites wider than 1024 pixels, which needs a stored Size above 20 on a
// screen over 10240 pixels wide); every real screen and setting gets the
// sizes its rules give.
constexpr int kMaxGridRows = 400;
constexpr int kMaxFlakeSize = 1024;

class FlakeRenderer;  // the fast renderers' lasting state (FastSnowflake.cpp)

struct SnowField {
  // Grid geometry and cursor.
  std::int32_t CellSize = 0;   // cell pitch = screen width div GridCols
  std::int32_t FlakeSize = 0;  // sprite side, always equal to CellSize
  std::int32_t Phase = 0;      // tick phase 0..4
  std::int32_t CurCol = 0;     // column, or slot within a ring
  std::int32_t CurRow = 0;     // row, or ring
  std::int32_t GridCols = 0;
  std::int32_t GridRows = 0;

  // The sprite's fractal parameters and their drift per step.
  long double ParamA = 0, ParamB = 0, ParamC = 0;
  long double DriftA = 0, DriftB = 0, DriftC = 0;

  // The settings this field follows (not owned; they outlive the field).
  const ollindra::Settings* Settings = &kZeroSettings;
  // The pattern this field lays out and ticks: the Algorithm setting, or
  // the random pick of the last layout while Rands_Algorithm is on.
  std::uint8_t Pattern = 0;

  // Drawing objects. Display is the field's screen (not owned: it outlives
  // the field's use of it); the other two are replaced when the size
  // changes.
  Screen* Display = nullptr;
  std::unique_ptr<Bitmap> FlakeBitmap;
  std::unique_ptr<Graphics> DisplayGraphics;

  // [row][column] for grid layouts, [ring][slot] for ring layouts.
  Grid<std::int32_t> Occupied;
  Grid<std::int32_t> TargetX;
  Grid<std::int32_t> TargetY;

  // Sprite planes and the generator's scratch, [x][y].
  Grid<long double> Radius;
  Grid<long double> Shade;
  Grid<std::int32_t> PlaneR, PlaneG, PlaneB, PlaneA;
  std::array<long double, 51> IterX{}, IterY{}, IterL{};

  // The fast renderers' worker threads and tables, made on first use and
  // kept; and the ARGB pixels of the sprite bitmap's rebuild, FlakeSize x
  // FlakeSize row by row, sized at each geometry change.
  std::shared_ptr<FlakeRenderer> Renderer;
  std::vector<Argb> FlakePixels;

  RandomSource Rng;

  std::int32_t Random(std::int32_t n) { return Rng.Random(n); }
};

}  // namespace ollindra
