#include "platform/win32/Win32Preview.h"

#include <cstdint>
#include <memory>

#include "platform/win32/GdiplusScreen.h"
#include "preview/WindowHandle.h"

namespace ollindra::win32 {

namespace {

// The time of day in milliseconds.
std::uint64_t ClockSeed() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((static_cast<std::uint64_t>(now.wHour) * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
         now.wMilliseconds;
}

PreviewSession* SessionOf(HWND window) {
  return reinterpret_cast<PreviewSession*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A handle travels as a signed 32-bit number; 64-bit Windows widens it with
// its sign.
HWND WindowFromNumber(std::int32_t number) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(number));
}

LRESULT OnNcCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  // The default processing stores the window's name, by which the control
  // panel and tests find it; creation goes on whatever it answers.
  DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
  return TRUE;
}

void OnKeyDown(PreviewSession& session, HWND window) {
  session.Preview.QuitPreview.store(CheckSaverPassword(window, session.Password));
}

// The popup has no parent rectangle to take its size from.
void ParentSize(HWND parent, int& width, int& height) {
  if (!parent) {
    width = kPopupWidth;
    height = kPopupHeight;
    return;
  }
  RECT r{};
  GetWindowRect(parent, &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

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

HWND CreatePreviewWindow(PreviewSession& session, HINSTANCE instance, int width, int height, HWND parent) {
  WNDCLASSA wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = &PreviewWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kPreviewClass;
  RegisterClassA(&wc);  // a second registration in one process fails harmlessly

  const DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_DISABLED : WS_POPUP | WS_VISIBLE;
  HWND window = CreateWindowExA(0, kPreviewClass, kPreviewName, style, 0, 0, width, height, parent, nullptr,
                                instance, &session);
  session.PreviewWnd = window;
  if (window && !parent) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
  return window;
}

void PaintPreviewWindow(PreviewSession& session, HWND window) {
  // BeginPaint and EndPaint validate the window: a paint that left it
  // invalid would be asked for again at once, for ever.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc) {
    GdiplusGraphics graphics(dc);
    PreviewPaint(session.Field, session.Preview, graphics);
  }
  EndPaint(window, &paint);
  // Paints are at least this far apart, so a flake (every fifth paint) comes
  // at most every 150 ms however often the drawing thread invalidates.
  Sleep(kPaintPauseMs);
}

LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnNcCreate(window, wParam, lParam);
  PreviewSession* session = SessionOf(window);
  // Before WM_NCCREATE (a popup's WM_GETMINMAXINFO) and after WM_NCDESTROY.
  if (!session) return DefWindowProcA(window, message, wParam, lParam);

  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      PaintPreviewWindow(*session, window);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(*session, window);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // The mouse never ends the preview.
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI PreviewThread(LPVOID parameter) {
  PreviewSession& session = *static_cast<PreviewSession*>(parameter);
  const HWND window = session.PreviewWnd;

  session.Field.Rng.Seed(ClockSeed());
  RECT r{};
  GetWindowRect(window, &r);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);  // this paint finds nothing set up yet and draws nothing
  session.Field.Rng.Seed(ClockSeed());
  PreviewSetUp(session.Field, session.Preview, r.right - r.left, r.bottom - r.top,
               [](int width, int height) { return std::make_unique<GdiplusBitmap>(width, height); });

  do {
    InvalidateRect(window, nullptr, FALSE);
    Sleep(kInvalidateIntervalMs);
  } while (!session.Preview.QuitPreview.load() && !session.Stopping.load());

  // A key press passed the password check: the window procedure answers
  // this by ending the message loop.
  if (!session.Stopping.load()) PostMessageA(window, WM_DESTROY, 0, 0);
  return 0;
}

int RunPreviewFor(HINSTANCE instance, HWND parent, SaverPasswordSystem& password) {
  // On the heap: the engine record is large.
  const auto session = std::make_unique<PreviewSession>(password);
  int width = 0;
  int height = 0;
  ParentSize(parent, width, height);
  const HWND window = CreatePreviewWindow(*session, instance, width, height, parent);
  // No window (a parent handle that names none): no WM_DESTROY would ever
  // end the loop.
  if (!window) return 0;

  const HANDLE thread = CreateThread(nullptr, 0, &PreviewThread, session.get(), 0, nullptr);
  RunMessageLoop();

  // The loop ended: the parent went (and the window with it) or a key press
  // passed the check. The drawing thread is told and waited for, so it never
  // runs on after the session and GDI+ are gone.
  session->Stopping.store(true);
  if (thread) {
    WaitForThread(thread);
    CloseHandle(thread);
  }
  // A window still there (the drawing thread only posted WM_DESTROY) goes
  // now, before its session; detached first, so its destruction posts no
  // second WM_QUIT.
  if (IsWindow(window)) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  return 0;
}

int RunPreview(HINSTANCE instance, const std::string& parentText) {
  Win32SaverPasswordSystem password;
  return RunPreviewFor(instance, WindowFromNumber(ParseWindowHandle(parentText)), password);
}

}  // namespace ollindra::win32
