/*
 * Plays the preview's two threads as two small state machines that share one clock, with RunNext
 * picking and running a single event per call. Start arms the drawing side, while input and
 * PostDestroy only queue messages, so nothing happens until AdvanceMs or AdvanceUntil drives
 * RunNext. The two sides meet in sentPaint_: ShowAndUpdate sets it, RunDrawing then parks the
 * drawing side, and RunWindow clears it, paints and sets that side's next wake time.
 */
#include "platform/sim/SimPreviewWindow.h"

#include <algorithm>

namespace ollindra::sim {

SimPreviewWindow::SimPreviewWindow(int width, int height)
    : surface_(width, height, [](int, int) { return kPreviewWindowBeneath; }), graphics_(surface_.NewGraphics()) {}

SimPreviewWindow::~SimPreviewWindow() = default;

void SimPreviewWindow::ShowAndUpdate() {
  // A window that needs no paint is shown as it is; otherwise the drawing
  // thread waits (RunDrawing) until the window's thread has painted.
  if (invalid_) sentPaint_ = true;
}

void SimPreviewWindow::Invalidate() {
  invalid_ = true;
  // Each request is recorded even when the flag is already set, so three calls before a paint
  // leave three times here but one paint.
  invalidations_.push_back(now_);
}

void SimPreviewWindow::PostDestroy() { posted_.push_back(Message::Destroy); }

bool SimPreviewWindow::MayEnd() {
  ++passwordChecks_;
  return passwordAnswer_;
}

void SimPreviewWindow::Start(PreviewWindowEvents& events) {
  if (events_) return;
  events_ = &events;
  drawing_ = Drawing::Showing;
  drawingWake_ = now_;
}

void SimPreviewWindow::PressKey() {
  if (events_ && !loopEnded_) posted_.push_back(Message::Key);
}

void SimPreviewWindow::MoveMouse() {
  if (events_ && !loopEnded_) posted_.push_back(Message::Mouse);
}

bool SimPreviewWindow::RunNext(std::uint64_t limit) {
  if (!events_ || loopEnded_) return false;
  const bool window = WindowHasWork();
  const std::uint64_t windowAt = std::max(now_, busyUntil_);
  const bool drawing = DrawingDue();
  // A tie goes to the drawing side: with its wake and the window's free moment both at 40 it runs
  // first, but with a wake at 50 and a window free at 30 the window does.
  if (drawing && drawingWake_ <= limit && (!window || drawingWake_ <= windowAt)) {
    now_ = std::max(now_, drawingWake_);
    RunDrawing();
  } else if (window && windowAt <= limit) {
    now_ = windowAt;
    RunWindow();
  } else {
    return false;
  }
  if (afterEvent) afterEvent();
  return true;
}

void SimPreviewWindow::RunDrawing() {
  switch (drawing_) {
    case Drawing::Showing:
      events_->ShowPreview();
      // Without a sent paint drawingWake_ stays as it is, so the set-up is due at this same
      // moment.
      drawing_ = sentPaint_ ? Drawing::WaitingForPaint : Drawing::SettingUp;
      break;
    case Drawing::SettingUp:
      drawingWake_ = now_ + events_->SetUpAnimation();
      drawing_ = Drawing::Rounds;
      break;
    case Drawing::Rounds:
      if (const std::optional<std::uint32_t> pause = events_->NextRound()) {
        drawingWake_ = now_ + *pause;
      } else {
        drawing_ = Drawing::Ended;
      }
      break;
    default:
      break;
  }
}

void SimPreviewWindow::RunWindow() {
  if (sentPaint_) {
    // The paint UpdateWindow asked for; its sender goes on once the paint
    // handler has returned, pause included.
    sentPaint_ = false;
    Paint();
    drawing_ = Drawing::SettingUp;
    drawingWake_ = busyUntil_;
    return;
  }
  if (!posted_.empty()) {
    const Message message = posted_.front();
    posted_.pop_front();
    switch (message) {
      case Message::Key:
        events_->OnKeyDown();
        break;
      case Message::Mouse:
        events_->OnMouse();
        break;
      case Message::Destroy:
        // The loop ends; the drawing thread is stopped wherever it waits.
        loopEnded_ = true;
        endedAt_ = now_;
        drawing_ = Drawing::Ended;
        break;
    }
    return;
  }
  Paint();
}

void SimPreviewWindow::Paint() {
  // Cleared before the handler runs, so an Invalidate made inside OnPaint survives and brings
  // another paint once the pause is over.
  invalid_ = false;
  paints_.push_back(now_);
  busyUntil_ = now_ + events_->OnPaint(graphics_.get());
}

void SimPreviewWindow::AdvanceMs(std::uint64_t ms) {
  const std::uint64_t end = now_ + ms;
  while (RunNext(end)) {
  }
  if (!loopEnded_) now_ = end;
}

bool SimPreviewWindow::AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs) {
  if (done()) return true;
  const std::uint64_t end = now_ + limitMs;
  while (RunNext(end))
    if (done()) return true;
  if (!loopEnded_) now_ = end;
  // Asked once more because the clock may just have moved to the end, and done may depend on the
  // time.
  return done();
}

}  // namespace ollindra::sim
