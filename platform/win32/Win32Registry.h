// The registry through advapi32: keys under HKEY_CURRENT_USER opened with
// KEY_READ to read and KEY_SET_VALUE to write (created, non-volatile, when
// missing), values read into a buffer of the caller's size, 32-bit values
// written as REG_DWORD.
#pragma once

#include <windows.h>

#include "platform/Registry.h"

namespace ollindra::win32 {

class Win32RegistryKey final : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override;
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  ValueRead Read(const std::string& name, std::uint32_t capacity) override;
  bool WriteDword(const std::string& name, std::uint32_t value) override;

 private:
  HKEY key_;
};

class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenForReading(const std::string& path) override;
  std::unique_ptr<RegistryKey> OpenForWriting(const std::string& path) override;
};

}  // namespace ollindra::win32
