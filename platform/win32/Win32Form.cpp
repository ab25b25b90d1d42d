#include "platform/win32/Win32Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "platform/win32/Resources.h"
#include "platform/win32/Win32Keys.h"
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
// Messages of per-monitor DPI awareness, not in every SDK's headers.
constexpr UINT kDpiChangedMessage = 0x02E0;        // WM_DPICHANGED
constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;  // WM_GETDPISCALEDSIZE
// The fonts' character heights at 96 DPI, in pixels.
constexpr int kFormFontHeight = 11;
constexpr int kCaptionFontHeight = 13;

// Character heights in pixels (negative: the em height, not the cell).
HFONT NewFont(int pixels, int weight, const char* face) {
  return CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// An entry point of user32 that older systems lack, looked up when needed.
template <class Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  // Through void*: a FARPROC is a different function type.
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// The window's DPI where the system tells it per window (Windows 10 1607 and
// later), else the screen's.
int DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  if (auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow"))
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kDesignDpi;
}

// AdjustWindowRectEx at a given DPI where the system has it; older systems
// have one DPI for everything and the plain call gives it.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  if (auto adjust = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi"))
    if (adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

void MoveControl(HWND control, const PixelRect& place) {
  if (control) MoveWindow(control, place.left, place.top, place.width, place.height, TRUE);
}

// Setting the position by program sends no notification (TBM_SETPOS), so the
// bar's own rule is kept here: pulled into range, OnChange only when the
// position then differs.
class Win32TrackBar final : public TrackBar {
 public:
  Win32TrackBar(HWND window, HWND readout, int min, int max, const ControlHandler& onChange)
      : window_(window), readout_(readout), min_(min), max_(std::max(min, max)), onChange_(onChange) {}
  bool Made() const override { return window_ != nullptr; }
  int Min() const override { return min_; }
  int Max() const override { return max_; }
  int Position() const override { return static_cast<int>(SendMessageA(window_, TBM_GETPOS, 0, 0)); }
  void SetPosition(int position) override {
    // No bar: its position would read 0, and a change to it would hand
    // that 0 on as the user's choice.
    if (!window_) return;
    position = std::clamp(position, min_, max_);
    if (position == Position()) return;
    SendMessageA(window_, TBM_SETPOS, TRUE, position);
    if (onChange_) onChange_();
  }
  // The text changes (and the read-out repaints) only when the number does.
  void ShowValue(int value) override {
    std::string text = std::to_string(value);
    if (text == shown_) return;
    shown_ = std::move(text);
    if (readout_) SetWindowTextA(readout_, shown_.c_str());
  }

 private:
  HWND window_;
  HWND readout_;
  int min_, max_;
  const ControlHandler& onChange_;
  std::string shown_;
};

// BM_SETCHECK sends no BN_CLICKED: OnClick is called here when the state
// changes.
class Win32CheckBox final : public CheckBox {
 public:
  Win32CheckBox(HWND window, const ControlHandler& onClick) : window_(window), onClick_(onClick) {}
  bool Made() const override { return window_ != nullptr; }
  bool Checked() const override { return SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    if (!window_ || checked == Checked()) return;
    SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (onClick_) onClick_();
  }

 private:
  HWND window_;
  const ControlHandler& onClick_;
};

// A window procedure too, so a boundary (platform/win32/Boundary.h).
LRESULT CALLBACK KeyPreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR form) noexcept {
  try {
    switch (message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (reinterpret_cast<Win32Form*>(form)->ControlKeyDown(control, message, wParam)) return 0;
        break;
      case WM_NCDESTROY:
        RemoveWindowSubclass(control, KeyPreviewProc, id);
        break;
    }
  } catch (...) {
    ReportCaughtInWindow(control, message);
    return 0;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// --- The form ------------------------------------------------------------------------

Win32Form::Fonts::Fonts(int dpi)
    : form(NewFont(ScaleToDpi(kFormFontHeight, dpi), FW_NORMAL, "MS Sans Serif")),
      caption(NewFont(ScaleToDpi(kCaptionFontHeight, dpi), FW_BOLD, "Microsoft Sans Serif")) {}

Win32Form::Fonts::~Fonts() {
  if (form) DeleteObject(form);
  if (caption) DeleteObject(caption);
}

Win32Form::Win32Form(HINSTANCE instance, HWND owner, Dispatcher& dispatcher, ProtectedWindows& protectedWindows,
                     const FormDesign& design, FormEvents& events)
    : instance_(instance), dispatcher_(dispatcher), protected_(protectedWindows), events_(events), design_(design) {
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(OLLINDRA_IDI_APP));
  RegisterWindowClass<Win32Form>(instance, kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  // Made without a size: the size depends on the window's DPI, known once
  // the window exists.
  window_ = CreateWindowExA(kExStyle, kClassName, design.caption.c_str(), kStyle, 0, 0, 0, 0, owner, nullptr,
                            instance, this);
  if (!window_) return;
  dpi_ = ClampDpi(DpiOf(window_));
  fonts_ = std::make_unique<Fonts>(dpi_);
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->form), FALSE);
  ApplyLayout(true);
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
  fonts_.reset();
}

Win32Form::Control& Win32Form::NewControl(ControlKind kind, const char* className, const std::string& text,
                                          DWORD style, const PixelRect& design) {
  auto owned = std::make_unique<Control>();
  Control& control = *owned;
  controls_.push_back(std::move(owned));
  control.kind = kind;
  control.design = design;
  control.text = text;
  if (!window_) return control;
  const int id = kFirstControlId + static_cast<int>(controls_.size()) - 1;
  // The caption only for controls that show it: a track bar's text is the
  // widest value its read-out shows.
  const char* caption = kind == ControlKind::Slider ? "" : text.c_str();
  control.window = CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (!control.window) return control;
  SetWindowPos(control.window, lastDesigned_ ? lastDesigned_ : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  lastDesigned_ = control.window;
  SendMessageA(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control, *fonts_)), FALSE);
  if (style & WS_TABSTOP) {
    SetWindowSubclass(control.window, KeyPreviewProc, kKeyPreviewId, reinterpret_cast<DWORD_PTR>(this));
    tabOrder_.push_back(control.window);
  }
  if (kind == ControlKind::Slider) {
    control.readout = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX,
                                      0, 0, 0, 0, window_, nullptr, instance_, nullptr);
    if (control.readout)
      SendMessageA(control.readout, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->caption), FALSE);
  }
  control.textSize = Measure(control, *fonts_);
  return control;
}

TrackBar& Win32Form::AddTrackBar(const PixelRect& place, int min, int max, int position, ControlHandler onChange) {
  max = std::max(min, max);
  // The read-out's widest text among the numbers it may show.
  std::string widest;
  for (const int value : {min, max}) {
    const std::string text = std::to_string(value);
    if (text.size() > widest.size()) widest = text;
  }
  widest.assign(widest.size(), '0');
  Control& control = NewControl(ControlKind::Slider, TRACKBAR_CLASSA, widest,
                                WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH, place);
  control.handler = std::move(onChange);
  SendMessageA(control.window, TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(control.window, TBM_SETRANGEMAX, FALSE, max);
  SendMessageA(control.window, TBM_SETTICFREQ, 1, 0);
  SendMessageA(control.window, TBM_SETLINESIZE, 0, 1);
  SendMessageA(control.window, TBM_SETPAGESIZE, 0, 2);
  SendMessageA(control.window, TBM_SETPOS, TRUE, std::clamp(position, min, max));
  control.bar = std::make_unique<Win32TrackBar>(control.window, control.readout, min, max, control.handler);
  ApplyLayout(true);
  return *control.bar;
}

CheckBox& Win32Form::AddCheckBox(const PixelRect& place, const std::string& caption, bool captionLeft,
                                 ControlHandler onClick) {
  DWORD style = WS_TABSTOP | BS_AUTOCHECKBOX;
  if (captionLeft) style |= BS_LEFTTEXT | BS_RIGHTBUTTON;
  Control& control = NewControl(ControlKind::CheckBox, "BUTTON", caption, style, place);
  control.handler = std::move(onClick);
  control.box = std::make_unique<Win32CheckBox>(control.window, control.handler);
  ApplyLayout(true);
  return *control.box;
}

void Win32Form::AddButton(const PixelRect& place, const std::string& caption, ControlHandler onClick) {
  Control& control = NewControl(ControlKind::Button, "BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, place);
  control.handler = std::move(onClick);
  control.pushButton = true;
  ApplyLayout(true);
}

void Win32Form::AddLabel(const PixelRect& place, const std::string& caption) {
  NewControl(ControlKind::Label, "STATIC", caption, SS_LEFT | SS_NOPREFIX, place);
  ApplyLayout(true);
}

HFONT Win32Form::FontOf(const Control& control, const Fonts& fonts) const {
  return control.kind == ControlKind::Slider ? fonts.form : fonts.caption;
}

SIZE Win32Form::Measure(const Control& control, const Fonts& fonts) const {
  SIZE size{};
  if (control.text.empty() || !window_) return size;
  HDC dc = GetDC(window_);
  if (!dc) return size;
  // A track bar's text is its read-out's, in the captions' font.
  HGDIOBJ old = SelectObject(dc, fonts.caption);
  GetTextExtentPoint32A(dc, control.text.c_str(), static_cast<int>(control.text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return size;
}

FormLayout Win32Form::Layout(int dpi, const Fonts& fonts) const {
  std::vector<FormControlInput> inputs;
  inputs.reserve(controls_.size());
  for (const auto& c : controls_) {
    const SIZE text = &fonts == fonts_.get() ? c->textSize : Measure(*c, fonts);
    inputs.push_back({c->kind, c->design, static_cast<int>(text.cx), static_cast<int>(text.cy)});
  }
  return LayOutForm(design_, inputs, dpi);
}

SIZE Win32Form::WindowSize(const FormLayout& layout, int dpi) const {
  RECT outer{0, 0, layout.clientWidth, layout.clientHeight};
  AdjustForDpi(outer, kStyle, kExStyle, dpi);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Form::ApplyLayout(bool resizeWindow) {
  if (!window_ || !fonts_) return;
  const FormLayout layout = Layout(dpi_, *fonts_);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& c = *controls_[i];
    MoveControl(c.window, layout.controls[i].place);
    MoveControl(c.readout, layout.controls[i].readout);
    if (c.kind == ControlKind::Slider && c.window)
      SendMessageA(c.window, TBM_SETTHUMBLENGTH, ScaleToDpi(kThumbLength, dpi_), 0);
  }
  if (!resizeWindow) return;
  const SIZE size = WindowSize(layout, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Windows asks for the size at the new DPI before it moves the window there:
// the layout's own, so the rectangle WM_DPICHANGED suggests is the one the
// controls need.
bool Win32Form::OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam) {
  auto* size = reinterpret_cast<SIZE*>(lParam);
  if (!size || !window_) return false;
  const int dpi = ClampDpi(static_cast<int>(LOWORD(wParam)));
  const Fonts fonts(dpi);
  *size = WindowSize(Layout(dpi, fonts), dpi);
  scaledSizeAnswered_ = true;
  return true;
}

void Win32Form::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  dpi_ = ClampDpi(static_cast<int>(LOWORD(wParam)));
  auto fonts = std::make_unique<Fonts>(dpi_);
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->form), FALSE);
  for (const auto& c : controls_) {
    if (c->window) SendMessageA(c->window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(*c, *fonts)), TRUE);
    if (c->readout) SendMessageA(c->readout, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->caption), TRUE);
  }
  // The old fonts go once no control uses them.
  fonts_ = std::move(fonts);
  for (const auto& c : controls_) c->textSize = Measure(*c, *fonts_);
  // The suggested rectangle fits the layout only when Windows asked for our
  // size first; systems that do not ask (before Windows 10 1703) suggest the
  // old size scaled by the ratio of the DPIs, which rounds the non-client
  // parts differently and may cut off the bottom row. Then the place is
  // taken and the size is our own for the new DPI.
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    SIZE size{suggested->right - suggested->left, suggested->bottom - suggested->top};
    if (!scaledSizeAnswered_) size = WindowSize(Layout(dpi_, *fonts_), dpi_);
    SetWindowPos(window_, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  scaledSizeAnswered_ = false;
  ApplyLayout(false);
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
  auto consumed = std::make_shared<bool>(false);
  const Key pressed = KeyOfVirtualKey(key);
  dispatcher_.CallOrDefer([this, pressed, consumed] { *consumed = events_.OnKeyDown(pressed); });
  return *consumed;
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
    case kGetDpiScaledSizeMessage:
      if (OnGetDpiScaledSize(wParam, lParam)) return TRUE;
      break;
    case kDpiChangedMessage:
      OnDpiChanged(wParam, lParam);
      return 0;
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
  auto form = std::make_unique<Win32Form>(platform_.Instance(), platform_.AppHandle(), platform_.GetDispatcher(),
                                          platform_.Protected(), design, events);
  if (!form->Window()) return nullptr;
  return form;
}

}  // namespace ollindra::win32
