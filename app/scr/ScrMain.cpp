// WinMain of ollindra.scr. The command line picks the mode (the screen-saver
// convention: /s run, /c settings, /p <handle> preview, /a nothing); GDI+ is
// started before any window and stopped at the very end, whatever the mode.
// The program ends with exit code 0, or win32::kFailureExitCode after a
// failure it did not expect, which it has shown in an error box.
#include <windows.h>

#include <cstdint>
#include <string>

#include "app/Mode.h"
#include "app/scr/Modes.h"
#include "platform/win32/Boundary.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/MessageBoxErrors.h"
#include "platform/win32/SaverPassword.h"

namespace {

using namespace ollindra;

// A handle travels as a signed 32-bit number; 64-bit Windows widens it with
// its sign.
HWND WindowFromNumber(std::int32_t number) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(number));
}

// Preview mode: the animation inside the control panel's window whose handle
// is `parentText` (the second argument), with the system's password check.
int RunPreview(HINSTANCE instance, const std::string& parentText) {
  win32::Win32SaverPasswordSystem password;
  return scr::RunPreview(instance, WindowFromNumber(ParseWindowHandle(parentText)), password);
}

int Run(HINSTANCE instance, const EntryArguments& arguments) {
  switch (ChooseMode(arguments.first)) {
    case RunMode::Run:
      return scr::RunSaver(instance);
    case RunMode::Settings:
      return scr::RunSettings(instance);
    case RunMode::Preview:
      return RunPreview(instance, arguments.second);
    case RunMode::None:
      break;
  }
  return 0;
}

}  // namespace

// The outermost boundary (platform/win32/Boundary.h): each mode catches
// what escapes it while its platform still lives; what reaches here failed
// before or after any of them, with nothing on the screen to put right.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/) {
  try {
    const EntryArguments arguments = EntryArgumentsOf(commandLine ? commandLine : "");
    const win32::GdiplusSession gdiplus;
    return Run(instance, arguments);
  } catch (...) {
    char text[win32::kFailureTextSize];
    win32::DescribeCaught("WinMain", text);
    win32::ShowErrorBox(nullptr, win32::kApplicationTitle, text);
    return win32::kFailureExitCode;
  }
}
