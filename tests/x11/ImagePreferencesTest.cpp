// Whether the user's XScreenSaver preferences let hacks have a picture, read
// from the text of ~/.xscreensaver; and where the loader is found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/x11/ImageLoader.h"

namespace ollindra::x11 {
namespace {

// Each row is the whole text of a preferences file and whether it must let a hack have a picture;
// a second test checks the path chosen for the loader when PATH does not lead to it.
struct PreferencesCase {
  const char* what;
  const char* text;
  bool givesImage;
};

TEST(ImagePreferences, AnySourceOfPicturesOnGivesAnImage) {
  // One true source is enough, whatever the others say. In the programs row a backslash at the
  // line end joins the lines, so the name seen there is part of another resource's value and must
  // not count.
  const PreferencesCase cases[] = {
      {"empty file (Debian's defaults: all off)", "", false},
      {"desktop", "grabDesktopImages:\tTrue\nchooseRandomImages:\tFalse\n", true},
      {"image folder", "grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: /p\n", true},
      {"video", "grabVideoFrames: True\n", true},
      {"all off", "grabDesktopImages: False\ngrabVideoFrames: False\nchooseRandomImages: False\n", false},
      {"Xlib's other true words, any case", "grabDesktopImages: yes\n", true},
      {"on", "chooseRandomImages:  ON  \n", true},
      {"1", "grabDesktopImages: 1\n", true},
      {"the last line wins", "grabDesktopImages: True\ngrabDesktopImages: False\n", false},
      {"resource prefix", "*grabDesktopImages: True\n", true},
      {"commented out", "# grabDesktopImages: True\n! chooseRandomImages: True\n", false},
      {"a name inside the programs list",
       "programs: foo -a \\n\\\n  grabDesktopImages: True \\n\\\n  bar\nchooseRandomImages: False\n", false},
      {"another name that starts alike", "grabDesktopImagesX: True\n", false},
      {"no colon, no line end", "grabDesktopImages True", false},
      {"Windows line ends", "grabDesktopImages: True\r\n", true},
      {"garbage", "\x01\x02:\xff\n:::\n\\", false},
  };
  for (const PreferencesCase& c : cases) EXPECT_EQ(PreferencesGiveImage(c.text), c.givesImage) << c.what;
}

TEST(ImagePreferences, LoaderIsFoundOnPathElseInDebiansPlace) {
  const char* saved = std::getenv("PATH");
  // Copied before PATH is changed, because setenv may make the pointer from getenv invalid.
  const std::string path = saved ? saved : "";
  // The two colons add empty entries, which POSIX reads as the current directory; the fixed path
  // is still expected.
  setenv("PATH", "/nonexistent-dir::", 1);
  // An EXPECT, so that a failure still goes on to put PATH back for the tests that run after it in
  // this process.
  EXPECT_EQ(LoaderProgram(), "/usr/libexec/xscreensaver/xscreensaver-getimage");
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace ollindra::x11
