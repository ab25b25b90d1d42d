// Which of the root's monitors, as RandR lists them, get a field of their
// own, and in what order.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/x11/RootMonitors.h"

namespace ollindra::x11 {
namespace {

// Each row lists monitors with their primary flag and a root size, and the rectangles that must
// come out, in order: the first primary leads, the rest keep their listed order, and each is cut
// to the root.
struct Case {
  const char* what;
  std::vector<ListedMonitor> listed;
  int rootWidth, rootHeight;
  std::vector<PixelRect> fields;
};

TEST(RootMonitorsTest, FieldsFromTheListedMonitors) {
  // Side by side they fill the 2304 x 800 root: 1280 + 1024 wide, and as high as the taller one.
  const PixelRect left{0, 0, 1280, 800}, right{1280, 0, 1024, 768};
  // In the cut row, 400 x 300 at -100, -50 keeps 300 x 250 at the corner, and 400 x 400 at 900,
  // 600 keeps 1024 - 900 = 124 by 768 - 600 = 168. A monitor that only touches the root's edge is
  // dropped. In the last row, left plus width would overflow an int.
  const Case cases[] = {
      {"none listed", {}, 1024, 768, {}},
      {"one, the whole root", {{{0, 0, 1024, 768}, true}}, 1024, 768, {{0, 0, 1024, 768}}},
      {"two, the primary listed first", {{left, true}, {right, false}}, 2304, 800, {left, right}},
      {"the primary listed second leads", {{right, false}, {left, true}}, 2304, 800, {left, right}},
      {"none primary: the order listed", {{right, false}, {left, false}}, 2304, 800, {right, left}},
      {"a second primary counts as any other", {{right, true}, {left, true}}, 2304, 800, {right, left}},
      {"a mirror is one field", {{left, false}, {left, false}, {right, false}}, 2304, 800, {left, right}},
      {"a mirror of the primary: its rectangle leads",
       {{right, false}, {left, false}, {left, true}}, 2304, 800, {left, right}},
      {"cut to the root", {{{-100, -50, 400, 300}, true}, {{900, 600, 400, 400}, false}}, 1024, 768,
       {{0, 0, 300, 250}, {900, 600, 124, 168}}},
      {"empty, or wholly outside the root: dropped",
       {{{0, 0, 0, 768}, true}, {{0, 0, 1024, -5}, false}, {{1024, 0, 100, 100}, false},
        {{-200, 0, 200, 100}, false}, {{10, 20, 30, 40}, false}},
       1024, 768, {{10, 20, 30, 40}}},
      {"sizes past int's range", {{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, true}, {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false}},
       1024, 768, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelRect> fields = FieldMonitors(c.listed, c.rootWidth, c.rootHeight);
    // An ASSERT, because the loop indexes both lists by the same count.
    ASSERT_EQ(fields.size(), c.fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].left, c.fields[i].left) << i;
      EXPECT_EQ(fields[i].top, c.fields[i].top) << i;
      EXPECT_EQ(fields[i].width, c.fields[i].width) << i;
      EXPECT_EQ(fields[i].height, c.fields[i].height) << i;
    }
  }
}

}  // namespace
}  // namespace ollindra::x11
