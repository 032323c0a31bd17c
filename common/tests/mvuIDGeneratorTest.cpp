// Numbered default names per prefix and their stored counters.
#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "mvuIDGenerator.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

// Each prefix has its own counter, shared by NextName and NextNumber: two names for Cut are
// followed by the number 3. The constructor flag decides whether counting starts at 1 or 0, and
// Write and Read carry the counters and the flag through the archive stream.
TEST(mvuIDGenerator, NumbersPerPrefixFromOneOrZero) {
  mvuIDGenerator fromOne(true);
  EXPECT_EQ(fromOne.NextName(u"Cut").str(), u"Cut 1");
  EXPECT_EQ(fromOne.NextName(u"Cut").str(), u"Cut 2");
  EXPECT_EQ(fromOne.NextNumber(u"cut"), 1);  // case counts
  EXPECT_EQ(fromOne.NextNumber(u"Cut"), 3);

  mvuIDGenerator fromZero(false);
  EXPECT_EQ(fromZero.NextName(u"Hole").str(), u"Hole 0");
  EXPECT_EQ(fromZero.NextName(u"Hole").str(), u"Hole 1");
}

TEST(mvuIDGenerator, RemoveStartsThePrefixAgain) {
  for (bool startAtOne : {true, false}) {
    mvuIDGenerator generator(startAtOne);
    generator.NextNumber(u"Cut");
    generator.NextNumber(u"Cut");
    generator.Remove(u"Cut");
    generator.Remove(u"Never used");
    EXPECT_EQ(generator.NextNumber(u"Cut"), startAtOne ? 1 : 0);
  }
}

TEST(mvuIDGenerator, RoundTripKeepsPrefixesNumbersAndFlag) {
  FakeArchiveStream stream;
  {
    mvuIDGenerator generator(true);
    generator.NextNumber(u"Weld");
    generator.NextNumber(u"Bend");
    generator.NextNumber(u"Bend");
    mvuStreamWriter writer(&stream);
    generator.Write(writer);
  }
  stream.position = 0;
  mvuStreamReader reader(&stream);
  // Built with the opposite flag, so a first number of 1 for New can only come from the stored
  // flag.
  mvuIDGenerator back(false);
  back.NextNumber(u"Bend");  // already counted: keeps its number
  back.Read(reader);
  EXPECT_EQ(back.NextNumber(u"Weld"), 2);
  // Bend had used 0 here before the read, so its own next number 1 wins over the 3 that the stored
  // counter would give.
  EXPECT_EQ(back.NextNumber(u"Bend"), 1);
  EXPECT_EQ(back.NextNumber(u"New"), 1);  // the stored flag was taken
}
