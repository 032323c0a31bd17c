// The body reports' vocabularies against their golden tables (tests/data/reports, written by
// make_report_tags.py), the run objects' copies, the sheet-metal report's message boxes and setup times,
// and minutes as hours, minutes and seconds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "GeneralReportTags.h"
#include "SheetMetalCostReport.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/res/Resources.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"

#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "SheetMetalBodyTestSupport.h"

using namespace Weldment;

namespace report_tags_test {

// Registers the report tag tables through the two Init functions, dumps all eight maps of a report
// to text and compares the text with golden files. Other cases pass the filled maps on to run
// objects through AdoptTagMaps and check that work on a run leaves the source tables alone. The
// report resource module is process state, so each case that registers tags first takes a
// ScopedReportModule. The message cases queue their handlers on ModalRunner before the call that
// opens a box, because the handler is what reads the box and ends it. The last two cases check
// setup lookup by name and time formatting.
std::string GoldenTables(const std::string& name) {
  // Without the environment variable the path starts at the current directory, so the tests must
  // then run from the data folder.
  const char* data = std::getenv("MRV_TEST_DATA");
  std::ifstream in(std::string(data ? data : ".") + "/reports/" + name);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. A
  // missing file yields an empty text, and the comparison in the caller then fails as well.
  EXPECT_TRUE(in.good()) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes a header with the name and entry count, then one tab-separated line per entry in the
// map's own order, for example "currentIds 100" and later "41", a tab and "ppart_timeTtlSetupOp".
// The branches are `if constexpr` because an int has no ToUtf8, so the unused one must not be
// instantiated.
template <class Map>
void DumpTable(std::ostringstream& out, const char* name, const Map& table) {
  out << name << ' ' << table.size() << '\n';
  for (const auto& [key, value] : table) {
    if constexpr (std::is_same_v<typename Map::key_type, int>) out << key;
    else out << key.ToUtf8();
    out << '\t';
    if constexpr (std::is_same_v<typename Map::mapped_type, int>) out << value;
    else out << value.ToUtf8();
    out << '\n';
  }
}

// The names and their order here are part of the golden file format: changing either means
// regenerating both golden files. A table added to CostReportBase is not compared until it gets a
// line here.
std::string DumpTables(const CostReportBase& report) {
  std::ostringstream out;
  DumpTable(out, "singleKeys", report.singleKeys);
  DumpTable(out, "currentKeys", report.currentKeys);
  DumpTable(out, "baseKeys", report.baseKeys);
  DumpTable(out, "singleIds", report.singleIds);
  DumpTable(out, "currentIds", report.currentIds);
  DumpTable(out, "baseIds", report.baseIds);
  DumpTable(out, "currentIdsByTag", report.currentIdsByTag);
  DumpTable(out, "baseIdsByTag", report.baseIdsByTag);
  return out.str();
}

HINSTANCE BridgeTexts() {
  // Loaded once per process, so later calls return the same handle and a test can compare it with
  // the current resource handle. After a failed load the null handle is kept and the failure is
  // reported on the first call alone.
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE loaded = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"), &error);
    if (!loaded) ADD_FAILURE() << "bridge resources: " << error.ToUtf8();
    return loaded;
  }();
  return module;
}

class TextsBridge : public FakeBridge {
 public:
  // Gives ShowMessage a module that differs from the engine's own, so the test can tell which of
  // the two is current while the box is open.
  HMODULE GetBridgeResourceModule() override { return BridgeTexts(); }
};

// A resource module with none of the report's texts.
HINSTANCE EmptyTexts() {
  static HINSTANCE module = [] {
    const std::string path = ::testing::TempDir() + "/report-tags-empty.mrvres";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is loaded below.
    std::ofstream(path) << "STRINGTABLE\nBEGIN\n  1 \"x\"\nEND\n";
    CString error;
    HINSTANCE loaded = mrv::res::LoadResourceModule(CString::FromUtf8(path), &error);
    if (!loaded) ADD_FAILURE() << error.ToUtf8();
    return loaded;
  }();
  return module;
}

// Remembers the process-wide report module and puts it back on scope exit, also when an ASSERT
// leaves the test early. Declare it before the first registration, or it saves the module the test
// itself has set.
class ScopedReportModule {
 public:
  ScopedReportModule() : m_previous(ReportResourceModule()) {}
  ~ScopedReportModule() { SetReportResourceModule(m_previous); }

 private:
  HMODULE m_previous;
};

}  // namespace report_tags_test

using namespace report_tags_test;

TEST(InitGeneralReportTags, RegistersTheGoldenTablesAndRecordsTheModule) {
  ScopedReportModule restore;
  CostReportBase report;
  InitGeneralReportTags(report, enginetest::EngineResources(), nullptr);
  EXPECT_EQ(DumpTables(report), GoldenTables("general-report-tags.txt"));
  EXPECT_EQ(report.resourceModule, enginetest::EngineResources());
  EXPECT_EQ(ReportResourceModule(), enginetest::EngineResources());
  // The irregular entries the templates carry.
  EXPECT_EQ(report.currentIds.at(41), u"ppart_timeTtlSetupOp");
  EXPECT_EQ(report.currentIds.at(43), u"lpart_timeTtlEndCutOp");
  EXPECT_EQ(report.singleKeys.at(u"(###) ###-####"), u"person_phone");
  // This key and the next differ by a trailing space alone and lead to different ids, 13 and 127.
  // Trimming placeholders would merge them and lose one.
  EXPECT_EQ(report.currentIdsByTag.at(u"<part_StockSizeLabel/> "), 13);
  EXPECT_EQ(report.currentIdsByTag.at(u"<part_StockSizeLabel/>"), 127);
  EXPECT_EQ(report.baseIdsByTag.at(u""), 1);
  EXPECT_EQ(report.currentIdsByTag.at(u"<company_name/>"), 99);
}

TEST(InitGeneralReportTags, CompanyPlaceholdersAreTheTextsTheModuleHolds) {
  ScopedReportModule restore;
  CostReportBase report;
  InitGeneralReportTags(report, EmptyTexts(), nullptr);
  // Without the opening, closing and field texts the seven company fields share one empty placeholder:
  // the first keeps it, and nothing else is lost.
  EXPECT_EQ(report.currentIdsByTag.at(u""), 99);
  EXPECT_EQ(report.singleKeys.at(u""), u"company_name");
  EXPECT_EQ(report.singleIds.size(), 19u);
  // The engine's texts give 134 current placeholders. With seven fields sharing one empty key, six
  // entries fall away and 128 remain.
  EXPECT_EQ(report.currentIdsByTag.size(), 128u);
}

TEST(InitSheetMetalReportTags, RegistersTheGoldenTablesOnceAndAgainWithoutChange) {
  ScopedReportModule restore;
  SheetMetalCostReport report;
  smbodytest::TestBody body;
  InitSheetMetalReportTags(report, enginetest::EngineResources(), &body);
  // Kept so that the second registration can be compared with the first one exactly.
  const std::string first = DumpTables(report);
  EXPECT_EQ(first, GoldenTables("sheet-metal-report-tags.txt"));
  EXPECT_EQ(report.body, &body);
  EXPECT_EQ(report.baseIdsByTag.at(u""), 121);
  EXPECT_EQ(report.currentIdsByTag.at(u"<part_DateTime/>"), 12);
  EXPECT_EQ(report.currentIdsByTag.at(u"<part_currency/>"), 10);
  for (int id : {11, 121, 122}) EXPECT_EQ(report.baseIds.at(id), u"") << id;

  // Set up again: the tables stay, the module is recorded again.
  SetReportResourceModule(nullptr);
  // Both records of the module are cleared first, so the checks below pass only if the second call
  // writes them again.
  report.resourceModule = nullptr;
  InitSheetMetalReportTags(report, enginetest::EngineResources(), &body);
  EXPECT_EQ(DumpTables(report), first);
  EXPECT_EQ(report.resourceModule, enginetest::EngineResources());
  EXPECT_EQ(ReportResourceModule(), enginetest::EngineResources());
}

TEST(GeneralReportDocument, ARunWorksOnCopiesTheBodysTablesNeverSee) {
  ScopedReportModule restore;
  CostReportBase body;
  InitGeneralReportTags(body, enginetest::EngineResources(), nullptr);
  GeneralReportDocument run(u"/work/bracket.mrvprt");
  // Values left by an earlier run: AdoptTagMaps must reset them, while the document path given to
  // the constructor stays.
  run.partTimes[0] = 5.0;
  run.templateProtected = true;
  run.AdoptTagMaps(enginetest::EngineResources(), nullptr, body.singleKeys, body.currentKeys, body.baseKeys,
                   body.singleIds, body.currentIds, body.baseIds);
  EXPECT_EQ(run.partTimes[0], 0.0);
  EXPECT_FALSE(run.templateProtected);
  EXPECT_EQ(run.resourceModule, enginetest::EngineResources());
  EXPECT_EQ(run.activeDocPath, u"/work/bracket.mrvprt");
  EXPECT_TRUE(run.singleIds.empty());  // its own base tables stay empty
  EXPECT_EQ(run.idToPartKey[500], u"");  // a lookup of an unknown id adds to the copy only
  // operator[] inserts the key it does not find, so the 100 copied entries become 101. The body's
  // table still has 100, which shows that the run holds a copy and not a reference.
  EXPECT_EQ(run.idToPartKey.size(), 101u);
  EXPECT_EQ(body.currentIds.size(), 100u);

  CostReportWorkbook workbook;
  workbook.AdoptTagMaps(enginetest::EngineResources(), nullptr, body.currentIdsByTag, body.baseIdsByTag);
  EXPECT_EQ(workbook.partPlaceholderIds.size(), 134u);
  EXPECT_EQ(workbook.basePlaceholderIds.size(), 110u);
  EXPECT_TRUE(workbook.partValues.empty());
}

TEST(SheetMetalDocumentReport, AdoptsTheCopiesAndTheBody) {
  ScopedReportModule restore;
  SheetMetalCostReport state;
  smbodytest::TestBody body;
  InitSheetMetalReportTags(state, enginetest::EngineResources(), &body);
  SheetMetalDocumentReport run(u"/work/bracket.mrvprt");
  run.AdoptTagMaps(enginetest::EngineResources(), &body, state.singleKeys, state.currentKeys, state.baseKeys,
                   state.singleIds, state.currentIds, state.baseIds);
  EXPECT_EQ(run.body, &body);
  EXPECT_EQ(run.idToBaseKey.size(), 106u);
  EXPECT_EQ(run.placeholderToKey.size(), 22u);
  // The adopted tables land in the run's own members, and the tables it inherits from the report
  // base stay empty.
  EXPECT_TRUE(run.currentIdsByTag.empty());
}

TEST(SheetMetalCostReport, ShowMessageUsesTheBridgesResourcesAndRestoresTheFormer) {
  mrv::mfc::ModalRunner::Reset();
  TextsBridge bridge;
  // The process keeps a pointer to this local object, so it has to be cleared before the test
  // ends. The second half does that when it sets a null bridge.
  SetProcessBridge(&bridge);
  SheetMetalCostReport report;
  report.resourceModule = enginetest::EngineResources();
  const HINSTANCE before = AfxGetResourceHandle();
  HINSTANCE during = nullptr;
  std::vector<CString> lines;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    // Read inside the handler, because the bridge's resources are current only while the box is up
    // and the former handle is back once ShowMessage returns.
    during = AfxGetResourceHandle();
    if (auto* shown = dynamic_cast<mvcMessageBox*>(box.Dialog())) lines = shown->GetBodyLines();
    box.End(0);
  });
  report.ShowMessage(3048);
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  EXPECT_EQ(during, BridgeTexts());
  EXPECT_EQ(AfxGetResourceHandle(), before);
  CString joined;
  // The box holds its text as separate body lines, so they are joined before the search. If the
  // dialog was of another type, the joined text is empty and the search fails.
  for (const CString& line : lines) joined += line;
  EXPECT_NE(joined.Find(mvuLoadString(enginetest::EngineResources(), 3048)), -1) << joined.ToUtf8();

  // Without a bridge the registration message comes first, then the box, and the resources come back.
  SetProcessBridge(nullptr);
  std::vector<CString> order;
  // Both handlers append to the same list, so it records the order in which the boxes came up.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    order.push_back(box.Record().text);
    box.End(IDOK);
  });
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    order.push_back(box.Record().text);
    box.End(IDOK);
  });
  report.ShowMessage(3107);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_NE(order[0].Find(u"Costing registration"), -1);
  EXPECT_EQ(order[1], mvuLoadString(enginetest::EngineResources(), 3107));
  EXPECT_EQ(AfxGetResourceHandle(), before);
  mrv::mfc::ModalRunner::Reset();
}

TEST(SheetMetalCostReport, ShowOpenFailedMessageSetsThePathInAsPlainText) {
  mrv::mfc::ModalRunner::Reset();
  SheetMetalCostReport report;
  report.resourceModule = enginetest::EngineResources();
  CString shown;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
    shown = box.Record().text;
    box.End(IDOK);
  });
  // A path with format directives of its own is shown as it is.
  report.ShowOpenFailedMessage(u"/reports/%d%s%n.docx");
  // Formatting the finished text a second time would take %d, %s and %n in the path for directives
  // without arguments.
  EXPECT_EQ(shown, u"It cannot be used: /reports/%d%s%n.docx");
  mrv::mfc::ModalRunner::Reset();
}

TEST(SheetMetalCostReport, GetSetupTimeByNameIgnoresCaseAndTakesTheFirstOfEqualNames) {
  struct SetupBody : smbodytest::TestBody {
    // Hands out a list of raw pointers to the two setups on the test's stack, which stay alive
    // until the last lookup.
    SheetMetalSetupList& GetFeatureSetups(SheetMetalSetupList& out) override {
      out = setups;
      return out;
    }
    SheetMetalSetupList setups;
  } withSetups;
  smbodytest::FakeSetup bend(mvcSetupCostTypeEnum::CustomSetup, 0, 1.0), again(mvcSetupCostTypeEnum::CustomSetup, 0, 1.0);
  bend.name = u"Brake Press";
  bend.time = 12.5;
  again.name = u"brake press";
  again.time = 40.0;
  withSetups.setups = {&bend, &again};

  SheetMetalCostReport report;
  EXPECT_EQ(report.GetSetupTimeByName(u"Brake Press"), 0.0);  // no body
  report.body = &withSetups;
  // Both names match when case is ignored. The first in the list wins, giving 12.5 and not 40. A
  // missing body or an unknown name gives 0, which a caller cannot tell from a setup that takes no
  // time.
  EXPECT_EQ(report.GetSetupTimeByName(u"BRAKE PRESS"), 12.5);
  EXPECT_EQ(report.GetSetupTimeByName(u"Laser"), 0.0);
}

TEST(FormatMinutesAsHMS, TotalHoursMinutesAndSeconds) {
  // 90.5 minutes are 1 hour, 30 minutes and 30 seconds. 1500 minutes stay 25 hours, since hours do
  // not wrap at 24. 0.999 minutes are 59.94 seconds and are cut to 59, not rounded up to a full
  // minute.
  const struct {
    double minutes;
    const char16_t* text;
  } cases[] = {{90.5, u"01:30:30"}, {1500.0, u"25:00:00"}, {0.0, u"00:00:00"}, {0.999, u"00:00:59"}};
  for (const auto& c : cases) {
    CString text;
    EXPECT_EQ(FormatMinutesAsHMS(text, c.minutes), c.text) << c.minutes;
  }
}
