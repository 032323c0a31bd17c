// Costing options: registry defaults and save rules by category, the archive record across format
// versions, comparison, unit conversion, and the per-body and per-document sets of the manager.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineTestSupport.h"
#include "SettingsRegistry.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "com/MemoryStream.h"

using namespace enginetest;
using Weldment::CostingOptions;
using Weldment::CostingOptionsManager;

namespace {

// The root is joined as it stands, with no separator put in, so these helpers reach the keys of
// CostingOptions only when given the same root that its constructor and SaveToRegistry get.
CString MachiningKey(const CString& root) { return root + u"Costing Options\\Machining Options"; }
CString SheetMetalKey(const CString& root) { return root + u"Costing Options\\SheetMetal Options"; }
CString UnitKey(const CString& root) { return root + u"Costing Options\\Unit System"; }

// A set with every value away from its default.
CostingOptions Changed() {
  CostingOptions o;
  o.SetRemovedMaterialProcessingType(1);
  // Together with the volume calculation type 1 below, this tool is a value SaveToRegistry does
  // not store. A registry round trip has to set it back to 0 first, while the archive record does
  // carry the 4.
  o.SetDefaultMachiningOperationTool(4);
  o.SetVolumeFeatureCalculationType(1);
  // The second argument is the kind: 1 to 3 for costs per volume, 2 and 3 for finishing offsets.
  // The first cost is tiny on purpose, since text with five decimals would turn it into 0.
  o.SetCostPerVolume(0.000004, 1);
  o.SetCostPerVolume(2.5, 2);
  o.SetCostPerVolume(3.25, 3);
  o.SetSlotFeatureRecognitionType(2);
  o.SetDefaultFinishingOperation(3);
  o.SetUseOffsetBasedFinishing(1);
  o.SetFinishingOffset(0.5, 2);
  o.SetFinishingOffset(0.25, 3);
  o.SetShowUndeterminedSlotsInNCAFolder(1);
  // The default here is 1, so 0 is the changed value, unlike the other switches in this set.
  o.SetPocketFeatureRecognitionType(0);
  o.SetUseCustomBendCost(1);
  o.SetUseCustomHemCost(1);
  o.SetUseCustomLibraryFeatureCost(1);
  o.SetCustomHemCost(7.0);
  o.SetCustomBendCost(8.0);
  o.SetCustomLibraryFeatureCost(9.0);
  o.SetUnitSystem(1);
  return o;
}

// A record written after a version number, to be read back with that version.
struct Record {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  explicit Record(int version) {
    // The version goes in first because ReadVersion expects it at the start. This writer ends with
    // the constructor, and later writers continue on the same stream behind the number.
    mvuStreamWriter writer(stream);
    writer << version;
  }
  // Each call gives a new writer over the one shared stream, whose position decides where the
  // values land.
  mvuStreamWriter Writer() { return mvuStreamWriter(stream); }
  // Rewinds the shared stream and takes the version off it, so the returned reader stands at the
  // first value and already knows the version for its gates. Call it once writing is done, because
  // it moves the position that the writers use too.
  mvuStreamReader Reader() {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    mvuStreamReader reader(stream);
    reader.ReadVersion();
    return reader;
  }
};

}  // namespace

TEST(CostingOptions, FreshRegistryGivesTheDefaults) {
  const CString root = FreshRoot();
  const CostingOptions options(root);
  // This only shows that the registry path and the plain constructor agree. The getters below pin
  // the actual numbers, which would otherwise be free to change in both places together.
  EXPECT_TRUE(options.IsEqual(CostingOptions()));
  EXPECT_EQ(options.GetSlotFeatureRecognitionType(), 1);
  EXPECT_EQ(options.GetPocketFeatureRecognitionType(), 1);
  EXPECT_EQ(options.GetDefaultFinishingOperation(), 1);
  // One sum checks five fields at once. It proves five zeros as long as none of them is negative.
  EXPECT_EQ(options.GetRemovedMaterialProcessingType() + options.GetVolumeFeatureCalculationType() +
                options.GetDefaultMachiningOperationTool() + options.GetUnitSystem() + options.GetUseCustomBendCost(),
            0);
  EXPECT_EQ(options.GetCostPerVolume(1), 0.0);
}

TEST(CostingOptions, SaveAllAndLoadKeepsEveryValue) {
  const CString root = FreshRoot();
  CostingOptions saved = Changed();
  // Zero is also what a registry without this value loads, so the comparison can still hold. With
  // the 4 from Changed the loaded set would differ.
  saved.SetDefaultMachiningOperationTool(0);  // not saved while costs per volume are on
  // Category -1 saves the machining and the sheet metal values in one call, where 0 and 1 save one
  // group each.
  saved.SaveToRegistry(-1, root);
  const CostingOptions loaded(root);
  EXPECT_TRUE(loaded.IsEqual(saved));
  // A per-volume cost below the fifth decimal survives the store.
  EXPECT_EQ(loaded.GetCostPerVolume(1), 0.000004);
}

TEST(CostingOptions, SaveWritesBySwitchesAndCategory) {
  // The switches and the category go into one save. A "written" name must have lost the text put
  // there before the save, and a "kept" name must still hold it, which tells a skipped value from
  // one written with its default.
  struct Case {
    const char* what;
    int category;
    bool costPerVolume;
    bool bendCheck;
    std::vector<const char16_t*> machiningWritten;
    std::vector<const char16_t*> machiningKept;
    std::vector<const char16_t*> sheetMetalWritten;
    std::vector<const char16_t*> sheetMetalKept;
  } cases[] = {
      {"sheet metal only",
       0,
       true,
       true,
       {},
       {u"Simple Costed", u"Roughing Cost", u"Show Invalid Slot"},
       {u"Bend Cost Check", u"Bend Cost", u"Hem Cost"},
       {}},
      {"bend check off keeps the bend cost", 0, true, false, {}, {}, {u"Bend Cost Check", u"Hem Cost"}, {u"Bend Cost"}},
      {"machining with costs per volume",
       1,
       true,
       true,
       {u"Simple Costed", u"Pocket Recognition", u"Roughing Cost", u"Semi Finishing Cost", u"Finishing Cost",
        u"Semi Finishing Offset", u"Show Invalid Slot"},
       {u"Default Machining Operation"},
       {},
       {u"Bend Cost Check", u"Bend Cost"}},
      {"machining by default operation",
       1,
       false,
       true,
       {u"Default Machining Operation", u"Default Surface Finish"},
       {u"Roughing Cost", u"Semi Finishing Cost", u"Finishing Cost"},
       {},
       {}},
      {"another category writes the unit system only",
       2,
       true,
       true,
       {},
       {u"Simple Costed", u"Roughing Cost"},
       {},
       {u"Bend Cost Check", u"Bend Cost"}},
  };
  // Options are saved as numbers or numeric text, so finding this word again means that the save
  // left the value alone.
  const CString before = u"before";
  for (const Case& c : cases) {
    // Each case gets its own root, so that values saved by one case cannot pass for values saved
    // by the next.
    const CString root = FreshRoot();
    // Earlier values: texts that no save writes.
    for (const char16_t* name : {u"Simple Costed", u"Roughing Cost", u"Semi Finishing Cost", u"Finishing Cost",
                                 u"Default Machining Operation", u"Show Invalid Slot"})
      WriteRawText(MachiningKey(root), name, before);
    // "Hem Cost" gets no earlier text, which is why the check of written sheet metal values
    // further down also asks whether the value is present.
    for (const char16_t* name : {u"Bend Cost Check", u"Bend Cost"}) WriteRawText(SheetMetalKey(root), name, before);
    CostingOptions options = Changed();
    // These two switches decide inside a category: costs per volume or the default operation, and
    // whether the bend cost is stored along with its check.
    options.SetVolumeFeatureCalculationType(c.costPerVolume ? 1 : 0);
    options.SetUseCustomBendCost(c.bendCheck ? 1 : 0);
    options.SaveToRegistry(c.category, root);

    // The unit system is expected after every case, including category 2, which stores nothing
    // else.
    EXPECT_EQ(ReadRaw(UnitKey(root), u"Unit System").Dword(), 1) << c.what;
    for (const char16_t* name : c.machiningWritten)
      EXPECT_NE(ReadRaw(MachiningKey(root), name).Text(), before) << c.what << " " << CString(name).ToUtf8();
    for (const char16_t* name : c.machiningKept)
      EXPECT_EQ(ReadRaw(MachiningKey(root), name).Text(), before) << c.what << " " << CString(name).ToUtf8();
    // Being different from the earlier text is not enough here: an absent "Hem Cost" would differ
    // too, so presence is tested first.
    for (const char16_t* name : c.sheetMetalWritten)
      EXPECT_TRUE(ReadRaw(SheetMetalKey(root), name).present && ReadRaw(SheetMetalKey(root), name).Text() != before)
          << c.what << " " << CString(name).ToUtf8();
    for (const char16_t* name : c.sheetMetalKept)
      EXPECT_EQ(ReadRaw(SheetMetalKey(root), name).Text(), before) << c.what << " " << CString(name).ToUtf8();
  }
}

TEST(CostingOptions, UnscannableCostReadsZeroAndOthersStillLoad) {
  const CString root = FreshRoot();
  // Text that does not scan as a number gives 0.0 for this cost alone. The good text and the
  // number stored beside it show that the load goes on past the bad value.
  WriteRawText(MachiningKey(root), u"Roughing Cost", u"cheap");
  WriteRawText(MachiningKey(root), u"Finishing Cost", u"1.5");
  WriteRawDword(MachiningKey(root), u"Show Invalid Slot", 1);
  const CostingOptions options(root);
  EXPECT_EQ(options.GetCostPerVolume(1), 0.0);
  EXPECT_EQ(options.GetCostPerVolume(3), 1.5);
  EXPECT_EQ(options.GetShowUndeterminedSlotsInNCAFolder(), 1);
}

// A read is kept while the registry stays the same: what it gives, and what it reports, must be what a read
// of the registry would give and report now, whoever changed it.
TEST(CostingOptions, AKeptReadIsTheRegistrysCurrentReadAndReportsAsOne) {
  const CString root = FreshRoot();
  std::vector<CString> warnings;
  // The sink holds a reference to the local vector, so it must be taken out again before the test
  // returns; a later warning would otherwise write into a dead object.
  Weldment::SetSettingsWarningSink([&](const CString& text) { warnings.push_back(text); });
  WriteRawText(MachiningKey(root), u"Roughing Cost", u"cheap");
  WriteRawDword(MachiningKey(root), u"Slot Recognition", 2);
  CostingOptions first(root);
  // Only "Roughing Cost" is unreadable, so one read gives one warning. This count is the base for
  // the checks that follow.
  ASSERT_EQ(warnings.size(), 1u);
  first.SetSlotFeatureRecognitionType(0);  // a copy of its own: the next read does not see this
  const CostingOptions again(root);
  // The value is 2 as stored, not the 0 set on the first object: changing a set must not reach the
  // read that is kept for others.
  EXPECT_EQ(again.GetSlotFeatureRecognitionType(), 2);
  ASSERT_EQ(warnings.size(), 2u) << "each read reports the unreadable value";
  // The second read may come from the kept result, yet it has to repeat the same text, so the
  // warnings must be kept with the values.
  EXPECT_EQ(warnings[1], warnings[0]);

  // The registry changes after two reads of the old text. A kept result that was not dropped would
  // still give 0.0 here and warn a third time.
  WriteRawText(MachiningKey(root), u"Roughing Cost", u"2.5");
  EXPECT_EQ(CostingOptions(root).GetCostPerVolume(1), 2.5);
  EXPECT_EQ(warnings.size(), 2u);

  // The child writes through its own copy of the process memory, so nothing it does can mark the
  // parent's kept read as stale. The parent has to notice the change from the registry itself.
  pid_t pid = fork();
  if (pid == 0) {
    Weldment::WriteSettingDword(MachiningKey(root), u"Slot Recognition", 1);
    // Leaves without running exit handlers or static destructors, which belong to the parent's
    // test run.
    _exit(0);
  }
  int status = 0;
  // Waiting for the child makes sure its write is done before the parent reads; without it the
  // next check would be a race.
  ASSERT_TRUE(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status));
  EXPECT_EQ(CostingOptions(root).GetSlotFeatureRecognitionType(), 1) << "another process's change is read";
  Weldment::SetSettingsWarningSink(nullptr);
}

TEST(CostingOptions, ArchiveRecordAcrossVersions) {
  // The flags tell which later fields a record of that version holds: the show-slots switch from
  // 11 on, the pocket recognition type from 12 on.
  struct Case {
    int version;
    bool readsShowSlots;
    bool readsPocket;
  } cases[] = {{10, false, false}, {11, true, false}, {12, true, true}, {15, true, true}};
  for (const Case& c : cases) {
    Record record(c.version);
    mvuStreamWriter writer = record.Writer();
    const CostingOptions written = Changed();
    written.Write(writer);
    mvuStreamReader reader = record.Reader();
    CostingOptions read;
    // From version 12 on the record holds every compared field, so a plain round trip has to give
    // an equal set.
    if (c.version >= 12) {
      read.Read(reader);
      EXPECT_TRUE(read.IsEqual(written)) << c.version;
      continue;
    }
    // Older records did not hold the later fields: write them as the old writer did, without them.
    Record old(c.version);
    mvuStreamWriter oldWriter = old.Writer();
    // The type of each literal sets how many bytes are written, so 1 and 1.0 are not
    // interchangeable here. The values are those of Changed, in record order.
    oldWriter << 1 << 4 << 1 << 0.000004 << 2.5 << 3.25 << 2 << 3 << 1 << 0.5 << 0.25;
    if (c.readsShowSlots) oldWriter << 1;
    oldWriter << 0 << 1 << 1 << 1 << 7.0 << 8.0 << 9.0 << 1;
    mvuStreamReader oldReader = old.Reader();
    read.Read(oldReader);
    // Version 10 leaves the default 0 although Changed has 1, while version 11 reads the 1 written
    // above.
    EXPECT_EQ(read.GetShowUndeterminedSlotsInNCAFolder(), c.readsShowSlots ? 1 : 0) << c.version;
    EXPECT_EQ(read.GetPocketFeatureRecognitionType(), 1) << c.version;
    // The last fields double as an alignment check: a reader that took a field too many or too few
    // for this version would not find 9.0 and then 1 here.
    EXPECT_EQ(read.GetCustomLibraryFeatureCost(), 9.0) << c.version;
    EXPECT_EQ(read.GetUnitSystem(), 1) << c.version;
  }
}

TEST(CostingOptions, RecordCutShortThrows) {
  Record record(12);
  mvuStreamWriter writer = record.Writer();
  // By the field order used above, this fills three whole numbers and the first cost per volume,
  // so the read runs out of bytes at the second cost.
  writer << 1 << 2 << 3 << 4.0;
  mvuStreamReader reader = record.Reader();
  CostingOptions options;
  EXPECT_THROW(options.Read(reader), mvuStreamReader::mvuReadError);
}

TEST(CostingOptions, IsEqualIgnoresChangeFlagsAndNaNIsNeverEqual) {
  const CostingOptions a = Changed();
  CostingOptions b = a;
  EXPECT_TRUE(a.IsEqual(b));
  // The change flags say what was edited, not what the options are, so setting all three must
  // leave the sets equal.
  b.SetSimpleCostingChanged(true);
  b.SetSlotRecognitionChanged(true);
  b.SetPocketRecognitionChanged(true);
  EXPECT_TRUE(a.IsEqual(b));
  b.SetFinishingOffset(0.75, 3);
  EXPECT_FALSE(a.IsEqual(b));
  CostingOptions nan = a;
  nan.SetCustomHemCost(std::numeric_limits<double>::quiet_NaN());
  // The set is compared with itself, so a shortcut for equal addresses would break this rule as
  // surely as a comparison by bytes.
  EXPECT_FALSE(nan.IsEqual(nan));
  // Kinds outside the range are ignored.
  b = a;
  // Costs take kinds 1 to 3 and offsets 2 and 3, so 4 and 1 are just outside. The setters drop
  // them silently, and the getter answers 0.0 for such a kind.
  b.SetCostPerVolume(99.0, 4);
  b.SetFinishingOffset(99.0, 1);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_EQ(b.GetCostPerVolume(0), 0.0);
}

TEST(CostingOptionsManager, GetConvertsOnceToTheAskedUnitSystem) {
  CostingOptionsManager manager;
  // No object lives at this address. That works as long as the manager uses the body as a key and
  // does not look into it.
  auto* body = reinterpret_cast<Weldment::BodyInterface*>(0x10);
  EXPECT_EQ(manager.GetBodyOptions(body, 0), nullptr);
  CostingOptions inch;
  inch.SetFinishingOffset(1.0, 2);
  // A cubic inch is 16387.064 cubic millimetres, so this cost should come out as 16.387064 /
  // 16387.064 = 0.001 per cubic millimetre.
  inch.SetCostPerVolume(16.387064, 1);  // per cubic inch
  EXPECT_TRUE(manager.SetBodyOptions(body, inch));
  CostingOptions* same = manager.GetBodyOptions(body, 0);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->GetFinishingOffset(2), 1.0);
  // Asking for -1 returns the set in whatever system it is in, here still 0.
  EXPECT_EQ(manager.GetBodyOptions(body, -1)->GetUnitSystem(), 0);
  // The converters' rounded factors: one inch is 25.39999 mm.
  const double inchInMm = mvuConvertLength(3, 0, 1.0);
  CostingOptions* mm = manager.GetBodyOptions(body, 1);
  EXPECT_DOUBLE_EQ(mm->GetFinishingOffset(2), inchInMm);
  EXPECT_NEAR(mm->GetCostPerVolume(1), 0.001, 1e-8);  // per cubic millimetre
  // A cost per volume is divided by the volume factor while a length is multiplied by its factor,
  // since a smaller unit makes the price per unit smaller.
  EXPECT_DOUBLE_EQ(mm->GetCostPerVolume(1), 16.387064 / mvuConvertVolume(3, 0, 1.0));
  EXPECT_EQ(mm->GetUnitSystem(), 1);
  // A second get for the same system converts nothing.
  EXPECT_DOUBLE_EQ(manager.GetBodyOptions(body, 1)->GetFinishingOffset(2), inchInMm);
  // Going back to inches divides out a rounded factor, so the result is compared within 1e-12
  // rather than exactly.
  EXPECT_NEAR(manager.GetBodyOptions(body, 0)->GetFinishingOffset(2), 1.0, 1e-12);
}

TEST(CostingOptionsManager, SetRulesOfBodiesAndDocuments) {
  CostingOptionsManager manager;
  auto* body = reinterpret_cast<Weldment::BodyInterface*>(0x10);
  auto* document = reinterpret_cast<Weldment::BaseModelInterface*>(0x20);
  const CostingOptions set = Changed();
  EXPECT_TRUE(manager.SetBodyOptions(body, set));
  // The result tells whether anything changed, so storing an equal set again gives false.
  EXPECT_FALSE(manager.SetBodyOptions(body, set));  // equal to what the body has
  CostingOptions other = set;
  // The unit system alone makes two sets different, even with all the numbers the same.
  other.SetUnitSystem(0);
  EXPECT_TRUE(manager.SetBodyOptions(body, other));
  manager.RemoveBodyOptions(body);
  EXPECT_EQ(manager.GetBodyOptions(body, -1), nullptr);
  EXPECT_TRUE(manager.SetDocumentOptions(document, set));
  EXPECT_FALSE(manager.SetDocumentOptions(document, set));  // the map was not empty
  EXPECT_NE(manager.GetDocumentOptions(document, -1), nullptr);
  manager.RemoveDocumentOptions(document);
  EXPECT_EQ(manager.GetDocumentOptions(document, -1), nullptr);
}

TEST(CostingOptionsManager, RecordsHonourTheVersionGates) {
  auto* body = reinterpret_cast<Weldment::BodyInterface*>(0x10);
  auto* bare = reinterpret_cast<Weldment::BodyInterface*>(0x11);
  auto* document = reinterpret_cast<Weldment::BaseModelInterface*>(0x20);
  CostingOptionsManager source;
  source.SetBodyOptions(body, Changed());
  source.SetDocumentOptions(document, Changed());

  // Version 6 documents hold neither record: nothing is read from the (empty) stream.
  {
    Record record(6);
    // Only the version was written, and the reader has taken it already. Any attempt to read a
    // record would therefore throw, which makes the two no-throw checks proof that the gates hold.
    mvuStreamReader reader = record.Reader();
    CostingOptionsManager target;
    EXPECT_NO_THROW(target.ReadBodyOptions(body, reader));
    EXPECT_NO_THROW(target.ReadDocumentOptions(document, reader));
    EXPECT_EQ(target.GetBodyOptions(body, -1), nullptr);
  }
  // Version 11: body records are read (an absent one is one byte), document records are not.
  {
    Record record(11);
    mvuStreamWriter writer = record.Writer();
    source.WriteBodyOptions(bare, writer);
    mvuStreamReader reader = record.Reader();
    CostingOptionsManager target;
    target.ReadBodyOptions(bare, reader);
    // The one byte of the absent body record is used up by now, so an ungated document read would
    // hit the end of the stream.
    EXPECT_NO_THROW(target.ReadDocumentOptions(document, reader));
    EXPECT_EQ(target.GetBodyOptions(bare, -1), nullptr);
    EXPECT_EQ(target.GetDocumentOptions(document, -1), nullptr);
    EXPECT_THROW(target.ReadBodyOptions(bare, reader), mvuStreamReader::mvuReadError);  // the byte was taken
  }
  // Version 12: both, in full.
  {
    Record record(12);
    mvuStreamWriter writer = record.Writer();
    source.WriteBodyOptions(body, writer);
    // The absent record sits between two full ones, so reading it with the wrong size would spoil
    // the document record after it. Records carry no key here: they must be read in the order they
    // were written.
    source.WriteBodyOptions(bare, writer);
    source.WriteDocumentOptions(document, writer);
    mvuStreamReader reader = record.Reader();
    CostingOptionsManager target;
    target.ReadBodyOptions(body, reader);
    target.ReadBodyOptions(bare, reader);
    target.ReadDocumentOptions(document, reader);
    ASSERT_NE(target.GetBodyOptions(body, -1), nullptr);
    EXPECT_TRUE(target.GetBodyOptions(body, -1)->IsEqual(Changed()));
    EXPECT_EQ(target.GetBodyOptions(bare, -1), nullptr);
    ASSERT_NE(target.GetDocumentOptions(document, -1), nullptr);
    EXPECT_TRUE(target.GetDocumentOptions(document, -1)->IsEqual(Changed()));
  }
}

TEST(CostingOptions, AFailedSaveIsReportedAndTheNextOneWorks) {
  const CString root = FreshRoot();
  std::vector<CString> warnings;
  Weldment::SetSettingsWarningSink([&](const CString& text) { warnings.push_back(text); });
  CostingOptions options;
  // Differs from the default 0, so the final read can only give 1 if the second save really
  // reached the registry.
  options.SetUnitSystem(1);
  mrv::RegistryFailNextRenameForTesting();
  // Category 2 stores the unit system only, so the one failing rename gives exactly one warning.
  options.SaveToRegistry(2, root);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].Find(u"\"Unit System\""), -1);
  EXPECT_NE(warnings[0].Find(u"could not be saved"), -1);
  options.SaveToRegistry(2, root);
  // The count stays at one: the forced failure is spent, and the second save has nothing to
  // report.
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(CostingOptions(root).GetUnitSystem(), 1);
  Weldment::SetSettingsWarningSink(nullptr);
}
