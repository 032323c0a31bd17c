// The visibility rules every deliverable relies on.
#include <gtest/gtest.h>

#include "../BuildProbeError.h"

TEST(BuildProbeError, ThrownInOneLibraryCaughtByTypeInAnother) {
  try {
    BuildProbe_Throw(42);
    FAIL() << "nothing thrown";
  } catch (const BuildProbeError& e) {
    EXPECT_EQ(42, e.Code());
  } catch (...) {
    // Reached if the two libraries do not agree on the type's identity.
    FAIL() << "caught, but not by its type";
  }
}

TEST(BuildProbeCounter, EachSharedLibraryKeepsItsOwnStatic) {
  EXPECT_EQ(1, BuildProbeA_Increment());
  EXPECT_EQ(2, BuildProbeA_Increment());
  // B starts at 1 although A has reached 2. The values count from process start, so the test
  // passes once per process.
  EXPECT_EQ(1, BuildProbeB_Increment());
  EXPECT_EQ(3, BuildProbeA_Increment());
}
