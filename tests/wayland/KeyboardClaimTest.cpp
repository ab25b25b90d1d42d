// Whether the snow's claim on the keyboard holds: the focus on a surface of
// ours, a lock that took it, a seat with no keyboard, surfaces that come
// and go, and the bounce of a lock that hands the keyboard back.
#include <gtest/gtest.h>

#include "platform/wayland/KeyboardClaim.h"

namespace ollindra::wayland {
namespace {

constexpr std::uint64_t kGrace = KeyboardClaim::kGraceUs;

// Two keyboards and two surfaces, named by addresses of their own.
struct Ids {
  int keyboard1, keyboard2, surface1, surface2;
} ids;
const void* const kKeyboard = &ids.keyboard1;
const void* const kOtherKeyboard = &ids.keyboard2;
const void* const kSurface = &ids.surface1;
const void* const kOtherSurface = &ids.surface2;

// The platform's part at nowUs: an overdue claim asks the compositor, which
// answers at once here.
bool TakenAt(KeyboardClaim& claim, std::uint64_t nowUs) {
  if (claim.Overdue(nowUs)) claim.Answered(nowUs);
  return claim.Taken();
}

TEST(KeyboardClaim, NoKeyboardTellsNothing) {
  KeyboardClaim claim;
  claim.SurfaceShown(0);
  EXPECT_FALSE(claim.Pending());
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  EXPECT_FALSE(claim.DecidesAtUs());
  // A keyboard that came and went leaves it so.
  claim.KeyboardAdded(kKeyboard, 20 * kGrace);
  claim.KeyboardRemoved(kKeyboard, 20 * kGrace + 1);
  EXPECT_FALSE(TakenAt(claim, 30 * kGrace));
}

TEST(KeyboardClaim, FocusOnOursHolds) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.SurfaceShown(100);
  EXPECT_TRUE(claim.Pending());
  EXPECT_EQ(claim.DecidesAtUs(), 100 + kGrace);
  claim.Entered(kKeyboard, kSurface);
  EXPECT_TRUE(claim.Held());
  EXPECT_FALSE(claim.Pending());
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  EXPECT_FALSE(claim.GivenBack());
}

// The lock was there first: the keyboard never comes to the snow.
TEST(KeyboardClaim, NoFocusWithinTheGraceIsTaken) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.SurfaceShown(1000);
  EXPECT_FALSE(TakenAt(claim, 1000 + kGrace - 1));
  EXPECT_TRUE(TakenAt(claim, 1000 + kGrace));
  EXPECT_FALSE(claim.Pending());
  EXPECT_FALSE(claim.DecidesAtUs());
  // The lock ends: the keyboard comes to the snow, which goes.
  claim.Entered(kKeyboard, kSurface);
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  EXPECT_TRUE(claim.GivenBack());
}

TEST(KeyboardClaim, FocusThatLeavesIsTakenAfterTheGrace) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.Entered(kKeyboard, kSurface);
  claim.Left(kKeyboard, 5000);
  EXPECT_TRUE(claim.Pending());
  EXPECT_TRUE(TakenAt(claim, 5000 + kGrace));
  // The keyboard taken away meanwhile gives nothing back.
  claim.KeyboardRemoved(kKeyboard, 6000 + kGrace);
  EXPECT_TRUE(TakenAt(claim, 10 * kGrace));
  EXPECT_FALSE(claim.GivenBack());
}

// The grace ran out while the compositor had not yet answered the keyboard's
// binding (it, or the program, was held up): the focus it sent before the
// answer keeps the claim. An answer to a question asked before the keyboard
// was awaited anew decides nothing either.
TEST(KeyboardClaim, OverdueClaimWaitsForTheAnswer) {
  KeyboardClaim claim;
  claim.SurfaceShown(0);
  claim.KeyboardAdded(kKeyboard, 0);
  EXPECT_FALSE(claim.Overdue(kGrace - 1));
  ASSERT_TRUE(claim.Overdue(kGrace));
  EXPECT_FALSE(claim.Taken());
  EXPECT_TRUE(claim.Pending());
  claim.Entered(kKeyboard, kSurface);
  claim.Answered(kGrace);
  EXPECT_FALSE(claim.Taken());
  EXPECT_FALSE(claim.GivenBack());

  claim.Left(kKeyboard, 10 * kGrace);
  ASSERT_TRUE(claim.Overdue(11 * kGrace));
  claim.KeyboardAdded(kOtherKeyboard, 11 * kGrace + 1);
  claim.Answered(11 * kGrace);
  EXPECT_FALSE(claim.Taken());
  EXPECT_TRUE(TakenAt(claim, 12 * kGrace + 1));
}

// The focus moving from one of ours to another is no loss; with two
// seats, one keyboard on ours is enough.
TEST(KeyboardClaim, FocusAmongOursOrOnOneSeatHolds) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.KeyboardAdded(kOtherKeyboard, 0);
  claim.Entered(kKeyboard, kSurface);
  claim.Left(kKeyboard, 10);
  claim.Entered(kKeyboard, kOtherSurface);
  EXPECT_FALSE(claim.Bounced());
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  EXPECT_FALSE(claim.Pending());
}

// The focused surface goes (its output did): the compositor has the grace
// to give the keyboard to another of ours.
TEST(KeyboardClaim, FocusedSurfaceGoneWaitsForTheNext) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.Entered(kKeyboard, kSurface);
  claim.SurfaceRemoved(kSurface, 2000);
  EXPECT_FALSE(claim.Held());
  EXPECT_TRUE(claim.Pending());
  claim.Entered(kKeyboard, kOtherSurface);
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  // An unfocused surface gone changes nothing.
  claim.SurfaceRemoved(kSurface, 20 * kGrace);
  EXPECT_TRUE(claim.Held());
}

// A keyboard that comes while ours hold none (a lock holds it) is
// awaited for the grace from its coming.
TEST(KeyboardClaim, KeyboardThatComesLaterIsAwaited) {
  KeyboardClaim claim;
  claim.SurfaceShown(0);
  claim.KeyboardAdded(kKeyboard, 7 * kGrace);
  EXPECT_TRUE(claim.Pending());
  EXPECT_TRUE(TakenAt(claim, 8 * kGrace));
}

TEST(KeyboardClaim, BounceIsToldOnce) {
  KeyboardClaim claim;
  claim.KeyboardAdded(kKeyboard, 0);
  claim.Entered(kKeyboard, kSurface);
  claim.Left(kKeyboard, 10);
  claim.Entered(kKeyboard, kSurface);
  EXPECT_TRUE(claim.Bounced());
  EXPECT_FALSE(claim.Bounced());
  EXPECT_FALSE(TakenAt(claim, 10 * kGrace));
  // The lock's end after a decided loss is no bounce: the snow goes then.
  claim.Left(kKeyboard, 20 * kGrace);
  EXPECT_TRUE(TakenAt(claim, 22 * kGrace));
  claim.Entered(kKeyboard, kSurface);
  EXPECT_FALSE(claim.Bounced());
  EXPECT_TRUE(claim.GivenBack());
  // A surface gone between the leave and the enter is no bounce either.
  KeyboardClaim other;
  other.KeyboardAdded(kKeyboard, 0);
  other.Entered(kKeyboard, kSurface);
  other.Left(kKeyboard, 10);
  other.SurfaceRemoved(kSurface, 10);
  other.Entered(kKeyboard, kOtherSurface);
  EXPECT_FALSE(other.Bounced());
}

// The desktop's own word of its lock (the full-screen windows, whose
// keyboard tells nothing): taken while it is up, whatever the keyboards
// say; its end gives the keyboard back; a lock never up gives nothing.
TEST(KeyboardClaim, LockToldByTheDesktop) {
  KeyboardClaim claim;
  claim.LockShown(false);
  EXPECT_FALSE(TakenAt(claim, 0));
  EXPECT_FALSE(claim.GivenBack());
  claim.LockShown(true);
  EXPECT_TRUE(TakenAt(claim, 0));
  EXPECT_FALSE(claim.Pending());
  EXPECT_FALSE(claim.GivenBack());
  claim.LockShown(true);
  claim.LockShown(false);
  EXPECT_TRUE(claim.GivenBack());

  // With a keyboard on ours all along (a layer surface beneath it), the
  // lock takes the claim all the same, and its end gives it back.
  KeyboardClaim held;
  held.KeyboardAdded(kKeyboard, 0);
  held.Entered(kKeyboard, kSurface);
  held.LockShown(true);
  EXPECT_TRUE(TakenAt(held, 10 * kGrace));
  EXPECT_FALSE(held.GivenBack());
  held.LockShown(false);
  EXPECT_TRUE(held.GivenBack());

  // Up as the snow starts (told before any surface shows): held from the
  // first moment, no grace awaited.
  KeyboardClaim early;
  early.LockShown(true);
  early.KeyboardAdded(kKeyboard, 0);
  early.SurfaceShown(0);
  EXPECT_TRUE(TakenAt(early, 0));
  EXPECT_FALSE(early.DecidesAtUs());
}

}  // namespace
}  // namespace ollindra::wayland
