// ollindra-probe: a small Win32 helper the Wine tests use to look at and drive
// a running ollindra.scr from outside, as a user or the system would.
//
//   probe wait-window CLASS [MS]     wait until a top-level window of CLASS exists
//   probe wait-gone CLASS [MS]       wait until none exists
//   probe info                       the saver window's place, styles and owner
//   probe key KEY                    press and release KEY (SendInput) for the
//                                    foreground window; KEY: Escape, A..Z, 0..9,
//                                    Space, or a virtual-key number
//   probe post-key KEY               post WM_KEYDOWN KEY to the saver window
//   probe close                      post WM_CLOSE to the saver window
//   probe box CAPTION [MS]           wait for a message box of that caption,
//                                    print its text and icon, press OK
//   probe strip-track [MS] [--before KEY] [--during KEY]
//                                    follow the next wipe strip down the screen;
//                                    press KEY first, or once the strip is seen
//   probe monitor SECONDS [MS]       sample the saver process's GDI objects
//                                    (and their kinds), windows and memory,
//                                    and count wipes
//   probe form-... CAPTION ...       look at and work a dialog-like window by
//                                    its caption (ProbeForm.h)
//
// Exit code 0 when the command did what it says, 1 when it timed out or found
// nothing, 2 on a usage error.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GdiCount.h"
#include "ProbeForm.h"

namespace {

constexpr const char* kSaverClass = "OllindraSaver";
constexpr const char* kStripClass = "OllindraStrip";

DWORD Now() { return GetTickCount(); }

// Polls until found() is true or ms have passed.
template <class Found>
bool WaitFor(DWORD ms, Found found) {
  const DWORD start = Now();
  for (;;) {
    if (found()) return true;
    if (Now() - start >= ms) return false;
    Sleep(5);
  }
}

DWORD ParseMs(int argc, char** argv, int index, DWORD fallback) {
  return argc > index ? static_cast<DWORD>(std::strtoul(argv[index], nullptr, 10)) : fallback;
}

WORD ParseKey(const char* text) {
  const std::string key = text;
  if (key == "Escape" || key == "Esc") return VK_ESCAPE;
  if (key == "Space") return VK_SPACE;
  if (key == "Enter") return VK_RETURN;
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) return key[0];
  return static_cast<WORD>(std::strtoul(text, nullptr, 0));
}

std::string WindowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

int WaitWindow(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* cls = argv[2];
  HWND found = nullptr;
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] { return (found = FindWindowA(cls, nullptr)) != nullptr; })) {
    std::printf("no window of class %s\n", cls);
    return 1;
  }
  RECT r;
  GetWindowRect(found, &r);
  std::printf("%s %ld %ld %ld %ld\n", cls, r.left, r.top, r.right - r.left, r.bottom - r.top);
  return 0;
}

int WaitGone(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* cls = argv[2];
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] { return FindWindowA(cls, nullptr) == nullptr; })) {
    std::printf("a window of class %s is still there\n", cls);
    return 1;
  }
  return 0;
}

int Info() {
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) {
    std::printf("no saver window\n");
    return 1;
  }
  RECT window, client;
  GetWindowRect(saver, &window);
  GetClientRect(saver, &client);
  const LONG_PTR style = GetWindowLongPtrA(saver, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrA(saver, GWL_EXSTYLE);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  GetLayeredWindowAttributes(saver, &key, &alpha, &flags);
  HWND owner = GetWindow(saver, GW_OWNER);
  // One fact per line, so a test can look for exact lines.
  std::printf("caption=%s\n", WindowText(saver).c_str());
  std::printf("rect=%ld,%ld\n", window.left, window.top);
  std::printf("client=%ldx%ld\n", client.right, client.bottom);
  std::printf("visible=%d\n", IsWindowVisible(saver) ? 1 : 0);
  std::printf("popup=%d\n", (style & WS_POPUP) ? 1 : 0);
  std::printf("border=%d\n", (style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME)) ? 1 : 0);
  std::printf("topmost=%d\n", (exStyle & WS_EX_TOPMOST) ? 1 : 0);
  std::printf("layered=%d\n", (exStyle & WS_EX_LAYERED) ? 1 : 0);
  std::printf("colorkey=%d\n", (flags & LWA_COLORKEY) ? 1 : 0);
  std::printf("key=%06lx\n", static_cast<unsigned long>(key));
  std::printf("focus=%d\n", GetForegroundWindow() == saver ? 1 : 0);
  std::printf("owner=%s\n", owner ? WindowText(owner).c_str() : "");
  return 0;
}

void PressKey(WORD vk) {
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// The key goes to the foreground window. Just after a window closes (the
// error box) the system may still be handing the foreground on; give it
// time, then press anyway, so a saver that never gets the keyboard shows up
// as a saver that does not react.
void PressKeyForSaver(WORD vk) {
  if (HWND saver = FindWindowA(kSaverClass, nullptr))
    WaitFor(5000, [&] { return GetForegroundWindow() == saver; });
  PressKey(vk);
}

int Key(int argc, char** argv) {
  if (argc < 3) return 2;
  PressKeyForSaver(ParseKey(argv[2]));
  return 0;
}

int PostKey(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) return 1;
  PostMessageA(saver, WM_KEYDOWN, ParseKey(argv[2]), 1);
  return 0;
}

int Close() {
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) return 1;
  PostMessageA(saver, WM_CLOSE, 0, 0);
  return 0;
}

// The message box: a dialog of class #32770 with that caption. Its text is
// the static control 0xFFFF; its icon is the static control 0x14 on Windows,
// 0x440 under Wine.
int Box(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* caption = argv[2];
  HWND box = nullptr;
  if (!WaitFor(ParseMs(argc, argv, 3, 10000), [&] { return (box = FindWindowA("#32770", caption)) != nullptr; })) {
    std::printf("no message box captioned %s\n", caption);
    return 1;
  }
  // The text is set while the box is built; wait until it is there.
  std::string text;
  WaitFor(2000, [&] {
    char buffer[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
    text = buffer;
    return !text.empty();
  });
  bool hasIcon = false;
  for (const int id : {0x14, 0x440}) {
    HWND icon = GetDlgItem(box, id);
    if (icon && SendMessageA(icon, STM_GETICON, 0, 0) != 0) hasIcon = true;
  }
  const bool hasOk = GetDlgItem(box, IDOK) != nullptr;
  const bool hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
  std::printf("text=%s\n", text.c_str());
  std::printf("icon=%d ok=%d cancel=%d\n", hasIcon ? 1 : 0, hasOk ? 1 : 0, hasCancel ? 1 : 0);
  std::fflush(stdout);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  return WaitFor(5000, [&] { return !IsWindow(box); }) ? 0 : 1;
}

// Follows the next strip from its appearance until it is gone, and prints
// how far down it was seen, and how far down it was while the saver window
// still existed.
int StripTrack(int argc, char** argv) {
  // The keys are pressed from here, so the order of key and strip is sure
  // however slowly the programs start.
  WORD before = 0, during = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--before") == 0) before = ParseKey(argv[i + 1]);
    if (std::strcmp(argv[i], "--during") == 0) during = ParseKey(argv[i + 1]);
  }
  if (before) PressKeyForSaver(before);
  HWND strip = nullptr;
  if (!WaitFor(ParseMs(argc, argv, 2, 10000), [&] { return (strip = FindWindowA(kStripClass, nullptr)) != nullptr; })) {
    std::printf("no strip\n");
    return 1;
  }
  std::vector<long> tops;
  long width = 0, height = 0;
  long lastWithSaver = -1;
  long pressedAt = -1;
  while (IsWindow(strip)) {
    RECT r;
    if (GetWindowRect(strip, &r)) {
      if (tops.empty() || tops.back() != r.top) tops.push_back(r.top);
      width = r.right - r.left;
      height = r.bottom - r.top;
      if (FindWindowA(kSaverClass, nullptr)) lastWithSaver = r.top;
      if (during) {
        PressKey(during);
        pressedAt = r.top;
        during = 0;
      }
    }
    Sleep(1);
  }
  const long screenH = GetSystemMetrics(SM_CYSCREEN);
  std::printf("screen=%dx%ld strip=%ldx%ld positions=%zu first=%ld last=%ld last_with_saver=%ld pressed_at=%ld\n",
              GetSystemMetrics(SM_CXSCREEN), screenH, width, height, tops.size(), tops.empty() ? -1 : tops.front(),
              tops.empty() ? -1 : tops.back(), lastWithSaver, pressedAt);
  bool steps = true;
  for (std::size_t i = 1; i < tops.size(); ++i)
    if (tops[i] <= tops[i - 1] || (tops[i] - tops[i - 1]) % 10 != 0) steps = false;
  std::printf("downward_steps_of_10=%d\n", steps ? 1 : 0);
  return 0;
}

struct WindowCount {
  DWORD pid;
  int count;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM param) {
  auto* c = reinterpret_cast<WindowCount*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == c->pid) ++c->count;
  return TRUE;
}

int TopLevelWindows(DWORD pid) {
  WindowCount c{pid, 0};
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&c));
  return c.count;
}

// Samples the saver process every interval for the given time (or until it
// ends) and prints one line per sample, then a summary that leaves out the
// first sample (start-up).
int Monitor(int argc, char** argv) {
  if (argc < 3) return 2;
  const DWORD seconds = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  const DWORD interval = ParseMs(argc, argv, 3, 1000);
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) {
    std::printf("no saver window\n");
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(saver, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) {
    std::printf("cannot open the saver process\n");
    return 1;
  }

  struct Sample {
    DWORD ms;
    long gdi, user;
    int windows;
    SIZE_T workingSet, privateBytes;
    int wipes;
  };
  std::vector<Sample> samples;
  int wipes = 0;
  HWND lastStrip = nullptr;
  const DWORD start = Now();
  DWORD nextSample = start;
  std::printf("ms,gdi_objects,user_objects,windows,working_set_kb,private_kb,wipes,gdi_kinds\n");
  while (Now() - start <= seconds * 1000 && IsWindow(saver)) {
    HWND strip = FindWindowA(kStripClass, nullptr);
    if (strip && strip != lastStrip) ++wipes;
    lastStrip = strip;
    if (Now() >= nextSample) {
      PROCESS_MEMORY_COUNTERS memory{};
      memory.cb = sizeof memory;
      GetProcessMemoryInfo(process, &memory, sizeof memory);
      const Sample s{Now() - start, probe::GdiObjectCount(process), probe::UserObjectCount(process), TopLevelWindows(pid),
                     memory.WorkingSetSize, memory.PagefileUsage, wipes};
      samples.push_back(s);
      std::printf("%lu,%ld,%ld,%d,%zu,%zu,%d,%s\n", s.ms, s.gdi, s.user, s.windows, s.workingSet / 1024,
                  s.privateBytes / 1024, s.wipes, probe::GdiObjectKinds(process).c_str());
      std::fflush(stdout);
      nextSample += interval;
    }
    Sleep(10);
  }
  CloseHandle(process);
  if (samples.size() < 2) return 1;
  auto range = [&](auto field) {
    auto lo = field(samples[1]), hi = lo;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      lo = std::min(lo, field(samples[i]));
      hi = std::max(hi, field(samples[i]));
    }
    return std::make_pair(lo, hi);
  };
  const auto gdi = range([](const Sample& s) { return s.gdi; });
  const auto windows = range([](const Sample& s) { return static_cast<long>(s.windows); });
  const auto ws = range([](const Sample& s) { return static_cast<long long>(s.workingSet / 1024); });
  const auto priv = range([](const Sample& s) { return static_cast<long long>(s.privateBytes / 1024); });
  std::printf("summary samples=%zu wipes=%d gdi=%ld..%ld windows=%ld..%ld working_set_kb=%lld..%lld private_kb=%lld..%lld\n",
              samples.size(), wipes, gdi.first, gdi.second, windows.first, windows.second, ws.first, ws.second,
              priv.first, priv.second);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  int rc = 2;
  if (command == "wait-window") rc = WaitWindow(argc, argv);
  else if (command == "wait-gone") rc = WaitGone(argc, argv);
  else if (command == "info") rc = Info();
  else if (command == "key") rc = Key(argc, argv);
  else if (command == "post-key") rc = PostKey(argc, argv);
  else if (command == "close") rc = Close();
  else if (command == "box") rc = Box(argc, argv);
  else if (command == "strip-track") rc = StripTrack(argc, argv);
  else if (command == "monitor") rc = Monitor(argc, argv);
  else probe::RunFormCommand(argc, argv, &rc);
  std::fflush(stdout);
  return rc;
}
