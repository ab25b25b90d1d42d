// How often a surface commits while only the snow falls. A compositor's
// work follows the number of commits, hardly their size (each one wakes it,
// and it composites the output anew), and the snow ticks faster than a
// flake's build-up needs showing: at the default speed a tick every 18 ms,
// each drawing the same flake a little more opaque. So while no wipe strip
// shows, the changes of a surface go at most once every
// kSnowfallCommitSpacingUs: at the default speed every second tick, about
// 28 commits a second instead of 55. The ticks themselves keep their time;
// a tick's draw only reaches the screen a tick or two later (two spacings
// at most, when no tick follows).
//
// A change held back goes with the first tick that comes once the spacing
// has passed since the last commit, so the program wakes no more often than
// it ticks (a tick a little late, as ticks are on a busy machine, only
// makes it the next one). Should no tick come (the snow held, the
// pattern's last flake), it goes on its own two spacings after it was held
// back at the latest (DueUs: the loop wakes then). A wipe strip moving
// commits at every frame callback, as before: its pace is its own.
#pragma once

#include <cstdint>
#include <optional>

namespace ollindra::wayland {

// About 30 commits a second at most: a flake that builds up at that rate
// looks as smooth as one that builds up at every tick.
constexpr std::uint64_t kSnowfallCommitSpacingUs = 33000;

class CommitPacing {
 public:
  // Whether changes waiting at nowUs may be committed now; `snowfall`:
  // only snow changed (no strip shows). A no starts the hold.
  bool MayCommit(std::uint64_t nowUs, bool snowfall);
  // A commit went at nowUs.
  void Committed(std::uint64_t nowUs);
  // When changes waiting at nowUs go at the latest, if no tick brings them
  // earlier: two spacings after they were first held back (or after now,
  // if they are not held yet and will be). Ticks faster than the spacing
  // come twice in that time, late ones too.
  std::uint64_t DueUs(std::uint64_t nowUs) const {
    return (heldSinceUs_ ? *heldSinceUs_ : nowUs) + 2 * kSnowfallCommitSpacingUs;
  }

 private:
  std::optional<std::uint64_t> lastCommitUs_;
  std::optional<std::uint64_t> heldSinceUs_;
};

}  // namespace ollindra::wayland
