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
//   probe display off|on|dimmed [--local]
//                                    send the saver window the system's
//                                    notice of the console display's state
//                                    (WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
//                                    GUID_CONSOLE_DISPLAY_STATE), its setting
//                                    written into the saver's own memory as
//                                    the system hands it over; with --local
//                                    the probe's own pointer, to see whether
//                                    the message is carried across; prints
//                                    the send's result
//   probe session CHANGE             post WM_WTSSESSION_CHANGE to the saver
//                                    window (CHANGE: a WTS_* number, e.g. 1
//                                    console connect, 2 console disconnect)
//   probe box CAPTION [MS]           wait for a message box of that caption,
//                                    print its text and icon, press OK
//   probe strip-track [MS] [--before KEY] [--during KEY]
//                                    follow the next wipe strip down the screen;
//                                    press KEY first, or once the strip is seen
//   probe strips [MS] [--before KEY] follow every wipe strip that appears (one
//                                    per monitor at an exit) until none is left
//   probe hold MS                    keep a hidden window of its own for MS
//                                    (Wine's virtual desktop stays up while
//                                    any program has a window)
//   probe saver-running              the system's screen-saver-running flag
//                                    (SPI_GETSCREENSAVERRUNNING): running=0|1
//   probe monitors                   the monitors, the primary first
//   probe monitor SECONDS [MS]       sample the saver process's GDI objects
//                                    (and their kinds), windows and memory,
//                                    and count wipes
//   probe form-... CAPTION ...       look at and work a dialog-like window by
//                                    its caption (ProbeForm.h)
//   probe on-desktop NAME [--timeout MS] PROGRAM [ARGS...]
//                                    run PROGRAM on the desktop NAME of this
//                                    window station (made when there is none),
//                                    wait for it and exit with its exit code;
//                                    one still running after MS (120000) is
//                                    ended, and the code is 124
//   probe backdrop-info              the desktop the probe runs on, and the
//                                    backdrop window's place, styles and z-order
//   probe shot FILE                  save the screen as a 24-bit BMP (from a
//                                    desktop Wine does not show, the only view)
//   probe colours [--key KEY --strip-below Y] L,T,W,H...
//                                    for each rectangle of the screen, its most
//                                    frequent colour and how many pixels differ
//                                    from it; with --key, first post KEY to the
//                                    saver window and wait for a wipe strip whose
//                                    top is at Y or below
//
// Exit code 0 when the command did what it says, 1 when it timed out or found
// nothing, 2 on a usage error.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GdiCount.h"
#include "MemoryDc.h"
#include "ProbeForm.h"

namespace {

constexpr const char* kSaverClass = "OllindraSaver";
constexpr const char* kStripClass = "OllindraStrip";
constexpr const char* kBackdropClass = "OllindraBackdrop";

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

// The console display's state as the system reports it: the setting's GUID,
// its data's length and the DWORD itself.
struct DisplayStateSetting {
  GUID setting;
  DWORD length;
  DWORD state;
};

int Display(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string name = argv[2];
  DWORD state = 0;
  if (name == "off") state = 0;
  else if (name == "on") state = 1;
  else if (name == "dimmed") state = 2;
  else return 2;
  const bool local = argc > 3 && std::strcmp(argv[3], "--local") == 0;
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) return 1;
  const DisplayStateSetting setting{
      {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}}, sizeof(DWORD), state};
  static_assert(sizeof(DisplayStateSetting) == sizeof(GUID) + 2 * sizeof(DWORD), "the system's layout");
  void* where = const_cast<DisplayStateSetting*>(&setting);
  HANDLE process = nullptr;
  if (!local) {
    DWORD pid = 0;
    GetWindowThreadProcessId(saver, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 1;
    where = VirtualAllocEx(process, nullptr, sizeof setting, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!where || !WriteProcessMemory(process, where, &setting, sizeof setting, nullptr)) {
      CloseHandle(process);
      return 1;
    }
  }
  DWORD_PTR result = 0;
  SetLastError(0);
  const LRESULT sent = SendMessageTimeoutA(saver, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                           reinterpret_cast<LPARAM>(where), SMTO_NORMAL, 10000, &result);
  std::printf("sent=%d result=%lu error=%lu\n", sent ? 1 : 0, static_cast<unsigned long>(result),
              static_cast<unsigned long>(GetLastError()));
  if (process) {
    VirtualFreeEx(process, where, 0, MEM_RELEASE);
    CloseHandle(process);
  }
  return sent ? 0 : 1;
}

int Session(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND saver = FindWindowA(kSaverClass, nullptr);
  if (!saver) return 1;
  // WM_WTSSESSION_CHANGE: the change in wParam, the session's id in lParam.
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return PostMessageA(saver, 0x02B1, std::strtoul(argv[2], nullptr, 0), session) ? 0 : 1;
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

int Hold(int argc, char** argv) {
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "ollindra-probe hold", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) return 1;
  const DWORD ms = ParseMs(argc, argv, 2, 60000);
  const DWORD start = Now();
  while (Now() - start < ms) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
  DestroyWindow(window);
  return 0;
}

int SaverRunning() {
  BOOL running = FALSE;
  if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) {
    std::printf("the flag cannot be read\n");
    return 1;
  }
  std::printf("running=%d\n", running ? 1 : 0);
  return 0;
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
  bool steps = true, stepsOfHeight = height > 0;
  for (std::size_t i = 1; i < tops.size(); ++i) {
    if (tops[i] <= tops[i - 1] || (tops[i] - tops[i - 1]) % 10 != 0) steps = false;
    if (tops[i] <= tops[i - 1] || (height > 0 && (tops[i] - tops[i - 1]) % height != 0)) stepsOfHeight = false;
  }
  std::printf("downward_steps_of_10=%d\n", steps ? 1 : 0);
  std::printf("downward_steps_of_height=%d\n", stepsOfHeight ? 1 : 0);
  return 0;
}

// Every strip that appears from the first one on, followed until no strip
// is left: one line each, left to right, with its place when first seen,
// how far down it came, and how far while the saver window still existed.
int Strips(int argc, char** argv) {
  WORD before = 0;
  for (int i = 3; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--before") == 0) before = ParseKey(argv[i + 1]);
  if (before) PressKeyForSaver(before);
  struct Seen {
    HWND window;
    RECT first;
    long last;
    long lastWithSaver;
    bool stepsOf10;
  };
  std::vector<Seen> seen;
  auto look = [&seen] {
    int live = 0;
    const bool saver = FindWindowA(kSaverClass, nullptr) != nullptr;
    for (HWND strip = FindWindowExA(nullptr, nullptr, kStripClass, nullptr); strip;
         strip = FindWindowExA(nullptr, strip, kStripClass, nullptr)) {
      RECT r;
      if (!IsWindowVisible(strip) || !GetWindowRect(strip, &r)) continue;
      ++live;
      auto it = std::find_if(seen.begin(), seen.end(), [strip](const Seen& s) { return s.window == strip; });
      if (it == seen.end()) {
        seen.push_back(Seen{strip, r, r.top, saver ? r.top : -100000, true});
        continue;
      }
      if (r.top != it->last && (r.top < it->last || (r.top - it->last) % 10 != 0)) it->stepsOf10 = false;
      it->last = r.top;
      if (saver) it->lastWithSaver = r.top;
    }
    return live;
  };
  if (!WaitFor(ParseMs(argc, argv, 2, 10000), [&] { return look() > 0; })) {
    std::printf("no strip\n");
    return 1;
  }
  while (look() > 0) Sleep(1);
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.first.left < b.first.left; });
  std::printf("strips=%zu\n", seen.size());
  for (const Seen& s : seen)
    std::printf("strip left=%ld width=%ld height=%ld first=%ld last=%ld last_with_saver=%ld downward_steps_of_10=%d\n",
                s.first.left, s.first.right - s.first.left, s.first.bottom - s.first.top, s.first.top, s.last,
                s.lastWithSaver, s.stepsOf10 ? 1 : 0);
  return 0;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM primaryPass) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  if (primary != (primaryPass != 0)) return TRUE;
  const RECT& r = info.rcMonitor;
  std::printf("monitor %ld,%ld %ldx%ld primary=%d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
              primary ? 1 : 0);
  return TRUE;
}

int Monitors() {
  EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 1);
  EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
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

// A command line that hands each argument over as it is.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return "\"" + argument + "\"";
}

std::string ThreadDesktopName() {
  char name[256] = {};
  DWORD needed = 0;
  if (!GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name - 1, &needed))
    return "";
  return name;
}

int OnDesktop(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string name = argv[2];
  int first = 3;
  DWORD timeout = 120000;
  if (std::strcmp(argv[3], "--timeout") == 0 && argc >= 6) {
    timeout = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    first = 5;
  }
  // The desktop lives while a handle to it is open: this one, until the
  // program has ended.
  HDESK desktop = OpenDesktopA(name.c_str(), 0, FALSE, GENERIC_ALL);
  if (!desktop) desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (!desktop) {
    std::printf("cannot make the desktop %s (error %lu)\n", name.c_str(), GetLastError());
    return 2;
  }
  std::string line;
  for (int i = first; i < argc; ++i) line += (line.empty() ? "" : " ") + Quoted(argv[i]);
  std::string where = "WinSta0\\" + name;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = &where[0];
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::fflush(stdout);
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::printf("cannot start %s (error %lu)\n", line.c_str(), GetLastError());
    CloseDesktop(desktop);
    return 2;
  }
  CloseHandle(process.hThread);
  DWORD code = 124;
  if (WaitForSingleObject(process.hProcess, timeout) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    TerminateProcess(process.hProcess, 124);
  CloseHandle(process.hProcess);
  CloseDesktop(desktop);
  return static_cast<int>(code);
}

int BackdropInfo() {
  std::printf("desktop=%s\n", ThreadDesktopName().c_str());
  HWND backdrop = FindWindowA(kBackdropClass, nullptr);
  if (!backdrop) {
    std::printf("no backdrop window\n");
    return 1;
  }
  RECT r;
  GetWindowRect(backdrop, &r);
  const LONG_PTR style = GetWindowLongPtrA(backdrop, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrA(backdrop, GWL_EXSTYLE);
  // Beneath the saver window: the saver is met going up the z-order from it.
  HWND saver = FindWindowA(kSaverClass, nullptr);
  bool saverAbove = false;
  for (HWND w = GetWindow(backdrop, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) saverAbove = saverAbove || w == saver;
  std::printf("rect=%ld,%ld,%ldx%ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  std::printf("visible=%d\n", IsWindowVisible(backdrop) ? 1 : 0);
  std::printf("popup=%d\n", (style & WS_POPUP) ? 1 : 0);
  std::printf("topmost=%d\n", (exStyle & WS_EX_TOPMOST) ? 1 : 0);
  std::printf("noactivate=%d\n", (exStyle & WS_EX_NOACTIVATE) ? 1 : 0);
  std::printf("foreground=%d\n", GetForegroundWindow() == backdrop ? 1 : 0);
  std::printf("saver_above=%d\n", saverAbove ? 1 : 0);
  return 0;
}

// The screen's pixels in one rectangle, through the screen's device context.
int Colours(int argc, char** argv) {
  WORD key = 0;
  long stripBelow = -1;
  std::vector<RECT> rects;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
      key = ParseKey(argv[++i]);
    } else if (std::strcmp(argv[i], "--strip-below") == 0 && i + 1 < argc) {
      stripBelow = std::strtol(argv[++i], nullptr, 10);
    } else {
      long l = 0, t = 0, w = 0, h = 0;
      if (std::sscanf(argv[i], "%ld,%ld,%ld,%ld", &l, &t, &w, &h) != 4 || w <= 0 || h <= 0) return 2;
      rects.push_back(RECT{l, t, l + w, t + h});
    }
  }
  if (key) {
    HWND saver = FindWindowA(kSaverClass, nullptr);
    if (!saver) {
      std::printf("no saver window\n");
      return 1;
    }
    PostMessageA(saver, WM_KEYDOWN, key, 1);
  }
  if (stripBelow >= 0) {
    const bool seen = WaitFor(10000, [&] {
      HWND strip = FindWindowA(kStripClass, nullptr);
      RECT r;
      return strip && GetWindowRect(strip, &r) && r.top >= stripBelow;
    });
    if (!seen) {
      std::printf("no strip at %ld or below\n", stripBelow);
      return 1;
    }
  }
  HDC screen = GetDC(nullptr);
  for (const RECT& r : rects) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    MemoryDc copy(w, h, 0);
    BitBlt(copy.Dc(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ++counts[copy.Pixel(x, y)];
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
      if (it->second > most->second) most = it;
    std::printf("rect=%ld,%ld,%d,%d colour=%06x others=%d\n", r.left, r.top, w, h, most->first, w * h - most->second);
  }
  ReleaseDC(nullptr, screen);
  return 0;
}

int Shot(int argc, char** argv) {
  if (argc < 3) return 2;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  MemoryDc copy(w, h, 0);
  HDC screen = GetDC(nullptr);
  BitBlt(copy.Dc(), 0, 0, w, h, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  const int stride = (w * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride) * h;
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = -h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::vector<unsigned char> row(static_cast<std::size_t>(stride), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t rgb = copy.Pixel(x, y);
      row[x * 3] = static_cast<unsigned char>(rgb);
      row[x * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(rgb >> 16);
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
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
  else if (command == "display") rc = Display(argc, argv);
  else if (command == "session") rc = Session(argc, argv);
  else if (command == "box") rc = Box(argc, argv);
  else if (command == "strip-track") rc = StripTrack(argc, argv);
  else if (command == "strips") rc = Strips(argc, argv);
  else if (command == "saver-running") rc = SaverRunning();
  else if (command == "hold") rc = Hold(argc, argv);
  else if (command == "monitors") rc = Monitors();
  else if (command == "monitor") rc = Monitor(argc, argv);
  else if (command == "on-desktop") rc = OnDesktop(argc, argv);
  else if (command == "backdrop-info") rc = BackdropInfo();
  else if (command == "colours") rc = Colours(argc, argv);
  else if (command == "shot") rc = Shot(argc, argv);
  else probe::RunFormCommand(argc, argv, &rc);
  std::fflush(stdout);
  return rc;
}
