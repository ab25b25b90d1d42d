#include "platform/win32/Win32Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

#include "platform/win32/Resources.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/WindowProc.h"

namespace ollindra::win32 {

namespace {

constexpr const char* kClassName = "OllindraSettings";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
// Posted when the window is first shown: the message loop brings the main
// (saver) window forward before it dispatches anything, so the focus is
// taken back once the loop runs.
constexpr UINT kTakeFocusMessage = WM_APP + 20;
constexpr UINT_PTR kKeyPreviewId = 1;
constexpr int kFirstControlId = 100;

// Character heights in pixels (negative: the em height, not the cell).
HFONT NewFont(int pixels, int weight, const char* face) {
  return CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// Setting the position by program sends no notification (TBM_SETPOS), so the
// bar's own rule is kept here: pulled into range, OnChange only when the
// position then differs.
class Win32TrackBar final : public TrackBar {
 public:
  Win32TrackBar(HWND window, int min, int max, const ControlHandler& onChange)
      : window_(window), min_(min), max_(std::max(min, max)), onChange_(onChange) {}
  int Min() const override { return min_; }
  int Max() const override { return max_; }
  int Position() const override { return static_cast<int>(SendMessageA(window_, TBM_GETPOS, 0, 0)); }
  void SetPosition(int position) override {
    position = std::clamp(position, min_, max_);
    if (position == Position()) return;
    SendMessageA(window_, TBM_SETPOS, TRUE, position);
    if (onChange_) onChange_();
  }

 private:
  HWND window_;
  int min_, max_;
  const ControlHandler& onChange_;
};

// BM_SETCHECK sends no BN_CLICKED: OnClick is called here when the state
// changes.
class Win32CheckBox final : public CheckBox {
 public:
  Win32CheckBox(HWND window, const ControlHandler& onClick) : window_(window), onClick_(onClick) {}
  bool Checked() const override { return SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    if (checked == Checked()) return;
    SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (onClick_) onClick_();
  }

 private:
  HWND window_;
  const ControlHandler& onClick_;
};

LRESULT CALLBACK KeyPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR form) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (reinterpret_cast<Win32Form*>(form)->ControlKeyDown(control, message, wParam)) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, KeyPreviewProc, id);
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// --- The form ------------------------------------------------------------------------

Win32Form::Win32Form(HINSTANCE instance, HWND owner, Dispatcher& dispatcher, ProtectedWindows& protectedWindows,
                     const FormDesign& design, FormEvents& events)
    : instance_(instance),
      dispatcher_(dispatcher),
      protected_(protectedWindows),
      events_(events),
      border_(design.borderWidth) {
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(OLLINDRA_IDI_APP));
  RegisterWindowClass<Win32Form>(instance, kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  formFont_ = NewFont(11, FW_NORMAL, "MS Sans Serif");
  captionFont_ = NewFont(13, FW_BOLD, "Microsoft Sans Serif");

  // The client area is the design area inside the inner border.
  RECT outer{0, 0, design.designWidth + 2 * border_, design.designHeight + 2 * border_};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  window_ = CreateWindowExA(kExStyle, kClassName, design.caption.c_str(), kStyle, 0, 0, outer.right - outer.left,
                            outer.bottom - outer.top, owner, nullptr, instance, this);
  if (!window_) return;
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
  // The caption's small icon from the icon's own small image rather than the
  // large one scaled down. Shared icons: the system releases them.
  for (const auto& [which, width, height] : {std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON},
                                             std::tuple{ICON_BIG, SM_CXICON, SM_CYICON}}) {
    HANDLE image = LoadImageA(instance, MAKEINTRESOURCEA(OLLINDRA_IDI_APP), IMAGE_ICON, GetSystemMetrics(width),
                              GetSystemMetrics(height), LR_SHARED);
    if (image) SendMessageA(window_, WM_SETICON, which, reinterpret_cast<LPARAM>(image));
  }
}

Win32Form::~Win32Form() {
  if (window_) {
    protected_.Forget(window_);
    DestroyWindow(window_);
  }
  controls_.clear();
  if (formFont_) DeleteObject(formFont_);
  if (captionFont_) DeleteObject(captionFont_);
}

HWND Win32Form::NewControl(const char* className, const char* text, DWORD style, const ControlPlace& place,
                           HFONT font) {
  const int id = kFirstControlId + static_cast<int>(controls_.size());
  HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left + border_,
                                 place.top + border_, place.width, place.height, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (!control) return nullptr;
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (style & WS_TABSTOP) {
    SetWindowSubclass(control, KeyPreviewProc, kKeyPreviewId, reinterpret_cast<DWORD_PTR>(this));
    tabOrder_.push_back(control);
  }
  return control;
}

TrackBar& Win32Form::AddTrackBar(const ControlPlace& place, int min, int max, int position, ControlHandler onChange) {
  auto control = std::make_unique<Control>();
  control->handler = std::move(onChange);
  control->window = NewControl(TRACKBAR_CLASSA, "", WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, place,
                               formFont_);
  SendMessageA(control->window, TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(control->window, TBM_SETRANGEMAX, FALSE, max);
  SendMessageA(control->window, TBM_SETTICFREQ, 1, 0);
  SendMessageA(control->window, TBM_SETLINESIZE, 0, 1);
  SendMessageA(control->window, TBM_SETPAGESIZE, 0, 2);
  SendMessageA(control->window, TBM_SETPOS, TRUE, std::clamp(position, min, std::max(min, max)));
  control->bar = std::make_unique<Win32TrackBar>(control->window, min, max, control->handler);
  controls_.push_back(std::move(control));
  return *controls_.back()->bar;
}

CheckBox& Win32Form::AddCheckBox(const ControlPlace& place, const std::string& caption, bool captionLeft,
                                 ControlHandler onClick) {
  auto control = std::make_unique<Control>();
  control->handler = std::move(onClick);
  DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX;
  if (captionLeft) style |= BS_LEFTTEXT | BS_RIGHTBUTTON;
  control->window = NewControl("BUTTON", caption.c_str(), style, place, captionFont_);
  control->box = std::make_unique<Win32CheckBox>(control->window, control->handler);
  controls_.push_back(std::move(control));
  return *controls_.back()->box;
}

void Win32Form::AddButton(const ControlPlace& place, const std::string& caption, ControlHandler onClick) {
  auto control = std::make_unique<Control>();
  control->handler = std::move(onClick);
  control->window = NewControl("BUTTON", caption.c_str(), WS_TABSTOP | BS_PUSHBUTTON, place, captionFont_);
  control->pushButton = true;
  controls_.push_back(std::move(control));
}

void Win32Form::AddLabel(const ControlPlace& place, const std::string& caption) {
  auto control = std::make_unique<Control>();
  control->window = NewControl("STATIC", caption.c_str(), SS_LEFT | SS_NOPREFIX, place, captionFont_);
  controls_.push_back(std::move(control));
}

int Win32Form::Width() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.right - r.left;
}

int Win32Form::Height() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.bottom - r.top;
}

int Win32Form::Left() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.left;
}

int Win32Form::Top() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.top;
}

void Win32Form::SetPlace(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show() {
  if (!window_) return;
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  PostMessageA(window_, kTakeFocusMessage, 0, 0);
}

void Win32Form::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

bool Win32Form::Visible() const { return window_ && IsWindowVisible(window_); }

Win32Form::Control* Win32Form::Find(HWND control) {
  for (const auto& c : controls_)
    if (c->window == control) return c.get();
  return nullptr;
}

bool Win32Form::PreviewKey(WPARAM key) {
  // The answer is needed now, to decide whether the control sees the key;
  // while the gate is closed (a modal box is up) the behaviour gets it later
  // and the control gets it too.
  auto left = std::make_shared<int>(-1);
  const auto code = static_cast<std::uint16_t>(key & 0xFFFF);
  dispatcher_.CallOrDefer([this, code, left] {
    std::uint16_t k = code;
    events_.OnKeyDown(k);
    *left = k;
  });
  return *left == 0;
}

bool Win32Form::ControlKeyDown(HWND control, UINT message, WPARAM key) {
  if (PreviewKey(key)) return true;
  if (message != WM_KEYDOWN) return false;
  if (key == VK_TAB) {
    MoveFocus(control, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (key == VK_RETURN) {
    const Control* c = Find(control);
    if (c && c->pushButton) {
      SendMessageA(control, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

void Win32Form::MoveFocus(HWND from, bool backwards) {
  if (tabOrder_.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(tabOrder_.size());
  const auto it = std::find(tabOrder_.begin(), tabOrder_.end(), from);
  const std::ptrdiff_t at = it == tabOrder_.end() ? 0 : it - tabOrder_.begin();
  const std::ptrdiff_t next = ((backwards ? at - 1 : at + 1) % n + n) % n;
  SetFocus(tabOrder_[static_cast<std::size_t>(next)]);
}

void Win32Form::OnNotify(HWND control) {
  const Control* c = Find(control);
  if (!c || !c->handler) return;
  dispatcher_.CallOrDefer(c->handler);
}

// As a dialog does: the control that had the focus gets it back when the
// window is activated again.
void Win32Form::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && std::find(tabOrder_.begin(), tabOrder_.end(), focus) != tabOrder_.end()) lastFocus_ = focus;
    return;
  }
  TakeFocus();
}

void Win32Form::TakeFocus() {
  HWND target = lastFocus_ ? lastFocus_ : (tabOrder_.empty() ? window_ : tabOrder_.front());
  SetFocus(target);
}

LRESULT Win32Form::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
      // Every notification, thumb tracks and ends of track included.
      if (lParam) OnNotify(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam) OnNotify(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The form itself holds the focus only when no control can.
      if (PreviewKey(wParam)) return 0;
      break;
    case WM_CLOSE:
      dispatcher_.CallOrDefer([this] { events_.OnCloseRequest(); });
      return 0;
    case WM_ACTIVATE:
      if (!HIWORD(wParam)) {  // not while minimised
        OnActivate(wParam);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      TakeFocus();
      return 0;
    case kTakeFocusMessage:
      if (IsWindowVisible(window)) {
        SetForegroundWindow(window);
        TakeFocus();
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      // Shown, hidden, moved or resized: the snow's protected area follows.
      protected_.Update(window);
      break;
    case WM_DESTROY:
      protected_.Forget(window);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// --- The factory -----------------------------------------------------------------------

Win32FormFactory::Win32FormFactory(Win32Platform& platform) : platform_(platform) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

std::unique_ptr<FormWindow> Win32FormFactory::NewForm(const FormDesign& design, FormEvents& events) {
  return std::make_unique<Win32Form>(platform_.Instance(), platform_.AppHandle(), platform_.GetDispatcher(),
                                     platform_.Protected(), design, events);
}

}  // namespace ollindra::win32
