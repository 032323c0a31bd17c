// The custom-operation page of the project over the stand-in host's part and the part wrapper's test
// add-in, on a page without host: one page at a time, adding an operation to the current configuration,
// and a page closed from inside its own Closed dispatch.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "CustomOperationPage.h"
#include "CustomOperationPageTestSupport.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "FakePropertyPage.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"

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
    static int16_t version = 900;
    addin.host = app;
    addin.majorVersion = ++version;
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
  ASSERT_EQ(page.boxes.size(), 1u);
  EXPECT_TRUE(page.boxes[0]->expanded);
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

}  // namespace
