// The document synchronizer (saved documents recorded once per configuration, reported to the right open
// wrappers at the next activation) and the drawing wrapper (no costs, the pane reset, its handler gone with
// it), over the stand-in host and the test add-in.
#include <gtest/gtest.h>

#include "AssemblyTestSupport.h"
#include "DocSynchronizer.h"
#include "DrawingDoc.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "NeutralAssembly.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

using assemblytest::FakeComponentPart;
using parttest::TestPartAddin;
using Weldment::WeldmentPrj;

namespace {

// An assembly wrapper that records the documents it is told were reloaded.
class ReloadRecordingAssembly : public NeutralAssembly {
 public:
  // The document goes into a CComPtr, so the wrapper holds its own reference to it.
  explicit ReloadRecordingAssembly(Morvhost::IModelDocument* document) : document(document) {}
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = document; }
  // The parameter hides the member of the same name, hence `this->`. Each call is kept in order,
  // duplicates included, so a test can also see a document reported twice.
  void OnDocumentReloaded(Morvhost::IModelDocument* reloaded) override { this->reloaded.emplace_back(reloaded); }
  // Appends the components the test has set and leaves the sub-assembly list alone, whatever the
  // caller passes for it.
  void CollectComponentDocuments(Weldment::ComponentDocumentList& parts, Weldment::SubAssemblyList*) override {
    parts.insert(parts.end(), components.begin(), components.end());
  }

  CComPtr<Morvhost::IModelDocument> document;
  std::vector<CComPtr<Morvhost::IModelDocument>> reloaded;
  Weldment::ComponentDocumentList components;
};

// A part wrapper that records its reloads.
class ReloadRecordingPart : public FakeComponentPart {
 public:
  using FakeComponentPart::FakeComponentPart;
  void OnDocumentReloaded(Morvhost::IModelDocument* reloaded) override { this->reloaded.emplace_back(reloaded); }
  std::vector<CComPtr<Morvhost::IModelDocument>> reloaded;
};

// Notes the two pane calls by name in the order they come, so one comparison checks both which
// were made and their order.
struct RecordingObserver : Weldment::ObserverInterface {
  std::vector<std::string> calls;
  void ResetView(Weldment::BaseModelInterface*) override { calls.push_back("ResetView"); }
  void AttachDrawing(Weldment::BaseModelInterface*) override { calls.push_back("AttachDrawing"); }
};

// The smallest description the tests need: one configuration, "Default" with id 1, which is also
// the active one. The tests pass type 1 for a part, 2 for an assembly and 3 for a drawing.
Morvhost::ModelDescription Plain(int type, const char16_t* path) {
  Morvhost::ModelDescription d;
  d.type = type;
  d.path = path;
  d.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  d.configurations.push_back(configuration);
  return d;
}

class SynchronizerTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<TestPartAddin>();
    addin->host = app;
    project = std::make_unique<WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    // The project goes first, while the add-in it was given still exists. The process-wide pointer
    // is cleared before the add-in is destroyed, so it is never left pointing at a dead object,
    // and the document references are released before the base fixture shuts down.
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    documents.clear();
    addin.reset();
    HostModelTest::TearDown();
  }
  // The result is a borrowed pointer: `documents` holds the reference until TearDown. The newest
  // document is at the back.
  Morvhost::IModelDocument* Add(int type, const char16_t* path) {
    documents.push_back(app->AddDocument(Plain(type, path)));
    return static_cast<Morvhost::IModelDocument*>(documents.back().p);
  }

  FakeBridge bridge;
  std::unique_ptr<TestPartAddin> addin;
  std::unique_ptr<WeldmentPrj> project;
  std::vector<CComPtr<Morvhost::HostDocument>> documents;
};

// Empty on purpose: it gives the tests their suite name. It hides the engine class of the same
// name, so the tests write Weldment::DocSynchronizer in full.
class DocSynchronizer : public SynchronizerTest {};

// A record is told apart by part and configuration together: the same part with configuration 1
// twice counts once, and with configuration 2 it makes a second record. A null wrapper is ignored
// in both lists.
TEST_F(DocSynchronizer, RecordsEachDocumentOncePerConfiguration) {
  Weldment::DocSynchronizer* synchronizer = project->GetSynchronizer();
  ASSERT_EQ(synchronizer, Weldment::DocSynchronizer::Get());
  FakeComponentPart part(u"bracket");
  part.document = Add(1, u"/virtual/sync-bracket.mrvprt");
  synchronizer->RecordSavedPart(&part, 1);
  synchronizer->RecordSavedPart(&part, 1);
  EXPECT_EQ(synchronizer->SavedPartCount(), 1u);
  synchronizer->RecordSavedPart(&part, 2);
  EXPECT_EQ(synchronizer->SavedPartCount(), 2u);
  synchronizer->RecordSavedPart(nullptr, 3);
  synchronizer->RecordSavedAssembly(nullptr, 3);
  EXPECT_EQ(synchronizer->SavedPartCount(), 2u);
  EXPECT_EQ(synchronizer->SavedAssemblyCount(), 0u);
  synchronizer->Clear();
  EXPECT_EQ(synchronizer->SavedPartCount(), 0u);
}

// One saved sub-assembly has to reach three open wrappers: its own, the active assembly's and that
// of a part it contains.
TEST_F(DocSynchronizer, ReportsSavedDocumentsToTheWrappersThatShowThem) {
  Morvhost::IModelDocument* partDocument = Add(1, u"/virtual/sync-part.mrvprt");
  Morvhost::IModelDocument* subDocument = Add(2, u"/virtual/sync-sub.mrvasm");
  Morvhost::IModelDocument* activeDocument = Add(2, u"/virtual/sync-top.mrvasm");
  auto* partSink = addin->AddPart(partDocument);
  auto* subSink = addin->AddAssembly(subDocument);
  auto* activeSink = addin->AddAssembly(activeDocument);  // the active document
  auto* part = new ReloadRecordingPart(u"part");
  part->document = partDocument;
  auto* sub = new ReloadRecordingAssembly(subDocument);
  auto* active = new ReloadRecordingAssembly(activeDocument);
  // A different wrapper from `part` that shares only its document. The report below therefore
  // reaches `part` through the document, not through the wrapper's identity.
  FakeComponentPart component(u"part");
  component.document = partDocument;
  sub->components = {&component};
  project->AddDocument(partSink, part);
  project->AddDocument(subSink, sub);
  project->AddDocument(activeSink, active);

  Weldment::DocSynchronizer* synchronizer = project->GetSynchronizer();
  // With nothing recorded, synchronizing tells nobody.
  synchronizer->Synchronize(project->GetDocuments());
  EXPECT_TRUE(part->reloaded.empty() && sub->reloaded.empty() && active->reloaded.empty());

  synchronizer->RecordSavedAssembly(sub, 1);
  synchronizer->Synchronize(project->GetDocuments());
  // The reports cross over: the saved assembly's wrapper is told about the active document, and
  // the active one's wrapper about the saved document.
  ASSERT_EQ(sub->reloaded.size(), 1u);
  EXPECT_EQ(sub->reloaded[0].p, activeDocument);
  ASSERT_EQ(active->reloaded.size(), 1u);
  EXPECT_EQ(active->reloaded[0].p, subDocument);
  ASSERT_EQ(part->reloaded.size(), 1u);  // a component of the saved assembly
  EXPECT_EQ(part->reloaded[0].p, partDocument);

  // The activation reports them once and forgets them.
  project->ActivateActiveDocument();
  EXPECT_EQ(synchronizer->SavedAssemblyCount(), 0u);
}

class DrawingDoc : public SynchronizerTest {};

// First a wrapper the test owns, whose end must empty the sink's DestroyNotify, then one the
// project makes, which must go when its document closes.
TEST_F(DrawingDoc, CostsNothingResetsThePaneAndLeavesTheSinkWhenItGoes) {
  Morvhost::IModelDocument* drawing = Add(3, u"/virtual/sync-sheet.mrvdrw");
  auto* sink = addin->AddDrawing(drawing);
  {
    Weldment::DrawingDoc wrapper(sink);
    EXPECT_FALSE(wrapper.HasCost(true, true));
    EXPECT_EQ(wrapper.GetCost(1, false), 0.0);
    EXPECT_EQ(wrapper.GetDocType(), 3);
    RecordingObserver pane;
    wrapper.AttachTreeView(&pane);
    wrapper.DetachTreeView(&pane);
    wrapper.AttachTreeView(nullptr);
    // Attaching, detaching and attaching a null pane leave just these two calls, so the null
    // attach has to pass without touching a pane.
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"ResetView", "AttachDrawing"}));
    EXPECT_FALSE(sink->DestroyNotify.IsEmpty());
  }
  EXPECT_TRUE(sink->DestroyNotify.IsEmpty());

  // Made by the project, it leaves the project when the drawing closes.
  ASSERT_TRUE(dynamic_cast<Weldment::DrawingDoc*>(project->CreateDocumentWrapper(sink)));
  // The test keeps no pointer to the wrapper; the project's count is what shows that it was
  // registered.
  EXPECT_EQ(project->DocumentCount(), 1u);
  ASSERT_TRUE(app->CloseDocument(documents.back()));
  EXPECT_EQ(project->DocumentCount(), 0u);
  EXPECT_TRUE(sink->DestroyNotify.IsEmpty());
}

}  // namespace
