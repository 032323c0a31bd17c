// The part configuration manager: its record round trip with every section in id order, the current id
// it writes, the property texts answered from stored bytes, damaged streams, and the legacy stores.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyInterface.h"
#include "ConfigTestBodies.h"
#include "ConfigurationData.h"
#include "EmbeddedTemplate.h"
#include "FakePartDocument.h"
#include "MultiBodyBaseline.h"
#include "PartConfigurationManager.h"
#include "mvuPathHelpers.h"

namespace recordtest::configuration_manager_test {

using Weldment::BodyInterface;
using Weldment::ConfigurationData;
using Weldment::ConfigurationManager;
using Weldment::CostingReadProblem;

namespace {

// Checks how ConfigurationManager stores and restores a part's configurations. Fill sets up two of
// them, Write turns a manager into versioned bytes, and WalkRecord reads those bytes field by
// field without the manager, so a change of layout shows even if the manager's writer and reader
// change together. Other tests feed hand-made records to Read: old versions, damaged data and the
// legacy stores. A failed read throws and leaves its text in CostingReadProblem, from where the
// test takes it. AsTest gives null for a body that is not the tests' own kind.
configtest::ConfigTestBody* AsTest(BodyInterface* body) { return dynamic_cast<configtest::ConfigTestBody*>(body); }

// The ids of the three sections of a current-format record whose configurations hold only the tests'
// bodies and no custom operations, setups, weld features or picture; then the current id.
struct SectionIds {
  std::vector<int> summary, bodySummary, full;
  // Neither an id used in these tests nor the -1 that stands for no current configuration, so a
  // value that was never read stands out.
  int current = -2;
  bool baseline = true;
};

// Passes over a flag, a count and that many pairs of prefix and number. The values are dropped,
// but they have to be read in their written types to leave the reader at the right place.
void SkipNames(mvuStreamReader& reader) {
  bool flag;
  int count;
  reader >> flag >> count;
  for (int i = 0; i < count; ++i) {
    CString prefix;
    int last;
    reader >> prefix >> last;
  }
}

// Begins at the date, with the version number already behind the reader. The three sections follow
// one another, each with one entry per configuration, and the count is stored only once, at the
// start.
SectionIds WalkRecord(mvuStreamReader& reader) {
  SectionIds ids;
  CString date;
  int count = 0;
  reader >> date >> count;
  for (int i = 0; i < count; ++i) {
    int id, bodies;
    double figure;
    CString text;
    bool show;
    reader >> id >> figure >> bodies >> figure >> figure >> text >> text >> show;
    ids.summary.push_back(id);
  }
  // The full section does not repeat how many bodies a configuration has, so the counts are kept
  // from here. They are matched by position, which holds only as long as both sections use the
  // same order.
  std::vector<int> bodyCounts;
  for (int i = 0; i < count; ++i) {
    int id, bodies;
    reader >> id >> bodies;
    ids.bodySummary.push_back(id);
    bodyCounts.push_back(bodies);
    for (int b = 0; b < bodies; ++b) {
      int kind;
      double figure;
      CString text;
      mvuPersistentID persistent;
      reader >> kind >> kind;
      persistent.Read(reader);
      reader >> figure >> figure >> figure >> text >> text >> text >> text >> text;
    }
  }
  for (int i = 0; i < count; ++i) {
    int id;
    reader >> id;
    ids.full.push_back(id);
    for (int b = 0; b < bodyCounts[i]; ++b) {
      int kind;
      CString name;
      double total;
      reader >> kind >> kind >> name >> total;
    }
    SkipNames(reader);
    int templateBytes, operations, quantity, type, setups, welds;
    bool flag;
    double figure;
    CString text;
    reader >> templateBytes;
    // The template's bytes are read into a throwaway buffer just to move past them. A size of 0
    // means that none are stored.
    std::vector<uint8_t> skipped(static_cast<size_t>(templateBytes));
    if (templateBytes > 0) reader.ReadBytes(templateBytes, skipped.data());
    reader >> flag >> operations;
    for (int f = 0; f < 4; ++f) reader >> figure;
    reader >> quantity >> quantity >> figure >> figure >> flag >> type;
    SkipNames(reader);
    reader >> setups >> setups >> setups >> text >> welds;
    for (int f = 0; f < 6; ++f) reader >> figure;
    reader >> text;
  }
  // A true flag is followed by the baseline itself, which this walk leaves unread. Only a record
  // without one is read to its end.
  reader >> ids.current >> ids.baseline;
  return ids;
}

}  // namespace

// The underscore keeps the fixture's name apart from the ConfigurationManager that the
// using-declaration brings in.
class ConfigurationManager_ : public RecordTest {
 protected:
  std::vector<uint8_t> Write(ConfigurationManager& manager) {
    return Bytes([&](mvuStreamWriter& writer) {
      // The manager does not write the version itself, so it has to go in front here for the
      // reader to find.
      writer << 15;
      manager.Write(writer);
    });
  }
  // Configurations 7 (bodies A and B) and 2 (body A), made in that order; 7 is current.
  void Fill(ConfigurationManager& manager) {
    // Made as 7 and then 2, so that a record in id order cannot be mistaken for one in order of
    // creation.
    manager.EnsureConfiguration(7);
    manager.EnsureConfiguration(2);
    ConfigurationData* seven = manager.FindConfiguration(7);
    ConfigurationData* two = manager.FindConfiguration(2);
    for (auto [configuration, name, material] :
         {std::tuple{seven, u"Body A", 10.0}, std::tuple{seven, u"Body B", 20.0}, std::tuple{two, u"Body A", 4.0}}) {
      configtest::ConfigTestBody* body = AsTest(configuration->AddBodyForHostBody(Body(name), 1));
      // In a helper this leaves only Fill and not the calling test, which then goes on with a
      // half-filled manager.
      ASSERT_NE(body, nullptr);
      body->name = name;
      // Material and manufacturing add up to the totals that the text tests expect: 10 + 1 gives
      // 11.00 for body A and 20 + 1 gives 21.00 for body B of configuration 7, and 4 + 1 gives
      // 5.00 for configuration 2.
      body->material = material;
      body->manufacturing = 1.0;
    }
    seven->SetTotalQuantity(12);
    seven->SetMarkUpType(1);
    seven->SetMarkUpPercent(0.25);
    ASSERT_TRUE(manager.ActivateConfiguration(7));
  }
};

TEST_F(ConfigurationManager_, TwoConfigurationsRoundTripInIdOrder) {
  ConfigurationManager manager(part.get());
  Fill(manager);
  const std::vector<uint8_t> bytes = Write(manager);

  mvuStreamReader walker = Reader(bytes);
  const SectionIds ids = WalkRecord(walker);
  EXPECT_EQ(ids.summary, (std::vector<int>{2, 7}));
  EXPECT_EQ(ids.bodySummary, (std::vector<int>{2, 7}));
  EXPECT_EQ(ids.full, (std::vector<int>{2, 7}));
  EXPECT_EQ(ids.current, 7);
  EXPECT_FALSE(ids.baseline);
  // Nothing may be left over, which shows that the walk knows the whole record and not just its
  // beginning.
  EXPECT_FALSE(walker.HasBytes(1));

  ConfigurationManager loaded(part.get());
  mvuStreamReader reader = Reader(bytes);
  loaded.Read(reader);
  EXPECT_EQ(loaded.GetSaveDate(), manager.GetSaveDate());
  ASSERT_EQ(loaded.GetConfigurations().size(), 2u);
  EXPECT_EQ(loaded.GetConfigurations()[0]->GetId(), 2);
  ConfigurationData* seven = loaded.FindConfiguration(7);
  // Compares pointers: the current configuration is the loaded object itself and not a copy with
  // the same id.
  ASSERT_EQ(loaded.GetCurrentConfiguration(), seven);
  EXPECT_EQ(seven->GetTotalQuantity(), 12);
  EXPECT_EQ(seven->GetMarkUpType(), 1);
  EXPECT_DOUBLE_EQ(seven->GetMarkUpPercent(), 0.25);
  ASSERT_EQ(seven->GetBodies().size(), 2u);
  // Bodies keep the order in which they were added, while the configurations are sorted by id.
  EXPECT_EQ(seven->GetBodies().front()->GetPersistentId(), IdOf(u"Body A"));
  EXPECT_EQ(seven->GetBodies().back()->GetPersistentId(), IdOf(u"Body B"));
  EXPECT_EQ(seven->GetBodies().back()->GetName(), u"Body B");
  EXPECT_EQ(loaded.FindConfiguration(2)->GetBodies().size(), 1u);
}

// The multibody baseline travels after the current id; a damaged one fails the whole read and the manager
// keeps the baseline it had.
TEST_F(ConfigurationManager_, TheMultibodyBaselineIsKeptInTheRecord) {
  ConfigurationManager manager(part.get());
  Fill(manager);
  // With null the baseline is taken from the current configuration, 7, whose quantity is 12.
  manager.SetBaseline(nullptr);
  ASSERT_NE(manager.GetBaseline(), nullptr);
  const double total = manager.GetBaseline()->GetTotalCost();
  // Changing the configuration afterwards must not reach the baseline, which holds its own copy of
  // the figures.
  manager.FindConfiguration(7)->SetTotalQuantity(40);
  EXPECT_EQ(manager.GetBaseline()->GetTotalQuantity(), 12);
  const std::vector<uint8_t> bytes = Write(manager);
  mvuStreamReader walker = Reader(bytes);
  EXPECT_TRUE(WalkRecord(walker).baseline);

  ConfigurationManager loaded(part.get());
  mvuStreamReader reader = Reader(bytes);
  loaded.Read(reader);
  ASSERT_NE(loaded.GetBaseline(), nullptr);
  EXPECT_EQ(loaded.GetBaseline()->GetTotalQuantity(), 12);
  EXPECT_EQ(loaded.GetBaseline()->GetTotalCost(), total);
  Weldment::MultiBodyBaseline* kept = loaded.GetBaseline();

  std::vector<uint8_t> cut = bytes;
  // The baseline is the last part of the record, so cutting the tail damages it while the
  // configurations before it are still whole.
  cut.resize(cut.size() - 12);
  mvuStreamReader damaged = Reader(cut);
  EXPECT_THROW(loaded.Read(damaged), mvuStreamReader::mvuReadError);
  // Takes away the text left by the failed read, so that no later test finds it.
  CostingReadProblem::Take();
  // The very same object has to survive, not an equal one made anew.
  EXPECT_EQ(loaded.GetBaseline(), kept);

  loaded.ClearBaseline();
  EXPECT_FALSE(loaded.HasBaseline());
}

// Before version 14 the baseline was a full configuration record: the baseline is taken from it.
TEST_F(ConfigurationManager_, AnOldRecordsBaselineIsTakenFromItsConfiguration) {
  StoredConfiguration old;
  old.id = 9;
  old.quantity = 7;
  old.lotSize = 3;
  old.markupApplied = true;
  StoredConfiguration current;
  current.id = 1;
  current.bodies = {{1, 1, u"Body A", 1.0}};
  StoredPart stored;
  stored.version = 10;
  stored.configurations = {current};
  stored.currentId = 1;
  // A plain pointer to the local record, which therefore has to live until WriteStoredPart has
  // run.
  stored.oldBaseline = &old;
  ConfigurationManager manager(part.get());
  mvuStreamReader reader = Reader(WriteStoredPart(stored));
  manager.Read(reader);
  ASSERT_NE(manager.GetBaseline(), nullptr);
  // The figures are those of record 9, the old baseline, and not those of configuration 1, which
  // is the current one.
  EXPECT_EQ(manager.GetBaseline()->GetTotalQuantity(), 7);
  EXPECT_EQ(manager.GetBaseline()->GetLotSize(), 3);
  EXPECT_TRUE(manager.GetBaseline()->IsMarkUpApplied());
  EXPECT_TRUE(manager.GetBaseline()->IsDetailedCostingShown());
}

// A part saved before any configuration was current names none with -1, and reads back with none.
TEST_F(ConfigurationManager_, WritesMinusOneWithoutACurrentConfiguration) {
  for (bool withConfigurations : {false, true}) {
    SCOPED_TRACE(withConfigurations);
    ConfigurationManager manager(part.get());
    // Making a configuration does not make it current, so the record names none even though it
    // holds one.
    if (withConfigurations) manager.EnsureConfiguration(4);
    const std::vector<uint8_t> bytes = Write(manager);
    mvuStreamReader walker = Reader(bytes);
    EXPECT_EQ(WalkRecord(walker).current, -1);
    ConfigurationManager loaded(part.get());
    // Gives the loading manager a current configuration whose real id is -1, the same number that
    // the record uses for none.
    loaded.EnsureConfiguration(-1);
    loaded.ActivateConfiguration(-1);
    mvuStreamReader reader = Reader(bytes);
    loaded.Read(reader);
    // A configuration -1 of its own stays, but the stored -1 names none of the stored ones.
    EXPECT_EQ(loaded.GetConfigurations().size(), withConfigurations ? 2u : 1u);
  }
}

// Texts from stored bytes of a document that is not loaded, with a manager that has no owner.
TEST_F(ConfigurationManager_, PropertyTextsFromAStream) {
  const std::vector<uint8_t> v6 = WriteStoredPart([] {
    StoredPart p;
    p.version = 6;
    StoredConfiguration c;
    c.id = 5;
    c.bodies = {{1, 1, u"A", 30.0}, {1, 1, u"B", 40.0}};
    c.total = 70.0;
    p.configurations = {c};
    p.currentId = 5;
    return p;
  }());
  StoredPart hiddenPart;
  hiddenPart.version = 15;
  hiddenPart.showDetails = false;
  StoredConfiguration hidden;
  hidden.id = 5;
  hidden.bodies = {{1, 1, u"A", 30.0}, {1, 1, u"B", 40.0}};
  hidden.total = 70.0;
  hidden.material = 50.0;
  hidden.templatePath = u"C:\\Templates\\shop.mrvctc";
  hiddenPart.configurations = {hidden};
  hiddenPart.currentId = 5;
  const std::vector<uint8_t> v15 = WriteStoredPart(hiddenPart);
  // The same part written again with only this flag changed, so any difference between the hidden
  // and shown rows comes from it.
  hiddenPart.showDetails = true;
  const std::vector<uint8_t> shown = WriteStoredPart(hiddenPart);

  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;
    int id;
    // Selects the text: 0 total, 1 material, 2 manufacturing, 3 material name, 4 template, 5 stock
    // type, 6 stock size, 7 date, 8 currency.
    int kind;
    // Three different answers for a missing text. Version 6 gives N/A for what it does not hold,
    // hidden details give an empty text for all but total and date, and an id that is not stored
    // gives 0.00 in version 6 but N/A in version 15.
    const char16_t* text;
  } cases[] = {
      {"v6 total", &v6, 5, 0, u"70.00"},
      {"v6 total of a configuration not stored", &v6, 9, 0, u"0.00"},
      {"v6 material", &v6, 5, 1, u"N/A"},
      {"v6 date", &v6, 5, 7, u"N/A"},
      {"v6 currency", &v6, 5, 8, u"N/A"},
      {"hidden total", &v15, 5, 0, u"70.00"},
      {"hidden date", &v15, 5, 7, u"1-2-2020 3:4:5"},
      {"hidden material", &v15, 5, 1, u""},
      {"hidden manufacturing", &v15, 5, 2, u""},
      {"hidden material name", &v15, 5, 3, u""},
      {"hidden template", &v15, 5, 4, u""},
      {"hidden stock type", &v15, 5, 5, u""},
      {"hidden stock size", &v15, 5, 6, u""},
      {"hidden currency", &v15, 5, 8, u""},
      {"shown material", &shown, 5, 1, u"50.00"},
      {"shown template file name", &shown, 5, 4, u"shop.mrvctc"},
      {"shown stock type of several bodies", &shown, 5, 5, u"N/A"},
      {"shown total of a configuration not stored", &shown, 9, 0, u"N/A"},
  };
  for (const Case& c : cases) {
    ConfigurationManager manager(nullptr);
    mvuStreamReader reader = Reader(*c.bytes);
    EXPECT_EQ(manager.GetPropertyTextFromStream(reader, c.id, nullptr, c.kind), CString(c.text)) << c.what;
  }
}

// One body answers for its configuration; with several, the named body, and an empty name answers for the
// last body. The stored ids are resolved in the host document given.
TEST_F(ConfigurationManager_, BodyTextsFromAStreamNeedTheHostDocument) {
  ConfigurationManager manager(part.get());
  Fill(manager);
  const std::vector<uint8_t> bytes = Write(manager);
  struct Case {
    const char* what;
    int id;
    const char16_t* body;  // null: the configuration's text
    bool withDocument;
    const char16_t* text;
  } cases[] = {
      {"single body: its total", 2, nullptr, true, u"5.00"},
      {"single body without document", 2, nullptr, false, u""},
      {"named body", 7, u"Body A", true, u"11.00"},
      {"empty name: the last body", 7, u"", true, u"21.00"},
      {"unknown body", 7, u"Body C", true, u""},
  };
  for (const Case& c : cases) {
    // Has no owner, so the host document can only come from the argument. Without it the stored
    // body ids cannot be resolved and the text stays empty.
    ConfigurationManager reading(nullptr);
    mvuStreamReader reader = Reader(bytes);
    Morvhost::IModelDocument* document = c.withDocument ? model.p : nullptr;
    const CString text = c.body ? reading.GetBodyPropertyTextFromStream(reader, c.id, c.body, document, 0)
                                : reading.GetPropertyTextFromStream(reader, c.id, document, 0);
    EXPECT_EQ(text, CString(c.text)) << c.what;
  }
}

// A damaged stream: a read error naming the document, the manager and the document as they were, no
// temporary file.
TEST_F(ConfigurationManager_, DamagedStreamsLeaveEverythingAsItWas) {
  const std::string notATemplate = "plain text where a template database belongs, long enough to be bytes";
  struct Case {
    const char* what;
    StoredConfiguration stored;
    // Only a part of the expected problem text, looked for anywhere in it.
    const char16_t* problem;
  } cases[] = {
      {"unknown body kind", [] {
         StoredConfiguration c;
         c.bodies = {{42, 42, u"X", 1.0}};
         return c;
       }(), u"unknown body kind 42"},
      {"template count beyond the stream", [] {
         StoredConfiguration c;
         c.templateCount = 1000000;
         return c;
       }(), u"longer than the stored data"},
      {"template bytes that are no database", [&] {
         StoredConfiguration c;
         c.templateBytes.assign(notATemplate.begin(), notATemplate.end());
         return c;
       }(), u"cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigurationManager manager(part.get());
    // State from before the read, which has to come through the failure untouched.
    manager.EnsureConfiguration(9);
    manager.ActivateConfiguration(9);
    ConfigurationData* kept = manager.GetCurrentConfiguration();
    StoredPart stored;
    StoredConfiguration good;
    // The good configuration is stored ahead of the bad one, so it has been read when the failure
    // comes. A reader that took over configurations one at a time would leave it behind in the
    // manager.
    good.id = 1;
    good.bodies = {{1, 1, u"Body A", 1.0}};
    StoredConfiguration bad = c.stored;
    bad.id = 3;
    stored.configurations = {good, bad};
    stored.currentId = 1;
    mvuStreamReader reader = Reader(WriteStoredPart(stored));
    // Cleared first, so that a failed read that sets the flag too early is noticed.
    part->hasCostingData = false;
    EXPECT_THROW(manager.Read(reader), mvuStreamReader::mvuReadError);
    EXPECT_EQ(manager.GetConfigurations(), std::vector<ConfigurationData*>{kept});
    EXPECT_EQ(manager.GetCurrentConfiguration(), kept);
    EXPECT_FALSE(part->hasCostingData);
    EXPECT_TRUE(env->TemporaryFiles().empty());
    const CString problem = CostingReadProblem::Take();
    // Position 0 means that the text begins with the document's name.
    EXPECT_EQ(problem.Find(u"the part document: "), 0) << problem;
    EXPECT_GE(problem.Find(c.problem), 0) << problem;
  }
}

// The old stores: per configuration a body count, its id and the bodies' own old records; then a flag
// and one more body record that is passed over.
TEST_F(ConfigurationManager_, LegacyStoresRead) {
  for (bool machining : {true, false}) {
    SCOPED_TRACE(machining);
    const std::vector<uint8_t> bytes = Bytes([](mvuStreamWriter& writer) {
      writer << 0;  // the old streams carry no version of their own
      // Two configurations: one body for id 4, then two bodies for id 6, then the flag. The tests'
      // bodies add no bytes of their own, so the numbers stand directly side by side.
      writer << 2 << 1 << 4 << 2 << 6 << true;
    });
    ConfigurationManager manager(part.get());
    mvuStreamReader reader = Reader(bytes);
    if (machining) {
      manager.ReadLegacyMachining(reader);
    } else {
      manager.ReadLegacySheetMetal(reader);
    }
    ASSERT_EQ(manager.GetConfigurations().size(), 2u);
    EXPECT_EQ(manager.FindConfiguration(4)->GetBodies().size(), 1u);
    ASSERT_EQ(manager.FindConfiguration(6)->GetBodies().size(), 2u);
    // The two stores share a layout and differ in the bodies they make: class kind 1 from
    // machining, 0 from sheet metal.
    EXPECT_EQ(manager.FindConfiguration(6)->GetBodies().front()->GetClassKind(), machining ? 1 : 0);
    // These bytes name no current configuration, and the first one read becomes it.
    EXPECT_EQ(manager.GetCurrentConfiguration(), manager.FindConfiguration(4));
    EXPECT_TRUE(part->hasCostingData);
  }
}

// The embedded template's temporary file lives as long as the document's costing data; the user's own
// template file is never removed.
TEST_F(ConfigurationManager_, EmbeddedTemplateFileGoesWithTheManager) {
  const CString shop = env->File("shop.mrvctc");
  env->MakeMultibodyTemplate(shop, {1});
  std::vector<uint8_t> bytes;
  {
    ConfigurationManager manager(part.get());
    manager.EnsureConfiguration(1);
    manager.ActivateConfiguration(1);
    // The getter returns a reference, so this assignment sets the path inside the configuration.
    manager.GetCurrentConfiguration()->GetWorkingTemplatePath() = shop;
    bytes = Write(manager);
  }
  // The manager that used the user's file is gone by now, and the file has to be still there.
  EXPECT_TRUE(mvuFileExists(shop));
  {
    ConfigurationManager loaded(part.get());
    mvuStreamReader reader = Reader(bytes);
    loaded.Read(reader);
    // Reading unpacks the embedded template into one temporary file, which is removed when this
    // manager goes out of scope.
    EXPECT_EQ(env->TemporaryFiles().size(), 1u);
  }
  EXPECT_TRUE(env->TemporaryFiles().empty());
}

TEST_F(ConfigurationManager_, LookupsWithoutAConfiguration) {
  ConfigurationManager manager(part.get());
  // Without a configuration the two lookups answer differently: an unknown id has a saved total of
  // 0, while the operations cost is -1 when nothing is current.
  EXPECT_DOUBLE_EQ(manager.GetConfigurationSavedTotal(-1), 0.0);
  EXPECT_DOUBLE_EQ(manager.GetCurrentOperationsCost(), -1.0);
  // Activating does not create: an unknown id is refused until EnsureConfiguration has made it.
  EXPECT_FALSE(manager.ActivateConfiguration(3));
  manager.EnsureConfiguration(3);
  manager.EnsureConfiguration(8);
  EXPECT_FALSE(manager.AddConfigurationCopy(manager.FindConfiguration(3))) << "the id is taken";
  EXPECT_TRUE(manager.ActivateConfiguration(8));
  // Drops 8, the current one. The manager must not keep pointing at it, and it does not move on to
  // the remaining 3 either.
  manager.RemoveConfigurationsNotIn({3});
  EXPECT_EQ(manager.GetCurrentConfiguration(), nullptr) << "a removed current configuration is not kept";
  ASSERT_EQ(manager.GetConfigurations().size(), 1u);
  EXPECT_EQ(manager.GetConfigurations()[0]->GetId(), 3);
}

}  // namespace recordtest::configuration_manager_test
