// Whether the keyboard the snow's layer surfaces claim (exclusive keyboard
// interactivity on the overlay layer) is theirs. A compositor gives such a
// surface the keyboard as it maps and takes it away only for a lock screen
// or another surface that claims the keyboard above it: while a seat's
// keyboard is on none of ours, the snow counts as covered by whatever holds
// it.
//
// - A seat with no keyboard tells nothing: with no keyboard anywhere the
//   snow is never held to be covered (a seat made of a pointer or a touch
//   screen alone, a headless compositor).
// - Once a keyboard is on none of our surfaces (they just showed, a
//   keyboard came, the focused surface went, or the focus left), the
//   compositor has kGraceUs to give it to one of ours; until then the claim
//   is undecided (the snow draws nothing new). Then it is overdue, and taken
//   once the compositor has answered a question asked after the grace
//   (a display sync): what it sent before the answer (the focus it gave a
//   new keyboard as it bound it, say) has been read by then, so that a
//   compositor or a program held up for a moment is not taken for a lock.
// - Taken, it stays taken until a keyboard comes back to one of ours (the
//   keyboard that went away meanwhile does not give it back).
// - A focus that leaves a surface of ours and comes back to that same one
//   had been somewhere else between: something claimed the keyboard for a
//   moment (sway 1.7 does this as a lock screen of the input-inhibitor kind
//   starts, and then hands the keyboard back to the older claim, ours).
//   Told once by Bounced().
// - A lock the desktop tells of itself (GNOME's screen shield, for the
//   full-screen windows, whose keyboard tells nothing) takes the claim
//   while it is up, whatever the keyboards do; its end is the keyboard
//   given back.
//
// Keyboards and surfaces are told apart by their addresses; nothing here
// touches the compositor.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace ollindra::wayland {

class KeyboardClaim {
 public:
  static constexpr std::uint64_t kGraceUs = 500000;
  using Id = const void*;

  void KeyboardAdded(Id keyboard, std::uint64_t nowUs);
  void KeyboardRemoved(Id keyboard, std::uint64_t nowUs);
  // The keyboard is on a surface of ours now.
  void Entered(Id keyboard, Id surface);
  // It left whatever surface of ours it was on.
  void Left(Id keyboard, std::uint64_t nowUs);
  // A surface of ours showed for the first time (made anew, too).
  void SurfaceShown(std::uint64_t nowUs);
  // A surface of ours is gone; a keyboard on it is on none of ours now.
  void SurfaceRemoved(Id surface, std::uint64_t nowUs);

  // The desktop's lock came up, or went.
  void LockShown(bool shown);

  // Some keyboard is on a surface of ours.
  bool Held() const;
  // Undecided: a keyboard on none of ours, within the grace or overdue.
  bool Pending() const { return DecidesAtUs().has_value(); }
  // Something else holds the keyboard (see above).
  bool Taken() const { return taken_ || locked_; }
  // When the pending claim turns overdue unless a keyboard comes first.
  std::optional<std::uint64_t> DecidesAtUs() const;
  // The grace is over: the compositor is to be asked.
  bool Overdue(std::uint64_t nowUs) const;
  // The compositor answered the question asked at askedAtUs: overdue then
  // and still undecided, the claim is taken.
  void Answered(std::uint64_t askedAtUs);
  // Whether a bounce came since the last call.
  bool Bounced();
  // Taken once, and held by one of ours again since: the lock is gone.
  // Or the lock the desktop told of went.
  bool GivenBack() const { return (wasTaken_ && Held()) || unlocked_; }

 private:
  struct Keyboard {
    Id on = nullptr;
    Id left = nullptr;
  };
  void Expect(std::uint64_t nowUs);

  std::map<Id, Keyboard> keyboards_;
  // Since when a keyboard is awaited on a surface of ours.
  std::optional<std::uint64_t> expectedSinceUs_;
  bool taken_ = false;
  bool wasTaken_ = false;
  bool bounced_ = false;
  bool locked_ = false;
  bool unlocked_ = false;
};

}  // namespace ollindra::wayland
