// A password system of the test's own: what the registry says, whether the
// library loads and what its check answers, and a record of every call in
// order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/SaverPassword.h"

namespace ollindra::win32 {

struct FakePasswordSystem final : SaverPasswordSystem {
  std::optional<std::uint32_t> usePassword;  // nothing: no key or no value
  bool libraryLoads = false;
  bool hasVerify = false;
  bool verifyResult = false;

  std::vector<std::string> calls;
  HWND verifiedWith = nullptr;

  class Library final : public PasswordLibrary {
   public:
    explicit Library(FakePasswordSystem& system) : system_(system) {}
    ~Library() override { system_.calls.push_back("free"); }
    bool HasVerify() const override {
      system_.calls.push_back("find");
      return system_.hasVerify;
    }
    bool Verify(HWND window) override {
      system_.calls.push_back("verify");
      system_.verifiedWith = window;
      return system_.verifyResult;
    }

   private:
    FakePasswordSystem& system_;
  };

  std::optional<std::uint32_t> UsePassword() override {
    calls.push_back("read");
    return usePassword;
  }
  std::unique_ptr<PasswordLibrary> LoadPasswordLibrary() override {
    calls.push_back("load");
    if (!libraryLoads) return nullptr;
    return std::make_unique<Library>(*this);
  }
  void ShowCursor(bool show) override { calls.push_back(show ? "show" : "hide"); }
};

}  // namespace ollindra::win32
