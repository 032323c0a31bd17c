// The custom-operation page of the project over the stand-in host's part and the part wrapper's test
// add-in, on a page without host: one page at a time, adding an operation to the current configuration,
// and a page closed from inside its own Closed dispatch.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "CustomOperationPage.h"
#include "CustomOperationPageTestSupport.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "FakePropertyPage.h"
#include "HostModelCalls.h"
#include "PageTexts.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/PropertyPage.h"

namespace {

class PagingPartAddin : public parttest::TestPartAddin {
 public:
  PropertyPageInterface* CreatePropertyPage() override {
    pages.push_back(std::make_unique<pagetest::FakePage>());
    return pages.back().get();
  }
  void RefreshHost() override { ++hostRefreshes; }
  std::vector<std::unique_ptr<pagetest::FakePage>> pages;
  int hostRefreshes = 0;
};

struct PageWorld {
  PageWorld() {
    configtest::RegisterConfigTestBodies();
    bridge.engineResources = enginetest::EngineResources();
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(configtest::Blocks(2).Part());
    addin.host = app;
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    sink = addin.AddPart(static_cast<Morvhost::IModelDocument*>(document.p));
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
    Weldment::SetProcessAddin(&addin);
    project->Show();
    addin.PendingEventsDue();
  }
  ~PageWorld() {
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.sinks.clear();
    document.Release();
    app->CloseAll();
  }
  Weldment::PartDoc* Part() { return dynamic_cast<Weldment::PartDoc*>(project->FindDocument(sink)); }

  customoptest::CustomOperationScope kinds;
  FakeBridge bridge;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  PagingPartAddin addin;
  parttest::TestPartSink* sink = nullptr;
  std::unique_ptr<Weldment::WeldmentPrj> project;
};

TEST(CustomOperationPage, OnePageAtATimeAddsToTheCurrentConfigurationAndClosesFromItsClosedDispatch) {
  PageWorld world;
  Weldment::PartDoc* part = world.Part();
  ASSERT_TRUE(part);
  Weldment::ConfigInterface* configuration = part->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  ASSERT_EQ(part->GetActiveBody(), nullptr);

  world.project->ShowCustomOperationPage(false, nullptr);
  ASSERT_EQ(world.addin.pages.size(), 1u);
  pagetest::FakePage& page = *world.addin.pages[0];
  EXPECT_TRUE(page.shown);
  EXPECT_EQ(page.options, 8227);
  EXPECT_EQ(page.title, pagetest::Text(3039));
  // Nothing to list yet: the new-operation box opens, the edit box stays collapsed.
  ASSERT_EQ(page.boxes.size(), 2u);
  EXPECT_TRUE(page.boxes[0]->expanded);
  EXPECT_FALSE(page.boxes[1]->expanded);
  // A second request while the page is open does nothing.
  world.project->ShowCustomOperationPage(true, nullptr);
  EXPECT_EQ(world.addin.pages.size(), 1u);

  pagetest::FakeGroupBox& box = *page.boxes[0];
  box.Nth(pagetest::FakeControl::Kind::Text, 0)->text = u"Deburr";
  box.Nth(pagetest::FakeControl::Kind::Text, 2)->text = u"2";
  const size_t before = configuration->GetCustomOperations().size();
  // Closing raises Closing then Closed; the Closed handler asks the project to close the page.
  EXPECT_EQ(page.Close(1), 0);
  ASSERT_EQ(configuration->GetCustomOperations().size(), before + 1);
  Weldment::CustomOperationInterface* added = configuration->GetCustomOperations().back();
  EXPECT_EQ(added->GetDescription(), CString(u"Deburr"));
  EXPECT_TRUE(added->IsUserDefined());
  const auto definitions = part->GetCustomOperations();
  EXPECT_TRUE(std::any_of(definitions.begin(), definitions.end(),
                          [](const auto& definition) { return definition.name == CString(u"Deburr"); }));
  EXPECT_EQ(world.project->GetOperationPage(), nullptr);
  EXPECT_GE(world.addin.hostRefreshes, 1);

  // The next request opens a new page; the closed one goes now.
  world.project->ShowCustomOperationPage(false, nullptr);
  EXPECT_EQ(world.addin.pages.size(), 2u);
  EXPECT_TRUE(page.boxes.empty());
}

// The same world with the add-in's own wrappers over the host's property-manager page.
struct HostPageWorld {
  HostPageWorld() {
    configtest::RegisterConfigTestBodies();
    bridge.engineResources = enginetest::EngineResources();
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(configtest::Blocks(2).Part());
    addin.host = app;
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    sink = addin.AddPart(static_cast<Morvhost::IModelDocument*>(document.p));
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
    Weldment::SetProcessAddin(&addin);
    project->Show();
    addin.PendingEventsDue();
  }
  ~HostPageWorld() {
    project.reset();
    addin.DestroyPropertyPage();
    Weldment::SetProcessAddin(nullptr);
    addin.sinks.clear();
    document.Release();
    app->CloseAll();
  }
  // The text boxes of the open host page in creation order: description, setup cost, rate, ...
  std::vector<long> TextBoxes(Morvhost::HostPropertyPage& page) {
    std::vector<long> ids;
    for (long id : page.ControlIds())
      if (Morvhost::HostPageControl* control = page.FindControl(id); control && control->State().type == 5)
        ids.push_back(id);
    return ids;
  }

  customoptest::CustomOperationScope kinds;
  FakeBridge bridge;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  parttest::TestPartAddin addin;
  parttest::TestPartSink* sink = nullptr;
  std::unique_ptr<Weldment::WeldmentPrj> project;
};

TEST(CustomOperationPage, OnTheHostsPageOkAddsThePartOperationAndCancelChangesNothing) {
  HostPageWorld world;
  auto* part = dynamic_cast<Weldment::PartDoc*>(world.project->FindDocument(world.sink));
  ASSERT_TRUE(part);
  Weldment::ConfigInterface* configuration = part->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  const size_t operations = configuration->GetCustomOperations().size();
  const double cost = configuration->GetCustomOperationsCost();

  for (long reason : {Morvhost::mrvPageCloseCancel, Morvhost::mrvPageCloseOkay}) {
    world.project->ShowCustomOperationPage(false, nullptr);
    CComPtr<Morvhost::HostPropertyPage> page = world.app->OpenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->IsShown());
    const std::vector<long> texts = world.TextBoxes(*page);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(page->DoType(texts[0], u"Deburr"), S_OK);
    EXPECT_EQ(page->DoType(texts[2], u"2.5"), S_OK);
    EXPECT_EQ(page->DoClose(reason), S_OK);
    EXPECT_TRUE(page->IsClosed());
    EXPECT_EQ(world.project->GetOperationPage(), nullptr);
  }
  // Only the accepted page added its operation: a part operation of rate 2.5 and no setup.
  ASSERT_EQ(configuration->GetCustomOperations().size(), operations + 1);
  EXPECT_EQ(configuration->GetCustomOperations().back()->GetName(), CString(u"Deburr <1>"));
  EXPECT_NEAR(configuration->GetCustomOperationsCost() - cost, 2.5, 0.01);
}

}  // namespace

namespace {

// The machined-block sample behind the host's page, its configuration on a millimetre template with one
// face row, "Grind" at 0.002 a square millimetre.
struct BlockPageWorld {
  BlockPageWorld() {
    configtest::RegisterConfigTestBodies();
    bridge.engineResources = enginetest::EngineResources();
    app = Morvhost::HostApplication::Create();
    const char* source = std::getenv("MRV_SOURCE_DIR");
    std::string error;
    document = app->OpenDocument(
        CString::FromUtf8(std::string(source ? source : ".") + "/resources/samples/machined-block.mrvprt"), error);
    EXPECT_TRUE(document) << error;
    addin.host = app;
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    sink = addin.AddPart(static_cast<Morvhost::IModelDocument*>(document.p));
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
    Weldment::SetProcessAddin(&addin);
    project->Show();
    addin.PendingEventsDue();
    templatePath = CString::FromUtf8((std::filesystem::temp_directory_path() / "machined-block-page.mrvctc").string());
    std::ofstream(templatePath.ToUtf8()) << "x";
    configtest::TemplateSpec spec;
    spec.path = templatePath;
    spec.info.version = 4;
    spec.info.units = 1;
    Weldment::CustomOperationInfo grind;
    grind.id = 31;
    grind.name = u"Grind";
    grind.type = 2;
    grind.cost = 0.002;
    grind.unit_type = 4;
    spec.operationRows->push_back(grind);
    bridge.manager->templates[spec.path] = spec;
  }
  ~BlockPageWorld() {
    project.reset();
    addin.DestroyPropertyPage();
    Weldment::SetProcessAddin(nullptr);
    addin.sinks.clear();
    document.Release();
    app->CloseAll();
    bridge.manager->templates.clear();
    std::filesystem::remove(templatePath.ToUtf8());
  }
  Weldment::PartDoc* Part() { return dynamic_cast<Weldment::PartDoc*>(project->FindDocument(sink)); }
  // The controls of a type on the open page in creation order, or those whose caption or picture fits.
  std::vector<long> Controls(Morvhost::HostPropertyPage& page, long type,
                             const std::function<bool(const Morvhost::PageControlState&)>& fits = {}) {
    std::vector<long> ids;
    for (long id : page.ControlIds())
      if (Morvhost::HostPageControl* control = page.FindControl(id);
          control && control->State().type == type && (!fits || fits(control->State())))
        ids.push_back(id);
    return ids;
  }
  // Faces 1, 3 and 5 of the block: 0.0024, 0.0036 and 0.0096 square metres, 15,600 mm2 together.
  void SelectThreeFaces() {
    Weldment::PartDoc* part = Part();
    CComPtr<Morvhost::IModelDocument> host;
    part->GetModelDoc(host);
    std::vector<CComPtr<Morvhost::IBody>> bodies;
    ::EnumeratePartBodies(host, 0, 0, bodies);
    ASSERT_FALSE(bodies.empty());
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    ::GetBodyFaces(bodies.front(), faces);
    ASSERT_GE(faces.size(), 5u);
    part->SelectHostEntities({CComPtr<IUnknown>(faces[0].p), CComPtr<IUnknown>(faces[2].p),
                              CComPtr<IUnknown>(faces[4].p)});
  }

  customoptest::CustomOperationScope kinds;
  configtest::TemplateBridge bridge;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  parttest::TestPartAddin addin;
  parttest::TestPartSink* sink = nullptr;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  CString templatePath;
};

TEST(CustomOperationPage, FacesPickedOnTheBlockAreCostedByTheirAreaThenByTheEditBoxsRate) {
  BlockPageWorld world;
  Weldment::PartDoc* part = world.Part();
  ASSERT_TRUE(part);
  Weldment::ConfigInterface* configuration = part->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  configuration->ApplyTemplate(world.templatePath, false, false);
  ASSERT_EQ(configuration->GetTemplateUnits(), 1);
  // The configuration owns the page's operations (the test body kind keeps none of its own).
  part->ActivateBody(nullptr, false);
  ASSERT_EQ(part->GetActiveBody(), nullptr);
  const double start = configuration->GetCustomOperationsCost();

  // New box: face kind, the three faces, 0.001 a mm2 and a setup of 6.
  world.project->ShowCustomOperationPage(true, nullptr);
  CComPtr<Morvhost::HostPropertyPage> page = world.app->OpenPage();
  ASSERT_TRUE(page);
  const CString faceItem = pagetest::Text(Weldment::pagetext::kKindFace);
  const std::vector<long> kindCombos = world.Controls(*page, Morvhost::mrvPageCombobox, [&](const auto& state) {
    return std::find(state.items.begin(), state.items.end(), faceItem) != state.items.end();
  });
  ASSERT_EQ(kindCombos.size(), 1u);
  const auto& items = page->FindControl(kindCombos[0])->State().items;
  const short faceIndex = static_cast<short>(std::find(items.begin(), items.end(), faceItem) - items.begin());
  EXPECT_EQ(page->DoPick(kindCombos[0], faceIndex), S_OK);
  world.SelectThreeFaces();
  const std::vector<long> texts = world.Controls(*page, Morvhost::mrvPageTextbox);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(page->DoType(texts[0], u"Polish"), S_OK);
  EXPECT_EQ(page->DoType(texts[1], u"6"), S_OK);
  EXPECT_EQ(page->DoType(texts[2], u"0.001"), S_OK);
  EXPECT_EQ(page->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  const double added = configuration->GetCustomOperationsCost();
  // The setup is the operation's own; the operations' cost is the faces' area at the rate.
  ASSERT_FALSE(configuration->GetCustomOperations().empty());
  EXPECT_DOUBLE_EQ(configuration->GetCustomOperations().back()->GetSetupCostValue(), 6.0);
  EXPECT_NEAR(added - start, 15600 * 0.001, 0.01);

  // Edit box: the template's face row on the same faces follows its own rate.
  world.project->ShowCustomOperationPage(false, nullptr);
  page = world.app->OpenPage();
  ASSERT_TRUE(page);
  const CString selectedCaption = pagetest::Text(Weldment::pagetext::kFaceSelected);
  const std::vector<long> selectedRadios = world.Controls(
      *page, Morvhost::mrvPageOption, [&](const auto& state) { return state.caption == selectedCaption; });
  ASSERT_EQ(selectedRadios.size(), 2u);
  EXPECT_EQ(page->DoTick(selectedRadios[1]), S_OK);
  world.SelectThreeFaces();
  EXPECT_EQ(page->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  ASSERT_FALSE(configuration->GetCustomOperations().empty());
  EXPECT_EQ(configuration->GetCustomOperations().back()->GetDescription(), CString(u"Grind"));
  EXPECT_NEAR(configuration->GetCustomOperationsCost() - added, 15600 * 0.002, 0.01);

  // The row's rate goes up; the Grind operation reloaded into the edit box is replaced at the new rate.
  world.bridge.manager->templates[world.templatePath].operationRows->front().cost = 0.003;
  Weldment::CustomOperationInterface* grind = configuration->GetCustomOperations().back();
  const size_t count = configuration->GetCustomOperations().size();
  world.project->ShowCustomOperationPage(false, grind);
  page = world.app->OpenPage();
  ASSERT_TRUE(page);
  world.SelectThreeFaces();
  EXPECT_EQ(page->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  ASSERT_EQ(configuration->GetCustomOperations().size(), count);
  EXPECT_EQ(configuration->GetCustomOperations().back()->GetDescription(), CString(u"Grind"));
  EXPECT_NEAR(configuration->GetCustomOperationsCost() - added, 15600 * 0.003, 0.01);
}

}  // namespace
