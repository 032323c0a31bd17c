// The offset and specific-size dialogs of the block and plate pages: which commit raises which event, the
// spin minimums, the result and tooltip texts, and the row layout of the plate page.
#include <gtest/gtest.h>

#include <vector>

#include "PaneTestSupport.h"
#include "mvcDPIScaling.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/ctl/UpDownControl.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace stock_size_dialogs_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::OffsetDialog;
using Weldment::SpecificSizeDialog;
using Weldment::StockDialog;
using Weldment::StockSizeDialogBase;

namespace {

// Hosts a StockDialog with the block and plate pages and watches the size and margin events. Each
// page has an offset and a specific-size dialog, so Page and Dialog together reach four of them.
struct SizeFixture {
  explicit SizeFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 320, 500);
    box.ShowWindow(SW_SHOW);
    box.SetStockTypes({1, 2});
    box.SelectStockType(1);
    log.Watch(box.SizeValuesChanged, "SizeValuesChanged");
    log.Watch(box.MarginsAChanged, "MarginsAChanged");
    log.Watch(box.MarginsBChanged, "MarginsBChanged");
  }
  // The window has to go first, while the box and the log that its events write to are still
  // there.
  ~SizeFixture() { box.DestroyWindow(); }
  Weldment::StockBoxPage* Page(bool plate) const {
    return plate ? static_cast<Weldment::StockBoxPage*>(box.GetPlatePage())
                 : static_cast<Weldment::StockBoxPage*>(box.GetBlockPage());
  }
  // Returns the sub-dialog whether or not it is the one on show, so a test can send commits to a
  // hidden dialog. The casts bring both kinds to their common base.
  StockSizeDialogBase* Dialog(bool plate, bool specific) const {
    Weldment::StockBoxPage* page = Page(plate);
    return specific ? static_cast<StockSizeDialogBase*>(page->GetSpecificSizeDialog())
                    : static_cast<StockSizeDialogBase*>(page->GetOffsetDialog());
  }
  StockDialog box;
  EventLog log;
};

CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// The ways a value is committed: leaving the edit, pressing Enter, and a spin that brings a number
// along.
enum class Commit { FocusLoss, Enter, SpinValue };

// value matters for SpinValue alone; the other two commits read the edit's text, so their callers
// may pass nullptr.
void Send(CWnd* dialog, int id, Commit how, double* value) {
  HWND edit = dialog->GetDlgItem(id)->GetSafeHwnd();
  switch (how) {
    case Commit::FocusLoss:
      dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
      break;
    case Commit::Enter: dialog->SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit)); break;
    case Commit::SpinValue:  // a spin passes its target window object
      // The message is the same as for Enter. A first parameter other than zero marks a carried
      // value, and the pointer has to stay valid just until SendMessage returns.
      dialog->SendMessage(WM_USER + 100, reinterpret_cast<WPARAM>(value),
                          reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)));
      break;
  }
}

}  // namespace

// Every commit of every edit on both pages raises its event once; the same text again raises nothing.
TEST(StockSizeDialogBase, CommitTable) {
  PaneEnvironment env;
  SizeFixture f(env);
  // The first argument of SizeValuesChanged tells the dialog apart: 0 for the offsets, 1 for the
  // specific size. Margins in the offset dialog raise the size event; in the specific-size dialog
  // they have events of their own, one per side.
  const struct {
    bool specific;
    int edit;
    const char* event;
  } edits[] = {{false, 3188, "SizeValuesChanged(0,0)"}, {false, 3182, "SizeValuesChanged(0,0)"},
               {false, 3189, "SizeValuesChanged(0,0)"}, {false, 3183, "SizeValuesChanged(0,0)"},
               {false, 3190, "SizeValuesChanged(0,0)"}, {false, 3184, "SizeValuesChanged(0,0)"},
               {true, 3169, "SizeValuesChanged(1,0)"},  {true, 3177, "SizeValuesChanged(1,0)"},
               {true, 3180, "SizeValuesChanged(1,0)"},  {true, 3163, "MarginsAChanged"},
               {true, 3167, "MarginsAChanged"},         {true, 3175, "MarginsAChanged"},
               {true, 3162, "MarginsBChanged"},         {true, 3166, "MarginsBChanged"},
               {true, 3174, "MarginsBChanged"}};
  int round = 0;
  for (bool plate : {false, true})
    for (Commit how : {Commit::FocusLoss, Commit::Enter, Commit::SpinValue})
      for (const auto& e : edits) {
        StockSizeDialogBase* dialog = f.Dialog(plate, e.specific);
        // Each of the 2 * 3 * 15 = 90 rounds gets its own number, 11 to 100, so no commit can be
        // swallowed for matching an earlier text.
        const double typed = 10 + ++round;
        CString text;
        text.Format(u"%d", static_cast<int>(typed));
        dialog->GetDlgItem(e.edit)->SetWindowText(text);
        // Half a unit more than the typed text, so the two can be told apart: in the first spin
        // round 41 is typed, 41.5 is carried and "41.50 mm" must be shown.
        double carried = typed + 0.5;
        f.log.Clear();
        Send(dialog, e.edit, how, &carried);
        EXPECT_EQ(f.log.entries, std::vector<std::string>{e.event})
            << (plate ? "plate " : "block ") << e.edit << " commit " << static_cast<int>(how);
        // The focus loss that follows Enter does not commit a second time.
        f.log.Clear();
        Send(dialog, e.edit, Commit::FocusLoss, nullptr);
        EXPECT_TRUE(f.log.entries.empty()) << e.edit;
        if (how == Commit::SpinValue) {
          CString expected;
          expected.Format(u"%.2f mm", carried);
          EXPECT_EQ(TextOf(dialog, e.edit), expected) << "the carried value is written first";
        }
      }
}

// Every size and margin of both dialogs reads the whole text (a leading-number reading took "12abc" as 12).
TEST(StockSizeDialogBase, GetValueReadsTheWholeTypedText) {
  PaneEnvironment env;
  SizeFixture f(env);
  for (bool specific : {false, true}) {
    StockSizeDialogBase* dialog = f.Dialog(false, specific);
    // A size and one margin of each side stand for the specific-size dialog, and one edit from
    // each margin column for the offsets.
    for (int id : specific ? std::vector<int>{3169, 3163, 3162} : std::vector<int>{3188, 3182}) {
      CWnd* edit = dialog->GetDlgItem(id);
      panetest::ExpectTypedTextsRefused(env, edit, Weldment::FieldNameOf(edit), [&] { return dialog->GetValue(id); });
      edit->SetWindowText(u"42.50 mm");
      EXPECT_DOUBLE_EQ(dialog->GetValue(id), 42.5) << id;
    }
  }
}

TEST(StockSizeDialogBase, RefusedCharacterShowsTheDialogsBalloon) {
  PaneEnvironment env;
  SizeFixture f(env);
  // The two dialogs explain a refused character with different texts, 3187 for the offsets and
  // 3193 for the specific size.
  const struct {
    bool specific;
    int edit;
    UINT text;
  } cases[] = {{false, 3188, 3187}, {true, 3169, 3193}};
  for (const auto& c : cases) {
    StockSizeDialogBase* dialog = f.Dialog(false, c.specific);
    // Checking the box by code does not swap the dialogs; SyncSubDialog does. Both come before the
    // focus is set, so the edit under test is on the visible dialog.
    f.Page(false)->SetSpecificSizeChecked(c.specific);
    f.Page(false)->SyncSubDialog();
    HWND edit = dialog->GetDlgItem(c.edit)->GetSafeHwnd();
    dialog->GetDlgItem(c.edit)->SetWindowText(u"12");
    ::SetFocus(edit);
    // Moving the focus can itself commit an edit, so the log is cleared after that and before the
    // key.
    f.log.Clear();
    TestInput::TypeText(u"a");
    mrv::ui::EditBalloonTip tip;
    ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
    EXPECT_TRUE(tip.shown) << c.edit;
    EXPECT_EQ(tip.text, env.Text(c.text));
    EXPECT_TRUE(tip.title.IsEmpty());
    EXPECT_EQ(TextOf(dialog, c.edit), CString(u"12"));
  }
  EXPECT_TRUE(f.log.entries.empty()) << "a refused character commits nothing";
}

TEST(OffsetDialog, ResultTextKeepsTheLabelUpToTheLastColon) {
  PaneEnvironment env;
  SizeFixture f(env);
  OffsetDialog* offset = f.box.GetBlockPage()->GetOffsetDialog();
  // The text is kept up to and including the last colon and the value is written after it, so a
  // second call replaces the old number. "A: b: c" keeps "A: b:". Without a colon the whole text
  // stays as the label.
  const struct {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {{u"Length (X):", u"Length (X): 12.50 mm"},
               {u"Length (X): 3.00 mm", u"Length (X): 12.50 mm"},
               {u"A: b: c", u"A: b: 12.50 mm"},
               {u"Length", u"Length 12.50 mm"}};
  for (const auto& c : cases) {
    offset->GetDlgItem(3171)->SetWindowText(c.before);
    offset->SetResultText(3171, 12.5);
    EXPECT_EQ(TextOf(offset, 3171), CString(c.after)) << CString(c.before).ToUtf8();
  }
}

TEST(SpecificSizeDialog, SizesSetTheSpinsAndTheirMinimumsAndTooltips) {
  PaneEnvironment env;
  SizeFixture f(env);
  SpecificSizeDialog* specific = f.box.GetBlockPage()->GetSpecificSizeDialog();
  // The margins come in pairs per axis, and the spin's minimum is the size less both: 20 - 1 - 2 =
  // 17, 11 - 0.5 - 0.5 = 10 and 8 - 0 - 3 = 5.
  const double margins[6] = {1, 2, 0.5, 0.5, 0, 3};
  f.box.SetMargins(margins, 6);
  specific->SetSizes(mvuVec3d(20, 11, 8));
  EXPECT_EQ(TextOf(specific, 3169), CString(u"20.00 mm"));
  EXPECT_DOUBLE_EQ(specific->GetSpin(0).m_dValue, 20);
  EXPECT_DOUBLE_EQ(specific->GetSpin(0).m_dMin, 17);
  EXPECT_DOUBLE_EQ(specific->GetSpin(1).m_dMin, 10);
  EXPECT_DOUBLE_EQ(specific->GetSpin(2).m_dMin, 5);
  EXPECT_DOUBLE_EQ(specific->GetSpin(2).m_dStep, 0.01);
  CString tip;
  specific->GetToolTip().GetText(tip, specific->GetDlgItem(3169));
  EXPECT_EQ(tip, CString(u"20.000000000 mm"));
  // The margin edits get their nine-digit tooltips as well; 3163 shows the first margin of the
  // array.
  specific->GetToolTip().GetText(tip, specific->GetDlgItem(3163));
  EXPECT_EQ(tip, CString(u"1.000000000 mm"));
}

// The machining page answers a size commit by storing it and rewriting the margins, so the body extent
// (size less both margins) stays; a spin clicked down stops there.
TEST(SpecificSizeDialog, SpinStopsAtTheBodyExtent) {
  PaneEnvironment env;
  SizeFixture f(env);
  f.box.SetSpecificSize(true, true);
  SpecificSizeDialog* specific = f.box.GetBlockPage()->GetSpecificSizeDialog();
  // Plays the owner with a body extent of 10: after each size change the first margin becomes size
  // - 10, so size less margins stays 10 and the minimum does not drift downwards.
  struct Owner {
    StockDialog* box = nullptr;
    SpecificSizeDialog* dialog = nullptr;
    void OnSize(int, int) {
      const double margins[6] = {dialog->GetValue(3169) - 10.0, 0, 0, 0, 0, 0};
      box->SetMargins(margins, 6);
    }
  } owner;
  owner.box = &f.box;
  owner.dialog = specific;
  // The handler writes margins while the size event is still running; SetMargins raises no size
  // event, so this does not loop.
  f.box.SizeValuesChanged += std::make_pair(&owner, &Owner::OnSize);
  const double margins[6] = {0.02, 0, 0, 0, 0, 0};
  f.box.SetMargins(margins, 6);
  specific->SetSizes(mvuVec3d(10.02, 5, 5));
  HWND spin = specific->GetDlgItem(3170)->GetSafeHwnd();
  CRect r;
  ::GetClientRect(spin, &r);
  // A point near the bottom edge hits the down arrow. From 10.02 the steps of 0.01 reach 10.01 and
  // 10.00; the last two clicks stand at the minimum and raise nothing, which gives two events.
  for (int i = 0; i < 4; ++i) TestInput::Click(spin, POINT{r.Width() / 2, r.Height() - 2});
  EXPECT_EQ(TextOf(specific, 3169), CString(u"10.00 mm"));
  EXPECT_DOUBLE_EQ(specific->GetSpin(0).m_dMin, 10.0);
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"SizeValuesChanged(1,0)", "SizeValuesChanged(1,0)"}));
  // Without the owner, the minimum follows the texts at the next scroll.
  f.box.SizeValuesChanged -= std::make_pair(&owner, &Owner::OnSize);
  // Changes the margin text alone. The stored minimum is still 10.0 until the next scroll works it
  // out from the texts.
  specific->SetSizeText(3163, 2);
  TestInput::Click(spin, POINT{r.Width() / 2, 2});
  EXPECT_EQ(TextOf(specific, 3169), CString(u"10.01 mm"));
  // The minimum uses the size after the step: 10.01 - 2 = 8.01. A tolerance is needed because
  // these decimals have no exact binary form.
  EXPECT_NEAR(specific->GetSpin(0).m_dMin, 8.01, 1e-9);
}

TEST(StockSizeDialogBase, PlateRowsLeaveOutXUntilTheThicknessAxisIsHidden) {
  PaneEnvironment env;
  SizeFixture f(env);
  for (bool specific : {false, true}) {
    StockSizeDialogBase* dialog = f.Dialog(true, specific);
    // The first row has different ids in the two dialogs, and so does the Z row, while 3177 is the
    // Y row in both.
    const int firstRow = specific ? 3169 : 3171;
    const int yRow = specific ? 3177 : 3177;
    const int zRow = specific ? 3180 : 3178;
    dialog->ArrangeControls(true);
    // The style bit is read because IsWindowVisible also asks the parents, and a sub-dialog or
    // page that is not on show would make it false for its controls.
    EXPECT_FALSE(dialog->GetDlgItem(firstRow)->GetStyle() & WS_VISIBLE) << specific;
    EXPECT_TRUE(dialog->GetDlgItem(yRow)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(dialog->GetDlgItem(zRow)->GetStyle() & WS_VISIBLE);
    // Changing the flag moves nothing by itself; the next ArrangeControls applies it. Hiding Z
    // brings X back, so two rows remain.
    dialog->m_bRowVisible[2] = false;  // the plate lies in X and Y
    dialog->ArrangeControls(true);
    EXPECT_TRUE(dialog->GetDlgItem(firstRow)->GetStyle() & WS_VISIBLE) << specific;
    EXPECT_TRUE(dialog->GetDlgItem(yRow)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog->GetDlgItem(zRow)->GetStyle() & WS_VISIBLE);
    const CRect x = Weldment::ItemRect(dialog, firstRow), y = Weldment::ItemRect(dialog, yRow);
    // The Y row follows directly below the X row, one scaled gap apart.
    EXPECT_EQ(y.top, x.bottom + mvcScaleX(5));
  }
}

TEST(StockSizeDialogBase, MarginColumnsSplitAtTheMiddle) {
  PaneEnvironment env;
  SizeFixture f(env);
  OffsetDialog* offset = f.box.GetBlockPage()->GetOffsetDialog();
  CRect client;
  offset->GetClientRect(&client);
  const int g = mvcScaleX(5);
  // The split lies 10 pixels right of the middle. With a client width of 300 and a gap of 5 it is
  // 160: the first label spans 160 to 174 and its edit 179 to 300, while the other edit ends at
  // 155.
  const int right = client.Width() / 2 + 10;
  const CRect firstLabel = Weldment::ItemRect(offset, 3185), firstEdit = Weldment::ItemRect(offset, 3188);
  const CRect secondLabel = Weldment::ItemRect(offset, 3179), secondEdit = Weldment::ItemRect(offset, 3182);
  const CRect heading = Weldment::ItemRect(offset, 3191), z = Weldment::ItemRect(offset, 3178);
  EXPECT_EQ(heading.top, z.bottom + g);
  EXPECT_EQ(firstLabel.left, right);
  EXPECT_EQ(firstLabel.Width(), 7 * 2) << "two characters at 7 pixels";
  EXPECT_EQ(firstEdit.left, firstLabel.right + g);
  EXPECT_EQ(firstEdit.right, client.right);
  // The second label and edit fill the left column, although their pair is listed after the right
  // one here.
  EXPECT_EQ(secondLabel.left, 0);
  EXPECT_EQ(secondEdit.right, right - g);
  EXPECT_EQ(firstEdit.top, heading.bottom + g);
  EXPECT_EQ(Weldment::ItemRect(offset, 3189).top, firstEdit.bottom + g);
}

// The user types a margin and presses Enter, then tabs away: one commit.
TEST(OffsetDialog, TypedMarginWithEnterCommitsOnce) {
  PaneEnvironment env;
  SizeFixture f(env);
  // Starts the margins at 1 so that the typed 2.5 is a change.
  const double margins[6] = {1, 1, 1, 1, 1, 1};
  f.box.SetMargins(margins, 6);
  OffsetDialog* offset = f.box.GetBlockPage()->GetOffsetDialog();
  HWND edit = offset->GetDlgItem(3188)->GetSafeHwnd();
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  TestInput::TypeText(u"2.5");
  // Enter commits the text at once, and the dialog remembers it, so the focus loss that follows
  // finds nothing new.
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"SizeValuesChanged(0,0)"});
  EXPECT_DOUBLE_EQ(offset->GetValue(3188), 2.5);
  ::SetFocus(offset->GetDlgItem(3182)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries.size(), 1u);
}

}  // namespace stock_size_dialogs_test
