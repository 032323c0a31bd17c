// The whole task pane in the host stand-in, driven by simulated input: the add-in connected to the host,
// the sheet-metal bracket opened, the pane shown in the host's main window and its controls reached as the
// user reaches them (the host program's own "pane" input). The body's values and its recalculated costs
// follow each change; the part saved and opened again keeps them; the pane closes cleanly.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "AddinTestSupport.h"
#include "MvcAddin.h"
#include "PaneInput.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "host/PanelWindowsUi.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr long kTemplateFoldersPreference = 77;

// A second material of the bracket's class and a 3 mm thickness for both, priced by weight.
bool AddStainlessSteel(const std::string& path) {
  const char* sql =
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');"
      "INSERT INTO Thickness (id, value) VALUES (2, 3.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (2, 1, 5.0), (2, 2, 6.0), (1, 2, 3.5);";
  sqlite3* db = nullptr;
  const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

void Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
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

TEST(WeldmentTaskpane, TheBracketFollowsTheUsersInputThroughThePaneInTheHost) {
  addintest::PrivateRegistry();
  ASSERT_EQ(addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer"), S_OK);
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string folder = (fs::temp_directory_path() / "pane-in-host-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string part = folder + "/sheet-metal-bracket.mrvprt";
  fs::copy_file(fs::path(source) / "resources/samples/sheet-metal-bracket.mrvprt", part);
  mrv::mfc::ModalRunner::Reset();
  double savedTotal = 0.0;

  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  Morvhost::PanelWindowsUi windows;
  app->SetPanelWindows(&windows);
  app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
  CComPtr<Morvhost::IModelDocument> model;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(part).GetString()), 1, 1, CComBSTR(u""), &errors, &warnings, &model);
  ASSERT_TRUE(model);
  CComObject<MvcAddin>* addin = nullptr;
  ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&addin), S_OK);
  addin->AddRef();
  VARIANT_BOOL connected = VARIANT_FALSE;
  ASSERT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 7, &connected), S_OK);
  ASSERT_NE(addin->GetBridge(), nullptr);
  app->Announce();
  app->GoIdle();
  ASSERT_TRUE(sheetmetalsample::WriteSampleTemplate(*addin->GetBridge()->GetTemplateManager(),
                                                    CString::FromUtf8(folder + "/samples.mrvcts")));
  ASSERT_TRUE(AddStainlessSteel(folder + "/samples.mrvcts"));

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

  // The pane closes cleanly with the add-in: its windows go, nothing is left for the host to call.
  addin->CloseTaskpane();
  EXPECT_EQ(addin->GetTaskpane(), nullptr);
  addin->DisconnectFromHost(&connected);
  addin->Release();
  app->CloseAll();
  app->DeleteTaskpanes();
  app->SetPanelWindows(nullptr);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
