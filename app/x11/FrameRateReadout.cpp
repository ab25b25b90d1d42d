/*
 * Wraps an X11Platform so that a timer made through it repaints a frame-rate box after its own
 * work. NewTimer wraps the tick handler, AfterTick passes the time to the counter, and Draw paints
 * the counter's text on the inner platform's target. The font and the box's width are settled once
 * in the constructor; without a font nothing is drawn.
 */
#include "app/x11/FrameRateReadout.h"

#include <time.h>

#include <algorithm>
#include <string>

namespace ollindra::x11 {

namespace {

// Counts from a clock that setting the system's time does not make jump, so intervals stay true.
std::uint64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

constexpr int kPad = 3;
// The widest text the box must hold, so a shorter one leaves no trace of a
// longer one before it.
constexpr const char* kWidest = "FPS: 0000.0";

}  // namespace

FrameRatePlatform::FrameRatePlatform(XConnection& x, X11Platform& inner)
    : x_(x), inner_(inner), counter_(MonotonicUs()) {
  Display* dpy = x_.Dpy();
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(dpy, inner_.Target(), GCGraphicsExposures, &values);
  // "fixed" is the font every X server has; without it the GC's own.
  font_ = XLoadQueryFont(dpy, "fixed");
  fontLoaded_ = font_ != nullptr;
  if (font_) XSetFont(dpy, gc_, font_->fid);
  else font_ = XQueryFont(dpy, XGContextFromGC(gc_));
  if (font_) boxWidth_ = XTextWidth(font_, kWidest, static_cast<int>(std::char_traits<char>::length(kWidest)));
  boxWidth_ += 2 * kPad;
}

FrameRatePlatform::~FrameRatePlatform() {
  Display* dpy = x_.Dpy();
  // The fallback font was never opened here, so only its metrics are freed; the null stands for
  // the absent list of names.
  if (font_ && fontLoaded_) XFreeFont(dpy, font_);
  else if (font_) XFreeFontInfo(nullptr, font_, 1);
  XFreeGC(dpy, gc_);
}

// The flag is captured by value, so only the first timer counts as the snow's. The handler runs
// before AfterTick so that the box lands on top of what it drew. It also holds `this`: the
// platform must outlive its timers.
std::unique_ptr<Timer> FrameRatePlatform::NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
  const bool snow = !snowTimerMade_;
  snowTimerMade_ = true;
  return inner_.NewTimer(intervalMs, [this, snow, onTick = std::move(onTick)] {
    onTick();
    AfterTick(snow);
  });
}

void FrameRatePlatform::AfterTick(bool snowStep) {
  const std::uint64_t now = MonotonicUs();
  if (snowStep) counter_.Step(now);
  else counter_.Look(now);
  Draw();
}

void FrameRatePlatform::Draw() {
  if (!font_) return;
  Display* dpy = x_.Dpy();
  const int screen = x_.ScreenNumber();
  // With an ascent of 11 and a descent of 2 the box is 13 + 6 = 19 high; on a screen 600 high its
  // top is 581 and the text's baseline 595.
  const int lineHeight = font_->ascent + font_->descent;
  const int boxHeight = lineHeight + 2 * kPad;
  const int top = inner_.GetScreen().Height() - boxHeight;
  XSetForeground(dpy, gc_, BlackPixel(dpy, screen));
  XFillRectangle(dpy, inner_.Target(), gc_, 0, top, static_cast<unsigned>(boxWidth_),
                 static_cast<unsigned>(boxHeight));
  const std::string text = counter_.Text();
  XSetForeground(dpy, gc_, WhitePixel(dpy, screen));
  XDrawString(dpy, inner_.Target(), gc_, kPad, top + kPad + font_->ascent, text.c_str(),
              static_cast<int>(text.size()));
}

}  // namespace ollindra::x11
