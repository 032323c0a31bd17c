// The whole task pane in the host stand-in, driven by simulated input: the add-in connected to the host,
// the sheet-metal bracket opened, the pane shown in the host's main window and its controls reached as the
// user reaches them (the host program's own "pane" input). The body's values and its recalculated costs
// follow each change; the part saved and opened again keeps them; the pane closes cleanly.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AddinTestSupport.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MachinedSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "MenuEntries.h"
#include "ModelInterface.h"
#include "MvcAddin.h"
#include "PaneInput.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TreeViewNode.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrjInterface.h"
#include "auCostInterfaces.h"
#include "mvcCutPathInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "host/PanelWindowsUi.h"
#include "base/Threads.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/TestInput.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/ModalRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr long kTemplateFoldersPreference = 77;

// Rows added to the template file at the path; false when refused.
bool AddTemplateRows(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// A second material of the bracket's class and a 3 mm thickness for both, priced by weight.
bool AddStainlessSteel(const std::string& path) {
  return AddTemplateRows(
      path,
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');"
      "INSERT INTO Thickness (id, value) VALUES (2, 3.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (2, 1, 5.0), (2, 2, 6.0), (1, 2, 3.5);");
}

// Returns how many messages it dispatched.
int Pump() {
  MSG message;
  int dispatched = 0;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    ++dispatched;
  }
  return dispatched;
}

// A costing's progress window belongs to a thread of its own, which shows and closes it when its turn comes:
// on a loaded machine it can still be up after the costing ended. A person clicks once it has gone; a click
// before that lands in a window that is about to lose its focus to the closing one's owner.
void WaitForProgressWindowToClose() {
  for (int step = 0; step < 500; ++step) {
    HWND foreground = ::GetForegroundWindow();
    if (!foreground || ::GetWindowThreadProcessId(foreground, nullptr) == ::GetCurrentThreadId()) return;
    Pump();
    ::usleep(10000);
  }
}

// The dashboard's header figure: the label before the currency label (3015).
std::string DashboardFigure(HWND panel) {
  std::string figure = "(no dashboard)";
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      if (::GetDlgCtrlID(child) == 3014 && ::GetDlgItem(parent, 3015)) figure = morvane::PaneInput::ValueOf(child);
      walk(child);
    }
  };
  walk(panel);
  return figure;
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// One line of the user's input to the pane shown in the main window, then the host's idle; the notices
// the line raised are kept for a following "noticed" line.
class PaneUser {
 public:
  PaneUser(Morvhost::HostApplication* app, Morvhost::HostMainWindow& main) : m_app(app), m_main(main) {}
  bool operator()(const std::string& line) {
    SCOPED_TRACE(line);
    const size_t shown = m_app->NotifierShows().size();
    morvane::PaneInput input(m_main.PanePanel(), m_out);
    std::string problem;
    const bool done = input.Do(line, m_notices, problem);
    Pump();
    m_app->GoIdle();  // the host's idle after the user's input runs the engine's deferred work
    if (line.find(" noticed ") == std::string::npos) {
      m_notices.clear();
      for (size_t i = shown; i < m_app->NotifierShows().size(); ++i) {
        const auto& show = m_app->NotifierShows()[i];
        m_notices.push_back({POINT{static_cast<LONG>(show.n1), static_cast<LONG>(show.n2)}, show.message.ToUtf8()});
      }
    }
    EXPECT_TRUE(done) << problem;
    return done;
  }

 private:
  Morvhost::HostApplication* m_app;
  Morvhost::HostMainWindow& m_main;
  std::ostringstream m_out;
  std::vector<morvane::PaneNotice> m_notices;
};

// Shows the pane in the document's main window by a click on its tab.
bool ShowPaneByItsTab(Morvhost::HostMainWindow& main) {
  ::ShowWindow(main.Frame(), SW_SHOWNOACTIVATE);
  Pump();
  const auto tab = main.PaneTabTarget("Costing");
  if (!tab) return false;
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  return main.PanePanel() != nullptr;
}

// The add-in's library loaded as the host loads it: the bridge finds the named images beside it.
struct PluginModule {
  void* handle = ::dlopen(addintest::EstimatorPluginLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
  ~PluginModule() {
    if (handle) ::dlclose(handle);
  }
};

// The bracket copied into a private folder and opened in the host with its panels' windows, the add-in
// connected and the samples' sheet-metal template written beside it with the stainless steel added.
struct BracketInTheHost {
  std::string folder;
  std::string part;
  CComPtr<Morvhost::HostApplication> app;
  Morvhost::PanelWindowsUi windows;
  CComPtr<Morvhost::IModelDocument> model;
  CComObject<MvcAddin>* addin = nullptr;
  VARIANT_BOOL connected = VARIANT_FALSE;

  ~BracketInTheHost() { Close(); }

  // Empty when everything is in place, else what is not. Another sample than the bracket gets the
  // samples' machining and multibody templates beside the sheet-metal one.
  std::string Open(const std::string& sample = "sheet-metal-bracket.mrvprt") {
    const char* source = nullptr;
    if (std::string problem = Prepare("pane-in-host", source); !problem.empty()) return problem;
    part = folder + "/" + sample;
    fs::copy_file(fs::path(source) / "resources/samples" / sample, part);
    if (std::string problem = Connect(1, "the bracket did not open"); !problem.empty()) return problem;
    if (!sheetmetalsample::WriteSampleTemplate(*addin->GetBridge()->GetTemplateManager(),
                                               CString::FromUtf8(folder + "/samples.mrvcts")) ||
        !AddStainlessSteel(folder + "/samples.mrvcts"))
      return "no samples' template";
    if (sample != "sheet-metal-bracket.mrvprt" &&
        (!machinedsample::WriteSampleTemplate(*addin->GetBridge()->GetTemplateManager(),
                                              CString::FromUtf8(folder + "/samples.mrvctm")) ||
         !multibodysample::WriteSampleTemplate(*addin->GetBridge()->GetTemplateManager(),
                                               CString::FromUtf8(folder + "/samples.mrvctc"), u"samples.mrvcts",
                                               u"samples.mrvctm")))
      return "no samples' machining or multibody template";
    return "";
  }

  // The pane control registered into a store of the session's own and a private folder made; `source` the
  // sources' root.
  std::string Prepare(const char* prefix, const char*& source) {
    if (addintest::FreshRegistry().empty()) return "no private registry";
    if (addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer") != S_OK) return "no pane control";
    source = std::getenv("MRV_SOURCE_DIR");
    if (!source) return "MRV_SOURCE_DIR is not set";
    folder = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(folder.data())) return "no private folder";
    return "";
  }

  // `part` opened (as a document of that type) in a new host with the panels' windows, the folder its
  // template folder, and the add-in connected.
  std::string Connect(long documentType, const char* notOpened) {
    mrv::mfc::ModalRunner::Reset();
    app = Morvhost::HostApplication::Create();
    app->SetPanelWindows(&windows);
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(part).GetString()), documentType, 1, CComBSTR(u""), &errors, &warnings,
                 &model);
    if (!model) return notOpened;
    if (CComObject<MvcAddin>::CreateInstance(&addin) != S_OK) return "no add-in";
    addin->AddRef();
    if (addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 7, &connected) != S_OK || !addin->GetBridge())
      return "the add-in did not connect";
    app->Announce();
    app->GoIdle();
    return "";
  }

  // The pane closes cleanly with the add-in: its windows go, nothing is left for the host to call.
  void Close() {
    if (addin) {
      addin->CloseTaskpane();
      EXPECT_EQ(addin->GetTaskpane(), nullptr);
      addin->DisconnectFromHost(&connected);
      addin->Release();
      addin = nullptr;
    }
    if (app) {
      app->CloseAll();
      app->DeleteTaskpanes();
      app->SetPanelWindows(nullptr);
    }
    if (folder.empty()) return;
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    folder.clear();
  }
};

TEST(WeldmentTaskpane, TheBracketFollowsTheUsersInputThroughThePaneInTheHost) {
  BracketInTheHost session;
  ASSERT_EQ(session.Open(), "");
  CComPtr<Morvhost::HostApplication>& app = session.app;
  CComPtr<Morvhost::IModelDocument>& model = session.model;
  CComObject<MvcAddin>* addin = session.addin;
  const std::string& folder = session.folder;
  const std::string& part = session.part;
  long errors = 0, warnings = 0;
  double savedTotal = 0.0;

  {
    // The user's command makes the pane; a click on its tab brings it to the front.
    ASSERT_EQ(addin->ShowTaskpane(), S_OK);
    app->GoIdle();
    auto* document = Morvhost::HostDocument::FromModel(model);
    Morvhost::HostMainWindow main(app, document);
    ASSERT_TRUE(ShowPaneByItsTab(main));
    PaneUser user(app, main);

    ASSERT_TRUE(user("\"Cost now\" click"));
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    document->Rebuild(0, &rebuilt);  // the user's Tools/Rebuild: the body reads its model
    Pump();
    app->GoIdle();
    std::shared_ptr<WeldmentPrjInterface> engine = addin->GetBridge()->GetEngine();
    ASSERT_TRUE(engine);
    Weldment::PartInterface* costed = engine->GetCurrentPart();
    ASSERT_NE(costed, nullptr);
    auto* body = dynamic_cast<Weldment::SheetMetalBodyInterface*>(costed->GetActiveBody());
    ASSERT_NE(body, nullptr);
    Weldment::mvcMaterialDataInterface* material = body->GetMaterialData();
    Weldment::mvcSurfaceAreaDataInterface* blank = body->GetSurfaceAreaData();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(blank, nullptr);
    const double first = body->GetTotalCost(true, nullptr);
    EXPECT_GT(first, 0.0);
    // The dashboard's figure beside its currency is the body's total.
    EXPECT_EQ(DashboardFigure(main.PanePanel()), Figure(first));

    // Quantity 0 is refused at the field (the notice itself shows in the host program's script); 25 is
    // taken and the lot follows.
    const int quantity = body->GetTotalQuantity();
    user("\"Quantity/Total quantity\" type 0");
    user("\"Quantity/Total quantity\" expect " + std::to_string(quantity));
    EXPECT_EQ(body->GetTotalQuantity(), quantity);
    user("\"Quantity/Total quantity\" type 25");
    EXPECT_EQ(body->GetTotalQuantity(), 25);
    EXPECT_EQ(body->GetLotSize(), 25);
    EXPECT_NE(body->GetTotalCost(true, nullptr), first) << "costed again for 25 parts";

    // Another material and thickness: the dearer steel's rate at 3 mm.
    user("\"Material/Material\" pick \"Stainless steel\"");
    EXPECT_EQ(material->GetMaterialId(), 2);
    user("\"Material/Thickness\" pick \"(3.0000 mm)\"");
    EXPECT_EQ(material->GetThicknessId(), 2);
    EXPECT_NEAR(material->GetMaterialCost(), 6.0, 1e-9);
    user("\"Material/Material cost\" expect 6.00");

    // A custom sheet of 0.4 x 0.3 m, typed in metres as the page reads its sizes; bad typing leaves the width.
    user("\"Blank size/Blank size type\" pick \"Custom sheet\"");
    EXPECT_EQ(blank->GetBlankSizeType(), 2);
    user("\"Blank size/Width x length\" type 0.4");
    user("\"Blank size/3070\" type 0.3");
    EXPECT_NEAR(blank->GetCustomBlankWidth(), 400.0, 1e-6);
    EXPECT_NEAR(blank->GetCustomBlankLength(), 300.0, 1e-6);
    user("\"Blank size/Width x length\" type abc");
    EXPECT_NEAR(blank->GetCustomBlankWidth(), 400.0, 1e-6);

    // Back to the bounding box, its preview ticked.
    user("\"Blank size/Blank size type\" pick \"Bounding box*\"");
    EXPECT_EQ(blank->GetBlankSizeType(), 0);
    user("\"Blank size/Show blank preview\" check");
    EXPECT_TRUE(body->IsPreviewShown());
    savedTotal = body->GetTotalCost(true, nullptr);
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    // Saved, closed and opened again: the engine takes the chosen values back from the document.
    long saveErrors = 0;
    VARIANT_BOOL saved = VARIANT_FALSE;
    model->Save(&saveErrors, &saved);
    EXPECT_TRUE(saved);
  }
  app->CloseAll();
  Pump();
  app->GoIdle();
  model.Release();
  app->OpenDoc(CComBSTR(CString::FromUtf8(part).GetString()), 1, 1, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model);
  app->GoIdle();
  addin->ShowTaskpane();
  app->GoIdle();
  {
    std::shared_ptr<WeldmentPrjInterface> engine = addin->GetBridge()->GetEngine();
    Weldment::PartInterface* reopened = engine ? engine->GetCurrentPart() : nullptr;
    ASSERT_NE(reopened, nullptr);
    auto* body = dynamic_cast<Weldment::SheetMetalBodyInterface*>(reopened->GetActiveBody());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetTotalQuantity(), 25);
    EXPECT_EQ(body->GetMaterialData()->GetMaterialId(), 2);
    EXPECT_EQ(body->GetMaterialData()->GetThicknessId(), 2);
    EXPECT_EQ(body->GetLotSize(), 25);
    EXPECT_EQ(body->GetSurfaceAreaData()->GetBlankSizeType(), 0);
    EXPECT_EQ(body->GetTemplatePath(), CString::FromUtf8(folder + "/samples.mrvcts"));
    EXPECT_NE(body->GetSheetMetalTemplate(), nullptr);

    // The pane shows the reopened part as it was saved, with no costing in between.
    Morvhost::HostMainWindow main(app, Morvhost::HostDocument::FromModel(model));
    ASSERT_TRUE(ShowPaneByItsTab(main));
    PaneUser user(app, main);
    user("\"Costing template/3007\" expect samples");
    user("\"Quantity/Total quantity\" expect 25");
    user("\"Quantity/Lot size\" expect 25");
    user("\"Material/Material\" expect \"Stainless steel\"");
    user("\"Material/Thickness\" expect \"(3.0000 mm)\"");
    user("\"Material/Material cost\" expect 6.00");
    user("\"Blank size/Blank size type\" expect \"Bounding box*\"");
    user("\"Blank size/Show blank preview\" expect checked");
    EXPECT_EQ(body->GetMaterialData()->GetThicknessId(), 2) << "showing the page keeps the thickness";
    EXPECT_NEAR(body->GetTotalCost(true, nullptr), savedTotal, 1e-9);
    EXPECT_EQ(DashboardFigure(main.PanePanel()), Figure(savedTotal));
  }

  session.Close();
}

// A script in the host takes the costed part from the add-in's cost manager: the automation library's part
// object answers for the engine's bracket.
TEST(auCostingPart, IsTheCostManagersCostingModelOfTheCostedPartInTheHost) {
  BracketInTheHost session;
  ASSERT_EQ(session.Open(), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  ASSERT_TRUE(user("\"Cost now\" click"));
  VARIANT_BOOL rebuilt = VARIANT_FALSE;
  document->Rebuild(0, &rebuilt);  // the body reads its model
  Pump();
  session.app->GoIdle();
  CComPtr<IDispatch> manager;
  ASSERT_EQ(session.addin->GetCostManager(&manager), S_OK);
  CComVariant model;
  ASSERT_EQ(com::DispatchInvoke(manager, u"CostingModel", DISPATCH_PROPERTYGET, nullptr, 0, &model), S_OK);
  ASSERT_EQ(model.vt, VT_DISPATCH);
  CComQIPtr<ICostPart> part(model.pdispVal);
  ASSERT_NE(part, nullptr);
  long count = 0;
  EXPECT_EQ(part->GetBodyCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  CComPtr<ICostAnalysis> analysis;
  ASSERT_EQ(part->GetCostAnalysis(&analysis), S_OK);
  long costingType = -1;
  EXPECT_EQ(analysis->get_CostingType(&costingType), S_OK);
  EXPECT_EQ(costingType, 1);  // its one body is sheet metal
  double total = 0.0;
  EXPECT_EQ(analysis->GetTotalCostToManufacture(&total), S_OK);
  EXPECT_GT(total, 0.0);
}

// ---- the sheet-metal tree in the part's costing tab ----

// The first visible tree control of that id below the window.
HWND VisibleTree(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    char16_t kind[32] = {};
    ::GetClassNameW(child, kind, 31);
    if (::GetDlgCtrlID(child) == id && CString(kind) == CString(u"SysTreeView32")) return child;
    if (HWND found = VisibleTree(child, id)) return found;
  }
  return nullptr;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char16_t text[256] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 255;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return CString(text).ToUtf8();
}

POINT LabelPoint(HWND tree, HTREEITEM item) {
  RECT rect{};
  *reinterpret_cast<HTREEITEM*>(&rect) = item;
  ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
  return POINT{rect.left + 3, (rect.top + rect.bottom) / 2};
}

// The host's main window with the document, pictured at 96 and 144 DPI against the references in
// tree/tests/reference (MRV_WRITE_REFERENCES=1 writes them; each is looked at before it is kept).
// `picture` saves the window shown at the DPI to the path (by default as it is).
void CheckHostWindowPictures(Morvhost::HostApplication* app, Morvhost::HostDocument* document, const std::string& name,
                             const std::function<bool(Morvhost::HostMainWindow&, const std::string&)>& picture = {}) {
  SCOPED_TRACE(name);
  const std::string references = std::string(std::getenv("MRV_SOURCE_DIR")) + "/tree/tests/reference/";
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  for (int dpi : {96, 144}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    const std::string file = name + "-" + std::to_string(dpi) + ".png";
    const fs::path actual = fs::temp_directory_path() / (std::to_string(getpid()) + "-" + file);
    {
      Morvhost::HostMainWindow shown(app, document, 900, 560);
      ::ShowWindow(shown.Frame(), SW_SHOWNOACTIVATE);
      // The dashboard's bar moves every 30 ms for 30 steps after a new cost: the picture waits for its end,
      // seen as 300 ms without a message (ten of its steps), for at most the 1.5 s a whole run takes.
      for (int step = 0, quiet = 0; step < 150 && quiet < 30; ++step) {
        quiet = Pump() ? 0 : quiet + 1;
        ::usleep(10000);
      }
      ASSERT_TRUE(picture ? picture(shown, actual.string()) : shown.SavePicture(actual.string()));
    }
    mrv::ui::WindowSystem::SetDpi(96);
    if (write && std::string(write) == "1") fs::copy_file(actual, references + file, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(references + file)) << "no reference; run with MRV_WRITE_REFERENCES=1";
    EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, references + file, 0), "") << "picture kept at " << actual;
    if (!::testing::Test::HasFailure()) fs::remove(actual);
  }
}

// The sample template's cutters for the bracket's galvanised steel at 2 mm: a waterjet at 5 a metre besides
// the laser, and a plasma cutter priced only for the stainless steel at 3 mm.
bool AddCutters(const std::string& path) {
  return AddTemplateRows(
      path,
      "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES (6, 'Waterjet', 1, 0, 0), "
      "(7, 'Plasma', 2, 0, 0);"
      "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
      "(1, 1, 6, 5, 0, 3), (2, 2, 6, 6.5, 0, 3), (2, 2, 7, 1.2, 0, 3);");
}

// The bracket costed in the host, its costing tab picked: the part view shows the sheet-metal tree. Two cut
// paths Ctrl-clicked and right-clicked get the cutters priced for the bracket's material and thickness;
// the waterjet picked costs the part again once. The host's main window pictured with the tree in cost and
// time display and with the two cut paths' menu open, at 96 and 144 DPI against references a person has
// looked at.
TEST(SheetMetalTreeViewDialog, TheBracketsTreeInTheHostsCostingTabTakesACutterForTwoCutPaths) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  BracketInTheHost session;
  ASSERT_EQ(session.Open(), "");
  ASSERT_TRUE(AddCutters(session.folder + "/samples.mrvcts"));
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 560);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  ASSERT_TRUE(user("\"Cost now\" click"));
  Pump();
  session.app->GoIdle();
  const auto tab = main.TabTarget("Costing");
  ASSERT_TRUE(tab) << testing::PrintToString(main.TreeTabs());
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  main.Refresh();
  Pump();
  HWND tree = VisibleTree(main.Frame(), 3015);
  ASSERT_TRUE(tree) << "the sheet-metal tree shown in the tab";

  std::vector<std::string> folders;
  HTREEITEM cuts = nullptr;
  for (HTREEITEM item = NextItem(tree, nullptr, TVGN_ROOT); item; item = NextItem(tree, item, TVGN_NEXT)) {
    folders.push_back(ItemText(tree, item));
    if (folders.back() == "Cut Paths") cuts = item;
  }
  EXPECT_EQ(testing::PrintToString(folders),
            testing::PrintToString(std::vector<std::string>{"Setup Costs", "Cut Paths", "Bends", "Library Features",
                                                            "Custom Operations", "No Cost Assigned"}));
  ASSERT_TRUE(cuts);
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(cuts));
  Pump();

  auto picture = [&](const std::string& name) { CheckHostWindowPictures(session.app, document, name); };
  picture("host-window-sheet-metal-tree-cost");
  // The time button of the tree's band shows the rows' times; back to costs for the menu.
  HWND timeButton = ::GetDlgItem(::GetParent(tree), 3022), costButton = ::GetDlgItem(::GetParent(tree), 3023);
  ASSERT_TRUE(timeButton && costButton);
  ::SendMessageW(::GetParent(tree), WM_COMMAND, MAKEWPARAM(3022, BN_CLICKED), reinterpret_cast<LPARAM>(timeButton));
  picture("host-window-sheet-metal-tree-time");
  ::SendMessageW(::GetParent(tree), WM_COMMAND, MAKEWPARAM(3023, BN_CLICKED), reinterpret_cast<LPARAM>(costButton));

  std::vector<HTREEITEM> paths;
  for (HTREEITEM item = NextItem(tree, cuts, TVGN_CHILD); item; item = NextItem(tree, item, TVGN_NEXT)) paths.push_back(item);
  ASSERT_EQ(paths.size(), 3u);

  // The two cut paths' operation menu pictured open over the window (nothing picked from it there).
  auto withMenu = [](Morvhost::HostMainWindow& shown, const std::string& path) {
    const auto other = shown.TabTreeItemTarget("Setup Costs");
    const auto first = shown.TabTreeItemTarget("Cut Paths/Cut path 1");
    const auto second = shown.TabTreeItemTarget("Cut Paths/Cut path 2");
    if (!other || !first || !second) return false;
    // Another row first: a click on a row the window of the DPI before left picked keeps the pick.
    mrv::ui::TestInput::Click(other->window, other->point);
    Pump();
    mrv::ui::TestInput::Click(first->window, first->point);
    mrv::ui::TestInput::KeyDown(VK_CONTROL);
    mrv::ui::TestInput::Click(second->window, second->point);
    mrv::ui::TestInput::KeyUp(VK_CONTROL);
    Pump();
    bool saved = false;
    mrv::ui::PopupMenuScript::Expect([&](HMENU, const mrv::ui::PopupMenuRecord& record) -> UINT {
      saved = record.window && shown.SavePicture(path);
      return 0;
    });
    mrv::ui::TestInput::Click(second->window, second->point, mrv::ui::TestInput::Right);
    Pump();
    return saved;
  };
  CheckHostWindowPictures(session.app, document, "host-window-sheet-metal-tree-menu", withMenu);

  // The pictures left both paths picked: another row first.
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, NextItem(tree, nullptr, TVGN_ROOT)));
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, paths[0]));
  mrv::ui::TestInput::KeyDown(VK_CONTROL);
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, paths[1]));
  mrv::ui::TestInput::KeyUp(VK_CONTROL);
  mrv::ui::TestInput::Pump();

  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::PartInterface* costed = engine ? engine->GetCurrentPart() : nullptr;
  ASSERT_NE(costed, nullptr);
  struct Counter {
    int starts = 0;
    void Started() { ++starts; }
  } counter;
  auto* body = dynamic_cast<Weldment::SheetMetalBodyInterface*>(costed->GetActiveBody());
  ASSERT_NE(body, nullptr);
  const double before = body->GetTotalCost(true, nullptr);
  costed->RecalculationStarted += std::make_pair(&counter, &Counter::Started);
  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Waterjet");
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, paths[1]), mrv::ui::TestInput::Right);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  costed->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
  EXPECT_EQ(testing::PrintToString(entries),
            testing::PrintToString(std::vector<std::string>{"Laser [2.00 USD]*", "Waterjet [5.00 USD]", "-",
                                                            "Enter Cost", "Set Cost to Zero"}));
  EXPECT_EQ(counter.starts, 1);
  EXPECT_GT(body->GetTotalCost(true, nullptr), before + 1.0) << "the waterjet at 5 a metre instead of the laser at 2";
  // The dashboard follows the tree's recalculation, not only the pane's own.
  EXPECT_EQ(DashboardFigure(main.PanePanel()), Figure(body->GetTotalCost(true, nullptr)));
  std::vector<std::string> operations;
  for (Weldment::mvcCutPathInterface* cut : body->GetCutPaths()) operations.push_back(cut->GetOperationName().ToUtf8());
  EXPECT_EQ(testing::PrintToString(operations),
            testing::PrintToString(std::vector<std::string>{"Waterjet", "Waterjet", "Laser"}));

  mrv::ui::TestInput::Reset();
}

// ---- the machining and weldment trees in the part's costing tab ----

// The sample opened in the host, its pane shown, costed as the user's "Cost now" and rebuild do (the
// frame is costed as it is taken up), and its costing tab picked; the tree control of that id shown there.
HWND CostAndShowTheTree(BracketInTheHost& session, Morvhost::HostMainWindow& main, int treeId, bool costNow) {
  if (!ShowPaneByItsTab(main)) return nullptr;
  if (costNow) {
    PaneUser user(session.app, main);
    if (!user("\"Cost now\" click")) return nullptr;
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    Morvhost::HostDocument::FromModel(session.model)->Rebuild(0, &rebuilt);  // the user's Tools/Rebuild
  }
  Pump();
  session.app->GoIdle();
  const auto tab = main.TabTarget("Costing");
  if (!tab) return nullptr;
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  main.Refresh();
  Pump();
  return VisibleTree(main.Frame(), treeId);
}

std::vector<std::string> RootRows(HWND tree) {
  std::vector<std::string> rows;
  for (HTREEITEM item = NextItem(tree, nullptr, TVGN_ROOT); item; item = NextItem(tree, item, TVGN_NEXT))
    rows.push_back(ItemText(tree, item));
  return rows;
}

// The block costed in the host shows the machining tree in its costing tab (pictured in cost and time
// display). 12.5 typed on the first hole's drilling costs the part again once, by the difference with the
// body's 10 % markup on it, and the dashboard follows; "Set Cost to Zero" on both holes' drillings picked
// with Ctrl costs it once more. Neither edit changes the host's model: the host's idle after each costs
// nothing again (the body's cost run rebuilds the model without it counting as the user's change).
TEST(MachiningTreeViewDialog, TheBlocksTreeInTheHostsCostingTabTakesATypedValueOnceAndTheDashboardFollows) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  BracketInTheHost session;
  ASSERT_EQ(session.Open("machined-block.mrvprt"), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 560);
  HWND tree = CostAndShowTheTree(session, main, 3020, true);
  ASSERT_TRUE(tree) << "the machining tree shown in the tab";
  EXPECT_EQ(DashboardFigure(main.PanePanel()), "9.13");
  EXPECT_EQ(testing::PrintToString(RootRows(tree)),
            testing::PrintToString(std::vector<std::string>{"Setup Costs", "Mill Operations", "Hole Operations",
                                                            "Custom Operations", "No Cost Assigned"}));

  CheckHostWindowPictures(session.app, document, "host-window-machining-tree-block-cost");
  HWND band = ::GetParent(tree);
  ::SendMessageW(band, WM_COMMAND, MAKEWPARAM(3022, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(band, 3022)));
  CheckHostWindowPictures(session.app, document, "host-window-machining-tree-block-time");
  ::SendMessageW(band, WM_COMMAND, MAKEWPARAM(3023, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(band, 3023)));

  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::PartInterface* costed = engine ? engine->GetCurrentPart() : nullptr;
  ASSERT_NE(costed, nullptr);
  struct Counter {
    int starts = 0;
    void Started() { ++starts; }
  } counter;
  main.Refresh();
  Pump();
  const auto value = main.TabTreeItemTarget("Hole Operations/Hole 1/Drilling - Drill Ø6.80 mm", true);
  ASSERT_TRUE(value);
  WaitForProgressWindowToClose();
  mrv::ui::TestInput::DoubleClick(value->window, value->point);
  mrv::ui::TestInput::Pump();
  mrv::ui::TestInput::KeyWith(VK_CONTROL, 'A');
  mrv::ui::TestInput::TypeText(u"12.5");
  costed->RecalculationStarted += std::make_pair(&counter, &Counter::Started);
  mrv::ui::TestInput::Key(VK_RETURN);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  costed->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  EXPECT_EQ(counter.starts, 1) << "the typed value costs the body once, the host's idle after it none again";
  // 9.13 + (12.5 - 0.07) x 1.1
  EXPECT_EQ(DashboardFigure(main.PanePanel()), "22.80");

  // Both holes' drillings picked with Ctrl and their menu opened (the drills of the mill, no cost entry for
  // a user's cost beside a computed one): pictured open over the window.
  auto withMenu = [](Morvhost::HostMainWindow& shown, const std::string& path) {
    const auto other = shown.TabTreeItemTarget("Setup Costs");
    const auto first = shown.TabTreeItemTarget("Hole Operations/Hole 1/Drilling - Drill Ø6.80 mm");
    const auto second = shown.TabTreeItemTarget("Hole Operations/Hole 2/Drilling - Drill Ø11.00 mm");
    if (!other || !first || !second) return false;
    // The window of the DPI before left both rows picked: another row first, as a click on a picked row
    // keeps the pick.
    mrv::ui::TestInput::Click(other->window, other->point);
    Pump();
    mrv::ui::TestInput::Click(first->window, first->point);
    mrv::ui::TestInput::KeyDown(VK_CONTROL);
    mrv::ui::TestInput::Click(second->window, second->point);
    mrv::ui::TestInput::KeyUp(VK_CONTROL);
    Pump();
    bool saved = false;
    std::vector<std::string> entries;
    mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord& record) -> UINT {
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char16_t text[256] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 255, MF_BYPOSITION);
        const bool separator = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR;
        entries.push_back(separator ? "-" : CString(text).ToUtf8());
      }
      saved = record.window && shown.SavePicture(path);
      return 0;
    });
    mrv::ui::TestInput::Click(second->window, second->point, mrv::ui::TestInput::Right);
    Pump();
    EXPECT_EQ(testing::PrintToString(entries),
              testing::PrintToString(std::vector<std::string>{"Drill (Mill)", "-", "Set Cost to Zero"}))
        << "the two drillings' menu: one with a user's cost, one without";
    return saved;
  };
  CheckHostWindowPictures(session.app, document, "host-window-machining-tree-block-menu", withMenu);

  const double typed = costed->GetActiveBody()->GetTotalCost(true, nullptr);
  main.Refresh();
  Pump();
  const auto first = main.TabTreeItemTarget("Hole Operations/Hole 1/Drilling - Drill Ø6.80 mm");
  const auto second = main.TabTreeItemTarget("Hole Operations/Hole 2/Drilling - Drill Ø11.00 mm");
  const auto other = main.TabTreeItemTarget("Setup Costs");
  ASSERT_TRUE(first && second && other);
  mrv::ui::TestInput::Click(other->window, other->point);
  mrv::ui::TestInput::Click(first->window, first->point);
  mrv::ui::TestInput::KeyDown(VK_CONTROL);
  mrv::ui::TestInput::Click(second->window, second->point);
  mrv::ui::TestInput::KeyUp(VK_CONTROL);
  Pump();
  counter.starts = 0;
  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Set Cost to Zero");
  costed->RecalculationStarted += std::make_pair(&counter, &Counter::Started);
  mrv::ui::TestInput::Click(second->window, second->point, mrv::ui::TestInput::Right);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  costed->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  EXPECT_EQ(mrv::ui::PopupMenuScript::Pending(), 0u);
  EXPECT_EQ(counter.starts, 1) << "both drillings zeroed cost the body once, the host's idle after it none again";
  const double zeroed = costed->GetActiveBody()->GetTotalCost(true, nullptr);
  // The typed 12.5 and the second drilling's own cost leave the total, each with the 10 % markup.
  EXPECT_LT(zeroed, typed - 12.5 * 1.1 + 1e-6);
  EXPECT_EQ(DashboardFigure(main.PanePanel()), Figure(zeroed));
  mrv::ui::TestInput::Reset();
}

// The turned shaft's machining tree and the welded frame's weldment tree in the host's costing tab, each
// pictured in cost and time display.
TEST(WeldmentTreeView, TheShaftsAndTheFramesTreesInTheHostsCostingTab) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  struct Case {
    const char* sample;
    int tree, timeButton, costButton;
    bool costNow;
    const char* picture;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"turned-shaft.mrvprt", 3020, 3022, 3023, true, "host-window-machining-tree-shaft", {}},
      {"welded-frame.mrvprt", 3016, 3089, 3090, false, "host-window-weldment-tree-frame",
       {"Setup Costs", "Structural Members", "Welds", "Custom Operations", "No Cost Assigned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    BracketInTheHost session;
    ASSERT_EQ(session.Open(c.sample), "");
    ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
    session.app->GoIdle();
    auto* document = Morvhost::HostDocument::FromModel(session.model);
    Morvhost::HostMainWindow main(session.app, document, 900, 560);
    HWND tree = CostAndShowTheTree(session, main, c.tree, c.costNow);
    ASSERT_TRUE(tree) << "the tree shown in the tab";
    if (!c.rows.empty()) {
      EXPECT_EQ(testing::PrintToString(RootRows(tree)), testing::PrintToString(c.rows));
    }
    CheckHostWindowPictures(session.app, document, std::string(c.picture) + "-cost");
    HWND band = ::GetParent(tree);
    ::SendMessageW(band, WM_COMMAND, MAKEWPARAM(c.timeButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(band, c.timeButton)));
    CheckHostWindowPictures(session.app, document, std::string(c.picture) + "-time");
    ::SendMessageW(band, WM_COMMAND, MAKEWPARAM(c.costButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(band, c.costButton)));
  }
}

// The value text of a costing row, as the tree draws it. The node belongs to the tree library, which this
// program does not link: the sanitizer's type check of the call would need the class's type information.
#if defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
std::string NodeValueText(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  auto* node = reinterpret_cast<TreeViewNode*>(data.lParam);
  if (!node) return "(no node)";
  CString text;
  node->GetValueText(text);
  return text.ToUtf8();
}

// The frame's members with their end cuts priced on the samples' band saw: the weldment tree's time
// display shows the members' time, the sum of what each member's cost run took, where it read 00:00:00
// before.
TEST(WeldmentMultiBodyDialog, TheFramesMembersShowTheirTimeInTheHostsCostingTab) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  BracketInTheHost session;
  ASSERT_EQ(session.Open("welded-frame.mrvprt"), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 560);
  HWND tree = CostAndShowTheTree(session, main, 3016, false);
  ASSERT_TRUE(tree);
  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::PartInterface* frame = engine ? engine->GetCurrentPart() : nullptr;
  ASSERT_NE(frame, nullptr);
  double minutes = 0.0;
  for (Weldment::BodyInterface* body : frame->GetConfiguration(-1)->GetBodies()) minutes += body->GetTime();
  ASSERT_GT(minutes, 1.0) << "the members' end cuts are timed";

  HWND band = ::GetParent(tree);
  ::SendMessageW(band, WM_COMMAND, MAKEWPARAM(3089, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(band, 3089)));
  HTREEITEM members = NextItem(tree, nullptr, TVGN_ROOT);
  while (members && ItemText(tree, members) != "Structural Members") members = NextItem(tree, members, TVGN_NEXT);
  ASSERT_TRUE(members);
  const std::string shown = NodeValueText(tree, members);
  const long seconds = static_cast<long>(minutes) * 60 + static_cast<long>((minutes - static_cast<long>(minutes)) * 60.0);
  char expected[32];
  std::snprintf(expected, sizeof expected, "[%02ld:%02ld:%02ld]", seconds / 3600, seconds / 60 % 60, seconds % 60);
  EXPECT_EQ(shown, expected);
}

}  // namespace

// ---- the assembly tree in the assembly's costing tab ----

namespace {

// The rows directly below `parent` (the roots for null).
std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent) {
  std::vector<HTREEITEM> rows;
  for (HTREEITEM item = parent ? NextItem(tree, parent, TVGN_CHILD) : NextItem(tree, nullptr, TVGN_ROOT); item;
       item = NextItem(tree, item, TVGN_NEXT))
    rows.push_back(item);
  return rows;
}

std::vector<std::string> Texts(HWND tree, const std::vector<HTREEITEM>& rows) {
  std::vector<std::string> texts;
  for (HTREEITEM item : rows) texts.push_back(ItemText(tree, item));
  return texts;
}

HTREEITEM RowNamed(HWND tree, const std::vector<HTREEITEM>& rows, const std::string& text) {
  for (HTREEITEM item : rows)
    if (ItemText(tree, item) == text) return item;
  return nullptr;
}

}  // namespace

// The gearbox and its four part documents opened in the host with the add-in connected, on the samples'
// templates (written by the samples' own program, as the host program's scripts have them).
struct GearboxInTheHost : BracketInTheHost {
  std::string OpenGearbox() { return OpenAssembly("gearbox-assembly.mrvasm", {}); }
  // The drive unit: the welded frame and the gearbox as a sub-assembly.
  std::string OpenDriveUnit() { return OpenAssembly("drive-unit.mrvasm", {"gearbox-assembly.mrvasm", "welded-frame.mrvprt"}); }

  // One of the gearbox's parts opened alone, on the same templates.
  std::string OpenPart(const char* sample) { return OpenAssembly(sample, {}, 1); }

  std::string OpenAssembly(const char* assembly, std::vector<const char*> more, long documentType = 2) {
    const char* source = nullptr;
    if (std::string problem = Prepare("gearbox-in-host", source); !problem.empty()) return problem;
    more.insert(more.end(), {assembly, "machined-block.mrvprt", "turned-shaft.mrvprt", "sheet-metal-bracket.mrvprt",
                             "plastic-cover.mrvprt"});
    for (const char* sample : more)
      if (!fs::exists(fs::path(folder) / sample))
        fs::copy_file(fs::path(source) / "resources/samples" / sample, fs::path(folder) / sample);
    if (std::string problem = addintest::WriteSampleTemplates(folder); !problem.empty()) return problem;
    part = folder + "/" + assembly;
    return Connect(documentType, "the document did not open");
  }
};

// What the dashboard header's warning picture says while it is set to show, whether or not the dashboard is
// shown; nothing while it is hidden.
std::optional<std::string> DashboardWarning(HWND panel) {
  std::optional<std::string> said;
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == 3049 && ::GetDlgItem(parent, 3014) && ::GetDlgItem(parent, 3015)) {
        said.reset();
        if (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) said = morvane::PaneInput::TipOf(child);
      }
      walk(child);
    }
  };
  walk(panel);
  return said;
}

// The plastic cover costed alone on the machining template, which has no ABS: "Cost now" and the rebuild
// after it leave the dashboard reading "not costed" with its warning, never the stand-in steel's 9.33. Once
// the user picks the plastic method and the molding template, the cover is priced, and the warning says
// only what that figure lacks: the press, whose time the template's defaults cannot give.
TEST(WeldmentMultiBodyDialog, ThePlasticCoverIsNotCostedOnTheMachiningTemplateAndPricedOnTheMoldingOne) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  GearboxInTheHost session;
  ASSERT_EQ(session.OpenPart("plastic-cover.mrvprt"), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 560);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  auto rebuild = [&] {
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    document->Rebuild(0, &rebuilt);  // the user's Tools/Rebuild
    Pump();
    session.app->GoIdle();
    main.Refresh();
    Pump();
  };
  ASSERT_TRUE(user("\"Cost now\" click"));
  rebuild();
  EXPECT_EQ(DashboardFigure(main.PanePanel()), "not costed");
  EXPECT_EQ(DashboardWarning(main.PanePanel()).value_or("(hidden)").rfind("Cover: not costed: ", 0), 0u);

  ASSERT_TRUE(user("\"Costing method/3228\" pick Plastic"));
  ASSERT_TRUE(user("\"Machining template/3007\" pick samples_molding"));
  rebuild();
  const std::string figure = DashboardFigure(main.PanePanel());
  EXPECT_NE(figure, "not costed");
  EXPECT_GT(std::atof(figure.c_str()), 0.0) << figure;
  EXPECT_EQ(DashboardWarning(main.PanePanel()).value_or("(hidden)").rfind("Cover: Injection Molding not priced: ", 0), 0u);
  mrv::ui::TestInput::Reset();
  session.Close();
}

// The gearbox's costing tab in the host: the assembly tree lists the components by name whatever the host's
// order, under no cost before any costing; "Show in Task Pane" from a component's menu brings the
// assembly's page; the block and the shaft made purchased at their own costs and the assembly costed by its
// lists: the assembly's total is the hand sum and the tree lists the five instances' parts in one folder, the
// purchased ones first.
TEST(AssemblyTreeView, TheGearboxsTreeInTheHostsCostingTabDrivesTheAssemblysPage) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  GearboxInTheHost session;
  ASSERT_EQ(session.OpenGearbox(), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 700);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  const auto tab = main.TabTarget("Costing");
  ASSERT_TRUE(tab) << testing::PrintToString(main.TreeTabs());
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  main.Refresh();
  Pump();
  HWND tree = VisibleTree(main.Frame(), 3213);
  ASSERT_TRUE(tree) << "the assembly tree shown in the tab";

  std::vector<HTREEITEM> roots = Children(tree, nullptr);
  EXPECT_EQ(testing::PrintToString(Texts(tree, roots)),
            testing::PrintToString(std::vector<std::string>{"Setup Costs", "Parts", "Purchased Parts",
                                                            "Custom Operations", "Assembly Operations",
                                                            "No Cost Assigned"}));
  HTREEITEM uncosted = RowNamed(tree, roots, "No Cost Assigned");
  ASSERT_TRUE(uncosted);
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(uncosted));
  Pump();
  const std::vector<HTREEITEM> components = Children(tree, uncosted);
  // The host lists the block, the shaft, the brackets, the cover.
  EXPECT_EQ(testing::PrintToString(Texts(tree, components)),
            testing::PrintToString(std::vector<std::string>{"Block [Default]", "Bracket [Default]", "Cover [Default]",
                                                            "Shaft [Default]"}));
  ASSERT_EQ(components.size(), 4u);

  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Show in Task Pane");
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, components[0]), mrv::ui::TestInput::Right);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  EXPECT_EQ(testing::PrintToString(entries),
            testing::PrintToString(std::vector<std::string>{"Exclude from Costing", "Show in Task Pane"}));
  ASSERT_TRUE(user("\"Components/3188\" expect \"Block [Default]\"")) << "the assembly's page, the part chosen";

  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::AssemblyInterface* assembly = engine ? engine->GetAssembly(false) : nullptr;
  ASSERT_NE(assembly, nullptr);
  user("\"Components/3188\" pick \"Block*\"");
  user("\"Components/3188\" add \"Shaft*\"");
  user("\"Components/Costed as\" pick Purchased");
  user("\"Components/3330\" pick \"Block*\"");
  user("\"Components/3334\" type 12.5");
  user("\"Components/3330\" pick \"Shaft*\"");
  user("\"Components/3334\" type 7.25");
  user("\"Components/Cost by the assembly's lists\" click");
  user("\"Components/Include the parts of sub-assemblies\" check");
  // The confirmation asks yes or no with a check box; its buttons carry no ids.
  int asked = 0;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& modal) {
    ++asked;
    for (HWND child = ::GetWindow(modal.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char16_t text[64] = {};
      ::GetWindowTextW(child, text, 63);
      if (CString(text) == CString(u"Yes")) {
        mrv::ui::TestInput::Click(child);
        return;
      }
    }
    modal.End(IDNO);
  });
  user("\"Cost now\" click");
  EXPECT_EQ(asked, 1);
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_NE(configuration, nullptr);
  // The parts nobody costed before are read from their models and costed by the run: each instance adds
  // what its part costs (a purchased one its typed cost), the brackets as `cost_samples` prices them on the
  // same templates (5.90). The cover is molded ABS, which the machining template its costing defaults give
  // it does not hold: it is not costed and adds nothing, rather than the price of a steel standing in.
  double handSum = 0.0;
  for (Weldment::ModelInterface* component : configuration->GetDistinctParts()) {
    Weldment::ConfigInterface* own = component->GetConfiguration(-1);
    const double each = component->GetCostingMode() == 1 ? component->GetCost(-1, false)
                        : own                           ? component->GetCost(own->GetId(), false)
                                                        : 0.0;
    CString name;
    if (component->GetName(name).Find(u"Cover") == 0) {
      ASSERT_NE(own, nullptr);
      ASSERT_EQ(own->GetBodies().size(), 1u);
      EXPECT_TRUE(Weldment::IsNotCosted(*own->GetBodies().front()));
      EXPECT_EQ(each, 0.0) << Figure(each);
      continue;
    }
    EXPECT_GT(each, 0.0) << Figure(each);
    handSum += each * configuration->GetInstanceCount(component);
  }
  EXPECT_NEAR(handSum, 12.5 + 7.25 + 2 * 5.8972, 0.01);
  EXPECT_NEAR(configuration->GetTotalCost(), handSum, 0.01);

  // The cost-all run's finish comes back through the thread's messages, as the host's loop serves them.
  HTREEITEM folder = nullptr;
  for (int step = 0; step < 300 && !folder; ++step) {
    Pump();
    session.app->GoIdle();
    // The nested tree takes the top one's place when the assembly rolls up by level.
    if (HWND shown = VisibleTree(main.Frame(), 3213)) tree = shown;
    roots = Children(tree, nullptr);
    folder = RowNamed(tree, roots, "Components");
    if (!folder) ::usleep(10000);
  }
  ASSERT_TRUE(folder) << testing::PrintToString(Texts(tree, roots));
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
  Pump();
  EXPECT_EQ(testing::PrintToString(Texts(tree, Children(tree, folder))),
            testing::PrintToString(std::vector<std::string>{"Block [Default] (1)", "Shaft [Default] (1)",
                                                            "Bracket [Default] (2)", "Cover [Default] (1)"}));
  // The dashboard's total is short of the cover: its header's warning is set (shown with the dashboard).
  EXPECT_TRUE(DashboardWarning(main.PanePanel()));
  // As below: the focus leaves the tree while the pane lives.
  ::SetFocus(nullptr);
  Pump();
  mrv::ui::TestInput::Reset();
  session.Close();
}

// The dashboard's figure whether or not the dashboard is shown: the assembly's page keeps it hidden.
std::string DashboardFigureShownOrNot(HWND panel) {
  std::string figure = "(no dashboard)";
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == 3014 && ::GetDlgItem(parent, 3015)) figure = morvane::PaneInput::ValueOf(child);
      walk(child);
    }
  };
  walk(panel);
  return figure;
}

// The gearbox costed from its page, every part on its own (none was costed before): 12 typed on the block's
// row of the costing tab's tree costs the assembly once, with the block at 12 in place of its 9.13, and
// the dashboard's figure follows.
TEST(AssemblyTreeView, TheGearboxsTreeTakesATypedPartCostOnceAndTheDashboardFollows) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  GearboxInTheHost session;
  ASSERT_EQ(session.OpenGearbox(), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 700);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  const auto tab = main.TabTarget("Costing");
  ASSERT_TRUE(tab);
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  main.Refresh();
  Pump();
  HWND tree = VisibleTree(main.Frame(), 3213);
  ASSERT_TRUE(tree);
  HTREEITEM uncosted = RowNamed(tree, Children(tree, nullptr), "No Cost Assigned");
  ASSERT_TRUE(uncosted);
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(uncosted));
  Pump();
  const std::vector<HTREEITEM> components = Children(tree, uncosted);
  ASSERT_FALSE(components.empty());
  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Show in Task Pane");
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, components[0]), mrv::ui::TestInput::Right);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  ASSERT_TRUE(user("\"Components/Cost each part on its own\" expect checked")) << "the assembly's page";
  user("\"Cost now\" click");

  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::AssemblyInterface* assembly = engine ? engine->GetAssembly(false) : nullptr;
  ASSERT_NE(assembly, nullptr);
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_NE(configuration, nullptr);
  // As `cost_samples` prices the gearbox's block, shaft and brackets on the same templates; the molded ABS
  // cover is not costed on the machining template (9.13 + 20.35 + 2 x 5.90).
  EXPECT_NEAR(configuration->GetTotalCost(), 41.27, 0.01);
  std::optional<Morvhost::HostMainWindow::Target> value;
  for (int step = 0; step < 300 && !value; ++step) {
    Pump();
    session.app->GoIdle();
    main.Refresh();
    value = main.TabTreeItemTarget("Parts/Block [Default] (1)", true);
    if (!value) ::usleep(10000);
  }
  ASSERT_TRUE(value) << "the block among the costed parts";

  struct Counter {
    int starts = 0;
    void Started() { ++starts; }
  } counter;
  WaitForProgressWindowToClose();
  mrv::ui::TestInput::DoubleClick(value->window, value->point);
  mrv::ui::TestInput::Pump();
  mrv::ui::TestInput::KeyWith(VK_CONTROL, 'A');
  mrv::ui::TestInput::TypeText(u"12");
  assembly->RecalculationStarted += std::make_pair(&counter, &Counter::Started);
  mrv::ui::TestInput::Key(VK_RETURN);
  mrv::ui::TestInput::Pump();
  Pump();
  assembly->RecalculationStarted -= std::make_pair(&counter, &Counter::Started);
  session.app->GoIdle();
  EXPECT_EQ(counter.starts, 1) << "the typed cost costs the assembly once";
  EXPECT_NEAR(configuration->GetTotalCost(), 41.27 - 9.13 + 12.0, 0.01);
  EXPECT_EQ(DashboardFigureShownOrNot(main.PanePanel()), Figure(configuration->GetTotalCost()));
  // The tree gives up the focus while the pane lives: the wrapper its focus handler makes for the window
  // taking it goes with the pane, not with the next test's.
  ::SetFocus(nullptr);
  Pump();
  mrv::ui::TestInput::Reset();
  session.Close();
}

// The drive unit in the host: its costing tab lists the parts of every level by name under no cost (the
// frame's and the gearbox's); costed by the assembly's lists with the parts of sub-assemblies, the tab
// shows the nested tree, the frame's part before the gearbox, whose row opens on the gearbox's own parts. The host's main window
// pictured with the top tree before the costing and the nested tree after it.
TEST(AssemblyNestedTreeViewDialog, TheDriveUnitsGearboxOpensNestedInTheHostsCostingTab) {
  PluginModule plugin;
  ASSERT_TRUE(plugin.handle) << ::dlerror();
  GearboxInTheHost session;
  ASSERT_EQ(session.OpenDriveUnit(), "");
  ASSERT_EQ(session.addin->ShowTaskpane(), S_OK);
  session.app->GoIdle();
  auto* document = Morvhost::HostDocument::FromModel(session.model);
  Morvhost::HostMainWindow main(session.app, document, 900, 700);
  ASSERT_TRUE(ShowPaneByItsTab(main));
  PaneUser user(session.app, main);
  const auto tab = main.TabTarget("Costing");
  ASSERT_TRUE(tab);
  mrv::ui::TestInput::Click(tab->window, tab->point);
  Pump();
  main.Refresh();
  Pump();
  HWND tree = VisibleTree(main.Frame(), 3213);
  ASSERT_TRUE(tree) << "the assembly tree shown in the tab";
  HTREEITEM uncosted = RowNamed(tree, Children(tree, nullptr), "No Cost Assigned");
  ASSERT_TRUE(uncosted);
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(uncosted));
  Pump();
  const std::vector<HTREEITEM> components = Children(tree, uncosted);
  EXPECT_EQ(testing::PrintToString(Texts(tree, components)),
            testing::PrintToString(std::vector<std::string>{"Block [Default]", "Bracket [Default]", "Cover [Default]",
                                                            "Frame [Default]", "Shaft [Default]"}));
  ASSERT_FALSE(components.empty());
  CheckHostWindowPictures(session.app, document, "host-window-assembly-tree-drive-top");

  std::vector<std::string> entries;
  menutest::ReadMenuPicking(entries, "Show in Task Pane");
  mrv::ui::TestInput::Click(tree, LabelPoint(tree, components[0]), mrv::ui::TestInput::Right);
  mrv::ui::TestInput::Pump();
  Pump();
  session.app->GoIdle();
  ASSERT_TRUE(user("\"Components/3188\" expect \"Block [Default]\"")) << "the assembly's page, the part chosen";
  user("\"Components/Cost by the assembly's lists\" click");
  user("\"Components/Include the parts of sub-assemblies\" check");
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& modal) {
    for (HWND child = ::GetWindow(modal.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char16_t text[64] = {};
      ::GetWindowTextW(child, text, 63);
      if (CString(text) == CString(u"Yes")) {
        mrv::ui::TestInput::Click(child);
        return;
      }
    }
    modal.End(IDNO);
  });
  user("\"Cost now\" click");

  // The nested tree takes the top one's place once the run's finish is served.
  HTREEITEM folder = nullptr;
  std::vector<HTREEITEM> roots;
  for (int step = 0; step < 300 && !folder; ++step) {
    Pump();
    session.app->GoIdle();
    if (HWND shown = VisibleTree(main.Frame(), 3213)) tree = shown;
    roots = Children(tree, nullptr);
    folder = RowNamed(tree, roots, "Components");
    if (!folder) ::usleep(10000);
  }
  ASSERT_TRUE(folder) << testing::PrintToString(Texts(tree, roots));
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
  Pump();
  const std::vector<HTREEITEM> rows = Children(tree, folder);
  const std::vector<std::string> texts = Texts(tree, rows);
  ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind("Frame [Default]", 0), 0u) << "parts before sub-assemblies: " << texts[0];
  EXPECT_EQ(texts[1].rfind("Gearbox [Default]", 0), 0u) << texts[1];
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(rows[1]));
  Pump();
  const std::vector<std::string> inner = Texts(tree, Children(tree, rows[1]));
  EXPECT_EQ(inner.size(), 4u) << "the gearbox's four parts: " << testing::PrintToString(inner);
  // The frame's 94.71 and the gearbox's parts as `cost_samples` prices them, but for the molded ABS cover,
  // which the machining template does not hold: not costed, it adds nothing (94.71 + 41.27).
  std::shared_ptr<WeldmentPrjInterface> engine = session.addin->GetBridge()->GetEngine();
  Weldment::AssemblyInterface* assembly = engine ? engine->GetAssembly(false) : nullptr;
  ASSERT_NE(assembly, nullptr);
  ASSERT_NE(assembly->GetCurrentConfiguration(), nullptr);
  EXPECT_NEAR(assembly->GetCurrentConfiguration()->GetTotalCost(), 135.98, 0.01);
  CheckHostWindowPictures(session.app, document, "host-window-assembly-tree-drive-nested");
  ::SetFocus(nullptr);
  Pump();
  mrv::ui::TestInput::Reset();
  session.Close();
}
