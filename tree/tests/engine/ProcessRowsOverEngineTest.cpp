// The process rows over the real engine: the cast housing, the plastic cover and the printed bracket, each
// modelled as a plain solid and costed as the user's costing-method choice makes it, on the samples'
// molding and additive templates; their rows pictured at 96 and 144 DPI in cost and time mode, and a
// moulding machine picked by the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sqlite3.h>

#include "MenuKeys.h"
#include "ProcessFeatureInterface.h"
#include "ProcessRows.h"
#include "SampleWorld.h"

#include "ui/TestInput.h"
#include "ui/ctl/PopupMenuScript.h"

namespace rows_over_engine_test {
namespace processrowsengine {

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using rowpictures::CheckPicture;
using Weldment::ProcessFeatureInterface;
using Weldment::Machining::AdditiveFeatureItem;

struct FormedSample {
  const char* file;
  int32_t method;
  const char* process;
  const char* machine;
  const char* image;
};
constexpr FormedSample kFormedSamples[] = {
    {"cast-housing.mrvprt", kCastingMethod, "Die casting", "Die casting cell", "CastMoldingImage"},
    {"plastic-cover.mrvprt", kPlasticMethod, "Injection Molding", "Injection press", "InjectionMoldingImage"},
    {"printed-bracket.mrvprt", kPrintedMethod, "3D printing", "FDM printer", "AdditiveMfgImage"},
};

// The three samples open side by side, each costed as its method makes it.
struct FormedSession {
  FormedSession() {
    if (!world.templatesWritten) return;
    for (size_t i = 0; i < std::size(kFormedSamples); ++i)
      bodies.push_back(world.OpenAndCostFormedPart(kFormedSamples[i].file, kFormedSamples[i].method, models[i]));
    world.TakeTreeServices();
  }
  ~FormedSession() { world.app->CloseAll(); }
  HMODULE Module() const { return world.Module(); }

  SampleWorld world;
  CComPtr<Morvhost::IModelDocument> models[std::size(kFormedSamples)];
  std::vector<GeneralBodyInterface*> bodies;
};

// The entries of the row's menu as the user reads them, "*" after a checked one.
std::vector<std::string> MenuEntries(TreeViewNode& row, mvcTreeView* tree) {
  std::vector<std::string> entries;
  PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const UINT flags = EntryFlags(menu, i);
      entries.push_back(flags & MF_SEPARATOR ? std::string("-")
                                             : CString(MenuText(menu, i).c_str()).ToUtf8() + (flags & MF_CHECKED ? "*" : ""));
    }
    return 0;
  });
  CPoint point(5, 5);
  row.ShowContextMenu(tree, &point);
  PopupMenuScript::Reset();
  return entries;
}

// A plain solid costed as cast, plastic or printed is that kind of body and carries its process, named,
// on the template's default machine and priced; the row answers it and offers the template's machines
// of the body's kind with the one in use checked.
TEST(AdditiveFeatureItemOverEngine, EachFormedBodyShowsItsNamedPricedProcess) {
  FormedSession session;
  ASSERT_EQ(session.bodies.size(), std::size(kFormedSamples));
  treetest::TreeFrame window(320, 160);
  const std::string enterCost = CString(Text(session.Module(), 3058).c_str()).ToUtf8();
  for (size_t i = 0; i < std::size(kFormedSamples); ++i) {
    const FormedSample& sample = kFormedSamples[i];
    GeneralBodyInterface* body = session.bodies[i];
    ASSERT_TRUE(body) << sample.file;
    EXPECT_EQ(body->GetBodyType(), sample.method) << sample.file;
    ProcessFeatureInterface* process = body->GetProcessFeature();
    ASSERT_TRUE(process) << sample.file << ": a costed formed body carries its process";
    EXPECT_NE(process->GetMachineId(), 0) << sample.file;
    EXPECT_GT(process->GetCost(), 0.0) << sample.file;
    AdditiveFeatureItem row(nullptr, process, session.Module());
    EXPECT_EQ(LabelOf(&row), sample.process);
    EXPECT_NEAR(row.GetValue(), process->GetCost(), 1e-12);
    EXPECT_EQ(row.GetImageName().ToUtf8(), sample.image);
    EXPECT_FALSE(row.GetToolTip(2).IsEmpty()) << sample.file << ": the formula";
    EXPECT_EQ(MenuEntries(row, window.tree), (std::vector<std::string>{std::string(sample.machine) + "*", "-", enterCost}))
        << sample.file;
  }
}

class AdditiveFeatureItemPictures : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  rowpictures::PictureScope pictures;
};

TEST_P(AdditiveFeatureItemPictures, CastPlasticAndPrintedProcessRows) {
  const auto [dpi, timeMode] = GetParam();
  rowpictures::DpiScope scale(dpi);
  FormedSession session;
  ASSERT_EQ(session.bodies.size(), std::size(kFormedSamples));
  treetest::TreeFrame window(MulDiv(300, dpi, 96), MulDiv(24 * 4, dpi, 96));
  PreparePictureTree(*window.tree, timeMode);
  for (GeneralBodyInterface* body : session.bodies) {
    ASSERT_TRUE(body && body->GetProcessFeature());
    auto* row = new AdditiveFeatureItem(nullptr, body->GetProcessFeature(), session.Module());
    window.tree->InsertRootNode(row);
    row->SetTimeMode(timeMode);
  }
  window.tree->Invalidate();
  CheckPicture(window.frame.m_hWnd,
               std::string("engine_process_rows_") + (timeMode ? "time_" : "cost_") + std::to_string(dpi));
}

// A second injection press at twice the rates, added to the molding template by the user.
bool AddLargePress(const CString& templatePath) {
  sqlite3* db = nullptr;
  const char* sql =
      "INSERT INTO PlasticMachine (Machine_name, Machine_cost, Labor_cost, Clamping_tonnage, Load_unload_time, "
      "Operation_setup_time, Setup_distribution) SELECT 'Large press', 2 * Machine_cost, 2 * Labor_cost, 300, "
      "Load_unload_time, Operation_setup_time, Setup_distribution FROM PlasticMachine WHERE Machine_name = "
      "'Injection press';";
  const bool done = sqlite3_open(templatePath.ToUtf8().c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
  sqlite3_close(db);
  return done;
}

// A right click on the cover's process and the keys onto "Large press": the engine moulds the cover on it,
// and the press's share of the cycle costs twice as much.
TEST(AdditiveFeatureItemOverEngine, MouldingMachinePickedByTheUser) {
  SampleWorld world;
  ASSERT_TRUE(world.templatesWritten);
  ASSERT_TRUE(AddLargePress(world.FormedTemplate(kPlasticMethod)));
  CComPtr<Morvhost::IModelDocument> model;
  GeneralBodyInterface* body = world.OpenAndCostFormedPart("plastic-cover.mrvprt", kPlasticMethod, model);
  ASSERT_TRUE(body && body->GetProcessFeature());
  world.TakeTreeServices();
  ProcessFeatureInterface* process = body->GetProcessFeature();
  const int32_t before = process->GetMachineId();
  const double costBefore = process->GetCost();
  treetest::TreeFrame window(320, 120);
  PreparePictureTree(*window.tree, false);
  auto* row = new AdditiveFeatureItem(nullptr, process, world.Module());
  window.tree->InsertRootNode(row);
  EXPECT_EQ(MenuEntries(*row, window.tree)[1], "Large press");
  bool found = false;
  PickByKeys(u"", u"Large press", found);
  TestInput::Reset();
  TestInput::Click(window.tree->m_hWnd, window.LabelPoint(row), TestInput::Right);
  TestInput::Pump();
  PopupMenuScript::Reset();
  TestInput::Reset();
  ASSERT_TRUE(found);
  EXPECT_NE(process->GetMachineId(), before);
  EXPECT_EQ(MenuEntries(*row, window.tree)[1], "Large press*");
  EXPECT_NEAR(process->GetCost(), 2.0 * costBefore, 1e-9);
  world.app->CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Dpi, AdditiveFeatureItemPictures, ::testing::Combine(::testing::Values(96, 144), ::testing::Bool()));

}  // namespace processrowsengine
}  // namespace rows_over_engine_test
