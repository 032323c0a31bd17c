// The weldment profile page and the custom stock page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PaneTestSupport.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/mfc/ModalContext.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace stock_profile_custom_pages_test {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::StockDialog;

namespace {

// Hosts a StockDialog in the environment's parent window, offers types 1, 4 and 5 and starts on 4,
// the weldment page; tests of the custom page select type 5 themselves. The events are watched
// after this setup, so the log starts empty whatever the setup raises.
struct ProfileFixture {
  explicit ProfileFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 320, 600);
    box.ShowWindow(SW_SHOW);
    box.SetStockTypes({1, 4, 5});
    box.SelectStockType(4);
    log.Watch(box.ProfileLengthModeChanged, "ProfileLengthModeChanged");
    log.Watch(box.ProfileLengthChosen, "ProfileLengthChosen");
    log.Watch(box.ProfileStandardChosen, "ProfileStandardChosen");
    log.Watch(box.PreviewToggled, "PreviewToggled");
    log.Watch(box.CustomBodyChosen, "CustomBodyChosen");
    log.Watch(box.CustomPartFileChanged, "CustomPartFileChanged");
    log.Watch(box.CustomSourceChanged, "CustomSourceChanged");
    log.Watch(box.CustomCostOptionChanged, "CustomCostOptionChanged");
  }
  // The destructor body runs before the members go, so the window is torn down while the events
  // and the log still exist. log is declared after box and is therefore destroyed before it.
  ~ProfileFixture() { box.DestroyWindow(); }
  StockDialog box;
  EventLog log;
};

// The id has to belong to an existing control, because the result of GetDlgItem is used directly.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Use it with button ids, since the cast to CButton is not checked at run time. A button in the
// indeterminate state counts as not checked.
bool Checked(CWnd* dialog, int id) { return static_cast<CButton*>(dialog->GetDlgItem(id))->GetCheck() == BST_CHECKED; }

namespace fs = std::filesystem;

}  // namespace

TEST(StockBodyWeldmentDialog, RadioWidthRule) {
  // For the short caption the width is t + 18 plus half of what c leaves over: 40 + 18 = 58, (130
  // - 58) / 2 = 36, so 94. With c = 59 the rest is 1 and its integer half is 0, so 58 remains. The
  // other rows have fixed results: 115 for t = 80 as well as 120, and 135, more than c, for t =
  // 150.
  const struct {
    const char16_t* caption;
    int t, c, width;
  } cases[] = {{u"Standard...", 80, 130, 115}, {u"Standard...", 150, 130, 135}, {u"Long caption", 120, 130, 115},
               {u"Short", 40, 130, 40 + 18 + (130 - 58) / 2}, {u"Short", 40, 59, 40 + 18 + 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Weldment::StockRadioWidth(c.caption, c.t, c.c), c.width) << CString(c.caption).ToUtf8() << c.t;
}

TEST(StockBodyWeldmentDialog, LengthModesAndTheFirstPreviewTick) {
  PaneEnvironment env;
  ProfileFixture f(env);
  Weldment::StockBodyWeldmentDialog* page = f.box.GetWeldmentPage();
  // Mode 2 checks radio 3279 and opens the length list 3280. As the first mode set on this page it
  // also ticks the preview.
  page->SetLengthMode(2);
  EXPECT_TRUE(Checked(page, 3279));
  EXPECT_FALSE(Checked(page, 3261));
  EXPECT_TRUE(page->GetDlgItem(3280)->IsWindowEnabled());
  EXPECT_TRUE(page->IsPreviewChecked()) << "ticked by the first mode";
  // Unticking by hand is what lets the next SetLengthMode prove something: if each mode ticked the
  // preview again, the box would come back. SetCheck sends no click notification, so the log stays
  // empty.
  static_cast<CButton*>(page->GetDlgItem(3310))->SetCheck(BST_UNCHECKED);
  page->SetLengthMode(1);
  EXPECT_TRUE(Checked(page, 3261));
  EXPECT_FALSE(page->GetDlgItem(3280)->IsWindowEnabled());
  EXPECT_FALSE(page->GetDlgItem(3281)->IsWindowEnabled());
  EXPECT_FALSE(page->IsPreviewChecked()) << "only the first time";
  // Mode 3 has no effect on the radios: GetLengthMode returns it while 3261, checked by mode 1,
  // stays checked. Code that needs the mode must therefore ask the getter and not the radios.
  page->SetLengthMode(3);
  EXPECT_EQ(page->GetLengthMode(), 3);
  EXPECT_TRUE(Checked(page, 3261)) << "another mode is only stored";
  EXPECT_TRUE(f.log.entries.empty());
  // The user's radio click switches once.
  page->SetLengthMode(1);
  // The page is back in mode 1, so the first click on 3279 is a change. The second click hits the
  // radio that is already chosen and adds no event, which leaves one entry.
  TestInput::Click(page->GetDlgItem(3279)->GetSafeHwnd());
  TestInput::Click(page->GetDlgItem(3279)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"ProfileLengthModeChanged"});
  EXPECT_TRUE(page->GetDlgItem(3280)->IsWindowEnabled());
}

TEST(StockBodyWeldmentDialog, StandardLengthsCarryTheUnitOfTheUnitSystem) {
  PaneEnvironment env;
  ProfileFixture f(env);
  Weldment::StockBodyWeldmentDialog* page = f.box.GetWeldmentPage();
  auto* list = static_cast<CComboBox*>(page->GetDlgItem(3280));
  // The unit is appended after a space when the list is filled. System 2 has no unit here, yet the
  // space stays, so its entry is "6 " and not "6".
  const struct {
    int system;
    const char16_t* entry;
  } cases[] = {{0, u"6 ft"}, {1, u"6 m"}, {2, u"6 "}};
  for (const auto& c : cases) {
    // The system is changed before the refill because the entries take their unit at the time
    // SetStandardLengths runs.
    env.bridge.units->system = c.system;
    page->SetStandardLengths({u"6", u"12"});  // a refill frees the first list's texts
    CString text;
    list->GetLBText(0, text);
    EXPECT_EQ(text, CString(c.entry)) << c.system;
    EXPECT_EQ(list->GetCurSel(), -1);
    // The item data points to the length as it was passed in, without the unit. So the entry may
    // read "12 m" while its data still says "12".
    EXPECT_EQ(*static_cast<CString*>(list->GetItemDataPtr(1)), CString(u"12"));
  }
  env.bridge.units->system = 1;
  page->SetStandardLengths({u"6", u"12"});
  // The lookup compares whole entries and ignores case: "12 M" finds "12 m", and the box returns
  // the list's own spelling.
  page->SelectStandardLength(u"12 M");
  EXPECT_EQ(f.box.GetProfileLength(), CString(u"12 m"));
  // A length that is not in the list leaves the earlier selection alone; it does not clear it.
  page->SelectStandardLength(u"7 m");
  EXPECT_EQ(f.box.GetProfileLength(), CString(u"12 m"));
}

TEST(StockBodyWeldmentDialog, PiecesPerLengthAndWarnings) {
  PaneEnvironment env;
  ProfileFixture f(env);
  Weldment::StockBodyWeldmentDialog* page = f.box.GetWeldmentPage();
  // The label is read before the first call, because SetPiecesPerLength rewrites this control and
  // the later checks need the original prefix.
  const CString label = TextOf(page, 3297);
  // Less than one piece per length replaces the label with text 3339. The next call must bring the
  // label back, so the prefix cannot be taken from what the control shows at that moment.
  page->SetPiecesPerLength(0.9);
  EXPECT_EQ(TextOf(page, 3297), env.Text(3339));
  // The count is cut to whole pieces and not rounded: 2.7 gives 2, since a third piece would not
  // fit into the length.
  page->SetPiecesPerLength(2.7);
  EXPECT_EQ(TextOf(page, 3297), label + u"2");
  page->SetPiecesPerLength(3.0);
  EXPECT_EQ(TextOf(page, 3297), label + u"3");
  mvcPictureView* warning = page->GetPicture(3283);
  ASSERT_NE(warning, nullptr);
  // States 1 and 2 show the picture, each with its own tooltip; 0 and -1 hide it. The order
  // matters: the hiding rows follow a shown one, so they check a real change.
  const struct {
    int state;
    bool shown;
    UINT tip;
  } cases[] = {{1, true, 3298}, {2, true, 3299}, {0, false, 0}, {-1, false, 0}};
  for (const auto& c : cases) {
    page->ShowLengthWarning(c.state);
    EXPECT_EQ(warning->IsWindowVisible() != FALSE, c.shown) << c.state;
    // A hidden picture has no tooltip to compare, so the 0 in those rows is not looked up as a
    // text.
    if (c.shown) {
      EXPECT_EQ(warning->GetToolTipText(), env.Text(c.tip));
    }
  }
}

TEST(StockBodyWeldmentDialog, NamesAreTranslatedAndUntranslatedWithoutTheBridge) {
  PaneEnvironment env;
  ProfileFixture f(env);
  Weldment::StockBodyWeldmentDialog* page = f.box.GetWeldmentPage();
  // The second argument is the index to select, here 1 for "ansi". The entry shows the name as
  // translated by the environment's bridge, with " (en)" added.
  page->SetStandards({u"iso", u"ansi"}, 1);
  auto* list = static_cast<CComboBox*>(page->GetDlgItem(3303));
  CString text;
  list->GetLBText(1, text);
  EXPECT_EQ(text, CString(u"ansi (en)"));
  EXPECT_EQ(list->GetCurSel(), 1);
  f.box.SetProfileInfo(u"iso", u"pipe", u"20 x 2", true, false);
  EXPECT_EQ(TextOf(page, 3274), CString(u"Chosen: pipe (en)"));
  EXPECT_FALSE(page->GetDlgItem(3280)->IsWindowEnabled());

  // The services are set for the pane as a whole and not for this page, so they have to be put
  // back before the test ends.
  Weldment::SetPaneServices(nullptr);
  // The answer must be queued before SetTypes, because the message opens inside that call and has
  // to be closed before the call can return.
  ModalRunner::Expect([](ModalContext& ctx) { ctx.Answer(IDOK); });
  page->SetTypes({u"tube"}, -1);
  EXPECT_EQ(ModalRunner::Pending(), 0u) << "the registration message showed";
  auto* types = static_cast<CComboBox*>(page->GetDlgItem(3304));
  types->GetLBText(0, text);
  EXPECT_EQ(text, CString(u"tube"));
  // Index -1 fills the list without selecting an entry. The name appears as passed, since there is
  // no bridge to translate it.
  EXPECT_EQ(types->GetCurSel(), -1);
  // f and env are destroyed after this line, so their teardown runs with the bridge in place
  // again.
  Weldment::SetPaneServices(&env.bridge);
}

TEST(StockBodyWeldmentDialog, SelectionsAndPreviewRaise) {
  PaneEnvironment env;
  ProfileFixture f(env);
  Weldment::StockBodyWeldmentDialog* page = f.box.GetWeldmentPage();
  page->SetStandards({u"iso"}, 0);
  // SendMessage returns after the handler has run, so the log can be read right away. The control
  // handle is passed as 0; the page picks the event from the id and the notification code.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(3303, CBN_SELCHANGE), 0);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(3280, CBN_SELCHANGE), 0);
  // No length mode has been set in this test, so the preview is still unticked and the click ticks
  // it. The event carries the new state, hence PreviewToggled(1).
  TestInput::Click(page->GetDlgItem(3310)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries,
            (std::vector<std::string>{"ProfileStandardChosen", "ProfileLengthChosen", "PreviewToggled(1)"}));
}

TEST(StockBodyCustomDialog, PathCheckTable) {
  const fs::path folder = fs::path(::testing::TempDir()) / "pane_custom_paths";
  // This makes a folder whose name ends in the part extension, so a check of the name alone would
  // accept it. The call creates the parent folder as well.
  fs::create_directories(folder / "sub.mrvprt");
  // The stream is a temporary and closes at the end of the statement, so the file is complete on
  // disk before the paths are checked.
  std::ofstream(folder / "bracket.MRVPRT") << "part";
  std::ofstream(folder / "notes.txt") << "text";
  // An empty path gives 3301, a path that is missing or names a folder 3302, and an existing file
  // with another extension 3303. 0 means accepted. The last row shows that the extension is
  // compared without regard to case.
  const struct {
    fs::path path;
    UINT message;
  } cases[] = {{fs::path(), 3301},
               {folder / "missing.mrvprt", 3302},
               {folder / "sub.mrvprt", 3302},
               {folder / "notes.txt", 3303},
               {folder / "bracket.MRVPRT", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Weldment::StockBodyCustomDialog::CheckPartPath(CString::FromUtf8(c.path.string())), c.message)
        << c.path;
}

TEST(StockBodyCustomDialog, BodyListCostOptionAndCurrency) {
  PaneEnvironment env;
  ProfileFixture f(env);
  f.box.SelectStockType(5);
  Weldment::StockBodyCustomDialog* page = f.box.GetCustomPage();
  // With no bodies to choose from, the page falls back to the part file: radio 3229 and list 3230
  // are disabled, 3226 is checked, the path edit 3231 is open and the source mode reads 1.
  page->SetBodyNames({});
  EXPECT_FALSE(page->GetDlgItem(3229)->IsWindowEnabled());
  EXPECT_TRUE(Checked(page, 3226));
  EXPECT_FALSE(page->GetDlgItem(3230)->IsWindowEnabled());
  EXPECT_TRUE(page->GetDlgItem(3231)->IsWindowEnabled());
  EXPECT_EQ(page->GetSourceMode(), 1);
  page->SetBodyNames({u"Body 1", u"Body 2"});
  // Names match without regard to case and come back in the list's spelling, so "body 2" yields
  // "Body 2".
  page->SelectBodyName(u"body 2");
  EXPECT_EQ(f.box.GetCustomBodyName(), CString(u"Body 2"));
  page->SelectBodyName(u"Body 3");
  EXPECT_EQ(f.box.GetCustomBodyName(), CString(u"Body 2"));
  // An empty name clears the selection, unlike the unknown "Body 3" above, which keeps it.
  page->SelectBodyName(CString());
  EXPECT_EQ(f.box.GetCustomBodyName(), CString());

  // With true as second argument, radio 3227 is disabled and 3228 is the one checked, although the
  // option passed is 0. The cost edit 3235 stays closed until option 2 is set.
  page->SetCostOption(0, true);
  EXPECT_TRUE(Checked(page, 3228));
  EXPECT_FALSE(Checked(page, 3227));
  EXPECT_FALSE(page->GetDlgItem(3227)->IsWindowEnabled());
  EXPECT_FALSE(page->GetDlgItem(3235)->IsWindowEnabled());
  page->SetCostOption(2, false);
  EXPECT_TRUE(page->GetDlgItem(3235)->IsWindowEnabled());

  page->SetCustomCost(12.5);
  EXPECT_EQ(TextOf(page, 3235), CString(u"12.50"));
  EXPECT_EQ(TextOf(page, 3236), CString(u"EUR"));
  // An empty currency in the unit settings falls back to USD. The cost is set again afterwards
  // because that call writes the currency text along with the amount.
  env.bridge.units->currency = CString();
  page->SetCustomCost(3);
  EXPECT_EQ(TextOf(page, 3236), CString(u"USD"));
  EXPECT_TRUE(f.log.entries.empty());
}

TEST(StockBodyCustomDialog, CostCommitsCompareCaseSensitively) {
  PaneEnvironment env;
  ProfileFixture f(env);
  f.box.SelectStockType(5);
  Weldment::StockBodyCustomDialog* page = f.box.GetCustomPage();
  // Option 2 opens the cost edit and makes the later click on 3228 a real change of option.
  page->SetCostOption(2, false);
  page->SetCustomCost(12.5);
  HWND edit = page->GetDlgItem(3235)->GetSafeHwnd();
  // Commits a text the way the Enter key does: the message carries the edit's handle and a zero
  // first parameter, meaning that no value comes with it and the text has to be read.
  auto commit = [&](const char16_t* text) {
    ::SetWindowTextW(edit, text);
    page->SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
  };
  // SetCustomCost has already written "12.50", so this commit changes nothing. The first "13"
  // raises, the second equals it, and the focus loss finds the same text, which leaves one event
  // from four commits.
  commit(u"12.50");
  commit(u"13");
  commit(u"13");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(3235, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"CustomCostOptionChanged"});
  // Radio options raise when the option changes.
  f.log.Clear();
  TestInput::Click(page->GetDlgItem(3228)->GetSafeHwnd());
  TestInput::Click(page->GetDlgItem(3228)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"CustomCostOptionChanged"});
  // Radio 3228 stands for option 1, and leaving option 2 closes the cost edit again.
  EXPECT_EQ(page->GetCostOption(), 1);
  EXPECT_FALSE(page->GetDlgItem(3235)->IsWindowEnabled());
}

// A refused path is not remembered: once the user has fixed the file, choosing it again reaches the body.
TEST(StockBodyCustomDialog, BrowsedFileIsTakenOnceItIsValid) {
  PaneEnvironment env;
  ProfileFixture f(env);
  f.box.SelectStockType(5);
  Weldment::StockBodyCustomDialog* page = f.box.GetCustomPage();
  page->SetBodyNames({u"Body 1"});
  page->SetSourceMode(true);
  const fs::path folder = fs::path(::testing::TempDir()) / "pane_custom_browse";
  fs::create_directories(folder);
  const fs::path part = folder / "housing.mrvprt";
  // A file left by an earlier run would make the first choice valid, and the queued message answer
  // would then stay unused. Removing a file that is not there does no harm.
  fs::remove(part);
  const CString path = CString::FromUtf8(part.string());
  // The dialogs are answered in the order they open: the file dialog first, then the message about
  // the missing file. path is captured by reference, so it must live until the clicks are done.
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.AnswerPath(path); });
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_EQ(ctx.Record().text, env.Text(3302));
    ctx.Answer(IDOK);
  });
  TestInput::Click(page->GetDlgItem(3232)->GetSafeHwnd());
  EXPECT_TRUE(f.log.entries.empty()) << "a missing file reaches nobody";
  EXPECT_FALSE(page->GetDlgItem(3237)->IsWindowEnabled());

  std::ofstream(part) << "part";
  // The path is the same as in the refused attempt. Had the page stored it then, this choice would
  // count as unchanged and raise nothing.
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.AnswerPath(path); });
  TestInput::Click(page->GetDlgItem(3232)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"CustomPartFileChanged"});
  EXPECT_EQ(f.box.GetCustomPartPath(), path);
  // The same file again, in other letters, is no change.
  f.log.Clear();
  HWND edit = page->GetDlgItem(3231)->GetSafeHwnd();
  CString upper = path;
  upper.MakeUpper();
  ::SetWindowTextW(edit, upper.GetString());
  page->SendMessage(WM_COMMAND, MAKEWPARAM(3231, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
  EXPECT_TRUE(f.log.entries.empty());
  // The three queued answers have been used up, so the re-typed path in capitals ran through
  // without needing one.
  EXPECT_EQ(ModalRunner::Pending(), 0u);
}

TEST(StockBodyCustomDialog, SourceRadiosAndUpdateButton) {
  PaneEnvironment env;
  ProfileFixture f(env);
  f.box.SelectStockType(5);
  Weldment::StockBodyCustomDialog* page = f.box.GetCustomPage();
  page->SetBodyNames({u"Body 1"});
  page->SetSourceMode(false);
  page->SetPartPath(CString());
  TestInput::Click(page->GetDlgItem(3226)->GetSafeHwnd());
  EXPECT_EQ(page->GetSourceMode(), 1);
  TestInput::Click(page->GetDlgItem(3229)->GetSafeHwnd());
  EXPECT_FALSE(page->GetDlgItem(3237)->IsWindowEnabled()) << "no body selected";
  // A disabled window gets no mouse input, so the button is enabled by hand to reach its handler.
  page->GetDlgItem(3237)->EnableWindow(TRUE);
  TestInput::Click(page->GetDlgItem(3237)->GetSafeHwnd());
  page->SendMessage(WM_COMMAND, MAKEWPARAM(3230, CBN_SELCHANGE), 0);
  // The argument does not tell the source: the clicks on 3226 and 3229 both pass false, and the
  // update button passes true. The last entry comes from the body list.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"CustomSourceChanged(false)", "CustomSourceChanged(false)",
                                                     "CustomSourceChanged(true)", "CustomBodyChosen(false)"}));
}

}  // namespace stock_profile_custom_pages_test
