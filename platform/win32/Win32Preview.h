// Preview mode on Windows: the small window inside the control panel's
// preview area, its message loop on the main thread, and the real drawing
// thread with its real sleeps. What the preview does (the drawing thread's
// body, the paint and its pause, keys and mouse) comes in through the
// PreviewWindowEvents it is handed (app/scr puts the two together); this
// file only carries it over user32, gdi32 and GDI+.
//
// Threads: the main thread creates the window, runs the loop, the window
// procedure, the paints and the password check; the drawing thread runs the
// behaviour's set-up and rounds, sleeping the pauses they return. The
// behaviour publishes its set-up itself, so nothing is stepped or drawn
// before it. GDI+ objects belong to no thread, so the bitmap the drawing
// thread makes is safe to draw from the main thread once published. Before
// Run returns it stops the drawing thread and waits for it, so the state it
// shares and GDI+ itself outlive it.
//
// While Run runs, the window is the process's failure handler
// (platform/win32/Boundary.h): an unexpected failure in its window procedure
// or in the drawing thread ends the loop; Run then returns as at any end,
// and Failed() tells the composer, which shows it. The preview draws only
// inside its own window and sets no flag: it leaves nothing to put right.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/PreviewHost.h"
#include "platform/win32/Boundary.h"
#include "platform/win32/SaverPassword.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

constexpr const char* kPreviewClass = "MyVantorScreenSaverClass";
constexpr const char* kPreviewName = "MySaver";

class Win32PreviewWindow final : public PreviewHost, public WindowOwner, public FailureHandler {
 public:
  explicit Win32PreviewWindow(SaverPasswordSystem& password) : password_(password) {}
  ~Win32PreviewWindow() override = default;
  Win32PreviewWindow(const Win32PreviewWindow&) = delete;
  Win32PreviewWindow& operator=(const Win32PreviewWindow&) = delete;

  // The preview window's whole life: registers the class, creates the window at
  // 0, 0 in the given size (a disabled child of `parent`, or with no parent a
  // topmost popup), starts the drawing thread, runs the message loop until
  // WM_DESTROY, stops the thread and waits for it, and destroys the window if
  // it is still there. Returns at once when the window cannot be created
  // (for instance a parent handle that names no window). `events` must
  // outlive the call.
  void Run(HINSTANCE instance, int width, int height, HWND parent, PreviewWindowEvents& events);

  HWND Window() const { return window_; }
  // Whether an unexpected failure ended the preview, and its text ("" if
  // none).
  bool Failed() const { return failed_.load(); }
  const char* Failure() const { return failure_; }

  // --- PreviewHost ------------------------------------------------------------
  PixelRect Size() override;
  void ShowAndUpdate() override;
  void Invalidate() override;
  void PostDestroy() override;
  std::uint64_t ClockSeed() override;
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override;
  bool MayEnd() override;

  // The class's window procedure forwards here (platform/win32/WindowProc.h).
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // --- FailureHandler ----------------------------------------------------------
  // From either thread: the first failure kept, the drawing stopped, the
  // loop ended.
  void OnUnexpectedFailure(const char* what) noexcept override;
  void LastAct() noexcept override {}

 private:
  static DWORD WINAPI DrawingThread(LPVOID parameter) noexcept;
  bool CreatePreviewWindow(HINSTANCE instance, int width, int height, HWND parent);
  void OnPaint(HWND window);

  SaverPasswordSystem& password_;
  PreviewWindowEvents* events_ = nullptr;
  // The window as the drawing thread knows it: written before the thread
  // starts and, unlike window_, kept once the window is gone, so the
  // thread's last calls fail harmlessly on a dead handle (InvalidateRect on
  // a null one would repaint every window).
  HWND drawingWindow_ = nullptr;
  // Set by the main thread when its loop has ended, so the drawing thread
  // leaves its loop without posting to a window that is gone.
  std::atomic<bool> stopping_{false};
  // The thread that runs the loop.
  DWORD loopThread_ = 0;
  std::atomic<bool> failed_{false};
  char failure_[kFailureTextSize] = {};
};

// A window's size, from its window rectangle, as a rectangle at (0, 0).
PixelRect WindowSizeOf(HWND window);

}  // namespace ollindra::win32
