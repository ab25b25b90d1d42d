// The registry as the settings store uses it: keys under the current user's
// hive, opened with the rights each use needs and no more (reading: a key
// an administrator made read-only still gives its values), values read into
// a small buffer and written as 32-bit integers. advapi32 implements it on
// Windows (platform/win32), an in-memory registry in tests (platform/sim).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ollindra {

constexpr std::uint32_t kRegSz = 1;     // REG_SZ
constexpr std::uint32_t kRegBinary = 3; // REG_BINARY
constexpr std::uint32_t kRegDword = 4;  // REG_DWORD

enum class ReadStatus {
  Ok,        // type and data returned; data.size() <= the buffer given
  Missing,   // no such value (or any other failure of the read)
  TooLong,   // the data does not fit the buffer (ERROR_MORE_DATA)
};

struct ValueRead {
  ReadStatus status = ReadStatus::Missing;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;  // as many bytes as the value holds
};

// An open key; closing is the destructor (a plain close, no flush).
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Reads the value into a buffer of `capacity` bytes, as RegQueryValueExA;
  // Missing on a key opened for writing only.
  virtual ValueRead Read(const std::string& name, std::uint32_t capacity) = 0;
  // Writes a REG_DWORD (4 bytes, little-endian); false when it failed (always
  // on a key opened for reading).
  virtual bool WriteDword(const std::string& name, std::uint32_t value) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing subkey of HKEY_CURRENT_USER for reading only
  // (KEY_READ). Null when it is missing or cannot be read.
  virtual std::unique_ptr<RegistryKey> OpenForReading(const std::string& path) = 0;
  // Opens the subkey for writing values only (KEY_SET_VALUE), creating it
  // and any missing parent (non-volatile) when it is missing. Null when it
  // can be neither opened for writing nor created.
  virtual std::unique_ptr<RegistryKey> OpenForWriting(const std::string& path) = 0;
};

}  // namespace ollindra
