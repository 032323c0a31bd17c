// The machined body's services: the costing defaults a new body takes (with the fallback to the first
// known template), the default stock material and the stock-type check against a template made through
// the store, the report entry point (its checks on the report options, its events, the question before
// an overwrite), and the host services (cost property on the cut-list item, selection, display).
#include <fstream>
#include <memory>

#include "MachiningBodyReportWriter.h"
#include "MachiningBodyServicesTestSupport.h"
#include "CostingDefaultsInterface.h"
#include "FakeMachiningBody.h"
#include "ReportOptions.h"
#include "UnitSystem.h"
#include "mvmTemplateInfo.h"
#include "mvmBlockFullInfo.h"

namespace machining_body_services_test {

using machining_services_test::ServicesBody;

// A report writer that records the requests it gets.
class RecordingReportWriter : public Weldment::MachiningBodyReportWriter {
 public:
  // Keeps three of the seven arguments; the body, the double and the other two flags are dropped,
  // so a test that needs them must extend this record first.
  struct Request {
    CString folder;
    CString name;
    bool word;
  };
  // Grows with every call until a test clears it, so a test that makes several requests must empty
  // it between them.
  std::vector<Request> requests;
  bool WriteBodyReport(Weldment::BodyInterface*, const CString& folder, const CString& name, double, bool, bool word,
                       bool) override {
    // Nothing is written to disk. Returning true tells the caller that the report was made, so its
    // success path runs.
    requests.push_back({folder, name, word});
    return true;
  }
};

// Counts the document's report events in the order they come.
class ReportEvents {
 public:
  // Both handlers append to one list, so a single comparison checks the order of the events as
  // well as their number.
  std::vector<std::string> seen;
  void Started(Weldment::ModelInterface*) { seen.push_back("started"); }
  void Finished(Weldment::ModelInterface*) { seen.push_back("finished"); }
};

// Blocks of stock material with their stock-type rows: class "Steel", materials by name.
int AddBlockMaterial(Weldment::MachiningTemplateInterface& machiningTemplate, const char16_t* className,
                     const char16_t* name) {
  // Every block made here has the same library, stock type and mv_id, so two blocks of one class
  // differ by name and by the id returned.
  Weldment::mvmBlockFullInfo block;
  block.material_db_name = u"Library";
  block.general_name = className;
  block.specific_name = name;
  block.name = name;
  block.mv_id = 7;
  block.density = 7.85;
  block.stock_type_id = 1;
  block.stock_type = 1;
  block.cost = 2.0;
  machiningTemplate.AddBlock(block);
  // The id is read after AddBlock, which fills it in on the block passed to it; reading it earlier
  // would give the value from before the block was stored.
  return block.id;
}

// Registers a recording writer as the process's current one for the length of each test. Tests
// reach it as `writer`, and subscribe `part_events` themselves when they need the events.
class MachiningBodyServices : public machining_services_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The registry holds a plain pointer to a member of this fixture, so the fixture must outlive
    // the registration; TearDown ends it.
    Weldment::MachiningBodyReportWriter::SetCurrent(&writer);
    part_events = std::make_unique<ReportEvents>();
  }
  void TearDown() override {
    // Unregisters the writer before the fixture is destroyed; otherwise the static pointer would
    // dangle into the next test.
    Weldment::MachiningBodyReportWriter::SetCurrent(nullptr);
    Fixture::TearDown();
  }
  Weldment::CostingDefaultsInterface* Defaults() { return project->GetCostingDefaults(); }

  RecordingReportWriter writer;
  std::unique_ptr<ReportEvents> part_events;
};

}  // namespace machining_body_services_test

using machining_body_services_test::MachiningBodyServices;
using machining_body_services_test::ServicesBody;

// Only known.mrvctm is saved and listed with the bridge, while the default path names a file that
// was never made. The body has to end up on the listed template and still take the other defaults.
TEST_F(MachiningBodyServices, ANewBodyTakesTheFirstKnownTemplateWhenTheDefaultOneIsMissing) {
  Weldment::machiningtest::TemplateFixture fixture;
  const CString known = CString::FromUtf8(folder + "/known.mrvctm");
  fixture.Get()->SaveAs(known, false, true);
  bridge.templateFiles = {known};
  // The defaults are set before the body exists because its constructor already reads them.
  Defaults()->SetMachiningTemplate(CString::FromUtf8(folder + "/gone.mrvctm"));
  Defaults()->SetMachiningStockBodyType(3);
  Defaults()->SetTotalNumberOfPartsForSingleBody(40);
  Defaults()->SetLotSizeForSingleBody(8);
  OpenPart(configtest::Blocks(1));
  ASSERT_FALSE(part->HasCostingData());
  // A body made for a document without costing data takes the defaults as it is made.
  ServicesBody body(Configuration(), IdOf(u"A"));
  // Checked before ApplyCostingDefaults to show that construction alone did the fallback. The
  // second check shows that applying the defaults again does not go back to the missing path.
  EXPECT_EQ(body.GetTemplatePath(), known);
  body.ApplyCostingDefaults();
  EXPECT_EQ(body.GetTemplatePath(), known);
  ASSERT_TRUE(body.GetMachiningTemplate());
  // The template offers no stock for the material: the default stock type stays.
  EXPECT_EQ(body.GetStockType(), 3);
  // The 40 parts and lots of 8 are defaults for single-body parts, so the two checks below mean
  // something only if this holds.
  ASSERT_TRUE(part->IsSingleBody());
  EXPECT_EQ(body.BodyQuantity(), 40);
  EXPECT_EQ(body.BodyLotSize(), 8);
}

// No template is listed with the bridge here, so the fallback finds nothing. The stock type then
// stays at -1 instead of 3, and the quantity of 40 is not taken either.
TEST_F(MachiningBodyServices, WithoutAnyTemplateTheBodyTakesNothingElseFromTheDefaults) {
  Defaults()->SetMachiningTemplate(CString::FromUtf8(folder + "/gone.mrvctm"));
  Defaults()->SetMachiningStockBodyType(3);
  Defaults()->SetTotalNumberOfPartsForSingleBody(40);
  OpenPart(configtest::Blocks(1));
  ServicesBody body(Configuration(), IdOf(u"A"));
  // Taken before the defaults are applied, so the test compares with the body's own quantity and
  // does not depend on its value.
  const int32_t quantity = body.BodyQuantity();
  body.ApplyCostingDefaults();
  EXPECT_FALSE(body.GetMachiningTemplate());
  EXPECT_EQ(body.GetStockType(), -1);
  EXPECT_EQ(body.BodyQuantity(), quantity);
}

TEST_F(MachiningBodyServices, TheDefaultStockMaterialAndAStockTypeTheTemplateOffers) {
  Weldment::machiningtest::TemplateFixture fixture;
  // Both blocks are in class "Steel", so the class alone would lead to the first one; getting
  // `chosen` proves that the name was matched too.
  const int first = machining_body_services_test::AddBlockMaterial(*fixture.Get(), u"Steel", u"1020 block");
  const int chosen = machining_body_services_test::AddBlockMaterial(*fixture.Get(), u"Steel", u"4140 block");
  // The body has no configuration and an empty id: template and stock material are enough for this
  // test, and no part is opened.
  ServicesBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get());
  Defaults()->SetMachiningMaterialClass(u"Steel");
  Defaults()->SetMachiningMaterialName(u"4140 block");
  body.SelectDefaultStockMaterial();
  EXPECT_EQ(body.GetStockMaterial()->GetMaterialId(), chosen);
  EXPECT_EQ(body.GetStockMaterial()->GetClassName(), CString(u"Steel"));
  // An unknown class falls back to the first class's first material.
  Defaults()->SetMachiningMaterialClass(u"Brass");
  // The default name is still "4140 block", yet the first block is expected: once the class is
  // unknown, the name is not searched for in the other classes.
  body.SelectDefaultStockMaterial();
  EXPECT_EQ(body.GetStockMaterial()->GetMaterialId(), first);

  // The material is offered as block stock only.
  const std::pair<int32_t, int32_t> stockTypes[] = {{1, 1}, {3, 1}, {-1, 1}, {5, 5}};
  // The block was added with stock type 1. So 1 stays, 3 and -1 are replaced by 1, and 5 is kept
  // although the material does not offer it.
  for (const auto& [current, valid] : stockTypes) {
    body.StockTypeMember() = current;
    EXPECT_EQ(body.ValidateStockType(), valid) << current;
  }
  // Material id 0 matches no block, so no stock type is on offer. Even 5, which was kept in the
  // loop above, now gives -1.
  body.GetStockMaterial()->SetMaterialId(0);
  body.StockTypeMember() = 5;
  EXPECT_EQ(body.ValidateStockType(), -1) << "nothing offered";
}

TEST_F(MachiningBodyServices, ABodyWithoutMaterialTakesTheDefaultOneWithItsTemplate) {
  Weldment::machiningtest::TemplateFixture fixture;
  machining_body_services_test::AddBlockMaterial(*fixture.Get(), u"Steel", u"1020 block");
  const int chosen = machining_body_services_test::AddBlockMaterial(*fixture.Get(), u"Steel", u"4140 block");
  const CString path = CString::FromUtf8(folder + "/materials.mrvctm");
  // SetTemplate takes a path, so the blocks must be saved first. The ids have to survive the round
  // trip through the file, because `chosen` comes from the template in memory.
  fixture.Get()->SaveAs(path, false, true);
  Defaults()->SetMachiningMaterialClass(u"Steel");
  Defaults()->SetMachiningMaterialName(u"4140 block");
  ServicesBody body(nullptr, mvuPersistentID());
  // The default material is taken only by a body that has none, so this must hold before the
  // template is set.
  ASSERT_FALSE(body.HasMaterial());
  ASSERT_TRUE(body.SetTemplate(path, true));
  EXPECT_EQ(body.GetStockMaterial()->GetMaterialId(), chosen);
  EXPECT_EQ(body.GetStockMaterial()->GetMaterialName(), CString(u"4140 block"));
}

// One rule for every report command: the options' absolute folder and their name as one file-name
// component; anything else is refused with a message, and the events bracket every request.
TEST_F(MachiningBodyServices, TheReportGoesToTheOptionsAbsoluteFolderBracketedByItsEvents) {
  OpenPart(configtest::Blocks(1));
  // The subscription is a pair of object and member function and holds a plain pointer to
  // `part_events`. The same pair is needed at the end to remove it.
  part->ReportStarting += std::make_pair(part_events.get(), &machining_body_services_test::ReportEvents::Started);
  part->ReportFinished += std::make_pair(part_events.get(), &machining_body_services_test::ReportEvents::Finished);
  ServicesBody body(Configuration(), IdOf(u"A"));
  // A reference into the part's own options, so each case edits what GenerateReport will read.
  Weldment::ReportOptions& options = *part->GetReportOptions();
  const CString reports = CString::FromUtf8(folder + "/reports");
  const CString quotes = CString::FromUtf8(folder + "/quotes/");
  // The test creates only the folder for the report templates. The output folder "quotes" is not
  // created here, and its cases are still expected to reach the writer.
  std::filesystem::create_directory(folder + "/reports");
  // Expected names show the rule: "Bracket.mrvprt" loses its extension and gets ".docx" for format
  // 0, "Bracket" gets ".xlsx" for format 1, and format 2 adds nothing. In "../../Bracket" the
  // slashes become underscores and the leading dots go, which gives "_.._Bracket.docx".
  struct Case {
    const char* what;
    CString templateFolder;
    CString outputFolder;
    CString fileName;
    int format;
    const char16_t* written;  // empty: nothing written
  } cases[] = {
      {"no report folder", CString(), quotes, u"Bracket.mrvprt", 0, u""},
      {"Word report", reports, quotes, u"Bracket.mrvprt", 0, u"Bracket.docx"},
      {"Excel report", reports, quotes, u"Bracket", 1, u"Bracket.xlsx"},
      {"another kind gets no extension", reports, quotes, u"Bracket", 2, u"Bracket"},
      {"a relative folder", reports, u"Quotes", u"Bracket", 0, u""},
      {"a folder kept from another system", reports, u"C:\\Reports\\", u"Bracket", 0, u""},
      {"no folder", reports, u"", u"Bracket", 0, u""},
      {"a name with separators stays in the folder", reports, quotes, u"../../Bracket", 0, u"_.._Bracket.docx"},
      {"no file name", reports, quotes, u"", 0, u""},
  };
  for (const Case& c : cases) {
    addin->reportFolder = c.templateFolder;
    options.OutputFolder = c.outputFolder;
    options.OutputFileName = c.fileName;
    options.ReportFormat = c.format;
    // The writer, the bridge and the event list all accumulate, so each is emptied before the
    // request; otherwise a case would see the results of the one before.
    writer.requests.clear();
    bridge.usage.clear();
    bridge.messages.clear();
    part_events->seen.clear();
    body.GenerateReport(1.0, false, false);
    // Checked before the cases split, because a refused request must raise both events too. A
    // listener that waits for the second event is then never left hanging.
    EXPECT_EQ(part_events->seen, (std::vector<std::string>{"started", "finished"})) << c.what;
    // A refused case leaves no request and no usage entry, and exactly one message. An accepted
    // case is the reverse: one request, one usage entry and no message.
    if (CString(c.written).IsEmpty()) {
      EXPECT_TRUE(writer.requests.empty()) << c.what;
      EXPECT_TRUE(bridge.usage.empty()) << c.what;
      EXPECT_EQ(bridge.messages.size(), 1u) << c.what << ": the user is told";
      continue;
    }
    // An ASSERT, because the lines below index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(writer.requests.size(), 1u) << c.what;
    EXPECT_EQ(writer.requests[0].name, CString(c.written)) << c.what;
    // The folder is compared with its trailing slash, so it must reach the writer just as the
    // options hold it.
    EXPECT_EQ(writer.requests[0].folder, quotes) << c.what;
    // The flag is true for format 0 alone; formats 1 and 2 both pass false and differ in the file
    // name.
    EXPECT_EQ(writer.requests[0].word, c.format == 0) << c.what;
    EXPECT_EQ(bridge.usage, (std::vector<CString>{u"Generate Report Clicked"})) << c.what;
    EXPECT_TRUE(bridge.messages.empty()) << c.what;
  }
  // Removed before the fixture goes away, since the part would otherwise keep pointers to a
  // destroyed ReportEvents.
  part->ReportStarting -= std::make_pair(part_events.get(), &machining_body_services_test::ReportEvents::Started);
  part->ReportFinished -= std::make_pair(part_events.get(), &machining_body_services_test::ReportEvents::Finished);
}

// The report options dialog asked before an earlier report is replaced; the command does not ask again.
TEST_F(MachiningBodyServices, AnExistingReportIsReplacedWithoutASecondQuestion) {
  OpenPart(configtest::Blocks(1));
  ServicesBody body(Configuration(), IdOf(u"A"));
  addin->reportFolder = CString::FromUtf8(folder);
  part->GetReportOptions()->OutputFolder = CString::FromUtf8(folder);
  part->GetReportOptions()->OutputFileName = u"Bracket";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the report is requested.
  std::ofstream(folder + "/Bracket.docx") << "an earlier report";
  body.GenerateReport(1.0, false, false);
  // No question may be asked, and the request must still reach the writer: skipping the report
  // silently would pass the first check but fail the second.
  EXPECT_EQ(bridge.questions, 0);
  EXPECT_EQ(writer.requests.size(), 1u);
}

// Of the two blocks, A is in the cut list "Plates" and B is in none, so one part covers both
// places where the property can go.
TEST_F(MachiningBodyServices, TheCostPropertyGoesToTheCutListItemOrElseTheActiveConfiguration) {
  host::TestModelBuilder b = configtest::Blocks(2);
  b.CutList("Plates", 1, {"A"});
  OpenPart(b);
  ServicesBody listed(Configuration(), IdOf(u"A"));
  ASSERT_EQ(listed.GetCutListItemName(), CString(u"Plates"));
  listed.WriteCostProperty(u"12.50 EUR");
  CComPtr<Morvhost::IFeature> folderFeature;
  // Reads the property back through the host's own feature, found by the folder's name, and not
  // through the body that wrote it.
  CComQIPtr<Morvhost::IPartDocument>(model)->FeatureByName(CComBSTR(u"Plates"), &folderFeature);
  ASSERT_TRUE(folderFeature);
  CComBSTR text;
  folderFeature->GetCustomProperty(u"Cost", &text);
  EXPECT_EQ(CString(text.m_str), CString(u"12.50 EUR"));
  // After the write neither of these two suppressions may still be in force, or later host events
  // would go unhandled.
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(65));
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(34));

  ServicesBody loose(Configuration(), IdOf(u"B"));
  loose.WriteCostProperty(u"3.00 EUR");
  CComQIPtr<Morvhost::IModelExtension> extension(model);
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  ASSERT_TRUE(extension);
  // B has no cut-list item, so its cost is looked for in the properties of the configuration
  // "Default".
  extension->CustomPropertyManager(CComBSTR(u"Default"), &properties);
  ASSERT_TRUE(properties);
  CComBSTR value, resolved;
  VARIANT_BOOL wasResolved = VARIANT_FALSE;
  long code = -1;
  properties->Get(CComBSTR(u"Cost"), VARIANT_TRUE, &value, &resolved, &wasResolved, &code);
  EXPECT_EQ(CString(value.m_str), CString(u"3.00 EUR"));
}

TEST_F(MachiningBodyServices, SelectionTakesTheCutListFolderOrTheBodyAndSurvivesADisconnection) {
  host::TestModelBuilder b = configtest::Blocks(2);
  b.CutList("Plates", 1, {"A"});
  OpenPart(b);
  ServicesBody listed(Configuration(), IdOf(u"A"));
  ServicesBody loose(Configuration(), IdOf(u"B"));
  // Comes after both bodies are built, so the host objects they already hold are cut off and
  // selecting has to fetch them again.
  document->DisconnectEntities();
  listed.SelectHostBody();
  loose.SelectHostBody();
  const auto& selection = document->Selection();
  // Two entries show that the second call added to the selection and did not replace it. Entry 0
  // belongs to `listed` and entry 1 to `loose`, in the order of the calls.
  ASSERT_EQ(selection.size(), 2u);
  // The query succeeds only if the selected object is a feature, which tells the cut-list folder
  // apart from the body A inside it.
  CComQIPtr<Morvhost::IFeature> folderFeature(selection[0].object);
  ASSERT_TRUE(folderFeature);
  CComBSTR name;
  folderFeature->GetName(&name);
  EXPECT_EQ(CString(name.m_str), CString(u"Plates"));
  EXPECT_EQ(selection[0].mark, 0);
  CComQIPtr<Morvhost::IBody> body(selection[1].object);
  ASSERT_TRUE(body);
  // CComBSTR must be empty before its address is passed as an output, or the string it holds would
  // leak.
  name.Empty();
  body->GetName(&name);
  EXPECT_EQ(CString(name.m_str), CString(u"B"));
}

// A and B share the cut list while C stands outside it. Switching A must therefore move B along
// and leave C visible.
TEST_F(MachiningBodyServices, TheDisplayStateHidesTheBodyAndItsCutListMembers) {
  host::TestModelBuilder b = configtest::Blocks(3);
  b.CutList("Plates", 1, {"A", "B"});
  OpenPart(b);
  ServicesBody body(Configuration(), IdOf(u"A"));
  // Starts from visible, so a call that fails to set the value counts as not hidden. The body is
  // looked up by name on each use, so this also works after the disconnection below.
  auto hidden = [&](const char16_t* name) {
    VARIANT_BOOL visible = VARIANT_TRUE;
    Body(name)->GetVisible(&visible);
    return visible == VARIANT_FALSE;
  };
  body.SetBodyDisplayState(0, false);
  EXPECT_TRUE(hidden(u"A"));
  EXPECT_TRUE(hidden(u"B"));
  EXPECT_FALSE(hidden(u"C"));
  body.SetBodyDisplayState(1, false);
  EXPECT_FALSE(hidden(u"A"));
  EXPECT_FALSE(hidden(u"B"));
  // A host body the host let go of is fetched again and the switch repeated once.
  document->DisconnectEntities();
  body.SetBodyDisplayState(0, false);
  EXPECT_TRUE(hidden(u"A"));
}

TEST_F(MachiningBodyServices, TheTemplatesNumberFormatReachesTheUnitSystem) {
  // Starts from units 0 and a decimal point, the opposite of what the template will hold, so both
  // checks after ApplyTemplateUnits need a real change.
  auto units = std::make_shared<UnitSystem>(&bridge);
  units->SetUnitSystem(0, u".", u"USD");
  // This is process-wide state. The checks below are EXPECTs, which carry on after a failure, so
  // the reset on the last line is still reached; a failing ASSERT would return before it.
  Weldment::SetProcessUnitSystem(units);
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<Weldment::mvmTemplateInfo> info = fixture.Get()->GetTemplateInfo();
  info->delimiter = 1;
  info->currency_code = u"EUR";
  info->units = 1;
  // GetTemplateInfo hands out a separate object, so the edits count only once they are written
  // back.
  fixture.Get()->SetTemplateInfo(*info);
  ServicesBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get());
  body.ApplyTemplateUnits();
  EXPECT_TRUE(units->UsesDecimalComma());
  EXPECT_EQ(units->GetUnitSystem(), 1);
  // The currency alone changes the separator and keeps the units.
  info->delimiter = 0;
  // The template is changed after the body took it, so the next call must read the current
  // information and not values remembered from before.
  fixture.Get()->SetTemplateInfo(*info);
  body.ApplyTemplateCurrency();
  EXPECT_FALSE(units->UsesDecimalComma());
  EXPECT_EQ(units->GetUnitSystem(), 1);
  Weldment::SetProcessUnitSystem(nullptr);
}
