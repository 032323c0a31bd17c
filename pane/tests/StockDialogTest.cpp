// The stock section: its pages and page map, the stock type list, the preview check box, the additive
// page switch, the owner's value operations and the stacking of its controls.
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "mvcDPIScaling.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "CDPIHelper_c.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace stock_dialog_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::StockDialog;

namespace {

// Tests a StockDialog as its owner and its user see it: the owner fills the type list, selects a
// type and sets values, and the user picks from the list or clicks the preview. StockBox creates
// and shows the box without any stock types, then watches its events, so each test fills the list
// itself where it needs one. The selected type decides the current page, and the additive page can
// take its place. Owner calls are expected to leave the log empty, while user input adds entries.
// The layout tests read window rectangles back in the box's client coordinates.
struct StockBox {
  explicit StockBox(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 400);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.StockTypeChanged, "StockTypeChanged");
    log.Watch(box.PreviewToggled, "PreviewToggled");
    log.Watch(box.SpecificSizeToggled, "SpecificSizeToggled");
    log.Watch(box.SizeValuesChanged, "SizeValuesChanged");
    log.Watch(box.MarginsAChanged, "MarginsAChanged");
    log.Watch(box.MarginsBChanged, "MarginsBChanged");
    log.Watch(box.PlateThicknessChanged, "PlateThicknessChanged");
    log.Watch(box.DiameterChanged, "DiameterChanged");
    log.Watch(box.LengthChanged, "LengthChanged");
    log.Watch(box.RadialMarginChanged, "RadialMarginChanged");
    log.Watch(box.EndMarginAChanged, "EndMarginAChanged");
    log.Watch(box.EndMarginBChanged, "EndMarginBChanged");
  }
  // The handle is checked first, so a box whose window was not created or is already gone is not
  // destroyed again.
  ~StockBox() {
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
  CWnd* Item(int id) const { return box.GetDlgItem(id); }
  // The cast is unchecked and relies on 3077 being the stock type list.
  CComboBox* List() const { return static_cast<CComboBox*>(box.GetDlgItem(3077)); }
  bool PreviewChecked() const { return box.IsPreviewChecked(); }

  StockDialog box;
  EventLog log;
};

}  // namespace

TEST(StockDialog, InitMakesSixPagesWithTheBlockPageCurrent) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  ASSERT_NE(box.GetBlockPage(), nullptr);
  ASSERT_NE(box.GetPlatePage(), nullptr);
  ASSERT_NE(box.GetCylinderPage(), nullptr);
  ASSERT_NE(box.GetCustomPage(), nullptr);
  ASSERT_NE(box.GetWeldmentPage(), nullptr);
  ASSERT_NE(box.GetAdditivePage(), nullptr);
  // Keys are the stock type values passed to SelectStockType. The additive page is missing from
  // the map on purpose of the lookup: no type leads to it, only ShowAdditivePage does.
  const std::map<int, Weldment::PanePage*> expected = {{1, box.GetBlockPage()},   {2, box.GetPlatePage()},
                                                       {3, box.GetCylinderPage()}, {4, box.GetWeldmentPage()},
                                                       {5, box.GetCustomPage()}};
  EXPECT_EQ(box.GetPageMap(), expected);
  EXPECT_EQ(box.GetCurrentPage(), box.GetBlockPage());
  EXPECT_TRUE(box.GetBlockPage()->IsWindowVisible());
  for (CWnd* page : {static_cast<CWnd*>(box.GetPlatePage()), static_cast<CWnd*>(box.GetCylinderPage()),
                     static_cast<CWnd*>(box.GetCustomPage()), static_cast<CWnd*>(box.GetWeldmentPage()),
                     static_cast<CWnd*>(box.GetAdditivePage())})
    EXPECT_FALSE(page->IsWindowVisible());
  CString title;
  box.GetWindowText(title);
  EXPECT_EQ(title, env.Text(3182));
  EXPECT_FALSE(stock.Item(3077)->IsWindowEnabled()) << "disabled until the owner fills it";
}

TEST(StockDialog, StockTypeTextsByValue) {
  PaneEnvironment env;
  StockBox stock(env);
  // The values are unsorted and include 9, which has no text, to show that the list keeps the
  // given order and still adds an entry, with an empty text, for an unknown type.
  stock.box.SetStockTypes({5, 1, 9, 3});
  CComboBox* list = stock.List();
  ASSERT_EQ(list->GetCount(), 4);
  const struct {
    int data;
    CString text;
  } expected[] = {{5, env.Text(3342)}, {1, env.Text(3184)}, {9, CString()}, {3, env.Text(3343)}};
  for (int i = 0; i < 4; ++i) {
    CString text;
    list->GetLBText(i, text);
    EXPECT_EQ(text, expected[i].text) << i;
    // The item data carries the type value, so a row can be traced back to its type whatever its
    // position: row 0 holds 5 here.
    EXPECT_EQ(static_cast<int>(list->GetItemData(i)), expected[i].data) << i;
  }
  EXPECT_TRUE(list->IsWindowEnabled());
}

TEST(StockDialog, SelectStockTypeEnablesPagesAndTicksThePreviewOnce) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  box.SetStockTypes({1, 2, 3});
  // With -1 no type is selected: the pages and the preview box are disabled, and the tick that
  // comes with the first real type is not used up.
  box.SelectStockType(-1);
  EXPECT_FALSE(box.GetBlockPage()->IsWindowEnabled());
  EXPECT_FALSE(stock.Item(3088)->IsWindowEnabled());
  EXPECT_FALSE(box.GetWeldmentPage()->GetDlgItem(3310)->IsWindowEnabled());
  EXPECT_FALSE(box.IsPreviewChecked());

  box.SelectStockType(2);
  // The block page is enabled although type 2 makes the plate page current, so enabling is not
  // limited to the page on show.
  EXPECT_TRUE(box.GetBlockPage()->IsWindowEnabled());
  EXPECT_TRUE(stock.Item(3088)->IsWindowEnabled());
  EXPECT_TRUE(box.GetWeldmentPage()->GetDlgItem(3310)->IsWindowEnabled());
  EXPECT_TRUE(box.IsPreviewChecked());
  EXPECT_EQ(box.GetCurrentPage(), box.GetPlatePage());

  // Clears the tick as a user might, but SetCheck sends no click notification, so the log stays
  // empty.
  static_cast<CButton*>(stock.Item(3088))->SetCheck(BST_UNCHECKED);
  box.SelectStockType(3);
  EXPECT_FALSE(box.IsPreviewChecked()) << "only the first real type ticks it";
  EXPECT_EQ(box.GetCurrentPage(), box.GetCylinderPage());
  EXPECT_TRUE(stock.log.entries.empty()) << "programmatic changes raise nothing";
}

TEST(StockDialog, TypeNotOfferedKeepsThePageAndLeavesNoSelection) {
  PaneEnvironment env;
  StockBox stock(env);
  stock.box.SetStockTypes({1, 3});
  stock.box.SelectStockType(3);
  // Type 2 has a page in the map but is not in the offered list. The list ends without a
  // selection, and the cylinder page from the call before stays current.
  stock.box.SelectStockType(2);
  EXPECT_EQ(stock.List()->GetCurSel(), -1);
  EXPECT_EQ(stock.box.GetCurrentPage(), stock.box.GetCylinderPage());
  EXPECT_TRUE(stock.log.entries.empty());
}

TEST(StockDialog, UserSelectionSwitchesThePageThenRaises) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  box.SetStockTypes({1, 2, 3});
  box.SelectStockType(1);
  // The listener sees the new page already current.
  struct Probe {
    StockDialog* box = nullptr;
    CWnd* seen = nullptr;
    // Records the page at the moment of the event; reading it after SendMessage returns could not
    // tell whether the switch came before or after the raise.
    void OnChanged() { seen = box->GetCurrentPage(); }
  } probe;
  probe.box = &box;
  box.StockTypeChanged += std::make_pair(&probe, &Probe::OnChanged);
  CComboBox* list = stock.List();
  // SetCurSel does not notify the parent, so the test sends CBN_SELCHANGE itself. Index 2 counts
  // from zero and is the third offered type, 3, the cylinder.
  list->SetCurSel(2);
  box.SendMessage(WM_COMMAND, MAKEWPARAM(3077, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
  EXPECT_EQ(probe.seen, box.GetCylinderPage());
  EXPECT_EQ(stock.log.entries, std::vector<std::string>{"StockTypeChanged"});
}

TEST(StockDialog, PreviewClickRaisesWithItsState) {
  PaneEnvironment env;
  StockBox stock(env);
  // No type has been selected yet, so the box starts unticked: the first click raises 1 and the
  // second 0.
  TestInput::Click(stock.Item(3088)->GetSafeHwnd());
  TestInput::Click(stock.Item(3088)->GetSafeHwnd());
  EXPECT_EQ(stock.log.entries, (std::vector<std::string>{"PreviewToggled(1)", "PreviewToggled(0)"}));
}

TEST(StockDialog, AdditivePageReplacesTheBlockPageAndTheTitle) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  box.SetStockTypes({1, 2});
  box.SelectStockType(1);
  box.ShowAdditivePage(true);
  CString title;
  box.GetWindowText(title);
  EXPECT_EQ(title, env.Text(3328));
  EXPECT_EQ(box.GetCurrentPage(), box.GetAdditivePage());
  EXPECT_TRUE(box.IsAdditivePageShown());
  // The label, the list and the preview box all give way to the additive page.
  for (int id : {3091, 3077, 3088}) EXPECT_FALSE(stock.Item(id)->IsWindowVisible()) << id;
  // The page starts right below the header.
  CRect page;
  box.GetAdditivePage()->GetWindowRect(&page);
  box.ScreenToClient(&page);
  // The hidden label and list take up no room, so only one scaled gap separates the page from the
  // header.
  EXPECT_EQ(page.top, box.GetHeaderHeight() + mvcScaleX(5));

  box.ShowAdditivePage(false);
  EXPECT_EQ(box.GetCurrentPage(), box.GetBlockPage());
  box.GetWindowText(title);
  EXPECT_EQ(title, env.Text(3182));

  // With the plate page current only the title changes.
  box.SelectStockType(2);
  box.ShowAdditivePage(true);
  box.GetWindowText(title);
  EXPECT_EQ(title, env.Text(3328));
  EXPECT_EQ(box.GetCurrentPage(), box.GetAdditivePage());
  box.ShowAdditivePage(false);
  // Leaving the additive page ends on the block page, even though type 2 was the last one
  // selected.
  EXPECT_EQ(box.GetCurrentPage(), box.GetBlockPage());
}

TEST(StockDialog, SetMarginsReachesTheEditsOfTheCurrentPage) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  box.SetStockTypes({1, 3});
  box.SelectStockType(1);
  const double six[6] = {1, 2, 3, 4, 5, 6};
  // The count decides where the values go: six are meant for the block page, three for the
  // cylinder page.
  box.SetMargins(six, 6);
  auto text = [](CWnd* dialog, int id) {
    CString t;
    dialog->GetDlgItem(id)->GetWindowText(t);
    return t;
  };
  Weldment::OffsetDialog* offset = box.GetBlockPage()->GetOffsetDialog();
  Weldment::SpecificSizeDialog* specific = box.GetBlockPage()->GetSpecificSizeDialog();
  // Entry i of the array belongs to row i. Each value must appear in two edits, one in the offset
  // dialog and one in the specific size dialog, and the ids do not follow the order of the array.
  const struct {
    int offsetEdit, sizeEdit;
    const char16_t* shown;
  } cases[] = {{3188, 3163, u"1.00 mm"}, {3182, 3162, u"2.00 mm"}, {3189, 3167, u"3.00 mm"},
               {3183, 3166, u"4.00 mm"}, {3190, 3175, u"5.00 mm"}, {3184, 3174, u"6.00 mm"}};
  for (const auto& c : cases) {
    EXPECT_EQ(text(offset, c.offsetEdit), CString(c.shown)) << c.offsetEdit;
    EXPECT_EQ(text(specific, c.sizeEdit), CString(c.shown)) << c.sizeEdit;
  }
  // Six values with the cylinder current write nothing; three always reach the cylinder.
  box.SelectStockType(3);
  const double other[6] = {9, 9, 9, 9, 9, 9};
  box.SetMargins(other, 6);
  EXPECT_EQ(text(offset, 3188), CString(u"1.00 mm"));
  // Still at zero, so the six nines did not spill over into the cylinder page either.
  EXPECT_EQ(text(box.GetCylinderPage(), 3195), CString(u"0.00 mm"));
  const double three[3] = {7, 8, 9};
  // The block page is made current again to show that three values reach the cylinder page even
  // while it is hidden.
  box.SelectStockType(1);
  box.SetMargins(three, 3);
  EXPECT_EQ(text(box.GetCylinderPage(), 3195), CString(u"7.00 mm"));
  // The second value goes to 3199 and the third to 3197, so the order of the ids is not the order
  // of the values.
  EXPECT_EQ(text(box.GetCylinderPage(), 3199), CString(u"8.00 mm"));
  EXPECT_EQ(text(box.GetCylinderPage(), 3197), CString(u"9.00 mm"));
  EXPECT_TRUE(stock.log.entries.empty());
}

TEST(StockDialog, TooSmallNotificationAtTheBlockPage) {
  PaneEnvironment env;
  StockBox stock(env);
  stock.box.ShowTooSmallNotification();
  // Stops the test when there is no notification, as the next line takes the first element by
  // reference.
  ASSERT_EQ(env.bridge.engine->notifications.size(), 1u);
  const panetest::Notification& n = env.bridge.engine->notifications[0];
  CRect page;
  stock.box.GetBlockPage()->GetWindowRect(&page);
  // The point is the top left corner of the block page in screen coordinates, as GetWindowRect
  // returns them, with no conversion to the box's client area.
  EXPECT_EQ(n.point.x, page.left);
  EXPECT_EQ(n.point.y, page.top);
  EXPECT_EQ(n.text, env.Text(3186));
  EXPECT_EQ(n.second, env.Text(3187));
  EXPECT_EQ(n.kind, 2);
  EXPECT_EQ(n.mode, 0);
}

TEST(StockDialog, StackingScalesItsGaps) {
  for (int dpi : {96, 144}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    // The helper is dropped after each change of DPI so that the next use creates one for the new
    // value. Both steps come before the environment and the box are built, as the layout takes its
    // scaled gaps from it.
    CDPIHelper_c::deleteInstance();
    {
      PaneEnvironment env;
      StockBox stock(env);
      StockDialog& box = stock.box;
      box.SetStockTypes({1});
      box.SelectStockType(1);
      box.MoveWindow(0, 0, 300, 600);
      const int g = mvcScaleX(5);
      // At 144 DPI the gap is 5 * 1.5 = 7.5, which rounds up to 8.
      EXPECT_EQ(g, dpi == 144 ? 8 : 5) << "a factor of 1.5 at 144 DPI";
      auto rect = [&](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        box.ScreenToClient(&r);
        return r;
      };
      const CRect label = rect(stock.Item(3091)), list = rect(stock.Item(3077)), page = rect(box.GetBlockPage()),
                  check = rect(stock.Item(3088));
      CRect client;
      box.GetClientRect(&client);
      // Each top is measured from the bottom of the control above, so the four checks form a chain
      // from the header down: label, list, page, preview box.
      EXPECT_EQ(label.top, box.GetHeaderHeight() + g) << dpi;
      EXPECT_EQ(list.top, label.bottom + g) << dpi;
      EXPECT_EQ(page.top, list.bottom + g) << dpi;
      EXPECT_EQ(check.top, page.bottom + g) << dpi;
      EXPECT_EQ(label.left, g);
      EXPECT_EQ(page.right, client.right - g);
      CString caption;
      stock.Item(3088)->GetWindowText(caption);
      // Each character counts as 7 pixels at both settings; only the 18 for the mark is scaled. A
      // caption of 10 characters would need 70 + 18 = 88 pixels at 96 DPI and 70 + 27 = 97 at 144.
      EXPECT_EQ(check.Width(), 7 * caption.GetLength() + mvcScaleX(18)) << "as wide as its text and the mark";
    }
    // Runs after the inner block has destroyed the box and its environment, and puts 96 DPI back
    // so that later tests do not inherit 144.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
}

// Controls already in place are left alone: a width that comes back, or stays, still ends with every
// control stacked at the box's width.
TEST(StockDialog, RelayoutFollowsEveryWidth) {
  PaneEnvironment env;
  StockBox stock(env);
  StockDialog& box = stock.box;
  box.SetStockTypes({1, 2});
  box.SelectStockType(1);
  const int g = mvcScaleX(5);
  auto rect = [&](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    box.ScreenToClient(&r);
    return r;
  };
  // The widths cover shrinking, the same width twice, growing, and a return to the first one.
  for (int width : {300, 220, 220, 360, 300}) {
    box.MoveWindow(0, 0, width, 600);
    // The switch follows the move, so the plate page, hidden during the earlier moves, has to be
    // fitted when it is shown. It stays current for the last width, 300.
    if (width == 360) box.SelectStockType(2);  // another page, at the width it had when hidden
    CRect client;
    box.GetClientRect(&client);
    // Reads the current page rather than a fixed one, because the page changes at width 360.
    const CRect label = rect(stock.Item(3091)), list = rect(stock.Item(3077)), page = rect(box.GetCurrentPage());
    EXPECT_EQ(label.top, box.GetHeaderHeight() + g) << width;
    EXPECT_EQ(list.top, label.bottom + g) << width;
    EXPECT_EQ(page.top, list.bottom + g) << width;
    for (const CRect& r : {label, list, page}) {
      EXPECT_EQ(r.left, g) << width;
      // The right edge is taken from the client area read after the move, so a control left at its
      // former width fails here.
      EXPECT_EQ(r.right, client.right - g) << width;
    }
  }
}

}  // namespace stock_dialog_test
