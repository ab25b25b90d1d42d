// The form commands of ollindra-probe. Every control is named by its place
// among the window's children in z-order, which is the order they were
// created in and the keyboard's tab order (1 = first).
#include "ProbeForm.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MemoryDc.h"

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

// The screen pixels of a window's rectangle as 0x00RRGGBB, row by row.
std::vector<std::uint32_t> ScreenPixels(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  MemoryDc copy(w, h, 0);
  HDC screen = GetDC(nullptr);
  BitBlt(copy.Dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return copy.Pixels();
}

// Whether every caption fits its control, measured with the captions' font
// (named on the command line: a font of another process cannot be read from
// this one): a label needs its text's size, a check box its box, the gap
// after it and its text (as the system's button draws them), a push button
// its text inside its frame. One line a control with a caption; exit code 1
// when one does not fit.
int FormFit(int argc, char** argv) {
  if (argc < 5) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) return 1;
  const int dpi = static_cast<int>(GetDpiForWindow(form));
  const bool bold = argc > 5 && std::strcmp(argv[5], "bold") == 0;
  HFONT font = CreateFontA(-std::atoi(argv[4]), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, argv[3]);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE zero{};
  GetTextExtentPoint32A(dc, "0", 1, &zero);
  int index = 0, bad = 0;
  for (HWND c : Children(form)) {
    ++index;
    const std::string text = TextOf(c);
    const std::string cls = ClassOf(c);
    const bool button = _stricmp(cls.c_str(), "Button") == 0;
    if (text.empty() || (!button && _stricmp(cls.c_str(), "Static") != 0)) continue;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const RECT r = RectInClient(form, c);
    const LONG_PTR type = GetWindowLongPtrA(c, GWL_STYLE) & BS_TYPEMASK;
    long need = size.cx;
    if (button) need += (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) ? 12 * dpi / 96 + 1 + zero.cx / 2 : 4;
    const bool fits = need <= r.right - r.left && size.cy <= r.bottom - r.top;
    bad += !fits;
    std::printf("%d need=%ldx%ld have=%ldx%ld fits=%d text=%s\n", index, need, size.cy, r.right - r.left,
                r.bottom - r.top, fits ? 1 : 0, text.c_str());
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return bad ? 1 : 0;
}

// Where each track bar's thumb is seen on the screen: in the bar's
// rectangle, the columns holding a vertical run of one colour (not the
// window's) at least half the thumb's length long, which the channel and
// the tick marks never have. Prints, per bar, its position and range, its
// width, the thumb's length, the longest run and the span of such columns
// (from=-1 when none).
int FormThumbs(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) return 1;
  const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  int n = 0;
  for (HWND c : Children(form)) {
    if (ClassOf(c) != TRACKBAR_CLASSA) continue;
    ++n;
    RECT r{};
    GetWindowRect(c, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::vector<std::uint32_t> pixels = ScreenPixels(r);
    const long thumb = static_cast<long>(Ask(c, TBM_GETTHUMBLENGTH));
    int longest = 0, from = -1, to = -1, spanFrom = -1, spanTo = -1;
    for (int x = 0; x < w && !pixels.empty(); ++x) {
      int best = 0, run = 0;
      for (int y = 0; y < h; ++y) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
        run = (p != faceRgb && y > 0 && p == pixels[static_cast<std::size_t>(y - 1) * w + x]) ? run + 1
              : (p != faceRgb)                                                             ? 1
                                                                                           : 0;
        best = std::max(best, run);
      }
      longest = std::max(longest, best);
      if (2 * best >= thumb && thumb > 0) {
        if (spanTo == x - 1 && spanFrom >= 0) {
          spanTo = x;
        } else {
          spanFrom = spanTo = x;
        }
        if (to - from < spanTo - spanFrom) {
          from = spanFrom;
          to = spanTo;
        }
      }
    }
    std::printf("%d pos=%ld range=%ld..%ld width=%d thumb=%ld run=%d from=%d to=%d\n", n,
                static_cast<long>(Ask(c, TBM_GETPOS)), static_cast<long>(Ask(c, TBM_GETRANGEMIN)),
                static_cast<long>(Ask(c, TBM_GETRANGEMAX)), w, thumb, longest, from, to);
  }
  return n ? 0 : 1;
}

// Watches the window while the next wipe strip passes: its screen pixels,
// caption and frame included, as they were when the watch began, compared
// at every step at which the strip meets the window. Prints at how many
// steps the strip met it and the most pixels that differed then; exit code
// 1 when no strip came or none met the window.
int FormWipeWatch(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND form = FindForm(argv[2]);
  if (!form) return 1;
  RECT f{};
  GetWindowRect(form, &f);
  const std::vector<std::uint32_t> before = ScreenPixels(f);
  HWND strip = nullptr;
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] { return (strip = FindWindowA("OllindraStrip", nullptr)) != nullptr; })) {
    std::printf("no strip\n");
    return 1;
  }
  int over = 0;
  long worst = 0, worstTop = -1, lastTop = LONG_MIN;
  while (IsWindow(strip)) {
    RECT r{};
    if (GetWindowRect(strip, &r) && r.top != lastTop) {
      lastTop = r.top;
      RECT meet{};
      if (IntersectRect(&meet, &r, &f)) {
        ++over;
        const std::vector<std::uint32_t> now = ScreenPixels(f);
        long differ = 0;
        for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
        if (differ > worst) {
          worst = differ;
          worstTop = r.top;
        }
      }
    }
    Sleep(1);
  }
  std::printf("over=%d differing=%ld at=%ld\n", over, worst, worstTop);
  return over > 0 ? 0 : 1;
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
  else if (command == "form-fit") *rc = FormFit(argc, argv);
  else if (command == "form-thumbs") *rc = FormThumbs(argc, argv);
  else if (command == "form-wipe-watch") *rc = FormWipeWatch(argc, argv);
  else if (command == "form-close") *rc = OnClosed(argc, argv);
  else return false;
  return true;
}

}  // namespace probe
