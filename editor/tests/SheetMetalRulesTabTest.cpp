// The sheet-metal rule page over real templates: catalogue and offered structures, filling, the life of a
// rule with its stored form (read back with the sqlite3 command line), the duplicate refusal and what undo
// sees after it, copy and paste, exclusive structures, undo, a failing template, the sentence of every
// structure family, the value links and their dialog, editing by simulated input, and pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "RatebookStore.h"
#include "RulesTestSupport.h"
#include "mteRuleTestSupport.h"
#include "mteShellPictureSupport.h"
#include "rules/SheetMetalRulesTab.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace SheetMetalRulesTabTestFile {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::mteRuleInputDlg;
using Weldment::mteRuleRecord;
using Weldment::RulesGrid;
using Weldment::SheetMetalTemplateInterface;
using Weldment::SheetMetal::RulesTab;

namespace {

HINSTANCE Texts() { return mteruletest::EditorTexts(); }
CString Text(UINT id) { return mvuLoadString(Texts(), id); }

// The SQL sits between double quotes on a shell command line, so it uses single-quoted literals
// and must hold no double quote, dollar sign or backtick; the path must hold no single quote. 2>&1
// folds error text into the result, so a failing query shows up in the comparison that reads it.
// Trailing line ends are stripped, which lets a one-row answer be compared with a plain string
// whose columns are joined by "|".
std::string Sqlite3(const fs::path& file, const std::string& sql) {
  const std::string command = "sqlite3 -readonly '" + file.string() + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    // A line longer than the buffer arrives in several pieces, which the append joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Reads the bytes unconverted. A file that cannot be opened gives an empty string, so a caller
// that compares two readings should know that the file exists.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id keeps test processes that run at the same time apart. Two calls with one name in
// one process give the same path, so each test uses its own name and removes the file before and
// after use.
fs::path ScratchFile(const std::string& name) {
  return fs::temp_directory_path() / ("smrules_" + std::to_string(::getpid()) + "_" + name + ".mrvcts");
}

// A rule as AddRule writes it. When `values` is null only the structure row is written, and
// `names` and `type` are not read.
struct StoredRule {
  const char16_t* name;
  int32_t structure;
  const char16_t* names;
  int32_t type;
  const char16_t* values;
};

// A template with two custom operations and the bend operations "Bend A" and "500_fast".
void AddOperations(SheetMetalTemplateInterface& t) {
  for (const char16_t* name : {u"Deburr", u"Paint"}) {
    Weldment::CustomOperationInfo op;
    op.name = name;
    op.type = 1;
    op.unit_type = 0;
    t.SetCustomOperation(op);
  }
  // "500_fast" is chosen for its underscore: read as an SQL LIKE pattern, "50%_fast" would match
  // it. The sentence test depends on this name to show that operations are looked up by comparison
  // and not by pattern.
  for (const char16_t* name : {u"Bend A", u"500_fast"}) {
    Weldment::mvcOperationInfo bend{0, name, 4, 0.0, 0};
    t.SetSetupOperation(bend);
  }
}

// Writes straight into the template, past the page. This leaves the undo count at 0, as the test
// with the empty stack asserts, so rules added here are a starting state that undo does not take
// back.
void AddRule(SheetMetalTemplateInterface& t, const StoredRule& r) {
  Weldment::mvcRuleStructureInfo rule;
  rule.name = r.name;
  rule.category = 2;
  rule.structure = r.structure;
  t.SetRule(rule);
  // Stopping here leaves a rule with a structure row and no parameter record, the same state the
  // page leaves between StoreRowRule and SaveCurrentRule.
  if (!r.values) return;
  Weldment::mvcRuleParametersInfo parameters;
  // The parameters refer to their rule by id, and the id can be looked up only once SetRule has
  // stored the row.
  parameters.RuleID = t.GetRuleId(rule);
  std::vector<CString> pieces;
  mvuSplitString(r.names, u";", pieces);
  // The count follows from the names: "lower limit;upper limit;custom operation" splits into 3
  // pieces. The values are not counted, so a test must supply as many as there are names.
  parameters.ParameterNumber = static_cast<int32_t>(pieces.size());
  parameters.ParameterNames = r.names;
  parameters.ParameterType = r.type;
  parameters.ParameterValues = r.values;
  t.SetRuleParameter(parameters);
}

// The spelling is part of the stored form and differs between structures: 14 has "custom
// operation" where 1 and 18 have "Custom Operation". These texts are compared as they stand, so
// they must not be brought into line with each other.
constexpr const char16_t* kWeightOperationNames = u"lower limit;upper limit;custom operation";
constexpr const char16_t* kCostValueNames = u"Class Name;Material Name;Cost Value;Total Cost or Material Cost";
constexpr const char16_t* kWeightCostValueNames = u"lower limit;upper limit;Cost Value;Total Cost or Material Cost";

// The page inside a top-level window over a template of its own (a new one unless given).
struct Page {
  // A template that is passed in is used as it is. Only a new one gets the operations of
  // AddOperations, which matters for the read-only template, where adding them would be a write.
  explicit Page(std::unique_ptr<TemplateInterface> given = nullptr) {
    // Has to be read before the next line, which moves `given` away and leaves it null.
    const bool fresh = !given;
    made = fresh ? manager->CreateTemplate(0) : std::move(given);
    t = dynamic_cast<SheetMetalTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    if (fresh && t) AddOperations(*t);
  }
  // Destroys the window while the template and the parent window still exist. `page` is null when
  // Show was never called or when a test has already reset it.
  ~Page() {
    if (page && page->m_hWnd) page->DestroyWindow();
  }
  // Creates and shows the page: showing fills it from the template.
  RulesTab& Show() {
    GXInit();
    top.window.MoveWindow(10, 10, mvcScaleX(600), mvcScaleX(500));
    page = std::make_unique<RulesTab>(&top.window, u"Rules", t, Texts(), nullptr);
    {
      // The inner block limits the resource scope to the creation of the dialog; it ends before
      // the page is placed and shown.
      mvuResourceScope scope(Texts());
      EXPECT_TRUE(page->Create(page->GetDialogId(), &top.window));
    }
    page->MoveWindow(0, 0, mvcScaleX(560), mvcScaleX(460));
    // Because the fill happens here, rules that should appear in the grid are added to the
    // template before Show. One added later needs a call to FillGrids, as in the test of the
    // exclusive structures.
    page->ShowWindow(SW_SHOW);
    return *page;
  }
  RulesGrid& Grid() { return page->GetRulesGrid(); }
  // Usually the entry row. It is a stored rule instead when the last rule of the template has no
  // values, because the fill then appends no entry row.
  ROWCOL Last() { return Grid().GetRowCount(); }
  // A point near the left edge of the cell at half its height. Column 0 is the row header, so a
  // click there chooses the whole row.
  POINT CellPoint(ROWCOL r, ROWCOL c) {
    const CRect rect = Grid().CalcRectFromRowCol(r, c);
    return TestInput::ScreenPoint(Grid().m_hWnd, POINT{rect.left + 5, (rect.top + rect.bottom) / 2});
  }
  // Types a new rule into the entry row (name, category, structure) as the user's picks leave it.
  void StartRule(const CString& name, int32_t structure) {
    // Read once at the start, so that the three cells and the sentence are all tied to the same
    // row.
    const ROWCOL row = Last();
    Grid().TransferCurrentCell(FALSE);  // a combo left open would answer for its cell
    Grid().SetValueRange(CGXRange(row, 1), name);
    Grid().SetValueRange(CGXRange(row, 2), Text(Weldment::kRuleGeneralCategoryText));
    const mteRuleRecord entry = page->GetStructureEntry(structure);
    Grid().SetValueRange(CGXRange(row, 3), entry.structureText);
    // The order matters: the header comes first, the reset then drops the values of the rule
    // handled before, and the copy brings in the parameters of the new structure. The name is set
    // after these steps. Nothing is written to the template yet.
    page->SetCurrentRuleHeader(entry);
    page->GetCurrentRule().ResetParameters();
    page->CopyParametersToCurrentRule(entry);
    page->GetCurrentRule().name = name;
    // SaveCurrentRule takes no row argument, so the row that the current rule belongs to has to be
    // set beforehand.
    page->SetSentenceRow(row);
  }
  // Fills the slots from 0 upwards and leaves those beyond the list as they were, so the rule
  // should be started or reset first. The list must not be longer than parameterValues.
  void SetValues(const std::vector<CString>& values) {
    for (size_t i = 0; i < values.size(); ++i) page->GetCurrentRule().parameterValues[i] = values[i];
  }
  // Finds a rule by name, category 2 and structure together, and gives 0 when there is none. A
  // rule of the same name with another structure is therefore not found by this call.
  int32_t RuleId(const CString& name, int32_t structure) {
    Weldment::mvcRuleStructureInfo rule;
    rule.name = name;
    rule.category = 2;
    rule.structure = structure;
    return t->GetRuleId(rule);
  }
  // The numbers keep the order of the offered list and include the leading 0 of its empty entry.
  std::vector<int32_t> Offered() {
    std::vector<int32_t> list;
    for (const mteRuleRecord& e : page->GetOfferedStructures()) list.push_back(e.structure);
    return list;
  }

  // The order of the members is the order of their lifetimes. They are destroyed from the bottom
  // up: the page goes first, then its parent window, the template, the manager that made it, and
  // the environment last.
  rulestest::Environment env;
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), RatebookStore_Destroy};
  std::unique_ptr<TemplateInterface> made;
  // A view of `made` without ownership; it is no longer valid once `made` is reset.
  SheetMetalTemplateInterface* t = nullptr;
  mtetest::TopWindow top;
  std::unique_ptr<RulesTab> page;
};

// Answers the next message box with OK and keeps its text.
void ExpectMessage(CString& text) {
  // Has to be queued before the action that raises the box, since the answer is given while that
  // action runs. `text` is held by reference and must still exist then.
  ModalRunner::Expect([&text](ModalContext& ctx) {
    text = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
}

// The ids used in these tests are 4435 for the condition, 4438 for the action value and 4465 for
// the second choice, such as "Total Cost".
CString LabelText(RulesTab& page, UINT id) {
  CString text;
  page.GetSentenceLabel(id)->GetWindowText(text);
  return text;
}

// The link id of a label is its value kind, the same number that StoreInputValues takes and that
// the input dialog reports as its mode. The cast requires an id whose label is a
// mvcStaticTextControl.
int LinkKind(RulesTab& page, UINT id) {
  return static_cast<mvcStaticTextControl*>(page.GetSentenceLabel(id))->GetLinkId();
}

void ClickLink(mvcStaticTextControl& link) {
  // Carries out a pending paint before the rectangle is read and clicked.
  link.UpdateWindow();
  CRect rect;
  link.GetClientRect(&rect);
  TestInput::ClickAt(TestInput::ScreenPoint(link.m_hWnd, POINT{rect.Width() / 2, rect.Height() / 2}));
}

}  // namespace

// Checks the fixed table behind the stored form: which names and which type code belong to each
// structure, and that a structure's text leads back to its number.
TEST(SheetMetalRulesTab, BuildsTheThirteenStructuresWithTheirStoredNamesAndTypes) {
  Page p;
  RulesTab& page = p.Show();
  std::vector<int32_t> catalogue;
  for (const mteRuleRecord& e : page.GetCatalogue()) catalogue.push_back(e.structure);
  // The catalogue has its own order, which is neither numeric nor alphabetic, and starts with the
  // empty entry 0. That makes 14 entries for 13 structures.
  EXPECT_EQ(catalogue, (std::vector<int32_t>{0, 14, 11, 2, 1, 13, 17, 21, 12, 16, 15, 18, 20, 19}));
  // The offered list: entry 0, then the structures in the ordinal order of their texts.
  const std::vector<mteRuleRecord>& offered = page.GetOfferedStructures();
  ASSERT_EQ(offered.size(), 14u);
  EXPECT_EQ(offered[0].structure, 0);
  // Begins with the pair 1 and 2, because entry 0 stands outside the order. The strict comparison
  // also rules out two equal texts, which StructureOfText could not tell apart.
  for (size_t i = 2; i < offered.size(); ++i)
    EXPECT_LT(offered[i - 1].structureText.Compare(offered[i].structureText.GetString()), 0) << i;
  // The type code has one digit for each parameter, from left to right: 4 for a text and 2 for a
  // number. Structure 2 holds class, material, cost value and cost base, hence 4424; structure 16
  // holds three numbers, hence 222.
  const struct {
    int32_t structure;
    const char16_t* names;
    int32_t type;
  } cases[] = {
      {1, u"Class Name;Material Name;Custom Operation", 444},
      {2, kCostValueNames, 4424},
      {11, u"lower limit;upper limit;bend operation", 224},
      {12, u"Class Name;Material Name;Cost", 442},
      {13, u"Class Name;Material Name;Percent;Cost Type", 4424},
      {14, kWeightOperationNames, 224},
      {15, kWeightCostValueNames, 2224},
      {16, u"lower limit;upper limit;Cost", 222},
      {17, u"lower limit;upper limit;Percent;Cost Type", 2224},
      {18, u"lower limit;upper limit;Custom Operation", 224},
      {19, kWeightCostValueNames, 2224},
      {20, u"lower limit;upper limit;Cost", 222},
      {21, u"lower limit;upper limit;Percent;Cost Type", 2224},
  };
  for (const auto& c : cases) {
    const mteRuleRecord entry = page.GetStructureEntry(c.structure);
    EXPECT_EQ(entry.category, 2) << c.structure;
    EXPECT_EQ(entry.JoinParameterNames(), CString(c.names)) << c.structure;
    EXPECT_EQ(entry.EncodeParameterType(), c.type) << c.structure;
    EXPECT_EQ(page.StructureOfText(entry.structureText), c.structure);
  }
  // An unknown text gives 0, the same number as the empty entry, so a caller cannot tell the two
  // apart.
  EXPECT_EQ(page.StructureOfText(u"no such structure"), 0);
  // No category 1: the category list holds "no category" and the general category only.
  Weldment::mteGridCmb* combo = page.GetRulesGrid().GetCategoryCombo();
  page.FillSheetMetalCategories(combo);
  ASSERT_EQ(combo->GetCount(), 2);
  CString second;
  combo->GetLBText(1, second);
  EXPECT_EQ(second, Text(Weldment::kRuleGeneralCategoryText));
}

TEST(SheetMetalRulesTab, FillsTheGridFromTheTemplate) {
  struct Case {
    const char* what;
    std::vector<StoredRule> rules;
    ROWCOL rows;  // data rows after the fill, the entry row included
    bool entryRowAppended;
  } cases[] = {
      {"no rules: header and entry row, sentence hidden", {}, 1, true},
      {"complete rules", {{u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"}}, 2, true},
      // The last rule without values stays the last row, to be finished as the entry row.
      {"last rule without values",
       {{u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"}, {u"Unfinished", 16, nullptr, 0, nullptr}},
       2,
       false},
  };
  for (const Case& c : cases) {
    Page p;
    // Has to come before Show, which does the fill under test.
    for (const StoredRule& r : c.rules) AddRule(*p.t, r);
    RulesTab& page = p.Show();
    RulesGrid& g = p.Grid();
    // The rows in front of the first data row are counted too. With a first data row of 1, the
    // complete rule expects 1 - 1 + 2 = 2: the rule and the entry row.
    EXPECT_EQ(g.GetRowCount(), g.GetFirstDataRow() - 1 + c.rows) << c.what;
    EXPECT_TRUE(page.IsSentenceHidden()) << c.what;
    const ROWCOL last = p.Last();
    // The entry row is recognised by its hint text in column 1. In the third case the last row
    // must show the name of the unfinished rule instead.
    EXPECT_EQ(g.GetValueRowCol(last, 1) == Text(4097), c.entryRowAppended) << c.what;
    // Leaves out the entry row where there is one. With no rules the last row is the entry row
    // itself, so the loop does not run at all.
    for (ROWCOL row = g.GetFirstDataRow(); row <= last - (c.entryRowAppended ? 1 : 0); ++row) {
      int id = 0;
      EXPECT_TRUE(g.GetCellDBId(row, 0, id)) << c.what << " row " << row;
      // Row and rule are matched by position, so this also checks that the fill keeps the order in
      // which the rules were added.
      EXPECT_EQ(id, p.RuleId(g.GetValueRowCol(row, 1), c.rules[row - g.GetFirstDataRow()].structure)) << c.what;
    }
  }
}

// Takes each structure through two separate writes, the structure row and then its parameters, and
// at the end reads the saved file with a tool that shares no code with the page.
TEST(SheetMetalRulesTab, ARuleGoesFromNoRowToItsStructureRowToCompleteInTheEncodingTheEngineReads) {
  struct Case {
    int32_t structure;
    std::vector<CString> values;
    const char* stored;  // ParameterNumber|ParameterType|ParameterNames|ParameterValues
  } cases[] = {
      {1, {u"Steel", u"S235", u"Deburr"}, "3|444|Class Name;Material Name;Custom Operation|Steel;S235;Deburr"},
      {2, {u"Steel", u"S235", u"12.50", u"Total Cost"},
       "4|4424|Class Name;Material Name;Cost Value;Total Cost or Material Cost|Steel;S235;12.50;Total Cost"},
      {11, {u"1.50", u"20.00", u"Bend A"}, "3|224|lower limit;upper limit;bend operation|1.50;20.00;Bend A"},
      {12, {u"Steel", u"S235", u"7.25"}, "3|442|Class Name;Material Name;Cost|Steel;S235;7.25"},
      {13, {u"Steel", u"S235", u"5.00", u"Material Cost"},
       "4|4424|Class Name;Material Name;Percent;Cost Type|Steel;S235;5.00;Material Cost"},
      {14, {u"10.00", u"20.00", u"Deburr"}, "3|224|lower limit;upper limit;custom operation|10.00;20.00;Deburr"},
      {15, {u"1.00", u"2.00", u"3.00", u"Total Cost"},
       "4|2224|lower limit;upper limit;Cost Value;Total Cost or Material Cost|1.00;2.00;3.00;Total Cost"},
      {16, {u"1.00", u"2.00", u"3.00"}, "3|222|lower limit;upper limit;Cost|1.00;2.00;3.00"},
      {17, {u"1.00", u"2.00", u"4.00", u"Total Cost"},
       "4|2224|lower limit;upper limit;Percent;Cost Type|1.00;2.00;4.00;Total Cost"},
      {18, {u"5.00", u"9.00", u"Paint"}, "3|224|lower limit;upper limit;Custom Operation|5.00;9.00;Paint"},
      {19, {u"5.00", u"9.00", u"2.00", u"Material Cost"},
       "4|2224|lower limit;upper limit;Cost Value;Total Cost or Material Cost|5.00;9.00;2.00;Material Cost"},
      {20, {u"5.00", u"9.00", u"8.00"}, "3|222|lower limit;upper limit;Cost|5.00;9.00;8.00"},
      {21, {u"5.00", u"9.00", u"6.00", u"Total Cost"},
       "4|2224|lower limit;upper limit;Percent;Cost Type|5.00;9.00;6.00;Total Cost"},
  };
  Page p;
  RulesTab& page = p.Show();
  // The rules share one page, so each starts in the entry row that the one before it left.
  // StartRule takes its entry from GetStructureEntry and not from the offered list, which is why
  // 2, 15 and 19 can stand together here although they exclude each other in that list.
  for (const Case& c : cases) {
    const CString name = CString(u"Rule ") + CString::FromUtf8(std::to_string(c.structure));
    p.StartRule(name, c.structure);
    const ROWCOL row = p.Last();
    EXPECT_EQ(p.RuleId(name, c.structure), 0) << c.structure << ": no row yet";
    const int32_t undo = p.t->GetUndoCount();
    // Writes only the structure row. It marks its own undo point and leaves the row as the last
    // one, because the rule has no values yet.
    page.StoreRowRule(row, 0);
    const int32_t id = p.RuleId(name, c.structure);
    ASSERT_NE(id, 0) << c.structure << ": the structure row";
    EXPECT_EQ(p.t->GetRuleParameters(id), nullptr) << c.structure;
    EXPECT_EQ(p.t->GetUndoCount(), undo + 1) << c.structure;
    EXPECT_EQ(p.Last(), row) << c.structure << ": still the entry row";
    p.SetValues(c.values);
    // Now that the values are complete, this writes the parameters under the id that the structure
    // row already has, marks a second undo point and appends a new entry row.
    page.SaveCurrentRule();
    ASSERT_NE(p.t->GetRuleParameters(id), nullptr) << c.structure << ": complete";
    EXPECT_EQ(p.t->GetUndoCount(), undo + 2) << c.structure;
    int cellId = 0;
    EXPECT_TRUE(p.Grid().GetCellDBId(row, 0, cellId));
    EXPECT_EQ(cellId, id) << c.structure;
    EXPECT_EQ(p.Last(), row + 1) << c.structure << ": a fresh entry row";
  }
  const fs::path file = ScratchFile("lifecycle");
  // Removes what an earlier run with the same process id may have left behind.
  fs::remove(file);
  ASSERT_NE(p.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  for (const Case& c : cases) {
    // The query selects the columns in the order of `stored`, and sqlite3 puts "|" between them.
    // Each rule has a name of its own, such as "Rule 14", so exactly one row is expected.
    const std::string sql =
        "SELECT p.ParameterNumber, p.ParameterType, p.ParameterNames, p.ParameterValues FROM RuleParameters p, "
        "RuleStructureTable r WHERE p.RuleID = r.id AND r.name = 'Rule " +
        std::to_string(c.structure) + "' AND r.structure = " + std::to_string(c.structure) + " AND r.category = 2";
    EXPECT_EQ(Sqlite3(file, sql), c.stored) << c.structure;
  }
  fs::remove(file);
}

// Saving compares with what is stored before it writes, and a rule does not count as a duplicate
// of itself.
TEST(SheetMetalRulesTab, SavingAnUnchangedRuleWritesNothingAndMarksNoUndoPoint) {
  Page p;
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10.00;20.00;Deburr"});
  RulesTab& page = p.Show();
  // Loads the stored values into the current rule; the next line makes sure of it, since saving an
  // empty rule would prove nothing.
  page.OnRowSelected(1, 0);
  ASSERT_EQ(page.GetCurrentRule().parameterValues[2], CString(u"Deburr"));
  const int32_t undo = p.t->GetUndoCount();
  // A copy of the record and not a pointer to it, so that the comparison after the save cannot end
  // up comparing a record with itself.
  const auto before = *p.t->GetRuleParameters(p.RuleId(u"Heavy", 14));
  page.SaveCurrentRule();  // no message box: the environment fails on an unexpected one
  EXPECT_EQ(p.t->GetUndoCount(), undo);
  EXPECT_EQ(p.t->GetRuleParameters(p.RuleId(u"Heavy", 14))->ParameterValues, before.ParameterValues);
  // The flag stays 0: the save had nothing to do, which is different from being refused.
  EXPECT_EQ(page.GetRefusalFlag(), 0);
}

TEST(SheetMetalRulesTab, ADuplicateNewRuleIsRefusedAndNoUndoBringsItBack) {
  Page p;
  RulesTab& page = p.Show();
  // The first rule is made through the page, so that its steps are on the undo stack.
  p.StartRule(u"Heavy", 14);
  p.SetValues({u"10.00", u"20.00", u"Deburr"});
  page.SaveCurrentRule();
  ASSERT_NE(p.t->GetRuleParameters(p.RuleId(u"Heavy", 14)), nullptr);
  // The mark to which the refusal has to return, taken after the first rule has left its own steps
  // on the stack.
  const int32_t undo = p.t->GetUndoCount();
  const ROWCOL entry = p.Last();

  p.StartRule(u"Also heavy", 14);
  // Stores the structure row of the second rule first, so that the refusal has a real insert and a
  // real undo point to take back.
  page.StoreRowRule(entry, 0);
  ASSERT_NE(p.RuleId(u"Also heavy", 14), 0);
  // The name differs while structure and values are the same. That alone makes the rule a
  // duplicate.
  p.SetValues({u"10.00", u"20.00", u"Deburr"});
  CString message;
  ExpectMessage(message);
  page.SaveCurrentRule();
  EXPECT_EQ(message, Text(4284));
  EXPECT_EQ(page.GetRefusalFlag(), 1);
  EXPECT_EQ(p.RuleId(u"Also heavy", 14), 0) << "the new rule is gone";
  EXPECT_EQ(p.t->GetUndoCount(), undo) << "its insert was taken back";
  EXPECT_EQ(p.Last(), entry);
  EXPECT_EQ(p.Grid().GetValueRowCol(entry, 1), Text(4097)) << "the entry row starts again";
  // A later change marks its own undo point; undoing it and every step before never shows the refused rule.
  p.StartRule(u"Light", 14);
  p.SetValues({u"0.50", u"2.00", u"Paint"});
  page.SaveCurrentRule();
  ASSERT_NE(p.t->GetRuleParameters(p.RuleId(u"Light", 14)), nullptr);
  // Walks back through the whole stack; each OnUndo lowers the count, which ends the loop. The
  // check looks for the name in the template after each step, so a leftover of the refused insert
  // would show up at the step that restores it.
  while (p.t->GetUndoCount() > 0) {
    page.OnUndo();
    EXPECT_FALSE(p.t->RuleNameExists(u"Also heavy")) << p.t->GetUndoCount();
  }
}

// The counterpart for a rule that is already stored: the refusal drops only the change and keeps
// the rule.
TEST(SheetMetalRulesTab, AnExistingRuleChangedIntoADuplicateGoesBackToItsStoredValues) {
  Page p;
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10.00;20.00;Deburr"});
  AddRule(*p.t, {u"Heavier", 14, kWeightOperationNames, 224, u"10.00;30.00;Deburr"});
  RulesTab& page = p.Show();
  p.Grid().SetCurrentCell(2, 1);
  page.OnRowSelected(2, 0);
  ASSERT_EQ(page.GetCurrentRule().parameterValues[1], CString(u"30.00"));
  const int32_t undo = p.t->GetUndoCount();
  // Kind 13 is the weight range and fills slots 0 and 1. It turns 10-30 into 10-20, which with
  // "Deburr" in slot 2 equals the rule "Heavy".
  page.StoreInputValues(13, u"10.00", u"20.00");
  CString message;
  ExpectMessage(message);
  page.SaveCurrentRule();
  EXPECT_EQ(message, Text(4284));
  EXPECT_EQ(p.t->GetRuleParameters(p.RuleId(u"Heavier", 14))->ParameterValues, CString(u"10.00;30.00;Deburr"));
  EXPECT_EQ(page.GetCurrentRule().parameterValues[1], CString(u"30.00")) << "the stored values are shown again";
  // The refused change leaves no undo point behind, so the next undo would not be an empty step.
  EXPECT_EQ(p.t->GetUndoCount(), undo);
  EXPECT_EQ(p.RuleId(u"Heavier", 14) != 0, true);
}

TEST(SheetMetalRulesTab, CopyIsOfferedForWhatPasteTakesAndAPastedRuleKeepsItsCopiedValuesUnsaved) {
  Page p;
  AddRule(*p.t, {u"Material share", 1, u"Class Name;Material Name;Custom Operation", 444, u"Steel;S235;Deburr"});
  AddRule(*p.t, {u"Surcharge", 2, kCostValueNames, 4424, u"Steel;S235;12.50;Total Cost"});
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10.00;20.00;Deburr"});
  RulesTab& page = p.Show();
  // Rows 1 and 2 hold structures 1 and 2, whose condition is a material, and can be copied. Row 3
  // holds a weight range and row 4 is the entry row; neither is offered.
  const struct {
    ROWCOL row;
    int answer;
  } queries[] = {{1, 1}, {2, 1}, {3, 0}, {4, 0}};
  for (const auto& q : queries) {
    // Starts at a value that is no answer, so a query that leaves it untouched fails the check.
    int answer = -1;
    page.OnCopyQuery(q.row, answer, 1);
    EXPECT_EQ(answer, q.answer) << "row " << q.row;
  }

  // Ctrl+C on the cost-value rule chosen by its row header, paste from the entry row's context menu.
  TestInput::ClickAt(p.CellPoint(2, 0));
  p.Grid().SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'C');
  const ROWCOL entry = p.Last();
  p.Grid().SetCurrentCell(entry, 2);
  const int32_t undo = p.t->GetUndoCount();
  // The choice is scripted before the right click, because the menu opens and is answered while
  // that click is handled.
  mrv::ui::PopupMenuScript::PickId(32891);
  TestInput::ClickAt(p.CellPoint(entry, 2), TestInput::Right);
  const CString pasted = p.Grid().GetValueRowCol(entry, 1);
  // The copied name gets "_" and then the first free number after a blank, here 1.
  EXPECT_EQ(pasted, CString(u"Surcharge_ 1"));
  const int32_t id = p.RuleId(pasted, 2);
  ASSERT_NE(id, 0);
  // The paste stores the structure row, which is the one undo point checked below, while the
  // copied values live only in the current rule until it is saved.
  EXPECT_EQ(p.t->GetRuleParameters(id), nullptr) << "the copied values are not saved yet";
  EXPECT_EQ(p.t->GetUndoCount(), undo + 1);
  EXPECT_EQ(LabelText(page, 4435), CString(u"Steel ; S235"));
  // The sentence adds the percent sign; the stored value remains "12.50".
  EXPECT_EQ(LabelText(page, 4438), CString(u"12.50%"));

  // Saved unchanged it would repeat the copied rule: refused, and the row and its rule stay.
  CString message;
  ExpectMessage(message);
  page.SaveCurrentRule();
  EXPECT_EQ(message, Text(4284));
  // Unlike a rule typed anew, the pasted one keeps its row, its id and its values after the
  // refusal, so that the user can go on and change them.
  EXPECT_NE(p.RuleId(pasted, 2), 0);
  EXPECT_EQ(p.Grid().GetValueRowCol(entry, 1), pasted);
  EXPECT_EQ(page.GetCurrentRule().parameterValues[2], CString(u"12.50"));

  // Changed, it is saved and a fresh entry row follows.
  page.StoreInputValues(6, u"13.00", CString());
  page.SaveCurrentRule();
  ASSERT_NE(p.t->GetRuleParameters(id), nullptr);
  EXPECT_EQ(p.t->GetRuleParameters(id)->ParameterValues, CString(u"Steel;S235;13.00;Total Cost"));
  EXPECT_EQ(p.Last(), entry + 1);
}

TEST(SheetMetalRulesTab, ATypedNameTheTemplateHoldsOrAnErasedNameIsRefused) {
  Page p;
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"});
  p.Show();
  const ROWCOL entry = p.Last();
  // A new rule named like a stored one: message 4284, the entry row shows its hint again.
  CString message;
  // Queued before the typing starts: the name is checked when the Tab key leaves the cell, and the
  // box appears in the middle of that key press.
  ExpectMessage(message);
  TestInput::ClickAt(p.CellPoint(entry, 1));
  TestInput::TypeText(u"Heavy");
  TestInput::Key(VK_TAB);
  EXPECT_EQ(message, Text(4284));
  EXPECT_EQ(p.Grid().GetValueRowCol(entry, 1), Text(4097));
  // Erasing a stored rule's name: message 4525, the name stays.
  CString erased;
  // The erased name takes the second path: a message of its own, and the stored name goes back
  // into the cell.
  ExpectMessage(erased);
  TestInput::ClickAt(p.CellPoint(1, 1));
  TestInput::KeyWith(VK_CONTROL, 'A');
  TestInput::Key(VK_DELETE);
  TestInput::Key(VK_TAB);
  EXPECT_EQ(erased, Text(4525));
  EXPECT_EQ(p.Grid().GetValueRowCol(1, 1), CString(u"Heavy"));
  EXPECT_TRUE(p.t->RuleNameExists(u"Heavy"));
}

TEST(SheetMetalRulesTab, PastedNamesTakeTheFirstFreeNumber) {
  Page p;
  // Names that only look numbered take no number: other case, no space, a suffix, a leading zero or sign,
  // two spaces.
  for (const char16_t* name : {u"Surcharge 1", u"Surcharge 2", u"Surcharge 4", u"surcharge 3", u"Surcharge!3",
                               u"Surcharge 3b", u"Surcharge", u"Surcharge 03", u"Surcharge +3", u"Surcharge  3"})
    AddRule(*p.t, {name, 12, nullptr, 0, nullptr});
  RulesTab& page = p.Show();
  // The second round expects the same result, so making a name must not reserve its number.
  // Numbers 1, 2 and 4 are taken, and 3 is the first gap.
  for (int round = 0; round < 2; ++round) {  // a fresh count on every paste
    CString name = u"Surcharge";
    page.MakeUniqueRuleName(1, name);
    EXPECT_EQ(name, CString(u"Surcharge 3"));
  }
  AddRule(*p.t, {u"Surcharge 3", 12, nullptr, 0, nullptr});
  // The call rewrites the name in place, so each use starts again from the bare name. With 1 to 4
  // now taken, the result is 5.
  CString name = u"Surcharge";
  page.MakeUniqueRuleName(1, name);
  EXPECT_EQ(name, CString(u"Surcharge 5"));
}

// Structures 2, 15 and 19 exclude each other: a rule of one of them takes the other two off the
// offered list.
TEST(SheetMetalRulesTab, ExclusiveCostValueStructuresBlockEachOtherAcrossFillAndDelete) {
  Page p;
  AddRule(*p.t, {u"Heavy surcharge", 15, kWeightCostValueNames, 2224, u"1;2;3;Total Cost"});
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"});
  RulesTab& page = p.Show();
  std::vector<int32_t> offered = p.Offered();
  for (int32_t blocked : {2, 19}) EXPECT_EQ(std::count(offered.begin(), offered.end(), blocked), 0) << blocked;
  // The structure that causes the block stays on the list itself.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 15), 1);
  // A row dropped while the grid is refilled (flag 0) deletes nothing.
  page.OnRowDeleted(1, FALSE);
  EXPECT_NE(p.RuleId(u"Heavy surcharge", 15), 0);
  // The user deletes the structure-15 rule: 2 and 19 come back at the end, once each.
  Weldment::mteGridBase::SetConfirmDelete(FALSE);
  p.Grid().SelectRange(CGXRange().SetRows(1));
  const int32_t undo = p.t->GetUndoCount();
  p.Grid().DeleteSelectedRows();
  // A static setting that outlives this page, so it is switched back for the tests that follow.
  Weldment::mteGridBase::SetConfirmDelete(TRUE);
  EXPECT_EQ(p.RuleId(u"Heavy surcharge", 15), 0);
  EXPECT_EQ(p.t->GetUndoCount(), undo + 1);
  offered = p.Offered();
  // Guards the end() - 2 of the next check.
  ASSERT_GE(offered.size(), 2u);
  // The freed structures are appended in this order and not sorted in among the texts, unlike in
  // the list made when the page is first filled.
  EXPECT_EQ(std::vector<int32_t>(offered.end() - 2, offered.end()), (std::vector<int32_t>{2, 19}));
  // Filled again, a structure-2 rule blocks 15 and 19.
  AddRule(*p.t, {u"Surcharge", 2, kCostValueNames, 4424, u"Steel;S235;1;Total Cost"});
  // The rule was added behind the page's back, so only a new fill makes the page take notice of
  // it.
  page.FillGrids();
  offered = p.Offered();
  for (int32_t blocked : {15, 19}) EXPECT_EQ(std::count(offered.begin(), offered.end(), blocked), 0) << blocked;
}

TEST(SheetMetalRulesTab, UndoWithAnEmptyStackDoesNothing) {
  Page p;
  AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"});
  RulesTab& page = p.Show();
  // The precondition of the test: AddRule has left no step that OnUndo could take back.
  ASSERT_EQ(p.t->GetUndoCount(), 0);
  page.OnRowSelected(1, 0);
  const CString shown = LabelText(page, 4438);
  const ROWCOL rows = p.Grid().GetRowCount();
  page.OnUndo();
  EXPECT_EQ(p.Grid().GetRowCount(), rows);
  EXPECT_EQ(LabelText(page, 4438), shown);
  EXPECT_NE(p.RuleId(u"Heavy", 14), 0);
}

// Refused writes must lead to one message and to a page that shows the stored state again. A
// second box would be an unexpected one, which the environment reports as a failure.
TEST(SheetMetalRulesTab, AFailingTemplateIsReportedOnceAndThePageShowsWhatTheTemplateHolds) {
  // A saved template opened for reading: every write fails, as a template failing mid-save does.
  const fs::path file = ScratchFile("readonly");
  fs::remove(file);
  {
    // The maker lives in a block of its own, so that its template is released before the file is
    // read and opened again.
    Page maker;
    AddRule(*maker.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10.00;20.00;Deburr"});
    ASSERT_NE(maker.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  }
  const std::string bytes = FileBytes(file);
  // Declared before `p`, so that it outlives the template it opens. The page's own manager has no
  // part in this template.
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  Page p(manager->OpenTemplate(0, CString::FromUtf8(file.string())));
  ASSERT_NE(p.t, nullptr);
  RulesTab& page = p.Show();
  page.OnRowSelected(1, 0);
  // The limits 10-40 repeat no other rule, so the save gets past the duplicate check and fails in
  // the write.
  page.StoreInputValues(13, u"10.00", u"40.00");
  CString message;
  ExpectMessage(message);
  page.SaveCurrentRule();
  const std::string text = message.ToUtf8();
  EXPECT_NE(text.find(fs::path(file).filename().string()), std::string::npos) << text;
  EXPECT_NE(text.find(Text(4643).ToUtf8()), std::string::npos) << text;
  EXPECT_EQ(page.GetRefusalFlag(), 1);
  // Reloaded: the grid and the sentence show the stored rule, not the refused value.
  EXPECT_EQ(p.Grid().GetValueRowCol(1, 1), CString(u"Heavy"));
  page.OnRowSelected(1, 0);
  EXPECT_EQ(page.GetCurrentRule().parameterValues[1], CString(u"20.00"));
  EXPECT_EQ(FileBytes(file), bytes) << "the file is unchanged";
  // The page points into the template, so it goes first. Resetting `made` then releases the
  // template before its file is removed.
  p.page.reset();
  p.made.reset();
  fs::remove(file);
}

// One page renders the cases one after another, so a case also shows that nothing of the sentence
// before it is left over.
TEST(SheetMetalRulesTab, RendersTheSentenceOfEachStructureFamily) {
  struct Case {
    const char* what;
    int32_t structure;
    std::vector<CString> values;
    bool comma;
    int weightUnit;
    const char16_t* condition;  // 4435
    int conditionKind;
    const char16_t* action;  // 4438
    int actionKind;
    const char16_t* second;  // 4465, or nullptr when the structure has none
  } cases[] = {
      {"custom operation on a material", 1, {u"Steel", u"S235", u"Deburr"}, false, 0, u"Steel ; S235", 2, u"Deburr", 3,
       nullptr},
      {"a custom operation the template no longer has", 14, {u"1.5", u"2", u"Gone"}, false, 0, u"1.5 kg - 2 kg", 13,
       u"<Select custom operation>", 3, nullptr},
      {"bend operation on a weight range in lb, decimal comma", 11, {u"1.5", u"2.25", u"Bend A"}, true, 1,
       u"1,5 lb - 2,25 lb", 13, u"Bend A", 15, nullptr},
      {"bend operation named with wildcards, other case", 11, {u"1", u"2", u"500_FAST"}, false, 0, u"1 kg - 2 kg", 13,
       u"500_FAST", 15, nullptr},
      // "50%_fast" is no pattern: the template's "500_fast" is another operation.
      {"a vanished bend operation", 11, {u"1", u"2", u"50%_fast"}, false, 0, u"1 kg - 2 kg", 13,
       u"<Select bend operation>", 15, nullptr},
      {"one limit empty", 11, {u"1", u"", u"Bend A"}, false, 0, u"<Weight range>", 13, u"Bend A", 15, nullptr},
      {"cost value on a length range", 19, {u"5", u"9", u"2.5", u"Total Cost"}, true, 0, u"5 u0 - 9 u0", 14, u"2,5%", 6,
       u"Total Cost"},
      {"cost on a material", 12, {u"Steel", u"S235", u"7.25"}, false, 0, u"Steel ; S235", 2, u"7.25", 12, nullptr},
      {"percentage on a weight range", 17, {u"1", u"2", u"5", u"Material Cost"}, false, 0, u"1 kg - 2 kg", 13, u"5%",
       18, u"Material Cost"},
  };
  Page p;
  RulesTab& page = p.Show();
  for (const Case& c : cases) {
    // The decimal comma affects the display only; the slots hold a point in either case. "2.25"
    // shows as "2,25" and stays "2.25" in the rule.
    p.env.units->comma = c.comma;
    // Choice 0 shows kg and choice 1 shows lb. The number is not converted: 1.5 stays 1,5 under
    // lb.
    page.SetWeightUnitChoice(c.weightUnit);
    // The same order as in StartRule, without a grid row: the reset has to come before the new
    // values, because SetValues leaves the slots beyond its list alone.
    const mteRuleRecord entry = page.GetStructureEntry(c.structure);
    page.SetCurrentRuleHeader(entry);
    page.GetCurrentRule().ResetParameters();
    page.CopyParametersToCurrentRule(entry);
    p.SetValues(c.values);
    page.ShowRuleSentence(entry, 1);
    EXPECT_FALSE(page.IsSentenceHidden()) << c.what;
    EXPECT_EQ(LabelText(page, 4435), CString(c.condition)) << c.what;
    EXPECT_EQ(LinkKind(page, 4435), c.conditionKind) << c.what;
    EXPECT_EQ(LabelText(page, 4438), CString(c.action)) << c.what;
    EXPECT_EQ(LinkKind(page, 4438), c.actionKind) << c.what;
    EXPECT_TRUE(page.GetSentenceLabel(4438)->IsWindowVisible()) << c.what;
    if (c.second) {
      EXPECT_EQ(LabelText(page, 4465), CString(c.second)) << c.what;
    }
    if (c.structure == 11) {
      EXPECT_EQ(LabelText(page, 4436), CString()) << c.what;
      // A bend operation that the template no longer has is replaced by the placeholder and also
      // cleared from slot 2, so its old name cannot be saved again. For "500_FAST" the look-up
      // ignores case, finds "500_fast", and the slot keeps its text.
      const bool vanished = CString(c.action) == Text(4538) && !c.values[2].IsEmpty();
      EXPECT_EQ(page.GetCurrentRule().parameterValues[2].IsEmpty(), vanished) << c.what << ": slot 2";
    }
  }
  // The name look-up is an exact comparison, case ignored: "50%_fast" finds itself and nothing else.
  Weldment::mvcOperationInfo fast{0, u"50%_fast", 4, 0.0, 0};
  p.t->SetSetupOperation(fast);
  EXPECT_EQ(p.t->GetOperationIdByName(u"50%_FAST"), fast.id);
  // A mere beginning of a name finds nothing and gives id 0.
  EXPECT_EQ(p.t->GetOperationIdByName(u"50%_fas"), 0);
  const mteRuleRecord bendEntry = page.GetStructureEntry(11);
  page.GetCurrentRule() = bendEntry;
  p.SetValues({u"1", u"2", u"50%_fast"});
  page.ShowRuleSentence(bendEntry, 1);
  EXPECT_EQ(LabelText(page, 4438), CString(u"50%_fast"));
  // A structure the page does not know shows nothing.
  mteRuleRecord unknown;
  // Number 3 does not occur in the catalogue.
  unknown.structure = 3;
  page.ShowRuleSentence(unknown, 1);
  EXPECT_TRUE(page.IsSentenceHidden());
}

TEST(SheetMetalRulesTab, StoreInputValuesPutsEachLinkKindIntoItsSlots) {
  // The slots have a fixed layout: 0 and 1 hold the condition, either both limits or class and
  // material; 2 holds the operation, cost or percentage; 3 holds the cost base.
  struct Case {
    int32_t structure;
    int kind;
    const char16_t* value;
    const char16_t* second;
    std::vector<CString> slots;  // the first four slots after the call
  } cases[] = {
      {14, 13, u"1.00", u"2.00", {u"1.00", u"2.00", u"", u""}},
      {14, 3, u"Deburr", u"", {u"", u"", u"Deburr", u""}},
      {11, 15, u"Bend A", u"", {u"", u"", u"Bend A", u""}},
      {11, 3, u"Bend A", u"", {u"", u"", u"Bend A", u""}},  // the dialog reports a bend operation as 3
      {14, 4, u"Total Cost", u"", {u"", u"", u"", u""}},   // not a value of this structure
      {2, 2, u"Steel", u"S235", {u"Steel", u"S235", u"", u""}},
      {2, 6, u"12.50", u"", {u"", u"", u"12.50", u""}},
      {2, 4, u"Total Cost", u"", {u"", u"", u"", u"Total Cost"}},
      {12, 12, u"7.25", u"", {u"", u"", u"7.25", u""}},
      {13, 18, u"5.00", u"", {u"", u"", u"5.00", u""}},
      {21, 19, u"Material Cost", u"", {u"", u"", u"", u"Material Cost"}},
      {18, 14, u"5.00", u"9.00", {u"5.00", u"9.00", u"", u""}},
      {2, 6, u"", u"", {u"", u"", u"", u""}},  // an empty value changes nothing
      {3, 6, u"1.00", u"", {u"", u"", u"", u""}},  // not a sheet-metal structure
  };
  Page p;
  RulesTab& page = p.Show();
  for (const Case& c : cases) {
    // Structure 3 has no catalogue entry, so its number is set by hand after the assignment. The
    // reset then empties the slots, so that a value found later can only come from the call under
    // test.
    page.GetCurrentRule() = page.GetStructureEntry(c.structure);
    page.GetCurrentRule().structure = c.structure;
    page.GetCurrentRule().ResetParameters();
    page.StoreInputValues(c.kind, c.value, c.second);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(page.GetCurrentRule().parameterValues[i], c.slots[i]) << c.structure << "/" << c.kind << " slot " << i;
  }
  page.GetCurrentRule() = page.GetStructureEntry(14);
  p.SetValues({u"1.00", u"2.00", u"Deburr"});
  // The way back: a range comes out as both limits joined by a semicolon, and a kind that the
  // structure does not have gives an empty text.
  EXPECT_EQ(page.GetInputValueText(13), CString(u"1.00;2.00"));
  EXPECT_EQ(page.GetInputValueText(3), CString(u"Deburr"));
  EXPECT_EQ(page.GetInputValueText(6), CString());
}

// Checks the way from a link to its dialog, and that the edits are filled from the rule. Numbers
// appear with two decimals: 1.5 becomes "1.50", and a percentage not entered yet becomes "0.00".
TEST(SheetMetalRulesTab, AClickOnALinkOpensItsDialogPrefilledFromTheRule) {
  struct Case {
    const char* what;
    int32_t structure;
    std::vector<CString> values;
    int weightUnit;
    UINT link;
    int mode;
    const char16_t* first;   // the first edit, or nullptr for a choice
    const char16_t* second;  // the second edit of a range
  } cases[] = {
      {"weight range", 14, {u"1.5", u"20", u"Deburr"}, 0, 4435, 13, u"1.50", u"20.00"},
      // Without a unit the shown text cannot be split back; the limits come from the rule.
      {"weight range without a unit", 14, {u"1.5", u"20", u"Deburr"}, 7, 4435, 13, u"1.50", u"20.00"},
      {"length range", 20, {u"5", u"9", u"8"}, 0, 4435, 14, u"5.00", u"9.00"},
      {"custom operation", 14, {u"1", u"2", u"Deburr"}, 0, 4438, 3, nullptr, nullptr},
      {"bend operation", 11, {u"1", u"2", u"Bend A"}, 0, 4438, 15, nullptr, nullptr},
      {"cost value", 2, {u"Steel", u"S235", u"12.5", u"Total Cost"}, 0, 4438, 6, u"12.50", nullptr},
      {"cost base", 2, {u"Steel", u"S235", u"12.5", u"Total Cost"}, 0, 4465, 4, nullptr, nullptr},
      {"cost", 12, {u"Steel", u"S235", u"7.25"}, 0, 4438, 12, u"7.25", nullptr},
      {"percentage", 13, {u"Steel", u"S235", u"5", u"Material Cost"}, 0, 4438, 18, u"5.00", nullptr},
      {"cost kind", 13, {u"Steel", u"S235", u"5", u"Material Cost"}, 0, 4465, 19, nullptr, nullptr},
      {"material", 1, {u"Steel", u"S235", u"Deburr"}, 0, 4435, 2, nullptr, nullptr},
      {"a percentage not entered yet", 13, {u"Steel", u"S235", u"", u""}, 0, 4438, 18, u"0.00", nullptr},
  };
  Page p;
  RulesTab& page = p.Show();
  for (const Case& c : cases) {
    // Choice 7 stands for no known unit, so the range is shown without one.
    page.SetWeightUnitChoice(c.weightUnit);
    const mteRuleRecord entry = page.GetStructureEntry(c.structure);
    page.SetCurrentRuleHeader(entry);
    page.GetCurrentRule().ResetParameters();
    page.CopyParametersToCurrentRule(entry);
    p.SetValues(c.values);
    page.ShowRuleSentence(entry, 1);
    // Stays -1 when the box that opens is some other dialog, so the comparison of the mode then
    // fails.
    int mode = -1;
    CString first, second;
    // Runs inside the ClickLink below, while the captured locals are still alive. It cancels, so
    // the rule does not change.
    ModalRunner::Expect([&](ModalContext& ctx) {
      if (auto* dialog = dynamic_cast<mteRuleInputDlg*>(ctx.Dialog())) mode = dialog->GetMode();
      first = ctx.ItemText(mteRuleInputDlg::kFirstEdit);
      second = ctx.ItemText(mteRuleInputDlg::kSecondEdit);
      ctx.Cancel();
    });
    ClickLink(*static_cast<mvcStaticTextControl*>(page.GetSentenceLabel(c.link)));
    // The expected dialog is taken off the queue when it opens; one still waiting means that the
    // click did nothing.
    EXPECT_EQ(ModalRunner::Pending(), 0u) << c.what << ": no dialog opened";
    EXPECT_EQ(mode, c.mode) << c.what;
    if (c.first) {
      EXPECT_EQ(first, CString(c.first)) << c.what;
    }
    if (c.second) {
      EXPECT_EQ(second, CString(c.second)) << c.what;
    }
  }
  // A click beside every link opens nothing (an unexpected dialog would fail the environment).
  CRect frame;
  page.GetDlgItem(RulesTab::kFrameId)->GetWindowRect(&frame);
  TestInput::ClickAt(POINT{frame.right - 4, frame.bottom - 4});
  // Sends the link message with no link behind it, which must not open a dialog either.
  page.SendMessage(RulesTab::kLinkClickedMessage, 0, 0);
}

// The whole way as a user takes it, with the decimal comma switched on: no call stores or saves
// the rule directly, so the page has to do it once the last value is in.
TEST(SheetMetalRulesTab, ANewRuleTypedPickedAndFilledThroughItsLinksIsSavedAsTheEngineReadsIt) {
  Page p;
  p.env.units->comma = true;
  RulesTab& page = p.Show();
  RulesGrid& g = p.Grid();
  const ROWCOL entry = p.Last();
  TestInput::ClickAt(p.CellPoint(entry, 1));
  TestInput::TypeText(u"Heavy parts");
  TestInput::Key(VK_TAB);
  // Category: the list is "no category", "General".
  TestInput::ClickAt(p.CellPoint(entry, 2));
  ASSERT_TRUE(g.GetCategoryCombo()->GetDroppedState());
  // Nothing is selected when the list opens, so the first Down goes to item 0, "no category", and
  // the second to item 1, the general category.
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(g.GetValueRowCol(entry, 2), Text(Weldment::kRuleGeneralCategoryText));
  // Structure: the weight range that adds a custom operation.
  Weldment::mteRuleStructureCmb* structures = g.GetStructureCombo();
  // The position is looked up by text because the list is sorted by its texts. The check for more
  // than 0 rules out both "not found" (-1) and the empty entry 0.
  const int index = structures->FindStringExact(-1, Text(4531));
  ASSERT_GT(index, 0);
  TestInput::ClickAt(p.CellPoint(entry, 3));
  // A second click opens the list in case the first one only moved the current cell.
  if (!structures->GetDroppedState()) TestInput::ClickAt(p.CellPoint(entry, 3));
  ASSERT_TRUE(structures->GetDroppedState());
  for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);  // from item 0, which is selected
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(page.GetCurrentRule().structure, 14);
  EXPECT_EQ(LabelText(page, 4435), Text(4544)) << "the placeholders are shown";

  ModalRunner::Expect([](ModalContext& ctx) {
    // Leaving an edit checks the range and enables OK.
    ::SetFocus(ctx.Item(mteRuleInputDlg::kFirstEdit));
    ctx.SetItemText(mteRuleInputDlg::kFirstEdit, u"10,5");
    ::SetFocus(ctx.Item(mteRuleInputDlg::kSecondEdit));
    ctx.SetItemText(mteRuleInputDlg::kSecondEdit, u"20");
    ::SetFocus(ctx.Item(mteRuleInputDlg::kFirstEdit));
    ctx.Click(IDOK);
  });
  ClickLink(page.GetConditionValueLabel());
  EXPECT_EQ(LabelText(page, 4435), CString(u"10,50 kg - 20,00 kg"));
  // With the range alone the rule is still incomplete, and neither its structure row nor its
  // values are in the template.
  EXPECT_EQ(p.RuleId(u"Heavy parts", 14), 0) << "incomplete: nothing stored yet";
  // CB_SETCURSEL sends no notification of its own, so the selection change is sent by hand;
  // otherwise the dialog would not learn of the choice. Item 1 is "Deburr".
  ModalRunner::Expect([](ModalContext& ctx) {
    ::SendMessageW(ctx.Item(mteRuleInputDlg::kFirstCombo), CB_SETCURSEL, 1, 0);
    ::SendMessageW(ctx.Window(), WM_COMMAND, MAKEWPARAM(mteRuleInputDlg::kFirstCombo, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(ctx.Item(mteRuleInputDlg::kFirstCombo)));
    ctx.Click(IDOK);
  });
  ClickLink(page.GetActionValueLabel());
  EXPECT_EQ(LabelText(page, 4438), CString(u"Deburr"));
  // Choosing the operation made the rule complete, and the page saved it by itself in two steps,
  // each with its own undo point.
  EXPECT_EQ(p.t->GetUndoCount(), 2) << "the rule row, then its values";
  EXPECT_EQ(p.Last(), entry + 1);

  const fs::path file = ScratchFile("typed");
  fs::remove(file);
  ASSERT_NE(p.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  // No filter is needed, since this is the only rule in the template. "10,5" typed with a comma
  // has to arrive as "10.50", because the stored form uses a point and two decimals.
  EXPECT_EQ(Sqlite3(file,
                    "SELECT r.name, r.category, r.structure, p.ParameterNumber, p.ParameterType, p.ParameterNames, "
                    "p.ParameterValues FROM RuleStructureTable r, RuleParameters p WHERE p.RuleID = r.id"),
            "Heavy parts|2|14|3|224|lower limit;upper limit;custom operation|10.50;20.00;Deburr");
  fs::remove(file);
}

TEST(SheetMetalRulesTab, PictureOfThePageWithARuleOfEachRendererFamily) {
  // The order has to match the AddRule calls below, since the picture for grid row n takes its
  // name from entry n - 1.
  const struct {
    const char* name;
    int32_t structure;
    std::vector<CString> values;
  } families[] = {
      {"CustomOperation", 14, {u"10", u"20", u"Deburr"}},
      {"CostValue", 2, {u"Steel", u"S235", u"12.5", u"Total Cost"}},
      {"BendOperation", 11, {u"1.5", u"3", u"Bend A"}},
      {"Cost", 20, {u"5", u"9", u"8.25"}},
      {"Percentage", 13, {u"Steel", u"S235", u"5", u"Material Cost"}},
  };
  for (int dpi : {96, 144}) {
    // Set before the page is made, so that its scaled sizes and its pictures use this DPI, and
    // dropped only after the page is gone.
    mtetest::DpiScope scope(dpi);
    mtetest::GdiplusScope gdiplus;
    Page p;
    // Switched on after the page's environment is set up and before Show, so that the layout is
    // already measured with the fonts that are drawn.
    mrv::ui::TextMeasure::SetRealFonts();
    AddRule(*p.t, {u"Heavy", 14, kWeightOperationNames, 224, u"10;20;Deburr"});
    AddRule(*p.t, {u"Surcharge", 2, kCostValueNames, 4424, u"Steel;S235;12.5;Total Cost"});
    AddRule(*p.t, {u"Bending", 11, u"lower limit;upper limit;bend operation", 224, u"1.5;3;Bend A"});
    AddRule(*p.t, {u"Long parts", 20, u"lower limit;upper limit;Cost", 222, u"5;9;8.25"});
    AddRule(*p.t, {u"Steel share", 13, u"Class Name;Material Name;Percent;Cost Type", 4424, u"Steel;S235;5;Material Cost"});
    RulesTab& page = p.Show();
    for (ROWCOL row = 1; row <= 5; ++row) {
      p.Grid().SetCurrentCell(row, 1);
      page.OnRowSelected(row, 0);
      page.RedrawWindow();
      // The name carries family and DPI, for example "SheetMetalRulesTabCustomOperation96" for row
      // 1, so each of the ten pictures has a name of its own.
      mtetest::CheckWindowPicture(page.m_hWnd,
                                  std::string("SheetMetalRulesTab") + families[row - 1].name + std::to_string(dpi));
    }
  }
}

}  // namespace SheetMetalRulesTabTestFile
