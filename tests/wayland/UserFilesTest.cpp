// The user's files of ollindra-wayland: where they lie (the XDG rules), the
// write that leaves the old file or the new one, and the autostart entry
// with its Exec line quoted by the Desktop Entry rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/wayland/Autostart.h"
#include "app/wayland/SettingsFile.h"
#include "app/wayland/UserFiles.h"

namespace ollindra::wayland {
namespace {

// Checks how file paths are derived, how files are replaced, read and removed, and how an
// autostart entry and the options around it are formed. The path checks are plain string work,
// with the folders passed in as arguments. The disk tests share a fixture that gives each of them
// its own temporary folder and lists what is left there. ExecArgument is tried alone first, then
// through AutostartEntry, which puts its result into the Exec line.
TEST(UserFiles, TheConfigurationFolderFollowsTheXdgRules) {
  EXPECT_EQ(ConfigHome("/x/conf", "/home/u"), "/x/conf");
  EXPECT_EQ(ConfigHome(nullptr, "/home/u"), "/home/u/.config");
  EXPECT_EQ(ConfigHome("", "/home/u"), "/home/u/.config");
  EXPECT_EQ(ConfigHome("relative/conf", "/home/u"), "/home/u/.config");  // ignored, as the rules say
  EXPECT_EQ(SettingsFilePath("/home/u/.config"), "/home/u/.config/ollindra/ollindra.conf");
  EXPECT_EQ(AutostartPath("/home/u/.config"), "/home/u/.config/autostart/ollindra-wayland.desktop");
}

class UserFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/ollindra-user-files-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
  }
  // Runs even when an assertion has ended the test body early, so the folder goes either way.
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  // The names in a folder, sorted, one a line.
  std::string Listing(const std::string& folder) {
    // The list lies beside root_, not in it: the shell creates the file before ls starts, so
    // inside the folder it would list itself. TearDown doesn't reach it there, hence the unlink
    // below. With -A hidden names are listed too, so a leftover temporary file can't escape
    // notice.
    const std::string list = root_ + ".list";
    std::system(("ls -A '" + folder + "' > '" + list + "'").c_str());
    std::string text, error;
    ReadWholeFile(list, &text, &error);
    unlink(list.c_str());
    return text;
  }
  std::string root_;
};

TEST_F(UserFilesOnDisk, ReplaceMakesTheFoldersAndLeavesOnlyTheWholeFile) {
  const std::string path = root_ + "/conf/ollindra/ollindra.conf";
  std::string error, text;
  ASSERT_TRUE(ReplaceFile(path, "size = 1\n", &error)) << error;
  // The first call had to make both folders; this one meets an existing file and must replace its
  // text.
  ASSERT_TRUE(ReplaceFile(path, "size = 2\n", &error)) << error;
  ASSERT_TRUE(ReadWholeFile(path, &text, &error)) << error;
  EXPECT_EQ(text, "size = 2\n");
  EXPECT_EQ(Listing(root_ + "/conf/ollindra"), "ollindra.conf\n") << "no temporary file left";
  struct stat made {};
  ASSERT_EQ(stat((root_ + "/conf").c_str(), &made), 0);
  // The mask drops the file type bits. The outer of the two new folders is checked: it must be
  // open to its owner only.
  EXPECT_EQ(made.st_mode & 0777, 0700u);
}

TEST_F(UserFilesOnDisk, AFailedWriteSaysWhyAndLeavesNothing) {
  std::string error, text;
  // A regular file, so the next call can't make a folder beneath it.
  ASSERT_TRUE(ReplaceFile(root_ + "/plain", "x", &error));
  EXPECT_FALSE(ReplaceFile(root_ + "/plain/ollindra/ollindra.conf", "x", &error));
  EXPECT_NE(error.find("cannot make the folder " + root_ + "/plain/ollindra"), std::string::npos) << error;
  // A folder where the file should be: the rename fails, the temporary goes.
  ASSERT_EQ(mkdir((root_ + "/taken").c_str(), 0700), 0);
  EXPECT_FALSE(ReplaceFile(root_ + "/taken", "x", &error));
  EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
  EXPECT_EQ(Listing(root_), "plain\ntaken\n");
}

TEST_F(UserFilesOnDisk, ReadAndRemoveTellMissingFromFailed) {
  // Starts non-empty so that the check below proves the call cleared it. Both reads return false;
  // only the error text tells a missing file (empty) from a failed read.
  std::string error = "old", text;
  EXPECT_FALSE(ReadWholeFile(root_ + "/none", &text, &error));
  EXPECT_EQ(error, "") << "a missing file is no fault";
  EXPECT_FALSE(ReadWholeFile(root_, &text, &error));
  EXPECT_NE(error.find("cannot read " + root_), std::string::npos) << error;

  // Starts true, so the false below must come from the call. Removing a file that isn't there
  // still counts as success.
  bool existed = true;
  EXPECT_TRUE(RemoveFile(root_ + "/none", &existed, &error));
  EXPECT_FALSE(existed);
  ASSERT_TRUE(ReplaceFile(root_ + "/f", "x", &error));
  EXPECT_TRUE(RemoveFile(root_ + "/f", &existed, &error));
  EXPECT_TRUE(existed);
  EXPECT_EQ(Listing(root_), "");
}

struct ExecCase {
  const char* name;
  std::string argument;
  std::string written;
};

void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.name; }

class ExecArguments : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecArguments, AreQuotedByTheDesktopEntryRules) {
  EXPECT_EQ(ExecArgument(GetParam().argument), GetParam().written);
}

// In the Escaped case the one backslash before e becomes two inside the quotes and four in the key
// file, and the '"' gets one backslash, then two. A percent sign is doubled with or without
// quotes, since a single one starts a field code, but doesn't itself call for quotes. A newline or
// tab gives an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecArguments,
    ::testing::Values(ExecCase{"Plain", "/usr/bin/ollindra-wayland", "/usr/bin/ollindra-wayland"},
                      ExecCase{"Space", "/home/a b/ollindra-wayland", "\"/home/a b/ollindra-wayland\""},
                      ExecCase{"ReservedButNotEscaped", "/o/it's~(x)&;#", "\"/o/it's~(x)&;#\""},
                      // Inside the quotes a backslash escapes '"', '`', '$' and
                      // itself; then the key file doubles every backslash.
                      ExecCase{"Escaped", "/o/a\"b`c$d\\e", "\"/o/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e\""},
                      ExecCase{"Percent", "/o/50%", "/o/50%%"},
                      ExecCase{"PercentQuoted", "/o/5 %", "\"/o/5 %%\""},
                      ExecCase{"Newline", "/o/a\nb", ""},
                      ExecCase{"Tab", "/o/a\tb", ""}));

TEST(Autostart, TheEntryRunsTheIdleModeOfThisProgram) {
  const std::string entry = AutostartEntry("/opt/my apps/ollindra-wayland", 300);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nName=Ollindra\n",
                           "\nExec=\"/opt/my apps/ollindra-wayland\" --idle 300\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  EXPECT_NE(AutostartEntry("/usr/bin/ollindra-wayland", 60).find("\nExec=/usr/bin/ollindra-wayland --idle 60\n"),
            std::string::npos);
  // An argument that can't be written makes the whole entry empty, not just its Exec line.
  EXPECT_EQ(AutostartEntry("/o/a\nb", 60), "");
}

TEST(WaylandModes, IdleAutostartAndWriteConfigAreReadAndKeptApart) {
  const WaylandOptions idle = ParseWaylandOptions({"--idle", "2", "-size", "4"});
  EXPECT_EQ(idle.idleSeconds, 2);
  EXPECT_EQ(idle.settings.Size, 4);
  const WaylandOptions on = ParseWaylandOptions({"--autostart", "on", "--idle=600"});
  EXPECT_EQ(on.autostart, true);
  EXPECT_EQ(on.idleSeconds, 600);
  EXPECT_EQ(ParseWaylandOptions({"--autostart=off"}).autostart, false);
  EXPECT_TRUE(ParseWaylandOptions({"--write-config", "-size", "3"}).writeConfig);

  // 0 and 86401 lie just outside the two ends of the range. --autostart refuses -size here, though
  // it was accepted with --idle above.
  for (const auto& [args, said] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--idle", "0"}, "--idle: '0' is not 1 to 86400 seconds"},
           {{"--idle", "86401"}, "--idle: '86401' is not 1 to 86400 seconds"},
           {{"--idle", "soon"}, "--idle: 'soon' is not a whole number"},
           {{"--idle"}, "-idle needs a value"},
           {{"--autostart", "yes"}, "--autostart: 'yes' is neither on nor off"},
           {{"--autostart", "on", "-size", "3"}, "--autostart takes only --idle"},
           {{"--write-config", "--idle", "5"}, "--write-config writes the settings only"},
           {{"--write-config=yes"}, "-write-config takes no value"}}) {
    try {
      ParseWaylandOptions(args);
      // Unlike FAIL, this doesn't return, so the remaining rows are still tried.
      ADD_FAILURE() << said << ": accepted";
    } catch (const CommandLineError& e) {
      EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ollindra::wayland
