// Pictures of the choice and value boxes, the update notice and the template boxes in their main states,
// each in a test window at 96 and 144 DPI with real glyphs, compared with the references in tests/data. A
// run with MRV_WRITE_REFERENCES=1 rewrites them; an illegible picture is never written.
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
#include "boxes/BodyTypeDialog.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/OperationOptionsDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace choice_box_pictures_test {

namespace fs = std::filesystem;
using panetest::PaneEnvironment;
using picturetest::DpiScope;
using picturetest::GdiplusScope;
using picturetest::MakeFrame;

namespace {

// Gives the boxes fixed opaque colours by picture name (the first number, 255, is the alpha), so
// the references do not depend on real artwork.
std::shared_ptr<ResourceManagerInterface> Pictures() {
  return std::make_shared<panetest::PictureResources>(std::vector<panetest::PictureResources::Image>{
        {u"WarningImage", Gdiplus::Color(255, 220, 150, 0)}, {u"ResetImage", Gdiplus::Color(255, 30, 120, 200)},
        {u"FrontPlane", Gdiplus::Color(255, 40, 160, 60)},   {u"TopPlane", Gdiplus::Color(255, 160, 60, 40)},
        {u"RightPlane", Gdiplus::Color(255, 60, 40, 160)},   {u"FlipDirection", Gdiplus::Color(255, 90, 90, 90)},
        {u"SetMaterial", Gdiplus::Color(255, 30, 120, 200)},  {u"EdgeCustomOperation", Gdiplus::Color(255, 120, 60, 160)},
        {u"SheetmetalCostingPP", Gdiplus::Color(255, 60, 130, 190)}, {u"MachinedCostingPP", Gdiplus::Color(255, 90, 150, 60)},
        {u"Error", Gdiplus::Color(255, 210, 30, 30)}}, true);
}

// Disabled controls draw their text greyed on purpose; `flat` windows show a plain block of colour on purpose
// (a picture swatch, the darkened notice).
void CheckPicture(HWND window, const std::string& name, const std::vector<HWND>& flat) {
  // The name already holds the case and the DPI, so each pair has its own reference, such as
  // choice_options_96.png. The callback changes the list of items in place before they are judged.
  picturetest::CheckPicture(window, picturetest::SourceFolder("pane/tests/data") / (name + ".png"), [&](auto& items, const RECT&) {
    picturetest::LeaveOutDisabled(window, items);
    picturetest::MarkFlat(window, flat, items);
  });
}

using namespace Weldment;

// Nothing is stored here: the addresses of the eight bytes serve as distinct identities for models
// and bodies.
char g_identities[8];
// The pointer may be compared but never used to call a method, as no object stands behind it. The
// index must stay within 0 to 7.
ModelInterface* Model(int i) { return reinterpret_cast<ModelInterface*>(&g_identities[i]); }

// The id is an index into g_identities, so two components in one box need different ids to count
// as different models.
ComponentItem Component(int id, const char16_t* name, int mode = 0, bool excluded = false) {
  ComponentItem item;
  item.model = Model(id);
  item.name = name;
  item.costingMode = mode;
  item.excluded = excluded;
  return item;
}

// The width is in device pixels, already scaled for the DPI. The height of 100 is provisional;
// most makers fit the box to its controls afterwards.
template <typename Box>
std::unique_ptr<Box> MakeBox(Box* box, CWnd* frame, int width) {
  // Ownership is taken before anything else, so the box is freed whatever happens next.
  std::unique_ptr<Box> owned(box);
  // A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded
  // here and the box is returned all the same.
  EXPECT_EQ(owned->CreateBox(frame), 1);
  owned->MoveWindow(0, 0, width, 100);
  return owned;
}

// The id must belong to a combo box, as the cast is not checked. The last argument is a position
// in the filled list and not one of the data values.
void FillCombo(CWnd* box, int id, const std::vector<std::pair<const char16_t*, int>>& entries, int selected) {
  auto* combo = static_cast<CComboBox*>(box->GetDlgItem(id));
  combo->ResetContent();
  // AddString returns the position the text was given, so the data stays with its text even if the
  // combo sorts its entries.
  for (const auto& [text, data] : entries) combo->SetItemData(combo->AddString(text), static_cast<DWORD_PTR>(data));
  combo->SetCurSel(selected);
}

// Without the pane's header pictures the header strip has no height, so the header check box would sit on
// the first row of controls: it is left out of the pictures once it has done its work.
void HideHeaderCheck(CWnd* box, int id) { box->GetDlgItem(id)->ShowWindow(SW_HIDE); }

using BoxMaker = std::function<std::unique_ptr<CWnd>(PaneEnvironment& env, CWnd* frame, int width)>;

// The name also forms the reference file's name, so renaming a case calls for new reference
// pictures.
struct PictureCase {
  const char* name;
  int height;  // design pixels of the frame
  // Receives the width in device pixels, unlike the height above, and returns a box whose window
  // already exists.
  BoxMaker make;
  // The default lets a case without flat areas leave this out. The ids are turned into window
  // handles once the box has been made.
  std::vector<int> flatIds = {};  // controls of the box shown as plain colour on purpose; 0 the box itself
};

// The dashboard under the notice: coloured cost bars with a caption.
LRESULT CALLBACK DashboardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_PRINTCLIENT is handled along with WM_PAINT, so the content can be drawn into another device
  // context while the window itself stays hidden.
  if (msg != WM_PRINTCLIENT && msg != WM_PAINT) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  PAINTSTRUCT paint{};
  // For WM_PRINTCLIENT the context comes from the sender in wParam and must not be released here;
  // BeginPaint belongs to WM_PAINT alone.
  HDC hdc = msg == WM_PAINT ? ::BeginPaint(hwnd, &paint) : reinterpret_cast<HDC>(wParam);
  RECT r{};
  ::GetClientRect(hwnd, &r);
  HBRUSH back = ::CreateSolidBrush(RGB(250, 250, 250));
  ::FillRect(hdc, &r, back);
  ::DeleteObject(back);
  const COLORREF colours[] = {RGB(40, 120, 200), RGB(230, 140, 30), RGB(60, 170, 80), RGB(200, 50, 60)};
  // Five rows: the first for the caption, the other four for the bars.
  const int rowHeight = (r.bottom - r.top) / 5;
  for (int i = 0; i < 4; ++i) {
    HBRUSH bar = ::CreateSolidBrush(colours[i]);
    // Each bar is a quarter of the full length shorter than the one before. In a window of 300 by
    // 160 the lengths are 280, 210, 140 and 70, the row height is 32, and the first bar runs from
    // 32 to 53.
    RECT b{10, rowHeight * (i + 1), 10 + (r.right - 20) * (4 - i) / 4, rowHeight * (i + 1) + rowHeight * 2 / 3};
    ::FillRect(hdc, &b, bar);
    ::DeleteObject(bar);
  }
  ::SetBkMode(hdc, TRANSPARENT);
  ::TextOutW(hdc, 10, 4, u"Total cost   1,250.00 EUR", 25);
  // Pairs with the BeginPaint above, so it must be skipped for a context that came from the
  // sender.
  if (msg == WM_PAINT) ::EndPaint(hwnd, &paint);
  return 0;
}

// The class is registered once per process through the static, because registering the same name a
// second time would fail and the test makes this window at both DPI values.
HWND MakeDashboard(CWnd* frame, int width, int height) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DashboardProc;
    wc.lpszClassName = u"ChoicePicturesDashboard";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // Created without WS_VISIBLE, so it stays hidden. As a child of the frame it is destroyed with
  // it, and the caller need not keep the handle for that.
  return ::CreateWindowExW(0, u"ChoicePicturesDashboard", u"", WS_CHILD, 0, 0, width, height, frame->m_hWnd, nullptr,
                           nullptr, nullptr);
}

// The list is filled for the category before a method is selected from it, and the box is fitted
// last, when its content is settled.
std::unique_ptr<CWnd> MethodBox(PaneEnvironment& env, CWnd* frame, int width, int category, int method) {
  auto box = MakeBox(new CostingMethodDialog(false, env.module), frame, width);
  box->FillMethods(category);
  box->SelectMethod(method);
  box->FitToChildren();
  return box;
}

// Both pictures go through the same steps, and the off state adds a second click, so it shows a
// box that was really switched off and not one never switched on.
std::unique_ptr<CWnd> PartshelfBox(PaneEnvironment& env, CWnd* frame, int width, bool on) {
  auto box = MakeBox(new PartshelfPartTypeDialog(env.module), frame, width);
  box->AddHeaderCheckBox(PartshelfPartTypeDialog::kHeaderCheck);
  box->SetExpandNeedsCheck();
  box->SetParts({Component(1, u"Hex nut M8"), Component(2, u"Washer 8.4"), Component(3, u"Screw M8x20", 2, true)});
  // The box is made tall for the time being, so the layout has room to place the list;
  // FitToChildren then takes the spare height away.
  box->MoveWindow(0, 0, width, 400);
  box->UpdateLayout();
  box->FitToChildren();
  box->ShowCost(0.35, false);
  // Switched on, then (for the off picture) off again: the list and the cost are disabled; the box is shown
  // open, as the page shows it while the user looks at the setting.
  box->SendMessage(WM_COMMAND, MAKEWPARAM(PartshelfPartTypeDialog::kHeaderCheck, BN_CLICKED), 0);
  // Selects the second part, as the index counts from 0. It is done while the box is switched on.
  box->GetList().SetSel(1, TRUE);
  if (!on) {
    box->SendMessage(WM_COMMAND, MAKEWPARAM(PartshelfPartTypeDialog::kHeaderCheck, BN_CLICKED), 0);
    box->SetExpanded(true);
  }
  // Must come after the clicks above, once the check box is no longer needed.
  HideHeaderCheck(box.get(), PartshelfPartTypeDialog::kHeaderCheck);
  return box;
}

const PictureCase kCases[] = {
    {"choice_components", 620,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new ComponentTypeDialog(env.module), frame, width);
       // A variable of its own is needed because the helper does not cover the list mark.
       auto shaft = Component(1, u"Shaft");
       shaft.listMark = true;
       // The first list holds the ordinary components, with one marked and one excluded, and the
       // second the purchased ones, so one picture covers the different row states.
       box->SetComponents({Component(0, u"Housing"), shaft, Component(2, u"Cover", 0, true)},
                          {Component(3, u"Bearing 6204", 1), Component(4, u"Seal ring", 1)});
       box->GetList(ComponentTypeDialog::kPurchasedList).SetSel(0, TRUE);
       FillCombo(box.get(), 3333, {{u"Costing template", 0}, {u"Purchased", 1}}, 1);
       // The spare height is given once the lists and the combo are filled, and FitToChildren
       // below trims it.
       box->MoveWindow(0, 0, width, 800);
       box->ShowPurchaseCost(12.5, false);
       box->GetDlgItem(3335)->EnableWindow(TRUE);
       box->FitToChildren();
       return box;
     }},
    {"choice_body_types", 220,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new BodyTypeDialog(env.module), frame, width);
       std::vector<BodyItem> bodies(3);
       const char16_t* names[] = {u"Base plate", u"Rib", u"Tube 40x40"};
       for (int i = 0; i < 3; ++i) {
         // The bodies borrow the same bytes as the models. That does no harm, as the addresses
         // need to differ only within one list.
         bodies[i].body = reinterpret_cast<BodyInterface*>(&g_identities[i]);
         bodies[i].name = names[i];
       }
       // Each body departs from the defaults in another way, so the three rows show three states:
       // a set type, an invalid setup, and a category with 4 instances.
       bodies[0].bodyType = 0;
       bodies[1].setupValid = false;
       bodies[2].category = 3;
       bodies[2].instanceCount = 4;
       box->SetBodies(bodies);
       box->SetTypeChoices({{u"Sheet metal", 0}, {u"Machining", 1}, {u"Weldment", 3}});
       box->SelectType(1, 1);
       box->MoveWindow(0, 0, width, 400);
       box->FitToChildren();
       return box;
     },
     {3180}},
    {"choice_method_sheet_metal", 80,
     [](PaneEnvironment& env, CWnd* frame, int width) { return MethodBox(env, frame, width, 0, 0); }},
    {"choice_method_machining", 80,
     [](PaneEnvironment& env, CWnd* frame, int width) { return MethodBox(env, frame, width, 1, 6); }},
    {"choice_method_weldment", 80,
     [](PaneEnvironment& env, CWnd* frame, int width) { return MethodBox(env, frame, width, 3, 3); }},
    {"choice_partshelf_on", 260,
     [](PaneEnvironment& env, CWnd* frame, int width) { return PartshelfBox(env, frame, width, true); }},
    {"choice_partshelf_off", 260,
     [](PaneEnvironment& env, CWnd* frame, int width) { return PartshelfBox(env, frame, width, false); }},
    {"choice_options", 200,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new OperationOptionsDialog(env.module), frame, width);
       box->ResetOptions();
       box->SetRateValue(1.25);
       // Switches off three controls to show the greyed look; the picture check then leaves them
       // out of its judgement.
       box->GetDlgItem(3205)->EnableWindow(FALSE);
       box->GetDlgItem(3227)->EnableWindow(FALSE);
       box->GetDlgItem(3226)->EnableWindow(FALSE);
       box->FitToChildren();
       return box;
     }},
    {"choice_options_tools", 200,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new OperationOptionsDialog(env.module), frame, width);
       box->ResetOptions();
       // The one step that differs in kind from the plain options case, so the two pictures show
       // the box with and without the tool choice.
       box->ShowToolChoice(3);
       box->FitToChildren();
       return box;
     }},
    {"value_quantity_list", 120,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new TaskpaneQuantityDialog(env.module), frame, width);
       // This maker does not call FitToChildren, so unlike most others the box is not fitted again
       // here after its values are set.
       box->SetTotalQuantity(250);
       box->SetListMode(true);
       box->SetLotSize(32);
       return box;
     }},
    {"value_shop_rate", 80,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new ShopRateDialog(env.module), frame, width);
       box->AddHeaderCheckBox(ShopRateDialog::kHeaderCheck);
       box->SetCheck(true);
       box->SetShopRate(65);
       box->EnableShopRate(true);
       HideHeaderCheck(box.get(), ShopRateDialog::kHeaderCheck);
       box->FitToChildren();
       return box;
     }},
    {"value_markup", 100,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new TaskpaneMarkupDiscountDialog(env.module), frame, width);
       box->AddHeaderCheckBox(TaskpaneMarkupDiscountDialog::kHeaderCheck);
       box->SelectMarkupType(1);
       box->SetMarkupPercent(0.125);
       box->SetMarkupEnabled(true);
       HideHeaderCheck(box.get(), TaskpaneMarkupDiscountDialog::kHeaderCheck);
       box->FitToChildren();
       return box;
     }},
    {"value_update_notice", 160,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       // The dashboard, hidden under the notice as the pane does; it goes with the frame.
       const int height = MulDiv(160, width, 300);
       // MakeBox is not used because the notice is created through CreateNotice and gets its full
       // size here.
       auto notice = std::make_unique<TaskpaneUpdateResultsDialog>(env.module);
       EXPECT_TRUE(notice->CreateNotice(frame));
       // The notice gets just the handle; the frame owns the window, which therefore outlives the
       // notice's own window in the test.
       notice->m_hSnapshotSource = MakeDashboard(frame, width, height);
       notice->m_iState = TaskpaneUpdateResultsDialog::kStateOutOfDate;
       notice->SetMessage(env.Text(3021));
       notice->MoveWindow(0, 0, width, height);
       // Comes last, since it needs both the message and the final size of the window.
       notice->FitMessage();
       return notice;
     },
     {0}},
    {"template_machining", 80,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new MachiningTemplateDialog(env.module), frame, width);
       box->FillTemplateList({u"/templates/Steel milling.mrvctm", u"/templates/Aluminium.mrvctm"}, true);
       box->FitToChildren();
       return box;
     }},
    {"template_multibody_missing", 160,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = MakeBox(new TaskpaneTemplateDialog(env.module), frame, width);
       // Three lists and an error are shown together, which is why this frame is twice as high as
       // the one for the single template box.
       box->FillMultibodyList({u"/templates/Frames.mrvctw"}, true);
       box->m_bSheetMetalPlaceholder = true;
       box->FillSheetMetalList({u"/templates/Steel sheet.mrvcts"});
       box->FillMachiningList({u"/templates/Steel milling.mrvctm"});
       box->ShowSheetMetalError(true);
       box->FitToChildren();
       return box;
     }},
};

}  // namespace

TEST(ChoiceBoxPictures, BoxesAt96And144Dpi) {
  // Lives for the whole test, so GDI+ is started before the first picture is drawn and shut down
  // after the last one.
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const PictureCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      // A new environment for each case keeps the state of one box out of the next picture.
      // Declared before the frame and the box, it is also destroyed after them.
      PaneEnvironment env(true);
      env.bridge.resources = Pictures();
      // Must be set before the box is made, and set again for each case, as the pointer leads into
      // this case's own environment.
      Weldment::SetPaneServices(&env.bridge);
      const int width = 300;
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, width, c.height);
      // The frame takes the design width along with the DPI, while the box takes device pixels:
      // 300 at 96 DPI and 450 at 144.
      std::unique_ptr<CWnd> box = c.make(env, frame.get(), MulDiv(width, dpi, 96));
      // Stops the test here, because the lines below use the box without further checks.
      ASSERT_TRUE(box && box->GetSafeHwnd());
      box->ShowWindow(SW_SHOW);
      ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      std::vector<HWND> flat;
      // An id of 0 stands for the box itself, as the update notice uses it; other ids are looked
      // up among its controls.
      for (int id : c.flatIds) flat.push_back(id ? box->GetDlgItem(id)->GetSafeHwnd() : box->GetSafeHwnd());
      CheckPicture(frame->GetSafeHwnd(), std::string(c.name) + "_" + std::to_string(dpi), flat);
      // The box goes before the frame, because destroying a parent window destroys its children
      // too. Both go while the environment still exists.
      box->DestroyWindow();
      frame->DestroyWindow();
    }
  }
}

}  // namespace choice_box_pictures_test
