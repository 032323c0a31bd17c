// The sheet-metal page over the real engine: the sheet-metal bracket sample opened in the host stand-in,
// costed on the samples' sheet-metal template (with a second material and thickness added), shown by the
// page and changed through it by typed input and the pane's forwarded calls: the body's values, its
// recalculated costs and the dashboard's figures follow. Pictures of the page at 96 and 144 DPI.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CDPIHelper_c.h"
#include "PaneEngineWorld.h"
#include "PictureCheck.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "SheetMetalTemplateInterface.h"
#include "base/CodePage.h"
#include "boxes/ValueBoxes.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "pages/SheetMetalTaskpane.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace {

namespace fs = std::filesystem;
using Weldment::SheetMetalBodyInterface;
using Weldment::SheetMetalTaskpane;

// A second material of the same class, and a 3 mm thickness for both, priced by weight; with `hidden` the
// template keeps its detailed costing data to itself.
bool AddStainlessSteel(const std::string& path, bool hidden) {
  const std::string sql = std::string(hidden ? "UPDATE Template SET show_detailed_costing_data = 0;" : "") +
      "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);"
      "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');"
      "INSERT INTO Thickness (id, value) VALUES (2, 3.0);"
      "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (2, 1, 5.0), (2, 2, 6.0), (1, 2, 3.5);";
  sqlite3* db = nullptr;
  const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// The bracket opened, taken up by the engine and costed as the pane's cost-now does.
class SheetWorld {
 public:
  explicit SheetWorld(bool hidden = false) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    fs::copy_file(samples / "sheet-metal-bracket.mrvprt", fs::path(world.folder) / "sheet-metal-bracket.mrvprt", error);
    const std::string path = world.folder + "/samples.mrvcts";
    ready = world.bridge && sheetmetalsample::WriteSampleTemplate(*world.bridge->GetTemplateManager(),
                                                                  CString::FromUtf8(path)) &&
            AddStainlessSteel(path, hidden);
    if (!ready) return;
    part = world.OpenAndCost("sheet-metal-bracket.mrvprt", 0);
    Weldment::ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return;
    for (Weldment::BodyInterface* each : configuration->GetBodies())
      if (auto* sheet = dynamic_cast<SheetMetalBodyInterface*>(each)) sheet->UpdateFromModel(true);
    configuration->Recalculate(true);
    body = dynamic_cast<SheetMetalBodyInterface*>(part->GetActiveBody());
  }

  paneengine::EngineWorld world;
  bool ready = false;
  Weldment::PartInterface* part = nullptr;
  SheetMetalBodyInterface* body = nullptr;
};

void Enter(CWnd* box, int id, const char16_t* text) {
  CWnd* edit = box ? box->GetDlgItem(id) : nullptr;
  ASSERT_NE(edit, nullptr) << id;
  ::SetFocus(edit->m_hWnd);
  ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_RETURN);
}

TEST(SheetMetalTaskpaneOverEngine, TheBracketsValuesFollowTheUsersInput) {
  SheetWorld s;
  ASSERT_TRUE(s.ready);
  ASSERT_NE(s.body, nullptr);
  paneengine::EngineWorld& w = s.world;
  w.pane.part = s.part;
  w.dashboard = std::make_unique<Weldment::DashboardDialog>(w.Module(), &w.pane);
  ASSERT_TRUE(w.dashboard->CreateDashboard(&w.parent));
  w.pane.dashboard = w.dashboard.get();
  auto page = std::make_unique<SheetMetalTaskpane>(w.Module(), &w.pane);
  ASSERT_EQ(page->Create(&w.parent), 1);
  page->SetWindowPos(nullptr, 0, 0, 400, 1200, SWP_NOZORDER);
  page->AttachPart(s.part);
  ASSERT_EQ(page->GetBody(), s.body);
  Weldment::mvcMaterialDataInterface* material = s.body->GetMaterialData();
  Weldment::mvcSurfaceAreaDataInterface* blank = s.body->GetSurfaceAreaData();
  ASSERT_NE(material, nullptr);
  ASSERT_NE(blank, nullptr);
  const double first = s.body->GetTotalCost(true, nullptr);
  EXPECT_GT(first, 0.0);

  // Quantity 0 is refused at the field, 25 is taken: the lot follows and the part's cost changes.
  const int quantity = s.body->GetTotalQuantity();
  Enter(page->GetQuantityBox(), Weldment::TaskpaneQuantityDialog::kTotalEdit, u"0");
  EXPECT_EQ(s.body->GetTotalQuantity(), quantity);
  EXPECT_EQ(page->GetQuantityBox()->GetTotalQuantity(), quantity);
  Enter(page->GetQuantityBox(), Weldment::TaskpaneQuantityDialog::kTotalEdit, u"25");
  EXPECT_EQ(s.body->GetTotalQuantity(), 25);
  EXPECT_EQ(s.body->GetLotSize(), 25);
  w.pane.Feed();
  const double perPart = s.body->GetTotalCost(true, nullptr);
  EXPECT_NE(perPart, first) << "the bracket is costed again for 25 parts";
  EXPECT_NEAR(w.pane.last, perPart, 1e-9) << "the dashboard shows the new figure";

  // Another material and thickness: the cost rises with the dearer steel.
  ASSERT_TRUE(page->ApplyMaterial(u"Stainless steel"));
  EXPECT_EQ(material->GetMaterialId(), 2);
  ASSERT_TRUE(page->ApplySheetThickness(3.0));
  EXPECT_EQ(material->GetThicknessId(), 2);
  EXPECT_NEAR(material->GetMaterialCost(), 6.0, 1e-9);
  EXPECT_FALSE(page->ApplyMaterial(u"Unobtainium"));
  EXPECT_EQ(material->GetMaterialId(), 2) << "an unknown material changes nothing";
  const double stainless = s.body->GetMaterialCost();
  EXPECT_GT(stainless, 0.0);
  w.pane.Feed();
  EXPECT_NEAR(w.pane.last, s.body->GetTotalCost(true, nullptr), 1e-9);
  // The cheaper rate of the first steel at the same thickness lowers the material cost.
  ASSERT_TRUE(page->ApplyMaterial(u"Galvanised steel"));
  ASSERT_TRUE(page->ApplySheetThickness(3.0));
  EXPECT_NEAR(material->GetMaterialCost(), 3.5, 1e-9);
  EXPECT_LT(s.body->GetMaterialCost(), stainless);

  // A custom sheet of 0.4 x 0.3 m typed in metres: the body keeps millimetres.
  ASSERT_TRUE(page->ApplyBlankSizeType(2));
  EXPECT_EQ(blank->GetBlankSizeType(), 2);
  Enter(page->GetBlankSizeBox()->GetCustomSheetPage(), 3068, u"0.4");
  Enter(page->GetBlankSizeBox()->GetCustomSheetPage(), 3070, u"0.3");
  EXPECT_NEAR(blank->GetCustomBlankWidth(), 400.0, 1e-6);
  EXPECT_NEAR(blank->GetCustomBlankLength(), 300.0, 1e-6);
  Enter(page->GetBlankSizeBox()->GetCustomSheetPage(), 3068, u"abc");
  EXPECT_NEAR(blank->GetCustomBlankWidth(), 400.0, 1e-6) << "bad text leaves the width";
  // A script's values come in the template's millimetres, not the page's metres.
  ASSERT_TRUE(page->ApplyCustomBlankWidth(250.0));
  ASSERT_TRUE(page->ApplyCustomBlankLength(120.0));
  EXPECT_NEAR(blank->GetCustomBlankWidth(), 250.0, 1e-6);
  EXPECT_NEAR(blank->GetCustomBlankLength(), 120.0, 1e-6);
  ASSERT_TRUE(page->ApplyBlankSizeType(3));
  ASSERT_TRUE(page->ApplyCustomBlankArea(50000.0));
  EXPECT_NEAR(blank->GetCustomBlankArea(), 50000.0, 1e-6);

  // Back to the bounding box and its preview ticked.
  ASSERT_TRUE(page->ApplyBlankSizeType(0));
  ASSERT_TRUE(page->ApplyPreviewShown(true));
  w.pane.Feed();
  EXPECT_NEAR(w.pane.last, s.body->GetTotalCost(true, nullptr), 1e-9);

  // The page closes cleanly: its window, hook and handlers go with it.
  EXPECT_NO_THROW(page.reset());
  EXPECT_EQ(SheetMetalTaskpane::GetCurrentPage(), nullptr);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

// ---- pictures ----

constexpr int kWidth = 300;
constexpr int kHeight = 1320;

using picturetest::DpiScope;
using picturetest::MakeFrame;

// Disabled controls, and what lies in them, draw greyed text on purpose; the legibility check leaves them out.
void CheckPicture(HWND window, const std::string& name) {
  const auto leaveOut = [&](std::vector<mrv::ui::LegibilityItem>& items, const RECT&) {
    std::function<void(HWND, bool)> walk = [&](HWND parent, bool greyed) {
      for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        const bool off = greyed || !::IsWindowEnabled(child);
        if (off) {
          const RECT r = picturetest::RectOnPicture(window, child);
          std::erase_if(items, [&](const mrv::ui::LegibilityItem& item) { return ::EqualRect(&item.control, &r); });
        }
        walk(child, off);
      }
    };
    walk(window, false);
  };
  picturetest::CheckPicture(window, picturetest::SourceFolder("pane/tests/reference") / (name + ".png"), leaveOut);
}

TEST(SheetMetalTaskpaneOverEngine, PageOfTheCostedBracketAt96And144Dpi) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  struct Case {
    const char* name;
    bool hidden;
    std::function<void(SheetWorld&, SheetMetalTaskpane&)> change;
  };
  const Case cases[] = {
      {"sheetmetal_page_expanded", false, nullptr},
      {"sheetmetal_page_collapsed", false, [](SheetWorld&, SheetMetalTaskpane& page) { page.EnableBoxes(false); }},
      // The template keeps its detailed costing data to itself: no markup box, the cost as "***".
      {"sheetmetal_page_markup_hidden", true, nullptr},
  };
  for (int dpi : {96, 144}) {
    for (const Case& c : cases) {
      DpiScope scope(dpi);
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(dpi));
      SheetWorld s(c.hidden);
      mrv::ui::TextMeasure::SetRealFonts();
      ASSERT_TRUE(s.ready);
      ASSERT_NE(s.body, nullptr);
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, kWidth, kHeight);
      s.world.pane.part = s.part;
      SheetMetalTaskpane page(s.world.Module(), &s.world.pane);
      ASSERT_EQ(page.Create(frame.get()), 1);
      page.SetWindowPos(nullptr, 0, 0, MulDiv(kWidth, dpi, 96), MulDiv(kHeight, dpi, 96), SWP_NOZORDER);
      page.ShowWindow(SW_SHOW);
      page.AttachPart(s.part);
      if (c.change) c.change(s, page);
      ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      CheckPicture(frame->GetSafeHwnd(), std::string(c.name) + "_" + std::to_string(dpi));
      page.DestroyWindow();
      frame->DestroyWindow();
    }
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace
