// The preview's password check: every outcome through a password system of
// the test's own, the real registry read on a scratch key, and the real
// loader, which takes PASSWORD.CPL from the system directory only and never
// one planted in the program's folder or the current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FakePasswordSystem.h"
#include "platform/win32/SaverPassword.h"

namespace ollindra::win32 {
namespace {

// --- Outcomes -----------------------------------------------------------------

struct Outcome {
  const char* name;
  std::optional<std::uint32_t> usePassword;
  bool libraryLoads;
  bool hasVerify;
  bool verifyResult;
  // The expected return of CheckSaverPassword. In the rows below it is false only where the
  // function was found, called and refused; a missing library or function gives true.
  bool mayEnd;
  // Compared as a whole, so an extra, missing or reordered call fails the row.
  std::vector<std::string> calls;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.name; }

class CheckSaverPasswordTest : public ::testing::TestWithParam<Outcome> {};

// Copies the row into the fake, runs the check once and compares both the answer and the recorded
// calls.
TEST_P(CheckSaverPasswordTest, GivesTheOutcomeWithCallsInOrder) {
  const Outcome& c = GetParam();
  FakePasswordSystem system;
  system.usePassword = c.usePassword;
  system.libraryLoads = c.libraryLoads;
  system.hasVerify = c.hasVerify;
  system.verifyResult = c.verifyResult;
  // An arbitrary number, not a real window: the fake only stores the handle, and the test only
  // compares it.
  const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1234));

  EXPECT_EQ(CheckSaverPassword(window, system), c.mayEnd);
  // The fake library records "free" in its destructor, so a list ending in "free" also shows that
  // the library was released before CheckSaverPassword returned.
  EXPECT_EQ(system.calls, c.calls);
  // Stays null in the rows that stop before Verify, where there is no handle to compare.
  if (system.verifiedWith) {
    EXPECT_EQ(system.verifiedWith, window);
  }
}

// The verify call has to sit between "show" and "hide", and the library has to outlive both cursor
// calls, so "free" comes last.
const std::vector<std::string> kFullCheck = {"read", "load", "find", "show", "verify", "hide", "free"};

// The fake's flags are set even where they must not matter: NoPassword has a loadable library with
// a function, yet only "read" may be recorded. HighByteOnly has three zero low bytes, so a check
// that looked at the low byte alone would take it for no password and fail the row.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CheckSaverPasswordTest,
    ::testing::Values(
        Outcome{"NoKeyOrValue", std::nullopt, true, true, false, true, {"read"}},
        Outcome{"NoPassword", 0u, true, true, false, true, {"read"}},
        Outcome{"LibraryMissing", 1u, false, true, false, true, {"read", "load"}},
        // The cursor is shown and hidden even when there is nothing to call.
        Outcome{"FunctionMissing", 1u, true, false, false, true, {"read", "load", "find", "show", "hide", "free"}},
        Outcome{"PasswordRefused", 1u, true, true, false, false, kFullCheck},
        Outcome{"PasswordVerified", 1u, true, true, true, true, kFullCheck},
        // Any non-zero number means a password is in use (a text "0" reads
        // as 0x30).
        Outcome{"HighByteOnly", 0x01000000u, true, true, false, false, kFullCheck},
        Outcome{"TextZero", 0x30u, true, true, false, false, kFullCheck}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// --- The registry read ------------------------------------------------------

constexpr const char* kScratch = "Software\\OllindraTest\\Desktop";

class UsePasswordReadTest : public ::testing::Test {
 protected:
  // A key left by an interrupted run would break the test that expects none. The result is ignored
  // because normally there is nothing to delete.
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OllindraTest\\Desktop"); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OllindraTest\\Desktop"); }

  // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not the
  // test that called it.
  static void Write(DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Type and bytes are stored as given, so a row can hold a value of an unexpected type or
    // length; an empty vector stores a value of zero length.
    RegSetValueExA(key, kUsePasswordValue, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
  }
  static std::optional<std::uint32_t> Read() {
    Win32SaverPasswordSystem system(kScratch, "");
    return system.UsePassword();
  }
};

TEST_F(UsePasswordReadTest, NoKeyAndNoValueReadNothing) {
  // The key itself is absent here; the second read below finds the key but no value in it. Both
  // must give nothing rather than 0.
  EXPECT_EQ(Read(), std::nullopt);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Read(), std::nullopt);
}

struct StoredValue {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  // Nothing means the read failed, which differs from a value that was read as 0.
  std::optional<std::uint32_t> read;
};
void PrintTo(const StoredValue& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface; the
// scratch key is still cleared around each row.
class UsePasswordValueTest : public UsePasswordReadTest, public ::testing::WithParamInterface<StoredValue> {};

// The bytes are taken in little-endian order: {1, 2} gives 1 + 2 * 256 = 0x0201, and {0, 0, 0,
// 0x80} gives 0x80000000.
TEST_P(UsePasswordValueTest, ReadsFourBytesWhateverTheType) {
  Write(GetParam().type, GetParam().data);
  EXPECT_EQ(Read(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UsePasswordValueTest,
    ::testing::Values(StoredValue{"DwordZero", REG_DWORD, {0, 0, 0, 0}, 0u},
                      StoredValue{"DwordOne", REG_DWORD, {1, 0, 0, 0}, 1u},
                      StoredValue{"DwordHigh", REG_DWORD, {0, 0, 0, 0x80}, 0x80000000u},
                      // "1" and its terminating zero.
                      StoredValue{"TextOne", REG_SZ, {'1', 0}, 0x31u},
                      // A short value fills the low bytes; the rest stay 0.
                      StoredValue{"TwoBytes", REG_BINARY, {1, 2}, 0x0201u},
                      StoredValue{"Empty", REG_BINARY, {}, 0u},
                      // Longer than the 4-byte buffer: the read fails.
                      StoredValue{"FiveBytes", REG_BINARY, {1, 0, 0, 0, 0}, std::nullopt},
                      StoredValue{"Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt}),
    [](const ::testing::TestParamInfo<StoredValue>& info) { return std::string(info.param.name); });

// --- The library --------------------------------------------------------------

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

// A null module handle asks for the path of the running program.
std::string ExeFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return FolderOf(path);
}

// The stand-in library, built next to this program.
std::string FakeLibrary() { return ExeFolder() + "\\fake-password.cpl"; }

std::string SystemFolder() {
  char path[MAX_PATH] = {};
  GetSystemDirectoryA(path, MAX_PATH);
  return path;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  return path;
}

// A fresh folder under the temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    // GetTempPathA returns a path ending in a backslash, so none is added; the process id keeps
    // runs at the same time apart.
    path_ = std::string(base) + "ollindra-password-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    // RemoveDirectoryA takes only an empty folder, so the library goes first. It must be unloaded
    // by then, as Windows does not delete a loaded module's file.
    DeleteFileA((path_ + "\\" + kPasswordLibrary).c_str());
    RemoveDirectoryA(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// What the stand-in library recorded.
DWORD FakeValue(const char* name) {
  // Stays 0 when the value is absent or is not a DWORD, since the result of the read is not looked
  // at.
  DWORD value = 0;
  DWORD size = sizeof value;
  RegGetValueA(HKEY_CURRENT_USER, "Software\\OllindraTest\\FakePassword", name, RRF_RT_REG_DWORD, nullptr, &value,
               &size);
  return value;
}

void SetFakeResult(DWORD result) {
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OllindraTest\\FakePassword");
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\OllindraTest\\FakePassword", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr);
  RegSetValueExA(key, "Result", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&result), sizeof result);
  RegCloseKey(key);
}

// The cursor's display counter, left as it was.
int CursorCounter() {
  // ShowCursor returns the counter after the change: from 0 it returns 1, less one is 0, and the
  // second call brings the counter back to 0.
  const int counter = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return counter;
}

TEST(PasswordLibraryTest, ComesFromTheSystemDirectory) {
  const Win32SaverPasswordSystem system;
  EXPECT_EQ(system.LibraryPath(), SystemFolder() + "\\PASSWORD.CPL");
}

TEST(PasswordLibraryTest, OneInTheProgramsOrTheCurrentFolderIsNeverLoaded) {
  ASSERT_TRUE(Exists(FakeLibrary())) << FakeLibrary();
  const std::string inProgramFolder = ExeFolder() + "\\" + kPasswordLibrary;
  TempFolder current;
  const std::string inCurrentFolder = current.Path() + "\\" + kPasswordLibrary;
  ASSERT_TRUE(CopyFileA(FakeLibrary().c_str(), inProgramFolder.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(FakeLibrary().c_str(), inCurrentFolder.c_str(), FALSE));
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  SetCurrentDirectoryA(current.Path().c_str());

  // The planted copies are where a search by the bare name looks first.
  HMODULE bare = LoadLibraryA(kPasswordLibrary);
  // Shows that a planted copy can really be loaded, so a null result from the real loader below is
  // not due to a broken file.
  EXPECT_NE(bare, nullptr);
  if (bare) {
    EXPECT_NE(GetProcAddress(bare, kVerifyFunction), nullptr);
    // Unloaded before the real loader is tried, so that no planted module is still in the process;
    // a loaded copy could not be deleted at the end either.
    FreeLibrary(bare);
  }

  Win32SaverPasswordSystem system;
  const std::unique_ptr<PasswordLibrary> library = system.LoadPasswordLibrary();
  if (Exists(system.LibraryPath())) {
    // A system with its own password library: that one, whatever is planted.
    EXPECT_NE(library, nullptr);
    // Takes no reference of its own, so the handle is good only while library is alive.
    const HMODULE loaded = GetModuleHandleA(system.LibraryPath().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(FolderOf(ModulePath(loaded)), SystemFolder());
  } else {
    // With no file in the system directory the loader must give null, although two loadable copies
    // are within reach of a search by name.
    EXPECT_EQ(library, nullptr);
  }

  // Must come before the TempFolder destructor, as a process's current directory cannot be
  // removed.
  SetCurrentDirectoryA(previous);
  DeleteFileA(inProgramFolder.c_str());
}

TEST(PasswordLibraryTest, TheCheckCallsTheLibrarysFunctionWithTheCursorShown) {
  TempFolder folder;
  ASSERT_TRUE(CopyFileA(FakeLibrary().c_str(), (folder.Path() + "\\" + kPasswordLibrary).c_str(), FALSE));
  RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExA(key, kUsePasswordValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(key);

  // Both places are replaced here: the setting comes from the scratch key and the library from the
  // temporary folder, while the loading and the calls are real.
  Win32SaverPasswordSystem system(kScratch, folder.Path());
  const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x00ABCDEF));
  const int counter = CursorCounter();
  for (const DWORD result : {0u, 1u, 7u}) {
    SetFakeResult(result);
    EXPECT_EQ(CheckSaverPassword(window, system), result != 0) << "result " << result;
    EXPECT_EQ(FakeValue("Calls"), 1u);
    EXPECT_EQ(FakeValue("Window"), 0x00ABCDEFu);
    EXPECT_EQ(static_cast<int>(FakeValue("Cursor")), counter + 1);
    // The check has to undo its own change, or the counter would drift by one with each pass.
    EXPECT_EQ(CursorCounter(), counter);
  }
  // Freed after each check.
  EXPECT_EQ(GetModuleHandleA((folder.Path() + "\\" + kPasswordLibrary).c_str()), nullptr);

  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OllindraTest");
}

}  // namespace
}  // namespace ollindra::win32
