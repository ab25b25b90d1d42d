// The frame tick and its thirteen blocks, one per pattern number. Block 0,
// the random walk, is a function of its own; blocks 1..12 differ only in
// when they re-render and with what, in the order of their steps, their
// advance and their completion test, so they are one runner over a table of
// those differences.
//
// Nothing here allocates: a tick costs at most one re-render, one bitmap
// rebuild and one draw (block 0 adds a scan of the occupancy grid).
#include "engine/FrameTick.h"

#include "engine/Draw.h"
#include "engine/Drift.h"
#include "engine/FastSnowflake.h"

namespace ollindra {

void FreshDraw(SnowField& f, std::int32_t a, std::int32_t b, std::int32_t c) {
  f.ParamA = f.Rng.Fraction(a);
  f.ParamB = f.Rng.Fraction(b);
  f.ParamC = f.Rng.Fraction(c);
  Snowflake(f);
}

void DriftStep(SnowField& f) {
  DriftParameters(f);
  Snowflake(f);
}

namespace {

constexpr int kFirstPhase = 0;
constexpr int kLastPhase = 4;
constexpr int kPhases = 5;

// --- Cursor advances, applied at phase 4 after that tick's draw -------------

// Columns 0..GridCols - 1 of each row.
void AdvanceRowMajor(SnowField& f) {
  f.CurCol += 1;
  if (f.CurCol == f.GridCols) {
    f.CurCol = 0;
    f.CurRow += 1;
  }
}

// Row r holds columns 0..r.
void AdvanceTriangle(SnowField& f) {
  f.CurCol += 1;
  if (f.CurCol >= f.CurRow + 1) {
    f.CurCol = 0;
    f.CurRow += 1;
  }
}

// Ring 0 has slot 0, ring r slots 1..6r: slot 0 of a ring is skipped since
// slot 6r of the same ring lands on it.
void AdvanceRingTestThenStepEqual(SnowField& f) {
  if (f.CurCol == 6 * f.CurRow) {
    f.CurCol = 0;
    f.CurRow += 1;
  }
  f.CurCol += 1;
}

void AdvanceRingTestThenStepAtLeast(SnowField& f) {
  if (f.CurCol >= 6 * f.CurRow) {
    f.CurCol = 0;
    f.CurRow += 1;
  }
  f.CurCol += 1;
}

// Ring 0 has slot 0, ring r slots 0..6r - 1.
void AdvanceRingStepThenTest(SnowField& f) {
  f.CurCol += 1;
  if (f.CurCol >= 6 * f.CurRow) {
    f.CurCol = 0;
    f.CurRow += 1;
  }
}

// --- Completion tests, made in every phase after the advance ----------------

enum Completion : std::uint8_t {
  kGridDone,   // past row GridRows
  kRingsDone,  // past ring GridRows div 2
};

void TestDone(Completion completion, SnowField& f, TickHost& host) {
  const int last = completion == kGridDone ? f.GridRows : f.GridRows / 2;
  if (f.CurRow > last) host.UpScreen();
}

// A masked ring slot (patterns 11 and 12) has both targets zeroed; the tick
// tests TargetX alone.
bool SlotMasked(const SnowField& f) { return f.TargetX(f.CurRow, f.CurCol) == 0; }

// A masked slot costs one tick and no draw: Phase goes back one step, which
// the increment at the end of the tick restores, so the next slot starts in
// the phase this one was given. The ring advance comes at once.
void PassMaskedSlot(SnowField& f, void (*advance)(SnowField&)) {
  f.Phase -= 1;
  advance(f);
}

// --- Block 0: the random walk ------------------------------------------------

struct Step {
  int rows;
  int cols;
};

// Above, above right, right, below right, below, below left, left, above left.
constexpr Step kNeighbours[8] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                 {1, 0},  {1, -1}, {0, -1}, {-1, -1}};

bool MoveToFreeNeighbour(SnowField& f) {
  for (const Step& n : kNeighbours)
    if (f.Occupied(f.CurRow + n.rows, f.CurCol + n.cols) == 0) {
      f.CurRow += n.rows;
      f.CurCol += n.cols;
      return true;
    }
  return false;
}

bool MoveToFirstFreeCell(SnowField& f) {
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c)
      if (f.Occupied(r, c) == 0) {
        f.CurRow = r;
        f.CurCol = c;
        return true;
      }
  return false;
}

// The sprite is rendered before the new cell is picked, so it sees the
// previous cursor. The pick never lands in row GridRows or column GridCols;
// those cells fill only through neighbour moves and the scan. Each phase-0
// tick places one new flake until every cell is taken; the phase-0 tick
// after that completes the pattern.
void RandomWalk(SnowField& f, TickHost& host) {
  if (f.Phase != kFirstPhase) {
    Draw(f);
    return;
  }
  FreshDraw(f, 10000, 15000, 20000);
  f.CurCol = f.Random(f.GridCols);
  f.CurRow = f.Random(f.GridRows);
  if (f.Occupied(f.CurRow, f.CurCol) != 1) {
    Draw(f);
    return;
  }
  // A pick on the top row or the left column goes straight to the scan; an
  // inner one (its neighbours are all inside the grid) tries them first.
  const bool inner =
      f.CurCol > 0 && f.CurCol < f.GridCols && f.CurRow > 0 && f.CurRow < f.GridRows;
  if ((inner && MoveToFreeNeighbour(f)) || MoveToFirstFreeCell(f)) {
    Draw(f);
    return;
  }
  // Every cell is taken. The re-layout puts the cursor on the new pattern's
  // first cell at phase 0, so this draw marks and draws it with the sprite
  // rendered above.
  host.UpScreen();
  Draw(f);
}

// --- Blocks 1..12: one runner over a table of what tells them apart ------------

// The cells at which phase 0 re-renders the sprite.
enum RenderAt : std::uint8_t {
  kEveryCell,  // every cell or slot
  kRowStart,   // column (slot) 0 only: one sprite per row or ring
  kSlotOne,    // slot 1 only: one sprite per ring, and ring 0 keeps the one
               // that was current when the pattern began
};

// A re-render: fresh parameters Random(a) / a, Random(b) / b, Random(c) / c,
// or the drift step.
struct Rerender {
  bool drift;
  std::int32_t a, b, c;
};
constexpr Rerender Fresh(std::int32_t a, std::int32_t b, std::int32_t c) { return {false, a, b, c}; }
constexpr Rerender kDrift{true, 0, 0, 0};

// The order of a block's steps before its advance and completion test.
enum Order : std::uint8_t {
  kRenderDraw,      // re-render, Draw
  kDrawRender,      // Draw, then re-render: each slot shows the sprite
                    // rendered at the slot before it
  kMaskRenderDraw,  // a masked slot is passed over (no re-render); an
                    // unmasked one is re-rendered and drawn
  kRenderMaskDraw,  // re-render whether the slot is masked or not; a masked
                    // slot is passed over, an unmasked one drawn
};

struct Block {
  RenderAt renderAt;
  Rerender rerender;
  Order order;
  void (*advance)(SnowField&);  // at phase 4, after the draw
  Completion completion;
};

// Blocks 1..12, by pattern number. Patterns 8, 9 and 10 lay out a grid,
// zig-zag rows and wave rows, and tick alike.
constexpr Block kBlocks[12] = {
    {kEveryCell, Fresh(20000, 25000, 30000), kRenderDraw, AdvanceRowMajor, kGridDone},                   // 1
    {kRowStart, Fresh(30000, 35000, 40000), kRenderDraw, AdvanceTriangle, kGridDone},                    // 2
    {kEveryCell, Fresh(50000, 55000, 60000), kRenderDraw, AdvanceRingTestThenStepEqual, kRingsDone},     // 3
    {kEveryCell, Fresh(70000, 75000, 80000), kRenderDraw, AdvanceRingTestThenStepAtLeast, kRingsDone},   // 4
    {kRowStart, Fresh(24000, 22000, 23000), kRenderDraw, AdvanceRingStepThenTest, kRingsDone},           // 5
    {kEveryCell, kDrift, kDrawRender, AdvanceRingTestThenStepAtLeast, kRingsDone},                       // 6
    {kRowStart, Fresh(52000, 53000, 54000), kRenderDraw, AdvanceRowMajor, kGridDone},                    // 7
    {kEveryCell, kDrift, kRenderDraw, AdvanceRowMajor, kGridDone},                                       // 8
    {kEveryCell, kDrift, kRenderDraw, AdvanceRowMajor, kGridDone},                                       // 9
    {kEveryCell, kDrift, kRenderDraw, AdvanceRowMajor, kGridDone},                                       // 10
    {kEveryCell, kDrift, kMaskRenderDraw, AdvanceRingTestThenStepEqual, kRingsDone},                     // 11
    {kSlotOne, Fresh(52000, 53000, 54000), kRenderMaskDraw, AdvanceRingTestThenStepEqual, kRingsDone},   // 12
};

// Re-renders only in phase 0, and there only at the cells the block names.
void RerenderIfDue(const Block& block, SnowField& f) {
  if (f.Phase != kFirstPhase) return;
  if (block.renderAt == kRowStart && f.CurCol != 0) return;
  if (block.renderAt == kSlotOne && f.CurCol != 1) return;
  const Rerender& r = block.rerender;
  if (r.drift)
    DriftStep(f);
  else
    FreshDraw(f, r.a, r.b, r.c);
}

void RunBlock(const Block& block, SnowField& f, TickHost& host) {
  const bool masks = block.order == kMaskRenderDraw || block.order == kRenderMaskDraw;
  if (block.order == kRenderMaskDraw) RerenderIfDue(block, f);
  if (masks && SlotMasked(f)) {
    PassMaskedSlot(f, block.advance);
  } else {
    if (block.order == kRenderDraw || block.order == kMaskRenderDraw) RerenderIfDue(block, f);
    Draw(f);
    if (block.order == kDrawRender) RerenderIfDue(block, f);
    if (f.Phase == kLastPhase) block.advance(f);
  }
  TestDone(block.completion, f, host);
}

}  // namespace

void FrameTick(SnowField& f, TickHost& host) {
  // Thirteen separate tests, not one choice: when a block completes its
  // pattern and the re-layout picks a higher pattern number, that pattern's
  // block runs in this same tick, at phase 0 on its first position.
  for (int k = 0; k <= 12; ++k) {
    if (f.Pattern != k) continue;
    if (k == 0)
      RandomWalk(f, host);
    else
      RunBlock(kBlocks[k - 1], f, host);
  }

  // Also after a re-layout inside this tick, which leaves Phase at 1: the
  // new pattern's first position then gets phases 1 to 4.
  f.Phase += 1;
  if (f.Phase >= kPhases) f.Phase = kFirstPhase;
}

}  // namespace ollindra
