#include <gtest/gtest.h>

#include "platform/sim/MemoryRegistry.h"

namespace ollindra {
namespace {

TEST(MemoryRegistry, PathsAndNamesIgnoreCaseAndTrailingBackslash) {
  MemoryRegistry reg;
  reg.SetDword("SOFTWARE\\ollindra", "SIZE", 7);
  auto key = reg.Open("Software\\Ollindra\\", false);
  ASSERT_NE(key, nullptr);
  ValueRead read = key->Read("size", 4);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.type, kRegDword);
  EXPECT_EQ(read.data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
  EXPECT_TRUE(reg.HasKey("software"));  // parents exist too
  // A leading backslash is a different path, not the same key.
  EXPECT_EQ(reg.Open("\\Software\\Ollindra", false), nullptr);
}

TEST(MemoryRegistry, ReadsKeepTypeAndExactSize) {
  MemoryRegistry reg;
  reg.SetString("K", "s3", "abc");
  reg.SetString("K", "s4", "abcd");
  reg.SetBinary("K", "b0", {});
  auto key = reg.Open("K", false);
  ASSERT_NE(key, nullptr);

  ValueRead s3 = key->Read("s3", 4);  // three characters and the NUL fit
  EXPECT_EQ(s3.status, ReadStatus::Ok);
  EXPECT_EQ(s3.type, kRegSz);
  EXPECT_EQ(s3.data, (std::vector<std::uint8_t>{'a', 'b', 'c', 0}));
  ValueRead s4 = key->Read("s4", 4);
  EXPECT_EQ(s4.status, ReadStatus::TooLong);
  EXPECT_EQ(s4.type, kRegSz);
  ValueRead b0 = key->Read("b0", 4);
  EXPECT_EQ(b0.status, ReadStatus::Ok);
  EXPECT_EQ(b0.type, kRegBinary);
  EXPECT_TRUE(b0.data.empty());
  EXPECT_EQ(key->Read("none", 4).status, ReadStatus::Missing);
}

TEST(MemoryRegistry, OpenCreatesOnlyWhenAskedAndRecordsIt) {
  MemoryRegistry reg;
  EXPECT_EQ(reg.Open("A\\B\\", false), nullptr);
  EXPECT_FALSE(reg.HasKey("A"));
  {
    auto key = reg.Open("A\\B\\", true);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(reg.OpenKeyCount(), 1);
  }
  EXPECT_EQ(reg.OpenKeyCount(), 0);
  EXPECT_TRUE(reg.HasKey("a"));
  EXPECT_TRUE(reg.HasKey("a\\b"));
  ASSERT_EQ(reg.Opens().size(), 2u);
  EXPECT_FALSE(reg.Opens()[0].opened);
  EXPECT_TRUE(reg.Opens()[1].opened);
}

TEST(MemoryRegistry, DeniedKeysNeitherOpenNorCreate) {
  MemoryRegistry reg;
  reg.CreateKey("A\\B");
  reg.DenyAccess("a\\b\\");
  EXPECT_EQ(reg.Open("A\\B", false), nullptr);
  EXPECT_EQ(reg.Open("A\\B", true), nullptr);
  EXPECT_EQ(reg.Open("A\\B\\C", true), nullptr);  // nothing can be made beneath it
  EXPECT_NE(reg.Open("A", false), nullptr);
  EXPECT_NE(reg.Open("A\\D", true), nullptr);
}

// Reading only: an existing key opens even when full access is denied,
// nothing is created, and every write through it fails.
TEST(MemoryRegistry, KeysOpenedForReadingReadButNeverWriteOrCreate) {
  MemoryRegistry reg;
  reg.SetString("Control Panel\\Desktop", "WallpaperStyle", "10");
  reg.DenyAccess("Control Panel\\Desktop");
  EXPECT_EQ(reg.OpenForReading("Control Panel\\Colors"), nullptr);
  EXPECT_FALSE(reg.HasKey("Control Panel\\Colors"));
  auto key = reg.OpenForReading("control panel\\desktop\\");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("WallpaperStyle", 64).data, (std::vector<std::uint8_t>{'1', '0', 0}));
  EXPECT_FALSE(key->WriteDword("WallpaperStyle", 2));
  EXPECT_EQ(reg.Value("Control Panel\\Desktop", "WallpaperStyle")->type, kRegSz);
  ASSERT_EQ(reg.Writes().size(), 1u);
  EXPECT_FALSE(reg.Writes()[0].succeeded);
  ASSERT_EQ(reg.Opens().size(), 2u);
  EXPECT_FALSE(reg.Opens()[0].opened);
  EXPECT_TRUE(reg.Opens()[1].opened);
  EXPECT_TRUE(reg.Opens()[1].readOnly);
  EXPECT_FALSE(reg.Opens()[1].create);
}

TEST(MemoryRegistry, WritesAreRecordedAndCanBeMadeToFail) {
  MemoryRegistry reg;
  reg.FailWrites("Fast");
  auto key = reg.Open("K", true);
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->WriteDword("Size", 0x01020304u));
  EXPECT_FALSE(key->WriteDword("FAST", 1));
  EXPECT_EQ(reg.Dword("K", "Size"), 0x01020304u);
  EXPECT_EQ(reg.Value("K", "Size")->data, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(reg.Value("K", "Fast"), nullptr);
  ASSERT_EQ(reg.Writes().size(), 2u);
  EXPECT_TRUE(reg.Writes()[0].succeeded);
  EXPECT_FALSE(reg.Writes()[1].succeeded);
  EXPECT_EQ(reg.Writes()[1].name, "FAST");

  reg.FailAllWrites();
  EXPECT_FALSE(key->WriteDword("Size", 9));
  EXPECT_EQ(reg.Dword("K", "Size"), 0x01020304u);
}

TEST(MemoryRegistry, AKeyDeletedWhileOpenHoldsNothing) {
  MemoryRegistry reg;
  reg.SetDword("K\\Sub", "v", 1);
  auto key = reg.Open("K\\Sub", false);
  ASSERT_NE(key, nullptr);
  reg.DeleteKey("k");
  EXPECT_FALSE(reg.HasKey("K\\Sub"));
  EXPECT_EQ(key->Read("v", 4).status, ReadStatus::Missing);
  EXPECT_FALSE(key->WriteDword("v", 2));
  EXPECT_FALSE(reg.HasKey("K"));
}

}  // namespace
}  // namespace ollindra
