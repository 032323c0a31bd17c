// The host's main window for a document: caption, the add-ins' menu items for its type, the tree and pane
// areas with their tabs and the shown panels lent into them, the model picture; and its picture as a
// person would see it, against a reference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AddinTestSupport.h"
#include "base/CodePage.h"
#include "com/LeakCheck.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "host/PanelWindowsUi.h"
#include "host/TestModelBuilder.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostObject.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

// The suite bears the class's name, so the class is named in full and the namespace is not opened.
using Morvhost::HostApplication;
using Morvhost::HostDocument;
using Morvhost::HostFeatureTreeView;
using Morvhost::HostTaskpaneView;
using Morvhost::IFeatureTreeView;
using Morvhost::IFeatureTreeViewManager;
using Morvhost::IHostedControl;
using Morvhost::IModelDocPanels;
using Morvhost::IModelDocument;
using Morvhost::IMorvApp;
using Morvhost::ITaskpaneServices;
using Morvhost::ITaskpaneView;
using Morvhost::PanelWindowsUi;
namespace fs = std::filesystem;

namespace {

constexpr CLSID kMainWindowControlClass = com_detail::ParseGuid("5E0B6C1A-3D4F-4B8E-9A21-7C6D5E4F3A2B");
constexpr const char16_t* kMainWindowControlProgId = u"MainWindowTest.PaneControl";

// A panel control that fills its panel with a labelled window, so the picture shows where it went.
class MainWindowPaneControl final : public IHostedControl {
 public:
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
    if (!left) delete this;
    return left;
  }
  HRESULT AttachPanel(LONG_PTR window, long width, long height) override {
    if (window)
      m_label = CreateWindowExW(0, u"STATIC", u"Pane control", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0,
                                static_cast<int>(width), static_cast<int>(height), reinterpret_cast<HWND>(window),
                                nullptr, nullptr, nullptr);
    return S_OK;
  }
  HRESULT PanelResized(long width, long height) override {
    if (m_label) SetWindowPos(m_label, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
  }
  HRESULT DetachPanel() override {
    if (m_label) DestroyWindow(m_label);
    m_label = nullptr;
    return S_OK;
  }

 private:
  HWND m_label = nullptr;
  ULONG m_ref = 1;
  com::RefLedger::Token m_token{"MainWindowPaneControl"};
};

class MainWindowControlFactory final : public IClassFactory {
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
    auto* control = new MainWindowPaneControl();
    HRESULT hr = control->QueryInterface(riid, ppv);
    control->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ULONG m_ref = 1;
};

fs::path MainWindowReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/host/tests/reference" : fs::path(MRV_SOURCE_ROOT) / "platform/host/tests/reference";
}

class HostMainWindow : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    auto* factory = new MainWindowControlFactory();
    CoRegisterClassObject(kMainWindowControlClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_registration);
    factory->Release();
    com::RegisterProcessProgID(kMainWindowControlProgId, kMainWindowControlClass);
    app = HostApplication::Create();
    app->SetPanelWindows(&windows);
    CComPtr<IModelDocument> opened;
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(std::string(MRV_SOURCE_ROOT) + "/resources/samples/machined-block.mrvprt")), 1, 1,
                 CComBSTR(u""), &errors, &warnings, &opened);
    ASSERT_TRUE(opened);
    document = static_cast<HostDocument*>(opened.p);
    // An add-in's items: two for parts under its menu, one for assemblies that a part must not show.
    callbacks = new hosttest::RecordingSink(&log);
    VARIANT_BOOL done = VARIANT_FALSE;
    app->SetAddinCallbackInfo(0, callbacks, 7, &done);
    callbacks->Release();
    app->PrepareMenu(4, CComBSTR(u"&Costing"), &done);
    for (auto [type, text] : {std::pair{1L, u"&Estimate@&Costing"}, {1L, u"&Report@&Costing"}, {2L, u"&Assembly cost@&Costing"}})
      app->AddMenuItem(type, 7, CComBSTR(text), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);
  }
  void TearDown() override {
    document = nullptr;
    app->CloseAll();
    app->DeleteTaskpanes();
    app = nullptr;
    com::RevokeProcessProgID(kMainWindowControlProgId);
    CoRevokeClassObject(m_registration);
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<ITaskpaneView> AddPane(const char16_t* caption, bool show) {
    CComQIPtr<ITaskpaneServices> services(static_cast<IMorvApp*>(app.p));
    CComPtr<ITaskpaneView> view;
    services->CreateTaskpaneView(CComBSTR(u""), CComBSTR(caption), &view);
    CComPtr<IUnknown> control;
    EXPECT_EQ(view->AddControl(CComBSTR(kMainWindowControlProgId), CComBSTR(u""), &control), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (show) view->ShowView(&done);
    return view;
  }
  CComPtr<IFeatureTreeView> AddTab(const char16_t* caption) {
    CComQIPtr<IModelDocPanels> panels(static_cast<IModelDocument*>(document.p));
    CComPtr<IFeatureTreeViewManager> manager;
    panels->GetViewManager(&manager);
    CComPtr<IFeatureTreeView> tab;
    EXPECT_EQ(manager->CreateFeatureTreeView(CComBSTR(u""), CComBSTR(kMainWindowControlProgId), CComBSTR(u""),
                                             CComBSTR(caption), 0, &tab),
              S_OK);
    return tab;
  }

  PanelWindowsUi windows;  // outlives the application, whose panels it made
  std::vector<std::string> log;
  hosttest::RecordingSink* callbacks = nullptr;
  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;

 private:
  DWORD m_registration = 0;
};

}  // namespace

TEST_F(HostMainWindow, LaysOutTheDocumentAndLendsTheShownPanels) {
  CComPtr<ITaskpaneView> hiddenPane = AddPane(u"Hidden pane", false);
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", true);
  CComPtr<IFeatureTreeView> tab = AddTab(u"Cost tree");
  VARIANT_BOOL done = VARIANT_FALSE;
  tab->Activate(&done);
  auto* paneObject = static_cast<HostTaskpaneView*>(pane.p);
  auto* tabObject = static_cast<HostFeatureTreeView*>(tab.p);
  HWND paneWindow = reinterpret_cast<HWND>(paneObject->Window());
  HWND panelFrame = GetParent(paneWindow);
  {
    Morvhost::HostMainWindow main(app, document, 1024, 700);
    char16_t caption[128] = {};
    GetWindowTextW(main.Frame(), caption, 128);
    EXPECT_EQ(CString(caption), CString(u"machined-block.mrvprt"));
    EXPECT_EQ(main.MenuTitles(), (std::vector<std::string>{"&File/&Open...", "&File/&Save", "&File/&Close",
                                                            "&View/Zoom to &Fit", "&View/&Isometric", "&Tools/&Rebuild",
                                                            "&Costing/&Estimate", "&Costing/&Report"}));
    EXPECT_EQ(main.TreeTabs(), (std::vector<std::string>{"Feature tree", "Cost tree"}));
    EXPECT_EQ(main.PaneTabs(), (std::vector<std::string>{"Hidden pane", "Costing"}));
    // The shown pane and the active tab sit in their areas, sized to them; the hidden pane stays put.
    EXPECT_EQ(GetParent(paneWindow), main.Frame());
    EXPECT_EQ(GetParent(reinterpret_cast<HWND>(tabObject->Window())), main.Frame());
    EXPECT_NE(GetParent(reinterpret_cast<HWND>(static_cast<HostTaskpaneView*>(hiddenPane.p)->Window())), main.Frame());
    RECT client{}, placed{};
    GetClientRect(main.Frame(), &client);
    GetWindowRect(paneWindow, &placed);
    MapWindowPoints(nullptr, main.Frame(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_GE(placed.left, client.right - 280);
    EXPECT_LE(placed.right, client.right);
    EXPECT_EQ(paneObject->Width(), placed.right - placed.left);
    EXPECT_GT(tabObject->Width(), 200);

    // Deleting the lent pane while the window lives ends cleanly; a refresh drops its tab.
    pane->DeleteView(&done);
    main.Refresh();
    EXPECT_EQ(main.PaneTabs(), (std::vector<std::string>{"Hidden pane"}));
    tab->Deactivate(&done);
    main.Refresh();
    EXPECT_EQ(GetParent(reinterpret_cast<HWND>(tabObject->Window())), panelFrame);
  }
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(tabObject->Window())));
}

// A pane made and never shown: its tab is the one the tab control holds, and a click on it still brings the
// pane up (the user's way to see a pane an add-in made without showing it); a second click changes nothing.
TEST_F(HostMainWindow, AClickOnTheOnlyPanesTabShowsIt) {
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", false);
  auto* paneObject = static_cast<HostTaskpaneView*>(pane.p);
  Morvhost::HostMainWindow main(app, document, 1024, 700);
  ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
  EXPECT_EQ(main.PanePanel(), nullptr);
  EXPECT_FALSE(main.PaneTabTarget("Feature tree"));
  for (int click = 0; click < 2; ++click) {
    const auto tab = main.PaneTabTarget("Costing");
    ASSERT_TRUE(tab);
    mrv::ui::TestInput::Click(tab->window, tab->point);
    mrv::ui::TestInput::Pump();
    EXPECT_TRUE(paneObject->IsShown());
    EXPECT_EQ(main.PanePanel(), reinterpret_cast<HWND>(paneObject->Window()));
  }
}

TEST_F(HostMainWindow, PictureMatchesItsReference) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", true);
  const fs::path actual = fs::temp_directory_path() / ("host_main_window_" + std::to_string(getpid()) + ".png");
  const fs::path reference = MainWindowReferenceFolder() / "main-window.png";
  {
    Morvhost::HostMainWindow main(app, document, 800, 500);
    ASSERT_TRUE(main.SavePicture(actual.string()));
    RECT inside{};
    const auto items = mrv::ui::ImageCompare::ItemsOf(main.Frame(), &inside);
    EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, inside, items), "");
  }
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 0), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
  Gdiplus::GdiplusShutdown(token);
}

namespace {

// Callbacks answering by name: "Go" counts its calls; "Checked" answers 3 (checked, enabled), "Off" 0.
class NamedCallbacks final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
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
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const CString name(names[0]);
    ids[0] = name == u"Go" ? 1 : name == u"Checked" ? 2 : name == u"Off" ? 3 : DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == 1) ++goes;
    if (result) {
      result->vt = VT_I4;
      result->lVal = id == 2 ? 3 : id == 3 ? 0 : 1;
    }
    return S_OK;
  }
  int goes = 0;

 private:
  ULONG m_ref = 1;
};

std::string SelectedKey(HostDocument* document) {
  CComPtr<Morvhost::ISelectionManager> manager;
  document->SelectionManager(&manager);
  long count = 0;
  manager->GetSelectedObjectCount(-1, &count);
  if (count != 1) return std::to_string(count) + " selected";
  CComPtr<IDispatch> object;
  manager->GetSelectedObject(1, -1, &object);
  CComPtr<Morvhost::IHostEntity> entity;
  if (object) object->QueryInterface(Morvhost::IHostEntity::kIID, reinterpret_cast<void**>(&entity));
  return entity ? entity->EntityKey() : "no entity";
}

}  // namespace

// Simulated clicks and keys, as a person's: menus drop down showing the add-ins' update states and run
// what is picked, tabs switch, the tree and the model view select through the selection manager, the
// splitter sizes the pane, the host's keys reach its commands.
// A pane made while the window shows (the costing command's, also after its close button deleted it) comes
// up in front when no pane is shown; one made while another is in front stays behind its tab.
TEST_F(HostMainWindow, APaneMadeWhileTheWindowShowsComesUpInFront) {
  Morvhost::HostMainWindow main(app, document, 1024, 700);
  ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", false);
  main.Refresh();
  EXPECT_TRUE(static_cast<HostTaskpaneView*>(pane.p)->IsShown());
  EXPECT_EQ(main.PanePanel(), reinterpret_cast<HWND>(static_cast<HostTaskpaneView*>(pane.p)->Window()));
  CComPtr<ITaskpaneView> second = AddPane(u"Other", false);
  main.Refresh();
  EXPECT_FALSE(static_cast<HostTaskpaneView*>(second.p)->IsShown());
  VARIANT_BOOL done = VARIANT_FALSE;
  pane->DeleteView(&done);
  main.Refresh();
  CComPtr<ITaskpaneView> again = AddPane(u"Costing", false);
  main.CatchUp();
  EXPECT_TRUE(static_cast<HostTaskpaneView*>(again.p)->IsShown());
  EXPECT_EQ(main.PanePanel(), reinterpret_cast<HWND>(static_cast<HostTaskpaneView*>(again.p)->Window()));
}

TEST_F(HostMainWindow, TakesClicksAndKeysLikeAPerson) {
  using mrv::ui::TestInput;
  auto* named = new NamedCallbacks();
  VARIANT_BOOL done = VARIANT_FALSE;
  app->SetAddinCallbackInfo(0, named, 8, &done);
  app->PrepareMenu(4, CComBSTR(u"&Shop"), &done);
  app->AddMenuItem(1, 8, CComBSTR(u"&Checked item@&Shop"), -1, CComBSTR(u"Go"), CComBSTR(u"Checked"), nullptr, nullptr, &done);
  app->AddMenuItem(1, 8, CComBSTR(u"&Off item@&Shop"), -1, CComBSTR(u"Go"), CComBSTR(u"Off"), nullptr, nullptr, &done);
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", true);
  CComPtr<IFeatureTreeView> tab = AddTab(u"Cost tree");
  {
    Morvhost::HostMainWindow main(app, document, 1024, 700);
    ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
    std::vector<Morvhost::HostMainWindow::Command> files;
    main.SetFileHandler([&](Morvhost::HostMainWindow::Command c) { files.push_back(c); });
    TestInput::SetPumpStep([&](MSG& m) {
      if (!main.TranslateAccelerator(&m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
    });
    auto click = [](const std::optional<Morvhost::HostMainWindow::Target>& target) {
      ASSERT_TRUE(target);
      TestInput::Click(target->window, target->point);
    };

    // The menu shows the states the add-in answers; a disabled item keeps the menu open and runs nothing.
    click(main.MenuTitleTarget("Shop"));
    ASSERT_TRUE(main.Drop());
    ASSERT_EQ(main.DropEntries().size(), 2u);
    EXPECT_TRUE(main.DropEntries()[0].enabled && main.DropEntries()[0].checked);
    EXPECT_FALSE(main.DropEntries()[1].enabled || main.DropEntries()[1].checked);
    click(main.DropItemTarget("Off item"));
    EXPECT_TRUE(main.Drop());
    EXPECT_EQ(named->goes, 0);
    click(main.DropItemTarget("Checked item"));
    EXPECT_FALSE(main.Drop());
    EXPECT_EQ(named->goes, 1);
    // A click outside an open menu closes it, as Escape does wherever the focus is; a click on another title
    // while one menu is open opens that one, and on its own title closes it. File's items go to the owner,
    // by menu and by key.
    click(main.MenuTitleTarget("File"));
    TestInput::Click(main.ModelView(), POINT{2, 2});
    EXPECT_FALSE(main.Drop());
    click(main.MenuTitleTarget("File"));
    TestInput::Key(VK_ESCAPE);
    EXPECT_FALSE(main.Drop());
    click(main.MenuTitleTarget("File"));
    click(main.MenuTitleTarget("View"));
    ASSERT_TRUE(main.Drop());
    EXPECT_EQ(main.DropEntries().front().text, "Zoom to &Fit");
    click(main.MenuTitleTarget("View"));
    EXPECT_FALSE(main.Drop());
    click(main.MenuTitleTarget("File"));
    click(main.DropItemTarget("Save"));
    TestInput::KeyWith(VK_CONTROL, 'W');
    EXPECT_EQ(files, (std::vector<Morvhost::HostMainWindow::Command>{Morvhost::HostMainWindow::FileSave,
                                                                       Morvhost::HostMainWindow::FileClose}));
    EXPECT_FALSE(main.MenuTitleTarget("Nothing"));
    // Open: the box takes the typed path and hands it over on its Open button.
    std::string opened;
    main.SetOpenHandler([&](const std::string& path) { opened = path; });
    click(main.MenuTitleTarget("File"));
    click(main.DropItemTarget("Open..."));
    ASSERT_TRUE(main.OpenBox());
    TestInput::TypeText(u"/parts/bracket.mrvprt");
    click(main.ButtonTarget("Open"));
    EXPECT_EQ(opened, "/parts/bracket.mrvprt");
    EXPECT_FALSE(main.OpenBox());

    // Tabs: the add-in's tab is shown in the tree area, then the host's tree again.
    click(main.TabTarget("Cost tree"));
    TestInput::Pump();
    EXPECT_EQ(Morvhost::ActiveTab(document), static_cast<HostFeatureTreeView*>(tab.p));
    EXPECT_FALSE(main.TreeItemTarget("LPattern1"));
    click(main.TabTarget("Feature tree"));
    TestInput::Pump();
    EXPECT_EQ(Morvhost::ActiveTab(document), nullptr);

    // The tree and the model view select what the object model then answers.
    click(main.TreeItemTarget("LPattern1"));
    EXPECT_EQ(SelectedKey(document), "feature:4");
    const auto face = main.ModelTarget("face:Block#6");
    click(face);
    EXPECT_EQ(SelectedKey(document), "face:Block#6");
    TestInput::Click(main.ModelView(), POINT{3, 3});
    EXPECT_EQ(SelectedKey(document), "0 selected");
    // Turning the view moves the face; zoom to fit keeps the turn, isometric undoes it.
    TestInput::DragAt(TestInput::ScreenPoint(main.ModelView(), POINT{100, 100}),
                      TestInput::ScreenPoint(main.ModelView(), POINT{160, 100}), TestInput::Middle);
    EXPECT_NE(main.Camera().yaw, Morvhost::ViewCamera{}.yaw);
    main.RunCommand(Morvhost::HostMainWindow::ViewIsometric);
    EXPECT_EQ(main.ModelTarget("face:Block#6")->point.x, face->point.x);

    // A letter is a shortcut of the view only while the view has the focus: typed into a field of an
    // add-in's pane, it is the field's.
    HWND field = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 4, 4, 100, 20, main.PanePanel(), nullptr, nullptr, nullptr);
    main.Camera().zoom = 2;
    SetFocus(field);
    TestInput::Key('F');
    char16_t typed[8] = {};
    GetWindowTextW(field, typed, 8);
    EXPECT_EQ(std::u16string(typed), u"f");
    EXPECT_EQ(main.Camera().zoom, 2);
    TestInput::Click(main.ModelView(), POINT{3, 3});
    TestInput::Key('F');
    EXPECT_EQ(main.Camera().zoom, 1);
    DestroyWindow(field);

    // The splitter: dragged left, the pane and its control grow.
    const int before = static_cast<HostTaskpaneView*>(pane.p)->Width();
    TestInput::DragAt(TestInput::ScreenPoint(main.Splitter()),
                      POINT{TestInput::ScreenPoint(main.Splitter()).x - 100, TestInput::ScreenPoint(main.Splitter()).y});
    EXPECT_NEAR(static_cast<HostTaskpaneView*>(pane.p)->Width(), before + 100, 3);
    TestInput::SetPumpStep(nullptr);
  }
  named->Release();
}

// The window with the stock preview shown see-through over the block and a face selected, and the
// gearbox assembly, at 96 and 144 DPI, against references a person has looked at.
TEST_F(HostMainWindow, PicturesOfTheModelMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComPtr<ITaskpaneView> pane = AddPane(u"Costing", true);
  CComPtr<Morvhost::IModeller> modeller;
  app->GetModeller(&modeller);
  const double stock[9] = {0.06, 0.04, -0.005, 0, 0, 1, 0.13, 0.09, 0.04};  // centre of its base, axis, sizes
  CComPtr<Morvhost::IBody> preview;
  ASSERT_EQ(modeller->CreateBodyFromBox(stock, &preview), S_OK);
  preview->Display3(static_cast<IModelDocument*>(document.p), 0x00D07020, 1);
  CComPtr<IDispatch> face;
  {
    Morvhost::HostMainWindow probe(app, document);
    ShowWindow(probe.Frame(), SW_SHOWNOACTIVATE);
    const auto target = probe.ModelTarget("face:Block#3");
    ASSERT_TRUE(target);
    mrv::ui::TestInput::Click(target->window, target->point);
    ASSERT_EQ(SelectedKey(document), "face:Block#3");
  }
  CComPtr<IModelDocument> assembly;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(std::string(MRV_SOURCE_ROOT) + "/resources/samples/gearbox-assembly.mrvasm")), 2, 1,
               CComBSTR(u""), &errors, &warnings, &assembly);
  ASSERT_TRUE(assembly);
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  for (int dpi : {96, 144})
    for (HostDocument* shown : {document.p, static_cast<HostDocument*>(assembly.p)}) {
      const std::string name = std::string(shown == document.p ? "main-window-block-" : "main-window-gearbox-") +
                               std::to_string(dpi) + ".png";
      SCOPED_TRACE(name);
      mrv::ui::WindowSystem::SetDpi(dpi);
      const fs::path actual = fs::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
      const fs::path reference = MainWindowReferenceFolder() / name;
      {
        Morvhost::HostMainWindow main(app, shown, 800, 500);
        ASSERT_TRUE(main.SavePicture(actual.string()));
        RECT inside{};
        const auto items = mrv::ui::ImageCompare::ItemsOf(main.Frame(), &inside);
        EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, inside, items), "");
      }
      mrv::ui::WindowSystem::SetDpi(96);
      if (write && std::string(write) == "1") fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
      ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
      EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 0), "") << "picture kept at " << actual;
      if (!::testing::Test::HasFailure()) fs::remove(actual);
    }
  preview = nullptr;
  Gdiplus::GdiplusShutdown(token);
}

// An assembly's tree lists its components under the assembly's features, a sub-assembly's inside it; a
// click on one selects that component, as a click on it in the model view does.
TEST_F(HostMainWindow, AnAssemblysTreeListsItsComponentsAndSelectsThemByClick) {
  using mrv::ui::TestInput;
  CComPtr<IModelDocument> gearbox;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(std::string(MRV_SOURCE_ROOT) + "/resources/samples/gearbox-assembly.mrvasm")), 2, 1,
               CComBSTR(u""), &errors, &warnings, &gearbox);
  ASSERT_TRUE(gearbox);
  auto* assembly = static_cast<HostDocument*>(gearbox.p);
  {
    Morvhost::HostMainWindow main(app, assembly, 1024, 700);
    ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
    for (const char* name : {"Block-1", "Shaft-1", "Bracket-1", "Bracket-2", "Cover-1"})
      EXPECT_TRUE(main.TreeItemTarget(name)) << name;
    auto tree = main.TreeItemTarget("Shaft-1");
    ASSERT_TRUE(tree);
    TestInput::Click(tree->window, tree->point);
    EXPECT_EQ(SelectedKey(assembly), "component:1:Shaft-1");
    TestInput::Click(main.ModelView(), POINT{3, 3});
    EXPECT_EQ(SelectedKey(assembly), "0 selected");
    auto seen = main.ModelTarget("component:1:Shaft-1");
    ASSERT_TRUE(seen);
    TestInput::Click(seen->window, seen->point);
    EXPECT_EQ(SelectedKey(assembly), "component:1:Shaft-1");
  }

  // A sub-assembly's components sit under it, reached by their own name or by their "/"-path.
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Morvhost::DocumentFile::Write(hosttest::PartDescription(), folder.Path("p.mrvprt"), error)) << error;
  Morvhost::ModelDescription sub;
  sub.type = Morvhost::mrvDocASSEMBLY;
  sub.configurations.resize(1);
  sub.configurations[0].name = u"Default";
  sub.configurations[0].id = 1;
  sub.activeConfiguration = u"Default";
  sub.configurations[0].components = {hosttest::Component(u"p-1", u"p.mrvprt")};
  ASSERT_TRUE(Morvhost::DocumentFile::Write(sub, folder.Path("sub.mrvasm"), error)) << error;
  Morvhost::ModelDescription top = sub;
  top.configurations[0].components = {hosttest::Component(u"sub-1", u"sub.mrvasm"), hosttest::Component(u"p-2", u"p.mrvprt")};
  ASSERT_TRUE(Morvhost::DocumentFile::Write(top, folder.Path("top.mrvasm"), error)) << error;
  CComPtr<IModelDocument> opened;
  app->OpenDoc(CComBSTR(folder.Path("top.mrvasm")), 2, 1, CComBSTR(u""), &errors, &warnings, &opened);
  ASSERT_TRUE(opened);
  auto* nested = static_cast<HostDocument*>(opened.p);
  Morvhost::HostMainWindow main(app, nested, 1024, 700);
  ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
  const auto inner = main.TreeItemTarget("sub-1/p-1");
  ASSERT_TRUE(inner);
  EXPECT_EQ(main.TreeItemTarget("p-1")->point.y, inner->point.y);
  EXPECT_GT(inner->point.y, main.TreeItemTarget("sub-1")->point.y);
  EXPECT_LT(inner->point.y, main.TreeItemTarget("p-2")->point.y);
  TestInput::Click(inner->window, inner->point);
  EXPECT_EQ(SelectedKey(nested), "component:1:sub-1/p-1");
}
