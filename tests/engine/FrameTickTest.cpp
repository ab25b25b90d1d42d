#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/FrameTick.h"
#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "tests/Rigs.h"

using ollindra::testing::SettingsOf;

namespace ollindra {
namespace {

// What the field looked like when a sprite was drawn.
struct DrawRecord {
  int row, col, phase;
  long double paramA;
  int left, top;
};

// Records every draw with the cursor, Phase and ParamA of that moment, then
// hands it on to the screen's own graphics object.
class RecordingGraphics final : public Graphics {
 public:
  RecordingGraphics(const SnowField& f, std::unique_ptr<Graphics> inner) : f_(f), inner_(std::move(inner)) {}
  void DrawImage(const Bitmap* bitmap, int left, int top, int width, int height) override {
    draws.push_back({f_.CurRow, f_.CurCol, f_.Phase, f_.ParamA, left, top});
    if (inner_) inner_->DrawImage(bitmap, left, top, width, height);
  }
  std::vector<DrawRecord> draws;

 private:
  const SnowField& f_;
  std::unique_ptr<Graphics> inner_;
};

using testing::RelayoutHost;

struct Position {
  int row, col;
  bool operator==(const Position& o) const { return row == o.row && col == o.col; }
};

// A 28 x 16 field (GridCols 28, GridRows 16) on a small screen, so that a
// whole pattern runs in a moment: 280 x 160 at Size 2 gives cells of 10.
class FrameTickTest : public ::testing::Test {
 protected:
  FrameTickTest() : screen_(testing::MakeScreen(280, 160)), host_(f_) {
    f_.Display = &screen_;
    SettingsOf(f_).Size = 2;
    SettingsOf(f_).Transparent = 10;
    UpGeometry(f_);
    CreateDrawingObjects(f_);
    auto recorder = std::make_unique<RecordingGraphics>(f_, std::move(f_.DisplayGraphics));
    recorder_ = recorder.get();
    f_.DisplayGraphics = std::move(recorder);
  }

  void Start(int algorithm) {
    SettingsOf(f_).Algorithm = static_cast<std::uint8_t>(algorithm);
    UpAlgorithm(f_);
    // Blocks 6 and 9..11 drift by what the field holds; only pattern 8 draws
    // its own drifts.
    if (algorithm != 8) {
      f_.DriftA = 0.01L;
      f_.DriftB = 0.02L;
      f_.DriftC = 0.03L;
    }
  }

  void Tick() { FrameTick(f_, host_); }

  // Ticks until the first UpScreen; the number of ticks, or -1 past the cap.
  int TicksToComplete(int cap) {
    for (int t = 1; t <= cap; ++t) {
      Tick();
      if (host_.calls > 0) return t;
    }
    return -1;
  }

  int Draws() const { return static_cast<int>(recorder_->draws.size()); }

  sim::MemoryScreen screen_;
  SnowField f_;
  RelayoutHost host_;
  RecordingGraphics* recorder_ = nullptr;
};

TEST_F(FrameTickTest, FieldIsTwentyEightBySixteen) {
  EXPECT_EQ(f_.GridCols, 28);
  EXPECT_EQ(f_.GridRows, 16);
}

// --- Which positions each pattern visits, five ticks each -----------------------

enum class Visit { RowMajor, Triangle, RingFromSlotOne, RingFromSlotZero };

std::vector<Position> Positions(Visit visit, int gridCols, int gridRows) {
  std::vector<Position> out;
  switch (visit) {
    case Visit::RowMajor:
      for (int r = 0; r <= gridRows; ++r)
        for (int c = 0; c < gridCols; ++c) out.push_back({r, c});
      break;
    case Visit::Triangle:
      for (int r = 0; r <= gridRows; ++r)
        for (int c = 0; c <= r; ++c) out.push_back({r, c});
      break;
    case Visit::RingFromSlotOne:
      out.push_back({0, 0});
      for (int r = 1; r <= gridRows / 2; ++r)
        for (int k = 1; k <= 6 * r; ++k) out.push_back({r, k});
      break;
    case Visit::RingFromSlotZero:
      out.push_back({0, 0});
      for (int r = 1; r <= gridRows / 2; ++r)
        for (int k = 0; k < 6 * r; ++k) out.push_back({r, k});
      break;
  }
  return out;
}

struct VisitCase {
  int algorithm;
  Visit visit;
  int positions;  // for the 28 x 16 field
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const VisitCase& c, std::ostream* os) {
  static const char* const kVisits[] = {"row major", "triangle", "ring from slot 1", "ring from slot 0"};
  *os << "algorithm " << c.algorithm << ", " << kVisits[static_cast<int>(c.visit)];
}

class FrameTickVisitTest : public FrameTickTest, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(FrameTickVisitTest, EveryPositionGetsFiveDrawsThenUpScreen) {
  const VisitCase& v = GetParam();
  Start(v.algorithm);
  const std::vector<Position> positions = Positions(v.visit, 28, 16);
  ASSERT_EQ(static_cast<int>(positions.size()), v.positions);

  // Masked slots of 11 and 12 take one tick and no draw; the others five.
  std::vector<DrawRecord> expected;
  int ticks = 0;
  for (const Position& p : positions) {
    const bool masked = v.algorithm >= 11 && f_.TargetX(p.row, p.col) == 0;
    if (masked) {
      ++ticks;
      continue;
    }
    ticks += 5;
    for (int phase = 0; phase <= 4; ++phase)
      expected.push_back({p.row, p.col, phase, 0, f_.TargetX(p.row, p.col), f_.TargetY(p.row, p.col)});
  }
  if (v.algorithm < 11) {
    EXPECT_EQ(ticks, 5 * v.positions);
  }

  EXPECT_EQ(TicksToComplete(5 * v.positions + 10), ticks);
  EXPECT_EQ(host_.calls, 1);
  ASSERT_EQ(Draws(), static_cast<int>(expected.size()));
  EXPECT_EQ(screen_.DrawCount(), Draws());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DrawRecord& got = recorder_->draws[i];
    const DrawRecord& want = expected[i];
    ASSERT_EQ(got.row, want.row) << "draw " << i;
    ASSERT_EQ(got.col, want.col) << "draw " << i;
    ASSERT_EQ(got.phase, want.phase) << "draw " << i;
    ASSERT_EQ(got.left, want.left) << "draw " << i;
    ASSERT_EQ(got.top, want.top) << "draw " << i;
  }
  // The completing tick's increment leaves the new layout at phase 1.
  EXPECT_EQ(f_.Phase, 1);
  EXPECT_EQ(f_.CurRow, 0);
  EXPECT_EQ(f_.CurCol, 0);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTick, FrameTickVisitTest,
    ::testing::Values(VisitCase{1, Visit::RowMajor, 476},  // 28 x 17: 2380 ticks
                      VisitCase{2, Visit::Triangle, 153},  // 1 + 2 + ... + 17
                      VisitCase{3, Visit::RingFromSlotOne, 217},  // 1 + 6 x (1 + ... + 8)
                      VisitCase{4, Visit::RingFromSlotOne, 217},
                      VisitCase{5, Visit::RingFromSlotZero, 217},
                      VisitCase{6, Visit::RingFromSlotOne, 217},
                      VisitCase{7, Visit::RowMajor, 476}, VisitCase{8, Visit::RowMajor, 476},
                      VisitCase{9, Visit::RowMajor, 476}, VisitCase{10, Visit::RowMajor, 476},
                      VisitCase{11, Visit::RingFromSlotOne, 217},
                      VisitCase{12, Visit::RingFromSlotOne, 217}));

TEST_F(FrameTickTest, RowMajorTakes2380TicksAndEndsOnRowSixteen) {
  Start(1);
  EXPECT_EQ(TicksToComplete(3000), 2380);
  EXPECT_EQ(recorder_->draws.back().row, 16);
  EXPECT_EQ(recorder_->draws.back().col, 27);
}

// --- When the sprite is re-rendered ------------------------------------------------

enum class Render { EveryCell, FirstOfRow, SlotOne, UnmaskedCell };

struct RenderCase {
  int algorithm;
  Render when;
};
void PrintTo(const RenderCase& c, std::ostream* os) {
  static const char* const kWhen[] = {"every cell", "first of row", "slot 1", "unmasked cell"};
  *os << "algorithm " << c.algorithm << ", " << kWhen[static_cast<int>(c.when)];
}

class FrameTickRenderTest : public FrameTickTest, public ::testing::WithParamInterface<RenderCase> {};

// The parameters change (a fresh draw or a drift step, each followed by the
// re-render) exactly on the phase-0 ticks the pattern renders on.
TEST_P(FrameTickRenderTest, ParametersChangeOnlyWhereThePatternRenders) {
  const RenderCase& c = GetParam();
  Start(c.algorithm);
  int renders = 0;
  for (int t = 0; t < 5000 && host_.calls == 0; ++t) {
    const int phase = f_.Phase, col = f_.CurCol;
    const bool masked = f_.TargetX(f_.CurRow, f_.CurCol) == 0;
    const long double a = f_.ParamA, b = f_.ParamB, pc = f_.ParamC;
    Tick();
    bool renders_here = phase == 0;
    if (c.when == Render::FirstOfRow) renders_here = renders_here && col == 0;
    if (c.when == Render::SlotOne) renders_here = renders_here && col == 1;
    if (c.when == Render::UnmaskedCell) renders_here = renders_here && !masked;
    const bool changed = a != f_.ParamA || b != f_.ParamB || pc != f_.ParamC;
    ASSERT_EQ(changed, renders_here) << "tick " << t << " phase " << phase << " col " << col;
    renders += changed;
  }
  EXPECT_EQ(host_.calls, 1);
  EXPECT_GT(renders, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickRenderTest,
                         ::testing::Values(RenderCase{0, Render::EveryCell}, RenderCase{1, Render::EveryCell},
                                           RenderCase{2, Render::FirstOfRow}, RenderCase{3, Render::EveryCell},
                                           RenderCase{4, Render::EveryCell}, RenderCase{5, Render::FirstOfRow},
                                           RenderCase{6, Render::EveryCell}, RenderCase{7, Render::FirstOfRow},
                                           RenderCase{8, Render::EveryCell}, RenderCase{9, Render::EveryCell},
                                           RenderCase{10, Render::EveryCell},
                                           RenderCase{11, Render::UnmaskedCell},
                                           RenderCase{12, Render::SlotOne}));

struct FreshDrawCase {
  int algorithm;
  int row, col;  // where the cursor stands at phase 0
  int a, b, c;
};
void PrintTo(const FreshDrawCase& c, std::ostream* os) {
  *os << "algorithm " << c.algorithm << " at " << c.row << "," << c.col;
}

class FrameTickFreshDrawTest : public FrameTickTest, public ::testing::WithParamInterface<FreshDrawCase> {};

TEST_P(FrameTickFreshDrawTest, DrawsEachParameterFromItsOwnRange) {
  const FreshDrawCase& c = GetParam();
  Start(c.algorithm);
  f_.CurRow = c.row;
  f_.CurCol = c.col;
  RandomSource expected = f_.Rng;
  Tick();
  EXPECT_EQ(f_.ParamA, expected.Fraction(c.a));
  EXPECT_EQ(f_.ParamB, expected.Fraction(c.b));
  EXPECT_EQ(f_.ParamC, expected.Fraction(c.c));
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickFreshDrawTest,
                         ::testing::Values(FreshDrawCase{0, 0, 0, 10000, 15000, 20000},
                                           FreshDrawCase{1, 0, 0, 20000, 25000, 30000},
                                           FreshDrawCase{2, 0, 0, 30000, 35000, 40000},
                                           FreshDrawCase{3, 0, 0, 50000, 55000, 60000},
                                           FreshDrawCase{4, 0, 0, 70000, 75000, 80000},
                                           FreshDrawCase{5, 0, 0, 24000, 22000, 23000},
                                           FreshDrawCase{7, 0, 0, 52000, 53000, 54000},
                                           FreshDrawCase{12, 1, 1, 52000, 53000, 54000}));

struct DrawOrderCase {
  int algorithm;
  bool drawsBeforeRender;
};
void PrintTo(const DrawOrderCase& c, std::ostream* os) {
  *os << "algorithm " << c.algorithm << (c.drawsBeforeRender ? ", draws first" : ", renders first");
}

class FrameTickDrawOrderTest : public FrameTickTest, public ::testing::WithParamInterface<DrawOrderCase> {};

// Block 6 draws the sprite rendered at the previous slot and then renders the
// next; the others render first and draw what they rendered.
TEST_P(FrameTickDrawOrderTest, DrawSeesTheParametersOfItsRender) {
  const DrawOrderCase& c = GetParam();
  Start(c.algorithm);
  f_.ParamA = 0.5L;
  Tick();
  ASSERT_EQ(Draws(), 1);
  ASSERT_NE(f_.ParamA, 0.5L);
  EXPECT_EQ(recorder_->draws[0].paramA, c.drawsBeforeRender ? 0.5L : f_.ParamA);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickDrawOrderTest,
                         ::testing::Values(DrawOrderCase{6, true}, DrawOrderCase{8, false},
                                           DrawOrderCase{3, false}, DrawOrderCase{4, false}));

TEST_F(FrameTickTest, PatternTwelveRingZeroKeepsTheStartingSprite) {
  Start(12);
  f_.ParamA = 0.25L;
  TicksToComplete(2000);
  ASSERT_EQ(host_.calls, 1);
  long double ringOne = 0;
  for (const DrawRecord& d : recorder_->draws) {
    if (d.row == 0) {
      EXPECT_EQ(d.paramA, 0.25L);
    }
    if (d.row == 1 && d.col == 1) ringOne = d.paramA;
    if (d.row == 1) {
      EXPECT_EQ(d.paramA, ringOne) << "slot " << d.col;
    }
  }
  EXPECT_NE(ringOne, 0.25L);
}

// --- Drift step --------------------------------------------------------------------

struct DriftCase {
  long double param, drift;
  long double wantDrift;
};
void PrintTo(const DriftCase& c, std::ostream* os) { *os << "at " << c.param << " drift " << c.drift; }

class FrameTickDriftTest : public FrameTickTest, public ::testing::WithParamInterface<DriftCase> {};

// The bounce turns the drift round and applies it in the same step.
TEST_P(FrameTickDriftTest, TurnsAtTheBoundsAndStepsAtOnce) {
  const DriftCase& c = GetParam();
  Start(9);
  f_.ParamA = 0.7L;
  f_.DriftA = 0.01L;
  f_.ParamB = c.param;
  f_.DriftB = c.drift;
  f_.ParamC = c.param;
  f_.DriftC = c.drift;
  Tick();
  EXPECT_EQ(f_.DriftA, 0.01L);
  EXPECT_EQ(f_.ParamA, 0.7L + 0.01L);
  EXPECT_EQ(f_.DriftB, c.wantDrift);
  EXPECT_EQ(f_.ParamB, c.param + c.wantDrift);
  EXPECT_EQ(f_.DriftC, c.wantDrift);
  EXPECT_EQ(f_.ParamC, c.param + c.wantDrift);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickDriftTest,
                         ::testing::Values(DriftCase{1.6L, 0.02L, -0.02L},    // falls by its magnitude
                                           DriftCase{-0.1L, -0.02L, 0.02L},   // rises again
                                           DriftCase{1.5L, 0.02L, 0.02L},     // 1.5 itself is inside
                                           DriftCase{0.0L, -0.02L, -0.02L},   // and so is 0
                                           DriftCase{0.8L, -0.02L, -0.02L}));

TEST(FrameTickDriftStepTest, KeepsTheParametersBetweenTheBounds) {
  SnowField f;
  f.ParamA = 0.2L;
  f.ParamB = 1.4L;
  f.ParamC = 0.9L;
  f.DriftA = 0.104L;
  f.DriftB = -0.07L;
  f.DriftC = 0.05L;
  for (int i = 0; i < 10000; ++i) {
    DriftStep(f);
    for (long double p : {f.ParamA, f.ParamB, f.ParamC}) {
      ASSERT_GE(p, -0.11L);
      ASSERT_LE(p, 1.61L);
    }
  }
}

// --- Masked ring slots ----------------------------------------------------------------

class FrameTickMaskTest : public FrameTickTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameTickMaskTest, FullyMaskedRingCostsOneTickPerSlotAndNoDraw) {
  Start(GetParam());
  for (int k = 0; k <= 12; ++k) {
    f_.TargetX(2, k) = 0;
    f_.TargetY(2, k) = 0;
  }
  while (!(f_.CurRow == 2 && f_.CurCol == 1 && f_.Phase == 0) && host_.calls == 0) Tick();
  ASSERT_EQ(host_.calls, 0);
  const int drawsBefore = Draws();
  for (int k = 1; k <= 12; ++k) {
    ASSERT_EQ(f_.CurRow, 2);
    ASSERT_EQ(f_.CurCol, k);
    Tick();
    EXPECT_EQ(f_.Phase, 0) << "slot " << k;
  }
  EXPECT_EQ(Draws(), drawsBefore);
  EXPECT_EQ(f_.CurRow, 3);
  EXPECT_EQ(f_.CurCol, 1);
  f_.TargetX(3, 1) = 5;  // unmasked, whatever the mask made of it
  Tick();
  EXPECT_EQ(Draws(), drawsBefore + 1);
  EXPECT_EQ(recorder_->draws.back().row, 3);
  EXPECT_EQ(recorder_->draws.back().phase, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickMaskTest, ::testing::Values(11, 12));

TEST_F(FrameTickTest, MaskedSlotKeepsAnOddPhaseForTheNextSlot) {
  // A re-layout inside a tick leaves Phase at 1; a masked slot passes it on.
  Start(11);
  f_.CurRow = 2;
  f_.CurCol = 1;  // masked at parameters 0
  f_.Phase = 1;
  ASSERT_EQ(f_.TargetX(2, 1), 0);
  Tick();
  EXPECT_EQ(f_.Phase, 1);
  EXPECT_EQ(f_.CurCol, 2);
  EXPECT_EQ(Draws(), 0);
}

// --- Block 0, the random walk -----------------------------------------------------------

TEST_F(FrameTickTest, RandomWalkPlacesEveryCellOnceThenCompletes) {
  Start(0);
  for (int placement = 1; placement <= 493; ++placement) {
    for (int phase = 0; phase <= 4; ++phase) {
      ASSERT_EQ(f_.Phase, phase);
      Tick();
    }
    int occupied = 0;
    for (int r = 0; r <= 16; ++r)
      for (int c = 0; c <= 28; ++c) occupied += f_.Occupied(r, c);
    ASSERT_EQ(occupied, placement);
    // Five draws of the same cell.
    const auto& d = recorder_->draws;
    for (std::size_t i = d.size() - 5; i < d.size(); ++i) {
      ASSERT_EQ(d[i].row, d.back().row);
      ASSERT_EQ(d[i].col, d.back().col);
    }
  }
  EXPECT_EQ(host_.calls, 0);
  EXPECT_EQ(Draws(), 493 * 5);

  // The phase-0 tick after the last placement: UpScreen, then a draw that
  // marks the new layout's first cell.
  Tick();
  EXPECT_EQ(host_.calls, 1);
  EXPECT_EQ(Draws(), 493 * 5 + 1);
  EXPECT_EQ(recorder_->draws.back().row, 0);
  EXPECT_EQ(recorder_->draws.back().col, 0);
  EXPECT_EQ(recorder_->draws.back().phase, 0);
  EXPECT_EQ(f_.Occupied(0, 0), 1);
  EXPECT_EQ(f_.Occupied(0, 1), 0);
  EXPECT_EQ(f_.Phase, 1);
}

// Where the next phase-0 tick of block 0 will pick: after the fresh draw's
// three numbers, Random(GridCols) then Random(GridRows).
Position NextPick(const SnowField& f) {
  RandomSource probe = f.Rng;
  probe.Random(10000);
  probe.Random(15000);
  probe.Random(20000);
  const int col = probe.Random(f.GridCols);
  const int row = probe.Random(f.GridRows);
  return {row, col};
}

// Seeds the generator so that the next pick satisfies `want`.
template <class Want>
Position SeedForPick(SnowField& f, Want want) {
  for (std::uint64_t seed = 1;; ++seed) {
    f.Rng.Seed(seed);
    const Position p = NextPick(f);
    if (want(p)) return p;
  }
}

void OccupyAll(SnowField& f) {
  for (int r = 0; r <= f.GridRows; ++r)
    for (int c = 0; c <= f.GridCols; ++c) f.Occupied(r, c) = 1;
}

TEST_F(FrameTickTest, RandomWalkDrawsAFreePickWhereItFell) {
  Start(0);
  const Position pick = SeedForPick(f_, [](Position p) { return p.row > 2 && p.col > 2; });
  Tick();
  EXPECT_EQ(f_.CurRow, pick.row);
  EXPECT_EQ(f_.CurCol, pick.col);
  EXPECT_EQ(f_.Occupied(pick.row, pick.col), 1);
}

// The eight neighbours in their order; the first free one wins.
const Position kNeighbourOrder[8] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};

class FrameTickNeighbourTest : public FrameTickTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameTickNeighbourTest, FirstFreeNeighbourInOrderWins) {
  const int first = GetParam();  // neighbours before this one are occupied
  Start(0);
  // An inner pick that does not touch the cell the scan would take.
  const Position pick =
      SeedForPick(f_, [](Position p) { return p.row >= 1 && p.col >= 1 && !(p.row == 15 && p.col == 27); });
  OccupyAll(f_);
  for (int n = first; n < 8; ++n) f_.Occupied(pick.row + kNeighbourOrder[n].row, pick.col + kNeighbourOrder[n].col) = 0;
  f_.Occupied(16, 28) = 0;  // what the scan would take
  Tick();
  if (first < 8) {
    EXPECT_EQ(f_.CurRow, pick.row + kNeighbourOrder[first].row);
    EXPECT_EQ(f_.CurCol, pick.col + kNeighbourOrder[first].col);
  } else {
    EXPECT_EQ(f_.CurRow, 16);
    EXPECT_EQ(f_.CurCol, 28);
  }
  EXPECT_EQ(f_.Occupied(f_.CurRow, f_.CurCol), 1);
  EXPECT_EQ(Draws(), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickNeighbourTest, ::testing::Range(0, 9));

TEST_F(FrameTickTest, RandomWalkMovesUpWhateverTheOtherNeighboursHold) {
  Start(0);
  const Position pick = SeedForPick(f_, [](Position p) { return p.row >= 1 && p.col >= 1; });
  f_.Occupied(pick.row, pick.col) = 1;  // all other neighbours free
  Tick();
  EXPECT_EQ(f_.CurRow, pick.row - 1);
  EXPECT_EQ(f_.CurCol, pick.col);
}

class FrameTickEdgePickTest : public FrameTickTest, public ::testing::WithParamInterface<bool> {};

// A pick on the top row or the left column tries no neighbour: the scan in
// row order takes the first free cell, although a neighbour is free.
TEST_P(FrameTickEdgePickTest, OccupiedPickOnTheEdgeGoesToTheScan) {
  const bool topRow = GetParam();
  Start(0);
  const Position pick = SeedForPick(f_, [topRow](Position p) {
    return topRow ? (p.row == 0 && p.col >= 2) : (p.col == 0 && p.row >= 2);
  });
  // Everything up to and including the pick's row is taken except, in the
  // left-column case, the cell two to the right; the neighbours below stay
  // free.
  for (int r = 0; r <= pick.row; ++r)
    for (int c = 0; c <= 28; ++c) f_.Occupied(r, c) = 1;
  Position scan{pick.row + 1, 0};
  if (!topRow) {
    f_.Occupied(pick.row, 2) = 0;
    scan = {pick.row, 2};
  }
  Tick();
  EXPECT_EQ(f_.CurRow, scan.row);
  EXPECT_EQ(f_.CurCol, scan.col);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickEdgePickTest, ::testing::Bool());

TEST_F(FrameTickTest, RandomWalkFillsTheLastRowAndColumnToo) {
  // The pick never lands there; neighbour moves and the scan do.
  Start(0);
  TicksToComplete(5000);
  ASSERT_EQ(host_.calls, 1);
  bool lastRow = false, lastCol = false;
  for (const DrawRecord& d : recorder_->draws) {
    lastRow = lastRow || d.row == 16;
    lastCol = lastCol || d.col == 28;
  }
  EXPECT_TRUE(lastRow);
  EXPECT_TRUE(lastCol);
}

// --- Completion and the same-tick block --------------------------------------------------

struct ChainCase {
  int from, to;
  int ticksBefore;  // ticks before the completing one
  int drawsInCompletingTick;
  bool newFirstCellDrawn;  // in phase 0, so marked as occupied
};
void PrintTo(const ChainCase& c, std::ostream* os) { *os << "from " << c.from << " to " << c.to; }

class FrameTickChainTest : public FrameTickTest, public ::testing::WithParamInterface<ChainCase> {};

// A completion with Rands_Algorithm on: a new pattern with a higher number
// runs its block in the same tick, at phase 0 on its first position.
TEST_P(FrameTickChainTest, HigherPatternRunsInTheCompletingTick) {
  const ChainCase& c = GetParam();
  Start(c.from);
  for (int t = 0; t < c.ticksBefore; ++t) Tick();
  ASSERT_EQ(host_.calls, 0);
  const int drawsBefore = Draws();

  // A seed whose next pattern choice is c.to.
  SettingsOf(f_).Rands_Algorithm = true;
  for (std::uint64_t seed = 1;; ++seed) {
    RandomSource probe;
    probe.Seed(seed);
    // Block 0 draws its sprite parameters before it finds the field full.
    if (c.from == 0) {
      probe.Random(10000), probe.Random(15000), probe.Random(20000);
      probe.Random(f_.GridCols), probe.Random(f_.GridRows);
    }
    if (RandomPattern(probe) == c.to) {
      f_.Rng.Seed(seed);
      break;
    }
  }
  Tick();
  ASSERT_EQ(host_.calls, 1);
  EXPECT_EQ(f_.Pattern, c.to);
  EXPECT_EQ(Draws() - drawsBefore, c.drawsInCompletingTick);
  if (c.newFirstCellDrawn) {
    const DrawRecord& d = recorder_->draws.back();
    EXPECT_EQ(d.row, 0);
    EXPECT_EQ(d.col, 0);
    EXPECT_EQ(d.phase, 0);
    EXPECT_EQ(d.left, f_.TargetX(0, 0));
    EXPECT_EQ(d.top, f_.TargetY(0, 0));
  }
  EXPECT_EQ(f_.Occupied(0, 0), c.newFirstCellDrawn ? 1 : 0);
  EXPECT_EQ(f_.Phase, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickChainTest,
                         ::testing::Values(ChainCase{3, 7, 1084, 2, true},  // ring's last draw, then block 7
                                           ChainCase{7, 3, 2379, 1, false},  // lower: waits for the next tick
                                           ChainCase{2, 2, 764, 1, false},   // the same pattern again
                                           ChainCase{1, 9, 2379, 2, true},
                                           // Block 0 draws the new first cell after its UpScreen;
                                           // a higher pattern's block draws it again.
                                           ChainCase{0, 6, 2465, 2, true},
                                           ChainCase{0, 0, 2465, 1, true}));

// --- Out-of-range patterns ---------------------------------------------------------------

class FrameTickUnknownTest : public FrameTickTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameTickUnknownTest, NoBlockRunsAndPhaseKeepsCycling) {
  Start(GetParam());
  f_.ParamA = 0.3L;
  for (int t = 1; t <= 50; ++t) {
    Tick();
    ASSERT_EQ(f_.Phase, t % 5);
  }
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(host_.calls, 0);
  EXPECT_EQ(f_.CurRow, 0);
  EXPECT_EQ(f_.CurCol, 0);
  EXPECT_EQ(f_.ParamA, 0.3L);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickUnknownTest, ::testing::Values(13, 14, 200, 255));

// --- Extreme geometries -------------------------------------------------------------------

// Only the screen's size matters here (sim::SizeOnlyScreen); the draws are
// counted, not painted.
class CountingGraphics final : public Graphics {
 public:
  void DrawImage(const Bitmap*, int, int, int, int) override { ++draws; }
  long long draws = 0;
};

struct ExtremeCase {
  int width, height, size;
};
void PrintTo(const ExtremeCase& e, std::ostream* os) { *os << e.width << "x" << e.height << " size " << e.size; }

class FrameTickExtremeTest : public ::testing::TestWithParam<ExtremeCase> {};

// Every pattern runs to completion on screens no monitor has, without an
// index outside the grids (the grids abort on one).
TEST_P(FrameTickExtremeTest, EveryPatternCompletesInsideTheGrids) {
  const ExtremeCase& e = GetParam();
  sim::SizeOnlyScreen screen(e.width, e.height);
  SnowField f;
  f.Display = &screen;
  SettingsOf(f).Size = static_cast<std::uint8_t>(e.size);
  SettingsOf(f).Transparent = 10;
  UpGeometry(f);
  // The sprite's side touches no index of the layouts or the tick; a small
  // one keeps the renders cheap.
  f.FlakeSize = std::min(f.FlakeSize, 4);
  auto graphics = std::make_unique<CountingGraphics>();
  CountingGraphics* counter = graphics.get();
  f.DisplayGraphics = std::move(graphics);
  for (int algorithm = 0; algorithm <= 12; ++algorithm) {
    SettingsOf(f).Algorithm = static_cast<std::uint8_t>(algorithm);
    f.DriftA = 0.01L;
    f.DriftB = 0.02L;
    f.DriftC = 0.03L;
    counter->draws = 0;
    UpAlgorithm(f);

    RelayoutHost host(f);
    const int rings = f.GridRows / 2;
    const long long slots = std::max<long long>((f.GridRows + 1LL) * (f.GridCols + 1), 1 + 3LL * rings * (rings + 1));
    const long long cap = 5 * slots + 10;
    long long ticks = 0;
    while (host.calls == 0 && ticks < cap) {
      FrameTick(f, host);
      ++ticks;
    }
    EXPECT_EQ(host.calls, 1) << "pattern " << algorithm << " after " << ticks << " ticks";
    // On a screen one pixel wide every ring slot has TargetX 0, which the
    // masked patterns take for a mask: they complete without a draw.
    if (algorithm < 11) {
      EXPECT_GT(counter->draws, 0) << "pattern " << algorithm;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FrameTickExtremeTest,
                         ::testing::Values(ExtremeCase{1, 1, 0}, ExtremeCase{1, 1, 20},
                                           ExtremeCase{7680, 1, 0}, ExtremeCase{7680, 1, 20},
                                           ExtremeCase{1, 4320, 0}, ExtremeCase{1, 4320, 20},
                                           ExtremeCase{7680, 4320, 0}, ExtremeCase{7680, 4320, 20},
                                           ExtremeCase{1080, 2430, 0},    // rings need 205 slots
                                           ExtremeCase{1920, 1080, 255}));  // one column

}  // namespace
}  // namespace ollindra
