// The Wayland adapter's rules for outputs: which get a field and in what
// order, where the fields lie, a surface's size in pixels, and the DPI of a
// scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wayland/OutputLayout.h"

namespace ollindra::wayland {
namespace {

// Checks the arithmetic and ordering rules for outputs on plain values, with no compositor. One
// table feeds FieldOrder, which filters and sorts outputs into a list of indexes; a single test
// lays fields in a row; another table turns a scale into pixels and DPI. The scale is counted in
// 120ths, so 120 means 1x and 180 means 1.5x.
struct OrderCase {
  const char* name;
  std::vector<OutputFacts> outputs;
  std::vector<std::string> names;
  std::vector<std::size_t> order;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class FieldOrderRules : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FieldOrderRules, Order) {
  EXPECT_EQ(FieldOrder(GetParam().outputs, GetParam().names), GetParam().order);
}

// The expected numbers are positions in the outputs as listed, not ranks: in the first case {1, 0,
// 2} puts A, listed second, in front. Once names are given, outputs not named are left out, and a
// name cannot bring in an output that is not ready.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldOrderRules,
    ::testing::Values(
        OrderCase{"TheOneAtTheOriginLeads", {{"B", 1920, 0, true}, {"A", 0, 0, true}, {"C", -1280, 0, true}}, {}, {1, 0, 2}},
        OrderCase{"NoneAtTheOriginTheFirstListedLeads", {{"B", 100, 0, true}, {"A", 2020, 0, true}}, {}, {0, 1}},
        OrderCase{"NotReadyIsLeftOut", {{"A", 0, 0, false}, {"B", 1920, 0, true}}, {}, {1}},
        OrderCase{"NamedInTheOrderNamed", {{"A", 0, 0, true}, {"B", 1920, 0, true}, {"C", 3840, 0, true}}, {"C", "A"}, {2, 0}},
        OrderCase{"ANameNoOutputHasIsPassedOver", {{"A", 0, 0, true}, {"B", 1920, 0, true}}, {"X", "B"}, {1}},
        OrderCase{"NamedButNotReady", {{"A", 0, 0, true}, {"B", 1920, 0, false}}, {"B", "A"}, {0}},
        OrderCase{"NoOutput", {}, {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(OutputLayout, FieldsLieSideBySideFromTheOrigin) {
  // Each field starts where the widths before it end, so the third lies at 1600 + 2560 = 4160. The
  // heights play no part.
  EXPECT_EQ(RowOfFields({{0, 0, 1600, 900}, {0, 0, 2560, 1440}, {0, 0, 800, 600}}),
            (std::vector<PixelRect>{{0, 0, 1600, 900}, {1600, 0, 2560, 1440}, {4160, 0, 800, 600}}));
}

struct ScaleCase {
  int scale120;
  int logical;  // surface coordinates
  int pixels;
  int dpi;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.logical << " at scale " << c.scale120; }

class ScaleRules : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleRules, PixelsAndDpi) {
  EXPECT_EQ(PixelLength(GetParam().logical, GetParam().scale120), GetParam().pixels);
  EXPECT_EQ(DpiForScale(GetParam().scale120), GetParam().dpi);
}

// Pixels are logical * scale / 120, rounded to the nearest: 1093 * 150 / 120 = 1366.25 gives 1366.
// In the last row 192000 pixels are cut to the limit, while the DPI, 96 * 12000 / 120 = 9600, is
// not.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleRules,
                         ::testing::Values(ScaleCase{120, 1920, 1920, 96}, ScaleCase{240, 1280, 2560, 192},
                                           ScaleCase{180, 1280, 1920, 144},
                                           ScaleCase{150, 1093, 1366, 120},  // 1366.25
                                           ScaleCase{150, 1091, 1364, 120},  // 1363.75
                                           ScaleCase{180, 1, 2, 144},        // 1.5: half up
                                           ScaleCase{0, 800, 800, 96},       // none said: 1x
                                           ScaleCase{120, 0, 1, 96},         // at least a pixel
                                           ScaleCase{12000, 1920, kMaxSurfaceSide, 9600}));

}  // namespace
}  // namespace ollindra::wayland
