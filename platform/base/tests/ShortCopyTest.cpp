// The short copy takes a different pair of fixed-size copies for each band of sizes: every size up to past
// the last band, at an odd offset on both sides, copies exactly its bytes and touches nothing around them.
#include "base/ShortCopy.h"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

TEST(ShortCopy, CopiesExactlyTheBytesOfEverySize) {
  std::array<uint8_t, 64> source{};
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
  for (size_t size = 0; size <= 40; ++size) {
    std::array<uint8_t, 64> target;
    target.fill(0xEE);
    ShortCopy(target.data() + 3, source.data() + 1, size);
    for (size_t i = 0; i < target.size(); ++i) {
      const bool copied = i >= 3 && i < 3 + size;
      EXPECT_EQ(target[i], copied ? source[i - 2] : 0xEE) << "size " << size << ", byte " << i;
    }
  }
}
