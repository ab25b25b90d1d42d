#include "platform/win32/SaverPassword.h"

#include <cstdint>
#include <utility>

namespace ollindra::win32 {

namespace {

using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND);

class Win32PasswordLibrary final : public PasswordLibrary {
 public:
  explicit Win32PasswordLibrary(HMODULE module) : module_(module) {
    // Through void*: a FARPROC is a different function type.
    verify_ = reinterpret_cast<VerifyScreenSavePwdFn>(
        reinterpret_cast<void*>(GetProcAddress(module_, kVerifyFunction)));
  }
  ~Win32PasswordLibrary() override { FreeLibrary(module_); }
  Win32PasswordLibrary(const Win32PasswordLibrary&) = delete;
  Win32PasswordLibrary& operator=(const Win32PasswordLibrary&) = delete;

  bool HasVerify() const override { return verify_ != nullptr; }
  bool Verify(HWND window) override { return verify_ && verify_(window) != 0; }

 private:
  HMODULE module_;
  VerifyScreenSavePwdFn verify_ = nullptr;
};

std::string SystemDirectory() {
  char buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  // 0 is a failure; MAX_PATH or more is the size the path would need.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(buffer, length);
}

}  // namespace

std::optional<std::uint32_t> Win32SaverPasswordSystem::UsePassword() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  // A value shorter than 4 bytes fills the low bytes; the others stay 0.
  BYTE bytes[4] = {};
  DWORD size = sizeof bytes;
  const LONG status = RegQueryValueExA(key, kUsePasswordValue, nullptr, nullptr, bytes, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string Win32SaverPasswordSystem::LibraryPath() const {
  const std::string folder = libraryFolder_.empty() ? SystemDirectory() : libraryFolder_;
  if (folder.empty()) return {};
  return folder + "\\" + kPasswordLibrary;
}

std::unique_ptr<PasswordLibrary> Win32SaverPasswordSystem::LoadPasswordLibrary() {
  const std::string path = LibraryPath();
  if (path.empty()) return nullptr;
  // The full path loads exactly that file; the altered search lets the
  // libraries it needs come from its own folder first.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Handles of 32 and below are the error codes of old systems.
  if (reinterpret_cast<std::uintptr_t>(module) <= 32) return nullptr;
  return std::make_unique<Win32PasswordLibrary>(module);
}

void Win32SaverPasswordSystem::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

bool CheckSaverPassword(HWND window, SaverPasswordSystem& system) {
  // Every failure on the way counts as permission to end.
  const std::optional<std::uint32_t> usePassword = system.UsePassword();
  if (!usePassword || *usePassword == 0) return true;

  const std::unique_ptr<PasswordLibrary> library = system.LoadPasswordLibrary();
  if (!library) return true;

  const bool found = library->HasVerify();
  // The dialog wants a mouse pointer even over a saver that hides it.
  system.ShowCursor(true);
  const bool mayEnd = found ? library->Verify(window) : true;
  system.ShowCursor(false);
  return mayEnd;  // the library is freed here
}

}  // namespace ollindra::win32
