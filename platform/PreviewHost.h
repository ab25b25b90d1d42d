// The window system as preview mode uses it: one small window and two
// threads. The window's thread runs the message loop and hands paints, keys
// and mouse input to the preview's behaviour; the drawing thread runs the
// behaviour's set-up and then its rounds, sleeping between them for as long
// as each round says. platform/win32 implements it with a real window, a
// real thread and real sleeps; platform/sim runs both threads on one virtual
// clock, interleaved deterministically.
//
// Nothing in the behaviour sleeps or reads a clock: every call that would be
// followed by a sleep returns the pause instead, and the platform pauses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Surface.h"

namespace ollindra {

// What the preview's behaviour asks of its window and the system. Each call
// says which thread makes it.
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;

  // --- Drawing thread --------------------------------------------------------
  // The window's size, from its window rectangle, as a rectangle at (0, 0).
  virtual PixelRect Size() = 0;
  // Shows the window and has it painted at once (ShowWindow, UpdateWindow):
  // when the window needs a paint, the window's thread does it, and this
  // returns only after that paint and the pause that follows it.
  virtual void ShowAndUpdate() = 0;
  // The whole window needs a repaint, without erasing (InvalidateRect). The
  // window's thread paints it when it is free; requests in between merge.
  virtual void Invalidate() = 0;
  // Posts WM_DESTROY to the window; the window's thread answers it by ending
  // the message loop, which ends preview mode.
  virtual void PostDestroy() = 0;
  // A seed for the random generator taken from the clock (the time of day on
  // Windows; a fixed, settable value in the simulation).
  virtual std::uint64_t ClockSeed() = 0;
  // A width x height 32-bit ARGB bitmap, every pixel 0, that the window's
  // graphics can draw; null when none can be made.
  virtual std::unique_ptr<Bitmap> NewBitmap(int width, int height) = 0;

  // --- Window's thread -------------------------------------------------------
  // The system's screen-saver password check: true when the preview may end
  // (no password in use, or it was verified), false when it must go on.
  virtual bool MayEnd() = 0;
};

// What the window's thread and the drawing thread call in the preview's
// behaviour.
class PreviewWindowEvents {
 public:
  virtual ~PreviewWindowEvents() = default;

  // --- Window's thread, one message at a time -------------------------------
  // A paint request. target draws on the window; null when the system gave
  // no device context. Returns the pause the window's thread then takes
  // before it looks at its next message.
  virtual std::uint32_t OnPaint(Graphics* target) = 0;
  virtual void OnKeyDown() = 0;
  // Any mouse move or button press.
  virtual void OnMouse() = 0;

  // --- Drawing thread, in this order ----------------------------------------
  // The thread's body is cut where it waits, so a platform without real
  // threads can run it: ShowPreview ends with ShowAndUpdate, which waits for
  // the window's thread.
  virtual void ShowPreview() = 0;
  // Returns the pause before the first NextRound.
  virtual std::uint32_t SetUpAnimation() = 0;
  // After each pause: the next pause, or nothing when the thread is done.
  // The platform stops calling it once the message loop has ended.
  virtual std::optional<std::uint32_t> NextRound() = 0;
};

}  // namespace ollindra
