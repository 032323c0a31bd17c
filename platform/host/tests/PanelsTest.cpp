// Task-pane views and feature-tree tabs host a control registered by ProgID: the control gets the panel's
// window and size and follows its resizes; the panels' notifications 1, 2, 3 arrive in host order, also
// to a sink that unadvises itself on 3; everything made is released with the panel.
#include <gtest/gtest.h>

#include "HostModelTestSupport.h"
#include "com/ClassFactory.h"
#include "com/ConnectionPoint.h"
#include "com/LeakCheck.h"
#include "host/HostApplication.h"
#include "host/PanelWindowsUi.h"
#include "host/TestModelBuilder.h"
#include "ui/WinUser.h"

using namespace Morvhost;

namespace {

constexpr CLSID kTestControlClass = com_detail::ParseGuid("ADC93DE5-20F6-462F-9FF2-2B3D9A506368");
// The quotation marks belong to the ProgID itself, so registering, revoking and AddControl share
// this constant.
constexpr const char16_t* kProgId = u"\"MVC.TASKPANE\".26";

// A control as the pane control of the add-in behaves towards its panel: its own window fills the panel
// and the window the engine parents into it follows every resize.
class TestPanelControl final : public IHostedControl {
 public:
  // Points at the running fixture's log. TearDown sets it back to null before the fixture goes,
  // and Log then drops the text.
  static std::vector<std::string>* log;
  // A borrowed pointer that adds no reference. It is null when the most recently made control has
  // been destroyed.
  static TestPanelControl* newest;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IHostedControl::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IHostedControl*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    // The count is copied to a local first, because m_ref is gone once the object deletes itself.
    if (!left) delete this;
    return left;
  }
  // A zero window means the host has no windows. The control then logs "none", makes no window and
  // still succeeds, so hwnd stays null and the other two methods have to test it.
  HRESULT AttachPanel(LONG_PTR window, long width, long height) override {
    Log("attach " + std::to_string(width) + "x" + std::to_string(height) + (window ? " window" : " none"));
    if (window)
      hwnd = CreateWindowExW(0, u"MorvanePanel", u"control", WS_CHILD | WS_VISIBLE, 0, 0, static_cast<int>(width),
                             static_cast<int>(height), reinterpret_cast<HWND>(window), nullptr, nullptr, nullptr);
    return S_OK;
  }
  HRESULT PanelResized(long width, long height) override {
    Log("resize " + std::to_string(width) + "x" + std::to_string(height));
    // The resize is logged before this check, so a control without a window still shows that it
    // was told.
    if (!hwnd) return S_OK;
    // SWP_NOMOVE makes the two zeros for the position meaningless; only the size changes.
    SetWindowPos(hwnd, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER);
    // Only the first child is resized, which is enough for the single engine window the test
    // parents here.
    if (HWND child = GetWindow(hwnd, GW_CHILD))
      SetWindowPos(child, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
  }
  HRESULT DetachPanel() override {
    Log("detach");
    // Destroying the window also destroys its children, including an engine window parented into
    // it. The handle is cleared afterwards so that a later resize does not use it.
    if (hwnd) DestroyWindow(hwnd);
    hwnd = nullptr;
    return S_OK;
  }
  HWND hwnd = nullptr;

 private:
  friend class TestControlFactory;
  // Private, so that controls come only from the factory, as they would for a registered class.
  TestPanelControl() { newest = this; }
  ~TestPanelControl() {
    // A newer control may have taken the place already; an older one that dies later must not
    // clear it.
    if (newest == this) newest = nullptr;
  }
  void Log(const std::string& text) {
    if (log) log->push_back(text);
  }
  // Starts at 1 for the creator, who has to release it once.
  ULONG m_ref = 1;
  // Lives as long as the control, so a control that is never released shows up in the ledger.
  com::RefLedger::Token m_token{"TestPanelControl"};
};
std::vector<std::string>* TestPanelControl::log = nullptr;
TestPanelControl* TestPanelControl::newest = nullptr;

class TestControlFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IClassFactory::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    auto* control = new TestPanelControl();
    // QueryInterface adds the caller's reference before the creator's is dropped: 1, 2, 1. For an
    // interface the control lacks the count goes from 1 to 0, so the Release below deletes the
    // control and the error is returned with a null pointer.
    HRESULT hr = control->QueryInterface(riid, ppv);
    control->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ULONG m_ref = 1;
};

// A client rectangle starts at 0,0, so right and bottom are the width and height. A failed call
// leaves the zeros.
RECT ClientOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

class HostPanels : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    // The base class is set up first and torn down last, so everything the fixture makes and
    // releases lies between its two calls.
    com::LeakCheckedTest::SetUp();
    auto* factory = new TestControlFactory();
    CoRegisterClassObject(kTestControlClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_registration);
    // The class registration holds its own reference until CoRevokeClassObject.
    factory->Release();
    com::RegisterProcessProgID(kProgId, kTestControlClass);
    TestPanelControl::log = &log;
    app = HostApplication::Create();
  }
  void TearDown() override {
    // Needs an application, so a test that drops it must create another before it ends. Panels go
    // first, while the log is still connected and the class still registered.
    app->CloseAll();
    app = nullptr;
    TestPanelControl::log = nullptr;
    com::RevokeProcessProgID(kProgId);
    CoRevokeClassObject(m_registration);
    com::LeakCheckedTest::TearDown();
  }
  // A sink that records "<name><dispid>()" and unadvises itself on 3, as the add-in's handlers do.
  DWORD Advise(IUnknown* source, REFIID events, const std::string& name) {
    auto* sink = new hosttest::RecordingSink(&log);
    sink->name = name;
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(source, sink, events, &cookie), S_OK);
    // The lambda refers to the map slot, which is created here and filled a few lines below;
    // references into a std::map stay valid as entries are added. A name must be used once per
    // test, or two sinks would share a cookie. The source is held as a plain pointer, since an
    // owning one would make a cycle of source and sink.
    sink->onEvent = [keepSource = source, events, &cookie = cookies[name]](DISPID id) {
      if (id == mrvPanelReleased) AtlUnadvise(keepSource, events, cookie);
    };
    cookies[name] = cookie;
    sink->Release();
    return cookie;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    // Swapping empties the log, so each expectation covers only what happened since the last call.
    taken.swap(log);
    return taken;
  }
  using Log = std::vector<std::string>;

  Log log;
  std::map<std::string, DWORD> cookies;
  CComPtr<HostApplication> app;

 private:
  DWORD m_registration = 0;
};

}  // namespace

TEST_F(HostPanels, TaskpaneViewHostsTheControlInAWindowSizedToThePanel) {
  PanelWindowsUi windows;
  // The application is given a pointer to a local, which has to be taken back before the test
  // returns.
  app->SetPanelWindows(&windows);
  CComQIPtr<ITaskpaneServices> services(static_cast<IMorvApp*>(app.p));
  ASSERT_TRUE(services);
  CComPtr<ITaskpaneView> view;
  ASSERT_EQ(services->CreateTaskpaneView(CComBSTR(u"/icons/costing.png"), CComBSTR(u"Costing"), &view), S_OK);
  Advise(view, DTaskpaneViewEvents::kIID, "pane");

  CComPtr<IUnknown> control;
  ASSERT_EQ(view->AddControl(CComBSTR(kProgId), CComBSTR(u""), &control), S_OK);
  ASSERT_TRUE(TestPanelControl::newest);
  // The cast goes through IHostedControl, as in the control's QueryInterface, so both sides are
  // the same IUnknown pointer. AddControl hands out the control itself and no wrapper.
  EXPECT_EQ(control.p, static_cast<IUnknown*>(static_cast<IHostedControl*>(TestPanelControl::newest)));
  // Borrowed from the application's list and used only until the view is let go and
  // DeleteTaskpanes is called below.
  HostTaskpaneView* hostView = app->Taskpanes().back();
  EXPECT_EQ(hostView->Caption(), CString(u"Costing"));
  EXPECT_EQ(hostView->ImagePath(), CString(u"/icons/costing.png"));
  HWND panel = reinterpret_cast<HWND>(hostView->Window());
  HWND controlWindow = TestPanelControl::newest->hwnd;
  ASSERT_TRUE(IsWindow(panel));
  EXPECT_EQ(GetParent(panel), windows.Frame());
  EXPECT_EQ(GetParent(controlWindow), panel);
  // 300 by 600 is the size the host passed to AttachPanel, before any resize.
  EXPECT_EQ(ClientOf(controlWindow).right, 300);
  EXPECT_EQ(ClientOf(controlWindow).bottom, 600);

  // The engine's pane window, parented into the control, follows the panel.
  HWND engineWindow = CreateWindowExW(0, u"MorvanePanel", u"pane", WS_CHILD | WS_VISIBLE, 0, 0, 300, 600,
                                      controlWindow, nullptr, nullptr, nullptr);
  // The size travels down: the host sizes the panel window and calls PanelResized, and the control
  // then sizes its own window and the engine window inside it.
  hostView->Resize(260, 420);
  EXPECT_EQ(ClientOf(panel).right, 260);
  EXPECT_EQ(ClientOf(engineWindow).right, 260);
  EXPECT_EQ(ClientOf(engineWindow).bottom, 420);

  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(view->ShowView(&done), S_OK);
  EXPECT_EQ(view->ShowView(&done), S_OK);  // already shown: nothing raised
  // Hiding raises 2 and makes the next ShowView a real change, which raises 1 again.
  hostView->UserHide();
  view->ShowView(&done);
  // The view is visible here, so deleting it raises 2 before 3 and detaches the control last. The
  // second delete answers S_FALSE and adds nothing to the log.
  EXPECT_EQ(view->DeleteView(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_EQ(view->DeleteView(&done), S_FALSE);
  EXPECT_EQ(Take(), (Log{"attach 300x600 window", "resize 260x420", "pane1()", "pane2()", "pane1()", "pane2()",
                         "pane3()", "detach"}));
  EXPECT_FALSE(IsWindow(panel));
  // Nothing destroys the engine window directly; it goes as a child of the control's window.
  EXPECT_FALSE(IsWindow(engineWindow));
  EXPECT_EQ(hostView->SinkCount(), 0u);
  EXPECT_EQ(view->ShowView(&done), E_UNEXPECTED);
  control = nullptr;
  view = nullptr;
  app->DeleteTaskpanes();
  // The fixture's application lives on until TearDown, but windows ends with this test.
  app->SetPanelWindows(nullptr);
}

TEST_F(HostPanels, WithoutWindowsTheObjectModelStillWorksAndBadProgIdsAreRefused) {
  CComQIPtr<ITaskpaneServices> services(static_cast<IMorvApp*>(app.p));
  CComPtr<ITaskpaneView> view;
  ASSERT_EQ(services->CreateTaskpaneView(CComBSTR(u""), CComBSTR(u"Costing"), &view), S_OK);
  CComPtr<IUnknown> control;
  // A failed attempt leaves the panel free: the next AddControl on the same view succeeds.
  EXPECT_EQ(view->AddControl(CComBSTR(u"No.Such.Control"), CComBSTR(u""), &control), CO_E_CLASSSTRING);
  EXPECT_FALSE(control);
  ASSERT_EQ(view->AddControl(CComBSTR(kProgId), CComBSTR(u""), &control), S_OK);
  CComPtr<IUnknown> second;
  // The refused control is never attached; the log below has a single attach entry.
  EXPECT_EQ(view->AddControl(CComBSTR(kProgId), CComBSTR(u""), &second), E_FAIL);  // one control per panel
  EXPECT_EQ(Take(), (Log{"attach 300x600 none"}));
  // A view the add-in never deleted goes with the application, raising 3 to its sinks.
  Advise(view, DTaskpaneViewEvents::kIID, "pane");
  // Every outside reference is dropped first, so that releasing the application is what ends the
  // view.
  control = nullptr;
  view = nullptr;
  services = nullptr;
  app = nullptr;
  EXPECT_EQ(Take(), (Log{"pane3()", "detach"}));
  // TearDown calls CloseAll through this pointer.
  app = HostApplication::Create();
}

TEST_F(HostPanels, FeatureTreeTabsShowOneAtATimeAndGoWithTheirDocument) {
  host::TestModelBuilder b;
  b.Block("Base", {0, 0, 0}, {0.1, 0.1, 0.01});
  CComPtr<HostDocument> document = app->AddDocument(b.Part());
  CComQIPtr<IModelDocPanels> panels(static_cast<IModelDocument*>(document.p));
  ASSERT_TRUE(panels);
  // The role is the document's: identity queries reach the document.
  CComPtr<IUnknown> identity;
  // Asked through the panels interface, yet the answer must equal the document's own IUnknown, as
  // COM identity demands.
  panels->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(identity.p, static_cast<IUnknown*>(static_cast<IModelDocument*>(document.p)));

  // Starts at -1, so reading 0.0 proves that the call wrote it.
  double split = -1;
  EXPECT_EQ(panels->GetSplitFraction(&split), S_OK);
  EXPECT_EQ(split, 0.0);
  EXPECT_EQ(panels->SetSplitFraction(0.5), S_OK);
  // Out of range is refused and the 0.5 set before stays in force.
  EXPECT_EQ(panels->SetSplitFraction(1.5), E_INVALIDARG);
  panels->GetSplitFraction(&split);
  EXPECT_EQ(split, 0.5);

  CComPtr<IFeatureTreeViewManager> manager;
  ASSERT_EQ(panels->GetViewManager(&manager), S_OK);
  CComPtr<IFeatureTreeView> costing, other;
  ASSERT_EQ(manager->CreateFeatureTreeView(CComBSTR(u"/b/costingtitle.bmp"), CComBSTR(kProgId), CComBSTR(u""),
                                           CComBSTR(u"Costing"), 1, &costing),
            S_OK);
  ASSERT_EQ(manager->CreateFeatureTreeView(CComBSTR(u""), CComBSTR(kProgId), CComBSTR(u""), CComBSTR(u"Other"), 1,
                                           &other),
            S_OK);
  CComPtr<IFeatureTreeView> none;
  EXPECT_EQ(manager->CreateFeatureTreeView(CComBSTR(u""), CComBSTR(u"No.Such"), CComBSTR(u""), CComBSTR(u"x"), 1,
                                           &none),
            CO_E_CLASSSTRING);
  long count = 0;
  manager->GetViewCount(&count);
  // The tab refused for its ProgID is not counted.
  EXPECT_EQ(count, 2);
  Advise(costing, DFeatureTreeViewEvents::kIID, "costing");
  Advise(other, DFeatureTreeViewEvents::kIID, "other");
  CComPtr<IUnknown> control;
  EXPECT_EQ(costing->GetControl(&control), S_OK);
  EXPECT_TRUE(control);
  // Throws away what creating the tabs logged, so the next expectation starts with the first
  // activation.
  Take();

  VARIANT_BOOL done = VARIANT_FALSE;
  costing->Activate(&done);
  costing->Activate(&done);  // already shown
  // Activating one tab hides the other first: costing2 comes before other1.
  other->Activate(&done);
  EXPECT_EQ(ActiveTab(document), document->Ui().tabs[1].p);
  other->Deactivate(&done);
  costing->Deactivate(&done);  // not shown: nothing
  costing->Activate(&done);
  // The tab is shown again at this point, so it raises 2, then 3, then detaches. No neighbour
  // takes its place: the active tab is null afterwards.
  EXPECT_EQ(costing->DeleteView(&done), S_OK);
  EXPECT_EQ(ActiveTab(document), nullptr);
  CComPtr<IUnknown> gone;
  EXPECT_EQ(costing->GetControl(&gone), S_FALSE);
  // A deleted tab answers E_UNEXPECTED, while one whose document was closed answers
  // RPC_E_DISCONNECTED further down.
  EXPECT_EQ(costing->Activate(&done), E_UNEXPECTED);
  EXPECT_EQ(Take(), (Log{"costing1()", "costing2()", "other1()", "other2()", "costing1()", "costing2()", "costing3()",
                         "detach"}));
  // Closing the document deletes the tab still there.
  app->CloseDocument(document);
  // No other2 comes before other3, because this tab had been deactivated earlier.
  EXPECT_EQ(Take(), (Log{"other3()", "detach"}));
  EXPECT_EQ(other->Activate(&done), RPC_E_DISCONNECTED);

  // A document shown in no window has no view manager.
  CComPtr<HostDocument> hidden = app->AddDocument(b.Part());
  hidden->Modes().flagA = false;
  CComQIPtr<IModelDocPanels> hiddenPanels(static_cast<IModelDocument*>(hidden.p));
  CComPtr<IFeatureTreeViewManager> noManager;
  // S_FALSE counts as success for SUCCEEDED, so a caller has to check the pointer as well.
  EXPECT_EQ(hiddenPanels->GetViewManager(&noManager), S_FALSE);
  EXPECT_FALSE(noManager);
}
