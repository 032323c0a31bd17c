// Pictures of the stock section's pages, the material box and the molding box in their main states, each
// in a test window at 96 and 144 DPI with real glyphs, compared with the references in tests/data. A run
// with MRV_WRITE_REFERENCES=1 rewrites them; an illegible picture is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

#include "CDPIHelper_c.h"
#include "PanePictureResources.h"
#include "PaneTestSupport.h"
#include "PictureCheck.h"
#include "ResourceManagerInterface.h"
#include "material/MachiningMaterialDialog.h"
#include "molding/MoldingDialog.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace pane_pictures_test {

namespace fs = std::filesystem;
using panetest::PaneEnvironment;
using picturetest::DpiScope;
using picturetest::GdiplusScope;
using picturetest::MakeFrame;

namespace {

// Supplies the images that the boxes look up by name. A name that is not in this list resolves to
// null, so a box that starts using another picture needs an entry here, or its place stays empty
// in the references.
std::shared_ptr<ResourceManagerInterface> Pictures() {
  return std::make_shared<panetest::PictureResources>(std::vector<panetest::PictureResources::Image>{
        {u"WarningImage", Gdiplus::Color(255, 220, 150, 0)}, {u"ResetImage", Gdiplus::Color(255, 30, 120, 200)},
        {u"FrontPlane", Gdiplus::Color(255, 40, 160, 60)},   {u"TopPlane", Gdiplus::Color(255, 160, 60, 40)},
        {u"RightPlane", Gdiplus::Color(255, 60, 40, 160)},   {u"FlipDirection", Gdiplus::Color(255, 90, 90, 90)},
        {u"SetMaterial", Gdiplus::Color(255, 30, 120, 200)}});
}

// Disabled controls draw their text greyed on purpose.
void CheckPicture(HWND window, const std::string& name) {
  // The reference's name is the case name and the DPI, for example stock_plate_144.png. The
  // callback takes the items of disabled controls out of the check.
  picturetest::CheckPicture(window, picturetest::SourceFolder("pane/tests/data") / (name + ".png"),
                            [&](auto& items, const RECT&) { picturetest::LeaveOutDisabled(window, items); });
}

// Makes a box in `frame`, sizes it to `width` design pixels and returns it (owned by the caller).
using BoxMaker = std::function<std::unique_ptr<CWnd>(PaneEnvironment& env, CWnd* frame, int width)>;

// Shared start of the stock cases: makes the box, offers the five stock types, lets `fill` select
// and populate a page, then fits the height. The types must be there before `fill` selects one,
// and fitting comes last because the filled page decides how much room is needed. A failed
// creation is recorded by EXPECT without stopping here.
std::unique_ptr<CWnd> StockBox(PaneEnvironment& env, CWnd* frame, int width,
                               const std::function<void(Weldment::StockDialog&)>& fill) {
  auto box = std::make_unique<Weldment::StockDialog>(env.module);
  EXPECT_EQ(box->CreateBox(frame), 1);
  // The height of 100 is provisional; FitToChildren settles it once the page has its content.
  box->MoveWindow(0, 0, width, 100);
  box->SetStockTypes({1, 2, 3, 4, 5});
  fill(*box);
  box->FitToChildren();
  return box;
}

// One picture in its box's state. `name` is part of the reference's file name, so renaming a case
// means renaming its references; `make` returns a box whose window already exists inside the
// frame.
struct PictureCase {
  const char* name;
  int height;  // design pixels of the frame
  BoxMaker make;
};

// Within a case the order is select the page, fill it, then arrange it. A new entry needs two
// references, one for each DPI.
const PictureCase kCases[] = {
    {"stock_block_margins", 330,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(1);
         const double margins[6] = {1, 1, 2.5, 2.5, 0, 5};
         box.SetMargins(margins, 6);
         Weldment::OffsetDialog* offset = box.GetBlockPage()->GetOffsetDialog();
         // The results are set as plain values; nothing in this case derives them from the
         // margins. They are the same 122, 65 and 25 that the next case enters as a specific size.
         offset->SetResultText(3171, 122);
         offset->SetResultText(3177, 65);
         offset->SetResultText(3178, 25);
       });
     }},
    {"stock_block_size", 360,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(1);
         box.SetSpecificSize(true, true);
         const double margins[6] = {1, 1, 2.5, 2.5, 0, 5};
         box.SetMargins(margins, 6);
         box.GetBlockPage()->GetSpecificSizeDialog()->SetSizes(mvuVec3d(122, 65, 25));
         // The inner page is arranged first and the box around it second, so that the box places a
         // page that has already taken its final layout.
         box.GetBlockPage()->ArrangeControls(true);
         box.ArrangeControls();
       });
     }},
    {"stock_plate", 380,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(2);
         Weldment::StockBodyPlateDialog* plate = box.GetPlatePage();
         plate->SetThicknesses({{1, 10}, {2, 12.5}, {3, 20}});
         plate->SelectThickness(2);
         plate->SetPlateSizeText(250, 400);
         plate->SetBodyThickness(12);
         // The warning is switched on directly, so the picture does not depend on the rule that
         // compares the thicknesses.
         plate->ShowThicknessWarning(true, false);
         // The flag is set on the member itself, so the offsets have to be arranged afterwards for
         // the row to go. The third result, 3178 in the block case, therefore gets no text here.
         plate->GetOffsetDialog()->m_bRowVisible[2] = false;
         plate->GetOffsetDialog()->ArrangeControls(true);
         const double margins[6] = {2, 2, 3, 3, 0, 0};
         box.SetMargins(margins, 6);
         plate->GetOffsetDialog()->SetResultText(3171, 124);
         plate->GetOffsetDialog()->SetResultText(3177, 86);
         plate->ArrangeControls(true);
         box.ArrangeControls();
       });
     }},
    {"stock_cylinder", 300,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(3);
         box.SetCylinderDiameter(42);
         box.SetCylinderLength(120.5);
         // A cylinder takes three margins where a block takes six; the count passed along must
         // match the array.
         const double margins[3] = {2, 1.5, 1.5};
         box.SetMargins(margins, 3);
       });
     }},
    {"stock_weldment", 470,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(4);
         Weldment::StockBodyWeldmentDialog* page = box.GetWeldmentPage();
         page->SetStandards({u"iso"}, 0);
         page->SetTypes({u"square tube"}, 0);
         page->SetSizes({u"40 x 40 x 4"}, 0);
         box.SetProfileInfo(u"iso", u"square tube", u"40 x 40 x 4", true, true);
         page->SetLengthMode(2);
         page->SetStandardLengths({u"6", u"12"});
         // The lengths go in as bare numbers but are selected by their text with the unit: "6" is
         // chosen as "6 m".
         page->SelectStandardLength(u"6 m");
         page->SetFirstLength(1.25);
         // Agrees with the lengths above: 6 / 1.25 = 4.8. It is set and not computed here, so it
         // has to change along with them.
         page->SetPiecesPerLength(4.8);
         page->ArrangeControls(true);
         box.ArrangeControls();
       });
     }},
    {"stock_custom_body", 330,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(5);
         Weldment::StockBodyCustomDialog* page = box.GetCustomPage();
         page->SetBodyNames({u"Body 1", u"Body 2"});
         // The names must be in the list before one of them can be selected.
         page->SelectBodyName(u"Body 2");
         page->SetSourceMode(false);
         page->SetCostOption(1, false);
         page->SetCustomCost(0);
       });
     }},
    {"stock_custom_file", 330,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(5);
         Weldment::StockBodyCustomDialog* page = box.GetCustomPage();
         // No body names: in this state the stock comes from the part file set on the next line.
         page->SetBodyNames({});
         page->SetPartPath(u"/parts/bracket.mrvprt");
         page->SetCostOption(2, true);
         page->SetCustomCost(35.5);
         page->ShowWarnings(false, true);
       });
     }},
    {"stock_printed", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return StockBox(env, frame, width, [](Weldment::StockDialog& box) {
         box.SelectStockType(1);
         // The printed stock has no number among the five types; its page is switched on
         // separately, over stock type 1.
         box.ShowAdditivePage(true);
         Weldment::StockBodyAdditiveMfgDialog* page = box.GetAdditivePage();
         page->EnablePage(true);
         page->SetBuildDirection(mvuVec3d(0, -1, 0));
         page->SetWallThickness(1.2);
         page->SetStructuralCost(45);
         page->SetInfill(0.2);
         // The first size exceeds the second in one direction, 260 against 250, and stays below it
         // in the others, 80 against 250 and 40 against 300.
         page->SetSizes(mvuVec3d(260, 80, 40), mvuVec3d(250, 250, 300));
         page->SetVolume(12.5);
         page->ArrangeControls(true);
         box.ArrangeControls();
       });
     }},
    {"material_hidden_cost", 260,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = std::make_unique<Weldment::MachiningMaterialDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       box->SetMaterialClasses({{1, u"Steel"}});
       box->SetMaterials({{7, u"Plain Carbon Steel"}});
       // 1 and 7 are the ids given in the two lists above, which have to be filled before anything
       // is selected.
       box->SelectMaterialClassById(1);
       box->SelectMaterialById(7);
       box->SetMaterialCost(1.85, 0);
       box->SetWeight(2.4);
       // Without detailed costing data the page hides the cost.
       box->GetDlgItem(3019)->SetWindowText(u"***");
       // Disabling the field also makes CheckPicture leave its greyed text out of the check.
       box->GetDlgItem(3019)->EnableWindow(FALSE);
       box->FitToChildren();
       return box;
     }},
    {"molding_cast", 260,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = std::make_unique<Weldment::MoldingDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       // Switches to the casting layout; the plastic case below makes no such call and relies on
       // the mode the box starts in.
       box->SetPlasticMode(false);
       box->SetCycleTime(0.05);
       box->SetMoldCost(12000);
       box->SetPercentWasteMaterial(0.08);
       box->SetMoldInfo(0.75);
       box->ArrangeControls();
       box->FitToChildren();
       return box;
     }},
    {"molding_plastic", 380,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = std::make_unique<Weldment::MoldingDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       box->SetRunnerSystem(1);
       box->SetCalculationMethod(0);
       box->SetMaxWallThickness(3);
       box->SetCycleTime(0.01);
       box->SetMoldCost(25000);
       box->SetPercentWasteMaterial(0.125);
       box->SetMoldInfo(0.5);
       // Arranged after the values are in and before fitting, since fitting goes by where the
       // children stand.
       box->ArrangeControls();
       box->FitToChildren();
       return box;
     }},
};

}  // namespace

// Draws each case at both scales and compares it with its reference. Environment, services, frame
// and box are made anew for each picture, so nothing carries over from one to the next. The DPI is
// set before any window exists, and the drawing is forced to finish before the comparison.
TEST(PanePictures, BoxesAt96And144Dpi) {
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const PictureCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      PaneEnvironment env(true);
      // Set before the box is made, so that its pictures can be found while its controls are
      // created.
      env.bridge.resources = Pictures();
      Weldment::SetPaneServices(&env.bridge);
      const int width = 300;
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, width, c.height);
      // The box is sized in device pixels: 300 design pixels stay 300 at 96 DPI and become 450 at
      // 144. The frame is given the design width together with the DPI.
      std::unique_ptr<CWnd> box = c.make(env, frame.get(), MulDiv(width, dpi, 96));
      // Ends the whole test and not just this case, since the lines below need a window.
      ASSERT_TRUE(box && box->GetSafeHwnd());
      box->ShowWindow(SW_SHOW);
      ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      // The picture is of the frame, not of the box alone, so a box that outgrows the height given
      // in its case is cut off in it.
      CheckPicture(frame->GetSafeHwnd(), std::string(c.name) + "_" + std::to_string(dpi));
      // The child window goes before its parent, while both objects still exist.
      box->DestroyWindow();
      frame->DestroyWindow();
    }
  }
}

}  // namespace pane_pictures_test
