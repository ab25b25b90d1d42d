#include "platform/win32/Win32Preview.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/win32/GdiplusScreen.h"
#include "platform/win32/Win32Platform.h"

namespace ollindra::win32 {

namespace {

void RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Waits for the drawing thread to end while answering the messages other
// threads send to this one: the drawing thread's ShowWindow and UpdateWindow
// send to the preview window and would otherwise wait for ever.
void WaitForThread(HANDLE thread) {
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

PixelRect WindowSizeOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {0, 0, r.right - r.left, r.bottom - r.top};
}

bool Win32PreviewWindow::CreatePreviewWindow(HINSTANCE instance, int width, int height, HWND parent) {
  WNDCLASSA wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = &ForwardingWindowProc<Win32PreviewWindow>;
  wc.hInstance = instance;
  wc.lpszClassName = kPreviewClass;
  RegisterClassA(&wc);  // a second registration in one process fails harmlessly

  const DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_DISABLED : WS_POPUP | WS_VISIBLE;
  window_ = CreateWindowExA(0, kPreviewClass, kPreviewName, style, 0, 0, width, height, parent, nullptr, instance,
                            this);
  if (window_ && !parent) SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
  drawingWindow_ = window_;
  return window_ != nullptr;
}

void Win32PreviewWindow::Run(HINSTANCE instance, int width, int height, HWND parent, PreviewWindowEvents& events) {
  const FailureHandlerScope failures(*this);
  loopThread_ = GetCurrentThreadId();
  events_ = &events;
  // No window (a parent handle that names none): no WM_DESTROY would ever
  // end the loop.
  if (!CreatePreviewWindow(instance, width, height, parent)) return;
  const HWND window = window_;

  const HANDLE thread = CreateThread(nullptr, 0, &DrawingThread, this, 0, nullptr);
  RunMessageLoop();

  // The loop ended: the parent went (and the window with it) or a key press
  // passed the check. The drawing thread is told and waited for, so it never
  // runs on after the behaviour and GDI+ are gone.
  stopping_.store(true);
  if (thread) {
    WaitForThread(thread);
    CloseHandle(thread);
  }
  // A window still there (the drawing thread only posted WM_DESTROY) goes
  // now, before this object; detached first, so its destruction posts no
  // second WM_QUIT.
  if (IsWindow(window)) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
}

// A thread body: a boundary (platform/win32/Boundary.h).
DWORD WINAPI Win32PreviewWindow::DrawingThread(LPVOID parameter) noexcept {
  auto& self = *static_cast<Win32PreviewWindow*>(parameter);
  try {
    PreviewWindowEvents& preview = *self.events_;
    preview.ShowPreview();
    std::optional<std::uint32_t> pause = preview.SetUpAnimation();
    while (pause) {
      Sleep(*pause);
      if (self.stopping_.load()) break;
      pause = preview.NextRound();
    }
  } catch (...) {
    ReportCaught("the preview's drawing thread");
  }
  return 0;
}

void Win32PreviewWindow::OnUnexpectedFailure(const char* what) noexcept {
  if (failed_.exchange(true)) return;
  std::snprintf(failure_, sizeof failure_, "%s", what);
  stopping_.store(true);
  if (GetCurrentThreadId() == loopThread_)
    PostQuitMessage(kFailureExitCode);
  else
    PostThreadMessageA(loopThread_, WM_QUIT, kFailureExitCode, 0);
}

void Win32PreviewWindow::OnPaint(HWND window) {
  // BeginPaint and EndPaint validate the window: a paint that left it
  // invalid would be asked for again at once, for ever.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  std::uint32_t pause = 0;
  if (dc) {
    GdiplusGraphics graphics(dc);
    pause = events_->OnPaint(&graphics);
  } else {
    pause = events_->OnPaint(nullptr);
  }
  EndPaint(window, &paint);
  Sleep(pause);
}

LRESULT Win32PreviewWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The default processing stores the window's name, by which the
      // control panel and tests find it; creation goes on whatever it
      // answers.
      DefWindowProcA(window, message, wParam, lParam);
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_KEYDOWN:
      events_->OnKeyDown();
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // No default processing either.
      events_->OnMouse();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

PixelRect Win32PreviewWindow::Size() { return WindowSizeOf(drawingWindow_); }

void Win32PreviewWindow::ShowAndUpdate() {
  ShowWindow(drawingWindow_, SW_SHOW);
  UpdateWindow(drawingWindow_);
}

void Win32PreviewWindow::Invalidate() { InvalidateRect(drawingWindow_, nullptr, FALSE); }

void Win32PreviewWindow::PostDestroy() {
  if (!stopping_.load()) PostMessageA(drawingWindow_, WM_DESTROY, 0, 0);
}

std::uint64_t Win32PreviewWindow::ClockSeed() { return TimeOfDaySeed(); }

std::unique_ptr<Bitmap> Win32PreviewWindow::NewBitmap(int width, int height) {
  return std::make_unique<GdiplusBitmap>(width, height);
}

// On the window's thread, inside WM_KEYDOWN: the window is there.
bool Win32PreviewWindow::MayEnd() { return CheckSaverPassword(window_, password_); }

}  // namespace ollindra::win32
