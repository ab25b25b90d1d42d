/*
 * Decides whether a commit may go by comparing the time with the last one, and remembers when a
 * hold began.
 */
#include "platform/wayland/CommitPacing.h"

namespace ollindra::wayland {

bool CommitPacing::MayCommit(std::uint64_t nowUs, bool snowfall) {
  if (!snowfall || !lastCommitUs_ || nowUs < *lastCommitUs_ ||
      nowUs - *lastCommitUs_ >= kSnowfallCommitSpacingUs)
    return true;
  // Only the first refusal sets the time, so later ones can't push DueUs back.
  if (!heldSinceUs_) heldSinceUs_ = nowUs;
  return false;
}

void CommitPacing::Committed(std::uint64_t nowUs) {
  lastCommitUs_ = nowUs;
  heldSinceUs_.reset();
}

}  // namespace ollindra::wayland
