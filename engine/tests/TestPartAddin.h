// The test add-in of the part wrapper's tests, over the stand-in host: the landed FakeAddin with the
// active document, part sinks advised on real stand-in documents (their lists raised from the host's
// notifications), a recording feature-tree tab per sink, a recording pane view, and a recording costing
// tree made through the tree functions the wrapper is given.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../bridge/tests/FakeAddin.h"
#include "FeatureTreeView.h"
#include "ModelDocInterface.h"
#include "TaskpaneInterface.h"
#include "WeldmentTreeViewInterface.h"

#include "com/SmartPtr.h"
#include "host/HostDocument.h"

namespace parttest {

// Calls of the tabs, panes and trees of a test, in order ("tab:Activate", "tree:SuspendUpdates", ...).
std::vector<std::string>& ViewLog();

class RecordingTab : public FeatureTreeView {
 public:
  void Activate() override { ViewLog().push_back("tab:Activate"); }
  void Deactivate() override { ViewLog().push_back("tab:Deactivate"); }
  void SetChild(HWND window) override { ViewLog().push_back(window ? "tab:SetChild window" : "tab:SetChild none"); }
  HWND GetControl() override { return nullptr; }
};

class RecordingTaskpane : public TaskpaneInterface {
 public:
  void ShowView() override { ViewLog().push_back("view:ShowView"); }
  void SetChild(HWND) override { ViewLog().push_back("view:SetChild"); }
  HWND GetControl() override { return nullptr; }
};

class RecordingTree : public Weldment::WeldmentTreeViewInterface {
 public:
  RecordingTree() { ++Made(); }
  ~RecordingTree() override { ++Destroyed(); }
  static int& Made();
  static int& Destroyed();
  static Weldment::WeldmentTreeViewInterface* Create(HWND, CostingAppBridgeInterface*) { return new RecordingTree; }
  static void Destroy(Weldment::WeldmentTreeViewInterface* tree) { delete tree; }

  void AttachPart(Weldment::PartInterface*) override { ViewLog().push_back("tree:AttachPart"); }
  void DetachPart(Weldment::PartInterface*) override { ViewLog().push_back("tree:DetachPart"); }
  HWND GetWindow() override { return reinterpret_cast<HWND>(this); }
  void SuspendUpdates() override { ViewLog().push_back("tree:SuspendUpdates"); }
  void ResumeUpdates() override { ViewLog().push_back("tree:ResumeUpdates"); }
  void* GetSelectedItem() override { return nullptr; }
  void RebuildTree() override {}
  void UpdateForEntity(const std::vector<CString>&) override { ViewLog().push_back("tree:UpdateForEntity"); }
  void SetTreeOption(bool) override {}
};

// A part sink advised on a stand-in document: each host notification raises the list of its number.
class TestPartSink : public PartDocInterface {
 public:
  explicit TestPartSink(Morvhost::IModelDocument* document);
  ~TestPartSink() override;
  TestPartSink(const TestPartSink&) = delete;
  TestPartSink& operator=(const TestPartSink&) = delete;

  int32_t GetDocType() override { return 1; }
  Morvhost::IModelDocument* GetHostDoc() override;
  unsigned long AddRef() override { return static_cast<unsigned long>(++references); }
  unsigned long Release() override { return static_cast<unsigned long>(--references); }
  void CloseFeatureTreeTab() override;
  FeatureTreeView* GetFeatureTreeTab() override { return m_tab.get(); }
  FeatureTreeView* CreateFeatureTreeTab(const CString& caption) override;

  // Raises the list of the notification as the add-in does for a host call.
  void Raise(DISPID id, DISPPARAMS* params);
  // Stops following the document (the add-in does so when it closes).
  void Unadvise();

  int references = 0;
  int tabsCreated = 0;
  std::vector<CString> tabCaptions;
  // Handlers of each list, by the list's position in the sink (1-19).
  std::vector<bool> SubscribedLists();

 private:
  class Events;
  CComPtr<Morvhost::IModelDocument> m_document;
  Events* m_events = nullptr;
  DWORD m_cookie = 0;
  std::unique_ptr<RecordingTab> m_tab;
};

// A dispatch object advised on a stand-in document's events: each call goes to `raise` until forgotten.
class DispatchForwarder;

// An assembly sink advised on a stand-in document (DAssemblyDocEvents): each host notification raises
// the list of its number, with the arguments the host gives.
class TestAssemblySink : public AssemblyDocInterface {
 public:
  explicit TestAssemblySink(Morvhost::IModelDocument* document);
  ~TestAssemblySink() override;
  TestAssemblySink(const TestAssemblySink&) = delete;
  TestAssemblySink& operator=(const TestAssemblySink&) = delete;

  int32_t GetDocType() override { return 2; }
  Morvhost::IModelDocument* GetHostDoc() override;
  unsigned long AddRef() override { return static_cast<unsigned long>(++references); }
  unsigned long Release() override { return static_cast<unsigned long>(--references); }
  void CloseFeatureTreeTab() override { m_tab.reset(); }
  FeatureTreeView* GetFeatureTreeTab() override { return m_tab.get(); }
  FeatureTreeView* CreateFeatureTreeTab(const CString&) override;

  void Raise(DISPID id, DISPPARAMS* params);
  void Unadvise();
  // Whether each of the 16 lists (destroy first, then the assembly lists in order) has a handler.
  std::vector<bool> SubscribedLists();
  int SubscribedListCount();

  int references = 0;

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
  DispatchForwarder* m_events = nullptr;
  DWORD m_cookie = 0;
  std::unique_ptr<RecordingTab> m_tab;
};

// A drawing sink advised on DDrawingDocEvents: notification 2 raises the destroy list.
class TestDrawingSink : public ModelDocInterface {
 public:
  explicit TestDrawingSink(Morvhost::IModelDocument* document);
  ~TestDrawingSink() override;
  TestDrawingSink(const TestDrawingSink&) = delete;
  TestDrawingSink& operator=(const TestDrawingSink&) = delete;

  int32_t GetDocType() override { return 3; }
  Morvhost::IModelDocument* GetHostDoc() override;
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
  DispatchForwarder* m_events = nullptr;
  DWORD m_cookie = 0;
};

// The landed FakeAddin with an active document and its part sinks.
class TestPartAddin : public FakeAddin {
 public:
  TestPartAddin();
  ~TestPartAddin() override;

  // A sink for the document, kept by the add-in; the document becomes the active one.
  TestPartSink* AddPart(Morvhost::IModelDocument* document);
  // Sinks of assemblies and drawings; an added assembly becomes the active document.
  TestAssemblySink* AddAssembly(Morvhost::IModelDocument* document);
  TestDrawingSink* AddDrawing(Morvhost::IModelDocument* document);
  // Raises CommandStarted and CommandEnded from the host application's command notifications.
  void FollowHostCommands();

  Morvhost::IModelDocument* GetActiveDoc() override;
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument* document) override;
  TaskpaneInterface* GetTaskpane() override { return withTaskpane ? &taskpane : nullptr; }
  bool ShouldQueueUpdates() override { return queueUpdates; }

  CComPtr<Morvhost::IModelDocument> active;
  bool queueUpdates = false;
  bool withTaskpane = true;
  RecordingTaskpane taskpane;
  std::vector<std::unique_ptr<TestPartSink>> sinks;
  std::vector<std::unique_ptr<TestAssemblySink>> assemblySinks;
  std::vector<std::unique_ptr<TestDrawingSink>> drawingSinks;
  std::map<Morvhost::IModelDocument*, TestDrawingSink*> drawingDocs;

 private:
  class AppEvents;
  AppEvents* m_appEvents = nullptr;
  DWORD m_appCookie = 0;
};

}  // namespace parttest
