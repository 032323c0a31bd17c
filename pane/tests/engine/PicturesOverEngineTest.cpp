// Pictures of the dashboard over the real engine at 96 and 144 DPI, with real glyphs and the resource
// manager's images: the machined block costed by the engine on the samples' template, the dashboard fed
// with its figures expanded, collapsed by a click on its icon, against a baseline, with a warning and
// halfway through its bar animation; the page on the block and on each other stock kind and costing method;
// the whole pane made by the library's export
// with its quick view, with the block's machining page, and with each of its notices. Compared with the
// references under pane/tests/reference; MRV_WRITE_REFERENCES=1 rewrites them, an illegible picture is
// never written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdditiveSampleTemplate.h"
#include "CDPIHelper_c.h"
#include "ConfigInterface.h"
#include "MoldingSampleTemplate.h"
#include "EnginePictureSupport.h"
#include "PaneEngineWorld.h"
#include "WeldmentTaskpaneInterface.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "shell/TaskpaneOptionsDialog.h"
#include "shell/WeldmentMultiBodyDialog.h"
#include "shell/WeldmentTaskpane.h"
#include "base/CodePage.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace {

namespace fs = std::filesystem;

using namespace enginepictures;

// Each state of the dashboard, fed by the test pane from the engine's figures of the costed block.
struct DashboardState {
  const char* name;
  std::function<void(paneengine::EnginePane&, Weldment::DashboardDialog&)> apply;
};

void Tick(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    mrv::ui::TestClock::Advance(Weldment::kDiagramPeriodMs);
    mrv::ui::TestInput::Pump();
  }
}

const DashboardState kDashboardStates[] = {
    {"dashboard_expanded", [](paneengine::EnginePane&, Weldment::DashboardDialog&) { Tick(31); }},
    {"dashboard_collapsed",
     [](paneengine::EnginePane&, Weldment::DashboardDialog& dashboard) {
       Tick(31);
       // A click on the header's icon at the right end of its banner.
       CRect banner;
       dashboard.GetHeader()->GetClientRect(&banner);
       const int icon = MulDiv(Weldment::DashboardHeader::kIconSize, mrv::ui::WindowSystem::Dpi(), 96);
       dashboard.GetHeader()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(banner.right - icon, 5));
       ASSERT_TRUE(dashboard.IsCollapsed());
     }},
    {"dashboard_baseline",
     [](paneengine::EnginePane& pane, Weldment::DashboardDialog& dashboard) {
       // A baseline taken at 80 % of today's cost.
       const double total = pane.last;
       dashboard.SetCosts(total, 0.8 * total, true);
       Tick(31);
     }},
    {"dashboard_warning",
     [](paneengine::EnginePane&, Weldment::DashboardDialog& dashboard) {
       Tick(31);
       dashboard.GetHeader()->ShowWarning(true, u"The template changed since the part was costed");
       dashboard.GetHeader()->Layout();
     }},
    {"dashboard_tick15", [](paneengine::EnginePane&, Weldment::DashboardDialog&) { Tick(15); }},
};

class PicturesOverEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    mrv::ui::TestClock::SetManual(true, 0);
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
  }
  void TearDown() override {
    Gdiplus::GdiplusShutdown(m_gdiplus);
    mrv::ui::TestClock::SetManual(false);
  }

 private:
  ULONG_PTR m_gdiplus = 0;
};

TEST_F(PicturesOverEngine, DashboardOfTheCostedBlockAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const DashboardState& state : kDashboardStates) {
      SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(dpi));
      paneengine::EngineWorld world;
      mrv::ui::TextMeasure::SetRealFonts();
      ASSERT_TRUE(world.templatesWritten);
      Weldment::PartInterface* part = world.OpenAndCost("machined-block.mrvprt", 1);
      ASSERT_NE(part, nullptr);
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, kWidth, 260);
      Weldment::DashboardDialog dashboard(world.Module(), &world.pane);
      ASSERT_TRUE(dashboard.CreateDashboard(frame.get()));
      dashboard.SetWindowPos(nullptr, 0, 0, MulDiv(kWidth, dpi, 96), MulDiv(260, dpi, 96), SWP_NOZORDER);
      dashboard.ShowWindow(SW_SHOW);
      world.pane.part = part;
      world.pane.dashboard = &dashboard;
      world.pane.Feed();
      dashboard.UpdateCommands();
      dashboard.GetCommands()->EnableReportCommands(true);
      state.apply(world.pane, dashboard);
      // The pane gives the dashboard the height it needs.
      dashboard.SetWindowPos(nullptr, 0, 0, MulDiv(kWidth, dpi, 96), dashboard.GetNeededHeight(), SWP_NOZORDER);
      std::vector<HWND> painted{dashboard.GetComparison()->GetDiagram().GetSafeHwnd(),
                                dashboard.GetHeader()->GetWarningPicture().GetSafeHwnd()};
      // Collapsed, the comparison and the breakdown lie below the commands, cut off by the dashboard's height.
      if (dashboard.IsCollapsed())
        painted.insert(painted.end(), {dashboard.GetComparison()->GetSafeHwnd(), dashboard.GetBreakdown()->GetSafeHwnd()});
      CheckPicture(frame->GetSafeHwnd(), std::string(state.name) + "_" + std::to_string(dpi), painted);
      world.pane.dashboard = nullptr;
      dashboard.DestroyWindow();
      frame->DestroyWindow();
    }
  }
}

// The page on each stock kind and costing method: the block on block stock, plate (of S235, the template's
// plate material) and custom stock, the shaft on cylinder stock, the housing cast and the cover molded on
// the samples' molding template, the bracket printed on the additive one. (The bar: a member of the welded
// frame, MultibodyPagesOverEngineTest.)
TEST_F(PicturesOverEngine, PageOfEachStockKindAndCostingMethodAt96And144Dpi) {
  struct PageCase {
    const char* name;
    const char* file;
    int32_t stock;     // the machined body's stock kind
    int32_t bodyType;  // -1: machined; else the body is made of this kind on `formed`
    const char* formed;
    std::function<void(Weldment::MachiningTaskpane&)> choose = nullptr;  // what the user picks on the page
  };
  const PageCase cases[] = {
      {"page_block", "machined-block.mrvprt", 1, -1, nullptr},
      {"page_cylinder", "turned-shaft.mrvprt", 3, -1, nullptr},
      {"page_plate", "machined-block.mrvprt", 1, -1, nullptr,
       [](Weldment::MachiningTaskpane& page) {
         ASSERT_TRUE(page.ApplyMaterial(u"S235"));
         ASSERT_TRUE(page.ApplyStockType(2));
       }},
      {"page_custom", "machined-block.mrvprt", 5, -1, nullptr},
      {"page_casting", "cast-housing.mrvprt", 1, 5, "samples_molding.mrvctm"},
      {"page_plastic", "plastic-cover.mrvprt", 1, 4, "samples_molding.mrvctm"},
      {"page_additive", "printed-bracket.mrvprt", 1, 6, "samples_additive.mrvctm"},
  };
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const PageCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      paneengine::EngineWorld world;
      mrv::ui::TextMeasure::SetRealFonts();
      ASSERT_TRUE(world.templatesWritten);
      Weldment::PartInterface* part = world.OpenAndCost(c.file, c.stock);
      ASSERT_NE(part, nullptr);
      if (c.bodyType >= 0) {
        const CString formed = CString::FromUtf8(world.folder + "/" + c.formed);
        TemplateManagerInterface& templates = *world.bridge->GetTemplateManager();
        ASSERT_TRUE(c.bodyType == 6 ? additivesample::WriteSampleTemplate(templates, formed)
                                    : moldingsample::WriteSampleTemplate(templates, formed));
        ConfigInterface* configuration = part->GetConfiguration(-1);
        BodyInterface* body = configuration->ChangeBodyType(part->GetActiveBody(), c.bodyType);
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->SetTemplate(formed, false));
        configuration->Recalculate(true);
      }
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, kWidth, 1040);
      world.pane.part = part;
      Weldment::MachiningTaskpane page(world.Module(), &world.pane);
      ASSERT_EQ(page.Create(frame.get()), 1);
      page.SetWindowPos(nullptr, 0, 0, MulDiv(kWidth, dpi, 96), MulDiv(1040, dpi, 96), SWP_NOZORDER);
      page.ShowWindow(SW_SHOW);
      page.AttachPart(part);
      if (c.choose) c.choose(page);
      CheckPicture(frame->GetSafeHwnd(), std::string(c.name) + "_" + std::to_string(dpi));
      page.DestroyWindow();
      frame->DestroyWindow();
    }
  }
}

// The pane as the engine makes it in the host's pane control, here in a frame: the library's export over the
// real bridge, the costed block given to it through the part's own event lists.
class PaneOverEngine {
 public:
  PaneOverEngine(paneengine::EngineWorld& world, CWnd& frame, int dpi) : m_world(world) {
    pane = mrvCreateWeldmentTaskpane(frame.GetSafeHwnd(), world.bridge);
    window = dynamic_cast<Weldment::WeldmentTaskpane*>(pane);
    if (!window) return;
    window->MoveWindow(0, 0, MulDiv(kWidth, dpi, 96), MulDiv(kPaneHeight, dpi, 96), TRUE);
    container = window->GetContainer();
  }
  ~PaneOverEngine() {
    if (m_part && pane) pane->DetachPart(m_part);
    if (pane) mrvDestroyWeldmentTaskpane(pane);
    // The export's destroy lets the bridge's services go; the world's page keeps using them.
    Weldment::SetPaneServices(m_world.bridge);
  }
  PaneOverEngine(const PaneOverEngine&) = delete;
  PaneOverEngine& operator=(const PaneOverEngine&) = delete;

  void Show(Weldment::PartInterface* part) {
    m_part = part;
    pane->AttachPart(part);
    part->ActiveBodyChanged(part);
  }
  // The diagram and the warning picture draw no text.
  std::vector<HWND> Painted() const {
    Weldment::DashboardDialog* dashboard = container->GetDashboard();
    return {dashboard->GetComparison()->GetDiagram().GetSafeHwnd(),
            dashboard->GetHeader()->GetWarningPicture().GetSafeHwnd()};
  }

  static constexpr int kPaneHeight = 760;
  Weldment::WeldmentTaskpaneInterface* pane = nullptr;
  Weldment::WeldmentTaskpane* window = nullptr;
  Weldment::WeldmentMultiBodyDialog* container = nullptr;

 private:
  paneengine::EngineWorld& m_world;
  Weldment::PartInterface* m_part = nullptr;
};

TEST_F(PicturesOverEngine, PaneWithItsQuickViewPageAndNoticesAt96And144Dpi) {
  using Options = Weldment::TaskpaneOptionsDialog;
  using Notice = Weldment::TaskpaneUpdateResultsDialog;
  // Each notice as the part's events raise it (the second kind of update as the container shows it when the
  // host asks for a later recalculation), and what takes it away again.
  struct NoticeCase {
    const char* name;
    std::function<void(Weldment::PartInterface&, Weldment::WeldmentMultiBodyDialog&)> show, hide;
    int mode;
  };
  const NoticeCase notices[] = {
      {"pane_notice_update", [](auto& part, auto&) { part.BodiesChanged(&part); },
       [](auto&, auto& container) { container.HideUpdateNotice(); }, Notice::kStateOutOfDate},
      {"pane_notice_update_later", [](auto&, auto& container) { container.ShowUpdateNotice(true); },
       [](auto&, auto& container) { container.HideUpdateNotice(); }, Notice::kStateOutOfDateWaiting},
      {"pane_notice_busy", [](auto& part, auto&) { part.RecalculationStarted(); },
       [](auto& part, auto&) { part.CostsChanged(); }, Notice::kStateInformation},
      {"pane_notice_baseline", [](auto& part, auto&) { part.BaselineSetting(&part); },
       [](auto& part, auto&) { part.BaselineSet(&part); }, Notice::kStateInformation},
      {"pane_notice_report", [](auto& part, auto&) { part.ReportStarting(&part); },
       [](auto& part, auto&) { part.ReportFinished(&part); }, Notice::kStateInformation},
  };
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    paneengine::EngineWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    Weldment::PartInterface* part = world.OpenAndCost("machined-block.mrvprt", 1);
    ASSERT_NE(part, nullptr);
    const std::string suffix = "_" + std::to_string(dpi);
    std::unique_ptr<CWnd> frame = MakeFrame(dpi, kWidth, PaneOverEngine::kPaneHeight);
    {
      PaneOverEngine shot(world, *frame, dpi);
      ASSERT_NE(shot.container, nullptr);
      ASSERT_NE(shot.container->GetDashboard(), nullptr);
      Options* switcher = shot.container->GetSwitcher();
      ASSERT_NE(switcher, nullptr);

      // A document the pane cannot cost yet: the quick view with its text, no dashboard.
      switcher->FireSafely(Options::ShowQuickView);
      ASSERT_EQ(switcher->GetCurrentState(), Options::QuickView);
      CheckPicture(frame->GetSafeHwnd(), "pane_quick_view" + suffix, shot.Painted());

      // The costed block: the machining page over its body, the dashboard with the engine's figures.
      shot.Show(part);
      ASSERT_EQ(switcher->GetCurrentState(), Options::Machining);
      ASSERT_NE(switcher->GetMachiningPage(), nullptr);
      EXPECT_EQ(switcher->GetMachiningPage()->GetBody(), part->GetActiveBody());
      Tick(31);
      CheckPicture(frame->GetSafeHwnd(), "pane_machining_page" + suffix, shot.Painted());

      for (const NoticeCase& c : notices) {
        SCOPED_TRACE(c.name);
        c.show(*part, *shot.container);
        EXPECT_EQ(shot.container->GetNotice()->m_iState, c.mode);
        EXPECT_TRUE(::IsWindowVisible(shot.container->GetNotice()->GetSafeHwnd()));
        CheckPicture(frame->GetSafeHwnd(), c.name + suffix, shot.Painted(), {shot.container->GetNotice()->GetSafeHwnd()});
        c.hide(*part, *shot.container);
        EXPECT_FALSE(::IsWindowVisible(shot.container->GetNotice()->GetSafeHwnd()));
      }
    }
    frame->DestroyWindow();
  }
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

}  // namespace
