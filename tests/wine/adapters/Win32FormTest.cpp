// The real settings-style form in its own process: laid out for the
// window's DPI with the captions measured in their real font, each track
// bar with its read-out, and laid out anew when Windows moves it to a
// monitor of another scale (WM_GETDPISCALEDSIZE, then WM_DPICHANGED).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/FormLayout.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32Platform.h"

namespace ollindra::win32 {
namespace {

struct NoEvents final : FormEvents {
  bool OnKeyDown(Key) override { return false; }
  void OnCloseRequest() override {}
};

PixelRect PlaceOf(HWND form, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string TextOf(HWND window) {
  char text[64] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void ExpectPlace(const PixelRect& actual, const PixelRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
}

class Win32FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<Win32Platform>(GetModuleHandleA(nullptr));
    forms_ = std::make_unique<Win32FormFactory>(*platform_);
    FormDesign design;
    design.caption = "Form test";
    design.designWidth = 200;
    design.designHeight = 60;
    design.borderWidth = 8;
    owned_ = forms_->NewForm(design, events_);
    form_ = static_cast<Win32Form*>(owned_.get());
    bar_ = &form_->AddTrackBar({0, 25, 180, 12}, 0, 50, 7, nullptr);
    form_->AddLabel({8, 0, 34, 20}, "Size");
  }
  void TearDown() override {
    owned_.reset();
    forms_.reset();
    platform_.reset();
  }
  // The children in z-order: the track bar, the label, then the read-out.
  HWND Child(int n) const {
    HWND c = GetWindow(form_->Window(), GW_CHILD);
    while (c && n-- > 0) c = GetWindow(c, GW_HWNDNEXT);
    return c;
  }
  PixelRect Client() const {
    RECT r{};
    GetClientRect(form_->Window(), &r);
    return {0, 0, r.right, r.bottom};
  }

  NoEvents events_;
  std::unique_ptr<Win32Platform> platform_;
  std::unique_ptr<Win32FormFactory> forms_;
  std::unique_ptr<FormWindow> owned_;
  Win32Form* form_ = nullptr;
  TrackBar* bar_ = nullptr;
};

TEST_F(Win32FormTest, LaidOutForTheWindowsDpiWithAReadOutBesideTheBar) {
  ASSERT_NE(form_->Window(), nullptr);
  const int dpi = form_->Dpi();
  // The bar at its scaled place, as high as its thumb needs.
  ExpectPlace(PlaceOf(form_->Window(), Child(0)),
              {ScaleToDpi(8, dpi), ScaleToDpi(33, dpi), ScaleToDpi(188, dpi) - ScaleToDpi(8, dpi),
               ScaleToDpi(59, dpi) - ScaleToDpi(33, dpi)});
  EXPECT_EQ(TextOf(Child(1)), "Size");
  // The read-out comes after the design's controls and stands right of the bar.
  HWND readout = Child(2);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(PlaceOf(form_->Window(), readout).left, ScaleToDpi(188, dpi));
  EXPECT_EQ(TextOf(readout), "");
  bar_->ShowValue(42);
  EXPECT_EQ(TextOf(readout), "42");
  EXPECT_EQ(bar_->Position(), 7);  // showing a value does not move the bar
  // The client area holds the read-out and the border right of it.
  EXPECT_EQ(Client().width, ScaleToDpi(208, dpi) + ScaleToDpi(8, dpi));
  EXPECT_EQ(Client().height, ScaleToDpi(76, dpi));
}

// Moved to a monitor at 200 %: asked first, the form names the outer size
// its layout needs there; then it takes the rectangle Windows suggests and
// lays its controls out for that scale.
TEST_F(Win32FormTest, AnotherMonitorsScaleLaysItOutAgain) {
  SIZE asked{};
  ASSERT_TRUE(SendMessageA(form_->Window(), 0x02E4 /* WM_GETDPISCALEDSIZE */, 192, reinterpret_cast<LPARAM>(&asked)));
  RECT suggested{40, 30, 40 + asked.cx, 30 + asked.cy};
  SendMessageA(form_->Window(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form_->Dpi(), 192);
  RECT now{};
  GetWindowRect(form_->Window(), &now);
  EXPECT_EQ(now.left, 40);
  EXPECT_EQ(now.top, 30);
  EXPECT_EQ(now.right - now.left, asked.cx);
  EXPECT_EQ(now.bottom - now.top, asked.cy);
  ExpectPlace(PlaceOf(form_->Window(), Child(0)), {16, 66, 360, 52});
  ExpectPlace(PlaceOf(form_->Window(), Child(2)), {376, 66, 40, 42});
  const PixelRect label = PlaceOf(form_->Window(), Child(1));
  EXPECT_EQ(label.left, 32);
  EXPECT_EQ(label.top, 16);
  EXPECT_GE(label.width, 68);
  // At least the layout's client area: Wine reckons the caption at the new
  // DPI taller than the one it draws (its frames do not scale per window),
  // so the client area it leaves may be taller than asked.
  EXPECT_GE(Client().width, 432);
  EXPECT_GE(Client().height, 152);
}

// Systems that send WM_DPICHANGED without asking WM_GETDPISCALEDSIZE first
// suggest the old size scaled, which may be too small for the layout: the
// form keeps the suggested place and takes its own size for the new scale,
// both ways (to 200 %, and back to 100 % from there).
TEST_F(Win32FormTest, UnaskedScaleChangeTakesItsOwnSize) {
  const int startDpi = form_->Dpi();
  RECT start{};
  GetWindowRect(form_->Window(), &start);
  struct Case {
    int dpi;
    int left, top;
  };
  for (const Case c : {Case{192, 40, 30}, Case{startDpi, 60, 50}}) {
    SCOPED_TRACE(c.dpi);
    // Too short by 15 pixels and too narrow by 3.
    RECT before{};
    GetWindowRect(form_->Window(), &before);
    const int scaledWidth = MulDiv(before.right - before.left, c.dpi, form_->Dpi());
    const int scaledHeight = MulDiv(before.bottom - before.top, c.dpi, form_->Dpi());
    RECT suggested{c.left, c.top, c.left + scaledWidth - 3, c.top + scaledHeight - 15};
    SendMessageA(form_->Window(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(c.dpi, c.dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form_->Dpi(), c.dpi);
    RECT now{};
    GetWindowRect(form_->Window(), &now);
    EXPECT_EQ(now.left, c.left);
    EXPECT_EQ(now.top, c.top);
    // The size the form names for this scale when asked.
    SIZE own{};
    ASSERT_TRUE(SendMessageA(form_->Window(), 0x02E4 /* WM_GETDPISCALEDSIZE */, c.dpi, reinterpret_cast<LPARAM>(&own)));
    EXPECT_EQ(now.right - now.left, own.cx);
    EXPECT_EQ(now.bottom - now.top, own.cy);
    EXPECT_GT(now.bottom - now.top, suggested.bottom - suggested.top);
    // The layout for this scale fits inside.
    const PixelRect bar = PlaceOf(form_->Window(), Child(0));
    EXPECT_EQ(bar.top, ScaleToDpi(33, c.dpi));
    EXPECT_LE(bar.top + bar.height, Client().height);
    // An answered question makes the next suggestion count as it stands.
    RECT asked{c.left, c.top, c.left + own.cx, c.top + own.cy};
    SendMessageA(form_->Window(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(c.dpi, c.dpi),
                 reinterpret_cast<LPARAM>(&asked));
  }
  // Back at the start's scale, the start's size.
  RECT end{};
  GetWindowRect(form_->Window(), &end);
  EXPECT_EQ(end.right - end.left, start.right - start.left);
  EXPECT_EQ(end.bottom - end.top, start.bottom - start.top);
}

// A form whose window the system refuses (here: an owner that is no
// window): its controls are not made either, and setting them by program
// fires nothing. Before, a missing bar read 0 and handed it on as the
// user's choice, and the settings took it.
TEST_F(Win32FormTest, ControlsOfAFormWithoutAWindowAreNotMadeAndFireNothing) {
  FormDesign design;
  design.caption = "Refused";
  design.designWidth = 200;
  design.designHeight = 60;
  Win32Form refused(GetModuleHandleA(nullptr), reinterpret_cast<HWND>(0x7FFF0000), platform_->GetDispatcher(),
                    platform_->Protected(), design, events_);
  ASSERT_EQ(refused.Window(), nullptr);
  int changes = 0, clicks = 0;
  TrackBar& bar = refused.AddTrackBar({0, 25, 180, 12}, 1, 10, 1, [&] { ++changes; });
  CheckBox& box = refused.AddCheckBox({0, 45, 100, 15}, "Box", false, [&] { ++clicks; });
  EXPECT_FALSE(bar.Made());
  EXPECT_FALSE(box.Made());
  EXPECT_TRUE(bar_->Made());
  bar.SetPosition(7);
  box.SetChecked(true);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace ollindra::win32
