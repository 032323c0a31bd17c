// The sheet-metal material box, the blank size box with its pages, the nesting box and the nesting preview.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <unistd.h>

#include "PaneTestSupport.h"
#include "PaneModelFakes.h"
#include "material/MaterialDialog.h"
#include "material/TaskListMaterialDialog.h"
#include "mvuImageHelpers.h"
#include "sheetmetal/BBoxNestPreviewDialog.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace sheet_metal_boxes_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::BBoxNestingDialog;
using Weldment::BBoxNestPreviewDialog;
using Weldment::BlankSizeDialog;
using Weldment::MaterialDialog;

namespace {

// The control must exist in the box, because the pointer from GetDlgItem is used at once. An id
// from one of the pages has to be asked of that page, not of the box around it.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Setting the text alone commits nothing here, so the notification that an edit sends on losing
// the focus is sent by hand. SendMessage returns after the handler has run, so the caller can read
// the event log on the next line.
void Commit(CWnd* box, int id, const char16_t* text) {
  HWND edit = box->GetDlgItem(id)->GetSafeHwnd();
  ::SetWindowTextW(edit, text);
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

// Sends the click notification without a mouse click, so a check box does not flip its own mark on
// the way. A test that needs the mark changed sets it with SetCheck first.
void Click(CWnd* box, int id) {
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box->GetDlgItem(id)->GetSafeHwnd()));
}

// SetCurSel does not raise CBN_SELCHANGE, so the notification follows by hand, as if the user had
// picked the row. An index beyond the list clears the selection, yet the notification is still
// sent.
void Choose(CWnd* box, int id, int index) {
  auto* list = static_cast<CComboBox*>(box->GetDlgItem(id));
  list->SetCurSel(index);
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
}

bool Checked(CWnd* box, int id) { return static_cast<CButton*>(box->GetDlgItem(id))->GetCheck() == BST_CHECKED; }

// Brings up a visible box on the parent of the environment and records its events. The watches are
// added after the box is created and shown, so anything announced during that time stays out of
// the log. The environment must outlive the fixture, because the box hangs on its parent window.
struct MaterialFixture {
  explicit MaterialFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 300);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.MaterialClassChanged, "MaterialClassChanged");
    log.Watch(box.MaterialChanged, "MaterialChanged");
    log.Watch(box.MaterialCostEdited, "MaterialCostEdited");
    log.Watch(box.MaterialCostReset, "MaterialCostReset");
    log.Watch(box.ThicknessChanged, "ThicknessChanged");
    log.Watch(box.SetMaterialRequested, "SetMaterialRequested");
  }
  // The window goes while box and log are both still alive; the members are destroyed after this
  // body, the log first. The handle is checked because a test may have closed the box already.
  ~MaterialFixture() {
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
  MaterialDialog box;
  EventLog log;
};

// Follows the pattern of MaterialFixture, with a taller box. Its log also receives what the pages
// inside the box pass on, so one list shows the order of events across all of them.
struct BlankFixture {
  explicit BlankFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 400);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.BlankSizeTypeChanged, "BlankSizeTypeChanged");
    log.Watch(box.BoundingBoxOffsetChanged, "BoundingBoxOffsetChanged");
    log.Watch(box.FlatPatternOffsetChanged, "FlatPatternOffsetChanged");
    log.Watch(box.CustomBlankWidthChanged, "CustomBlankWidthChanged");
    log.Watch(box.CustomBlankLengthChanged, "CustomBlankLengthChanged");
    log.Watch(box.CustomBlankAreaChanged, "CustomBlankAreaChanged");
    log.Watch(box.PreviewToggled, "PreviewToggled");
    log.Watch(box.AreaPercentChanged, "AreaPercentChanged");
    log.Watch(box.BlankModeChosen, "BlankModeChosen");
    log.Watch(box.SheetModeChosen, "SheetModeChosen");
    log.Watch(box.SheetSizeChanged, "SheetSizeChanged");
  }
  ~BlankFixture() {
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
  BlankSizeDialog box;
  EventLog log;
};

// The option events are watched separately from the group event, so a test can tell a click on the
// group from a click on one of its options.
struct NestingFixture {
  explicit NestingFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 300);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.FirstDistanceChanged, "FirstDistanceChanged");
    log.Watch(box.SecondDistanceChanged, "SecondDistanceChanged");
    log.Watch(box.PreviewRequested, "PreviewRequested");
    log.Watch(box.OptionGroupChosen, "OptionGroupChosen");
    log.Watch(box.Option0Chosen, "Option0Chosen");
    log.Watch(box.Option1Chosen, "Option1Chosen");
    log.Watch(box.Option2Chosen, "Option2Chosen");
  }
  ~NestingFixture() {
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
  BBoxNestingDialog box;
  EventLog log;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(MaterialDialog, ListsAndSelections) {
  PaneEnvironment env;
  env.bridge.units->system = 0;
  MaterialFixture f(env);
  // A gauge row is built from the gauge name, a text from the resources and the thickness with
  // four decimals: 0.0478 under unit system 0 gives "(0.0478 in)".
  f.box.SetGauges({{4, u"16", 0.0478}, {5, u"14", 0.0747}});
  auto* thicknesses = static_cast<CComboBox*>(f.box.GetDlgItem(3016));
  CString entry;
  thicknesses->GetLBText(0, entry);
  EXPECT_EQ(entry, CString(u"16 ") + env.Text(3154) + u" (0.0478 in)");
  // The unit system is switched before the list is filled again, and the new rows are expected in
  // mm. A plain thickness has no gauge name, so its row starts with the space that would follow
  // the name.
  env.bridge.units->system = 1;
  f.box.SetThicknesses({{8, 1.5}, {9, 2.0}});
  thicknesses->GetLBText(0, entry);
  EXPECT_EQ(entry, CString(u" (1.5000 mm)"));
  EXPECT_TRUE(thicknesses->IsWindowEnabled());
  EXPECT_TRUE(f.box.SelectThicknessById(9));
  EXPECT_EQ(f.box.GetSelectedThicknessId(), 9);
  // An id that is not listed leaves the selection.
  EXPECT_FALSE(f.box.SelectThicknessById(77));
  EXPECT_EQ(f.box.GetSelectedThicknessId(), 9);
  // An empty list disables the combo box, and the getter then answers -1 for "nothing selected".
  // The material list has not been filled yet, so it answers -1 too.
  f.box.SetThicknesses({});
  EXPECT_FALSE(thicknesses->IsWindowEnabled());
  EXPECT_EQ(f.box.GetSelectedThicknessId(), -1);
  EXPECT_EQ(f.box.GetSelectedMaterialId(), -1);

  f.box.SetMaterialClasses({{1, u"Steel"}, {2, u"Aluminium"}});
  f.box.SetMaterials({{10, u"Plain Carbon Steel"}});
  EXPECT_TRUE(f.box.SelectMaterialClassById(2));
  // The first entry is found too, ignoring case, and the change is announced.
  EXPECT_TRUE(f.box.SelectMaterialClassByName(u"STEEL"));
  EXPECT_FALSE(f.box.SelectMaterialByName(u"Copper"));
  EXPECT_TRUE(f.box.SelectMaterialByName(u"plain carbon steel"));
  EXPECT_EQ(f.box.GetSelectedMaterialId(), 10);
  // Four selection calls leave two events. Selecting class 2 by id is silent and the unknown name
  // "Copper" changes nothing, while the two names that are found each announce their change.
  EXPECT_EQ(f.log.entries, (Strings{"MaterialClassChanged", "MaterialChanged"}));
  f.log.Clear();
  // The thickness list was emptied above, so this selects no row. The event must come all the
  // same, because it answers the notification and not a new selection.
  Choose(&f.box, 3016, 0);
  Click(&f.box, 3022);
  Click(&f.box, 3222);
  EXPECT_EQ(f.log.entries, (Strings{"ThicknessChanged", "MaterialCostReset", "SetMaterialRequested"}));
}

// The cost 12.5 is written as "12.50", and leaving the field compares what stands there with that
// text, not with the number. "12.50" is therefore silent, while "12.5" counts as an edit although
// the value is equal.
TEST(MaterialDialog, CostCommitComparesTexts) {
  PaneEnvironment env;
  struct Case {
    const char* what;
    bool hidden;
    const char16_t* typed;
    Strings events;
  };
  const Case cases[] = {
      {"the same text", false, u"12.50", {}},
      {"the same number written otherwise", false, u"12.5", {"MaterialCostEdited(true)"}},
      {"another value", false, u"13", {"MaterialCostEdited(true)"}},
      // A hidden cost is never stored as 0 by leaving the field.
      {"hidden, left untouched", true, u"***", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new box for each case, so that neither the log nor the last committed text carries over
    // from the case before.
    MaterialFixture f(env);
    f.box.SetMaterialCost(12.5, 1, c.hidden);
    EXPECT_EQ(TextOf(&f.box, 3140), c.hidden ? CString(u"***") : CString(u"12.50"));
    // IsWindowEnabled answers a BOOL, so it is turned into a bool before it is compared. A hidden
    // cost also locks the field.
    EXPECT_EQ(f.box.GetDlgItem(3140)->IsWindowEnabled() != FALSE, !c.hidden);
    EXPECT_EQ(TextOf(&f.box, 3050), CString(u"EUR/kg"));
    Commit(&f.box, 3140, c.typed);
    EXPECT_EQ(f.log.entries, c.events);
  }
  MaterialFixture f(env);
  f.box.SetMaterialCost(12.5, 1, false);
  Commit(&f.box, 3140, u"12.5");
  // The second commit is silent because the first one made "12.5" the text to compare with.
  // Without that, leaving the field again would report the same edit twice.
  Commit(&f.box, 3140, u"12.5");
  EXPECT_EQ(f.log.entries, (Strings{"MaterialCostEdited(true)"}));
  EXPECT_DOUBLE_EQ(f.box.GetMaterialCost(), 12.5);
  f.box.SetModelThickness(1.5);
  // The thickness is shown with four decimals and the weight below with two, each after its own
  // label from the resources.
  EXPECT_EQ(TextOf(&f.box, 3015), env.Text(3152) + u" 1.5000 mm");
  f.box.SetWeight(2.25);
  EXPECT_EQ(TextOf(&f.box, 3083), env.Text(3082) + u" 2.25 kg");
}

// This box takes the module in CreateBox and not in its constructor, so it is set up here without
// a fixture. It has to be destroyed by hand at the end.
TEST(TaskListMaterialDialog, ListsEventsAndFixedLayout) {
  PaneEnvironment env;
  Weldment::TaskListMaterialDialog box;
  ASSERT_EQ(box.CreateBox(env.module, &env.parent), 1);
  box.SetWindowText(env.Text(3003));
  box.MoveWindow(0, 0, 300, 200);
  EventLog log;
  log.Watch(box.MaterialClassChanged, "MaterialClassChanged");
  log.Watch(box.MaterialChanged, "MaterialChanged");
  box.SetMaterialClasses({{1, u"Steel"}, {2, u"Aluminium"}});
  box.SetMaterials({});
  EXPECT_FALSE(box.GetDlgItem(3209)->IsWindowEnabled());
  box.SetMaterials({{10, u"Plain Carbon Steel"}});
  EXPECT_TRUE(box.SelectMaterialClassById(2));
  EXPECT_FALSE(box.SelectMaterialById(11));
  EXPECT_TRUE(box.SelectMaterialById(10));
  // Selecting by id is silent whether the id is found or not, so code that fills the box does not
  // set off its own change handlers. The two events below come from the notifications that Choose
  // sends.
  EXPECT_TRUE(log.entries.empty());
  Choose(&box, 3208, 0);
  Choose(&box, 3209, 0);
  EXPECT_EQ(log.entries, (Strings{"MaterialClassChanged", "MaterialChanged"}));
  // Fixed pixels at any DPI: 9 from the left, 18 narrower than the box, 9 between the rows, the material
  // list straight under its label.
  CRect client;
  box.GetClientRect(&client);
  // Window rectangles come in screen coordinates. They are moved into the client area of the box,
  // so that they can be compared with the margins and the header height.
  auto rect = [&](int id) {
    CRect r;
    box.GetDlgItem(id)->GetWindowRect(&r);
    box.ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(rect(3207).left, 9);
  EXPECT_EQ(rect(3207).Width(), client.Width() - 18);
  // The first label starts below the header, not at the top of the client area, so the header
  // height is added to the margin of 9.
  EXPECT_EQ(rect(3207).top, box.GetHeaderHeight() + 9);
  EXPECT_EQ(rect(3208).top, rect(3207).bottom + 9);
  EXPECT_EQ(rect(3210).top, rect(3208).bottom + 9);
  EXPECT_EQ(rect(3209).top, rect(3210).bottom);
  box.DestroyWindow();
}

TEST(BlankSizeDialog, ModesAndPages) {
  PaneEnvironment env;
  BlankFixture f(env);
  f.box.ChooseBlankMode();
  f.box.ChooseBlankMode();
  // Choosing the mode that is already active does not announce the mode again, but it does repeat
  // the preview state. The mode event comes before the preview event.
  EXPECT_EQ(f.log.entries, (Strings{"BlankModeChosen", "PreviewToggled(false)", "PreviewToggled(false)"}));
  f.log.Clear();
  f.box.ChooseSheetMode();
  f.box.ChooseSheetMode();
  EXPECT_EQ(f.log.entries, (Strings{"SheetModeChosen", "PreviewToggled(false)", "PreviewToggled(false)"}));
  // Sheet mode hides the list of blank types and shows the sheet controls. The bounding box page
  // stays visible, and its label gets text 3145 in front, which goes away again in blank mode.
  EXPECT_FALSE(f.box.GetDlgItem(3005)->IsWindowVisible());
  EXPECT_TRUE(f.box.GetDlgItem(3348)->IsWindowVisible());
  EXPECT_TRUE(f.box.GetBoundingBoxPage()->IsWindowVisible());
  EXPECT_EQ(TextOf(f.box.GetBoundingBoxPage(), 3059), env.Text(3145) + u" " + env.Text(3369));
  f.box.ChooseBlankMode();
  EXPECT_EQ(TextOf(f.box.GetBoundingBoxPage(), 3059), env.Text(3369));
  f.log.Clear();

  // Custom sheet and area switch the preview off.
  static_cast<CButton*>(f.box.GetDlgItem(3058))->SetCheck(BST_CHECKED);
  Choose(&f.box, 3005, 2);
  EXPECT_FALSE(Checked(&f.box, 3058));
  EXPECT_FALSE(f.box.GetDlgItem(3058)->IsWindowEnabled());
  EXPECT_TRUE(f.box.GetCustomSheetPage()->IsWindowVisible());
  EXPECT_FALSE(f.box.GetBoundingBoxPage()->IsWindowVisible());
  Choose(&f.box, 3005, 0);
  EXPECT_TRUE(f.box.GetDlgItem(3058)->IsWindowEnabled());
  // Both choices report the preview before the new type. The second one still says false: going
  // back to the bounding box enables the check box again but does not restore its mark.
  EXPECT_EQ(f.log.entries, (Strings{"PreviewToggled(false)", "BlankSizeTypeChanged", "PreviewToggled(false)",
                                    "BlankSizeTypeChanged"}));
  f.log.Clear();
  // Page numbers just outside the range, one below 0 and one past the last page, are ignored. The
  // visible page stays and nothing is announced.
  f.box.ShowBlankSizePage(-1);
  f.box.ShowBlankSizePage(4);
  EXPECT_TRUE(f.log.entries.empty());
  EXPECT_TRUE(f.box.GetBoundingBoxPage()->IsWindowVisible());
}

// A blank of 1200 by 2500 is looked up in each list. 1000 x 2000 is too small, and 1250 x 2500
// wins although 3000 x 1500 would hold the blank turned, because the first match counts. 3000 x
// 1300 fits turned: 2500 within 3000 and 1200 within 1300.
TEST(BlankSizeDialog, PickSheetSize) {
  PaneEnvironment env;
  using Size = BlankSizeDialog::SheetSize;
  struct Case {
    const char* what;
    std::vector<Size> sheets;
    bool answered;
    Size picked;
    bool warning;
  };
  const Case cases[] = {
      {"first that holds it", {{1000, 2000}, {1250, 2500}, {3000, 1500}}, true, {1250, 2500}, false},
      {"turned", {{1000, 2000}, {3000, 1300}}, true, {3000, 1300}, false},
      {"none holds it: the last", {{1000, 2000}, {2000, 1000}}, true, {2000, 1000}, true},
      {"no sheets", {}, false, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlankFixture f(env);
    f.box.SetSheetSizes(c.sheets);
    // Starts with values that no case expects, so the comparison shows that the call wrote the
    // result. With no sheets it answers false and still sets both sizes to 0.
    Size out{-1, -1};
    EXPECT_EQ(f.box.PickSheetSize(1200, 2500, out), c.answered);
    EXPECT_EQ(out, c.picked);
    // The warning belongs to the fallback alone, where the last sheet is taken although the blank
    // does not fit on it. An empty list gives no warning.
    EXPECT_EQ(f.box.GetDlgItem(3352)->IsWindowVisible() != FALSE, c.warning);
    auto* list = static_cast<CComboBox*>(f.box.GetDlgItem(3327));
    if (c.answered) {
      CString text;
      list->GetLBText(list->GetCurSel(), text);
      CString expected;
      // The row shows the stored numbers without converting them: 1250 and 2500 appear as "1250.00
      // m x 2500.00 m".
      expected.Format(u"%.2f m x %.2f m", c.picked.first, c.picked.second);
      EXPECT_EQ(text, expected);
    } else {
      EXPECT_EQ(list->GetCurSel(), -1);
    }
    // A sheet picked by the program is not announced; SheetSizeChanged is kept for a choice in the
    // list.
    EXPECT_TRUE(f.log.entries.empty());
  }
}

TEST(BlankSizeDialog, SheetListKeepsTheUsersSheet) {
  PaneEnvironment env;
  BlankFixture f(env);
  f.box.SetSheetSizes({{1000, 2000}, {1250, 2500}});
  f.box.ChooseSheetMode();
  f.log.Clear();
  Choose(&f.box, 3327, 1);
  EXPECT_EQ(f.log.entries, (Strings{"SheetSizeChanged(true)"}));
  f.log.Clear();
  // The list comes again with the user's sheet in it: kept, the box in sheet mode, no event.
  f.box.ChooseBlankMode();
  f.log.Clear();
  // Puts the user's row back without a notification, so that the refill below finds 1250 x 2500
  // selected while the box is in blank mode.
  static_cast<CComboBox*>(f.box.GetDlgItem(3327))->SetCurSel(1);
  f.box.SetSheetSizes({{1250, 2500}, {3000, 1500}});
  // The sheet is found again by its size and not by its row: 1250 x 2500 moves from row 1 to row
  // 0, and the selection follows it.
  EXPECT_EQ(static_cast<CComboBox*>(f.box.GetDlgItem(3327))->GetCurSel(), 0);
  // Mode 2 is sheet mode. The refill switches the box over by itself, and the two mode buttons and
  // the hidden type list must agree with it.
  EXPECT_EQ(f.box.GetMode(), 2);
  EXPECT_TRUE(Checked(&f.box, 3351));
  EXPECT_FALSE(Checked(&f.box, 3350));
  EXPECT_FALSE(f.box.GetDlgItem(3005)->IsWindowVisible());
  EXPECT_EQ(f.box.GetCurrentSheetSize(), (BlankSizeDialog::SheetSize{1250, 2500}));
  EXPECT_TRUE(f.log.entries.empty());
  // Reselecting the current sheet announces nothing.
  Choose(&f.box, 3327, 0);
  EXPECT_TRUE(f.log.entries.empty());
  // A list without it leaves no selection.
  f.box.SetSheetSizes({{500, 500}});
  EXPECT_EQ(static_cast<CComboBox*>(f.box.GetDlgItem(3327))->GetCurSel(), -1);
}

TEST(BlankSizeDialog, TextsAndRelays) {
  PaneEnvironment env;
  BlankFixture f(env);
  // The second area belongs to row 1 of the type list, where it stands in brackets after the name
  // of the type.
  f.box.SetBlankAreas(1.5, 2.25);
  auto* types = static_cast<CComboBox*>(f.box.GetDlgItem(3005));
  CString text;
  types->GetLBText(1, text);
  EXPECT_EQ(text, env.Text(3179) + u" (2.25)");
  env.bridge.units->system = 0;
  f.box.SetBlankAreas(1.5, 2.25);
  f.box.SetBlankArea(0.125);
  f.box.SetAreaPercent(12.5);
  EXPECT_EQ(TextOf(&f.box, 3071), env.Text(3161) + u" 0.1250 ");
  EXPECT_EQ(TextOf(&f.box, 3237), CString(u"12.5%"));
  EXPECT_DOUBLE_EQ(f.box.GetAreaPercent(), 12.5);
  // The number is written as given and only the unit follows the system: 1250 becomes "1250.0000
  // ft" under system 0. Under system 1 the lengths of the custom sheet end in "m", while the
  // offset of the bounding box ends in "mm".
  f.box.GetCustomSheetPage()->SetWidth(1250);
  EXPECT_EQ(TextOf(f.box.GetCustomSheetPage(), 3068), CString(u"1250.0000 ft"));
  env.bridge.units->system = 1;
  f.box.GetCustomSheetPage()->SetLength(2.5);
  EXPECT_EQ(TextOf(f.box.GetCustomSheetPage(), 3070), CString(u"2.5000 m"));
  f.box.GetBoundingBoxPage()->SetValue(3);
  EXPECT_EQ(TextOf(f.box.GetBoundingBoxPage(), 3060), CString(u"3.00 mm"));
  // As the page does after refilling the type list.
  types->SetCurSel(0);
  f.log.Clear();

  // Every page event reaches the box's own list, in the order the box declares them.
  Commit(f.box.GetBoundingBoxPage(), 3060, u"4");
  Commit(f.box.GetFlatPatternPage(), 3064, u"2");
  Commit(f.box.GetCustomSheetPage(), 3068, u"1000");
  Commit(f.box.GetCustomSheetPage(), 3070, u"2000");
  Commit(f.box.GetCustomAreaPage(), 3073, u"2.5");
  // Click sends just the notification, so the mark is set beforehand. The box reports the mark it
  // finds, hence PreviewToggled(true), and the later mode changes repeat that true.
  static_cast<CButton*>(f.box.GetDlgItem(3058))->SetCheck(BST_CHECKED);
  Click(&f.box, 3058);
  Commit(&f.box, 3237, u"5");
  f.box.ChooseBlankMode();
  f.box.ChooseSheetMode();
  // Filling the list adds no event. It leaves a row for the choice below, which does announce the
  // sheet.
  f.box.SetSheetSizes({{1, 2}});
  Choose(&f.box, 3327, 0);
  Choose(&f.box, 3005, 0);
  EXPECT_EQ(f.log.entries,
            (Strings{"BoundingBoxOffsetChanged", "FlatPatternOffsetChanged", "CustomBlankWidthChanged",
                     "CustomBlankLengthChanged", "CustomBlankAreaChanged", "PreviewToggled(true)",
                     "AreaPercentChanged", "BlankModeChosen", "PreviewToggled(true)", "SheetModeChosen",
                     "PreviewToggled(true)", "SheetSizeChanged(true)", "PreviewToggled(true)",
                     "BlankSizeTypeChanged"}));
  // Committing "4" also moved the spin value, so the next step counts from 4 and not from the 3
  // written by SetValue.
  EXPECT_DOUBLE_EQ(f.box.GetBoundingBoxPage()->GetSpinValue(), 4.0);
  // The spin moves the offset by its step, writes it and commits it.
  f.log.Clear();
  f.box.GetBoundingBoxPage()->SetSpinStep(0.5);
  NMUPDOWN delta{};
  delta.hdr.hwndFrom = f.box.GetBoundingBoxPage()->GetDlgItem(3061)->GetSafeHwnd();
  delta.hdr.idFrom = 3061;
  delta.hdr.code = UDN_DELTAPOS;
  // A delta of -1 is the up arrow and raises the value: 4 plus the step of 0.5 gives "4.50 mm".
  // The one event shows that the arrow commits the value once.
  delta.iDelta = -1;
  f.box.GetBoundingBoxPage()->SendMessage(WM_NOTIFY, 3061, reinterpret_cast<LPARAM>(&delta));
  EXPECT_EQ(TextOf(f.box.GetBoundingBoxPage(), 3060), CString(u"4.50 mm"));
  EXPECT_EQ(f.log.entries, (Strings{"BoundingBoxOffsetChanged"}));
}

// The getters read the whole text within the field's range, told beside the edit (a leading-number reading
// took "12abc" as 12 and "-" as 0); the unit and "%" the boxes write after a number are allowed.
TEST(BlankSizeDialog, GettersReadTheWholeTypedText) {
  PaneEnvironment env;
  BlankFixture f(env);
  CWnd* percent = f.box.GetDlgItem(3237);
  Weldment::BSizeOffsetPage* offset = f.box.GetBoundingBoxPage();
  CWnd* offsetEdit = offset->GetDlgItem(3060);
  // The refusal checks below look for the name of the field in the notice, so an empty name would
  // make them prove nothing.
  for (CWnd* edit : {percent, offsetEdit}) EXPECT_FALSE(Weldment::FieldNameOf(edit).IsEmpty());
  panetest::ExpectTypedTextsRefused(env, percent, Weldment::FieldNameOf(percent), [&] { return f.box.GetAreaPercent(); });
  panetest::ExpectTypedTextsRefused(env, offsetEdit, Weldment::FieldNameOf(offsetEdit), [&] { return offset->GetValue(); });
  const struct {
    CWnd* edit;
    const char16_t* text;
    double read;
  } cases[] = {{percent, u"12.5%", 12.5}, {percent, u" 100 ", 100.0}, {percent, u"100.5", -1.0},
               {offsetEdit, u"3.5 mm", 3.5}, {offsetEdit, u"0", 0.0}, {offsetEdit, u"3.5 in", -1.0}};
  for (const auto& c : cases) {
    c.edit->SetWindowText(c.text);
    // Cleared before each read, so that the count belongs to this text alone. A refused text gives
    // -1 and exactly one notice; a good one gives none.
    env.bridge.engine->notifications.clear();
    EXPECT_DOUBLE_EQ(c.edit == percent ? f.box.GetAreaPercent() : offset->GetValue(), c.read) << CString(c.text).ToUtf8();
    EXPECT_EQ(env.bridge.engine->notifications.size(), c.read < 0 ? 1u : 0u) << CString(c.text).ToUtf8();
  }
  // The page narrows the range to its template's units.
  offsetEdit->SetWindowText(u"150");
  // The caller may pass a tighter range than the field has by itself: 150 lies above 100, so the
  // answer is -1, as for a text that is not a number.
  EXPECT_DOUBLE_EQ(offset->GetValue(mvuNumberRange{0.0, 100.0}), -1.0);
  // A refused commit leaves the spin where it was.
  const double spin = offset->GetSpinValue();
  offsetEdit->SetWindowText(u"12abc");
  offset->SendMessage(WM_COMMAND, MAKEWPARAM(3060, EN_KILLFOCUS), reinterpret_cast<LPARAM>(offsetEdit->GetSafeHwnd()));
  // If the refused text still moved the spin, the next arrow click would start from a number the
  // page never accepted.
  EXPECT_DOUBLE_EQ(offset->GetSpinValue(), spin);
}

TEST(BBoxNestingDialog, DistancesReadTheWholeTypedText) {
  PaneEnvironment env;
  NestingFixture f(env);
  CWnd* first = f.box.GetDlgItem(3341);
  CWnd* second = f.box.GetDlgItem(3343);
  panetest::ExpectTypedTextsRefused(env, first, Weldment::FieldNameOf(first), [&] { return f.box.GetFirstDistance(); });
  panetest::ExpectTypedTextsRefused(env, second, Weldment::FieldNameOf(second), [&] { return f.box.GetSecondDistance(); });
  f.box.SetFirstDistance(7.25);
  EXPECT_DOUBLE_EQ(f.box.GetFirstDistance(), 7.25);
  second->SetWindowText(u"2,5");
  EXPECT_DOUBLE_EQ(f.box.GetSecondDistance(), 2.5) << "the other decimal mark, as the unit system reads it";
}

// Each row starts from one option, clicks one control and checks the stored option, the events and
// all four marks. The group button 3446 is marked together with option 0 or 1 and cleared under
// option 2. Clicking the group under option 2 goes to option 0 and raises the group event, not
// Option0Chosen.
TEST(BBoxNestingDialog, OptionsTable) {
  PaneEnvironment env;
  struct Case {
    int from;
    int click;
    int storedAfter;
    Strings events;
    std::array<bool, 4> marks;  // 3446..3449
  };
  const Case cases[] = {
      {2, 3446, 0, {"OptionGroupChosen"}, {true, true, false, false}},
      {0, 3446, 0, {}, {true, true, false, false}},
      // Marks follow the stored option: under option 1 the group click shows option 1.
      {1, 3446, 1, {}, {true, false, true, false}},
      {1, 3447, 0, {"Option0Chosen"}, {true, true, false, false}},
      {0, 3447, 0, {}, {true, true, false, false}},
      {2, 3448, 1, {"Option1Chosen"}, {true, false, true, false}},
      {1, 3448, 1, {}, {true, false, true, false}},
      {0, 3449, 2, {"Option2Chosen"}, {false, false, false, true}},
      {2, 3449, 2, {}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " click " + std::to_string(c.click));
    NestingFixture f(env);
    // A new box starts at option 2, so just the other two starting points need a click. The log is
    // cleared afterwards, because these clicks announce themselves.
    if (c.from == 0) Click(&f.box, 3447);
    if (c.from == 1) Click(&f.box, 3448);
    f.log.Clear();
    Click(&f.box, c.click);
    EXPECT_EQ(f.box.GetOption(), c.storedAfter);
    EXPECT_EQ(f.log.entries, c.events);
    // The four buttons have consecutive ids, so mark i belongs to control 3446 + i.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Checked(&f.box, 3446 + i), c.marks[static_cast<size_t>(i)]) << 3446 + i;
  }
  NestingFixture f(env);
  // SetOption moves the marks but not the stored option. A value out of range, such as 5, shows
  // option 2; after SetOption(1) the mark is on 3448 while GetOption still answers 2. No event is
  // raised.
  f.box.SetOption(5);
  EXPECT_FALSE(Checked(&f.box, 3446));
  EXPECT_TRUE(Checked(&f.box, 3449));
  f.box.SetOption(1);
  EXPECT_TRUE(Checked(&f.box, 3448));
  EXPECT_EQ(f.box.GetOption(), 2);
  EXPECT_TRUE(f.log.entries.empty());
}

TEST(BBoxNestingDialog, ResultsDistancesAndFocus) {
  PaneEnvironment env;
  NestingFixture f(env);
  // The number on the last sheet is added in brackets when it is not 0. With no parts per sheet,
  // text 3374 stands in place of the number.
  f.box.SetPartsPerSheetText(12, 3);
  EXPECT_EQ(TextOf(&f.box, 3345), env.Text(3367) + u"12  (" + env.Text(3376) + u"3)");
  f.box.SetPartsPerSheetText(12, 0);
  EXPECT_EQ(TextOf(&f.box, 3345), env.Text(3367) + u"12");
  f.box.SetPartsPerSheetText(0, 0);
  EXPECT_EQ(TextOf(&f.box, 3345), env.Text(3367) + u" " + env.Text(3374));
  f.box.SetMaterialUseText(81.256, 12);
  EXPECT_EQ(TextOf(&f.box, 3346), env.Text(3366) + u"81.26 %");
  // A negative second argument replaces the percentage with text 3374, even though 81.256 is a
  // usable number. Otherwise the percentage is rounded to two decimals, giving 81.26.
  f.box.SetMaterialUseText(81.256, -1);
  EXPECT_EQ(TextOf(&f.box, 3346), env.Text(3366) + u" " + env.Text(3374));
  f.box.SetSheetCountText(4);
  EXPECT_EQ(TextOf(&f.box, 3347), env.Text(3368) + u"4");
  f.box.SetSheetCountText(0);
  EXPECT_EQ(TextOf(&f.box, 3347), env.Text(3368) + u" " + env.Text(3374));

  f.box.SetFirstDistance(99.95);
  EXPECT_EQ(TextOf(&f.box, 3341), CString(u"99.95 mm"));
  NMUPDOWN delta{};
  delta.hdr.hwndFrom = f.box.GetDlgItem(3349)->GetSafeHwnd();
  delta.hdr.idFrom = 3349;
  delta.hdr.code = UDN_DELTAPOS;
  delta.iDelta = -1;
  f.box.SendMessage(WM_NOTIFY, 3349, reinterpret_cast<LPARAM>(&delta));
  // One click up from 99.95 ends at 100.00, and the getter must agree with the text on show.
  EXPECT_EQ(TextOf(&f.box, 3341), CString(u"100.00 mm"));
  EXPECT_DOUBLE_EQ(f.box.GetFirstDistance(), 100.0);
  Commit(&f.box, 3343, u"2.5");
  Click(&f.box, 3344);
  // SetFirstDistance is silent, so the one FirstDistanceChanged comes from the arrow. The commit
  // and the button add the other two in the order in which they were used.
  EXPECT_EQ(f.log.entries, (Strings{"FirstDistanceChanged", "SecondDistanceChanged", "PreviewRequested"}));

  struct FocusCase {
    int id;
    bool forward;
    bool backward;
  };
  // With true, both distance edits answer yes; with false, just the second one does. The preview
  // button and the last option answer no either way.
  for (const FocusCase& c : {FocusCase{3341, false, true}, FocusCase{3343, true, true}, FocusCase{3344, false, false},
                             FocusCase{3449, false, false}}) {
    f.box.GetDlgItem(c.id)->SetFocus();
    EXPECT_EQ(f.box.IsFocusAtEnd(false), c.forward) << c.id;
    EXPECT_EQ(f.box.IsFocusAtEnd(true), c.backward) << c.id;
  }
}

namespace {

// A body that draws its nesting pictures as plain PNG files: red for the full sheet, blue for the last.
class PreviewBody : public panetest::NeutralSheetMetalBody {
 public:
  explicit PreviewBody(fs::path folder) : m_folder(std::move(folder)) {}
  // Keeps the frame, so the test can compare it with the picture area, and fills both paths.
  // GetNestingResult hands out the paths only after this has run.
  bool DrawNestingPreview(const RECT& frame) override {
    frames.push_back(frame);
    result.picturePath = Write("full.png", Gdiplus::Color(255, 200, 0, 0));
    result.lastSheetPicturePath = Write("last.png", Gdiplus::Color(255, 0, 0, 200));
    return true;
  }
  Weldment::SheetMetalNestingResult GetNestingResult() override { return result; }
  Weldment::SheetMetalNestingResult result;
  std::vector<RECT> frames;

 private:
  CString Write(const char* name, Gdiplus::Color colour) {
    Gdiplus::Bitmap picture(40, 20, PixelFormat32bppARGB);
    {
      // The inner block ends the Graphics object before the picture is saved, so the drawing is
      // finished by the time the file is written.
      Gdiplus::Graphics g(&picture);
      Gdiplus::SolidBrush brush(colour);
      g.FillRectangle(&brush, 0, 0, 40, 20);
    }
    const CString path = CString::FromUtf8((m_folder / name).string());
    CLSID png{};
    mvuGetEncoderClsid(u"image/png", &png);
    picture.Save(path.GetString(), &png, nullptr);
    return path;
  }
  fs::path m_folder;
};

// The area is in client coordinates, because GetDC covers the client area. The window has to be
// painted beforehand, so the callers force a redraw first.
COLORREF CentrePixel(HWND window, const CRect& area) {
  HDC dc = ::GetDC(window);
  const COLORREF colour = ::GetPixel(dc, area.CenterPoint().x, area.CenterPoint().y);
  ::ReleaseDC(window, dc);
  return colour;
}

}  // namespace

TEST(BBoxNestPreviewDialog, SizesPicturesAndLinks) {
  PaneEnvironment env;
  mvuResourceScope scope(env.module);
  // The process id in the name keeps test runs that go on at the same time from overwriting or
  // deleting each other's pictures.
  const fs::path folder = fs::temp_directory_path() / ("nestpreview_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* what;
    double longer;
    double shorter;
    int lastParts;
    bool pictures;
  };
  const Case cases[] = {
      {"full and last sheet", 2500, 1250, 3, true},
      {"square sheet, no last sheet", 1500, 1500, 0, true},
      {"pictures missing", 2000, 1000, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewBody body(folder);
    body.result.partsPerSheet = 12;
    body.result.partsOnLastSheet = c.lastParts;
    BBoxNestPreviewDialog dialog(&body, 800, 1200, c.longer, c.shorter);
    // The steps are registered before DoModal, because that call does not return until the dialog
    // is closed. They refer to the locals of this loop pass, which live until then.
    ModalRunner::Expect([&](ModalContext& ctx) {
      HWND window = ctx.Window();
      // left = 100, top = 100, h = 640, w = 1000, m = (576 / S + 900 / L) / 2.
      const double m = (0.9 * 640 / c.shorter + 0.9 * 1000 / c.longer) / 2;
      const int width = static_cast<int>(100 + c.longer * m + 100) - 100;
      const int height = static_cast<int>(100 + c.shorter * m + 64) - 100;
      CRect r;
      ::GetWindowRect(window, &r);
      EXPECT_EQ(r.Width(), width);
      EXPECT_EQ(r.Height(), height);
      EXPECT_NEAR(dialog.GetAspectRatio(), static_cast<double>(width) / height, 1e-9);
      // Opening the dialog asks for the pictures once. The check uses ASSERT because the next line
      // reads the first frame.
      ASSERT_EQ(body.frames.size(), 1u);
      EXPECT_EQ(CRect(body.frames[0]), dialog.GetPictureArea());
      // With no parts on a last sheet there is no second picture to switch to, so both links are
      // hidden.
      const bool links = c.lastParts > 0;
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(window, 3353)) != FALSE, links);
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(window, 3354)) != FALSE, links);
      if (!c.pictures) {
        fs::remove(folder / "full.png");
        fs::remove(folder / "last.png");
        // Two toggles come back to the full sheet, now with both files gone. The centre of the
        // picture area must then be white.
        dialog.TogglePicture();
        dialog.TogglePicture();
      }
      ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      const COLORREF full = CentrePixel(window, dialog.GetPictureArea());
      EXPECT_EQ(full, c.pictures ? RGB(200, 0, 0) : RGB(255, 255, 255));
      if (links && c.pictures) {
        ::SendMessageW(window, WM_USER + 109, 0, 0);
        // The message switches to the last sheet. Link 3353 can then be used and 3354 cannot, and
        // the blue picture takes the place of the red one.
        EXPECT_FALSE(dialog.ShowsFullSheet());
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, 3353)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, 3354)));
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(CentrePixel(window, dialog.GetPictureArea()), RGB(0, 0, 200));
      }
      // Resizing keeps the proportions: a side edge sets the height, the bottom edge the width.
      RECT drag{r.left, r.top, r.right + 100, r.bottom};
      ::SendMessageW(window, WM_SIZING, 2 /* right edge */, reinterpret_cast<LPARAM>(&drag));
      // Whole pixels cannot hit the ratio exactly, hence the tolerance. At 1126 x 577 the ratio is
      // about 1.95, so a width of 1226 needs a height of about 628. The bottom edge stays, so the
      // top one moves.
      EXPECT_NEAR(static_cast<double>(drag.right - drag.left) / (drag.bottom - drag.top), dialog.GetAspectRatio(), 0.02);
      EXPECT_EQ(drag.bottom, r.bottom);
      drag = RECT{r.left, r.top, r.right, r.bottom + 50};
      ::SendMessageW(window, WM_SIZING, 6 /* bottom edge */, reinterpret_cast<LPARAM>(&drag));
      EXPECT_NEAR(static_cast<double>(drag.right - drag.left) / (drag.bottom - drag.top), dialog.GetAspectRatio(), 0.02);
      // Pulling the bottom edge by 50 makes the window wider as well. The left edge stays, so the
      // extra width goes to the right.
      EXPECT_EQ(drag.left, r.left);
      ctx.Click(IDOK);
      ctx.Click(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
  fs::remove_all(folder);
}

}  // namespace sheet_metal_boxes_test
