// The live-object ledger and the leak check built on it.
#include <gtest/gtest.h>

#include "com/LeakCheck.h"
#include "com/MemoryStream.h"
#include "com/RefLedger.h"

TEST(RefLedger, CountsObjectsByKindAndReportsTheDifference) {
  const com::RefLedger::Mark start = com::RefLedger::Snapshot();
  const long before = com::RefLedger::LiveCount("MemoryStream");
  CComPtr<MemoryStream> s = MemoryStream::Create();
  EXPECT_EQ(before + 1, com::RefLedger::LiveCount("MemoryStream"));
  CComPtr<IStream> clone;
  s->Clone(&clone);
  EXPECT_EQ(before + 2, com::RefLedger::LiveCount("MemoryStream"));
  EXPECT_EQ("MemoryStream: 2 more alive\n", com::RefLedger::LeaksSince(start));
  clone.Release();
  s.Release();
  EXPECT_EQ("", com::RefLedger::LeaksSince(start));

  {
    com::RefLedger::Token a("Token");
    com::RefLedger::Token b(a);  // a copy is another object
    EXPECT_EQ(2, com::RefLedger::LiveCount("Token"));
  }
  EXPECT_EQ(0, com::RefLedger::LiveCount("Token"));
}

// The fixture's check, run by hand: it fails while an object made during the test is alive.
class LeakCheckedProbe : public com::LeakCheckedTest {
 public:
  void Start() { SetUp(); }
  void TestBody() override {}
};

TEST(LeakCheckedTest, FailsWhileATestLeavesAnObjectAlive) {
  LeakCheckedProbe probe;
  probe.Start();
  EXPECT_TRUE(probe.NoLeaks());
  com::CountedObject* leaked = com::CountedObject::Create();
  const ::testing::AssertionResult check = probe.NoLeaks();
  EXPECT_FALSE(check);
  EXPECT_NE(std::string::npos, std::string(check.message()).find("CountedObject: 1 more alive"));
  leaked->Release();
  EXPECT_TRUE(probe.NoLeaks());
}
