// The form commands of ollindra-probe. Every control is named by its place
// among the window's children in z-order, which is the order they were
// created in and the keyboard's tab order (1 = first).
#include "ProbeForm.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace probe {

namespace {

DWORD ParseMs(int argc, char** argv, int index, DWORD fallback) {
  return argc > index ? static_cast<DWORD>(std::strtoul(argv[index], nullptr, 10)) : fallback;
}

template <class Found>
bool WaitFor(DWORD ms, Found found) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (found()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(5);
  }
}

// A control's text lives in another process: WM_GETTEXT, not GetWindowText.
std::string TextOf(HWND window) {
  char text[512] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &ignored);
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result);
  return static_cast<LRESULT>(result);
}

HWND FindForm(const char* caption) { return FindWindowA(nullptr, caption); }

std::vector<HWND> Children(HWND form) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(form, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  return children;
}

RECT RectInClient(HWND form, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int FormWait(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = nullptr;
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] {
        form = FindForm(argv[2]);
        return form && IsWindowVisible(form);
      })) {
    std::printf("no visible window captioned %s\n", argv[2]);
    return 1;
  }
  return 0;
}

int FormWaitHidden(int argc, char** argv) {
  if (argc < 3) return 2;
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] {
        HWND form = FindForm(argv[2]);
        return !form || !IsWindowVisible(form);
      })) {
    std::printf("the window captioned %s is still shown\n", argv[2]);
    return 1;
  }
  return 0;
}

int FormInfo(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) {
    std::printf("no window captioned %s\n", argv[2]);
    return 1;
  }
  RECT window{}, client{};
  GetWindowRect(form, &window);
  GetClientRect(form, &client);
  const LONG_PTR style = GetWindowLongPtrA(form, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrA(form, GWL_EXSTYLE);
  HWND owner = GetWindow(form, GW_OWNER);
  // The class's brush cannot be read from another process (nor, under Wine,
  // the window's icon): the colour is read off the screen at a spot no
  // control covers, between the two columns of controls below the first row.
  POINT spot{client.right / 2, 60};
  ClientToScreen(form, &spot);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, spot.x, spot.y);
  ReleaseDC(nullptr, screen);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
  int focus = 0;
  const std::vector<HWND> children = Children(form);
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i] == thread.hwndFocus) focus = static_cast<int>(i) + 1;

  std::printf("caption=%s\n", TextOf(form).c_str());
  std::printf("class=%s\n", ClassOf(form).c_str());
  std::printf("rect=%ld,%ld\n", window.left, window.top);
  std::printf("size=%ldx%ld\n", window.right - window.left, window.bottom - window.top);
  std::printf("client=%ldx%ld\n", client.right, client.bottom);
  std::printf("screen=%dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::printf("visible=%d\n", IsWindowVisible(form) ? 1 : 0);
  std::printf("titlebar=%d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
  std::printf("sysmenu=%d\n", (style & WS_SYSMENU) ? 1 : 0);
  std::printf("minbox=%d\n", (style & WS_MINIMIZEBOX) ? 1 : 0);
  std::printf("maxbox=%d\n", (style & WS_MAXIMIZEBOX) ? 1 : 0);
  std::printf("sizable=%d\n", (style & WS_THICKFRAME) ? 1 : 0);
  std::printf("topmost=%d\n", (exStyle & WS_EX_TOPMOST) ? 1 : 0);
  std::printf("background=%s\n", colour == GetSysColor(COLOR_BTNFACE) ? "btnface" : "other");
  std::printf("owner=%s\n", owner ? TextOf(owner).c_str() : "");
  std::printf("foreground=%d\n", GetForegroundWindow() == form ? 1 : 0);
  std::printf("focus=%d\n", focus);
  return 0;
}

int FormControls(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) {
    std::printf("no window captioned %s\n", argv[2]);
    return 1;
  }
  int index = 0;
  for (HWND c : Children(form)) {
    const RECT r = RectInClient(form, c);
    const LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
    const std::string cls = ClassOf(c);
    std::printf("%d %s rect=%ld,%ld,%ldx%ld tabstop=%d", ++index, cls.c_str(), r.left, r.top, r.right - r.left,
                r.bottom - r.top, (style & WS_TABSTOP) ? 1 : 0);
    if (cls == TRACKBAR_CLASSA) {
      std::printf(" range=%ld..%ld pos=%ld line=%ld page=%ld tics=%ld horz=%d bottom=%d",
                  static_cast<long>(Ask(c, TBM_GETRANGEMIN)), static_cast<long>(Ask(c, TBM_GETRANGEMAX)),
                  static_cast<long>(Ask(c, TBM_GETPOS)), static_cast<long>(Ask(c, TBM_GETLINESIZE)),
                  static_cast<long>(Ask(c, TBM_GETPAGESIZE)), static_cast<long>(Ask(c, TBM_GETNUMTICS)),
                  (style & TBS_VERT) ? 0 : 1, (style & (TBS_TOP | TBS_BOTH)) == 0 ? 1 : 0);
    } else if (_stricmp(cls.c_str(), "Button") == 0) {
      const LONG_PTR type = style & BS_TYPEMASK;
      const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
      std::printf(" type=%s", check ? "checkbox" : (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) ? "button" : "other");
      if (check)
        std::printf(" lefttext=%d checked=%d", (style & BS_LEFTTEXT) ? 1 : 0,
                    Ask(c, BM_GETCHECK) == BST_CHECKED ? 1 : 0);
    }
    std::printf(" text=%s\n", TextOf(c).c_str());
  }
  return 0;
}

HWND NthTrackBar(HWND form, int n) {
  int seen = 0;
  for (HWND c : Children(form))
    if (ClassOf(c) == TRACKBAR_CLASSA && ++seen == n) return c;
  return nullptr;
}

int FormTrack(int argc, char** argv) {
  if (argc < 5) return 2;
  HWND form = FindForm(argv[2]);
  HWND bar = form ? NthTrackBar(form, std::atoi(argv[3])) : nullptr;
  if (!bar) {
    std::printf("no such track bar\n");
    return 1;
  }
  const int pos = std::atoi(argv[4]);
  Ask(bar, TBM_SETPOS, TRUE, pos);
  // TBM_SETPOS tells no one; a drag notifies the window itself.
  Ask(form, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, pos), reinterpret_cast<LPARAM>(bar));
  Ask(form, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
  // The notifications were sent, not posted: whatever the window does about
  // them is done now, a wipe strip it starts included.
  std::printf("pos=%ld wipe=%d\n", static_cast<long>(Ask(bar, TBM_GETPOS)),
              FindWindowA("OllindraStrip", nullptr) ? 1 : 0);
  return 0;
}

int FormClick(int argc, char** argv) {
  if (argc < 4) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) return 1;
  for (HWND c : Children(form)) {
    if (_stricmp(ClassOf(c).c_str(), "Button") != 0 || TextOf(c) != argv[3]) continue;
    // Posted: a click may open a modal box, which must not hold the probe.
    PostMessageA(c, BM_CLICK, 0, 0);
    return 0;
  }
  std::printf("no button captioned %s\n", argv[3]);
  return 1;
}

int OnClosed(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) return 1;
  PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

}  // namespace

bool RunFormCommand(int argc, char** argv, int* rc) {
  if (argc < 2) return false;
  const std::string command = argv[1];
  if (command == "form-wait") *rc = FormWait(argc, argv);
  else if (command == "form-wait-hidden") *rc = FormWaitHidden(argc, argv);
  else if (command == "form-info") *rc = FormInfo(argc, argv);
  else if (command == "form-controls") *rc = FormControls(argc, argv);
  else if (command == "form-track") *rc = FormTrack(argc, argv);
  else if (command == "form-click") *rc = FormClick(argc, argv);
  else if (command == "form-close") *rc = OnClosed(argc, argv);
  else return false;
  return true;
}

}  // namespace probe
