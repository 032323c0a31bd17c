// The costing vector: tolerant equality, normalising, the two parallel tests and its stored form.
#include <cmath>

#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuVec3d.h"

TEST(mvuVec3d, EqualWithinOneHundredThousandthPerComponent) {
  const mvuVec3d v(1, 2, 3);
  EXPECT_TRUE(v == mvuVec3d(1.000009, 2, 3));
  EXPECT_TRUE(v != mvuVec3d(1.00002, 2, 3));
  EXPECT_TRUE(v != mvuVec3d(1, 2, 2.99998));
  EXPECT_TRUE(mvuVec3d() == mvuVec3d(0, 0, 0));
}

TEST(mvuVec3d, Normalize) {
  mvuVec3d v(3, 0, 4);
  EXPECT_DOUBLE_EQ(v.Normalize(), 5.0);
  EXPECT_DOUBLE_EQ(v.X(), 0.6);
  EXPECT_DOUBLE_EQ(v.Z(), 0.8);
  mvuVec3d tiny(1e-9, 0, 0);
  EXPECT_EQ(tiny.Normalize(), 0.0);
  EXPECT_EQ(tiny.X(), 0.0);
  v.Reset();
  EXPECT_TRUE(v == mvuVec3d());
}

TEST(mvuVec3d, ParallelTests) {
  struct Case {
    mvuVec3d a, b;
    bool isParallel, isParallelTo;
  } cases[] = {
      {{1, 0, 0}, {5, 0, 0}, true, true},
      {{0, 2, 0}, {0, -3, 0}, true, true},
      {{1, 0, 0}, {0, 1, 0}, false, false},
      {{1, 0, 0}, {1, 0.001, 0}, false, false},
      {{0, 0, 0}, {1, 0, 0}, false, false},  // acos(0) is a right angle
      {{0, 0, 0}, {0, 0, 0}, false, false},
      // The cosine of these rounds to just above 1; the angle test must still see them parallel.
      {{1, 1, 1}, {2, 2, 2}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.IsParallel(c.b), c.isParallel);
    EXPECT_EQ(c.a.IsParallelTo(c.b), c.isParallelTo);
    EXPECT_EQ(c.b.IsParallelTo(c.a), c.isParallelTo);
  }
}

TEST(mvuVec3d, RoundTrip) {
  FakeArchiveStream stream;
  mvuVec3d v(1.5, -2.25, 1e300);
  {
    mvuStreamWriter writer(&stream);
    v.Write(writer);
  }
  EXPECT_EQ(stream.bytes.size(), 24u);
  stream.position = 0;
  mvuStreamReader reader(&stream);
  mvuVec3d back;
  back.Read(reader);
  EXPECT_EQ(back.X(), 1.5);
  EXPECT_EQ(back.Y(), -2.25);
  EXPECT_EQ(back.Z(), 1e300);
}
