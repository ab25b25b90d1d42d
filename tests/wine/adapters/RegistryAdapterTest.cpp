// The advapi32 registry adapter on a scratch key of its own: opening for
// reading (never creating) and for writing (creating), the trailing
// backslash of the settings key's form, DWORD writes, reads that report what
// the settings store needs (type, size, and TooLong when the data does not
// fit the buffer), and a key the user may only read.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Win32Registry.h"

namespace ollindra::win32 {
namespace {

constexpr const char* kParent = "Software\\OllindraAdapterTest";
constexpr const char* kPath = "Software\\OllindraAdapterTest\\Scratch\\";  // as the settings key: trailing '\'

class RegistryAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteScratch(); }
  void TearDown() override { DeleteScratch(); }

  // A key made read-only by an earlier run is given full access back first:
  // its owner may always change its DACL.
  static void DeleteScratch() {
    SetKeyAccess(kPath, "D:(A;;KA;;;WD)");
    RegDeleteTreeA(HKEY_CURRENT_USER, kParent);
  }

  // Gives an existing key the DACL of the SDDL text `dacl`.
  static void SetKeyAccess(const char* path, const char* dacl) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(dacl, SDDL_REVISION_1, &descriptor, nullptr)) {
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
      LocalFree(descriptor);
    }
    RegCloseKey(key);
  }

  // Stores a value of any type straight through advapi32.
  static void Store(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  Win32Registry registry_;
};

TEST_F(RegistryAdapterTest, OnlyOpeningForWritingCreatesAMissingKey) {
  EXPECT_EQ(registry_.OpenForReading(kPath), nullptr);
  EXPECT_NE(registry_.OpenForWriting(kPath), nullptr);  // creates the parents too
  EXPECT_NE(registry_.OpenForReading(kPath), nullptr);
}

TEST_F(RegistryAdapterTest, DwordWrittenIsReadBackLittleEndian) {
  {
    auto key = registry_.OpenForWriting(kPath);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->WriteDword("Fast", 0x1234562A));
  }
  auto key = registry_.OpenForReading(kPath);
  ASSERT_NE(key, nullptr);
  const ValueRead read = key->Read("Fast", 4);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.type, kRegDword);
  EXPECT_EQ(read.data, (std::vector<std::uint8_t>{0x2A, 0x56, 0x34, 0x12}));
}

struct ReadCase {
  const char* label;
  DWORD type;
  std::vector<std::uint8_t> stored;
  std::uint32_t capacity;
  ReadStatus status;
  std::uint32_t expectedType;  // when not Missing
  std::size_t size;            // when Ok
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class RegistryReadTest : public RegistryAdapterTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RegistryReadTest, ReportsStatusTypeAndSize) {
  const ReadCase& c = GetParam();
  Store("Value", c.type, c.stored.data(), static_cast<DWORD>(c.stored.size()));
  auto key = registry_.OpenForReading(kPath);
  ASSERT_NE(key, nullptr);
  const ValueRead read = key->Read("Value", c.capacity);
  EXPECT_EQ(read.status, c.status);
  if (c.status != ReadStatus::Missing) {
    EXPECT_EQ(read.type, c.expectedType);
  }
  if (c.status == ReadStatus::Ok) {
    ASSERT_EQ(read.data.size(), c.size);
    EXPECT_EQ(0, std::memcmp(read.data.data(), c.stored.data(), c.size));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadTest,
    ::testing::Values(
        ReadCase{"dword", REG_DWORD, {1, 0, 0, 0}, 4, ReadStatus::Ok, kRegDword, 4},
        ReadCase{"sz3", REG_SZ, {'a', 'b', 'c', 0}, 4, ReadStatus::Ok, kRegSz, 4},  // fits with its NUL
        ReadCase{"sz4", REG_SZ, {'a', 'b', 'c', 'd', 0}, 4, ReadStatus::TooLong, kRegSz, 0},
        ReadCase{"binary3", REG_BINARY, {1, 2, 3}, 4, ReadStatus::Ok, kRegBinary, 3},
        ReadCase{"binary5", REG_BINARY, {1, 2, 3, 4, 5}, 4, ReadStatus::TooLong, kRegBinary, 0},
        ReadCase{"empty", REG_BINARY, {}, 4, ReadStatus::Ok, kRegBinary, 0},
        ReadCase{"nobuffer", REG_DWORD, {1, 0, 0, 0}, 0, ReadStatus::TooLong, kRegDword, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegistryAdapterTest, AbsentValueIsMissing) {
  ASSERT_NE(registry_.OpenForWriting(kPath), nullptr);
  auto key = registry_.OpenForReading(kPath);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("Size", 4).status, ReadStatus::Missing);
}

// Each open asks for the rights of its use alone: nothing is written through
// a key opened for reading, nothing read through one opened for writing.
TEST_F(RegistryAdapterTest, KeysOpenWithTheRightsOfTheirUseAlone) {
  const DWORD five = 5;
  Store("Size", REG_DWORD, &five, sizeof five);
  auto reading = registry_.OpenForReading(kPath);
  auto writing = registry_.OpenForWriting(kPath);
  ASSERT_NE(reading, nullptr);
  ASSERT_NE(writing, nullptr);
  EXPECT_FALSE(reading->WriteDword("Size", 6));
  EXPECT_EQ(writing->Read("Size", 4).status, ReadStatus::Missing);
  EXPECT_TRUE(writing->WriteDword("Size", 7));
  EXPECT_EQ(reading->Read("Size", 4).data, (std::vector<std::uint8_t>{7, 0, 0, 0}));
}

// A key an administrator left read-only (its DACL grants reading alone): its
// values are read as stored, and it cannot be opened for writing.
TEST_F(RegistryAdapterTest, ReadOnlyKeyIsReadButNotOpenedForWriting) {
  const DWORD five = 5;
  Store("Size", REG_DWORD, &five, sizeof five);
  SetKeyAccess(kPath, "D:P(A;;KR;;;WD)");
  auto key = registry_.OpenForReading(kPath);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Read("Size", 4).data, (std::vector<std::uint8_t>{5, 0, 0, 0}));
  EXPECT_EQ(registry_.OpenForWriting(kPath), nullptr);
}

}  // namespace
}  // namespace ollindra::win32
