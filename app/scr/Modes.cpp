/*
 * Builds the objects each mode of the screen saver needs, runs its message loop and turns the
 * outcome into an exit code. The saver and settings modes run inside the platform's RunGuarded,
 * with their objects local to the guarded lambda, so those are destroyed while the platform still
 * exists. The preview uses no such platform and reads its failure from the window afterwards.
 */
#include "app/scr/Modes.h"

#include <memory>
#include <optional>

#include "engine/SnowField.h"
#include "platform/win32/MessageBoxErrors.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32Preview.h"
#include "preview/PreviewWindow.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"

namespace ollindra::scr {

int RunSaver(HINSTANCE instance) {
  win32::Win32Platform platform(instance);
  return RunSaver(platform, platform);
}

int RunSaver(win32::Win32Platform& platform, Platform& seen) {
  return platform.RunGuarded([&] {
    // Made after the platform and gone before it: the saver's fields'
    // graphics objects and bitmaps go before the screen DC they draw on.
    RegistrySettingsStore store(platform.UserRegistry(), platform.Errors());
    SaverWindow saver(store, seen);
    return platform.RunMessageLoop();
  });
}

int RunSettings(HINSTANCE instance) {
  win32::Win32Platform platform(instance);
  return platform.RunGuarded([&] {
    win32::Win32FormFactory forms(platform);
    RegistrySettingsStore store(platform.UserRegistry(), platform.Errors());
    SettingsWindow settings(store, platform, forms, platform.Errors());
    // Returning here skips the message loop, which would otherwise run with no settings window
    // open.
    if (!settings.Opened()) return win32::kFailureExitCode;
    return platform.RunMessageLoop();
  });
}

int RunPreview(HINSTANCE instance, HWND parent, win32::SaverPasswordSystem& password) {
  // On the heap: the engine record is large.
  const auto field = std::make_unique<SnowField>();
  win32::Win32PreviewWindow window(password);
  PreviewWindow preview(*field, window);
  // A null parent is passed on as nullopt, leaving PreviewWindowSize to choose the size without a
  // window to measure.
  const PixelRect size =
      PreviewWindowSize(parent ? std::optional<PixelRect>(win32::WindowSizeOf(parent)) : std::nullopt);
  window.Run(instance, size.width, size.height, parent, preview);
  // The window keeps a failure instead of returning it from Run, so it has to be asked before
  // success is reported.
  if (!window.Failed()) return 0;
  win32::ShowErrorBox(nullptr, win32::kApplicationTitle, window.Failure());
  return win32::kFailureExitCode;
}

}  // namespace ollindra::scr
