// The machining body's small shared helpers: the number reader of rule texts, the options record and its
// version gates, the copy of a list of polymorphic items and destroy-by-kind on a feature factory.
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "MachiningHelpers.h"

namespace Weldment::machiningtest {

// The reader takes the number at the front of the text and drops what follows it. Text with
// nothing to read gives 0.0, so by the value alone a caller cannot tell "abc" or an empty text
// from a written 0.
TEST(ParseDouble, ReadsOneLeadingNumber) {
  struct Case {
    const char16_t* text;
    double value;
  };
  const Case cases[] = {
      {u"12,5", 12.0},     // a comma ends the number
      {u"abc", 0.0},       // nothing to read
      {u" 7.25mm", 7.25},  // leading blanks skipped, the unit ignored
      {u"-0.5", -0.5},
      {u"", 0.0},
      {u"1e3", 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value);
  }
}

// The same record is written for each case and read through an archive that reports the case's
// version. Two fields are gated: the undetermined-slots switch from version 11 and the pocket
// recognition type from version 12. The other fields checked here must arrive at version 10 too.
TEST(ReadOptionsRecord, LaterFieldsAreReadOnlyFromTheirVersion) {
  CostingOptions written;
  written.SetRemovedMaterialProcessingType(1);
  written.SetDefaultMachiningOperationTool(4);
  written.SetVolumeFeatureCalculationType(1);
  written.SetCostPerVolume(1.5, 1);
  written.SetCostPerVolume(2.5, 2);
  written.SetCostPerVolume(3.5, 3);
  written.SetSlotFeatureRecognitionType(2);
  written.SetDefaultFinishingOperation(3);
  written.SetUseOffsetBasedFinishing(1);
  written.SetFinishingOffset(0.25, 2);
  written.SetFinishingOffset(0.125, 3);
  written.SetShowUndeterminedSlotsInNCAFolder(1);
  written.SetPocketFeatureRecognitionType(0);

  struct Case {
    int version;
    bool showSlotsRead;
    bool pocketRead;
  };
  const Case cases[] = {{10, false, false}, {11, true, false}, {12, true, true}, {15, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Today's writer writes all thirteen fields; a reader of an older version stops where it ended.
    MemoryArchive archive(c.version);
    WriteOptionsRecord(written, archive.Writer());
    CostingOptions read;
    // The 7 is neither of the written values, 1 and 0. A 7 found after the read therefore shows
    // that the field was skipped, and a 1 or 0 that it came from the record.
    read.SetShowUndeterminedSlotsInNCAFolder(7);
    read.SetPocketFeatureRecognitionType(7);
    mvuStreamReader& reader = archive.Reader();
    ReadOptionsRecord(read, reader);
    EXPECT_EQ(read.GetRemovedMaterialProcessingType(), 1);
    EXPECT_EQ(read.GetDefaultMachiningOperationTool(), 4);
    EXPECT_EQ(read.GetVolumeFeatureCalculationType(), 1);
    EXPECT_DOUBLE_EQ(read.GetCostPerVolume(1), 1.5);
    EXPECT_DOUBLE_EQ(read.GetCostPerVolume(3), 3.5);
    EXPECT_EQ(read.GetSlotFeatureRecognitionType(), 2);
    EXPECT_EQ(read.GetDefaultFinishingOperation(), 3);
    EXPECT_EQ(read.GetUseOffsetBasedFinishing(), 1);
    EXPECT_DOUBLE_EQ(read.GetFinishingOffset(2), 0.25);
    EXPECT_DOUBLE_EQ(read.GetFinishingOffset(3), 0.125);
    EXPECT_EQ(read.GetShowUndeterminedSlotsInNCAFolder(), c.showSlotsRead ? 1 : 7);
    EXPECT_EQ(read.GetPocketFeatureRecognitionType(), c.pocketRead ? 0 : 7);
  }
}

namespace {

// Clone hands out a new item that the caller has to delete. The virtual destructor lets an owner
// that knows just the base delete a derived item properly.
struct Item {
  explicit Item(int v) : value(v) {}
  virtual ~Item() = default;
  virtual Item* Clone() const { return new Item(value); }
  int value;
};

}  // namespace

// The two lists hold bare pointers and own nothing; `owned` keeps the items alive and frees them.
// Target starts as 9 and must end as 9, 1, 2, with the clones behind what was already there and in
// source order.
TEST(CloneItemList, AppendsClonesAndLeavesAListOntoItselfAlone) {
  std::list<std::unique_ptr<Item>> owned;
  std::list<Item*> source, target;
  for (int v : {1, 2}) {
    owned.emplace_back(new Item(v));
    source.push_back(owned.back().get());
  }
  owned.emplace_back(new Item(9));
  Item* nine = owned.back().get();
  target.push_back(nine);
  CloneItemList(target, source);
  // The clones are handed to an owner before the first ASSERT, which could leave the test early
  // and leak them. The 9 is owned already, and taking it a second time would delete it twice.
  for (Item* item : target)
    if (item != nine) owned.emplace_back(item);
  ASSERT_EQ(target.size(), 3u);
  EXPECT_EQ(target.front()->value, 9);  // earlier items stay
  EXPECT_EQ((*std::next(target.begin()))->value, 1);
  EXPECT_NE(*std::next(target.begin()), source.front());  // a clone, not the item
  // Adding to a list while walking it could keep finding the items just added. With source as both
  // arguments the call must change nothing, so the count stays 2.
  CloneItemList(source, source);
  EXPECT_EQ(source.size(), 2u);
}

namespace {

// A factory of features keyed by kind that notes what it destroyed.
struct ProbeFeatureFactory {
  std::vector<mvmFeatureTypeEnum> registered;
  std::vector<mvmFeatureInterface*> destroyed;
  // Notes the pointer without deleting it, because the features of the test live on the stack. A
  // kind that was not registered is refused with false and leaves no note.
  bool Destroy(mvmFeatureTypeEnum kind, mvmFeatureInterface* feature) {
    for (mvmFeatureTypeEnum k : registered)
      if (k == kind) {
        destroyed.push_back(feature);
        return true;
      }
    return false;
  }
};

}  // namespace

// A null feature is refused, and so is the library feature, whose kind the factory does not know.
// The end cut's kind is registered, so its destruction goes through.
TEST(DestroyFeatureOfKind, GoesByTheFeaturesOwnKind) {
  FakeMachiningBody body;
  FakeEndCut endCut(&body, mvmFeatureTypeEnum::EndCut);
  FakeLibraryFeature library(&body, mvmFeatureTypeEnum::LibraryFeature);
  ProbeFeatureFactory factory;
  factory.registered = {mvmFeatureTypeEnum::EndCut};
  EXPECT_FALSE(DestroyEndCutFeature(factory, static_cast<mvmFeatureInterface*>(nullptr)));
  EXPECT_FALSE(DestroyLibraryFeature(factory, static_cast<mvmFeatureInterface*>(&library)));
  EXPECT_TRUE(DestroyEndCutFeature(factory, static_cast<mvmFeatureInterface*>(&endCut)));
  // Compares addresses: the end cut must be noted once, and the two refused calls must have left
  // nothing behind.
  EXPECT_EQ(factory.destroyed, (std::vector<mvmFeatureInterface*>{&endCut}));
}

}  // namespace Weldment::machiningtest
