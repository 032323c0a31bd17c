// Suppression flags of registered host notifications.
#include <gtest/gtest.h>

#include "mvuEventSuppressor.h"

// Suppression flags exist only for registered numbers: for an unknown one Suppress, Resume and
// IsSuppressed return false, and SuppressAll does not create an entry.
TEST(mvuEventSuppressor, UnregisteredNumbersAreNeverSuppressed) {
  mvuEventSuppressor set;
  EXPECT_FALSE(set.Suppress(7));
  EXPECT_FALSE(set.IsSuppressed(7));
  EXPECT_FALSE(set.Resume(7));
  set.SuppressAll();
  EXPECT_FALSE(set.IsSuppressed(7));  // still not registered
}

TEST(mvuEventSuppressor, RegisterTwiceKeepsFlag) {
  mvuEventSuppressor set;
  set.Register(1);
  EXPECT_FALSE(set.IsSuppressed(1));
  EXPECT_TRUE(set.Suppress(1));
  // Registering a known number again must not reset its flag, so the suppression set just before
  // still shows.
  set.Register(1);
  EXPECT_TRUE(set.IsSuppressed(1));
  EXPECT_TRUE(set.Resume(1));
  EXPECT_FALSE(set.IsSuppressed(1));
}

TEST(mvuEventSuppressor, SuppressAllThenResumeOne) {
  mvuEventSuppressor set;
  for (int n : {1, 2, 3}) set.Register(n);
  set.SuppressAll();
  EXPECT_TRUE(set.Resume(2));
  EXPECT_TRUE(set.IsSuppressed(1));
  EXPECT_FALSE(set.IsSuppressed(2));
  EXPECT_TRUE(set.IsSuppressed(3));
  set.ResumeAll();
  EXPECT_FALSE(set.IsSuppressed(1));
  EXPECT_FALSE(set.IsSuppressed(3));
}
