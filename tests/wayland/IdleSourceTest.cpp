// Where --idle hears of idle: the first source the desktop offers, and the
// message where it offers none.
#include <gtest/gtest.h>

#include <string>

#include "platform/wayland/IdleWatch.h"

namespace ollindra::wayland {
namespace {

// Checks the choice among idle sources as a ranking: each call takes away the best source still
// offered, so the next in rank has to win, down to None. The name and the message are checked as
// the exact text a user meets.
TEST(IdleSource, TheStandardProtocolFirstThenTheOlderOneThenGnomesMonitor) {
  EXPECT_EQ(ChooseIdleSource(true, true, true), IdleSource::ExtIdleNotifier);
  EXPECT_EQ(ChooseIdleSource(false, true, true), IdleSource::KdeIdle);
  EXPECT_EQ(ChooseIdleSource(false, false, true), IdleSource::MutterIdleMonitor);
  EXPECT_EQ(ChooseIdleSource(false, false, false), IdleSource::None);
  EXPECT_STREQ(IdleSourceName(IdleSource::KdeIdle), "org_kde_kwin_idle");
}

TEST(IdleSource, NoneNamesTheDesktopAndWhatToDo) {
  for (const auto& [desktop, named] : {std::pair<std::string, std::string>{"Hyprland", "Hyprland does not tell"},
                                       {"", "this desktop does not tell"}}) {
    const std::string message = NoIdleSourceMessage(desktop);
    // A result of 0 from rfind with position 0 means the message starts with this text; an empty
    // desktop name must still give a whole sentence.
    EXPECT_EQ(message.rfind("--idle: " + named, 0), 0u) << message;
    EXPECT_NE(message.find("swayidle -w timeout 300 ollindra-wayland"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace ollindra::wayland
