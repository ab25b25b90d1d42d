/*
 * Checks the in-memory registry from two sides: through the keys a program opens, and through the
 * registry object's own calls, which seed values and look behind those keys. Each test builds a
 * fresh registry, so the open and write records can be read by index. Seeding comes before the
 * opens, because opening for reading creates nothing.
 */
#include <gtest/gtest.h>

#include "platform/sim/MemoryRegistry.h"

namespace ollindra {
namespace {

// Stores under one spelling and reads under another. The limit of 4 is exactly a DWORD's size, and
// 7 comes back as four bytes, lowest first.
TEST(MemoryRegistry, PathsAndNamesIgnoreCaseAndTrailingBackslash) {
  MemoryRegistry reg;
  reg.SetDword("SOFTWARE\\ollindra", "SIZE", 7);
  auto key = reg.OpenForReading("Software\\Ollindra\\");
  ASSERT_NE(key, nullptr);
  ValueRead read = key->Read("size", 4);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.type, kRegDword);
  EXPECT_EQ(read.data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
  EXPECT_TRUE(reg.HasKey("software"));  // parents exist too
  // A leading backslash is a different path, not the same key.
  EXPECT_EQ(reg.OpenForReading("\\Software\\Ollindra"), nullptr);
}

// The second argument of Read is a limit in bytes, and a string counts with its closing NUL: "abc"
// takes 4 and fits, "abcd" takes 5 and does not. An empty binary value reads as Ok with no data,
// unlike a missing one.
TEST(MemoryRegistry, ReadsKeepTypeAndExactSize) {
  MemoryRegistry reg;
  reg.SetString("K", "s3", "abc");
  reg.SetString("K", "s4", "abcd");
  reg.SetBinary("K", "b0", {});
  auto key = reg.OpenForReading("K");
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

TEST(MemoryRegistry, OnlyAnOpenForWritingCreatesAndEachIsRecorded) {
  MemoryRegistry reg;
  EXPECT_EQ(reg.OpenForReading("A\\B\\"), nullptr);
  EXPECT_FALSE(reg.HasKey("A"));
  {
    // The block ends the key's life, so the open count falls back to 0 while the created keys
    // stay.
    auto key = reg.OpenForWriting("A\\B\\");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(reg.OpenKeyCount(), 1);
  }
  EXPECT_EQ(reg.OpenKeyCount(), 0);
  EXPECT_TRUE(reg.HasKey("a"));
  EXPECT_TRUE(reg.HasKey("a\\b"));
  // The refused read is recorded too, in call order: entry 0 is that read, entry 1 the open for
  // writing.
  ASSERT_EQ(reg.Opens().size(), 2u);
  EXPECT_FALSE(reg.Opens()[0].opened);
  EXPECT_TRUE(reg.Opens()[0].readOnly);
  EXPECT_TRUE(reg.Opens()[1].opened);
  EXPECT_FALSE(reg.Opens()[1].readOnly);
}

TEST(MemoryRegistry, ReadOnlyKeysOpenOnlyForReadingAndNothingIsMadeBeneathThem) {
  MemoryRegistry reg;
  reg.SetDword("A\\B", "v", 5);
  reg.MakeReadOnly("a\\b\\");
  EXPECT_EQ(reg.OpenForWriting("A\\B"), nullptr);
  EXPECT_EQ(reg.OpenForWriting("A\\B\\C"), nullptr);  // nothing can be made beneath it
  auto key = reg.OpenForReading("A\\B");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("v", 4).data, (std::vector<std::uint8_t>{5, 0, 0, 0}));
  // The mark on A\B reaches neither its parent nor a sibling.
  EXPECT_NE(reg.OpenForWriting("A"), nullptr);
  EXPECT_NE(reg.OpenForWriting("A\\D"), nullptr);
}

// Reading only: an existing key opens, read-only or not, nothing is
// created, and every write through it fails.
TEST(MemoryRegistry, KeysOpenedForReadingReadButNeverWriteOrCreate) {
  MemoryRegistry reg;
  reg.SetString("Control Panel\\Desktop", "WallpaperStyle", "10");
  reg.MakeReadOnly("Control Panel\\Desktop");
  EXPECT_EQ(reg.OpenForReading("Control Panel\\Colors"), nullptr);
  EXPECT_FALSE(reg.HasKey("Control Panel\\Colors"));
  auto key = reg.OpenForReading("control panel\\desktop\\");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("WallpaperStyle", 64).data, (std::vector<std::uint8_t>{'1', '0', 0}));
  EXPECT_FALSE(key->WriteDword("WallpaperStyle", 2));
  // Had the write gone through, the type would now be a DWORD. The one recorded write is the
  // refused one: seeding by SetString leaves no record.
  EXPECT_EQ(reg.Value("Control Panel\\Desktop", "WallpaperStyle")->type, kRegSz);
  ASSERT_EQ(reg.Writes().size(), 1u);
  EXPECT_FALSE(reg.Writes()[0].succeeded);
  ASSERT_EQ(reg.Opens().size(), 2u);
  EXPECT_FALSE(reg.Opens()[0].opened);
  EXPECT_TRUE(reg.Opens()[1].opened);
  EXPECT_TRUE(reg.Opens()[1].readOnly);
}

// Writing only (KEY_SET_VALUE): nothing can be read through such a key.
TEST(MemoryRegistry, KeysOpenedForWritingReadNothing) {
  MemoryRegistry reg;
  reg.SetDword("K", "v", 1);
  auto key = reg.OpenForWriting("K");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("v", 4).status, ReadStatus::Missing);
  EXPECT_TRUE(key->WriteDword("v", 2));
  EXPECT_EQ(reg.Dword("K", "v"), 2u);
}

TEST(MemoryRegistry, WritesAreRecordedAndCanBeMadeToFail) {
  MemoryRegistry reg;
  reg.FailWrites("Fast");
  auto key = reg.OpenForWriting("K");
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->WriteDword("Size", 0x01020304u));
  EXPECT_FALSE(key->WriteDword("FAST", 1));
  EXPECT_EQ(reg.Dword("K", "Size"), 0x01020304u);
  EXPECT_EQ(reg.Value("K", "Size")->data, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(reg.Value("K", "Fast"), nullptr);
  ASSERT_EQ(reg.Writes().size(), 2u);
  EXPECT_TRUE(reg.Writes()[0].succeeded);
  EXPECT_FALSE(reg.Writes()[1].succeeded);
  // The record keeps the name as the caller spelled it, though the match with "Fast" ignored case.
  EXPECT_EQ(reg.Writes()[1].name, "FAST");

  // Takes effect on a key already open, and the failed write leaves the earlier value in place.
  reg.FailAllWrites();
  EXPECT_FALSE(key->WriteDword("Size", 9));
  EXPECT_EQ(reg.Dword("K", "Size"), 0x01020304u);
}

// Deleting K takes its subkey along while two keys to that subkey are open. Both can still be
// called: the read finds nothing, and the write fails instead of bringing K back.
TEST(MemoryRegistry, AKeyDeletedWhileOpenHoldsNothing) {
  MemoryRegistry reg;
  reg.SetDword("K\\Sub", "v", 1);
  auto reading = reg.OpenForReading("K\\Sub");
  auto writing = reg.OpenForWriting("K\\Sub");
  ASSERT_NE(reading, nullptr);
  ASSERT_NE(writing, nullptr);
  reg.DeleteKey("k");
  EXPECT_FALSE(reg.HasKey("K\\Sub"));
  EXPECT_EQ(reading->Read("v", 4).status, ReadStatus::Missing);
  EXPECT_FALSE(writing->WriteDword("v", 2));
  EXPECT_FALSE(reg.HasKey("K"));
}

}  // namespace
}  // namespace ollindra
