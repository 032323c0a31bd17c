// The host body manager on stand-in parts: the cut-list walk picks the costed bodies (the structural
// representative of a weldment cut list, each body of a separately listed one, the representative of a
// grouped one, the bodies outside all cut lists but weld beads), the cut-list facts of a body, the bodies
// and names of cut lists, the change test by counts, and the structural-member pass, which leaves the
// document as it was behind one undo step, also when the member it inserted cannot be selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ConfigTestBodies.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MorvaneBodyManager.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "com/ConnectionPoint.h"
#include "host/TestModelBuilder.h"
#include "ui/mfc/ModalRunner.h"

using namespace Morvhost;

namespace {

const char kBodyManagerProfile[] = "weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp";

// A frame of every cut-list kind: a weldment list whose first body is a plate, a separately listed list of
// three gussets, a grouped list whose first body is a member, a loose body and a weld bead outside them.
host::TestModelBuilder BodyManagerFrame() {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.4, 0.4, 0.01});
  b.Member("Beam1", kBodyManagerProfile, {0, 0, 0.01}, {1, 0, 0}, 0.4, 0.04, 0.04, 0.004);
  // Member type 2 is no structural body kind, but reads as structural kind 1 in the cut-list facts.
  b.Member("Beam2", kBodyManagerProfile, {0, 0.36, 0.01}, {1, 0, 0}, 0.4, 0.04, 0.04, 0.004).MemberType(2);
  for (int i = 1; i <= 3; ++i) b.Block("Gusset" + std::to_string(i), {0.1 * i, 0, 0.05}, {0.1 * i + 0.05, 0.01, 0.1});
  b.Member("Brace1", kBodyManagerProfile, {0, 0, 0.2}, {0, 1, 0}, 0.4, 0.02, 0.02, 0.002);
  b.Block("Foot1", {0, 0, -0.01}, {0.05, 0.05, 0}).Block("Foot2", {0.35, 0, -0.01}, {0.4, 0.05, 0});
  b.Block("Loose", {1, 1, 1}, {1.1, 1.1, 1.1});
  b.Block("Bead", {0.2, 0.2, 0.01}, {0.21, 0.21, 0.02}).MemberType(5);
  b.CutList("Cut-List-Item1", 3, {"Plate", "Beam1", "Beam2"}).FeatureProperty("LENGTH", "0.4");
  // The stand-in finds a folder's kind by the folder's name unless the folder states it.
  b.CutList("Gussets", 2, {"Gusset1", "Gusset2", "Gusset3"}).FeatureProperty("cutListType", "2");
  b.CutList("Feet", 1, {"Brace1", "Foot1", "Foot2"});
  return b;
}

// Records the document's notifications; `onEvent` runs inside the raise.
class BodyManagerEventSink final : public IDispatch {
 public:
  std::vector<DISPID> events;
  std::function<void(DISPID)> onEvent;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::kIID || riid == IDispatch::kIID || riid == DPartDocEvents::kIID) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    events.push_back(id);
    if (onEvent) onEvent(id);
    return S_OK;
  }

 private:
  ULONG m_ref = 1;
};

// The bridge's profile folders are those of the test.
class BodyManagerBridge : public FakeBridge {
 public:
  std::vector<CString> profileFolders;
  void GetWeldmentProfileFolders(std::vector<CString>& folders) override {
    folders.insert(folders.end(), profileFolders.begin(), profileFolders.end());
  }
};

class MorvaneBodyManager : public enginetest::HostModelTest {
 public:
  using enginetest::HostModelTest::Open;

 protected:
  void SetUp() override {
    enginetest::HostModelTest::SetUp();
    Weldment::SetProcessBridge(&bridge);
  }
  void TearDown() override {
    Weldment::SetProcessBridge(nullptr);
    if (sink) {
      if (document) AtlUnadvise(static_cast<IModelDocument*>(document.p), DPartDocEvents::kIID, cookie);
      sink->Release();
      sink = nullptr;
    }
    std::error_code error;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, error);
    enginetest::HostModelTest::TearDown();
  }
  void Attach(Weldment::MorvaneBodyManager& manager) {
    CComPtr<IMorvApp> hostApp(app.p);
    manager.Attach(hostApp, model);
  }

 public:
  void OpenSample(const char* file) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/" + file), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<IModelDocument*>(document.p);
  }

 protected:
  void CloseDocument() {
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
  static std::vector<std::string> Names(const Weldment::MorvaneBodyManager::HostBodies& bodies) {
    std::vector<std::string> names;
    for (const CComPtr<IBody>& body : bodies) {
      CComBSTR name;
      if (body) body->GetName(&name);
      names.push_back(body ? CString(name.m_str).ToUtf8() : "<none>");
    }
    return names;
  }
  mvuPersistentID Id(const char16_t* body) { return GetPersistentID(model, Body(body)); }
  // A profile folder holding the frame's profile; the bridge reports it.
  CString MakeProfileFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-body-manager-XXXXXX").string();
    if (mkdtemp(pattern.data())) scratch = pattern;
    const std::filesystem::path profile = scratch / "profiles/iso/square tube/40 x 40 x 4.mrvlfp";
    std::filesystem::create_directories(profile.parent_path());
    std::ofstream(profile) << "profile";
    std::ofstream(scratch / "outside.mrvlfp") << "profile";
    bridge.profileFolders = {CString::FromUtf8((scratch / "profiles").string())};
    return bridge.profileFolders.front();
  }
  void Listen() {
    sink = new BodyManagerEventSink();
    ASSERT_EQ(AtlAdvise(static_cast<IModelDocument*>(document.p), sink, DPartDocEvents::kIID, &cookie), S_OK);
  }
  const host::HostGeometry& Geometry() { return document->Description().configurations[0].geometry; }

  BodyManagerBridge bridge;
  BodyManagerEventSink* sink = nullptr;
  DWORD cookie = 0;
  std::filesystem::path scratch;
};

// A costing tree that keeps the names it is handed for the selection.
class BodyManagerNamesTree : public parttest::RecordingTree {
 public:
  static std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
  }
  static Weldment::WeldmentTreeViewInterface* Create(HWND, CostingAppBridgeInterface*) { return new BodyManagerNamesTree; }
  static void Destroy(Weldment::WeldmentTreeViewInterface* tree) { delete tree; }
  void UpdateForEntity(const std::vector<CString>& names) override {
    Names().clear();
    for (const CString& name : names) Names().push_back(name.ToUtf8());
  }
};

// A member with two groups of segments, so that the pass inserts a temporary member of three bodies.
host::TestModelBuilder BodyManagerMemberModel(const std::string& profile = kBodyManagerProfile) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.4, 0.4, 0.01});
  b.Member("Beam1", profile, {0, 0, 0.01}, {1, 0, 0}, 0.4, 0.04, 0.04, 0.004)
      .MemberGroup({"Line1", "Line2"}, {0.5, 0, 0, 1.25})
      .MemberGroup({"Line3"});
  b.CutList("Cut-List-Item1", 3, {"Beam1"});
  return b;
}

}  // namespace

TEST_F(MorvaneBodyManager, CutListWalkPicksTheBodiesToCost) {
  struct Case {
    const char* what;
    std::function<void(MorvaneBodyManager&)> open;
    bool weldmentOnly;
    std::vector<std::string> costed, welds;
    bool several;
  } cases[] = {
      {"welded-frame sample: one member per weldment cut list", [](MorvaneBodyManager& t) {
         t.OpenSample("welded-frame.mrvprt");
       },
       false, {"Post1", "Rail1"}, {}, true},
      {"every kind", [](MorvaneBodyManager& t) { t.Open(BodyManagerFrame().Part()); }, false,
       {"Beam1", "Gusset1", "Gusset2", "Gusset3", "Foot1", "Loose"}, {"Bead"}, true},
      {"weldment lists only", [](MorvaneBodyManager& t) { t.Open(BodyManagerFrame().Part()); }, true,
       {"Beam1", "Gusset1", "Gusset2", "Gusset3", "Brace1", "Foot1", "Foot2", "Loose"}, {"Bead"}, true},
      {"no cut lists: every body but weld beads",
       [](MorvaneBodyManager& t) {
         host::TestModelBuilder b;
         b.Block("A", {0, 0, 0}, {1, 1, 1}).Block("B", {2, 0, 0}, {3, 1, 1}).MemberType(5);
         b.Block("C", {4, 0, 0}, {5, 1, 1});
         t.Open(b.Part());
       },
       false, {"A", "C"}, {"B"}, false},
      {"a later folder of the same name replaces the earlier",
       [](MorvaneBodyManager& t) {
         host::TestModelBuilder b;
         b.Block("A", {0, 0, 0}, {1, 1, 1}).Block("B", {2, 0, 0}, {3, 1, 1}).Block("C", {4, 0, 0}, {5, 1, 1});
         b.CutList("Twice", 2, {"A"}).CutList("Twice", 2, {"B", "C"});
         t.Open(b.Part());
       },
       false, {"B", "C", "A"}, {}, true},
      {"a grouped list without another solid: its first body",
       [](MorvaneBodyManager& t) {
         host::TestModelBuilder b;
         b.Member("M1", kBodyManagerProfile, {0, 0, 0}, {1, 0, 0}, 0.4, 0.04, 0.04, 0.004);
         b.Member("M2", kBodyManagerProfile, {0, 1, 0}, {1, 0, 0}, 0.4, 0.04, 0.04, 0.004);
         b.CutList("Members", 1, {"M1", "M2"});
         t.Open(b.Part());
       },
       false, {"M1"}, {}, true},
  };
  for (const Case& c : cases) {
    c.open(*this);
    if (HasFatalFailure()) return;
    // The first folder would be brought up to date, but only by a walk of every kind.
    document->SetUserPreferenceInteger(572, 1);
    document->SetUserPreferenceInteger(573, 1);
    {
      Weldment::MorvaneBodyManager manager;
      Attach(manager);
      manager.RefreshCutLists(c.weldmentOnly);
      Weldment::MorvaneBodyManager::HostBodies costed, welds;
      manager.CollectCostedBodies(costed);
      manager.CollectWeldBodies(welds);
      EXPECT_EQ(Names(costed), c.costed) << c.what;
      EXPECT_EQ(Names(welds), c.welds) << c.what;
      EXPECT_EQ(manager.HasSeveralCutListBodies(), c.several) << c.what;
      EXPECT_TRUE(manager.IsPreference573Set()) << c.what;
      if (c.weldmentOnly) {
        EXPECT_TRUE(manager.GetKind2Lists().empty() && manager.GetKind1Lists().empty()) << c.what;
        EXPECT_EQ(manager.GetCutListFolders().size(), 3u) << c.what;
      }
      bool updated = false;
      for (const std::string& call : document->Modes().calls)
        updated = updated || call.rfind("SetUpdateFlag", 0) == 0 || call.rfind("UpdateFolder", 0) == 0;
      EXPECT_EQ(updated, !c.weldmentOnly && !manager.GetCutListFolders().empty()) << c.what;
    }
    CloseDocument();
  }
}

TEST_F(MorvaneBodyManager, CutListFactsGiveTheListNameCountAndLength) {
  Open(BodyManagerFrame().Part());
  Weldment::MorvaneBodyManager manager;
  Attach(manager);
  manager.RefreshCutLists(false);
  EXPECT_TRUE(HasBodyFolderOfType3(model));
  struct Case {
    const char16_t* body;
    int32_t kindIn;
    bool found;
    const char16_t* name;
    int32_t count;
    double length;
    int32_t kindOut;
  } cases[] = {
      {u"Beam2", 0, true, u"Cut-List-Item1", 3, 0.4, 1},    // member type 2 reads as structural kind 1
      {u"Plate", 0, true, u"Cut-List-Item1", 3, 0.4, 0},    // member type 0
      {u"Beam2", -1, true, u"Cut-List-Item1", 3, 0.4, -1},  // a kind given on entry stays
      {u"Foot2", 0, true, u"Feet", 3, 0.4, 0},              // grouped list: its member's length
      {u"Gusset1", 0, false, u"", 1, 0.0, 0},               // separately listed: no facts
      {u"Loose", 0, false, u"", 1, 0.0, 0},
  };
  for (const Case& c : cases) {
    mvuPersistentID folderId(Id(c.body));
    CString name = u"stale";
    int32_t count = -5, kind = c.kindIn;
    double length = -5;
    EXPECT_EQ(Weldment::GetBodyCutListInfo(manager, Id(c.body), folderId, name, count, length, kind), c.found)
        << CString(c.body).ToUtf8();
    EXPECT_EQ(name, CString(c.name)) << CString(c.body).ToUtf8();
    EXPECT_EQ(count, c.count) << CString(c.body).ToUtf8();
    EXPECT_DOUBLE_EQ(length, c.length) << CString(c.body).ToUtf8();
    EXPECT_EQ(kind, c.kindOut) << CString(c.body).ToUtf8();
    EXPECT_EQ(folderId.GetLength() > 0, c.found) << CString(c.body).ToUtf8();
    if (c.found) {
      CComQIPtr<IFeature> folder(GetObjectByPersistentID(folderId, model));
      CComBSTR folderName;
      if (folder) folder->GetName(&folderName);
      EXPECT_EQ(CString(folderName.m_str), CString(c.name));
    }
  }
  // Asked again after a refresh, the facts are those of the new lists, not of the places found before.
  ASSERT_EQ(document->DeleteFeature(u"Feet"), S_OK);
  manager.RefreshCutLists(false);
  mvuPersistentID folderId;
  CString name;
  int32_t count = 0, kind = 0;
  double length = 0;
  EXPECT_FALSE(Weldment::GetBodyCutListInfo(manager, Id(u"Foot2"), folderId, name, count, length, kind));
  EXPECT_TRUE(Weldment::GetBodyCutListInfo(manager, Id(u"Beam1"), folderId, name, count, length, kind));
  EXPECT_EQ(name, CString(u"Cut-List-Item1"));
  EXPECT_EQ(count, 3);
}

TEST_F(MorvaneBodyManager, CutListBodiesNamesAndMembership) {
  host::TestModelBuilder b = BodyManagerFrame();
  b.CutList("Single", 3, {"Loose"});
  Open(b.Part());
  Weldment::MorvaneBodyManager manager;
  Attach(manager);
  manager.RefreshCutLists(false);
  struct Case {
    const char16_t* list;
    const char16_t* body;
    bool excludeSelf;
    std::vector<std::string> bodies;
  } cases[] = {
      {u"cut-list-item1", u"Beam1", true, {"Plate", "Beam2"}},  // weldment lists by name without case
      {u"Cut-List-Item1", u"Beam1", false, {"Plate", "Beam1", "Beam2"}},
      {u"Feet", u"Foot1", true, {"Brace1", "Foot2"}},
      {u"feet", u"Foot1", true, {}},  // grouped lists only by their exact name
      {u"Gussets", u"Gusset1", false, {}},
      {u"Single", u"Loose", true, {}},
  };
  for (const Case& c : cases) {
    Weldment::MorvaneBodyManager::HostBodies bodies;
    manager.CollectCutListBodies(c.list, Id(c.body), bodies, c.excludeSelf);
    EXPECT_EQ(Names(bodies), c.bodies) << CString(c.list).ToUtf8();
  }
  CString name;
  manager.FindCutListNameOfBody(name, u"BEAM2");
  EXPECT_EQ(name, CString(u"Cut-List-Item1"));
  manager.FindCutListNameOfBody(name, u"Foot1");
  EXPECT_EQ(name, CString());
  EXPECT_TRUE(manager.ContainsBody(Id(u"Beam2")));
  EXPECT_TRUE(manager.ContainsBody(Id(u"Loose")));
  EXPECT_FALSE(manager.ContainsBody(Id(u"Foot1")));
  EXPECT_FALSE(manager.ContainsBody(mvuPersistentID()));
  // Ids are compared by the host when their bytes differ: the proxies here are distinct objects.
  EXPECT_GT(manager.SameObjectQueries(), 0);
}

TEST_F(MorvaneBodyManager, ChangeTestComparesCountsOnly) {
  Open(BodyManagerFrame().Part());
  Weldment::MorvaneBodyManager manager;
  Attach(manager);
  EXPECT_TRUE(manager.HaveCutListsChanged());  // nothing kept yet
  manager.RefreshCutLists(false);
  EXPECT_FALSE(manager.HaveCutListsChanged());
  ASSERT_EQ(document->RenameFeature(u"Gussets", u"Plates"), S_OK);
  EXPECT_FALSE(manager.HaveCutListsChanged());
  ASSERT_EQ(document->DeleteFeature(u"Feet"), S_OK);
  EXPECT_TRUE(manager.HaveCutListsChanged());
  // The kept lists are those of the last refresh.
  EXPECT_EQ(manager.GetKind1Lists().size(), 1u);
  manager.RefreshCutLists(false);
  EXPECT_FALSE(manager.HaveCutListsChanged());
}

TEST_F(MorvaneBodyManager, StructuralMemberPassLeavesOneUndoStepAndNoFeature) {
  MakeProfileFolder();
  struct Case {
    const char* what;
    bool disconnectOnInsert;  // the inserted member's object is dead before it can be selected
  } cases[] = {{"selected and deleted", false}, {"selection fails: found again by name", true}};
  for (const Case& c : cases) {
    Open(BodyManagerMemberModel().Part());
    Listen();
    if (c.disconnectOnInsert)
      sink->onEvent = [this](DISPID id) {
        if (id == 16) document->DisconnectEntities();
      };
    const host::HostGeometry before = Geometry();
    {
      Weldment::MorvaneBodyManager manager;
      Attach(manager);
      manager.CollectStructuralMembers();
      ASSERT_EQ(manager.GetMemberBodies().size(), 1u) << c.what;
      EXPECT_EQ(manager.GetMemberBodies().begin()->second.size(), c.disconnectOnInsert ? 0u : 3u) << c.what;
    }
    EXPECT_EQ(std::count(sink->events.begin(), sink->events.end(), 16), 1) << c.what;  // one member inserted
    EXPECT_EQ(Geometry(), before) << c.what;
    // One record holds the insert and the delete: undoing it restores what is there now; nothing is left
    // to undo after it.
    long status = -1;
    document->UndoLast(&status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(Geometry(), before) << c.what;
    document->UndoLast(&status);
    EXPECT_EQ(status, 1) << c.what;
    AtlUnadvise(static_cast<IModelDocument*>(document.p), DPartDocEvents::kIID, cookie);
    sink->Release();
    sink = nullptr;
    CloseDocument();
  }
}

TEST_F(MorvaneBodyManager, StructuralMemberProfilesComeOnlyFromTheProfileFolders) {
  const CString folder = MakeProfileFolder();
  const std::string inside = (folder + u"/iso/square tube/40 x 40 x 4.mrvlfp").ToUtf8();
  const std::string outside = (scratch / "outside.mrvlfp").string();
  struct Case {
    const char* what;
    std::string stored;
    std::string inserted;  // "" when nothing is inserted
  } cases[] = {
      {"found by its names", kBodyManagerProfile, inside},
      {"mixed separators", "C:\\old\\weldment profiles\\iso/square tube\\40 x 40 x 4.mrvlfp", inside},
      {"a stored path inside the folder", inside, inside},
      {"a stored file outside the folders", outside, ""},
      {"dot-dot", "weldment profiles/../../outside.mrvlfp", ""},
      {"an empty size", "weldment profiles/iso/square tube/.mrvlfp", ""},
  };
  for (const Case& c : cases) {
    Open(BodyManagerMemberModel(c.stored).Part());
    Listen();
    std::string inserted;
    sink->onEvent = [this, &inserted](DISPID id) {
      if (id == 16) inserted = Geometry().weldment->members.back().profile;
    };
    const host::HostGeometry before = Geometry();
    {
      Weldment::MorvaneBodyManager manager;
      Attach(manager);
      manager.CollectStructuralMembers();
    }
    EXPECT_EQ(inserted, c.inserted) << c.what;
    EXPECT_EQ(Geometry(), before) << c.what;
    AtlUnadvise(static_cast<IModelDocument*>(document.p), DPartDocEvents::kIID, cookie);
    sink->Release();
    sink = nullptr;
    CloseDocument();
  }
}

TEST_F(MorvaneBodyManager, WithoutModelEveryQueryAnswersEmpty) {
  Weldment::MorvaneBodyManager manager;
  manager.RefreshCutLists(false);
  manager.CollectStructuralMembers();
  Weldment::MorvaneBodyManager::HostBodies bodies;
  manager.CollectCostedBodies(bodies);
  EXPECT_TRUE(bodies.empty());
  EXPECT_FALSE(manager.HaveCutListsChanged());
  EXPECT_FALSE(manager.HasSeveralCutListBodies());
  EXPECT_EQ(manager.GetPreference573(), -1);
  mvuPersistentID folderId;
  CString name;
  int32_t count = 0, kind = 0;
  double length = 0;
  EXPECT_FALSE(Weldment::GetBodyCutListInfo(manager, mvuPersistentID(), folderId, name, count, length, kind));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(HasBodyFolderOfType3(nullptr));
}

TEST_F(MorvaneBodyManager, ThePartDocumentCostsItsBodiesAndFollowsItsCutLists) {
  configtest::RegisterConfigTestBodies();
  mrv::mfc::ModalRunner::Reset();
  bridge.engineResources = enginetest::EngineResources();
  auto addin = std::make_unique<parttest::TestPartAddin>();
  addin->host = app;
  addin->queueUpdates = true;
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
  Weldment::SetProcessAddin(addin.get());
  Weldment::PartDoc::SetTreeViewFunctions(&BodyManagerNamesTree::Create, &BodyManagerNamesTree::Destroy);
  Open(BodyManagerFrame().Part());
  parttest::TestPartSink* sink = addin->AddPart(model);
  auto* part = new Weldment::PartDoc(sink, nullptr);
  project->AddDocument(sink, part);
  project->Show();

  part->RecomputeWith(false, false);
  ASSERT_TRUE(part->GetCurrentConfiguration());
  // One body per weldment list, each separately listed body, one per grouped list and the loose body.
  EXPECT_EQ(part->GetCurrentConfiguration()->GetBodies().size(), 6u);
  EXPECT_FALSE(part->IsSingleBody());
  EXPECT_TRUE(part->IsStructuralMemberBody(Id(u"Beam2")));
  EXPECT_FALSE(part->IsStructuralMemberBody(Id(u"Gusset1")));
  CString name;
  part->FindCutListNameOfBody(name, u"beam2");
  EXPECT_EQ(name, CString(u"Cut-List-Item1"));

  // A selected body of a weldment cut list is named by its list (the bodies are costed, so the names go to
  // the costing tree).
  for (Weldment::BodyInterface* body : part->GetCurrentConfiguration()->GetBodies())
    dynamic_cast<configtest::ConfigTestBody*>(body)->material = 10.0;
  part->GetCurrentConfiguration()->Recalculate(true);
  ASSERT_FALSE(part->NeedsRecalculation());
  BodyManagerNamesTree::Names().clear();
  // (The members' names are also their features': the plate of the weldment list is selected.)
  ASSERT_EQ(document->UserSelect({u"Plate", u"Loose"}), S_OK);
  EXPECT_EQ(BodyManagerNamesTree::Names(), (std::vector<std::string>{"Cut-List-Item1", "Loose"}));

  // Notification 34 asks for an update only when the cut lists changed.
  document->Raise(34);
  EXPECT_FALSE(project->GetEventQueue().HasEvent(sink));
  auto& features = document->Description().configurations[0].geometry.features;
  std::erase_if(features, [](const host::GeomFeature& f) { return f.name == "Feet"; });
  document->Raise(34);
  EXPECT_TRUE(project->GetEventQueue().HasEvent(sink));
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(34));
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(65));

  project->RemoveDocument(sink);
  project.reset();
  Weldment::SetProcessAddin(nullptr);
  Weldment::PartDoc::SetTreeViewFunctions(nullptr, nullptr);
  addin.reset();
  mrv::mfc::ModalRunner::Reset();
}
