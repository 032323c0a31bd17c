// The rule value dialog: the controls, label and size of each mode, what OK hands the rule page under a
// decimal point and a decimal comma, the range checks on leaving an edit (before OK's click), Enter in the
// range modes, refused characters, the fixed choices stored in English, and the layouts' pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "CDPIHelper_c.h"
#include "base/CodePage.h"
#include "mteRuleTestSupport.h"
#include "mvuTextHelpers.h"
#include "rules/mteRuleInputDlg.h"
#include "rules/mteRuleStoredTexts.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/ModalContext.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleInputDlgTestFile {

namespace fs = std::filesystem;
using Weldment::mteRuleInputDlg;
using mrv::ui::TestInput;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace mteRuleInputDlgTestFile {

// The tests run the real dialog modally and compare what it shows and what it hands its owner.
// DlgRunDialog presets the dialog, queues a script, and lets that script work the controls while
// DoModal is running; the result, the texts and the page's log come back in a DlgRun. The small
// helpers read and operate the controls through window messages. A RuleEnvironment has to be alive
// around every dialog run, because it supplies the services and the decimal separator, and its
// destructor reports failures of the modal runner. The stored-text tests also switch a module-wide
// English resource handle, which they set back to null.
CString DlgText(UINT id) { return mvuLoadString(mteruletest::EditorTexts(), id); }

// What a run of the dialog left: its result, its three texts and what the page heard.
struct DlgRun {
  // 0 is neither IDOK nor IDCANCEL, so an unset result cannot pass for a closed dialog.
  INT_PTR result = 0;
  CString value, secondText, secondValue;
  // Entries stand in call order, as "store 14 [1.00] [20.00]" followed by "save". An empty log
  // means that the page heard nothing at all.
  std::vector<std::string> log;
};

// The texts change their role with the mode: in mode 14 they are lower bound, unit and upper bound
// ("1.5", "mm", "20"), in mode 2 the first two are class and material ("Steel", "S355").
struct DlgPreset {
  int32_t mode;
  CString value;
  CString secondText;
  CString secondValue;
  std::vector<CString> choices;  // custom operations (3), bend operations (15), operations (17)
};

// The script runs inside DoModal, so it may capture the caller's locals by reference. Where OK is
// refused, the script has to end with Cancel, or the dialog would stay open.
DlgRun DlgRunDialog(const DlgPreset& preset, std::function<void(ModalContext&)> script, HINSTANCE texts = nullptr,
              bool onRulePage = true) {
  // Both possible owners are created before the dialog and so outlive it, since locals are
  // destroyed in reverse order. With onRulePage false the page still exists but is not the owner.
  mteruletest::RulePage page;
  mtetest::TopWindow other;
  mteRuleInputDlg dlg(onRulePage ? static_cast<CWnd*>(&page) : &other.window,
                      texts ? texts : mteruletest::EditorTexts(), nullptr);
  // Mode, texts and choices are all set before DoModal, so the dialog has them when it fills its
  // controls.
  dlg.SetMode(preset.mode);
  dlg.SetValueText(preset.value);
  dlg.SetSecondText(preset.secondText);
  dlg.SetSecondValueText(preset.secondValue);
  if (preset.mode == 3) dlg.SetCustomOperationChoices(preset.choices);
  if (preset.mode == 15) dlg.SetBendOperationChoices(preset.choices);
  if (preset.mode == 17) dlg.SetOperationChoices(preset.choices);
  // The script must be queued first, because DoModal returns only after the dialog has ended.
  ModalRunner::Expect(script);
  DlgRun run;
  run.result = dlg.DoModal();
  // The texts are read after the dialog has closed, so these getters have to answer without its
  // controls.
  run.value = dlg.GetValueText();
  run.secondText = dlg.GetSecondText();
  run.secondValue = dlg.GetSecondValueText();
  run.log = page.log;
  return run;
}

// IsWindowVisible also looks at the parent windows, so this is true only while the dialog itself
// is shown.
bool DlgVisible(ModalContext& ctx, int id) { return ::IsWindowVisible(ctx.Item(id)) != FALSE; }
bool DlgOkEnabled(ModalContext& ctx) { return ::IsWindowEnabled(ctx.Item(IDOK)) != FALSE; }

// CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification a user's choice would
// cause is sent by hand. Without it the dialog would not learn of the new selection.
void DlgChoose(ModalContext& ctx, int comboId, int index) {
  ::SendMessageW(ctx.Item(comboId), CB_SETCURSEL, index, 0);
  ::SendMessageW(ctx.Window(), WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(ctx.Item(comboId)));
}

std::vector<CString> DlgItems(ModalContext& ctx, int comboId) {
  std::vector<CString> items;
  HWND combo = ctx.Item(comboId);
  const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0));
    // CB_GETLBTEXTLEN leaves out the terminating null, but CB_GETLBTEXT writes it, hence one more
    // character here. The resize below takes it off again, so that the comparison with a CString
    // holds.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    items.emplace_back(text);
  }
  return items;
}

// Gives the index counted from 0, or CB_ERR (-1) when nothing is selected. In lists that begin
// with a placeholder, index 0 is that placeholder.
int DlgSelection(ModalContext& ctx, int comboId) {
  return static_cast<int>(::SendMessageW(ctx.Item(comboId), CB_GETCURSEL, 0, 0));
}

// Moving the focus makes the edit that had it lose it, which is how the tests trigger the checks
// on leaving an edit.
void DlgFocus(ModalContext& ctx, int id) { ::SetFocus(ctx.Item(id)); }

}  // namespace mteRuleInputDlgTestFile

using namespace mteRuleInputDlgTestFile;

// Each mode is checked against all eight controls, for being shown as well as for being hidden.
// Mode 1, for example, shows 4460, 4457 and 4496, so a visible 4188 fails there.
TEST(mteRuleInputDlg, ModeTableShowsOneGroupWithItsLabelAndSize) {
  // 4460 is in all four sets because it carries the label, whose text the mode decides.
  const std::set<int> number = {4460, 4457, 4496};
  const std::set<int> range = {4460, 4457, 4188, 4496, 4190, 4189};
  const std::set<int> material = {4460, 4458, 4459, 4496};
  const std::set<int> choice = {4460, 4458};
  const struct {
    int32_t mode;
    std::set<int> shown;
    CString label;
    int width, height;
  } cases[] = {
      {1, number, DlgText(4468), 300, 135},   {7, number, DlgText(4468), 300, 135},  {8, number, DlgText(4526), 300, 135},
      {11, number, DlgText(4510), 300, 135},  {12, number, DlgText(4568), 300, 135}, {16, number, DlgText(4588), 300, 135},
      {6, number, DlgText(4498), 300, 135},   {18, number, DlgText(4498), 300, 135}, {22, number, DlgText(4498), 300, 135},
      {13, range, DlgText(4545), 270, 185},   {14, range, DlgText(4565), 270, 185},  {20, range, DlgText(4583), 270, 185},
      {2, material, DlgText(4171) + u":", 290, 200},
      {3, choice, DlgText(4467), 315, 135},   {15, choice, DlgText(4543), 315, 135}, {21, choice, DlgText(4554), 315, 135},
      {4, choice, DlgText(4469), 315, 135},   {19, choice, DlgText(4558), 315, 135}, {5, choice, DlgText(4470), 315, 135},
      {17, choice, DlgText(4554), 315, 135},
  };
  mteruletest::RuleEnvironment env;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The preset texts are the same for all modes, so a difference in controls, label or size can
    // come only from the mode.
    DlgRunDialog({c.mode, u"1", u"kg", u"2", {}}, [&c](ModalContext& ctx) {
      for (int id : {4460, 4457, 4188, 4496, 4190, 4189, 4458, 4459})
        EXPECT_EQ(DlgVisible(ctx, id), c.shown.count(id) == 1) << "control " << id;
      EXPECT_EQ(ctx.ItemText(4460), c.label);
      // GetWindowRect measures the whole window with its frame, so the expected sizes are outer
      // sizes and not client areas.
      CRect window;
      ::GetWindowRect(ctx.Window(), &window);
      EXPECT_EQ(window.Width(), c.width);
      EXPECT_EQ(window.Height(), c.height);
      ctx.Cancel();
    });
  }
}

// The environment uses the decimal comma while the presets hold a point. This shows that the
// dialog parses and formats its values instead of copying them: "1.5" appears as "1,50".
TEST(mteRuleInputDlg, ModesFillTheirControls) {
  mteruletest::RuleEnvironment env(true);
  // Numbers in the unit system's separator, the unit text beside them.
  DlgRunDialog({14, u"1.5", u"mm", u"20", {}}, [](ModalContext& ctx) {
    EXPECT_EQ(ctx.ItemText(4457), CString(u"1,50"));
    EXPECT_EQ(ctx.ItemText(4188), CString(u"20,00"));
    EXPECT_EQ(ctx.ItemText(4496), CString(u"mm"));
    EXPECT_EQ(ctx.ItemText(4189), CString(u"mm"));
    EXPECT_EQ(ctx.ItemText(4190), DlgText(4566));
    // 1.5 lies below 20, so the range is valid from the start and OK needs no edit to be left
    // first.
    EXPECT_TRUE(DlgOkEnabled(ctx));
    ctx.Cancel();
  });
  // The empty upper bound reads as 0, just like the lower one, so OK is already disabled when the
  // dialog opens.
  DlgRunDialog({13, u"0", u"", u"", {}}, [](ModalContext& ctx) {
    EXPECT_FALSE(DlgOkEnabled(ctx)) << "both bounds 0 or less";
    ctx.Cancel();
  });
  // The lists are compared whole and in order. A value that is not listed is treated differently
  // by mode: "Fold" in mode 15 is not added and the placeholder at 0 is selected, while "Grinding"
  // in mode 17 is appended after "Honing" and selected at index 2.
  const struct {
    const char* what;
    DlgPreset preset;
    std::vector<CString> items;
    int selected;
  } cases[] = {
      {"custom operations, value found ignoring case", {3, u"DEBURR", u"", u"", {u"Paint", u"Deburr"}},
       {DlgText(4467), u"Paint", u"Deburr"}, 2},
      {"bend operations, value missing", {15, u"Fold", u"", u"", {u"Hem"}}, {DlgText(4543), u"Hem"}, 0},
      {"hole operations", {21, DlgText(4585), u"", u"", {}}, {DlgText(4554), DlgText(4586), DlgText(4585), DlgText(4587)}, 2},
      {"cost base", {19, DlgText(4559), u"", u"", {}}, {DlgText(4475), DlgText(4476), DlgText(4559)}, 2},
      {"tool case matching none selects the first", {5, u"Sideways", u"", u"", {}},
       {DlgText(4471), DlgText(4472), DlgText(4473), DlgText(4474)}, 0},
      {"tool case compares with case", {5, DlgText(4473), u"", u"", {}},
       {DlgText(4471), DlgText(4472), DlgText(4473), DlgText(4474)}, 2},
      {"tolerance operations keep a value no longer listed", {17, u"Grinding", u"", u"", {u"Honing"}},
       {DlgText(4554), u"Honing", u"Grinding"}, 2},
      {"the tolerance placeholder is not added", {17, DlgText(4553), u"", u"", {u"Honing"}}, {DlgText(4554), u"Honing"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DlgRunDialog(c.preset, [&c](ModalContext& ctx) {
      EXPECT_EQ(DlgItems(ctx, 4458), c.items);
      EXPECT_EQ(DlgSelection(ctx, 4458), c.selected);
      ctx.Cancel();
    });
  }
}

// The log must be the same under both separators, because the page receives a point. Only the
// dialog's own value follows the unit system: "12,5" typed under a comma is stored as "12.50" and
// read back as "12,50%".
TEST(mteRuleInputDlg, OkHandsThePageNumbersWithAPointUnderEitherSeparator) {
  for (bool comma : {false, true}) {
    SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
    mteruletest::RuleEnvironment env(comma);
    // Turns an expected text written with a point into the form the current separator gives, so
    // one table serves both passes.
    auto shown = [comma](const char* text) {
      CString s = CString::FromUtf8(text);
      if (comma) s.Replace(u'.', u',');
      return s;
    };
    const struct {
      const char* what;
      DlgPreset preset;
      const char16_t* first;   // typed into 4457 (null: left as shown)
      const char16_t* second;  // typed into 4188
      int choose;              // item chosen in 4458 (-1: none)
      // 0 can serve as the mark for "stays open" because IDOK and IDCANCEL are both non-zero.
      INT_PTR result;          // 0: the dialog stays open after OK
      std::vector<std::string> log;
      CString value;
    } cases[] = {
      {"percentage typed with the unit system's separator", {6, u"", u"%", u"", {}}, comma ? u"12,5" : u"12.5",
       nullptr, -1, IDOK, {"store 6 [12.50] []", "save"}, shown("12.50%")},
      {"cost keeps no percent sign", {12, u"", u"", u"", {}}, u"7", nullptr, -1, IDOK, {"store 12 [7.00] []", "save"},
       shown("7.00")},
      {"weight zero stays open", {1, u"", u"kg", u"", {}}, u"0", nullptr, -1, 0, {}, u""},
      {"weight", {1, u"", u"kg", u"", {}}, u"3", nullptr, -1, IDOK, {"store 1 [3.00] []", "save"}, shown("3.00")},
      {"a range whose bounds are equal stays open", {13, u"5", u"", u"5", {}}, nullptr, nullptr, -1, 0, {}, u""},
      {"a range", {14, u"1", u"", u"20", {}}, nullptr, nullptr, -1, IDOK, {"store 14 [1.00] [20.00]", "save"}, shown("1.00")},
      {"bend operation is stored as kind 3", {15, u"", u"", u"", {u"Hem"}}, nullptr, nullptr, 1, IDOK,
       {"store 3 [Hem] []", "save"}, u"Hem"},
      {"no custom operation chosen", {3, u"", u"", u"", {u"Paint"}}, nullptr, nullptr, 0, IDOK, {"save"}, DlgText(4430)},
      {"no material chosen", {2, u"", u"", u"", {}}, nullptr, nullptr, -1, IDOK, {"save"}, DlgText(4429)},
      {"the operation placeholder stays open", {21, u"", u"", u"", {}}, nullptr, nullptr, 0, 0, {}, u""},
      {"hole operation", {21, u"", u"", u"", {}}, nullptr, nullptr, 3, IDOK,
       {"store 21 [" + DlgText(4587).ToUtf8() + "] []", "save"}, DlgText(4587)},
      {"tool case", {5, u"", u"", u"", {}}, nullptr, nullptr, 1, IDOK,
       {"store 5 [" + DlgText(4472).ToUtf8() + "] []", "save"}, DlgText(4472)},
      {"tolerance operation placeholder stores nothing", {17, u"", u"", u"", {u"Honing"}}, nullptr, nullptr, 0, IDOK,
       {"save"}, DlgText(4554)},
      {"a kind without a value stores nothing", {9, u"", u"", u"", {}}, nullptr, nullptr, -1, IDOK, {"save"}, u""},
    };
    // Rows that log only "save" close with OK but have no value to store, such as a placeholder
    // left chosen in mode 3. The same placeholder in mode 21 keeps the dialog open instead.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const DlgRun run = DlgRunDialog(c.preset, [&c](ModalContext& ctx) {
        if (c.first) ctx.SetItemText(4457, c.first);
        if (c.second) ctx.SetItemText(4188, c.second);
        // Index 0 is a real choice, the placeholder, so "choose nothing" has to be -1.
        if (c.choose >= 0) DlgChoose(ctx, 4458, c.choose);
        ctx.Click(IDOK);
        if (c.result == 0) {
          EXPECT_TRUE(::IsWindowVisible(ctx.Window())) << "the dialog stays open";
          // An OK that still reaches the dialog (Enter, a command) changes nothing either.
          ::SendMessageW(ctx.Window(), WM_COMMAND, IDOK, 0);
          EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
          // A refused OK leaves the dialog running, so it is cancelled here; that is why IDCANCEL
          // is expected below for these rows.
          ctx.Cancel();
        }
      });
      EXPECT_EQ(run.result, c.result == 0 ? IDCANCEL : c.result);
      EXPECT_EQ(run.log, c.log);
      // The value column is only a filler in the rows that stay open, so it is compared just for
      // dialogs closed by OK.
      if (c.result != 0) {
        EXPECT_EQ(run.value, c.value);
      }
    }
  }
}

// The value 3 in mode 1 is accepted when the owner is a rule page, so the refusal here can come
// only from the owner.
TEST(mteRuleInputDlg, OkOnAnOwnerThatIsNoRulePageKeepsTheDialogOpen) {
  mteruletest::RuleEnvironment env;
  const DlgRun run = DlgRunDialog({1, u"", u"", u"", {}}, [](ModalContext& ctx) {
    ctx.SetItemText(4457, u"3");
    ctx.Click(IDOK);
    EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
    ctx.Cancel();
  }, nullptr, false);
  EXPECT_EQ(run.result, IDCANCEL);
}

// The check runs when an edit loses the focus, not when its text changes. The order of focus
// changes and clicks in both scripts is therefore part of the test.
TEST(mteRuleInputDlg, RangeIsCheckedWhenAnEditIsLeftBeforeOkIsClicked) {
  mteruletest::RuleEnvironment env;
  // Lower 5, upper 5: leaving the lower edit (by clicking OK) disables OK before its click arrives.
  DlgRun run = DlgRunDialog({13, u"1", u"kg", u"2", {}}, [](ModalContext& ctx) {
    EXPECT_TRUE(DlgOkEnabled(ctx));
    ctx.SetItemText(4457, u"5");
    ctx.SetItemText(4188, u"5");
    // The lower edit must hold the focus before the click. Otherwise the click would not leave an
    // edit and no check would run.
    DlgFocus(ctx, 4457);
    ctx.Click(IDOK);
    EXPECT_FALSE(DlgOkEnabled(ctx));
    EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
    // Leaving the edit also rewrites its text with two decimals, even though the range is refused.
    EXPECT_EQ(ctx.ItemText(4457), CString(u"5.00"));
    ctx.Cancel();
  });
  EXPECT_EQ(run.result, IDCANCEL);
  EXPECT_TRUE(run.log.empty());

  // Lower -5, upper -1: leaving the upper edit enables OK, leaving the lower one disables it.
  run = DlgRunDialog({20, u"", u"", u"", {}}, [](ModalContext& ctx) {
    // Both bounds are empty and read as 0, so OK starts disabled.
    EXPECT_FALSE(DlgOkEnabled(ctx));
    ctx.SetItemText(4457, u"-5");
    ctx.SetItemText(4188, u"-1");
    DlgFocus(ctx, 4188);
    // Cancel is only the place to move the focus to. Leaving the upper edit compares the bounds,
    // finds -5 below -1 and enables OK.
    DlgFocus(ctx, IDCANCEL);
    EXPECT_TRUE(DlgOkEnabled(ctx));
    EXPECT_EQ(::GetFocus(), ctx.Item(IDOK)) << "OK takes the focus when it becomes enabled";
    // The same two bounds are now judged by leaving the lower edit, which also refuses a range
    // with no bound above 0. The result thus depends on which edit was left last.
    DlgFocus(ctx, 4457);
    DlgFocus(ctx, 4188);
    EXPECT_FALSE(DlgOkEnabled(ctx)) << "both bounds are 0 or less";
    // Leaving the upper edit once more enables OK, and OK takes the focus with it. The click that
    // follows leaves no edit, so nothing disables the button before it is pressed.
    DlgFocus(ctx, IDCANCEL);
    EXPECT_TRUE(DlgOkEnabled(ctx));
    ctx.Click(IDOK);
  });
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 20 [-5.00] [-1.00]", "save"}));
  EXPECT_EQ(run.secondValue, CString(u"-1.00"));
}

// The two edits treat Enter differently. From the upper one a single Enter stops at OK with the
// dialog still open; from the lower one a single Enter goes all the way and closes it.
TEST(mteRuleInputDlg, EnterInTheRangeEditsMovesOnAndStillReachesOk) {
  mteruletest::RuleEnvironment env;
  // Bounds that start valid leave OK enabled, so no check moves the focus to it on its own.
  DlgRun run = DlgRunDialog({14, u"1", u"", u"2", {}}, [](ModalContext& ctx) {
    DlgFocus(ctx, 4188);
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(::GetFocus(), ctx.Item(IDOK)) << "Enter in the upper edit checks it and moves to OK";
    EXPECT_TRUE(::IsWindowVisible(ctx.Window())) << "and is consumed";
    DlgFocus(ctx, 4457);
    // No Cancel follows, because this key press itself has to end the dialog.
    TestInput::Key(VK_RETURN);
  });
  EXPECT_EQ(run.result, IDOK) << "Enter in the lower edit moves to the upper one and reaches OK";
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 14 [1.00] [2.00]", "save"}));
}

// The minus sign is typed as a key press, so it passes the edit's character filter, which
// SetItemText would not. Mode 7 takes no negative number.
TEST(mteRuleInputDlg, RefusedCharacterShowsTheBalloonTip) {
  mteruletest::RuleEnvironment env;
  DlgRunDialog({7, u"2", u"", u"", {}}, [](ModalContext& ctx) {
    DlgFocus(ctx, 4457);
    TestInput::TypeText(u"-");
    mrv::ui::EditBalloonTip tip;
    ASSERT_TRUE(mrv::ui::GetEditBalloonTip(ctx.Item(4457), &tip));
    EXPECT_TRUE(tip.shown);
    EXPECT_EQ(tip.text, DlgText(4162));
    // The tip carries its text alone, with neither a title nor an icon.
    EXPECT_TRUE(tip.title.IsEmpty());
    EXPECT_EQ(tip.icon, TTI_NONE);
    EXPECT_EQ(ctx.ItemText(4457), CString(u"2.00")) << "the text before the refused character";
    ctx.Cancel();
  });
}

// Input is read with either separator and written with the current one, so "12,5" and "12.5" both
// give "12,50" under a comma. Text that is no number, and empty text, come out as zero.
TEST(mteRuleInputDlg, FormatNumberTwoDecimals) {
  const struct {
    bool comma;
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {{false, u"12.5", u"12.50"}, {true, u"12.5", u"12,50"}, {true, u"12,5", u"12,50"},
               {false, u"abc", u"0.00"},   {true, u"", u"0,00"},       {false, u"-3", u"-3.00"}};
  for (const auto& c : cases) {
    // The separator comes from the installed services, so each row needs its own environment, gone
    // again before the next one starts.
    mteruletest::RuleEnvironment env(c.comma);
    EXPECT_EQ(mteRuleInputDlg::FormatNumberTwoDecimals(c.text), CString(c.shown)) << CString(c.text).ToUtf8();
  }
}

// The fixed choices are compared by the costing engine with its English texts: the editor's English
// texts must equal them, and another language stores them in English too.
TEST(mteRuleStoredTexts, EditorChoicesMatchTheEngineTexts) {
  // Each pair holds the editor's text id first and the engine's id for the same choice second. The
  // ids differ between the two modules, so only the texts can be compared.
  const std::pair<UINT, UINT> pairs[] = {{4585, 3584}, {4586, 3585}, {4587, 3586}, {4475, 3524},
                                         {4476, 3530}, {4471, 3544}, {4472, 3543}, {4473, 3542}, {4474, 3541}};
  for (const auto& [editor, engine] : pairs) {
    const CString editorText = mvuLoadString(mteruletest::EditorTexts(), editor);
    const CString engineText = mvuLoadString(mteruletest::EngineTexts(), engine);
    // Two missing texts would both load as empty and compare equal, so emptiness is ruled out
    // first.
    EXPECT_FALSE(editorText.IsEmpty()) << editor;
    EXPECT_EQ(editorText.CompareNoCase(engineText), 0) << editor << " and " << engine;
  }
}

TEST(mteRuleStoredTexts, AnotherLanguageShowsItsTextsAndStoresEnglish) {
  mteruletest::RuleEnvironment env;
  const HINSTANCE other = mteruletest::OtherLanguageTexts();
  // The English module is named explicitly because the test language module does not lie in a
  // language folder, where its English neighbour could be found.
  Weldment::mteSetRuleEnglishResources(mteruletest::EditorTexts());
  // A stored English value selects the translated item, whichever case the template holds.
  DlgRun run = DlgRunDialog({21, u"BORING", u"", u"", {}}, [other](ModalContext& ctx) {
    EXPECT_EQ(DlgItems(ctx, 4458)[2], mvuLoadString(other, 4585));
    EXPECT_EQ(DlgSelection(ctx, 4458), 2);
    // Item 1 is the translated text of 4586. The page must get the English text of that id, while
    // the dialog's value keeps the translation.
    DlgChoose(ctx, 4458, 1);
    ctx.Click(IDOK);
  }, other);
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 21 [" + DlgText(4586).ToUtf8() + "] []", "save"}));
  EXPECT_EQ(run.value, mvuLoadString(other, 4586)) << "the link shows the translated text";

  run = DlgRunDialog({4, mvuLoadString(other, 4476), u"", u"", {}}, [](ModalContext& ctx) {
    EXPECT_EQ(DlgSelection(ctx, 4458), 1) << "a value stored in the shown language is read too";
    ctx.Click(IDOK);
  }, other);
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 4 [" + DlgText(4476).ToUtf8() + "] []", "save"}));
  // This is the way back from stored to shown: an English text of one of the given ids becomes its
  // translation, and a text that matches none of them is returned unchanged.
  EXPECT_EQ(Weldment::mteRuleShownText(other, {4475, 4476}, DlgText(4475)), mvuLoadString(other, 4475));
  EXPECT_EQ(Weldment::mteRuleShownText(other, {4475, 4476}, u"Other"), CString(u"Other"));
  // The handle outlives this test, so it is reset here to keep later tests from using it.
  Weldment::mteSetRuleEnglishResources(nullptr);
}

// Refusal is tested at three points: the check function itself, Enter in the edit, and leaving the
// edit.
TEST(mteRuleInputDlg, PastedTextsThatAreNoNumberOfTheFieldAreRefused) {
  const struct {
    const char16_t* text;
    // The two flags decide the outcome: "-5" passes only where negatives are allowed, and "150"
    // fails as a percentage because it is above 100. Empty text and surrounding blanks are
    // accepted.
    bool allowNegative, percent, accepted;
  } cases[] = {
      {u"abc", true, false, false},  {u"1.2.3", true, false, false}, {u"1,5", false, false, true},
      {u"-5", false, false, false},  {u"-5", true, false, true},     {u"150", true, true, false},
      {u"50%", false, true, true},   {u"", false, false, true},      {u" 12.5 ", false, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mteRuleInputDlg::IsAcceptedNumberText(c.text, c.allowNegative, c.percent), c.accepted)
        << CString(c.text).ToUtf8() << " negative " << c.allowNegative << " percent " << c.percent;

  mteruletest::RuleEnvironment env;
  // Enter reaches OK straight from the edit: the pasted text is refused there, the dialog stays open.
  DlgRun run = DlgRunDialog({1, u"2", u"kg", u"", {}}, [](ModalContext& ctx) {
    DlgFocus(ctx, 4457);
    // Setting the text directly skips the filter for typed characters, as a paste does, so the
    // whole text has to be checked later.
    ctx.SetItemText(4457, u"1.2.3");
    TestInput::Key(VK_RETURN);
    EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
    EXPECT_EQ(ctx.ItemText(4457), CString(u"2.00")) << "the last accepted text is back";
    mrv::ui::EditBalloonTip tip;
    ASSERT_TRUE(mrv::ui::GetEditBalloonTip(ctx.Item(4457), &tip));
    EXPECT_EQ(tip.text, DlgText(mteRuleInputDlg::kRefusedNumberText));
    ctx.Cancel();
  });
  EXPECT_TRUE(run.log.empty());
  // Leaving the edit refuses it as well; a percentage above 100 is no percentage.
  run = DlgRunDialog({6, u"10", u"%", u"", {}}, [](ModalContext& ctx) {
    DlgFocus(ctx, 4457);
    ctx.SetItemText(4457, u"150");
    // The click first leaves the edit, which puts 10.00 back in place of 150. OK then goes through
    // with the restored value, whereas Enter in the script above keeps the dialog open.
    ctx.Click(IDOK);
  });
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 6 [10.00] []", "save"})) << "the old value stays";
}

// ";" joins the parameter values of a stored rule, so "Paint; Deburr" would be read back as two
// values.
TEST(mteRuleInputDlg, NamesHoldingTheSeparatorAreRefused) {
  mteruletest::RuleEnvironment env;
  std::vector<std::string> box;
  const DlgRun run = DlgRunDialog({3, u"", u"", u"", {u"Paint; Deburr", u"Deburr"}}, [&box](ModalContext& ctx) {
    DlgChoose(ctx, 4458, 1);
    // The message box runs modally inside the click on OK, so its script must be queued before
    // that click.
    ModalRunner::Expect([&box](ModalContext& boxCtx) {
      box.push_back(mtetest::BoxBody(boxCtx).ToUtf8());
      boxCtx.End(IDOK);
    });
    ctx.Click(IDOK);
    EXPECT_TRUE(::IsWindowVisible(ctx.Window())) << "the dialog stays open";
    // The refusal must leave the dialog usable: another choice and a second OK succeed in the same
    // run.
    DlgChoose(ctx, 4458, 2);
    ctx.Click(IDOK);
  });
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 3 [Deburr] []", "save"}));
  // Exactly one box is expected, and the assertion also guards the box[0] accesses that follow.
  ASSERT_EQ(box.size(), 1u);
  EXPECT_NE(box[0].find("Paint; Deburr"), std::string::npos) << box[0];
  // Only the first 20 characters of the message are searched for, so the wording after them is not
  // pinned down.
  EXPECT_NE(box[0].find(DlgText(4590).Left(20).ToUtf8()), std::string::npos) << box[0];
}

TEST(mteRuleInputDlg, MaterialModeListsClassesAndTheirMaterials) {
  // This material manager lists two classes, "Steel" with two materials and "Alu; cast" with one.
  mteruletest::RuleEnvironment env(false, std::make_shared<mteruletest::RuleMaterials>());
  // A stored material opens with its class and material chosen; another class lists its own materials.
  DlgRun run = DlgRunDialog({2, u"Steel", u"S355", u"", {}}, [](ModalContext& ctx) {
    EXPECT_EQ(DlgItems(ctx, 4458), (std::vector<CString>{DlgText(4171), u"Steel", u"Alu; cast"}));
    EXPECT_EQ(DlgSelection(ctx, 4458), 1);
    EXPECT_EQ(DlgItems(ctx, 4459), (std::vector<CString>{DlgText(4466), u"S235", u"S355"}));
    EXPECT_EQ(DlgSelection(ctx, 4459), 2);
    // Choosing the class placeholder empties the material list down to its own placeholder. Going
    // back to "Steel" must then find S355 again, so the detour may not lose the second text.
    DlgChoose(ctx, 4458, 0);
    EXPECT_EQ(DlgItems(ctx, 4459), std::vector<CString>{DlgText(4466)});
    DlgChoose(ctx, 4458, 1);
    EXPECT_EQ(DlgSelection(ctx, 4459), 2) << "the material of the second text is chosen again";
    DlgChoose(ctx, 4459, 1);
    ctx.Click(IDOK);
  });
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 2 [Steel] [S235]", "save"}));
  EXPECT_EQ(run.value, CString(u"Steel"));
  EXPECT_EQ(run.secondText, CString(u"S235"));

  // A class whose name holds ";" cannot become a rule value.
  run = DlgRunDialog({2, u"", u"", u"", {}}, [](ModalContext& ctx) {
    EXPECT_EQ(DlgItems(ctx, 4459), std::vector<CString>{DlgText(4466)}) << "no value: only the placeholder";
    // Index 2 is "Alu; cast" and index 1 below is its only material, AlSi10. The material name is
    // storable, so the class name alone causes the refusal.
    DlgChoose(ctx, 4458, 2);
    DlgChoose(ctx, 4459, 1);
    ModalRunner::Expect([](ModalContext& box) { box.End(IDOK); });
    ctx.Click(IDOK);
    EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
    ctx.Cancel();
  });
  EXPECT_TRUE(run.log.empty());
}

// The test builds a small language tree on disk, with the two modules under the same file name in
// sibling folders, and lets the lookup find the English one from the loaded German one.
TEST(mteRuleStoredTexts, TheEnglishModuleBesideTheShownLanguageIsFoundByItself) {
  const char* dir = std::getenv("MRV_TEST_DATA");
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(dir && root);
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("rule_lang_" + std::to_string(::getpid()));
  fs::create_directories(folder / "lang" / "german");
  fs::create_directories(folder / "lang" / "english");
  fs::copy_file(fs::path(dir) / "mteRuleInputDlgOtherResU.mrvres", folder / "lang/german/RatebookEditorResU.mrvres");
  fs::copy_file(fs::path(root) / "resources/lang/english/RatebookEditorResU.mrvres",
                folder / "lang/english/RatebookEditorResU.mrvres");
  // The module's icon file lies beside it.
  fs::copy(fs::path(root) / "resources/lang/english/RatebookEditor", folder / "lang/english/RatebookEditor",
           fs::copy_options::recursive);
  const HINSTANCE german =
      mrv::res::LoadResourceModule(CString::FromUtf8((folder / "lang/german/RatebookEditorResU.mrvres").string()));
  ASSERT_NE(german, nullptr);
  // With no English module set, the stored text has to come from the neighbouring folder.
  Weldment::mteSetRuleEnglishResources(nullptr);
  EXPECT_EQ(Weldment::mteRuleStoredText(german, 4585), DlgText(4585));
  // Without this difference the check above would also pass if the German text were stored.
  EXPECT_NE(mvuLoadString(german, 4585), DlgText(4585)) << "the shown text is another";
  EXPECT_EQ(Weldment::mteRuleStoredText(mteruletest::OtherLanguageTexts(), 4585),
            mvuLoadString(mteruletest::OtherLanguageTexts(), 4585))
      << "a module outside a language folder stores its own texts";
  // The module is released before its files are deleted.
  mrv::res::FreeResourceModule(german);
  fs::remove_all(folder);
}

}  // namespace mteRuleInputDlgTestFile
