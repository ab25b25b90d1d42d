// Preview mode on Windows: the small window inside the control panel's
// preview area, its message loop on the main thread, and the drawing thread
// that sets the animation up and keeps asking for repaints. The animation
// itself (grid, ring slots, flake step, paint) is preview/PreviewEngine.
//
// Threads: the main thread creates the window, runs the loop, the window
// procedure, the paints and the password check; the drawing thread measures
// the window, calls PreviewSetUp (which publishes Ready with release order:
// nothing is stepped or drawn before it) and then only invalidates the window
// and polls QuitPreview. GDI+ objects belong to no thread, so the bitmap the
// drawing thread makes is safe to draw from the main thread once published;
// after set-up only the main thread touches it. Before RunPreview returns it
// stops the drawing thread and waits for it, so the state it shares and GDI+
// itself outlive it.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "engine/SnowField.h"
#include "platform/win32/SaverPassword.h"
#include "preview/PreviewEngine.h"

namespace ollindra::win32 {

constexpr const char* kPreviewClass = "MyVantorScreenSaverClass";
constexpr const char* kPreviewName = "MySaver";

// A preview without a parent window (no handle, or one that is not a
// number) is a topmost popup at the top-left corner of the screen, the size
// of the control panel's usual preview area.
constexpr int kPopupWidth = 152;
constexpr int kPopupHeight = 112;

// Pauses: between two repaint requests of the drawing thread, and after each
// paint (which paces the flakes to one per five paints).
constexpr DWORD kInvalidateIntervalMs = 10;
constexpr DWORD kPaintPauseMs = 30;

// Everything one preview shares between its two threads. It hangs on the
// window (GWLP_USERDATA) and is handed to the drawing thread.
struct PreviewSession {
  explicit PreviewSession(SaverPasswordSystem& password) : Password(password) {}

  SnowField Field;
  PreviewField Preview;
  // Written by CreatePreviewWindow before the drawing thread starts.
  HWND PreviewWnd = nullptr;
  // Set by the main thread when its loop has ended, so the drawing thread
  // leaves its loop without posting to a window that is gone.
  std::atomic<bool> Stopping{false};
  SaverPasswordSystem& Password;
};

// Preview mode: `parentText` is the second command-line argument, the
// control panel's window handle. Returns 0 when the preview has ended.
int RunPreview(HINSTANCE instance, const std::string& parentText);

// The same for a parent window already known (null: the popup), with the
// given password check. Returns at once, with 0, when the window cannot be
// created (for instance a parent handle that names no window).
int RunPreviewFor(HINSTANCE instance, HWND parent, SaverPasswordSystem& password);

// Registers the class and creates the window at 0, 0 in the given size: a
// disabled child of `parent`, or with no parent a topmost popup. Stores it in
// session.PreviewWnd and returns it (null when it could not be created).
HWND CreatePreviewWindow(PreviewSession& session, HINSTANCE instance, int width, int height, HWND parent);

LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The drawing thread; `parameter` is the PreviewSession. Exit code 0.
DWORD WINAPI PreviewThread(LPVOID parameter);

// One paint of the preview window: the animation's paint on the window's
// DC, the window validated, then the pause.
void PaintPreviewWindow(PreviewSession& session, HWND window);

}  // namespace ollindra::win32
