// The three modes of ollindra.scr, each composed here of its behaviour and
// the Win32 adapters it runs on: the saver over the real desktop, the
// settings window with the saver behind it, and the preview inside the
// control panel's window. The adapters know nothing of the behaviour; only
// this folder puts the two together.
//
// Each mode is an entry from the system (platform/win32/Boundary.h): it
// returns 0, or win32::kFailureExitCode after an unexpected failure, which
// it has shown in an error box with the screen put right.
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/SaverPassword.h"
#include "platform/win32/Win32Platform.h"

namespace ollindra::scr {

// Run mode: the saver window over the real desktop until it closes.
int RunSaver(HINSTANCE instance);

// The same on a platform made by the caller. The saver is handed `seen`,
// which passes every call on to `platform`: the program hands the platform
// itself, a test program a layer over it that fails where it is told to.
int RunSaver(win32::Win32Platform& platform, Platform& seen);

// Settings mode: the settings window, which creates the saver window behind
// it inside its own creation, so the saver is the main window and the loop
// ends when the saver closes (after the exit wipe the settings window starts).
// A settings window that cannot be opened says so and ends the program with
// kFailureExitCode, the settings unchanged.
int RunSettings(HINSTANCE instance);

// Preview mode: the animation inside `parent` (null: a topmost popup of the
// control panel's usual preview size) until that window goes or a key press
// passes the password check. Returns at once, with 0, when the window cannot
// be created (a parent handle that names no window).
int RunPreview(HINSTANCE instance, HWND parent, win32::SaverPasswordSystem& password);

}  // namespace ollindra::scr
