// The form's layout at a display scale: the 96-DPI design scaled by its
// edges, track bars grown to their thumb's height with a read-out right of
// them, boxes grown to fit their measured captions, and what grows pushing
// its row along.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/FormLayout.h"
#include "settingswindow/SettingsWindow.h"

namespace ollindra::testing {
namespace {

using Kind = ControlKind;

void ExpectPlace(const PixelRect& actual, const PixelRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
}

FormDesign Design(int width, int height, int border) {
  FormDesign design;
  design.designWidth = width;
  design.designHeight = height;
  design.borderWidth = border;
  return design;
}

// The settings window's own design with captions that fit their boxes.
std::vector<FormControlInput> SettingsInputs(int textWidth, int textHeight) {
  std::vector<FormControlInput> inputs;
  for (const SettingsWindow::ControlDesign& c : SettingsWindow::kControls)
    inputs.push_back({c.kind, c.place, textWidth, textHeight});
  return inputs;
}

TEST(ScaleToDpi, RoundsHalvesAwayFromZero) {
  struct Case {
    int pixels, dpi, expected;
  };
  for (const Case& c : {Case{8, 96, 8}, Case{8, 120, 10}, Case{8, 144, 12}, Case{8, 192, 16}, Case{1, 144, 2},
                        Case{3, 144, 5}, Case{5, 120, 6}, Case{-3, 144, -5}, Case{-1, 120, -1}, Case{0, 192, 0},
                        Case{225, 144, 338}, Case{INT_MAX, 192, INT_MAX}, Case{INT_MIN, 192, INT_MIN}}) {
    SCOPED_TRACE(std::to_string(c.pixels) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.expected);
  }
}

struct ScaleCase {
  int dpi;
  int clientWidth, clientHeight;
  PixelRect sizeSlider, sizeReadout, algorithmReadout, closeButton, sizeLabel;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.dpi << " DPI"; }

class SettingsLayoutAtScale : public ::testing::TestWithParam<ScaleCase> {};

// Captions that fit: every box is the design's, scaled by its edges (so
// boxes that touch keep touching and the right and bottom edges round like
// the left and top ones), the track bars 26 design pixels high with a
// 20-pixel read-out right of them, and the client area the design area
// widened by the right-hand read-outs, plus its border, times the scale.
TEST_P(SettingsLayoutAtScale, CaptionsThatFitKeepTheScaledDesign) {
  const ScaleCase& c = GetParam();
  const FormLayout layout = LayOutForm(SettingsWindow::Design(), SettingsInputs(10, 10), c.dpi);
  EXPECT_EQ(layout.clientWidth, c.clientWidth);
  EXPECT_EQ(layout.clientHeight, c.clientHeight);
  ASSERT_EQ(layout.controls.size(), SettingsWindow::kControls.size());
  // kControls: algorithm, size, opacity, speed sliders, the three buttons,
  // the colour slider, the two boxes, the five labels.
  SCOPED_TRACE(c.dpi);
  ExpectPlace(layout.controls[1].place, c.sizeSlider);
  ExpectPlace(layout.controls[1].readout, c.sizeReadout);
  ExpectPlace(layout.controls[0].readout, c.algorithmReadout);
  ExpectPlace(layout.controls[6].place, c.closeButton);
  ExpectPlace(layout.controls[10].place, c.sizeLabel);
  // The left column's read-out fills the gap up to the right column.
  EXPECT_EQ(layout.controls[1].readout.left + layout.controls[1].readout.width, layout.controls[0].place.left);
  for (const FormControlPlaces& p : layout.controls) {
    EXPECT_LE(p.place.left + p.place.width, layout.clientWidth);
    EXPECT_LE(p.place.top + p.place.height, layout.clientHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dpi, SettingsLayoutAtScale,
    ::testing::Values(
        ScaleCase{96, 416, 241, {8, 33, 180, 26}, {188, 33, 20, 21}, {388, 33, 20, 21}, {312, 208, 75, 25}, {16, 8, 34, 20}},
        ScaleCase{120, 520, 301, {10, 41, 225, 33}, {235, 41, 25, 27}, {485, 41, 25, 27}, {390, 260, 94, 31},
                  {20, 10, 43, 25}},
        ScaleCase{144, 624, 362, {12, 50, 270, 39}, {282, 50, 30, 31}, {582, 50, 30, 31}, {468, 312, 113, 38},
                  {24, 12, 51, 30}},
        ScaleCase{192, 832, 482, {16, 66, 360, 52}, {376, 66, 40, 42}, {776, 66, 40, 42}, {624, 416, 150, 50},
                  {32, 16, 68, 40}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::to_string(info.param.dpi); });

struct GrowCase {
  const char* what;
  Kind kind;
  int textWidth, textHeight;
  int dpi;
  PixelRect expected;
};
void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.what; }

class LayoutGrowth : public ::testing::TestWithParam<GrowCase> {};

// A 40 x 20 box at (10, 10), no border: a caption that needs more room than
// the scaled box gets exactly that room, on the right and at the bottom.
TEST_P(LayoutGrowth, ABoxGrowsToItsCaptionAndWhatItDrawsBesideIt) {
  const GrowCase& c = GetParam();
  const FormLayout layout = LayOutForm(Design(50, 30, 0), {{c.kind, {10, 10, 40, 20}, c.textWidth, c.textHeight}}, c.dpi);
  ExpectPlace(layout.controls[0].place, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutGrowth,
    ::testing::Values(
        GrowCase{"LabelFits", Kind::Label, 40, 20, 96, {10, 10, 40, 20}},
        GrowCase{"LabelWider", Kind::Label, 41, 12, 96, {10, 10, 41, 20}},
        GrowCase{"LabelHigher", Kind::Label, 12, 23, 96, {10, 10, 40, 23}},
        GrowCase{"LabelAt144", Kind::Label, 70, 31, 144, {15, 15, 70, 31}},
        GrowCase{"CheckBoxRoomForTheBox", Kind::CheckBox, 21, 10, 96, {10, 10, 41, 20}},
        GrowCase{"CheckBoxRoomAt192", Kind::CheckBox, 45, 10, 192, {20, 20, 85, 40}},
        GrowCase{"ButtonFrame", Kind::Button, 33, 14, 96, {10, 10, 41, 20}},
        GrowCase{"ButtonHeight", Kind::Button, 10, 20, 120, {13, 13, 50, 28}},
        GrowCase{"NegativeTextCountsAsNothing", Kind::Label, -500, -500, 96, {10, 10, 40, 20}}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.what); });

// A slider's read-out grows to its widest value too: then it pushes what
// stands right of it in the row, and the client area grows.
TEST(LayoutGrowth, AWideReadOutPushesTheRowAndWidensTheForm) {
  const FormLayout layout = LayOutForm(Design(100, 26, 0),
                                       {{Kind::Slider, {0, 0, 50, 12}, 27, 10}, {Kind::Label, {70, 0, 30, 20}, 5, 5}}, 96);
  ExpectPlace(layout.controls[0].place, {0, 0, 50, 26});
  ExpectPlace(layout.controls[0].readout, {50, 0, 27, 21});
  ExpectPlace(layout.controls[1].place, {77, 0, 30, 20});
  EXPECT_EQ(layout.clientWidth, 107);
  EXPECT_EQ(layout.clientHeight, 26);
}

// Row A: a label that grows by 10, then a button 5 pixels right of it that
// grows by 8 itself, then a label 20 pixels right of the button; row B,
// below, is left alone. The pushes add up along the row and keep every gap.
TEST(LayoutPush, AGrownBoxPushesItsRowAlongKeepingTheGaps) {
  const std::vector<FormControlInput> inputs{
      {Kind::Label, {0, 0, 30, 20}, 40, 10},    // row A, grows by 10
      {Kind::Button, {35, 0, 40, 20}, 40, 10},  // row A, 5 right of it, grows by 8 itself
      {Kind::Label, {95, 5, 20, 10}, 5, 5},     // row A, 20 right of the button
      {Kind::Label, {40, 30, 20, 20}, 5, 5},    // row B
      {Kind::Label, {80, 30, 20, 20}, 5, 5},    // row B
  };
  const FormLayout layout = LayOutForm(Design(120, 50, 0), inputs, 96);
  ExpectPlace(layout.controls[0].place, {0, 0, 40, 20});
  ExpectPlace(layout.controls[1].place, {45, 0, 48, 20});
  ExpectPlace(layout.controls[2].place, {113, 5, 20, 10});
  ExpectPlace(layout.controls[3].place, {40, 30, 20, 20});
  ExpectPlace(layout.controls[4].place, {80, 30, 20, 20});
  EXPECT_EQ(layout.clientWidth, 133);
  EXPECT_EQ(layout.clientHeight, 50);
}

// Boxes that overlap in the design keep their places: only a box that
// stood wholly right of the grown one is pushed.
TEST(LayoutPush, OverlappingBoxesAreNotPushed) {
  const FormLayout layout = LayOutForm(Design(100, 20, 0),
                                       {{Kind::Label, {0, 0, 50, 20}, 80, 10}, {Kind::Label, {40, 0, 30, 20}, 5, 5}}, 96);
  ExpectPlace(layout.controls[1].place, {40, 0, 30, 20});
  EXPECT_EQ(layout.clientWidth, 100);
}

// The settings window at 144 DPI with captions as wide as the real font
// makes them: "Algorithm" pushes "Random", and "Random" gets room for its
// box; the window still holds them.
TEST(LayoutPush, TheSettingsWindowsFirstRowAt144) {
  std::vector<FormControlInput> inputs = SettingsInputs(10, 20);
  inputs[9].textWidth = 92;   // "Random"
  inputs[11].textWidth = 112;  // "Algorithm"
  const FormLayout layout = LayOutForm(SettingsWindow::Design(), inputs, 144);
  ExpectPlace(layout.controls[11].place, {324, 12, 112, 30});
  ExpectPlace(layout.controls[9].place, {470, 12, 122, 26});
  EXPECT_EQ(layout.clientWidth, 624);
}

// Bad input is laid out, not trusted: a DPI out of range counts as the
// nearest bound, negative sizes as 0, and sums that leave int stop at its
// largest value.
TEST(LayoutBadInput, DpiSizesAndPlacesOutOfRange) {
  const FormLayout low = LayOutForm(Design(100, 100, 0), {}, 0);
  EXPECT_EQ(low.clientWidth, 50);
  const FormLayout high = LayOutForm(Design(100, 100, 0), {}, 1000000);
  EXPECT_EQ(high.clientWidth, 1000);
  const FormLayout negative = LayOutForm(Design(-5, -5, -8), {{Kind::Label, {10, 10, -40, -20}, 0, 0}}, 96);
  ExpectPlace(negative.controls[0].place, {10, 10, 0, 0});
  EXPECT_EQ(negative.clientWidth, 10);
  const FormLayout huge = LayOutForm(Design(INT_MAX, INT_MAX, INT_MAX),
                                     {{Kind::Slider, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, INT_MAX, INT_MAX}}, 960);
  EXPECT_EQ(huge.clientWidth, INT_MAX);
  EXPECT_EQ(huge.clientHeight, INT_MAX);
  EXPECT_GE(huge.controls[0].readout.width, 0);
}

}  // namespace
}  // namespace ollindra::testing
