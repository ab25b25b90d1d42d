#include "platform/x11/FrameRateOverlay.h"

#include <string>

#include "platform/posix/EventLoop.h"

namespace ollindra::x11 {

namespace {

constexpr int kPad = 3;
// The widest text the box must hold, so a shorter one leaves no trace of a
// longer one before it.
constexpr const char* kWidest = "FPS: 0000.0";

}  // namespace

FrameRateOverlay::FrameRateOverlay(XConnection& x, RenderScreen& target)
    : x_(x), target_(target), counter_(posix::MonotonicUs()) {
  Display* dpy = x_.Dpy();
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(dpy, target_.Target(), GCGraphicsExposures, &values);
  // "fixed" is the font every X server has; without it the GC's own.
  font_ = XLoadQueryFont(dpy, "fixed");
  fontLoaded_ = font_ != nullptr;
  if (font_) XSetFont(dpy, gc_, font_->fid);
  else font_ = XQueryFont(dpy, XGContextFromGC(gc_));
  if (font_) boxWidth_ = XTextWidth(font_, kWidest, static_cast<int>(std::char_traits<char>::length(kWidest)));
  boxWidth_ += 2 * kPad;
}

FrameRateOverlay::~FrameRateOverlay() {
  Display* dpy = x_.Dpy();
  if (font_ && fontLoaded_) XFreeFont(dpy, font_);
  else if (font_) XFreeFontInfo(nullptr, font_, 1);
  XFreeGC(dpy, gc_);
}

void FrameRateOverlay::CountStep() { counter_.Step(posix::MonotonicUs()); }

void FrameRateOverlay::Draw() {
  counter_.Look(posix::MonotonicUs());
  if (!font_) return;
  Display* dpy = x_.Dpy();
  const int screen = x_.ScreenNumber();
  const int lineHeight = font_->ascent + font_->descent;
  const int boxHeight = lineHeight + 2 * kPad;
  const int top = target_.Height() - boxHeight;
  XSetForeground(dpy, gc_, BlackPixel(dpy, screen));
  XFillRectangle(dpy, target_.Target(), gc_, 0, top, static_cast<unsigned>(boxWidth_),
                 static_cast<unsigned>(boxHeight));
  const std::string text = counter_.Text();
  XSetForeground(dpy, gc_, WhitePixel(dpy, screen));
  XDrawString(dpy, target_.Target(), gc_, kPad, top + kPad + font_->ascent, text.c_str(),
              static_cast<int>(text.size()));
}

}  // namespace ollindra::x11
