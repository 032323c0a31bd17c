// The add-in on the stand-in host: connecting, the costing command, the host's notifications, the
// document maps and the host services the engine calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AddinTestSupport.h"
#include "Taskpane.h"
#include "mvcDrawItemInterface.h"

#include "com/LeakCheck.h"
#include "FeatureTreeView.h"
#include "host/HostMainWindow.h"
#include "host/PanelWindowsUi.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"

using addintest::Description;

namespace {

class MvcAddinTest : public com::LeakCheckedTest {
 protected:
  static void SetUpTestSuite() {
    addintest::PrivateRegistry();
    ASSERT_EQ(addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer"), S_OK);
  }
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = Morvhost::HostApplication::Create();
    ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&addin), S_OK);
    addin->AddRef();
    log.Follow(*addin, true);
  }
  void TearDown() override {
    if (addin) {
      // The host's callback registration keeps the add-in until the add-in's pane lets go of the host.
      addin->CloseTaskpane();
      VARIANT_BOOL done = VARIANT_FALSE;
      addin->DisconnectFromHost(&done);
      log.Follow(*addin, false);
      addin->Release();
    }
    app->CloseAll();
    app->DeleteTaskpanes();
    app.Release();
    com::LeakCheckedTest::TearDown();
  }
  HRESULT Connect() {
    VARIANT_BOOL connected = VARIANT_FALSE;
    const HRESULT hr = addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 7, &connected);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(connected, VARIANT_TRUE);
    }
    return hr;
  }
  Morvhost::IModelDocument* Open(int type, const char16_t* path, bool flagA = true, bool flagB = false) {
    CComPtr<Morvhost::HostDocument> document = app->AddDocument(Description(type, path));
    document->Modes().flagA = flagA;
    document->Modes().flagB = flagB;
    return static_cast<Morvhost::IModelDocument*>(document.p);
  }

  CComPtr<Morvhost::HostApplication> app;
  CComObject<MvcAddin>* addin = nullptr;
  addintest::EventLog log;
};

TEST_F(MvcAddinTest, ConnectReadsTheRevisionAndAddsTheCostingMenu) {
  struct Case {
    const char16_t* revision;
    uint16_t major, minor;
  };
  const Case cases[] = {{u"26.1.0", 26, 0}, {u"26.1", 26, 65535}, {u"26", 65535, 65535}, {u"x.1.0", 65535, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.revision).ToUtf8());
    CComPtr<Morvhost::HostApplication> host = Morvhost::HostApplication::Create();
    host->SetRevision(c.revision);
    CComObject<MvcAddin>* other = nullptr;
    ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&other), S_OK);
    other->AddRef();
    VARIANT_BOOL connected = VARIANT_FALSE;
    ASSERT_EQ(other->ConnectToHost(static_cast<Morvhost::IMorvApp*>(host.p), 3, &connected), S_OK);
    EXPECT_EQ(static_cast<uint16_t>(other->GetHostMajorVersion()), c.major);
    EXPECT_EQ(static_cast<uint16_t>(other->GetHostMinorVersion()), c.minor);
    EXPECT_EQ(host->SinkCount(), 1u);
    for (long type : {1L, 2L, 3L}) EXPECT_EQ(host->MenuTexts(type).size(), 1u) << type;
    VARIANT_BOOL done = VARIANT_FALSE;
    other->DisconnectFromHost(&done);
    EXPECT_EQ(host->SinkCount(), 0u);
    EXPECT_TRUE(host->MenuTexts(1).empty());
    other->Release();
  }
}

// The trees paint with the host's colours through the bridge's draw service: connecting reads them, and
// the host's theme notification reads them again.
TEST_F(MvcAddinTest, ConnectGivesTheTreesDrawServiceTheHostsColours) {
  app->SetColorSettings({0, 0x00336699, 0, 0x00F0E0D0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_TRUE(addin->GetBridge());
  std::shared_ptr<mvcDrawItemInterface> draw = addin->GetBridge()->GetDrawItem();
  ASSERT_TRUE(draw);
  EXPECT_EQ(draw->GetHostColor1(), 0xFF996633u);
  EXPECT_EQ(draw->GetHostColor3(), 0xFFD0E0F0u);
  app->SetColorSettings({0, 0x00010203, 0, 0x00040506, 0, 0, 0, 0, 0});
  ASSERT_EQ(addin->OnHostEvent35(), S_OK);
  EXPECT_EQ(draw->GetHostColor1(), 0xFF030201u);
  EXPECT_EQ(draw->GetHostColor3(), 0xFF060504u);
}

TEST_F(MvcAddinTest, ConnectFailuresLeaveNoAdvise) {
  EXPECT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 7, nullptr), E_POINTER);
  EXPECT_EQ(app->SinkCount(), 0u);
  EXPECT_TRUE(app->MenuTexts(1).empty());
  VARIANT_BOOL connected = VARIANT_FALSE;
  // An object that is no host application.
  CComObject<MvcAddin>* notHost = nullptr;
  ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&notHost), S_OK);
  notHost->AddRef();
  EXPECT_EQ(addin->ConnectToHost(static_cast<IMvcAddin*>(notHost), 7, &connected), E_FAIL);
  EXPECT_EQ(connected, VARIANT_FALSE);
  notHost->Release();
  // A second advise on a connected add-in is refused, the first stays.
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 7, &connected), E_FAIL);
  EXPECT_EQ(app->SinkCount(), 1u);
}

TEST_F(MvcAddinTest, DisconnectWithoutFlagKeepsMenusAndHost) {
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(addin->DisconnectFromHost(nullptr), S_OK);
  EXPECT_EQ(app->MenuTexts(1).size(), 1u);
  CComPtr<Morvhost::IMorvApp> held;
  held.Attach(addin->GetHostApp());
  EXPECT_NE(held, nullptr);
  EXPECT_EQ(GetConnectedAddin(), nullptr);
  EXPECT_EQ(log.entries, std::vector<std::string>{"Disconnecting"});
}

TEST_F(MvcAddinTest, ShowTaskpaneTwiceCreatesOnePane) {
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Created", "Shown"}));
  log.entries.clear();
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Shown"}));
  ASSERT_EQ(app->Taskpanes().size(), 1u);
  EXPECT_EQ(app->Taskpanes()[0]->Caption(), CString(u"Costing"));
  EXPECT_NE(app->Taskpanes()[0]->Control(), nullptr);
  EXPECT_EQ(app->UsageReports(), (std::vector<CString>{u"Show costing taskpane", u"Show costing taskpane"}));
  VARIANT_BOOL active = VARIANT_FALSE;
  addin->IsCostingActive(&active);
  EXPECT_EQ(active, VARIANT_TRUE);
  // Closing the pane ends the modes of the shown documents and deletes the host's view.
  addin->CloseTaskpane();
  EXPECT_EQ(addin->GetTaskpane(), nullptr);
  EXPECT_TRUE(app->Taskpanes()[0]->IsDeleted());
  addin->IsCostingActive(&active);
  EXPECT_EQ(active, VARIANT_FALSE);
}

TEST_F(MvcAddinTest, AnnouncedPaneIsCreatedOnceBeforePendingEvents) {
  ASSERT_EQ(Connect(), S_OK);
  app->Announce();
  app->GoIdle();
  app->GoIdle();
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Created", "Pending", "Pending"}));
}

TEST_F(MvcAddinTest, CommandNotificationsKeepInCommandAndStates) {
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  struct Case {
    long command, endValue;
    bool inCommandAfter, stateAfter;
  };
  const Case cases[] = {
      {45, -1, false, false},  {45, 0, true, false},   {859, -2, false, false}, {865, -1, true, false},
      {3095, 0, false, false}, {14, 0, false, true},   {14, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    addin->ClearCommandStates();
    addin->OnCommandEndedNotification(45, -1);  // the flag starts clear
    addin->OnCommandStartedNotification(c.command, 0);
    addin->OnCommandEndedNotification(c.command, c.endValue);
    EXPECT_EQ(addin->InCommand(), c.inCommandAfter);
    EXPECT_EQ(addin->GetCommandState(static_cast<int32_t>(c.command)), c.stateAfter);
  }
  // The assembly sink's edit-in-context command keeps updates from being queued while it runs.
  addin->OnCommandEndedNotification(45, -1);
  EXPECT_TRUE(addin->ShouldQueueUpdates());
  addin->SetCommandRunning(868, true);
  EXPECT_FALSE(addin->ShouldQueueUpdates());
  addin->SetCommandRunning(868, false);
  EXPECT_TRUE(addin->ShouldQueueUpdates());
}

TEST_F(MvcAddinTest, ScanSortsDocumentsByTheirFlags) {
  Morvhost::IModelDocument* shown = Open(1, u"/tmp/shown.mrvprt");
  Morvhost::IModelDocument* hidden = Open(1, u"/tmp/hidden.mrvprt", false);
  Morvhost::IModelDocument* loading = Open(2, u"/tmp/loading.mrvasm", true, true);
  Morvhost::IModelDocument* drawing = Open(3, u"/tmp/sheet.mrvdrw");
  ASSERT_EQ(Connect(), S_OK);
  addin->ScanOpenDocuments();
  EXPECT_EQ(addin->GetPartDocs().size(), 2u);      // the shown part and the drawing
  EXPECT_EQ(addin->GetAssemblyDocs().size(), 1u);  // the part set aside
  EXPECT_EQ(addin->DeferredDocs().size(), 1u);
  EXPECT_NE(addin->FindModelDoc(shown), nullptr);
  EXPECT_EQ(addin->FindModelDoc(hidden), nullptr);  // set aside: not searched
  EXPECT_NE(addin->FindModelDoc(loading), nullptr);
  EXPECT_EQ(addin->FindModelDoc(drawing)->GetDocType(), 3);
  EXPECT_EQ(addin->CountPartDocs(), 2);
  EXPECT_EQ(addin->CountAssemblyDocs(), 0);
  // The assembly finishes loading, the hidden part is shown, the drawing is hidden.
  ModelDocInterface* assemblySink = addin->FindModelDoc(loading);
  Morvhost::HostDocument::FromModel(loading)->Modes().flagB = false;
  Morvhost::HostDocument::FromModel(hidden)->Modes().flagA = true;
  Morvhost::HostDocument::FromModel(drawing)->Modes().flagA = false;
  addin->ScanOpenDocuments();
  EXPECT_EQ(addin->FindModelDoc(loading), assemblySink);
  EXPECT_TRUE(addin->DeferredDocs().empty());
  EXPECT_NE(addin->FindModelDoc(hidden), nullptr);
  EXPECT_EQ(addin->FindModelDoc(drawing), nullptr);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Closing 3"}));  // the hidden drawing is let go of
  EXPECT_EQ(addin->CountAssemblyDocs(), 1);
}

// Repeated scans meet the followed documents again in the host's order: what changed between them is
// still seen (hidden, shown again, closed, opened), whichever place in the walk it has.
TEST_F(MvcAddinTest, RepeatedScansSeeEveryChangeBetweenThem) {
  Morvhost::IModelDocument* first = Open(1, u"/tmp/first.mrvprt");
  Morvhost::IModelDocument* second = Open(2, u"/tmp/second.mrvasm");
  ASSERT_EQ(Connect(), S_OK);
  addin->ScanOpenDocuments();
  addin->ScanOpenDocuments();
  ASSERT_EQ(addin->GetPartDocs().size(), 2u);
  ModelDocInterface* firstSink = addin->FindModelDoc(first);
  Morvhost::HostDocument::FromModel(first)->Modes().flagA = false;
  addin->ScanOpenDocuments();
  EXPECT_EQ(addin->GetPartDocs().size(), 1u);
  EXPECT_EQ(addin->GetAssemblyDocs().size(), 1u);
  addin->ScanOpenDocuments();
  Morvhost::HostDocument::FromModel(first)->Modes().flagA = true;
  addin->ScanOpenDocuments();
  EXPECT_EQ(addin->FindModelDoc(first), firstSink);
  EXPECT_TRUE(addin->GetAssemblyDocs().empty());
  addin->ScanOpenDocuments();
  // The last closes and a new one takes its place in the host's list (often at its address too); then the
  // first closes and the new one moves up.
  app->CloseDocument(Morvhost::HostDocument::FromModel(second));
  addin->ScanOpenDocuments();
  Morvhost::IModelDocument* third = Open(1, u"/tmp/third.mrvprt");
  addin->ScanOpenDocuments();
  EXPECT_EQ(addin->GetPartDocs().size(), 2u);
  EXPECT_NE(addin->FindModelDoc(third), nullptr);
  app->CloseDocument(Morvhost::HostDocument::FromModel(first));
  Morvhost::HostDocument::FromModel(third)->Modes().flagA = false;
  addin->ScanOpenDocuments();
  EXPECT_TRUE(addin->GetPartDocs().empty());
  EXPECT_EQ(addin->GetAssemblyDocs().size(), 1u);
  // A drawing that ends its tracking between scans stays open: the next scan follows it again.
  Morvhost::IModelDocument* drawing = Open(3, u"/tmp/sheet.mrvdrw");
  addin->ScanOpenDocuments();
  addin->ScanOpenDocuments();
  ASSERT_NE(addin->FindModelDoc(drawing), nullptr);
  Morvhost::HostDocument::FromModel(drawing)->Raise(2, {CComVariant(1)});
  ASSERT_EQ(addin->FindModelDoc(drawing), nullptr);
  addin->ScanOpenDocuments();
  EXPECT_NE(addin->FindModelDoc(drawing), nullptr);
}

TEST_F(MvcAddinTest, ClosingTheLastShownDocumentClosesThePaneFirst) {
  Morvhost::IModelDocument* part = Open(1, u"/tmp/last.mrvprt");
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  log.entries.clear();
  app->CloseDocument(Morvhost::HostDocument::FromModel(part));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Closed", "Closing 1"}));
  EXPECT_EQ(addin->GetTaskpane(), nullptr);
  EXPECT_TRUE(addin->GetPartDocs().empty());
}

TEST_F(MvcAddinTest, DeferredDocumentThatClosesIsLetGo) {
  Morvhost::IModelDocument* loading = Open(1, u"/tmp/loading.mrvprt", true, true);
  ASSERT_EQ(Connect(), S_OK);
  addin->ScanOpenDocuments();
  ASSERT_EQ(addin->DeferredDocs().size(), 1u);
  app->CloseDocument(Morvhost::HostDocument::FromModel(loading));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Closing 1"}));
  EXPECT_TRUE(addin->DeferredDocs().empty());
}

TEST_F(MvcAddinTest, ReportFolderEndsWithOneSeparator) {
  ASSERT_EQ(Connect(), S_OK);
  const std::pair<const char16_t*, const char16_t*> cases[] = {{u"", u""}, {u"x", u"x\\"}, {u"x\\", u"x\\"}};
  for (const auto& [preference, expected] : cases) {
    app->SetUserPreferenceText(76, preference);
    EXPECT_EQ(addin->GetReportFolder(), CString(expected)) << CString(preference).ToUtf8();
  }
}

TEST_F(MvcAddinTest, NotificationModesWithoutTheHostsComponent) {
  addin->ShowNotification(1, 2, u"title", u"message", 3, 0, u"more");  // not connected: nothing
  ASSERT_EQ(Connect(), S_OK);
  for (int32_t mode : {0, 1, 2, 3}) addin->ShowNotification(1, 2, u"title", u"message", 3, mode, u"more");
  // The host offers its notification component only to the add-ins it loads: modes 0 and 2 are skipped.
  EXPECT_TRUE(app->NotifierShows().empty());
  EXPECT_EQ(app->Notifications().size(), 1u);  // mode 1, the host's own bubble
}

TEST_F(MvcAddinTest, CloseTaskpaneEndsModesOneAndSix) {
  Morvhost::IModelDocument* first = Open(1, u"/tmp/one.mrvprt");
  Morvhost::IModelDocument* second = Open(1, u"/tmp/six.mrvprt");
  Morvhost::IModelDocument* third = Open(1, u"/tmp/two.mrvprt");
  Morvhost::HostDocument::FromModel(first)->Modes().mode = 1;
  Morvhost::HostDocument::FromModel(second)->Modes().mode = 6;
  Morvhost::HostDocument::FromModel(third)->Modes().mode = 2;
  ASSERT_EQ(Connect(), S_OK);
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  addin->CloseTaskpane();
  EXPECT_EQ(Morvhost::HostDocument::FromModel(first)->Modes().mode, 0);
  EXPECT_EQ(Morvhost::HostDocument::FromModel(second)->Modes().mode, 0);
  EXPECT_EQ(Morvhost::HostDocument::FromModel(third)->Modes().mode, 2);
}

}  // namespace

// The host's main window with the add-in: its costing menu in the bar, then the costing pane and the
// part's costing tab each hosting a window of the engine's (here a labelled test window), at 96 and 144
// DPI against references a person has looked at.
TEST_F(MvcAddinTest, HostWindowShowsTheCostingMenuThenThePaneAndTabHostingAWindow) {
  const char* source = std::getenv("MRV_SOURCE_DIR");  // set by the test's registration with CTest
  ASSERT_NE(source, nullptr);
  const std::filesystem::path references = std::filesystem::path(source) / "addin/tests/reference";
  Morvhost::PanelWindowsUi windows;
  app->SetPanelWindows(&windows);
  // Every panel the windows made goes before them, however the test ends.
  struct PanelsGone {
    CComObject<MvcAddin>* addin;
    Morvhost::HostApplication* app;
    ~PanelsGone() {
      addin->CloseTaskpane();
      app->CloseAll();
      app->DeleteTaskpanes();
      app->SetPanelWindows(nullptr);
    }
  } panelsGone{addin, app};
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CComPtr<Morvhost::IModelDocument> part;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8((std::filesystem::path(source) / "resources/samples/machined-block.mrvprt").string())),
               1, 1, CComBSTR(u""), &errors, &warnings, &part);
  ASSERT_TRUE(part);
  ASSERT_EQ(Connect(), S_OK);
  addin->ScanOpenDocuments();
  auto* document = Morvhost::HostDocument::FromModel(part);
  HWND paneWindow = nullptr, tabWindow = nullptr;
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  auto picture = [&](const std::string& name) {
    SCOPED_TRACE(name);
    const std::filesystem::path actual = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    {
      Morvhost::HostMainWindow main(app, document, 800, 500);
      // The controls size the engine's windows to their panels once their deferred resizes run.
      ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
      ASSERT_TRUE(main.SavePicture(actual.string()));
      RECT inside{};
      const auto items = mrv::ui::ImageCompare::ItemsOf(main.Frame(), &inside);
      EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, inside, items), "");
    }
    if (write && std::string(write) == "1") {
      std::filesystem::create_directories(references);
      std::filesystem::copy_file(actual, references / name, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(std::filesystem::exists(references / name)) << "no reference; run with MRV_WRITE_REFERENCES=1";
    EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, references / name, 0), "") << "picture kept at " << actual;
    if (!::testing::Test::HasFailure()) std::filesystem::remove(actual);
  };
  for (int dpi : {96, 144}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    picture("host-window-costing-menu-" + std::to_string(dpi) + ".png");
    mrv::ui::WindowSystem::SetDpi(96);
  }

  // The command shows the pane; the engine puts its window into the pane's control and into the tab.
  ASSERT_EQ(addin->ShowTaskpane(), S_OK);
  ASSERT_NE(addin->GetTaskpane(), nullptr);
  // The engine's windows are child windows, made elsewhere first.
  HWND holder = ::CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  paneWindow = ::CreateWindowExW(0, u"STATIC", u"Engine pane window", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 100, 100,
                                 holder, nullptr, nullptr, nullptr);
  addin->GetTaskpane()->SetChild(paneWindow);
  auto* sink = dynamic_cast<PartDocInterface*>(addin->FindModelDoc(part));
  ASSERT_NE(sink, nullptr);
  ::FeatureTreeView* tab = sink->CreateFeatureTreeTab(u"Costing");
  ASSERT_NE(tab, nullptr);
  tabWindow = ::CreateWindowExW(0, u"STATIC", u"Engine tree window", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 100, 100,
                                holder, nullptr, nullptr, nullptr);
  tab->SetChild(tabWindow);
  tab->Activate();
  // A new pane comes to the front when the user picks its tab (the host's own view call here).
  VARIANT_BOOL shown = VARIANT_FALSE;
  ASSERT_EQ(app->Taskpanes().size(), 1u);
  app->Taskpanes()[0]->ShowView(&shown);
  for (int dpi : {96, 144}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    picture("host-window-pane-and-tab-" + std::to_string(dpi) + ".png");
    mrv::ui::WindowSystem::SetDpi(96);
  }
  sink->CloseFeatureTreeTab();
  addin->CloseTaskpane();
  ::DestroyWindow(paneWindow);
  ::DestroyWindow(tabWindow);
  ::DestroyWindow(holder);
  part = nullptr;
  Gdiplus::GdiplusShutdown(token);
}
