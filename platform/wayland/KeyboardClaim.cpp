/*
 * Works out from focus events and their times whether something else holds the keyboard. Events
 * that can leave it on none of our surfaces restart the grace through Expect, DecidesAtUs turns
 * that into a deadline, and Answered sets taken_, which lasts until Entered clears it.
 */
#include "platform/wayland/KeyboardClaim.h"

#include <algorithm>

namespace ollindra::wayland {

void KeyboardClaim::KeyboardAdded(Id keyboard, std::uint64_t nowUs) {
  keyboards_[keyboard];
  Expect(nowUs);
}

void KeyboardClaim::KeyboardRemoved(Id keyboard, std::uint64_t nowUs) {
  keyboards_.erase(keyboard);
  Expect(nowUs);
}

void KeyboardClaim::Entered(Id keyboard, Id surface) {
  if (!surface) return;
  Keyboard& k = keyboards_[keyboard];
  // Leaving A and entering A again is a bounce; leaving A and entering B is not.
  if (surface == k.left) bounced_ = true;
  k.on = surface;
  k.left = nullptr;
  taken_ = false;
  expectedSinceUs_.reset();
}

void KeyboardClaim::Left(Id keyboard, std::uint64_t nowUs) {
  Keyboard& k = keyboards_[keyboard];
  // A second leave in a row finds no surface and must not wipe the one remembered.
  if (k.on) k.left = k.on;
  k.on = nullptr;
  Expect(nowUs);
}

void KeyboardClaim::SurfaceShown(std::uint64_t nowUs) { Expect(nowUs); }

void KeyboardClaim::SurfaceRemoved(Id surface, std::uint64_t nowUs) {
  for (auto& [id, k] : keyboards_) {
    if (k.on == surface) k.on = nullptr;
    if (k.left == surface) k.left = nullptr;
  }
  Expect(nowUs);
}

void KeyboardClaim::LockShown(bool shown) {
  if (locked_ && !shown) unlocked_ = true;
  locked_ = shown;
}

bool KeyboardClaim::Held() const {
  return std::any_of(keyboards_.begin(), keyboards_.end(), [](const auto& k) { return k.second.on != nullptr; });
}

void KeyboardClaim::Expect(std::uint64_t nowUs) {
  if (!Held()) expectedSinceUs_ = nowUs;
}

bool KeyboardClaim::Overdue(std::uint64_t nowUs) const {
  const std::optional<std::uint64_t> at = DecidesAtUs();
  return at && nowUs >= *at;
}

// Judged by when the question was asked: with a grace begun at 1000000, one asked at 1400000 is
// ignored however late its answer, and one asked at 1500000 counts.
void KeyboardClaim::Answered(std::uint64_t askedAtUs) {
  // A keyboard awaited anew since the question (it left, or another came)
  // has its grace from then.
  if (!Overdue(askedAtUs)) return;
  taken_ = true;
  wasTaken_ = true;
  // The keyboard coming back to the surface it left is the lock's end
  // now, not a moment's absence.
  for (auto& [id, k] : keyboards_) k.left = nullptr;
}

std::optional<std::uint64_t> KeyboardClaim::DecidesAtUs() const {
  if (taken_ || locked_ || keyboards_.empty() || !expectedSinceUs_ || Held()) return std::nullopt;
  return *expectedSinceUs_ + kGraceUs;
}

bool KeyboardClaim::Bounced() {
  const bool bounced = bounced_;
  bounced_ = false;
  return bounced;
}

}  // namespace ollindra::wayland
