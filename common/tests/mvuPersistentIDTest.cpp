// Persistent entity references: copies own their bytes, comparison by length and bytes, stored form.
#include <vector>

#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace {
// An identifier is a run of bytes with a length; it is stored as a four-byte count, low byte
// first, followed by the bytes. The fake stream exposes its byte vector, so the round trip can
// compare the raw form and the damage test can start from handmade images. A successful read
// replaces the old content, while a damaged count throws and leaves the identifier as it was.
typedef std::vector<uint8_t> Bytes;
}

TEST(mvuPersistentID, Equality) {
  EXPECT_TRUE(mvuPersistentID() == mvuPersistentID());
  EXPECT_TRUE(mvuPersistentID("ab", 2) == mvuPersistentID("ab", 2));
  EXPECT_TRUE(mvuPersistentID("abc", 2) != mvuPersistentID("abd", 3));  // same bytes, other length
  EXPECT_TRUE(mvuPersistentID("ab", 2) != mvuPersistentID("ac", 2));
  EXPECT_TRUE(mvuPersistentID("ab", 0) == mvuPersistentID());
  // A length of zero or less gives an empty identifier, whatever the pointer refers to.
  EXPECT_TRUE(mvuPersistentID("ab", -3) == mvuPersistentID());
  EXPECT_EQ(mvuPersistentID().GetData(), nullptr);
}

TEST(mvuPersistentID, CopiesOwnTheirBytesAndMovesTakeThem) {
  char source[] = "xyz";
  mvuPersistentID id(source, 3);
  // Changing the source buffer afterwards must not reach the identifier, which holds its own
  // bytes.
  source[0] = 'q';
  EXPECT_EQ(id, mvuPersistentID("xyz", 3));

  mvuPersistentID copy(id);
  EXPECT_NE(copy.GetData(), id.GetData());
  EXPECT_EQ(copy, id);

  mvuPersistentID assigned("a", 1);
  assigned = id;
  EXPECT_EQ(assigned, id);
  const mvuPersistentID& same = assigned;
  // Assigning an object to itself must not free the bytes before they are copied.
  assigned = same;
  EXPECT_EQ(assigned, id);

  // A move hands over the buffer itself: the address stays the same and the source is left empty.
  const unsigned char* bytes = copy.GetData();
  mvuPersistentID moved(std::move(copy));
  EXPECT_EQ(moved.GetData(), bytes);
  EXPECT_EQ(copy.GetLength(), 0);
  EXPECT_EQ(copy.GetData(), nullptr);

  mvuPersistentID target("b", 1);
  target = std::move(moved);
  EXPECT_EQ(target.GetData(), bytes);
  EXPECT_EQ(moved.GetLength(), 0);

  target.Set(reinterpret_cast<const unsigned char*>("12"), 2);
  EXPECT_EQ(target, mvuPersistentID("12", 2));
  target.Set(nullptr, 0);
  EXPECT_EQ(target, mvuPersistentID());
}

TEST(mvuPersistentID, RoundTrip) {
  FakeArchiveStream stream;
  {
    mvuStreamWriter writer(&stream);
    mvuPersistentID("\x01\x02\x03", 3).Write(writer);
    mvuPersistentID().Write(writer);
  }
  EXPECT_EQ(stream.bytes, (Bytes{3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}));
  stream.position = 0;
  mvuStreamReader reader(&stream);
  // The second one starts with content, so reading a zero count has to clear it.
  mvuPersistentID first, second("old", 3);
  first.Read(reader);
  second.Read(reader);
  EXPECT_EQ(first, mvuPersistentID("\x01\x02\x03", 3));
  EXPECT_EQ(second, mvuPersistentID());
}

TEST(mvuPersistentID, DamagedCountsAreReadErrorsAndLeaveTheIdentifier) {
  const Bytes images[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 1},     // negative count
      {5, 0, 0, 0, 1, 2},              // more bytes than the stream holds
      {0xFF, 0xFF, 0xFF, 0x7F},        // a count that must not be allocated
      {2, 0},                          // count cut off
  };
  for (const Bytes& image : images) {
    FakeArchiveStream stream(image);
    mvuStreamReader reader(&stream);
    mvuPersistentID id("keep", 4);
    EXPECT_THROW(id.Read(reader), mvuStreamReader::mvuReadError);
    EXPECT_EQ(id, mvuPersistentID("keep", 4));
  }
}
