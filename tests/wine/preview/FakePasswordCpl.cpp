// A stand-in for the system's password library, for the preview's tests. Its
// VerifyScreenSavePwd answers what HKCU\Software\OllindraTest\FakePassword
// "Result" says (0 when absent) and leaves a trace there: "Calls" counts the
// calls, "Window" holds the low 32 bits of the window handle it was given and
// "Cursor" the cursor's display counter at the call (0 or more: shown).
#include <windows.h>

namespace {

constexpr const char* kKey = "Software\\OllindraTest\\FakePassword";

DWORD ReadDword(HKEY key, const char* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    return 0;
  return value;
}

void WriteDword(HKEY key, const char* name, DWORD value) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
  // The counter without changing it: one up, read, one down.
  const int cursor = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);

  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  const DWORD result = ReadDword(key, "Result");
  WriteDword(key, "Calls", ReadDword(key, "Calls") + 1);
  WriteDword(key, "Window", static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window)));
  WriteDword(key, "Cursor", static_cast<DWORD>(cursor));
  RegCloseKey(key);
  return result != 0 ? TRUE : FALSE;
}
