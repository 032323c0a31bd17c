// The stock allowance dialog: the link text of a stored allowance list (old stored forms included), the
// block and cylinder modes, what OK stores under either separator, and the stored list as the template
// file holds it once saved (read back with the sqlite3 command line, as any other reader sees it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "mteRuleTestSupport.h"
#include "mvuTextHelpers.h"
#include "rules/mteRuleInputBlockDlg.h"
#include "ui/mfc/ModalContext.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleInputBlockDlgTestFile {

namespace fs = std::filesystem;
using Weldment::Machining::mteRuleInputBlockDlg;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace mteRuleInputBlockDlgTestFile {

CString BlockText(UINT id) { return mvuLoadString(mteruletest::EditorTexts(), id); }

// Formats a stored list without opening the dialog. FormatBlockText rewrites the string it is
// given, so a copy is passed, and the mode is set first because it decides the labels and the
// expected number of pieces.
CString LinkText(int32_t mode, const CString& list) {
  mteruletest::RulePage page(true);
  mteRuleInputBlockDlg dlg(&page, mteruletest::EditorTexts(), nullptr);
  dlg.SetMode(mode);
  CString text = list;
  dlg.FormatBlockText(text);
  return text;
}

// What one dialog run leaves behind. The log is a copy of the page's whole log, so with a page
// used for several runs it also holds the entries of the earlier ones.
struct BlockRun {
  INT_PTR result = 0;
  CString value;
  std::vector<std::string> log;
};

// The value goes in as labelled link text or as the text for unset allowances, and comes back as
// the plain list after OK. Mode, value and unit are set before DoModal, and the script is
// registered before it as well, because it drives the dialog while DoModal runs. Each script must
// end by closing the dialog with OK or Cancel.
BlockRun RunBlockDialog(mteruletest::RulePage& page, int32_t mode, const CString& value,
                        std::function<void(ModalContext&)> script) {
  mteRuleInputBlockDlg dlg(&page, mteruletest::EditorTexts(), nullptr);
  dlg.SetMode(mode);
  dlg.SetValueText(value);
  dlg.SetUnitText(u"mm");
  ModalRunner::Expect(script);
  BlockRun run;
  run.result = dlg.DoModal();
  run.value = dlg.GetValueText();
  run.log = page.log;
  return run;
}

}  // namespace mteRuleInputBlockDlgTestFile

using namespace mteRuleInputBlockDlgTestFile;

TEST(mteRuleInputBlockDlg, FormatBlockTextShowsTheStoredAllowances) {
  mteruletest::RuleEnvironment env;
  // Mode 9 needs exactly six pieces and mode 10 exactly three; any other count, or another mode,
  // gives an empty text and not a partly labelled one. In the older form "2,50 mm" the unit is
  // dropped and the comma becomes a point, giving 2.50.
  const struct {
    const char* what;
    int32_t mode;
    const char16_t* list;
    const char16_t* link;
  } cases[] = {
      {"block", 9, u"1.00; 2.00; 3.00; 4.00; 5.00; 6.00",
       u"-X: 1.00; +X: 2.00; -Y: 3.00; +Y: 4.00; -Z: 5.00; +Z: 6.00"},
      {"block stored with unit and decimal comma by earlier versions", 9,
       u"1,00 mm; 2,50 mm; 3,00 mm; 4,00 mm; 5,00 mm; 6,00 mm",
       u"-X: 1.00; +X: 2.50; -Y: 3.00; +Y: 4.00; -Z: 5.00; +Z: 6.00"},
      {"cylinder", 10, u"10.00; 1.00; 2.00", u"+D: 10.00; -L: 1.00; +L: 2.00"},
      {"cylinder with four pieces", 10, u"10.00; 1.00; 2.00; 3.00", u""},
      {"block with five pieces", 9, u"1;2;3;4;5", u""},
      {"another mode", 8, u"1;2;3", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkText(c.mode, c.list), CString(c.link)) << c.what;
}

TEST(mteRuleInputBlockDlg, BlockOkStoresPlainNumbersUnderEitherSeparator) {
  for (bool comma : {false, true}) {
    SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
    mteruletest::RuleEnvironment env(comma);
    mteruletest::RulePage page(true);
    // The link text has decimal points under both settings; the edits alone follow the separator,
    // so 1.50 appears as 1,50 when the comma is set.
    const CString link = LinkText(9, u"1.50; 2.00; 3.00; 4.00; 5.00; 6.00");
    const BlockRun run = RunBlockDialog(page, 9, link, [comma](ModalContext& ctx) {
      EXPECT_EQ(ctx.ItemText(4509), BlockText(4509));
      // The edits 4484 to 4489 hold the six allowances in list order, so these two checks cover
      // the first and the last.
      EXPECT_EQ(ctx.ItemText(4484), CString(comma ? u"1,50" : u"1.50"));
      EXPECT_EQ(ctx.ItemText(4489), CString(comma ? u"6,00" : u"6.00"));
      EXPECT_EQ(ctx.ItemText(4495), CString(u"mm"));
      ctx.SetItemText(4487, u"");  // the fourth allowance left empty
      ctx.Click(IDOK);
    });
    EXPECT_EQ(run.result, IDOK);
    // The stored form keeps the decimal point even when the edits show commas, and the emptied
    // fourth edit becomes 0.00, so the list still has the six pieces that FormatBlockText needs.
    const std::string stored = "1.50; 2.00; 3.00; 0.00; 5.00; 6.00";
    // The value must reach the page before the save, otherwise the rule would be written with its
    // old allowances. The last brackets are the second value, which is empty for allowances.
    EXPECT_EQ(run.log, (std::vector<std::string>{"store 9 [" + stored + "] []", "save"}));
    EXPECT_EQ(run.value.ToUtf8(), stored);
    // The stored list reads back into the same edits.
    RunBlockDialog(page, 9, LinkText(9, run.value), [comma](ModalContext& ctx) {
      EXPECT_EQ(ctx.ItemText(4487), CString(comma ? u"0,00" : u"0.00"));
      EXPECT_EQ(ctx.ItemText(4484), CString(comma ? u"1,50" : u"1.50"));
      ctx.Cancel();
    });
  }
}

TEST(mteRuleInputBlockDlg, CylinderModeShowsThreeRows) {
  mteruletest::RuleEnvironment env;
  mteruletest::RulePage page(true);
  const BlockRun run = RunBlockDialog(page, 10, u"+D: 10.00; -L: 1.00; +L: 2.00", [](ModalContext& ctx) {
    // The cylinder uses the middle rows of the block layout. The first edit 4484 is hidden, so the
    // diameter goes into 4485 and the two lengths into 4486 and 4487.
    for (int id : {4484, 4488, 4489, 4478, 4482, 4483, 4490, 4492, 4495})
      EXPECT_FALSE(::IsWindowVisible(ctx.Item(id))) << id;
    EXPECT_EQ(ctx.ItemText(4509), BlockText(4513));
    EXPECT_EQ(ctx.ItemText(4479), BlockText(4506));
    EXPECT_EQ(ctx.ItemText(4480), BlockText(4508));
    EXPECT_EQ(ctx.ItemText(4481), BlockText(4507));
    EXPECT_EQ(ctx.ItemText(4485), CString(u"10.00"));
    EXPECT_EQ(ctx.ItemText(4487), CString(u"2.00"));
    EXPECT_EQ(ctx.ItemText(4494), CString(u"mm"));
    CRect window;
    ::GetWindowRect(ctx.Window(), &window);
    EXPECT_EQ(window.Size(), CSize(350, 220));
    // Editing the middle row alone shows that the other two values come back unchanged and in
    // their places, as 10.00; 1.25; 2.00.
    ctx.SetItemText(4486, u"1.25");
    ctx.Click(IDOK);
  });
  EXPECT_EQ(run.log, (std::vector<std::string>{"store 10 [10.00; 1.25; 2.00] []", "save"}));
}

TEST(mteRuleInputBlockDlg, UnsetAllowancesAndOtherOwners) {
  mteruletest::RuleEnvironment env;
  mteruletest::RulePage machining(true);
  // Text 4454 stands for allowances not set yet. It holds no numbers to split, and the dialog
  // offers zeros in all six edits.
  RunBlockDialog(machining, 9, BlockText(4454), [](ModalContext& ctx) {
    for (int id = 4484; id <= 4489; ++id) EXPECT_EQ(ctx.ItemText(id), CString(u"0.00")) << id;
    ctx.Cancel();
  });
  RunBlockDialog(machining, 9, u"-X: 1; +X: 2", [](ModalContext& ctx) {
    EXPECT_TRUE(ctx.ItemText(4484).IsEmpty()) << "a list of another length fills nothing";
    ctx.Cancel();
  });
  // Both runs on this page ended with Cancel, which must neither store nor save.
  EXPECT_TRUE(machining.log.empty());
  // A page made with false is not a machining rule page. OK still closes the dialog with IDOK, but
  // the page gets no call.
  mteruletest::RulePage sheetMetal(false);
  const BlockRun run = RunBlockDialog(sheetMetal, 9, BlockText(4454), [](ModalContext& ctx) { ctx.Click(IDOK); });
  EXPECT_EQ(run.result, IDOK);
  EXPECT_TRUE(run.log.empty()) << "only the machining rule page stores allowances";
}

namespace mteRuleInputBlockDlgTestFile {

// A machining rule page over a real template: the allowances go into the rule's six slots and the rule
// is written as the page writes it.
class TemplatePage : public mteruletest::RulePage {
 public:
  // The template is held as a plain pointer and not owned, so it has to outlive the page.
  explicit TemplatePage(Weldment::MachiningTemplateInterface* t) : RulePage(true), m_template(t) {}
  // The base call keeps the log going. The list is then split at the semicolons, and Trim takes
  // off the blank that follows each one, so "1.50; 2.00" fills two slots with 1.50 and 2.00. The
  // loop stops at the shorter of pieces and slots.
  void StoreInputValues(int32_t kind, const CString& value, const CString& second) override {
    RulePage::StoreInputValues(kind, value, second);
    std::vector<CString> pieces;
    mvuSplitString(value, u";", pieces);
    for (size_t i = 0; i < pieces.size() && i < GetCurrentRule().parameterValues.size(); ++i)
      GetCurrentRule().parameterValues[i] = pieces[i].Trim();
  }
  void SaveCurrentRule() override {
    Weldment::mvcRuleStructureInfo rule;
    rule.name = GetCurrentRule().name;
    rule.category = GetCurrentRule().category;
    rule.structure = GetCurrentRule().structure;
    // The rule goes to the template before its parameter row, because the row is encoded with
    // rule.id to tie it to that rule.
    m_template->SetRule(rule);
    Weldment::mvcRuleParametersInfo row;
    GetCurrentRule().EncodeParameters(row, rule.id);
    m_template->SetRuleParameter(row);
  }

 private:
  Weldment::MachiningTemplateInterface* m_template;
};

// Error output is merged into the result, so a failing command shows its message in the comparison
// that follows. If the pipe cannot be opened, the result is empty.
std::string Sqlite3(const fs::path& file, const std::string& sql) {
  const std::string command = "sqlite3 -readonly '" + file.string() + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace mteRuleInputBlockDlgTestFile

TEST(mteRuleInputBlockDlg, SavedTemplateHoldsTheAllowancesAsPlainNumbers) {
  mteruletest::RuleEnvironment env(true);  // the editor shows decimal commas
  // The store is released through its own destroy function and not with delete. Being declared
  // before the template, it is also destroyed after it.
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  ASSERT_NE(manager, nullptr);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(1);
  auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
  ASSERT_NE(machining, nullptr);

  TemplatePage page(machining);
  Weldment::mteRuleRecord& rule = page.GetCurrentRule();
  rule.name = u"Block stock";
  rule.structure = 8;
  rule.category = 1;
  rule.parameterCount = 6;
  // The count is set and the slots are reset before the loop below writes names and types by
  // index, which needs six slots in each list.
  rule.ResetParameters();
  const char16_t* names[] = {u"X1 Offset", u"X2 Offset", u"Y1 Offset", u"Y2 Offset", u"Z1 Offset", u"Z2 Offset"};
  for (int i = 0; i < 6; ++i) {
    rule.parameterNames[i] = names[i];
    rule.parameterTypes[i] = i == 0 ? 2 : 4;
  }
  // Three edits are touched: "1,5" is stored as 1.50, "2" as 2.00 and the emptied one as 0.00. The
  // others keep the zeros they were opened with.
  const BlockRun run = RunBlockDialog(page, 9, BlockText(4454), [](ModalContext& ctx) {
    ctx.SetItemText(4484, u"1,5");
    ctx.SetItemText(4485, u"2");
    ctx.SetItemText(4487, u"");
    ctx.Click(IDOK);
  });
  ASSERT_EQ(run.result, IDOK);

  // The process id keeps test runs at the same time from sharing a file, and a file left by an
  // earlier run is removed before saving.
  const fs::path file = fs::temp_directory_path() / ("rule_allowances_" + std::to_string(::getpid()) + ".mrvctm");
  fs::remove(file);
  ASSERT_NE(machining->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  // The tool separates columns with a bar and rows with a line break, so this text also proves
  // that there is exactly one row. The types read 2 for the first offset and 4 for the other five.
  EXPECT_EQ(Sqlite3(file, "SELECT ParameterNumber, ParameterType, ParameterNames, ParameterValues FROM RuleParameters"),
            "6|244444|X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset|1.50;2.00;0.00;0.00;0.00;0.00");
  fs::remove(file);
}

}  // namespace mteRuleInputBlockDlgTestFile
