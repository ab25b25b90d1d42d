// The command line of ollindra-wayland.
#include <gtest/gtest.h>

#include "app/wayland/WaylandOptions.h"

namespace ollindra::wayland {
namespace {

TEST(WaylandOptions, Placeholder) { EXPECT_TRUE(ParseWaylandOptions({}).outputs.empty()); }

}  // namespace
}  // namespace ollindra::wayland
