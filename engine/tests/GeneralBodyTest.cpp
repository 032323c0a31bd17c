// The general body: its stored record (round trip, version gates, damage), copies, names from the cut
// list, and its figures (overrides, markup, quantities, conversions, the cost at another quantity).
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "mvuPathHelpers.h"

#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBaseline.h"
#include "GeneralBodyTestSupport.h"
#include "GeneralBody.h"
#include "HostModelTestFixture.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "mvmTemplateInfo.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvmStockMaterial.h"
#include "mvuIDGenerator.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"

namespace general_body_test {

using Bytes = std::vector<uint8_t>;
using Weldment::GeneralBody;

// The least a concrete kind adds; `moldCost` stands in for a molded kind's mold share.
class TestGeneralBody : public GeneralBody {
 public:
  using GeneralBody::GeneralBody;
  using GeneralBody::SetFigures;
  double GetPerPartExtraCost() override { return 0.0; }
  // Sets the kind and the mold cost together. A body that skips this call keeps a moldCost of 0,
  // so its mold share is 0 for every quantity above 0.
  void MakeMolded(double cost) {
    SetBodyKind(5);
    moldCost = cost;
  }
  double moldCost = 0.0;

 protected:
  // The division has no guard of its own: 1000.0 over a quantity of 0 is infinity in floating
  // point. The caller has to leave the call out when no parts are made, and the test of the cost
  // at another quantity relies on that to notice a missing check.
  double MoldCostForQuantity(int32_t quantity) override { return moldCost / quantity; }
};

// A body of the structural category.
class StructuralBody : public TestGeneralBody {
 public:
  using TestGeneralBody::TestGeneralBody;
  // The category has to differ from that of TestGeneralBody, because CopySettingsFrom is expected
  // to take nothing across categories.
  int32_t GetBodyCategory() override { return 3; }
};

// Puts the version in front of the body's own record, since ReadRecord takes it off again before
// it calls Read. The default of 15 leaves out what a record holds from version 20 on, so a test
// that needs the user's material pick has to pass a later version.
Bytes RecordOf(GeneralBody& body, int version = 15) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    body.Write(writer);
    // Flushed before the bytes are fetched, so that nothing the writer still holds back is missing
    // from the result.
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// The counterpart of RecordOf. ReadVersion must come first: it moves the reader past the leading
// version, and Read then decides by that version which items to expect. A read error passes
// through to the caller, which the damage tests count on.
void ReadRecord(GeneralBody& body, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  body.Read(reader);
}

// A record written item by item from the stored layout, with the values the tests look at.
struct RecordFields {
  int version = 15;
  CString name = u"Housing";
  CString cutListName;
  int32_t operationKind = -1;  // -1 writes no custom operation
  bool baseline = false;
  // Quantity and lot size differ from each other and from the 100 a body has by default, so a
  // swapped pair or a skipped read shows in the version test.
  int32_t quantity = 7;
  int32_t lotSize = 3;
  int32_t markUpRuleId = 4;
  bool materialPicked = true;
  // Ends the record right after the baseline flag while the version still promises more items, so
  // the reader runs out of data.
  bool cutShort = false;
  double density = 0.0;  // kg per cubic metre
  // Before version 14: the body kind and the record (without its version) of the baseline's body.
  int32_t oldBaselineKind = 0;
  // Not owned: the bytes must outlive the call of HandWrittenRecord. With baseline set and this
  // left null, the flag is written with nothing of a baseline behind it.
  const Bytes* oldBaselineRecord = nullptr;
};

// Writes the layout without going through GeneralBody::Write, so a mistake made alike in Write and
// Read cannot hide here. The order of the items is the format itself: one item added, dropped or
// moved shifts everything the reader takes after it.
Bytes HandWrittenRecord(const RecordFields& fields) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << fields.version;
    // Name, template path and the count of template bytes. The count of 0 means the stock material
    // follows at once, as the test of a body without template spells out.
    writer << fields.name << CString() << int32_t{0};
    // Stock material: class, material and stock row ids, database, host material id, class, specific and
    // material names, user and template cost, density, three missing flags.
    writer << int32_t{3} << int32_t{8} << int32_t{0} << CString() << int32_t{0} << CString(u"Aluminium")
           << CString() << CString(u"A356") << -1.0 << 2.0 << fields.density << false << false << false;
    mvuIDGenerator(true).Write(writer);
    // A count comes first, then the kind and the operation's own record. For a kind the factory
    // cannot make, such as 77, the kind stands alone; the reader is expected to stop there, so
    // what follows does not matter.
    if (fields.operationKind >= 0) {
      writer << int32_t{1} << fields.operationKind;
      Weldment::CustomOperationInterface* operation = Weldment::CustomOperationFactory::Instance().Create(
          static_cast<Weldment::CustomOperationSelectionEnum>(fields.operationKind), nullptr);
      if (operation) {
        operation->SetName(u"Deburr");
        operation->Write(writer);
        // The factory made the operation for this record alone, so it goes back through the
        // matching destroy function once it is written.
        Weldment::DestroyCustomOperation(operation);
      }
    } else {
      writer << int32_t{0};
    }
    writer << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
    writer.WritePicture(nullptr);
    writer.WritePicture(nullptr);
    // The tests read the first two values back: 42.0 is the calculated total and 20.0 the material
    // cost, both for the body itself and for a baseline taken from an older record.
    for (double value : {42.0, 20.0, 22.0, 0.0, 15.0, -1.0, -1.0, 0.1, 0.0}) writer << value;
    writer << int32_t{0} << true << false << true;
    writer << 60.0 << -1.0 << false << int32_t{-1} << false;
    writer << fields.cutListName;
    mvuPersistentID().Write(writer);
    // The 5 is the body kind that GetBodyKind answers after the read. The baseline flag closes the
    // part of the record that does not depend on the version.
    writer << int32_t{2} << int32_t{5} << fields.baseline;
    if (fields.baseline && fields.oldBaselineRecord) {
      mvuPersistentID().Write(writer);
      writer << fields.oldBaselineKind;
      // The inner record is put in raw, with no length ahead of it. The reader finds its end only
      // by reading exactly the items of that version, so one item too many or too few would
      // misplace the rest of the outer record.
      writer.WriteBytes(static_cast<int>(fields.oldBaselineRecord->size()), fields.oldBaselineRecord->data());
    }
    // Only the items of the record's version, so that the record can stand inside another one.
    if (!fields.cutShort) {
      // Each gate adds its items behind those of the earlier versions. A version 13 record
      // therefore holds quantity, lot size and the rule record, but neither the rule cost
      // operations nor the markup rule.
      if (fields.version >= 10) writer << fields.quantity << fields.lotSize;
      if (fields.version >= 12)
        writer << int32_t{1} << CString(u"Deburr rule") << true << int32_t{1} << CString(u"Deburr");
      if (fields.version >= 14) {
        // One rule cost operation, then the markup rule id and a flag that comes back as
        // IsMarkUpSetByUser.
        writer << int32_t{1};
        Weldment::CostCustomOperation(12.0, u"Packing", 9).Write(writer);
        writer << fields.markUpRuleId << true;
      }
      if (fields.version >= 20) writer << fields.materialPicked;
    }
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

class GeneralBodyRecordTest : public ::testing::Test {
 protected:
  // Held as a member, so it is in place before the body of a test runs and stays until the test
  // has ended.
  generalbodytest::RealCustomOperationKinds kinds;
};
using GeneralBodyRecord = GeneralBodyRecordTest;

// Starts from a version 15 record, changes values through the setters, and then compares two
// records written at the current storage version. Equal bytes alone would not notice a value that
// Write leaves out, so the getters check afterwards that the values really came back.
TEST_F(GeneralBodyRecord, WrittenAndReadBackAtTheCurrentVersionGivesTheSameBytes) {
  TestGeneralBody body(nullptr, mvuPersistentID());
  RecordFields fields;
  fields.operationKind = static_cast<int32_t>(Weldment::CustomOperationSelectionEnum::Time);
  ReadRecord(body, HandWrittenRecord(fields));
  body.SetTotalCostOverride(12.5);
  body.SetSetupTimeOverride(30.0);
  body.SetMarkUpType(1);
  body.SetMarkUpPercent(0.2);
  body.SetCustomShopRate(75.0);
  body.SetShopRateApplied(true);
  body.SetUserModified();
  body.SetMaterialPickedByUser(true);
  // This second operation is named by no rule record. It stands behind the stored one in the list,
  // which lets the last two checks tell a rule's operation from one added by hand.
  body.AddCustomOperation(Weldment::CustomOperationFactory::Instance().Create(
      Weldment::CustomOperationSelectionEnum::Time, &body));
  const Bytes first = RecordOf(body, Weldment::PartDoc::kStorageVersion);

  TestGeneralBody read(nullptr, mvuPersistentID());
  ReadRecord(read, first);
  EXPECT_EQ(RecordOf(read, Weldment::PartDoc::kStorageVersion), first);
  EXPECT_DOUBLE_EQ(read.GetTotalCost(false, nullptr), 12.5);
  EXPECT_DOUBLE_EQ(read.GetSetupTime(), 30.0);
  EXPECT_DOUBLE_EQ(read.GetMarkUpPercent(), 0.2);
  EXPECT_DOUBLE_EQ(read.GetShopRate(), 75.0);
  EXPECT_TRUE(read.IsShopRateApplied());
  EXPECT_TRUE(read.IsUserModified());
  EXPECT_TRUE(read.IsMaterialPickedByUser());
  // An ASSERT rather than an EXPECT, because front() and back() below are undefined on an empty
  // list.
  ASSERT_EQ(read.GetCustomOperations().size(), 2u);
  // The operation the stored rule made is known as the rule's again.
  EXPECT_TRUE(read.GetCustomOperations().front()->IsRuleApplied());
  EXPECT_FALSE(read.GetCustomOperations().back()->IsRuleApplied());
}

// The 16 bytes are four for the version, four each for the name and the path, and four for the
// count. Only the version is not zero, so it alone is copied into the expected bytes, in the byte
// order of the machine.
TEST_F(GeneralBodyRecord, WithoutTemplateOrCopyTheTemplateBytesAreACountOfZero) {
  TestGeneralBody body(nullptr, mvuPersistentID());
  const Bytes bytes = RecordOf(body);
  // version, empty name, empty path, then the count: the stock material record follows at once.
  Bytes expected(16, 0);
  const int32_t version = 15;
  std::memcpy(expected.data(), &version, 4);
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), expected);
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    Weldment::mvmStockMaterial(nullptr).Write(writer);
    writer.Flush();
  }
  Bytes material;
  GetMemoryStreamBytes(memory, &material);
  // Compares with a default stock material written on its own. Equal bytes from offset 16 on show
  // that nothing stands between the count and the material.
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 16 + static_cast<long>(material.size())), material);
}

// Damage at three depths of the record. The second and third case carry an operation of kind 5
// ahead of the damage, so the empty list afterwards shows that what had been read before the error
// was dropped again, not that there was nothing to read.
TEST_F(GeneralBodyRecord, DamageEndsTheReadWithAReadErrorAndKeepsNothingHalfRead) {
  struct Case {
    const char* shows;
    RecordFields fields;
  };
  RecordFields unknownKind;
  unknownKind.operationKind = 77;
  RecordFields baseline;
  // At version 15 the flag is followed directly by quantity and lot size, because no older
  // baseline record is set. The reader must refuse the flag instead of taking those numbers for a
  // baseline.
  baseline.baseline = true;
  baseline.operationKind = 5;
  RecordFields cutShort;
  cutShort.cutShort = true;
  cutShort.operationKind = 5;
  const Case cases[] = {
      {"a custom operation kind nobody makes", unknownKind},
      {"a baseline this version cannot read", baseline},
      {"a record cut short after the baseline flag", cutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    TestGeneralBody body(nullptr, mvuPersistentID());
    // A new body is used for each case, so the empty lists checked next come from this read and
    // not from an earlier one.
    EXPECT_THROW(ReadRecord(body, HandWrittenRecord(c.fields)), mvuStreamReader::mvuReadError);
    EXPECT_TRUE(body.GetCustomOperations().empty());
    EXPECT_TRUE(body.GetRuleRecords().empty());
    EXPECT_TRUE(body.GetFixedCostOperations().empty());
    (void)Weldment::CostingReadProblem::Take();
  }
}

// Before version 14 a baseline is the whole record of a body of a kind it names, read through a temporary
// body of that kind; the baseline is taken from that body, and the record goes on after it.
TEST_F(GeneralBodyRecord, AnOlderBaselineIsTakenFromTheBodyRecordItHolds) {
  // A kind number claimed for this test. The damage cases use 97, which is not registered here, to
  // reach the path where the factory can make no body.
  constexpr int32_t kOldBaselineKind = 62;
  // Static, because the registration outlives the test: when the test is repeated in the same
  // process, the kind is not registered a second time and the first answer is kept.
  static const bool registered = Weldment::BodyFactory::Instance().Register(
      static_cast<Weldment::BodyTypeEnum>(kOldBaselineKind),
      [](Weldment::ConfigurationData* owner, const mvuPersistentID& id) -> Weldment::BodyInterface* {
        return new TestGeneralBody(owner, id);
      },
      [](Weldment::BodyInterface* body) { delete body; },
      [](Weldment::BodyInterface*, Weldment::ConfigurationData*, const mvuPersistentID&) -> Weldment::BodyInterface* {
        return nullptr;
      });
  ASSERT_TRUE(registered);
  // Drops the four version bytes. A baseline's body is stored without a version of its own and is
  // read by the version of the record around it.
  auto withoutVersion = [](const Bytes& record) { return Bytes(record.begin() + 4, record.end()); };
  RecordFields inner;
  // Must equal the version of the outer record. The inner bytes carry no version, so a different
  // one here would make the reader expect other items than were written.
  inner.version = 13;
  inner.name = u"Housing as it was";
  const Bytes innerRecord = withoutVersion(HandWrittenRecord(inner));

  RecordFields outer;
  outer.version = 13;
  outer.baseline = true;
  outer.oldBaselineKind = kOldBaselineKind;
  outer.oldBaselineRecord = &innerRecord;
  // Version 13 does not write this 9. If the reader asked for the markup rule anyway, it would
  // read past the end of the record instead of answering 0.
  outer.markUpRuleId = 9;
  TestGeneralBody body(nullptr, mvuPersistentID());
  ReadRecord(body, HandWrittenRecord(outer));
  auto* baseline = dynamic_cast<Weldment::GeneralBaseline*>(body.GetBaseline());
  ASSERT_TRUE(baseline);
  EXPECT_DOUBLE_EQ(baseline->GetTotalCost(), 42.0);
  EXPECT_DOUBLE_EQ(baseline->GetMaterialCost(), 20.0);
  EXPECT_EQ(baseline->GetStockMaterial().GetMaterialName(), CString(u"A356"));
  EXPECT_EQ(baseline->GetBodyType(), body.GetBodyType());
  // The rest of the outer record was read where it stands.
  EXPECT_EQ(body.GetRuleRecords().size(), 1u);
  EXPECT_EQ(body.GetMarkUpRuleId(), 0) << "version 13 holds no markup rule";

  // Damage in or around the baseline's body ends the read, and the body keeps no baseline.
  RecordFields nested = inner;
  // A baseline inside a baseline: the outer record holds this one, which in turn holds the plain
  // inner record. The reader must refuse it at the inner flag, and the problem text has to say so.
  nested.baseline = true;
  nested.oldBaselineKind = kOldBaselineKind;
  nested.oldBaselineRecord = &innerRecord;
  const Bytes nestedRecord = withoutVersion(HandWrittenRecord(nested));
  // Half of the record is enough for the read to start well and then run into bytes that belong to
  // the outer record.
  const Bytes cutShort(innerRecord.begin(), innerRecord.begin() + static_cast<long>(innerRecord.size() / 2));
  struct Case {
    const char* what;
    int32_t kind;
    const Bytes* record;
    const char* problem;
  };
  const Case cases[] = {
      {"a baseline body that holds a baseline of its own", kOldBaselineKind, &nestedRecord, "holds another baseline"},
      {"a body kind nothing makes", 97, &innerRecord, "body kind 97"},
      {"a baseline body cut short", kOldBaselineKind, &cutShort, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordFields damaged = outer;
    damaged.oldBaselineKind = c.kind;
    damaged.oldBaselineRecord = c.record;
    TestGeneralBody read(nullptr, mvuPersistentID());
    // The outer record is intact up to the baseline, so the checks after this line show that the
    // failure leaves neither a baseline nor the rule records that come later in the record.
    EXPECT_THROW(ReadRecord(read, HandWrittenRecord(damaged)), mvuStreamReader::mvuReadError);
    EXPECT_EQ(read.GetBaseline(), nullptr);
    EXPECT_TRUE(read.GetRuleRecords().empty());
    // Taking the text also matters for the cases that follow: each has to find the problem of its
    // own read.
    const std::string problem = Weldment::CostingReadProblem::Take().ToUtf8();
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// ---- figures ----

using GeneralBodyFigures = GeneralBodyRecordTest;

// The value -1.0 marks "not set" both for the calculated total and for the override, and it is
// that exact value, not the sign, that counts: -0.5 is a real override. With a total of 40.0 and
// an override of 12.5, the shown total is 12.5 and the calculated one is 40.0.
TEST_F(GeneralBodyFigures, TotalCostAnswersTheOverrideOnlyWhenAskedForTheShownTotal) {
  struct Case {
    const char* shows;
    double total;  // -1: never calculated
    double override_;
    bool calculated;
    double expected;
  };
  const Case cases[] = {
      {"an override answers the shown total", 40.0, 12.5, false, 12.5},
      {"the calculated total ignores it", 40.0, 12.5, true, 40.0},
      {"-1.0 is no override", 40.0, -1.0, false, 40.0},
      {"-0.5 is an override", 40.0, -0.5, false, -0.5},
      {"never calculated answers 0, not -1", -1.0, -1.0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    TestGeneralBody body(nullptr, mvuPersistentID());
    body.SetTotalCost(c.total);
    body.SetTotalCostOverride(c.override_);
    EXPECT_DOUBLE_EQ(body.GetTotalCost(c.calculated, nullptr), c.expected);
  }
}

TEST_F(GeneralBodyFigures, ComputeTotalCostAppliesTheMarkupOfItsTypeAndOnlyPositiveExtras) {
  struct Case {
    const char* shows;
    int32_t type;
    bool applied;
    double extra;
    double markUpCost, total;
  };
  // Each case starts from 50 plus 100 of material, a sum of 150, with a markup of 0.2. Type 1
  // takes 100 * 0.2 = 20, which gives 170. Type 0 takes 150 * 0.2 = 30, which gives 180. An extra
  // of 10 is added before the markup: 160 * 0.2 = 32, which gives 192.
  const Case cases[] = {
      {"type 1 marks the material up", 1, true, 0.0, 20.0, 170.0},
      {"type 0 marks the whole cost up", 0, true, 0.0, 30.0, 180.0},
      {"type 0 marks the extra up too", 0, true, 10.0, 32.0, 192.0},
      {"another type adds no markup and keeps the old amount", 2, true, 0.0, 99.0, 150.0},
      {"a markup switched off adds none", 0, false, 0.0, 99.0, 150.0},
      {"an extra of 0 is not added", 2, false, 0.0, 99.0, 150.0},
      {"a negative extra is not taken off", 2, false, -25.0, 99.0, 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    TestGeneralBody body(nullptr, mvuPersistentID());
    // A stored amount shows whether a run without markup leaves it alone.
    body.SetMarkUpType(0);
    body.SetMarkUpApplied(true);
    body.SetMarkUpPercent(0.99);
    // Leaves a markup amount of 100 * 0.99 = 99 behind. A run that adds no markup must not touch
    // it, so the cases without markup expect 99 and not 0. GetMarkUpCost can thus answer an amount
    // that is not part of the latest total.
    body.ComputeTotalCost(0.0, 100.0, 0.0);
    body.SetMarkUpType(c.type);
    body.SetMarkUpPercent(0.2);
    body.SetMarkUpApplied(c.applied);
    // The second argument is the material cost, as the check of GetMaterialCost confirms. Swapping
    // the first two would still add up to 150 and would show only in type 1 and in that check.
    EXPECT_DOUBLE_EQ(body.ComputeTotalCost(50.0, 100.0, c.extra), c.total);
    EXPECT_DOUBLE_EQ(body.GetMarkUpCost(), c.markUpCost);
    EXPECT_DOUBLE_EQ(body.GetMaterialCost(), 100.0);
  }
}

// The neutral answers are not alike: the length and area conversions give 0, while the volume
// conversion and the two ending in Units hand the value back unchanged. A caller that divides by a
// converted length has to check for a template first. The quantities are 1 here because the body
// has no configuration; in a part the default is 100.
TEST_F(GeneralBodyFigures, WithoutTemplateTheConversionsGiveTheirNeutralAnswers) {
  TestGeneralBody body(nullptr, mvuPersistentID());
  EXPECT_DOUBLE_EQ(body.ToTemplateLength(2.0), 0.0);
  EXPECT_DOUBLE_EQ(body.ToTemplateArea(2.0), 0.0);
  EXPECT_DOUBLE_EQ(body.FromTemplateLength(2.0), 0.0);
  EXPECT_DOUBLE_EQ(body.ToTemplateVolume(2.0), 2.0);
  EXPECT_DOUBLE_EQ(body.ToTemplateLengthUnits(2.0), 2.0);
  EXPECT_DOUBLE_EQ(body.FromTemplateLengthUnits(2.0), 2.0);
  EXPECT_EQ(body.GetTemplateUnits(), -1);
  EXPECT_EQ(body.GetTotalQuantity(), 1);
  EXPECT_EQ(body.GetLotSize(), 1);
  EXPECT_FALSE(body.IsReadyForCosting());
}

TEST_F(GeneralBodyFigures, TheCostAtAnotherQuantitySharesTheMoldOnlyOverPartsMade) {
  struct Case {
    const char* shows;
    double mold;
    int32_t quantity;
    double expected;
  };
  // The total without a mold is 50 + 100 = 150. A mold of 1000 over 100 parts adds 10 and gives
  // 160. With a quantity of 0 the mold share must be left out before MoldCostForQuantity is
  // called, or the result would be infinite.
  const Case cases[] = {
      {"1000 over 100 parts adds 10", 1000.0, 100, 160.0},
      {"a mold cost of 0 adds nothing", 0.0, 100, 150.0},
      {"no parts made adds no mold share and never divides", 1000.0, 0, 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    TestGeneralBody body(nullptr, mvuPersistentID());
    body.MakeMolded(c.mold);
    // The 160 set here is replaced by the 150 of ComputeTotalCost in the next line, so an answer
    // of 160 in the first case comes from the mold share and not from this figure.
    body.SetFigures(160.0, 50.0);
    body.ComputeTotalCost(50.0, 100.0, 0.0);
    EXPECT_DOUBLE_EQ(body.GetTotalCostForQuantity(c.quantity), c.expected);
  }
}

// ---- with the host ----

class GeneralBodyHostTest : public enginetest::HostModelTest {
 protected:
  // The order follows who points at whom: the base class comes first, the add-in takes the
  // application from it, and the project takes both the bridge and the add-in.
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  // Takes things down against the order they were made in, since the configuration was given a
  // pointer to the part and the part one to the sink. The process-wide add-in is cleared before
  // the add-in is freed, and the bridge before the fixture that holds it goes, so neither is left
  // pointing at a dead object.
  void TearDown() override {
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  // Needs an open model, so Open has to run first. The sink, the part and the configuration are
  // passed on as plain pointers, and the fixture keeps them alive until TearDown.
  void MakePart() {
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  // Needs MakePart first. The body must be gone before the configuration is; the tests keep bodies
  // in locals, which end before TearDown runs.
  std::unique_ptr<TestGeneralBody> MakeBody(const char16_t* name) {
    return std::make_unique<TestGeneralBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
  }
  bool Visible(const char16_t* name) {
    // Starts as false, so a call that fails reads as hidden.
    VARIANT_BOOL visible = VARIANT_FALSE;
    Body(name)->GetVisible(&visible);
    return visible != VARIANT_FALSE;
  }

  generalbodytest::RealCustomOperationKinds kinds;
  FakeBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};
using GeneralBodyHost = GeneralBodyHostTest;

TEST_F(GeneralBodyHost, ACopyTakesNoTemplateSetupsNorRuleItemsAndLeavesTheHostsVisibilityAlone) {
  Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  // Hidden beforehand, so that both the showing of the body and the return to the earlier state
  // can be seen. With a visible body the two checks would pass without any work done.
  Body(u"Housing")->HideBody(VARIANT_TRUE);
  MakePart();
  auto body = MakeBody(u"Housing");
  // The body is shown while it is costed.
  EXPECT_TRUE(Visible(u"Housing"));
  EXPECT_EQ(body->GetName(), CString(u"Housing"));
  body->AddCustomOperation(Weldment::CustomOperationFactory::Instance().Create(
      Weldment::CustomOperationSelectionEnum::Part, body.get()));
  body->GetTemplateSetupList().push_back(Weldment::mvmTemplateSetupFactory::Instance().Create(
      Weldment::mvcSetupCostTypeEnum::TemplateSetup, 1, body.get()));
  body->GetLocalSetupList().push_back(
      Weldment::mvmLocalSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::LocalSetup, CString(u"Jig")));
  body->GetFixedCostOperations().push_back(new Weldment::CostCustomOperation(5.0, u"Packing", 1));
  body->SetTotalCostOverride(33.0);

  // Custom operations and local setups are copied, template setups and rule cost operations are
  // not. The copied operation must be a new object that names the copy as its owner; a shared one
  // would still point at the original after that is gone.
  auto copy = std::make_unique<TestGeneralBody>(*body, configuration.get(), body->GetPersistentId());
  EXPECT_TRUE(copy->IsCopy());
  EXPECT_EQ(copy->GetCustomOperations().size(), 1u);
  EXPECT_NE(copy->GetCustomOperations().front(), body->GetCustomOperations().front());
  EXPECT_EQ(copy->GetCustomOperations().front()->GetOwner(), copy.get());
  EXPECT_EQ(copy->GetLocalSetupList().size(), 1u);
  EXPECT_TRUE(copy->GetTemplateSetupList().empty());
  EXPECT_TRUE(copy->GetFixedCostOperations().empty());
  EXPECT_DOUBLE_EQ(copy->GetTotalCostOverride(), 33.0);

  // The copy goes first, while the original is still being costed. If its destructor gave back the
  // visibility as well, the host body would disappear too early.
  copy.reset();
  EXPECT_TRUE(Visible(u"Housing"));
  body.reset();
  // The original gives the host back the visibility it found.
  EXPECT_FALSE(Visible(u"Housing"));
}

TEST_F(GeneralBodyHost, TheDisplayNameIsTheCutListsWhenTheBodyIsInOne) {
  Open(host::TestModelBuilder()
           .Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Rib", {0.2, 0, 0}, {0.01, 0.06, 0.02})
           .CutList("Cut-List-Item1", 1, {"Plate"})
           .Part());
  MakePart();
  // Done before the bodies are made, so that the body manager knows the cut list when a display
  // name is asked for. Rib is in no list and falls back to its own name.
  part->GetBodyManager().RefreshCutLists(false);
  auto inList = MakeBody(u"Plate");
  auto alone = MakeBody(u"Rib");
  EXPECT_EQ(inList->GetDisplayName(), CString(u"Cut-List-Item1"));
  EXPECT_EQ(alone->GetDisplayName(), CString(u"Rib"));
}

TEST_F(GeneralBodyHost, ABodyWhoseIdNoLongerResolvesIsFoundAgainByNameAndTakesTheNewId) {
  Open(host::TestModelBuilder()
           .Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Rib", {0.2, 0, 0}, {0.01, 0.06, 0.02})
           .Part());
  MakePart();
  // Neither this id nor the one in the record belongs to a body of the part, so the name Rib is
  // the only thing left to find it by.
  TestGeneralBody body(configuration.get(), mvuPersistentID());
  RecordFields fields;
  fields.name = u"Rib";
  ReadRecord(body, HandWrittenRecord(fields));
  // Asking for the host body is more than a lookup: once it has answered, the body holds the id of
  // the host body it found.
  CComPtr<Morvhost::IBody> found = body.GetHostBody();
  ASSERT_TRUE(found);
  EXPECT_EQ(body.GetPersistentId(), part->GetPersistentIdOfHostBody(Body(u"Rib")));
}

TEST_F(GeneralBodyHost, HidingByTheUserTakesTheCutListPartnersAlong) {
  Open(host::TestModelBuilder()
           .Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Twin", {0.2, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Rib", {0.4, 0, 0}, {0.01, 0.06, 0.02})
           .CutList("Cut-List-Item1", 1, {"Plate", "Twin"})
           .Part());
  MakePart();
  part->GetBodyManager().RefreshCutLists(false);
  struct Case {
    const char* shows;
    bool option;
    bool activeBody;
    bool twinShownAgain;
  };
  // Hiding takes Twin along in all three cases; what differs is the way back. Twin stays hidden
  // only when the option is on and a body is active, and it is shown again in the other two. Rib
  // is outside the cut list and must not change at all.
  const Case cases[] = {
      {"without the option the partners follow the body", false, true, true},
      {"with the option and no active body they are shown again", true, false, true},
      {"with the option and an active body they stay hidden", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    project->SetCutListOption(c.option);
    auto body = MakeBody(u"Plate");
    configuration->SetActiveBody(c.activeBody ? body.get() : nullptr);
    body->SetHiddenByUser(true);
    EXPECT_TRUE(body->IsHiddenByUser());
    EXPECT_FALSE(Visible(u"Plate"));
    EXPECT_FALSE(Visible(u"Twin"));
    EXPECT_TRUE(Visible(u"Rib"));
    body->SetHiddenByUser(false);
    EXPECT_TRUE(Visible(u"Plate"));
    EXPECT_EQ(Visible(u"Twin"), c.twinShownAgain);
    // The configuration was given a plain pointer to a body that ends with this pass of the loop,
    // so it is cleared first. The next line shows Twin again, because the last case leaves it
    // hidden.
    configuration->SetActiveBody(nullptr);
    Body(u"Twin")->HideBody(VARIANT_FALSE);
  }
  project->SetCutListOption(false);
}

TEST_F(GeneralBodyHost, LeftOutOfCostingTheBodyIsHiddenAndTheMarkIsStored) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  Weldment::BodyInterface* asBody = body.get();
  EXPECT_FALSE(asBody->IsExcluded());
  asBody->SetExcluded(true);
  EXPECT_TRUE(asBody->IsExcluded());
  EXPECT_FALSE(Visible(u"Plate"));
  TestGeneralBody read(configuration.get(), body->GetPersistentId());
  // Written at version 15, so the mark is already part of a record of that version and does not
  // depend on the later gate at 20.
  ReadRecord(read, RecordOf(*body));
  EXPECT_TRUE(read.IsExcluded()) << "a reopened part keeps the body out";
  asBody->SetExcluded(false);
  EXPECT_FALSE(asBody->IsExcluded());
  EXPECT_TRUE(Visible(u"Plate"));
}

TEST_F(GeneralBodyHost, TheHostBodyIsValidWhenTheHostsCheckFindsNoFaultAndTheCheckMendsNothing) {
  Open(host::TestModelBuilder()
           .Block("Sound", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Faulty", {0.2, 0, 0}, {0.1, 0.06, 0.02})
           .BooleanFault(3)
           .Part());
  MakePart();
  EXPECT_TRUE(MakeBody(u"Sound")->IsHostBodyValid());
  auto faulty = MakeBody(u"Faulty");
  EXPECT_FALSE(faulty->IsHostBodyValid());
  // Asked twice on purpose: a check that repaired the body along the way would answer true the
  // second time. The direct repair below then turns the answer to true, which shows that the fault
  // could have been mended.
  EXPECT_FALSE(faulty->IsHostBodyValid());
  long repaired = -1;
  EXPECT_EQ(Body(u"Faulty")->CheckAndRepair(&repaired), S_OK);
  EXPECT_TRUE(faulty->IsHostBodyValid());
  // An id that resolves to nothing, and no name to search by: without a host body the answer is
  // false, not an error.
  TestGeneralBody gone(configuration.get(), mvuPersistentID());
  EXPECT_FALSE(gone.IsHostBodyValid());
}

TEST_F(GeneralBodyHost, ScreenshotsGoToNewFilesOfTheTemporaryFolderAndWithoutDocumentLeaveThePathAlone) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  CString with, without;
  body->TakeScreenshotWithPreview(&with);
  body->TakeScreenshotWithoutPreview(&without);
  for (const CString& file : {with, without}) {
    EXPECT_TRUE(mvuFileExists(file)) << file.ToUtf8();
    // A position of 0 means that the path begins with the temporary folder; a match further inside
    // the path would not do.
    EXPECT_EQ(file.Find(mvuGetTempFolder()), 0) << file.ToUtf8();
  }
  // Each picture has its own name: a later one never replaces an earlier one.
  EXPECT_NE(with, without);
  // The pictures are not removed by the body, so whoever asked for them deletes them.
  mvuDeleteFile(with);
  mvuDeleteFile(without);

  // Without a document there is nothing to take a picture of. The path passed in keeps its old
  // value, so a caller cannot tell success by a filled path unless it was empty before.
  TestGeneralBody detached(nullptr, mvuPersistentID());
  CString kept = u"kept";
  detached.TakeScreenshotWithoutPreview(&kept);
  EXPECT_EQ(kept, CString(u"kept"));
}

TEST_F(GeneralBodyHost, InAMultibodyPartQuantityAndLotSizeAreTheConfigurations) {
  Open(host::TestModelBuilder()
           .Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Rib", {0.4, 0, 0}, {0.01, 0.06, 0.02})
           .CutList("Cut-List-Item1", 1, {"Plate", "Rib"})
           .Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  // The body's own 7 and 3 must not show up later: once the part holds several bodies, the getters
  // answer the configuration's 40 and 8.
  body->SetTotalQuantity(7);
  body->SetLotSize(3);
  // The part learns that it holds several bodies when it is updated.
  part->Update();
  ASSERT_FALSE(part->IsSingleBody());
  configuration->SetTotalQuantity(40);
  configuration->SetLotSize(8);
  EXPECT_EQ(body->GetTotalQuantity(), 40);
  EXPECT_EQ(body->GetLotSize(), 8);
  // The setter follows the same rule as the getter, so a quantity set on one body changes it for
  // the whole configuration.
  body->SetTotalQuantity(25);
  EXPECT_EQ(configuration->GetTotalQuantity(), 25);
}

TEST_F(GeneralBodyHost, PaneForwardersAnswerFalseForABodyThePaneDoesNotShow) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  // The condition the test rests on: the forwarders act through the pane, and the pane shows the
  // active body. If this body were the active one, a false answer below would mean something else.
  ASSERT_NE(configuration->GetActiveBody(), body.get());
  EXPECT_FALSE(body->SetCurrentMaterialClass(u"Steel"));
  EXPECT_FALSE(body->SetCurrentMaterial(u"1020"));
  EXPECT_FALSE(body->ApplyShopRateApplied(true));
  EXPECT_FALSE(body->SetShopRate(50.0));
  EXPECT_FALSE(body->ApplyMarkUpPercent(0.1));
  EXPECT_FALSE(body->ResetShopRate());
  EXPECT_FALSE(body->ApplyCostingTemplate(u"/templates/molding.mrvctm"));
}

// The first copy takes the material and the modified mark. With the second argument true, the
// taker keeps its own material and stays unmodified but still takes the override. Across
// categories even the override stays behind.
TEST_F(GeneralBodyHost, CopySettingsFromTakesMaterialOverrideAndTotalOnlyWithinTheCategory) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto source = MakeBody(u"Plate");
  source->GetStockMaterial()->SetClassId(3);
  source->GetStockMaterial()->SetMaterialId(8);
  source->GetStockMaterial()->SetUserCost(2.5);
  source->SetTotalCost(40.0);
  source->SetTotalCostOverride(35.0);
  source->SetUserModified();

  auto taker = MakeBody(u"Plate");
  taker->CopySettingsFrom(source.get(), false);
  EXPECT_EQ(taker->GetStockMaterial()->GetClassId(), 3);
  EXPECT_EQ(taker->GetStockMaterial()->GetMaterialId(), 8);
  EXPECT_DOUBLE_EQ(taker->GetStockMaterial()->GetUserCost(), 2.5);
  EXPECT_DOUBLE_EQ(taker->GetTotalCostOverride(), 35.0);
  EXPECT_TRUE(taker->IsUserModified());
  EXPECT_TRUE(taker->HasMaterial());

  // The same kind of body keeps its own material and takes the rest.
  auto sameKind = MakeBody(u"Plate");
  sameKind->CopySettingsFrom(source.get(), true);
  EXPECT_EQ(sameKind->GetStockMaterial()->GetMaterialId(), 0);
  EXPECT_DOUBLE_EQ(sameKind->GetTotalCostOverride(), 35.0);
  EXPECT_FALSE(sameKind->IsUserModified());

  // A body of another category takes nothing.
  StructuralBody structural(configuration.get(), source->GetPersistentId());
  structural.CopySettingsFrom(source.get(), false);
  EXPECT_EQ(structural.GetStockMaterial()->GetMaterialId(), 0);
  EXPECT_FALSE(structural.IsTotalCostOverridden());
  EXPECT_FALSE(structural.IsUserModified());
}

TEST_F(GeneralBodyHost, SetMaterialWithTwoEmptyTextsKeepsTheMaterialChosen) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  body->GetStockMaterial()->SetClassId(3);
  body->GetStockMaterial()->SetMaterialId(8);
  // Without a template only the answer: the body has a material.
  EXPECT_TRUE(body->SetMaterial(u"", u"", false));
  body->UseTemplate(fixture.Get(), u"");
  EXPECT_TRUE(body->SetMaterial(u"", u"", false));
  EXPECT_EQ(body->GetStockMaterial()->GetClassId(), 3);
  EXPECT_EQ(body->GetStockMaterial()->GetMaterialId(), 8);
  EXPECT_TRUE(body->IsMaterialValid());
}

TEST_F(GeneralBodyHost, OnlyAnEmptySetupGroupIsDeleted) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Plate");
  Weldment::mvcSetupCostInterface* jig =
      Weldment::mvmLocalSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::LocalSetup, CString(u"Jig"));
  body->GetLocalSetupList().push_back(jig);
  auto* used = new Weldment::mvmSetupGroup(u"Setup 1", mvuVec3d(), -1, body.get(), false);
  // This is what makes the first group count as used. The second group gets no setup, and that
  // alone makes it deletable.
  used->AddSetup(jig, true);
  body->GetSetupGroupList().push_back(used);
  body->GetSetupGroupList().push_back(new Weldment::mvmSetupGroup(u"Setup 2", mvuVec3d(), -1, body.get(), false));

  EXPECT_FALSE(body->DeleteSetupGroup(u"Setup 1"));
  EXPECT_EQ(body->GetSetupGroupNameOf(jig), CString(u"Setup 1"));
  EXPECT_TRUE(body->DeleteSetupGroup(u"Setup 2"));
  // The same call as before now answers false, because the group is no longer in the list. A false
  // answer can therefore mean either a group in use or a name that is not found.
  EXPECT_FALSE(body->DeleteSetupGroup(u"Setup 2"));
  EXPECT_EQ(body->GetSetupGroupList().size(), 1u);
}

TEST_F(GeneralBodyHost, QuantityOfASingleBodyPartIsTheBodysOwn) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  configuration->SetTotalQuantity(250);
  configuration->SetLotSize(25);
  auto body = MakeBody(u"Plate");
  // The default of 100, not the configuration's 250: a body of a single-body part does not look at
  // the configuration for its quantity.
  EXPECT_EQ(body->GetTotalQuantity(), 100);
  body->SetTotalQuantity(40);
  // A lot size of 0 is stored and answered as it is, so code that divides by the lot size has to
  // deal with 0 itself.
  body->SetLotSize(0);
  EXPECT_EQ(body->GetTotalQuantity(), 40);
  EXPECT_EQ(body->GetLotSize(), 0);
  EXPECT_EQ(configuration->GetTotalQuantity(), 250);
  EXPECT_EQ(configuration->GetLotSize(), 25);
}

TEST_F(GeneralBodyHost, TheTemplatesMarkupIsTakenOverOnceAndSwitchedOffWhenTheTemplateDropsIt) {
  Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  auto body = MakeBody(u"Housing");
  // The template gives the markup in percent, while the body keeps a fraction: 0.5 becomes 0.005.
  // Type 0 applies it to the whole 150, which adds 0.75 and gives 150.75.
  fixture.Get()->SetMarkupDiscount(0.5);
  fixture.Get()->SetMarkupDiscountType(0);
  body->UseTemplate(fixture.Get(), u"");

  EXPECT_DOUBLE_EQ(body->ComputeTotalCost(50.0, 100.0, 0.0), 150.75);
  EXPECT_TRUE(body->IsMarkUpApplied());
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.005);
  // Taken over once: the user's own value stays on the next run.
  body->SetMarkUpPercent(0.1);
  // The template still says 0.5 percent, yet the user's 0.1 counts: 150 * 0.1 = 15 gives 165.
  // Taking the template's value over on each run would bring back 150.75.
  EXPECT_DOUBLE_EQ(body->ComputeTotalCost(50.0, 100.0, 0.0), 165.0);

  // A discount of 0 means that the template no longer has a markup. The next run switches the
  // markup off, even though the user had set a value, and the total falls back to 150.
  fixture.Get()->SetMarkupDiscount(0.0);
  EXPECT_DOUBLE_EQ(body->ComputeTotalCost(50.0, 100.0, 0.0), 150.0);
  EXPECT_FALSE(body->IsMarkUpApplied());
  EXPECT_EQ(body->GetMarkUpType(), 0);
}

TEST_F(GeneralBodyHost, ARecordReadsOnlyTheItemsItsVersionHolds) {
  struct Case {
    const char* shows;
    int version;
    int32_t quantity, lotSize;
    size_t rules;
    int32_t ruleId;
    size_t ruleCostOperations;
    bool markUpByUser;
    bool materialPicked;
  };
  // The versions on both sides of each gate. An item the version does not hold must keep its
  // default: quantity and lot size stay at 100, the counts and the rule id at 0, the flags at
  // false. A reader that asks for it anyway runs past the end of the record.
  const Case cases[] = {
      {"version 9 keeps the defaults of everything later", 9, 100, 100, 0, 0, 0, false, false},
      {"version 10 adds quantity and lot size", 10, 7, 3, 0, 0, 0, false, false},
      {"version 12 adds the rule records", 12, 7, 3, 1, 0, 0, false, false},
      {"version 14 adds the rule cost operations and the markup rule", 14, 7, 3, 1, 4, 1, true, false},
      {"version 20 adds the user's material pick", 20, 7, 3, 1, 4, 1, true, true},
  };
  Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  MakePart();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    RecordFields fields;
    fields.version = c.version;
    auto body = MakeBody(u"Housing");
    ReadRecord(*body, HandWrittenRecord(fields));
    // A single-body part answers the body's own quantity and lot size.
    EXPECT_EQ(body->GetTotalQuantity(), c.quantity);
    EXPECT_EQ(body->GetLotSize(), c.lotSize);
    EXPECT_EQ(body->GetRuleRecords().size(), c.rules);
    EXPECT_EQ(body->GetMarkUpRuleId(), c.ruleId);
    EXPECT_EQ(body->GetFixedCostOperations().size(), c.ruleCostOperations);
    EXPECT_EQ(body->IsMarkUpSetByUser(), c.markUpByUser);
    EXPECT_EQ(body->IsMaterialPickedByUser(), c.materialPicked);
    EXPECT_EQ(body->GetName(), CString(u"Housing"));
    EXPECT_DOUBLE_EQ(body->GetTotalCost(true, nullptr), 42.0);
    EXPECT_EQ(body->GetBodyKind(), 5);
  }
}

TEST_F(GeneralBodyHost, TemplateUnitsConvertLengthsAndAreasAndGiveWeightInPoundsForInch) {
  Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
  MakePart();
  auto body = MakeBody(u"Housing");
  RecordFields fields;
  // The block is 0.1 m along each side, so 0.001 cubic metres; at 2000 kg per cubic metre it
  // weighs 2 kg, which is about 4.40925 pounds.
  fields.density = 2000.0;
  ReadRecord(*body, HandWrittenRecord(fields));
  body->UseTemplate(fixture.Get(), u"");
  // Units are switched after the template was taken into use, so the conversions have to look at
  // the template at each call and must not keep a factor. Here 1 gives millimetres (0.5 m is 500)
  // and 0 gives inches (0.0254 m is 1).
  fixture.SetUnits(1);
  EXPECT_NEAR(body->ToTemplateLength(0.5), 500.0, 1e-9);
  EXPECT_NEAR(body->FromTemplateLength(500.0), 0.5, 1e-12);
  EXPECT_NEAR(body->ToTemplateArea(1.0), 1e6, 1e-6);
  EXPECT_NEAR(body->GetStockWeight(false, nullptr), 2.0, 1e-9);
  fixture.SetUnits(0);
  EXPECT_NEAR(body->ToTemplateLength(0.0254), 1.0, 1e-5);
  double out = 0.0;
  EXPECT_NEAR(body->GetStockWeight(false, &out), 4.40925, 1e-4);
  EXPECT_DOUBLE_EQ(out, body->GetStockWeight(false, nullptr));
}

// ---- template choice ----

class TemplateStoreBridge : public FakeBridge {
 public:
  // What RatebookStore_Create makes is released by RatebookStore_Destroy, so the pointer carries
  // that function instead of the usual delete.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

class GeneralBodyTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Weldment::SetProcessBridge(&bridge);
    // The test name keeps the folders of different tests apart. A folder left over from an earlier
    // run does no harm, because create_directories accepts one that exists.
    folder = std::filesystem::temp_directory_path() /
             ("general-body-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // The bridge is a member of this fixture, so the process must let go of it before the fixture
    // ends.
    Weldment::SetProcessBridge(nullptr);
    std::error_code ignored;
    // The form with an error code does not throw, so a file that cannot be removed does not fail
    // the test.
    std::filesystem::remove_all(folder, ignored);
  }
  CString WriteTemplate(const std::string& name, int version) {
    std::unique_ptr<TemplateInterface> made = bridge.manager->CreateTemplate(1);
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    if (!machining) {
      // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
      // here and an empty path goes back to the caller.
      ADD_FAILURE() << "the store made no machining template";
      return CString();
    }
    std::unique_ptr<Weldment::mvmTemplateInfo> info = machining->GetTemplateInfo();
    Weldment::mvmTemplateInfo row = info ? *info : Weldment::mvmTemplateInfo();
    // Only the version is changed. The rest of the row comes from the template the store made, so
    // the version is what decides whether the file is accepted.
    row.version = version;
    machining->SetTemplateInfo(row);
    const CString path = CString::FromUtf8((folder / name).string());
    machining->SaveAs(path, false, true);
    return path;
  }

  TemplateStoreBridge bridge;
  std::filesystem::path folder;
};
using GeneralBodyTemplate = GeneralBodyTemplateTest;

TEST_F(GeneralBodyTemplate, ANewerTemplateIsRefusedAndTheOneInUseStays) {
  // The two files lie on either side of the limit: version 5 is still accepted and version 6 is
  // refused.
  const CString accepted = WriteTemplate("accepted.mrvctm", 5);
  const CString newer = WriteTemplate("newer.mrvctm", 6);
  TestGeneralBody body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(accepted, false));
  ASSERT_TRUE(body.IsTemplateAccepted());
  const auto held = body.GetMachiningTemplate();

  EXPECT_FALSE(body.SetTemplate(newer, false));
  // This answers for the latest choice, not for the template in use: it is false although the
  // accepted template is still held. Choosing the accepted path again turns it back to true
  // without opening the file anew.
  EXPECT_FALSE(body.IsTemplateAccepted());
  EXPECT_EQ(body.GetMachiningTemplate(), held);
  EXPECT_EQ(body.GetTemplatePath(), accepted);

  // "" never changes the template; the same path in another case keeps the one opened.
  EXPECT_TRUE(body.SetTemplate(u"", false));
  EXPECT_EQ(body.GetMachiningTemplate(), held);
  CString upper = accepted;
  upper.MakeUpper();
  // Where file names are case-sensitive, no file has this path. The call can succeed only if the
  // path is compared without regard to case before anything is opened, and the unchanged pointer
  // confirms that nothing was loaded.
  EXPECT_TRUE(body.SetTemplate(upper, false));
  EXPECT_EQ(body.GetMachiningTemplate(), held);
  EXPECT_TRUE(body.IsTemplateAccepted());
}

}  // namespace general_body_test
