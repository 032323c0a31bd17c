// Pictures of the dashboard over the real engine at 96 and 144 DPI, with real glyphs and the resource
// manager's images: the machined block costed by the engine on the samples' template, the dashboard fed
// with its figures expanded, collapsed by a click on its icon, against a baseline, with a warning and
// halfway through its bar animation; the page on the block. Compared with the references under
// pane/tests/reference; MRV_WRITE_REFERENCES=1 rewrites them, an illegible picture is never written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "EnginePictureSupport.h"
#include "PaneEngineWorld.h"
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

TEST_F(PicturesOverEngine, PageOfTheCostedBlockAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    paneengine::EngineWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    Weldment::PartInterface* part = world.OpenAndCost("machined-block.mrvprt", 1);
    ASSERT_NE(part, nullptr);
    std::unique_ptr<CWnd> frame = MakeFrame(dpi, kWidth, 1040);
    world.pane.part = part;
    Weldment::MachiningTaskpane page(world.Module(), &world.pane);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.SetWindowPos(nullptr, 0, 0, MulDiv(kWidth, dpi, 96), MulDiv(1040, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    page.AttachPart(part);
    CheckPicture(frame->GetSafeHwnd(), "page_block_" + std::to_string(dpi));
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

}  // namespace
