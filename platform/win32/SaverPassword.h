// The screen-saver password check of preview mode: a key press on the
// preview may end it only when the system's password dialog agrees, or when
// no password is in use.
//
// The registry read and the loading of the system's password library go
// through SaverPasswordSystem, so every outcome (no key, no password, no
// library, no function, a verified or a refused password) can be tried
// without the real library.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ollindra::win32 {

// The password library and its one function.
constexpr const char* kPasswordLibrary = "PASSWORD.CPL";
constexpr const char* kVerifyFunction = "VerifyScreenSavePwd";

// Where the system says whether a password is in use.
constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr const char* kUsePasswordValue = "ScreenSaveUsePassword";

// A loaded password library; the destructor frees it.
class PasswordLibrary {
 public:
  virtual ~PasswordLibrary() = default;
  // Whether the library exports VerifyScreenSavePwd.
  virtual bool HasVerify() const = 0;
  // Calls VerifyScreenSavePwd(window): true when it gives non-zero (the
  // password was verified). Only called when HasVerify().
  virtual bool Verify(HWND window) = 0;
};

class SaverPasswordSystem {
 public:
  virtual ~SaverPasswordSystem() = default;
  // "ScreenSaveUsePassword" of the current user's "Control Panel\Desktop",
  // opened for reading and read into a 4-byte integer whatever its type.
  // Nothing when the key cannot be opened or the value cannot be read (no
  // such value, or more than 4 bytes of data).
  virtual std::optional<std::uint32_t> UsePassword() = 0;
  // The password library, or null when it cannot be loaded.
  virtual std::unique_ptr<PasswordLibrary> LoadPasswordLibrary() = 0;
  // ShowCursor(TRUE) or ShowCursor(FALSE).
  virtual void ShowCursor(bool show) = 0;
};

// The real thing: advapi32, and PASSWORD.CPL loaded by its full path in the
// system directory. Never by its bare name: the search for a bare name tries
// the program's folder and the current folder first, and a library planted
// there would run inside the saver.
class Win32SaverPasswordSystem final : public SaverPasswordSystem {
 public:
  Win32SaverPasswordSystem() = default;
  // For tests: another key of the current user, and another folder to load
  // the library from (empty: the system directory).
  Win32SaverPasswordSystem(std::string keyPath, std::string libraryFolder)
      : keyPath_(std::move(keyPath)), libraryFolder_(std::move(libraryFolder)) {}

  std::optional<std::uint32_t> UsePassword() override;
  std::unique_ptr<PasswordLibrary> LoadPasswordLibrary() override;
  void ShowCursor(bool show) override;

  // The full path the library is loaded from; empty when the system
  // directory cannot be found.
  std::string LibraryPath() const;

 private:
  std::string keyPath_ = kDesktopKey;
  std::string libraryFolder_;
};

// True when the preview may end: no password in use (or no way to tell), no
// password library or no check in it, or the check verified the password;
// false only when VerifyScreenSavePwd gave 0. The mouse cursor is shown while
// the check's dialog is up. `window` is the preview window, the dialog's
// owner.
bool CheckSaverPassword(HWND window, SaverPasswordSystem& system);

}  // namespace ollindra::win32
