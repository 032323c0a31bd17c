// The block, plate and cylinder pages: the specific-size switch, the plate thickness list and warning, the
// cylinder's modes and commits, and the block page's margin notifications.
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "mvcDPIScaling.h"
#include "mvcStatic.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace stock_shape_pages_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::StockDialog;

namespace {

// Hosts a StockDialog with types 1, 2 and 3, which are the block, plate and cylinder pages, and
// starts on the block. The log is attached after the setup, so it holds just what a test causes.
struct PagesFixture {
  explicit PagesFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 320, 560);
    box.ShowWindow(SW_SHOW);
    box.SetStockTypes({1, 2, 3});
    box.SelectStockType(1);
    log.Watch(box.SpecificSizeToggled, "SpecificSizeToggled");
    log.Watch(box.PlateThicknessChanged, "PlateThicknessChanged");
    log.Watch(box.DiameterChanged, "DiameterChanged");
    log.Watch(box.LengthChanged, "LengthChanged");
    log.Watch(box.RadialMarginChanged, "RadialMarginChanged");
    log.Watch(box.EndMarginAChanged, "EndMarginAChanged");
    log.Watch(box.EndMarginBChanged, "EndMarginBChanged");
  }
  // Closes the window while box and log are still alive, since members are destroyed after this
  // body has run.
  ~PagesFixture() { box.DestroyWindow(); }
  StockDialog box;
  EventLog log;
};

// Returns a copy of the text at the time of the call, so a handler can keep what a control showed
// while an event was being raised.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

}  // namespace

TEST(StockBoxPage, CheckBoxClickSwitchesTheSubDialogThenRaises) {
  PaneEnvironment env;
  PagesFixture f(env);
  for (int type : {1, 2}) {
    f.box.SelectStockType(type);
    // Both arms are cast to the shared base because the conditional operator needs one common type
    // for the two page classes.
    Weldment::StockBoxPage* page = type == 1 ? static_cast<Weldment::StockBoxPage*>(f.box.GetBlockPage())
                                             : static_cast<Weldment::StockBoxPage*>(f.box.GetPlatePage());
    const int check = type == 1 ? 3094 : 3355;
    EXPECT_EQ(page->GetCurrentSubDialog(), page->GetOffsetDialog());
    // Selecting the page is setup; clearing here keeps the log to the two clicks that follow.
    f.log.Clear();
    TestInput::Click(page->GetDlgItem(check)->GetSafeHwnd());
    EXPECT_EQ(page->GetCurrentSubDialog(), page->GetSpecificSizeDialog());
    EXPECT_TRUE(page->GetSpecificSizeDialog()->IsWindowVisible());
    EXPECT_FALSE(page->GetOffsetDialog()->IsWindowVisible());
    TestInput::Click(page->GetDlgItem(check)->GetSafeHwnd());
    EXPECT_EQ(page->GetCurrentSubDialog(), page->GetOffsetDialog());
    // The event carries the new state of the check box: 1 when the specific size opens, 0 when the
    // offsets return. Both pages behave alike, though their check boxes have different ids.
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"SpecificSizeToggled(1)", "SpecificSizeToggled(0)"})) << type;
  }
  // The owner's switch raises nothing.
  f.box.SelectStockType(1);
  f.log.Clear();
  // Setting the state from outside swaps the sub-dialog just as a click does, but without an
  // event, so an owner can call it without being called back.
  f.box.SetSpecificSize(true, true);
  EXPECT_EQ(f.box.GetBlockPage()->GetCurrentSubDialog(), f.box.GetBlockPage()->GetSpecificSizeDialog());
  EXPECT_TRUE(f.log.entries.empty());
}

TEST(StockBodyPlateDialog, ThicknessListSelectionAndLookup) {
  PaneEnvironment env;
  PagesFixture f(env);
  Weldment::StockBodyPlateDialog* plate = f.box.GetPlatePage();
  auto* list = static_cast<CComboBox*>(plate->GetDlgItem(3078));
  // The ids are in no order on purpose: the list keeps the order given, so index 2 shows 6.35 and
  // has id 4. Selection and lookup go by id, not by index or thickness.
  plate->SetThicknesses({{7, 12.5}, {9, 20}, {4, 6.35}});
  ASSERT_EQ(list->GetCount(), 3);
  CString text;
  list->GetLBText(0, text);
  EXPECT_EQ(text, CString(u"12.50"));
  list->GetLBText(2, text);
  EXPECT_EQ(text, CString(u"6.35"));
  EXPECT_EQ(plate->GetSelectedPlateId(), 7) << "the first is selected";
  plate->SelectThickness(4);
  EXPECT_EQ(plate->GetSelectedPlateId(), 4);
  plate->SelectThickness(99);
  EXPECT_EQ(plate->GetSelectedPlateId(), 4) << "an unknown id keeps the selection";
  // The lookup does not depend on the selection: id 9 gives 20 while id 4 is selected. An id that
  // is not in the list gives 0.
  EXPECT_DOUBLE_EQ(f.box.GetPlateThickness(9), 20);
  EXPECT_DOUBLE_EQ(f.box.GetPlateThickness(99), 0);
  // A refill replaces the earlier plates and selects its first entry, even though id 4 was
  // selected before.
  plate->SetThicknesses({{3, 1.0}});
  EXPECT_EQ(plate->GetSelectedPlateId(), 3);
  // Clearing empties the plates behind the list too: the selected id becomes -1, and the thickness
  // of id 3, found a moment ago, is 0.
  f.box.ClearLists();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(plate->GetSelectedPlateId(), -1);
  EXPECT_DOUBLE_EQ(f.box.GetPlateThickness(3), 0);
  EXPECT_TRUE(f.log.entries.empty());
}

TEST(StockBodyPlateDialog, SelectionAndEnterRaiseThicknessChanged) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(2);
  Weldment::StockBodyPlateDialog* plate = f.box.GetPlatePage();
  plate->SetThicknesses({{7, 12.5}, {9, 20}});
  auto* list = static_cast<CComboBox*>(plate->GetDlgItem(3078));
  // SetCurSel sends no notification to the parent, so the selection message has to be sent by
  // hand.
  list->SetCurSel(1);
  plate->SendMessage(WM_COMMAND, MAKEWPARAM(3078, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
  // Enter raises again although the selection has not moved since the last message. The thickness
  // list does not filter repeats as the cylinder's edits do.
  plate->SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"PlateThicknessChanged", "PlateThicknessChanged"}));
}

TEST(StockBodyPlateDialog, WarningTooltipAndLongThicknessText) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(2);
  Weldment::StockBodyPlateDialog* plate = f.box.GetPlatePage();
  // The first argument shows or hides the picture. The second picks its tooltip: 3188 for true,
  // 3191 for false.
  plate->ShowThicknessWarning(true, true);
  EXPECT_TRUE(plate->GetWarning().IsWindowVisible());
  EXPECT_EQ(plate->GetWarning().GetToolTipText(), env.Text(3188));
  plate->ShowThicknessWarning(true, false);
  EXPECT_EQ(plate->GetWarning().GetToolTipText(), env.Text(3191));
  plate->ShowThicknessWarning(false, false);
  EXPECT_FALSE(plate->GetWarning().IsWindowVisible());
  // A long body thickness text is cut so that the picture stays inside the page.
  static_cast<mvcStatic*>(plate->GetDlgItem(3121))->SetText(u"The thickness of the body that is being costed: ");
  // Writing the thickness lengthens the label and lays the row out anew, so the rectangles must be
  // read after this call.
  plate->SetBodyThickness(12.5);
  CRect client;
  plate->GetClientRect(&client);
  const CRect label = Weldment::ItemRect(plate, 3121), picture = Weldment::ItemRect(plate, 3122);
  const int g = mvcScaleX(5);
  // The label gives up two gaps and a width equal to its own height, which is the room kept for
  // the picture. For a client width of 300, a gap of 5 and a height of 16 the label is 300 - 10 -
  // 16 = 274 wide.
  EXPECT_EQ(label.Width(), client.Width() - 2 * g - label.Height());
  EXPECT_EQ(picture.left, label.right + g);
  EXPECT_LE(picture.left, client.right);
}

TEST(StockBodyCylinderDialog, SpecificSizeShowsTheSizeEditsAndKeepsEndMargins) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(3);
  Weldment::StockBodyCylinderDialog* cylinder = f.box.GetCylinderPage();
  auto visible = [&](int id) { return cylinder->GetDlgItem(id)->IsWindowVisible() != FALSE; };
  // These controls show with the specific size and the next group without it. The end margin
  // controls 3196 to 3199 belong to neither and stay visible in both states.
  const int specificOnly[] = {3192, 3193, 3202, 3203, 3201};
  const int marginOnly[] = {3190, 3191, 3200, 3194, 3195};
  for (bool ticked : {false, true}) {
    // The first pass checks the page as it opens and the second after one click, so the log holds
    // a single event at the end.
    if (ticked) TestInput::Click(cylinder->GetDlgItem(3186)->GetSafeHwnd());
    for (int id : specificOnly) EXPECT_EQ(visible(id), ticked) << id;
    for (int id : marginOnly) EXPECT_EQ(visible(id), !ticked) << id;
    for (int id : {3196, 3197, 3198, 3199}) EXPECT_TRUE(visible(id)) << id;
  }
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"SpecificSizeToggled(1)"});
  // The owner disables the end margins while the size is specific.
  f.box.SetSpecificSize(true, false);
  EXPECT_FALSE(cylinder->GetDlgItem(3197)->IsWindowEnabled());
  EXPECT_FALSE(cylinder->GetDlgItem(3199)->IsWindowEnabled());
  // The second argument is false in both calls, so the first one decides here: with a specific
  // size the end margins close, without it they open again.
  f.box.SetSpecificSize(false, false);
  EXPECT_TRUE(cylinder->GetDlgItem(3199)->IsWindowEnabled());
}

TEST(StockBodyCylinderDialog, EnterInTheDiameterUpdatesTextsBeforeRaising) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(3);
  Weldment::StockBodyCylinderDialog* cylinder = f.box.GetCylinderPage();
  // The diameter edit 3192 is hidden until the specific size is ticked, so this click has to come
  // before the focus is set to it.
  TestInput::Click(cylinder->GetDlgItem(3186)->GetSafeHwnd());
  f.box.SetCylinderDiameter(40);
  // Reads the page from inside the event. Reading after the key press could not tell whether the
  // texts were rewritten before or after the event was raised.
  struct Probe {
    Weldment::StockBodyCylinderDialog* page = nullptr;
    CString edit, result, editTip, resultTip;
    void OnDiameter() {
      edit = TextOf(page, 3192);
      result = TextOf(page, 3190);
      page->GetToolTip().GetText(editTip, page->GetDlgItem(3192));
      page->GetToolTip().GetText(resultTip, page->GetDlgItem(3190));
    }
  } probe;
  probe.page = cylinder;
  f.box.DiameterChanged += std::make_pair(&probe, &Probe::OnDiameter);
  // Drops the entry made by the click on the check box.
  f.log.Clear();
  HWND edit = cylinder->GetDlgItem(3192)->GetSafeHwnd();
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  // The whole text has been selected, so the typed digits replace the old diameter instead of
  // being inserted into it.
  TestInput::TypeText(u"42.5");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(probe.edit, CString(u"42.50 mm"));
  EXPECT_EQ(probe.result, CString(u"42.50 mm"));
  // The edit and the result text show two decimals, while their tooltips give the same value with
  // nine.
  EXPECT_EQ(probe.editTip, CString(u"42.500000000 mm"));
  EXPECT_EQ(probe.resultTip, CString(u"42.500000000 mm"));
  // Leaving the edit afterwards commits nothing more.
  ::SetFocus(cylinder->GetDlgItem(3193)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"DiameterChanged"});
}

TEST(StockBodyCylinderDialog, CommitTable) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(3);
  Weldment::StockBodyCylinderDialog* cylinder = f.box.GetCylinderPage();
  const struct {
    int edit;
    const char* event;
  } cases[] = {{3192, "DiameterChanged"},
               {3193, "LengthChanged"},
               {3195, "RadialMarginChanged"},
               {3199, "EndMarginAChanged"},
               {3197, "EndMarginBChanged"}};
  // The value grows by 1 before each use, from 4.25 in the first row to 8.25 in the last. It thus
  // differs from the typed 7, and the commit counts as a change.
  double carried = 3.25;
  for (const auto& c : cases) {
    HWND edit = cylinder->GetDlgItem(c.edit)->GetSafeHwnd();
    f.log.Clear();
    ::SetWindowTextW(edit, u"7");
    // The first focus loss commits the new text; the second finds it unchanged and raises nothing,
    // so one event is expected for the pair.
    cylinder->SendMessage(WM_COMMAND, MAKEWPARAM(c.edit, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    cylinder->SendMessage(WM_COMMAND, MAKEWPARAM(c.edit, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(f.log.entries, std::vector<std::string>{c.event}) << c.edit;
    f.log.Clear();
    carried += 1;
    // Here the first parameter points to the value and the second is the window object, not its
    // handle. Passing the address of a local is fine because SendMessage returns after the handler
    // is done.
    cylinder->SendMessage(WM_USER + 100, reinterpret_cast<WPARAM>(&carried),
                          reinterpret_cast<LPARAM>(cylinder->GetDlgItem(c.edit)));
    EXPECT_EQ(f.log.entries, std::vector<std::string>{c.event}) << c.edit;
  }
}

// The cylinder's sizes and margins read the whole text (a leading-number reading took "12abc" as 12).
TEST(StockBodyCylinderDialog, GetValueReadsTheWholeTypedText) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(3);
  Weldment::StockBodyCylinderDialog* cylinder = f.box.GetCylinderPage();
  for (int id : {3192, 3193, 3195, 3199, 3197}) {
    CWnd* edit = cylinder->GetDlgItem(id);
    // The reader is passed as a function, so the helper can ask the page for the value itself.
    panetest::ExpectTypedTextsRefused(env, edit, Weldment::FieldNameOf(edit), [&] { return cylinder->GetValue(id); });
    // The unit after the number belongs to the accepted form; it is the text the page writes
    // itself.
    edit->SetWindowText(u"42.50 mm");
    EXPECT_DOUBLE_EQ(cylinder->GetValue(id), 42.5) << id;
  }
}

TEST(StockBodyBlockDialog, MarginNotificationAnchorsAtTheEditOfItsKind) {
  PaneEnvironment env;
  PagesFixture f(env);
  Weldment::StockBodyBlockDialog* block = f.box.GetBlockPage();
  // The index is the kind. Even kinds are the edits that raise MarginsAChanged in the size
  // dialogs, odd kinds those that raise MarginsBChanged.
  const int edits[6] = {3163, 3162, 3167, 3166, 3175, 3174};
  // The loop goes one step past both ends of the table: -1 and 6 have no edit, yet a notification
  // still appears, at the point 0, 0.
  for (int kind = -1; kind <= 6; ++kind) {
    // Emptied for each kind so that the size check below means one notification per call.
    env.bridge.engine->notifications.clear();
    block->ShowMarginNotification(kind);
    ASSERT_EQ(env.bridge.engine->notifications.size(), 1u) << kind;
    const panetest::Notification& n = env.bridge.engine->notifications[0];
    POINT expected{0, 0};
    if (kind >= 0 && kind < 6) {
      CRect r;
      // The anchor is the edit's upper left corner in screen coordinates, as GetWindowRect returns
      // them.
      block->GetSpecificSizeDialog()->GetDlgItem(edits[kind])->GetWindowRect(&r);
      expected = POINT{r.left, r.top};
    }
    EXPECT_EQ(n.point.x, expected.x) << kind;
    EXPECT_EQ(n.point.y, expected.y) << kind;
    EXPECT_EQ(n.text, env.Text(3192));
    EXPECT_TRUE(n.second.IsEmpty());
  }
}

// The user opens the thickness list and picks the second plate.
TEST(StockBodyPlateDialog, PickingAThicknessRaisesOnce) {
  PaneEnvironment env;
  PagesFixture f(env);
  f.box.SelectStockType(2);
  Weldment::StockBodyPlateDialog* plate = f.box.GetPlatePage();
  plate->SetThicknesses({{7, 12.5}, {9, 20}});
  HWND list = plate->GetDlgItem(3078)->GetSafeHwnd();
  ::SetFocus(list);
  // With the focus on the combo box, the down key moves from the first plate, which SetThicknesses
  // selected, to the second, id 9. Windows itself sends the selection message here.
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(plate->GetSelectedPlateId(), 9);
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"PlateThicknessChanged"});
}

}  // namespace stock_shape_pages_test
