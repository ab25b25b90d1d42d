// The frame tick and its thirteen blocks, one per pattern number.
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

void TestGridDone(SnowField& f, TickHost& host) {
  if (f.CurRow > f.GridRows) host.UpScreen();
}

void TestRingsDone(SnowField& f, TickHost& host) {
  if (f.CurRow > f.GridRows / 2) host.UpScreen();
}

// A masked ring slot (patterns 11 and 12) has both targets zeroed; the tick
// tests TargetX alone.
bool SlotMasked(const SnowField& f) { return f.TargetX(f.CurRow, f.CurCol) == 0; }

// A masked slot costs one tick and no draw: Phase goes back one step, which
// the increment at the end of the tick restores, so the next slot starts in
// the phase this one was given.
void PassMaskedSlot(SnowField& f) {
  f.Phase -= 1;
  AdvanceRingTestThenStepEqual(f);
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
void Block0(SnowField& f, TickHost& host) {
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

// --- Blocks 1..12 --------------------------------------------------------------
// Unless a block says otherwise: re-render (phase 0), Draw, advance (phase 4),
// completion test.

void Block1(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase) FreshDraw(f, 20000, 25000, 30000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRowMajor(f);
  TestGridDone(f, host);
}

// One sprite per row, rendered at its first cell.
void Block2(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase && f.CurCol == 0) FreshDraw(f, 30000, 35000, 40000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceTriangle(f);
  TestGridDone(f, host);
}

void Block3(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase) FreshDraw(f, 50000, 55000, 60000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRingTestThenStepEqual(f);
  TestRingsDone(f, host);
}

void Block4(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase) FreshDraw(f, 70000, 75000, 80000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRingTestThenStepAtLeast(f);
  TestRingsDone(f, host);
}

// One sprite per ring, rendered at its slot 0.
void Block5(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase && f.CurCol == 0) FreshDraw(f, 24000, 22000, 23000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRingStepThenTest(f);
  TestRingsDone(f, host);
}

// Draws first: each slot shows the sprite rendered at the slot before it,
// and the drift step prepares the next one.
void Block6(SnowField& f, TickHost& host) {
  Draw(f);
  if (f.Phase == kFirstPhase) DriftStep(f);
  if (f.Phase == kLastPhase) AdvanceRingTestThenStepAtLeast(f);
  TestRingsDone(f, host);
}

// One sprite per row, rendered at its first cell.
void Block7(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase && f.CurCol == 0) FreshDraw(f, 52000, 53000, 54000);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRowMajor(f);
  TestGridDone(f, host);
}

// Blocks 8, 9 and 10: the drifting sprite over the grid, zig-zag and wave.
void DriftingRows(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase) DriftStep(f);
  Draw(f);
  if (f.Phase == kLastPhase) AdvanceRowMajor(f);
  TestGridDone(f, host);
}

// The mask is tested first: a masked slot neither drifts nor draws.
void Block11(SnowField& f, TickHost& host) {
  if (SlotMasked(f)) {
    PassMaskedSlot(f);
  } else {
    if (f.Phase == kFirstPhase) DriftStep(f);
    Draw(f);
    if (f.Phase == kLastPhase) AdvanceRingTestThenStepEqual(f);
  }
  TestRingsDone(f, host);
}

// One sprite per ring, rendered at slot 1 whether that slot is masked or not;
// ring 0 keeps the sprite that was current when the pattern began.
void Block12(SnowField& f, TickHost& host) {
  if (f.Phase == kFirstPhase && f.CurCol == 1) FreshDraw(f, 52000, 53000, 54000);
  if (SlotMasked(f)) {
    PassMaskedSlot(f);
  } else {
    Draw(f);
    if (f.Phase == kLastPhase) AdvanceRingTestThenStepEqual(f);
  }
  TestRingsDone(f, host);
}

using Block = void (*)(SnowField&, TickHost&);
constexpr Block kBlocks[13] = {Block0, Block1, Block2,       Block3,       Block4,
                               Block5, Block6, Block7,       DriftingRows, DriftingRows,
                               DriftingRows,   Block11,      Block12};

}  // namespace

void FrameTick(SnowField& f, TickHost& host) {
  // Thirteen separate tests, not one choice: when a block completes its
  // pattern and the re-layout picks a higher pattern number, that pattern's
  // block runs in this same tick, at phase 0 on its first position.
  for (int k = 0; k < 13; ++k)
    if (f.Algorithm == k) kBlocks[k](f, host);

  // Also after a re-layout inside this tick, which leaves Phase at 1: the
  // new pattern's first position then gets phases 1 to 4.
  f.Phase += 1;
  if (f.Phase >= kPhases) f.Phase = kFirstPhase;
}

}  // namespace ollindra
