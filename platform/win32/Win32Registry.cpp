#include "platform/win32/Win32Registry.h"

#include <algorithm>

namespace ollindra::win32 {

Win32RegistryKey::~Win32RegistryKey() { RegCloseKey(key_); }

ValueRead Win32RegistryKey::Read(const std::string& name, std::uint32_t capacity) {
  ValueRead result;
  // One spare byte so that a zero capacity still hands the registry a buffer
  // (a null buffer would turn the read into a size query that succeeds).
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(capacity) + 1);
  DWORD type = 0;
  DWORD size = capacity;
  const LONG status = RegQueryValueExA(key_, name.c_str(), nullptr, &type, buffer.data(), &size);
  if (status == ERROR_SUCCESS) {
    result.status = ReadStatus::Ok;
    result.type = type;
    result.data.assign(buffer.begin(), buffer.begin() + std::min<DWORD>(size, capacity));
  } else if (status == ERROR_MORE_DATA) {
    result.status = ReadStatus::TooLong;
    result.type = type;
  }
  return result;
}

bool Win32RegistryKey::WriteDword(const std::string& name, std::uint32_t value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

std::unique_ptr<RegistryKey> Win32Registry::OpenForReading(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

// Full access would also ask for the rights to delete the key and change its
// security, which a user who may write its values need not have.
std::unique_ptr<RegistryKey> Win32Registry::OpenForWriting(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

}  // namespace ollindra::win32
