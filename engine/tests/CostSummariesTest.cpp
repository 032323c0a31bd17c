// The report row collectors on real engine objects: bodies of every costing kind made by the engine's own
// body classes over stand-in host bodies, the welded-frame sample's members and beads, a real weldment
// template for units and the decimal comma, and the multibody baseline taken through the installed rows.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveManufacturingBody.h"
#include "AssemblyDoc.h"
#include "BodyInterface.h"
#include "CastingBody.h"
#include "ConfigurationData.h"
#include "FakeMachiningBody.h"
#include "FakePartDocument.h"
#include "CostSummaries.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MultiBodyBaseline.h"
#include "PartDoc.h"
#include "PlasticBody.h"
#include "RatebookStore.h"
#include "ReportBuilders.h"
#include "SheetMetalBody.h"
#include "TestPartAddin.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "WeldmentBody.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvcSetupCostInterface.h"

#include "com/Stream.h"
#include "host/TestModelBuilder.h"

namespace cost_summaries_test {

using Weldment::BaselineBodyItem;
using Weldment::BaselineMemberItem;
using Weldment::BaselineValueItem;
using Weldment::BaselineWeldBeadItem;
using Weldment::BodyInterface;
using Weldment::BodyTypeEnum;
using Weldment::ConfigurationData;
using Weldment::WeldFeatureTypeEnum;

// The engine's own weld feature classes under their keys for one test, whatever other tests of the program
// stood in for them.
class RealWeldFeatures {
 public:
  // Exchange installs a fresh engine entry under the key and hands back the one it replaced. Both
  // old entries are kept, so the destructor can undo the swap exactly.
  RealWeldFeatures() {
    for (WeldFeatureTypeEnum kind : {WeldFeatureTypeEnum::CosmeticWeld, WeldFeatureTypeEnum::FilletBead})
      m_previous.emplace_back(kind, Weldment::WeldFeatureFactory::Instance().Exchange(
                                        kind, Weldment::WeldFeatureFactoryEntry(kind)));
  }
  // Puts each saved entry back under its own key. The entries Exchange returns here are this
  // object's own and are dropped. The two keys differ, so the order of restoring does not matter.
  ~RealWeldFeatures() {
    for (auto& [kind, entry] : m_previous) Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry);
  }
  // A copy would restore the same saved entries a second time when destroyed, possibly over what a
  // later test has installed by then.
  RealWeldFeatures(const RealWeldFeatures&) = delete;
  RealWeldFeatures& operator=(const RealWeldFeatures&) = delete;

 private:
  std::vector<std::pair<WeldFeatureTypeEnum, Weldment::WeldFeatureFactory::Entry>> m_previous;
};

// Hands out a template manager made by the rate book store instead of a fake one, so the tests can
// create, save and load real template files.
class StoreBridge : public FakeBridge {
 public:
  // The manager comes from a create function and has to go back to its matching destroy function,
  // hence the custom deleter in place of a plain delete.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

// A real part document over a stand-in host part and one configuration of it whose bodies the test adds.
class CostSummaries : public enginetest::HostModelTest {
 protected:
  // The base fixture goes first because the add-in takes its `app`. The weld feature classes are
  // swapped in before any test code can make a feature. The project holds raw pointers to the
  // bridge and the add-in, so both must exist before it and outlive it.
  void SetUp() override {
    HostModelTest::SetUp();
    welds = std::make_unique<RealWeldFeatures>();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  // Takes things down in the reverse order of their dependence: bodies before the configuration
  // they were built on, configuration before part, part before sink, project before add-in. The
  // process-wide add-in and bridge pointers are cleared as well, since the objects behind them end
  // with this fixture.
  void TearDown() override {
    // The configuration lists bodies by raw pointer, so its list is emptied before the bodies are
    // freed. It is null in a test that never called Attach, such as the weld bead one, which
    // builds its own configurations.
    if (configuration) configuration->GetBodies().clear();
    bodies.clear();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    welds.reset();
    std::error_code error;
    // The folder exists only if a test asked for it. The error code overload keeps a failed
    // removal from throwing out of the teardown.
    if (!scratch.empty()) std::filesystem::remove_all(scratch, error);
    HostModelTest::TearDown();
  }
  // Builds the engine side over `model`, so Open or OpenSample has to come first. Each object
  // takes a raw pointer to the one made before it: sink, then part, then configuration. The cut
  // lists are refreshed before any body is added, because names and member counts are later read
  // from them.
  void Attach() {
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<ConfigurationData>(1, part.get());
    part->GetBodyManager().RefreshCutLists(true);
  }
  // Opens a part from the samples folder of the source tree, which the environment variable
  // MRV_SOURCE_DIR must point to, and attaches the engine objects to it. The ASSERT macros return
  // without a value, so this helper has to stay void.
  void OpenSample(const char* file) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/" + file), error);
    ASSERT_TRUE(document) << error;
    // The cast is unchecked, so the sample named has to be one that opens as a model document.
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    Attach();
  }
  // A body of the engine's own class of that kind over the host body, listed by the configuration.
  BodyInterface* Add(const char16_t* hostBody, BodyTypeEnum kind) {
    // An engine body is tied to its host body by the persistent id the part gives out, so Attach
    // must have run and the host body must exist under this name.
    const mvuPersistentID id = part->GetPersistentIdOfHostBody(Body(hostBody));
    ConfigurationData* owner = configuration.get();
    // The additive class is the default branch: every kind not named above it also ends up as an
    // additive body.
    switch (kind) {
      case BodyTypeEnum::SheetMetalBody: bodies.push_back(std::make_unique<Weldment::SheetMetalBody>(owner, id)); break;
      case BodyTypeEnum::MachiningBody: bodies.push_back(std::make_unique<Weldment::MachiningBody>(owner, id)); break;
      case BodyTypeEnum::WeldmentBody: bodies.push_back(std::make_unique<Weldment::WeldmentBody>(owner, id)); break;
      case BodyTypeEnum::PlasticBody: bodies.push_back(std::make_unique<Weldment::PlasticBody>(owner, id)); break;
      case BodyTypeEnum::CastingBody: bodies.push_back(std::make_unique<Weldment::CastingBody>(owner, id)); break;
      default: bodies.push_back(std::make_unique<Weldment::AdditiveManufacturingBody>(owner, id)); break;
    }
    // The configuration gets a plain pointer while `bodies` keeps ownership. The pointer returned
    // stays good until TearDown, since growth of the vector moves only the owning pointers and not
    // the bodies.
    configuration->GetBodies().push_back(bodies.back().get());
    return bodies.back().get();
  }
  // Gives access to the setters only the machining class has. The body must have been added as a
  // MachiningBody, because the cast result is dereferenced without a check.
  Weldment::MachiningBody& Machined(BodyInterface* body) { return *dynamic_cast<Weldment::MachiningBody*>(body); }

  // A multibody template saved in the scratch folder with the units and decimal delimiter given.
  CString MakeTemplate(int32_t units, int32_t delimiter) {
    // An empty path is the failure result, both when the template made is not a weldment one and
    // when saving fails. Callers pass the path straight to ApplyTemplate.
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
    auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    if (!weldment) return CString();
    // The info is edited outside the template and then handed back through SetTemplateInfo, which
    // has to happen before the save for the units and delimiter to reach the file.
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    info->units = units;
    info->delimiter = delimiter;
    weldment->SetTemplateInfo(*info);
    // Both settings are part of the file name, so units 1 with delimiter 0 gives t10.mrvctc and
    // with delimiter 1 gives t11.mrvctc. Two templates of one test never overwrite each other.
    const CString path = CString::FromUtf8(
        (Scratch() / ("t" + std::to_string(units) + std::to_string(delimiter) + ".mrvctc")).string());
    return weldment->SaveAs(path, false, true) ? path : CString();
  }

  // Makes the folder on first use and returns the same one afterwards. mkdtemp replaces the XXXXXX
  // in place, so `pattern` holds the real name once it succeeds. On failure `scratch` stays empty
  // and the next call tries again.
  std::filesystem::path Scratch() {
    if (scratch.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "mrv-summaries-XXXXXX").string();
      if (mkdtemp(pattern.data())) scratch = pattern;
    }
    return scratch;
  }

  std::filesystem::path scratch;
  // Held by value and declared ahead of the project and add-in, so it outlives the objects that
  // keep a pointer to it.
  StoreBridge bridge;
  std::unique_ptr<RealWeldFeatures> welds;
  std::vector<std::unique_ptr<BodyInterface>> bodies;  // listed by the configuration, owned here
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<ConfigurationData> configuration;
};

// Reduces rows to their names in list order, so one comparison checks both membership and order
// and a mismatch prints as readable text.
std::vector<std::string> Names(const std::vector<BaselineBodyItem>& rows) {
  std::vector<std::string> names;
  for (const BaselineBodyItem& row : rows) names.push_back(row.name.ToUtf8());
  return names;
}

using CollectBodyCostRows = CostSummaries;

// Every costing kind the engine makes, each body routed by its own answers.
TEST_F(CollectBodyCostRows, EachBodyGoesToTheListOfItsCostingMethod) {
  host::TestModelBuilder b;
  double x = 0;
  for (const char* name : {"Block", "Shaped", "Sheet", "Cast", "Cover", "Printed", "Member", "Unused", "PerVolume",
                           "Removal", "Entered", "Plain"}) {
    // Blocks are 0.1 wide and start 0.2 apart, the first spanning 0 to 0.1 and the second 0.2 to
    // 0.3, so no two of them touch and each stays a body of its own.
    b.Block(name, {x, 0, 0}, {x + 0.1, 0.05, 0.02});
    // The sheet-shaped bodies are told apart by their host kind.
    if (std::string(name) == "Shaped" || std::string(name) == "Sheet") b.Kind(host::BodyKind::SheetMetal);
    x += 0.2;
  }
  Open(b.Part());
  Attach();

  // Bodies take their template by file path, so the fixture's template is saved to the scratch
  // folder before it can be assigned.
  Weldment::machiningtest::TemplateFixture machining;
  machining.SetUnits(1);
  const CString machiningPath = CString::FromUtf8((Scratch() / "machining.mrvctm").string());
  ASSERT_TRUE(machining.Get()->SaveAs(machiningPath, false, true));
  BodyInterface* block = Add(u"Block", BodyTypeEnum::MachiningBody);
  block->SetTemplate(machiningPath, false);
  // Costed by the machining class although its host kind is sheet metal. It is expected in the
  // sheet metal list, which shows that the body's shape counts there and not just its class.
  BodyInterface* shaped = Add(u"Shaped", BodyTypeEnum::MachiningBody);
  Add(u"Sheet", BodyTypeEnum::SheetMetalBody);
  Add(u"Cast", BodyTypeEnum::CastingBody);
  Add(u"Cover", BodyTypeEnum::PlasticBody);
  Add(u"Printed", BodyTypeEnum::AdditiveManufacturingBody);
  Add(u"Member", BodyTypeEnum::WeldmentBody);
  // An excluded body gets no cost row at all; its name turns up only in the no-cost list checked
  // at the end.
  Add(u"Unused", BodyTypeEnum::MachiningBody)->SetExcluded(true);
  // Custom-cost bodies: per removed volume wins over a removal operation, which wins over an entered cost.
  BodyInterface* perVolume = Add(u"PerVolume", BodyTypeEnum::MachiningBody);
  // This body meets two conditions at once, a removal rate and a volume tool kind, so its subtitle
  // shows which of them is looked at first.
  perVolume->SetTemplate(machiningPath, false);
  Machined(perVolume).SetRemovalRate(2.0);
  // Without a rate in effect the body would look just like "Removal" and the precedence check
  // would prove nothing, so the test stops here in that case.
  ASSERT_TRUE(Machined(perVolume).HasRemovalRate());
  Machined(perVolume).SetVolumeToolKind(1);
  BodyInterface* removal = Add(u"Removal", BodyTypeEnum::MachiningBody);
  // A tool kind with no rate, which leads to the second subtitle.
  Machined(removal).SetVolumeToolKind(1);
  BodyInterface* entered = Add(u"Entered", BodyTypeEnum::MachiningBody);
  entered->SetCustomCost(12.5, false);
  BodyInterface* plain = Add(u"Plain", BodyTypeEnum::MachiningBody);
  // This switch is what puts a body into the custom list. "Plain" has nothing else set, so it
  // lands there with the placeholder subtitle "---".
  for (BodyInterface* body : {perVolume, removal, entered, plain}) body->UseCustomCost();
  // The twelve split into four machined, two sheet metal and four custom rows, plus "Member" and
  // "Unused", which appear in none of the three lists.
  ASSERT_EQ(configuration->GetBodies().size(), 12u);

  std::vector<BaselineBodyItem> machined, sheetMetal, custom;
  Weldment::CollectBodyCostRows(*configuration, machined, sheetMetal, custom);

  // Rows keep the order in which the configuration lists its bodies. Cast, plastic and printed
  // bodies share the first list with the machined ones and are told apart by the row's kind.
  EXPECT_EQ(Names(machined), (std::vector<std::string>{"Block", "Cast", "Cover", "Printed"}));
  EXPECT_EQ(Names(sheetMetal), (std::vector<std::string>{"Shaped", "Sheet"}));
  EXPECT_EQ(Names(custom), (std::vector<std::string>{"PerVolume", "Removal", "Entered", "Plain"}));
  // The rows are indexed below, so a wrong size has to end the test; the name comparisons above
  // would only record a failure and go on.
  ASSERT_EQ(machined.size(), 4u);
  ASSERT_EQ(sheetMetal.size(), 2u);
  ASSERT_EQ(custom.size(), 4u);

  struct Expected {
    // Refers into the collected vectors, which therefore must not change while the table is in
    // use.
    const BaselineBodyItem& row;
    int32_t kind;
    const char16_t* method;
    const char16_t* subtitle;
  };
  const Expected expected[] = {
      {machined[0], 1, u"Machining", u""},
      {machined[1], 5, u"Casting", u""},
      {machined[2], 4, u"Plastic", u""},
      {machined[3], 6, u"3D Printing", u""},
      {sheetMetal[0], 0, u"Machining", u""},  // machined, but shaped as sheet metal
      {sheetMetal[1], 0, u"Sheetmetal", u""},
      {custom[0], 2, u"Machining", u"Custom Cost per Volume Removed"},
      {custom[1], 2, u"Machining", u"Custom Removal Operation"},
      {custom[2], 2, u"Machining", u"Custom cost"},
      {custom[3], 2, u"Machining", u"---"},
  };
  for (const Expected& e : expected) {
    // Adds the body's name to a failure message, since all ten rows run through the same three
    // checks.
    SCOPED_TRACE(e.row.name.ToUtf8());
    EXPECT_EQ(e.row.kind, e.kind);
    EXPECT_EQ(e.row.processText, CString(e.method));
    EXPECT_EQ(e.row.costMethodText, CString(e.subtitle));
  }
  // The figures are the bodies' own: nothing is recomputed or formatted.
  EXPECT_EQ(custom[2].totalCost, entered->GetTotalCost(false, nullptr));
  EXPECT_EQ(machined[0].templatePath, block->GetTemplatePath());
  // Keeps the comparison above from passing on two empty paths.
  EXPECT_FALSE(machined[0].templatePath.IsEmpty());
  // A machined body is captioned by its stock kind from the engine's texts; the general bodies have none.
  EXPECT_FALSE(machined[0].secondText.IsEmpty());
  EXPECT_EQ(sheetMetal[0].secondText, shaped->GetCostingKindText());
  EXPECT_TRUE(machined[1].secondText.IsEmpty());

  std::vector<CString> noCost;
  Weldment::CollectNoCostBodyNames(*configuration, noCost);
  EXPECT_EQ(noCost, (std::vector<CString>{u"Unused"}));
}

// Both bodies are plain machining bodies, which would otherwise give machined rows, so the empty
// lists are due to the no-cost mark alone.
TEST_F(CollectBodyCostRows, WithEveryBodyMarkedNoCostOnlyTheNamesAreListed) {
  Open(host::TestModelBuilder().Block("A", {0, 0, 0}, {0.1, 0.1, 0.1}).Block("B", {1, 0, 0}, {1.1, 0.1, 0.1}).Part());
  Attach();
  Add(u"A", BodyTypeEnum::MachiningBody)->SetExcluded(true);
  Add(u"B", BodyTypeEnum::MachiningBody)->SetExcluded(true);
  std::vector<BaselineBodyItem> machined, sheetMetal, custom;
  Weldment::CollectBodyCostRows(*configuration, machined, sheetMetal, custom);
  std::vector<BaselineMemberItem> members;
  Weldment::CollectStructuralMemberRows(*configuration, members);
  EXPECT_TRUE(machined.empty() && sheetMetal.empty() && custom.empty() && members.empty());
  std::vector<CString> names{u"kept"};
  Weldment::CollectNoCostBodyNames(*configuration, names);
  EXPECT_EQ(names, (std::vector<CString>{u"kept", u"A", u"B"})) << "appended, never emptied";
}

using CollectStructuralMemberRows = CostSummaries;

// The welded frame: two posts and two rails, each pair one cut-list item. A member priced per length and one
// priced in stock bars; the template's decimal comma reaches the size only.
TEST_F(CollectStructuralMemberRows, TheWeldedFramesMembersByLengthAndByStockBar) {
  OpenSample("welded-frame.mrvprt");
  // The stock data is set through the weldment class, so the general pointer from Add is cast back
  // and checked before use.
  auto* post = dynamic_cast<Weldment::WeldmentBody*>(Add(u"Post1", BodyTypeEnum::WeldmentBody));
  auto* rail = dynamic_cast<Weldment::WeldmentBody*>(Add(u"Rail1", BodyTypeEnum::WeldmentBody));
  ASSERT_TRUE(post && rail);
  // Marking the second post as no cost does not lower the first post's count: the expected 2 comes
  // from the cut-list item and not from the costed bodies.
  Add(u"Post2", BodyTypeEnum::MachiningBody)->SetExcluded(true);
  Add(u"Rail2", BodyTypeEnum::MachiningBody);  // not members: no rows
  Weldment::StockInfo byLength;
  byLength.standard = u"iso";
  byLength.type = u"square tube";
  byLength.size = u"40 x 40 x 2.5";
  // Method 1 is listed as "Per length" with a second value of 0, method 2 as "Per Stock Length"
  // with the bar length, here 6.0, as the second value.
  byLength.costMethod = 1;
  post->SetStructuralData(byLength);
  Weldment::StockInfo byBar = byLength;
  byBar.size = u"40 x 40 x 3.2";
  byBar.costMethod = 2;
  byBar.stockLength = 6.0;
  byBar.stockLengthText = u"6 m";
  rail->SetStructuralData(byBar);
  // A fixed cost makes the row's figure independent of the template. The row carries the cost of
  // the whole cut-list item: 2 posts at 7.5 give 15.0.
  post->SetTotalCostOverride(7.5);

  struct Case {
    int32_t delimiter;
    const char16_t* postProfile;
    const char16_t* railProfile;
  };
  // Delimiter 1 turns the stored "2.5" into "2,5", and 0 leaves the point. Standard, type and size
  // are joined with hyphens.
  const Case cases[] = {{1, u"iso-square tube-40 x 40 x 2,5", u"iso-square tube-40 x 40 x 3,2"},
                        {0, u"iso-square tube-40 x 40 x 2.5", u"iso-square tube-40 x 40 x 3.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    // One configuration takes both templates in turn. The point expected in the second case shows
    // that the stored size was not altered by the first; the delimiter is applied only when the
    // rows are made.
    configuration->ApplyTemplate(MakeTemplate(1, c.delimiter), false, false);
    ASSERT_TRUE(configuration->GetWeldmentTemplate());
    std::vector<BaselineMemberItem> rows;
    Weldment::CollectStructuralMemberRows(*configuration, rows);
    ASSERT_EQ(rows.size(), 2u);
    // The four texts are the member's name, its profile, the pricing method and the fixed caption
    // "Structural Member".
    EXPECT_EQ(rows[0].texts[0], post->GetDisplayName());
    EXPECT_EQ(rows[0].texts[1], CString(c.postProfile));
    EXPECT_EQ(rows[0].texts[2], CString(u"Per length"));
    EXPECT_EQ(rows[0].texts[3], CString(u"Structural Member"));
    EXPECT_EQ(rows[0].count, 2) << "the cut-list item holds both posts";
    EXPECT_DOUBLE_EQ(rows[0].firstValue, 2 * post->GetTotalCost(false, nullptr));
    EXPECT_DOUBLE_EQ(rows[0].firstValue, 15.0);
    EXPECT_EQ(rows[0].secondValue, 0.0);
    EXPECT_EQ(rows[0].lastText, post->GetTemplatePath());
    EXPECT_EQ(rows[1].texts[1], CString(c.railProfile));
    EXPECT_EQ(rows[1].texts[2], CString(u"Per Stock Length"));
    EXPECT_EQ(rows[1].secondValue, 6.0);
    EXPECT_EQ(rows[1].count, 2);
  }
}

// A template that prices 4 mm fillet symbols at 2.50 a millimetre of bead and fillet beads at 0.01 a cubic
// millimetre, in the units given.
CString MakeBeadTemplate(TemplateManagerInterface& manager, int32_t units, const std::filesystem::path& folder) {
  // Like MakeTemplate, this returns an empty path if the template is of another class or cannot be
  // saved.
  std::unique_ptr<TemplateInterface> created = manager.CreateTemplate(2);
  auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
  if (!weldment) return CString();
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
  info->units = units;
  weldment->SetTemplateInfo(*info);
  // The method's id ties the pieces together: it is made the default method here and the bead
  // price below refers to it, so both must use this same object.
  Weldment::WeldmentSetUpCostInfo method;
  method.weld_method = u"MIG";
  weldment->SetWeldmentSetUpCost(method);
  weldment->SetDefaultMethodId(method.id);
  Weldment::WeldmentBeadInfo bead;
  bead.weld_bead_category = u"ISO Weld Symbols";
  bead.weld_bead_type = u"Fillet";
  bead.id_weld_method = method.id;
  // The size is stored in the template's own units, 4 for millimetres or 4 / 25.4, about 0.157,
  // for inches. The two prices are written as the same numbers for either unit.
  bead.weld_bead_size = units == 1 ? 4 : 4 / 25.4;
  bead.cost_per_length = 2.5;
  weldment->SetWeldBead(bead);
  Weldment::FilletBeadOperationInfo fillet;
  fillet.weld_type = u"Fillet weld";
  fillet.cost_per_volume = 0.01;
  weldment->SetFilletBeadCost(fillet);
  // As with the method, the default is named by the id of the entry just stored.
  weldment->SetDefaultFilletBeadId(fillet.id);
  const CString path = CString::FromUtf8((folder / ("beads" + std::to_string(units) + ".mrvctc")).string());
  return weldment->SaveAs(path, false, true) ? path : CString();
}

// A part document whose fillet beads have the volumes the test gives, by host feature id.
class BeadPartDocument : public recordtest::FakePartDocument {
 public:
  using recordtest::FakePartDocument::FakePartDocument;
  std::map<int32_t, double> filletVolumes;
  // Looks the id up without inserting it; a bead the test gave no volume counts as 0.
  double GetWeldTotal(int32_t beadId) override {
    auto it = filletVolumes.find(beadId);
    return it == filletVolumes.end() ? 0.0 : it->second;
  }
};

using CollectWeldBeadRows = CostSummaries;

// A 65 mm weld bead and a 2,000 mm³ fillet bead: lengths and volumes in the template's units, the priced
// cost or the one entered.
TEST_F(CollectWeldBeadRows, BeadSizesFollowTheTemplateUnits) {
  // The model is in metres: a bead 0.065 long and 0.004 in size where the post meets the rail, and
  // a separate small block that serves as the fillet weld's body.
  host::TestModelBuilder b;
  b.Block("Post", {0, 0, 0}, {0.04, 0.04, 0.8}).Block("Rail", {0.04, 0, 0.76}, {0.6, 0.04, 0.8});
  b.WeldBead("Bead", 0.065, 0.004, {"Post", "Rail"}).WeldSymbol(2, "Fillet");
  // LastTreeId has to be read at once, because the features added next move it on. The fillet's id
  // is taken the same way after its own feature.
  const long beadId = b.LastTreeId();
  b.Block("Weld1", {0.04, 0, 0}, {0.05, 0.01, 0.02}).MemberType(5).Feature("Fillet Weld1", "FilletWeldBody");
  const long filletId = b.LastTreeId();
  b.FeatureFaces({1, 2, 3, 4, 5, 6});
  Open(b.Part());
  // Stands in for the part itself, so Attach is not called and the fixture's own configuration
  // stays null.
  BeadPartDocument beads(model);
  beads.hasCostingData = true;
  // In cubic metres: 2e-6 m³ times 1e9 is 2,000 mm³.
  beads.filletVolumes[static_cast<int32_t>(filletId)] = 2e-6;
  // Units of -1 mean that no template is applied. For inches the bead comes to 65 / 25.4, about
  // 2.559 in, and the fillet to 2e-6 / 0.0254³, about 0.122 in³.
  struct Case {
    int32_t units;
    double length;
    double volume;
  };
  // Without a template both stay in the host's units: the bead's metres, the cubic metres the fillet's
  // operation holds.
  const Case cases[] = {{1, 65.0, 2000.0},
                        {0, 65.0 / 25.4, 2e-6 / (0.0254 * 0.0254 * 0.0254)},
                        {-1, 0.065, 2e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // A new configuration for each case, so neither the template nor the entered cost of 40
    // carries over to the next.
    ConfigurationData welded(1, &beads);
    if (c.units != -1) welded.ApplyTemplate(MakeBeadTemplate(*bridge.manager, c.units, Scratch()), false, false);
    // The bead is given first and the fillet second, an order the front() and back() calls below
    // rely on.
    welded.SynchroniseWeldFeatures({{0, beadId}, {1, filletId}});
    ASSERT_EQ(welded.GetWeldFeatures().size(), 2u);
    for (Weldment::WeldFeatureInterface* feature : welded.GetWeldFeatures()) {
      // The operations are read only after Calculate, and the check for exactly one of them makes
      // the later front() calls valid.
      feature->Calculate();
      ASSERT_EQ(feature->GetOperations().size(), 1u);
    }
    Weldment::WeldOperationInterface* bead = welded.GetWeldFeatures().front()->GetOperations().front();
    Weldment::WeldOperationInterface* fillet = welded.GetWeldFeatures().back()->GetOperations().front();

    // The local `welds` hides the fixture member of that name, which holds the factory swap and is
    // not meant here.
    std::vector<BaselineWeldBeadItem> welds, fillets;
    Weldment::CollectWeldBeadRows(welded, welds, fillets);
    ASSERT_EQ(welds.size(), 1u);
    ASSERT_EQ(fillets.size(), 1u);
    EXPECT_EQ(welds[0].name, bead->GetName());
    EXPECT_EQ(welds[0].kindText, CString(u"Weld Bead"));
    // The tolerance is relative, one part in 100,000, so it suits 65 mm and 0.065 m alike.
    EXPECT_NEAR(welds[0].amount, c.length, 1e-5 * c.length);
    EXPECT_DOUBLE_EQ(welds[0].cost, bead->GetCost());
    EXPECT_EQ(fillets[0].kindText, CString(u"Fillet Bead"));
    // With no template the row has to show the quantity the operation itself holds, so it is
    // compared with that and not with the table's figure.
    EXPECT_NEAR(fillets[0].amount, c.units == -1 ? fillet->GetQuantity() : c.volume, 1e-5 * c.volume);
    EXPECT_DOUBLE_EQ(fillets[0].cost, fillet->GetCost());
    // Worked out only for millimetres, the unit the prices are meant in: 65 × 2.5 = 162.5 for the
    // bead and 2,000 × 0.01 = 20 for the fillet.
    if (c.units == 1) {
      EXPECT_NEAR(welds[0].cost, 65 * 2.5, 1e-9);
      EXPECT_NEAR(fillets[0].cost, 2000 * 0.01, 1e-9);
    }
    // An entered cost of the bead is the one listed.
    bead->SetUserCost(40.0);
    // Emptied so that the size check below counts the second collection alone.
    welds.clear();
    fillets.clear();
    Weldment::CollectWeldBeadRows(welded, welds, fillets);
    ASSERT_EQ(welds.size(), 1u);
    EXPECT_EQ(welds[0].cost, 40.0);
  }
}

using CollectSetupCostRows = CostSummaries;

// Setups are listed in the order they were added, each with its name, its entered cost and a
// second value of 0.
TEST_F(CollectSetupCostRows, TheConfigurationsSetupsByNameAndCost) {
  Open(host::TestModelBuilder().Block("A", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
  Attach();
  Weldment::mvcSetupCostInterface* fixture = configuration->AddLocalSetup();
  Weldment::mvcSetupCostInterface* clamp = configuration->AddLocalSetup();
  ASSERT_TRUE(fixture && clamp);
  fixture->SetName(u"Fixture");
  fixture->SetUserCost(5.0);
  clamp->SetName(u"Clamp");
  clamp->SetUserCost(7.5);
  std::vector<BaselineValueItem> rows;
  Weldment::CollectSetupCostRows(*configuration, rows);
  EXPECT_EQ(rows, (std::vector<BaselineValueItem>{{u"Fixture", 5.0, 0.0}, {u"Clamp", 7.5, 0.0}}));
  // Null entries of a setup list are skipped.
  Weldment::AppendSetupCostRows({nullptr, clamp}, rows);
  // The two rows collected before stay and only the clamp is added, so the call appends and the
  // null entry leaves no row.
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.back().name, CString(u"Clamp"));
}

using ReportRowSnapshotSource = CostSummaries;

// The multibody baseline taken through the report rows lists what the collectors list, and keeps it through
// its stored form.
TEST_F(ReportRowSnapshotSource, TheMultibodyBaselineKeepsTheCollectorsRows) {
  OpenSample("welded-frame.mrvprt");
  configuration->ApplyTemplate(MakeTemplate(1, 1), false, false);
  // One body for each outcome: a weldment body gives a member row, a machining body a machined
  // row, and the excluded one only its name.
  Add(u"Post1", BodyTypeEnum::WeldmentBody);
  Add(u"Rail1", BodyTypeEnum::MachiningBody);
  BodyInterface* unused = Add(u"Rail2", BodyTypeEnum::MachiningBody);
  unused->SetExcluded(true);
  Weldment::mvcSetupCostInterface* setup = configuration->AddLocalSetup();
  ASSERT_TRUE(setup);
  setup->SetName(u"Fixture");
  setup->SetUserCost(5.0);

  // The row source is handed to the baseline directly, so this test does not depend on which
  // source is installed for the process.
  Weldment::ReportRowSnapshotSource rows;
  Weldment::MultiBodyBaseline taken(*configuration, rows);
  std::vector<BaselineBodyItem> machined, sheetMetal, custom;
  Weldment::CollectBodyCostRows(*configuration, machined, sheetMetal, custom);
  std::vector<BaselineMemberItem> members;
  Weldment::CollectStructuralMemberRows(*configuration, members);
  // Makes sure the machined and member comparisons below are not between empty lists.
  ASSERT_EQ(machined.size(), 1u);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(taken.GetFirstBodyRows(), machined);
  EXPECT_EQ(taken.GetSecondBodyRows(), sheetMetal);
  EXPECT_EQ(taken.GetCustomBodyRows(), custom);
  EXPECT_EQ(taken.GetMemberRows(), members);
  // A member of a cut list is named by its list.
  EXPECT_EQ(taken.GetExcludedBodyNames(), (std::vector<CString>{u"Cut-List-Item2"}));
  EXPECT_EQ(unused->GetName(), CString(u"Cut-List-Item2"));
  EXPECT_EQ(taken.GetListedItemRows(), (std::vector<BaselineValueItem>{{u"Fixture", 5.0, 0.0}}));

  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    // The writer has its own scope and is flushed in it, so all bytes are in the stream before
    // they are copied out.
    mvuStreamWriter writer(memory);
    // The version goes in front of the baseline because ReadVersion takes it off again before Read
    // runs. The two sides must keep the same order.
    writer << 15;
    taken.Write(writer);
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  // The bytes are copied into a second stream, so reading starts at the beginning without
  // rewinding the one written to.
  GetMemoryStreamBytes(memory, &bytes);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  // Starts out empty, so whatever it lists afterwards can only have come from the stream.
  Weldment::MultiBodyBaseline back;
  back.Read(reader);
  EXPECT_EQ(back.GetFirstBodyRows(), taken.GetFirstBodyRows());
  EXPECT_EQ(back.GetMemberRows(), taken.GetMemberRows());
  EXPECT_EQ(back.GetListedItemRows(), taken.GetListedItemRows());
  EXPECT_EQ(back.GetExcludedBodyNames(), taken.GetExcludedBodyNames());
}

// The installed source is shared by the whole process. The test expects that the report rows are
// not installed yet when it starts, and it takes them out again at the end.
TEST(RegisterReportBuilders, InstallsTheReportRowsBehindTheMultibodyBaseline) {
  Weldment::MultiBodySnapshotSource* before = &Weldment::MultiBodySnapshotSource::Installed();
  EXPECT_EQ(dynamic_cast<Weldment::ReportRowSnapshotSource*>(before), nullptr);
  EXPECT_TRUE(Weldment::RegisterReportBuilders());
  EXPECT_NE(dynamic_cast<Weldment::ReportRowSnapshotSource*>(&Weldment::MultiBodySnapshotSource::Installed()),
            nullptr);
  // Removes the report row source, so that baselines taken by later tests do not go through it.
  Weldment::MultiBodySnapshotSource::Install(nullptr);
  // The assembly wrappers' report builder goes too, so that later tests make none.
  Weldment::AssemblyDoc::SetCostReportFactory(nullptr);
}

}  // namespace cost_summaries_test
