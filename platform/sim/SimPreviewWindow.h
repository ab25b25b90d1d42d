// Preview mode on a virtual clock: the preview's window with an in-memory
// surface, and its two threads run one event at a time in time order, so a
// run from the same seed is always the same and its pacing can be asserted
// to the millisecond.
//
// The model, after the real window system:
// - The window is created visible, so it needs a paint from the start. The
//   drawing thread starts at the moment Start is called, before the window's
//   thread looks at its first message.
// - The window's thread, whenever it is free, takes first a paint that the
//   drawing thread is waiting for (UpdateWindow sends it), then the posted
//   messages in order (keys, mouse input, WM_DESTROY), and only then, when
//   the window needs one, an ordinary paint. A paint validates the window and
//   keeps the thread busy for the pause the paint returns; messages posted
//   meanwhile wait, and repaint requests merge.
// - The drawing thread runs its set-up and rounds at the times their pauses
//   give. ShowAndUpdate on a window that needs a paint holds it until the
//   window's thread has done that paint and its pause.
// - At the same moment the drawing thread goes first.
// - WM_DESTROY ends the message loop: nothing runs after it, and the drawing
//   thread is stopped where it waits, as on Windows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PreviewHost.h"
#include "platform/sim/MemoryScreen.h"

namespace ollindra::sim {

// What a new window shows before its first paint.
constexpr Argb kPreviewWindowBeneath = MakeArgb(255, 0, 0, 0);

class SimPreviewWindow final : public PreviewHost {
 public:
  // A window of width x height (negative sides count as 0).
  SimPreviewWindow(int width, int height);
  ~SimPreviewWindow() override;
  SimPreviewWindow(const SimPreviewWindow&) = delete;
  SimPreviewWindow& operator=(const SimPreviewWindow&) = delete;

  // --- PreviewHost ------------------------------------------------------------
  PixelRect Size() override { return {0, 0, surface_.Width(), surface_.Height()}; }
  void ShowAndUpdate() override;
  void Invalidate() override;
  void PostDestroy() override;
  std::uint64_t ClockSeed() override { return clockSeed_; }
  std::unique_ptr<Bitmap> NewBitmap(int width, int height) override { return surface_.NewBitmap(width, height); }
  bool MayEnd() override;

  // --- Running ------------------------------------------------------------------
  // The window exists and its drawing thread starts now; events must outlive
  // the run. Once only.
  void Start(PreviewWindowEvents& events);
  std::uint64_t NowMs() const { return now_; }
  // Moves the clock on by ms, running every event that falls due on the way;
  // stops early, with the clock at that moment, when the loop ends.
  void AdvanceMs(std::uint64_t ms);
  // Moves the clock on event by event until done() holds after an event, the
  // loop ends, or limitMs pass; true when done() held.
  bool AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs);
  void SetClockSeed(std::uint64_t seed) { clockSeed_ = seed; }
  // The password check's answer (true: the preview may end).
  void SetPasswordAnswer(bool mayEnd) { passwordAnswer_ = mayEnd; }
  // Runs after every event of either thread.
  std::function<void()> afterEvent;

  // --- Input, posted to the window now ------------------------------------------------
  void PressKey();
  void MoveMouse();

  // --- What happened --------------------------------------------------------------------
  bool LoopEnded() const { return loopEnded_; }
  std::optional<std::uint64_t> EndedAtMs() const { return endedAt_; }
  // The drawing thread has left its loop (or was stopped with the loop).
  bool DrawingThreadEnded() const { return drawing_ == Drawing::Ended; }
  // The moments of every paint the window's thread made, and of every
  // repaint request, in order.
  const std::vector<std::uint64_t>& PaintTimes() const { return paints_; }
  const std::vector<std::uint64_t>& InvalidateTimes() const { return invalidations_; }
  int PasswordChecks() const { return passwordChecks_; }
  // What the window shows.
  const MemoryScreen& Surface() const { return surface_; }

 private:
  enum class Drawing { NotStarted, Showing, WaitingForPaint, SettingUp, Rounds, Ended };
  enum class Message { Key, Mouse, Destroy };

  bool WindowHasWork() const { return sentPaint_ || !posted_.empty() || invalid_; }
  bool DrawingDue() const {
    return drawing_ == Drawing::Showing || drawing_ == Drawing::SettingUp || drawing_ == Drawing::Rounds;
  }
  // Runs the next event due at or before limit; false when there is none or
  // the loop has ended.
  bool RunNext(std::uint64_t limit);
  void RunDrawing();
  void RunWindow();
  void Paint();

  MemoryScreen surface_;
  std::unique_ptr<Graphics> graphics_;
  PreviewWindowEvents* events_ = nullptr;
  std::uint64_t now_ = 0;
  std::uint64_t clockSeed_ = 1;
  bool passwordAnswer_ = true;

  // The window's thread.
  bool invalid_ = true;  // created visible
  bool sentPaint_ = false;
  std::deque<Message> posted_;
  std::uint64_t busyUntil_ = 0;
  bool loopEnded_ = false;
  std::optional<std::uint64_t> endedAt_;

  // The drawing thread.
  Drawing drawing_ = Drawing::NotStarted;
  std::uint64_t drawingWake_ = 0;

  std::vector<std::uint64_t> paints_;
  std::vector<std::uint64_t> invalidations_;
  int passwordChecks_ = 0;
};

}  // namespace ollindra::sim
