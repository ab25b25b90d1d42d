// WinMain of ollindra.scr. The command line picks the mode (the screen-saver
// convention: /s run, /c settings, /p <handle> preview, /a nothing); GDI+ is
// started before any window and stopped at the very end, whatever the mode,
// and the program always ends with exit code 0.
#include <windows.h>

#include "app/Mode.h"
#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32Preview.h"
#include "platform/win32/Win32Form.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"

namespace {

using namespace ollindra;

// Run mode: the saver window over the real desktop until it closes, with the
// settings of the current user's registry key.
int RunSaver(HINSTANCE instance) {
  // Declared in this order so they go in reverse: the saver (with its
  // fields' graphics objects and bitmaps), then the screen DC they draw on.
  win32::Win32Platform platform(instance);
  RegistrySettingsStore store(platform.UserRegistry(), platform.Errors());
  SaverWindow saver(store, platform);
  return platform.RunMessageLoop();
}

// Settings mode: the settings window, which creates the saver window behind
// it inside its own creation, so the saver is the main window and the loop
// ends when the saver closes (after the exit wipe the settings window starts).
int RunSettings(HINSTANCE instance) {
  win32::Win32Platform platform(instance);
  win32::Win32FormFactory forms(platform);
  RegistrySettingsStore store(platform.UserRegistry(), platform.Errors());
  SettingsWindow settings(store, platform, forms);
  return platform.RunMessageLoop();
}

// Preview mode: the animation inside the control panel's window whose handle
// is `parent` (the second argument), until that window goes.
int RunPreview(HINSTANCE instance, const std::string& parent) { return win32::RunPreview(instance, parent); }

int Run(HINSTANCE instance, const EntryArguments& arguments) {
  switch (ChooseMode(arguments.first)) {
    case RunMode::Run:
      return RunSaver(instance);
    case RunMode::Settings:
      return RunSettings(instance);
    case RunMode::Preview:
      return RunPreview(instance, arguments.second);
    case RunMode::None:
      break;
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/) {
  const EntryArguments arguments = EntryArgumentsOf(commandLine ? commandLine : "");
  {
    const win32::GdiplusSession gdiplus;
    Run(instance, arguments);
  }
  return 0;
}
