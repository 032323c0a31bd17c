// The machining rule page over real machining templates: its catalogue, the structures it offers after
// storing, deleting and reopening, the free tolerance operations, the sentence of each machining structure,
// where a link click leads and where an editor's value lands, a rule typed and edited through simulated
// input and read back from the saved file, the failure of a template write, and pictures of the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "RulesTestSupport.h"
#include "mteRuleTestSupport.h"
#include "mteShellPictureSupport.h"
#include "mvcMessageBox.h"
#include "rules/MachiningRulesTab.h"
#include "rules/mteRuleInputBlockDlg.h"
#include "ui/mfc/ModalContext.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachiningRulesTabTestFile {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::MachiningTemplateInterface;
using Weldment::mteRuleRecord;
using Weldment::RulesGrid;
using Weldment::Machining::RulesTab;
using Weldment::Machining::mteRuleInputBlockDlg;

namespace {

HINSTANCE Texts() { return mteruletest::EditorTexts(); }
CString Text(UINT id) { return mvuLoadString(Texts(), id); }

// Runs the sqlite3 command-line tool, so a saved file is checked without going through the
// template classes. The tool joins columns with "|", and 2>&1 puts its error text in the result,
// where it fails the comparison. The SQL stands in double quotes for the shell: it may hold single
// quotes, as the trigger below does, but no double quotes, dollar signs or backquotes.
std::string Sqlite3(const fs::path& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The process id in the name keeps test processes that run at the same time off each other's
// files. Callers remove the file before they save to it, so that nothing from an earlier run is
// read, and again at the end.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("machining_rules_" + name + "_" + std::to_string(::getpid()) + ".mrvctm");
}

// A new machining template from the store, kept with its manager.
struct Template {
  Template() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    // The cast gives null when the store returns no template or one of another type, so a test
    // that needs certainty asserts t before using it.
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
  }
  explicit Template(const fs::path& file) : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->OpenTemplate(1, CString::FromUtf8(file.string()));
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
  }
  // A stored rule; values empty means no parameters row.
  int32_t Add(const char16_t* name, int32_t category, int32_t structure, const char16_t* names, int32_t count,
              int32_t type, const char16_t* values) {
    // The rule goes in first, because the id read from the record after SetRule links the
    // parameters row to it and is what the caller gets back.
    Weldment::mvcRuleStructureInfo rule;
    rule.name = name;
    rule.category = category;
    rule.structure = structure;
    t->SetRule(rule);
    // The test is for a null pointer, not for an empty text: an empty text would still write a
    // parameters row. The failed-write test passes null to get a rule that is still unfinished.
    if (values) {
      Weldment::mvcRuleParametersInfo parameters;
      parameters.RuleID = rule.id;
      parameters.ParameterNumber = count;
      parameters.ParameterNames = names;
      parameters.ParameterType = type;
      parameters.ParameterValues = values;
      t->SetRuleParameter(parameters);
    }
    return rule.id;
  }
  // The category, structure and type are those the catalogue gives for a tolerance rule. For
  // u"Milling" the stored values are "Milling;0.05", the operation in the first slot and the
  // number in the second.
  int32_t AddTolerance(const char16_t* name, const char16_t* operation) {
    return Add(name, 2, 22, u"Operation;Tolerance Value", 2, 42, (CString(operation) + u";0.05").GetString());
  }
  // Members are destroyed in reverse order, so the template goes before its manager. Keep this
  // order: the manager's deleter closes the store the template came from.
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  // Points into the object that made owns, so it is valid only as long as this Template and must
  // not be deleted.
  MachiningTemplateInterface* t = nullptr;
};

// The machining page inside a top-level window, 560 x 460 pixels at 96 DPI; shown, so it lists the
// template's rules.
struct Host {
  // The page takes the address of the top window here, so top has to be declared before page. The
  // template pointer is only borrowed and must outlive the host, which is why tests declare the
  // Template first.
  explicit Host(MachiningTemplateInterface* t) : page(&top.window, u"Rules", t, Texts(), nullptr) {
    // The grid library has to be initialised before the first grid window is created, and creating
    // the page creates one.
    GXInit();
    top.window.MoveWindow(10, 10, mvcScaleX(600), mvcScaleX(500));
    {
      // The scope makes the test texts the current resource module just while the dialog is
      // created, so that the dialog id is looked up there.
      mvuResourceScope scope(Texts());
      // The result is kept instead of asserted because the fatal gtest assertions return from the
      // function and cannot stand in a constructor. Each test asserts created itself.
      created = page.Create(page.GetDialogId(), &top.window);
    }
    page.MoveWindow(0, 0, mvcScaleX(560), mvcScaleX(460));
    page.ShowWindow(SW_SHOW);
  }
  // The page's window is destroyed while the page object and its parent window still exist. A page
  // that was never created has no handle and is skipped.
  ~Host() {
    if (page.m_hWnd) page.DestroyWindow();
  }
  RulesGrid& Grid() { return page.GetRulesGrid(); }
  // Gives a point 5 pixels inside the cell's left edge and halfway down, in screen coordinates as
  // the simulated mouse needs them. A cell from x 40 and y 20 to 40 gives (45, 30) in the grid's
  // own coordinates.
  POINT CellPoint(ROWCOL r, ROWCOL c) {
    const CRect rect = Grid().CalcRectFromRowCol(r, c);
    return TestInput::ScreenPoint(Grid().m_hWnd, POINT{rect.left + 5, (rect.top + rect.bottom) / 2});
  }
  // The row of a listed rule name; 0 when none.
  ROWCOL RowOf(const CString& name) {
    // Row 0 is the header, so the search starts at 1 and 0 is free to mean "not found". The names
    // are compared in full, and the last row is included.
    for (ROWCOL r = 1; r <= Grid().GetRowCount(); ++r)
      if (Grid().GetValueRowCol(r, 1) == name) return r;
    return 0;
  }
  mtetest::TopWindow top;
  RulesTab page;
  BOOL created = FALSE;
};

// Reduces records to their structure numbers and keeps their order, so that one comparison checks
// both which structures are listed and where.
std::vector<int32_t> Structures(const std::vector<mteRuleRecord>& list) {
  std::vector<int32_t> structures;
  for (const mteRuleRecord& entry : list) structures.push_back(entry.structure);
  return structures;
}

// Stores a rule the way the page does when its last value is entered: a grid row with name, category and
// structure, the current rule with its values, then SaveCurrentRule.
void StoreThroughPage(Host& host, const CString& name, int32_t structure, const std::vector<CString>& values) {
  RulesTab& page = host.page;
  const mteRuleRecord entry = page.GetStructureEntry(structure);
  host.Grid().AddRuleRow(name, entry.categoryText, entry.structureText);
  // The order matters: the header says which structure the current rule has, the reset drops what
  // the previous rule left in the slots, and the copy brings in this structure's parameter names
  // and types. Only then can the values go in.
  page.SetCurrentRuleHeader(entry);
  page.GetCurrentRule().ResetParameters();
  page.CopyParametersToCurrentRule(entry);
  page.GetCurrentRule().name = name;
  // Values fill the slots from the first one on. Fewer values than parameters leave the remaining
  // slots as the reset made them.
  for (size_t i = 0; i < values.size(); ++i) page.GetCurrentRule().parameterValues[i] = values[i];
  // SaveCurrentRule has to know which grid row the rule belongs to. That is the last row here,
  // because AddRuleRow has just added it.
  page.SetSentenceRow(host.Grid().GetRowCount());
  page.SaveCurrentRule();
}

CString LabelText(RulesTab& page, UINT id) {
  CString text;
  page.GetSentenceLabel(id)->GetWindowText(text);
  return text;
}
bool LabelShown(RulesTab& page, UINT id) { return page.GetSentenceLabel(id)->IsWindowVisible() != FALSE; }
// The cast is unchecked, so the id must be that of a label that really is a link control, such as
// 4435 or 4438. A label without a link reports 0.
int LinkKind(RulesTab& page, UINT id) {
  return static_cast<mvcStaticTextControl*>(page.GetSentenceLabel(id))->GetLinkId();
}

// Paints a label so that it knows where its text is, then clicks the middle of that text.
void ClickLink(mvcStaticTextControl& link) {
  TestInput::Reset();  // two clicks on one spot would make a double click
  link.UpdateWindow();
  CRect rect;
  link.GetClientRect(&rect);
  // A client area of 100 by 20 pixels gives the point (50, 10), which is then turned into screen
  // coordinates. The caller has to give the label its text and layout first, or the middle may not
  // lie on the text.
  TestInput::ClickAt(TestInput::ScreenPoint(link.m_hWnd, POINT{rect.Width() / 2, rect.Height() / 2}));
}

// The current rule of a structure with the given slot values, rendered in row 1.
void ShowValues(RulesTab& page, int32_t structure, const std::vector<CString>& values) {
  // Prepares the current rule in the same order as StoreThroughPage but adds no grid row and saves
  // nothing, so it can be called for one structure after another. With no values the links show
  // their placeholders.
  const mteRuleRecord entry = page.GetStructureEntry(structure);
  page.SetCurrentRuleHeader(entry);
  page.GetCurrentRule().ResetParameters();
  page.CopyParametersToCurrentRule(entry);
  for (size_t i = 0; i < values.size(); ++i) page.GetCurrentRule().parameterValues[i] = values[i];
  page.ShowRuleSentence(entry, 1);
}

}  // namespace

TEST(MachiningRulesTab, CatalogueHoldsTheMachiningStructuresInOrderWithTheirStoredTypes) {
  rulestest::Environment env;
  // No window is created and there is no template: the catalogue has to be complete after
  // construction alone.
  RulesTab page(nullptr, u"Rules", nullptr, Texts(), nullptr);
  EXPECT_TRUE(page.IsMachiningRulePage());
  EXPECT_EQ(Structures(page.GetCatalogue()),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
  // With no template no structure is used up, so everything in the catalogue is offered.
  EXPECT_EQ(Structures(page.GetOfferedStructures()), Structures(page.GetCatalogue()));
  // The type has one digit for each parameter, in the order of the names: 42 for the two names of
  // structure 22, 244444 for the six of structure 8. A change to the names therefore needs a
  // matching change to the type.
  const struct {
    int32_t structure, category, parameterType;
    UINT text;
    const char16_t* names;
  } cases[] = {
      {3, 2, 24, 4420, u"Drill Value;Tool case"},
      {4, 2, 24, 4421, u"Mill Value;Tool case"},
      {6, 2, 24, 4423, u"Finishing Value;Tool case"},
      {7, 1, 2, 4424, u"Hole Diameter"},
      {22, 2, 42, 4551, u"Operation;Tolerance Value"},
      {23, 1, 2, 4549, u"Dimension Value"},
      {8, 1, 244444, 4425, u"X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset"},
      {9, 1, 244, 4500, u"Diameter;NegativeLength;PositiveLength"},
      {10, 1, 4, 4502, u"Plate Thickness"},
      {24, 2, 224, 4579, u"Tolerance1;Tolerance2;Operation"},
  };
  for (const auto& c : cases) {
    const mteRuleRecord entry = page.GetStructureEntry(c.structure);
    EXPECT_EQ(entry.category, c.category) << c.structure;
    EXPECT_EQ(entry.categoryText, Text(c.category == 1 ? 4416 : 4417)) << c.structure;
    EXPECT_EQ(entry.structureText, Text(c.text)) << c.structure;
    EXPECT_EQ(entry.EncodeParameterType(), c.parameterType) << c.structure;
    EXPECT_EQ(entry.JoinParameterNames(), CString(c.names)) << c.structure;
  }
}

TEST(MachiningRulesTab, OfferedStructuresFollowStoringDeletingAndReopening) {
  rulestest::Environment env;
  Template tm;
  ASSERT_NE(tm.t, nullptr);
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  const std::vector<int32_t> all = Structures(page.GetCatalogue());
  // Builds the expected list from the catalogue in catalogue order, so without({7, 23}) is the
  // whole catalogue less those two. A structure put back in the wrong place fails the comparison
  // as well.
  auto without = [&all](std::initializer_list<int32_t> gone, std::initializer_list<int32_t> atEnd = {}) {
    std::vector<int32_t> list;
    for (int32_t s : all)
      if (std::find(gone.begin(), gone.end(), s) == gone.end()) list.push_back(s);
    list.insert(list.end(), atEnd.begin(), atEnd.end());
    return list;
  };
  // A failed assertion leaves only this lambda, not the test. The step then carries on without the
  // deletion, and the comparison of the offered list fails under the step's name.
  auto deleteRow = [&host](const CString& name) {
    const ROWCOL row = host.RowOf(name);
    ASSERT_NE(row, 0u) << name.ToUtf8();
    // The grid announces a removed stored rule to the page (flag 1).
    host.Grid().RemoveRows(row, row);
  };
  // The steps share one host and build on each other, so none can be moved or left out alone.
  // Structure 22 stays offered after the first and second tolerance rule and goes with the third;
  // deleting "Tol B" leaves two, and it comes back. Structure 15 stays offered itself while its
  // rule takes 2 and 19 away, and deleting "Heavy" returns those two, while 7, 22 and 23 are still
  // used up.
  const struct {
    const char* what;
    std::function<void()> step;
    std::vector<int32_t> offered;
  } steps[] = {
      {"hole diameter stored", [&] { StoreThroughPage(host, u"Holes", 7, {u"12"}); }, without({7})},
      {"dimension stored", [&] { StoreThroughPage(host, u"Dims", 23, {u"0.5"}); }, without({7, 23})},
      {"first tolerance", [&] { StoreThroughPage(host, u"Tol A", 22, {u"Drilling", u"0.1"}); }, without({7, 23})},
      {"second tolerance", [&] { StoreThroughPage(host, u"Tol B", 22, {u"Milling", u"0.2"}); }, without({7, 23})},
      {"third tolerance", [&] { StoreThroughPage(host, u"Tol C", 22, {u"Turning", u"0.3"}); }, without({7, 22, 23})},
      {"cost value by weight", [&] { StoreThroughPage(host, u"Heavy", 15, {u"1", u"2", u"5", u"Total Cost"}); },
       without({2, 7, 19, 22, 23})},
      // Deleting puts the structure back at the end; the list is then sorted again.
      {"a tolerance deleted", [&] { deleteRow(u"Tol B"); }, without({2, 7, 19, 23})},
      {"the dimension deleted", [&] { deleteRow(u"Dims"); }, without({2, 7, 19})},
      {"reopened", [&] { page.FillGrids(); }, without({2, 7, 19})},
      {"dimension stored again", [&] { StoreThroughPage(host, u"Dims 2", 23, {u"0.4"}); }, without({2, 7, 19, 23})},
      {"third tolerance again", [&] { StoreThroughPage(host, u"Tol D", 22, {u"Milling", u"0.2"}); },
       without({2, 7, 19, 22, 23})},
      // The fill applies the same rules as storing: 23 once, 22 three times, 2/15/19 exclusive.
      {"reopened with everything used", [&] { page.FillGrids(); }, without({2, 7, 19, 22, 23})},
      {"the weight rule deleted", [&] { deleteRow(u"Heavy"); }, without({7, 22, 23})},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_FALSE(page.WasRefused()) << s.what;
    EXPECT_EQ(Structures(page.GetOfferedStructures()), s.offered) << s.what;
  }
  // Equal values save on this page: two tool rules may not exist, but equal tolerance values do.
  EXPECT_EQ(tm.t->GetRuleParameters(tm.t->GetRuleId({0, u"Tol D", 2, 22}))->ParameterValues,
            CString(u"Milling;0.2"));
}

TEST(MachiningRulesTab, CollectFreeToleranceOperationsLeavesTheUnusedOnes) {
  rulestest::Environment env;
  // The free operations come out in the fixed order Turning, Milling, Drilling, whatever order the
  // rules were stored in. With "drilling" and "Turning" used, only Milling is left.
  const struct {
    std::vector<const char16_t*> used;
    std::vector<CString> free;
  } cases[] = {
      {{}, {u"Turning", u"Milling", u"Drilling"}},
      {{u"Milling"}, {u"Turning", u"Drilling"}},
      {{u"drilling", u"Turning"}, {u"Milling"}},  // stored texts compare without case
      {{u"Drilling", u"Milling", u"Turning"}, {}},
  };
  for (const auto& c : cases) {
    // Each case gets a new template, so that the operations used in one case do not count in the
    // next.
    Template tm;
    int n = 0;
    // The counter gives the names "Tol 1", "Tol 2" and so on, so that the rules differ by name as
    // well as by operation.
    for (const char16_t* operation : c.used) tm.AddTolerance((u"Tol " + CString::FromUtf8(std::to_string(++n))).GetString(), operation);
    RulesTab page(nullptr, u"Rules", tm.t, Texts(), nullptr);
    std::vector<CString> free;
    page.CollectFreeToleranceOperations(free);
    EXPECT_EQ(free, c.free) << c.used.size() << " rules";
    // The two methods must agree: the operations are used up exactly when the list of free ones is
    // empty.
    EXPECT_EQ(page.AreToleranceOperationsUsedUp(), c.free.empty()) << c.used.size() << " rules";
  }
  RulesTab page(nullptr, u"Rules", nullptr, Texts(), nullptr);
  std::vector<CString> free;
  page.CollectFreeToleranceOperations(free);
  EXPECT_EQ(free.size(), 3u) << "without a template all three are free";
}

TEST(MachiningRulesTab, RendersEachMachiningStructure) {
  rulestest::Environment env;
  Template tm;
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  // Texts of 4434, 4435, 4436, 4437, 4438, 4464 ("-" hidden; an empty link is shown but has no text to
  // click) and the kinds of links 4435 and 4438.
  const struct {
    const char* what;
    // Switches the decimal sign of the display only; the values below are written with a point in
    // either case. Allowances and single numbers get two decimals, so "1.5" reads "1,50", while a
    // tolerance range keeps its digits and "0.1" reads "0,1".
    bool comma;
    int32_t structure;
    // In the order of the structure's parameter names. One empty slot out of six is enough to
    // replace the whole allowance text by its placeholder, as the second case shows.
    std::vector<CString> values;
    const char16_t* texts[6];
    // The link kind decides which editor a click opens. 0 means that the label is plain text for
    // this structure.
    int kinds[2];
    bool hidden;
  } cases[] = {
      {"block 1-6", false, 8, {u"1", u"2", u"3", u"4", u"5", u"6"},
       {u"Add the block stock allowances ", u"-X: 1.00 ; +X: 2.00 ; -Y: 3.00 ; +Y: 4.00 ; -Z: 5.00 ; +Z: 6.00",
        u"", u"to the part's extents.", u"", u"-"},
       {9, 0}, false},
      {"block with an empty value", false, 8, {u"1", u"2", u"", u"4", u"5", u"6"},
       {u"Add the block stock allowances ", u"<Set allowances>", u"", u"to the part's extents.", u"", u"-"},
       {9, 0}, false},
      {"block under a decimal comma", true, 8, {u"1.5", u"2", u"3", u"4", u"5", u"6"},
       {u"Add the block stock allowances ", u"-X: 1,50 ; +X: 2,00 ; -Y: 3,00 ; +Y: 4,00 ; -Z: 5,00 ; +Z: 6,00",
        u"", u"to the part's extents.", u"", u"-"},
       {9, 0}, false},
      {"cylinder", false, 9, {u"10", u"1", u"2"},
       {u"Add to the part's diameter and length", u"", u"", u"the cylinder stock allowances ",
        u"+D: 10.00 ; -L: 1.00 ; +L: 2.00", u"-"},
       {0, 10}, false},
      {"tolerance range keeps the stored values", false, 24, {u"0.1", u"0.5", u"Reaming"},
       {u"If a hole's tolerance lies within ", u"0.1 mm to 0.5 mm", u"", u"make it by ", u"Reaming", u"."},
       {20, 21}, false},
      {"tolerance range under a decimal comma", true, 24, {u"0.1", u"0.5", u"Boring"},
       {u"If a hole's tolerance lies within ", u"0,1 mm to 0,5 mm", u"", u"make it by ", u"Boring", u"."},
       {20, 21}, false},
      {"tolerance range without values", false, 24, {},
       {u"If a hole's tolerance lies within ", u"<Tolerance range>", u"", u"make it by ", u"<Operation>", u"."},
       {20, 21}, false},
      {"drilling value and tool case", false, 3, {u"0.2", u"Next above"},
       {u"For drilling allow ", u"0.20", u" mm on the hole diameter", u"and take the tool ", u"Next above", u"."},
       {7, 5}, false},
      {"hole diameter on the second line", false, 7, {u"12"},
       {u"Holes are drilled in one pass", u"-", u"-", u"up to a diameter of ", u"12.00", u" mm"},
       {0, 8}, true},
      {"dimension on the first line", false, 23, {u"0.5"},
       {u"Dimensions count as toleranced below ", u"0.50", u" mm", u"of deviation.", u"", u"-"},
       {16, 0}, false},
      {"plate thickness", true, 10, {u"2.5"},
       {u"Take plate stock", u"", u"", u"with a thickness of ", u"2,50", u"-"},
       {0, 11}, false},
      {"tolerance operation and value", true, 22, {u"Milling", u"0.05"},
       {u"If a hole is made by ", u"Milling", u"", u"its tolerance is ", u"0,05", u" %."},
       {17, 22}, false},
  };
  // In the same order as the texts of a case, since both are read with one index.
  const UINT ids[] = {4434, 4435, 4436, 4437, 4438, 4464};
  for (const auto& c : cases) {
    // The decimal sign has to be set before the sentence is rendered, because the numbers become
    // text at that moment.
    env.units->comma = c.comma;
    ShowValues(page, c.structure, c.values);
    for (int i = 0; i < 6; ++i) {
      const CString want(c.texts[i]);
      if (want == CString(u"-")) {
        EXPECT_FALSE(LabelShown(page, ids[i])) << c.what << ": " << ids[i];
      } else {
        EXPECT_EQ(LabelText(page, ids[i]), want) << c.what << ": " << ids[i];
        if (!want.IsEmpty()) {
          EXPECT_TRUE(LabelShown(page, ids[i])) << c.what << ": " << ids[i];
        }
      }
    }
    EXPECT_EQ(LinkKind(page, 4435), c.kinds[0]) << c.what;
    EXPECT_EQ(LinkKind(page, 4438), c.kinds[1]) << c.what;
    EXPECT_EQ(page.IsSentenceHidden() != 0, c.hidden) << c.what;
  }
}

// Forces each kind onto a label, whatever structure would normally show it there, and checks that
// kind and label together choose the editor. Kind 7 opens one from 4435 but not from 4438, and
// kind 18 opens its dialog in mode 6.
TEST(MachiningRulesTab, LinkClicksOpenTheEditorOfTheirKindAndLink) {
  rulestest::Environment env;
  Template tm;
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  // A structure-13 rule's current slots: the dialog's result shows which slot its mode writes.
  const struct {
    UINT link;
    int kind;
    UINT dialog;  // 0: none opens
    int mode;
  } cases[] = {
      {4435, 7, Weldment::mteRuleInputDlg::kDialogId, 7},
      {4438, 7, 0, 0},
      {4438, 5, Weldment::mteRuleInputDlg::kDialogId, 5},
      {4435, 8, Weldment::mteRuleInputDlg::kDialogId, 8},
      {4438, 16, Weldment::mteRuleInputDlg::kDialogId, 16},
      {4435, 9, mteRuleInputBlockDlg::kDialogId, 9},
      {4438, 10, mteRuleInputBlockDlg::kDialogId, 10},
      {4438, 11, Weldment::mteRuleInputDlg::kDialogId, 11},
      {4435, 20, Weldment::mteRuleInputDlg::kDialogId, 20},
      {4438, 20, 0, 0},
      {4435, 17, Weldment::mteRuleInputDlg::kDialogId, 17},
      {4438, 18, Weldment::mteRuleInputDlg::kDialogId, 6},
      {4465, 18, 0, 0},
      {4438, 21, Weldment::mteRuleInputDlg::kDialogId, 21},
      {4465, 19, Weldment::mteRuleInputDlg::kDialogId, 19},
      {4438, 22, Weldment::mteRuleInputDlg::kDialogId, 22},
      {4435, 22, 0, 0},
  };
  for (const auto& c : cases) {
    // Every case starts from the same sentence with empty slots, so that nothing set by the case
    // before is still there.
    ShowValues(page, 13, {});
    auto* link = static_cast<mvcStaticTextControl*>(page.GetSentenceLabel(c.link));
    link->SetLinkId(c.kind);
    link->SetWindowText(u"[value]");
    // The layout has to follow the new text, or the label would keep the place and size of the old
    // one. It is shown afterwards because structure 13 may have left it hidden.
    page.LayoutSentence();
    link->ShowWindow(SW_SHOW);
    UINT opened = 0;
    int mode = -1;
    // An expectation is registered only where a dialog should open. One that is never used stays
    // pending, and that is how a click that opened nothing is noticed.
    if (c.dialog) {
      ModalRunner::Expect([&](ModalContext& ctx) {
        if (auto* input = dynamic_cast<Weldment::mteRuleInputDlg*>(ctx.Dialog())) {
          opened = Weldment::mteRuleInputDlg::kDialogId;
          mode = input->GetMode();
        } else if (dynamic_cast<mteRuleInputBlockDlg*>(ctx.Dialog())) {
          // The block dialog is not asked for its mode; the kind is put in its place. For kinds 9
          // and 10 the mode check therefore says no more than that the right dialog opened.
          opened = mteRuleInputBlockDlg::kDialogId;
          mode = c.kind;
        }
        ctx.Cancel();
      });
    }
    ClickLink(*link);
    EXPECT_EQ(ModalRunner::Pending(), 0u) << "link " << c.link << " kind " << c.kind;
    EXPECT_EQ(opened, c.dialog) << "link " << c.link << " kind " << c.kind;
    EXPECT_EQ(mode, c.dialog ? c.mode : -1) << "link " << c.link << " kind " << c.kind;
    EXPECT_EQ(LabelText(page, c.link), CString(u"[value]")) << "Cancel changes nothing";
  }
  // A click beside every link's text opens nothing and leaves the sentence marked hidden.
  ShowValues(page, 24, {u"0.1", u"0.5", u"Boring"});
  CRect frame;
  page.GetSentenceLabel(4434)->GetWindowRect(&frame);
  TestInput::ClickAt(POINT{frame.left + 1, frame.bottom + 40});
  // The history must hold one dialog for each case that names one, 13 of the 17. A dialog opened
  // by one of the other four, or by the click beside the text, would make the count too high.
  EXPECT_EQ(ModalRunner::History().size(), 0u + [&] {
    size_t n = 0;
    for (const auto& c : cases) n += c.dialog ? 1 : 0;
    return n;
  }());
}

TEST(MachiningRulesTab, ARangeLinkOpensWithTheRulesOwnBounds) {
  rulestest::Environment env;
  env.units->comma = true;
  Template tm;
  const int32_t id = tm.Add(u"Fine holes", 2, 24, u"Tolerance1;Tolerance2;Operation", 3, 224, u"0.1;0.5;Boring");
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  // A unit choice without a length unit: the link reads "0,1  to 0,5 ", whose words no longer give the bounds.
  page.SetWeightUnitChoice(2);
  page.OnRowSelected(1, 0);
  ASSERT_EQ(LabelText(page, 4435), CString(u"0,1  to 0,5 "));
  CString lower, upper;
  // The handler has to be registered before the click: the dialog runs inside ClickLink, which
  // returns only after it is closed.
  ModalRunner::Expect([&](ModalContext& ctx) {
    lower = ctx.ItemText(Weldment::mteRuleInputDlg::kFirstEdit);
    upper = ctx.ItemText(Weldment::mteRuleInputDlg::kSecondEdit);
    ctx.SetItemText(Weldment::mteRuleInputDlg::kFirstEdit, u"-0,2");
    ctx.Click(IDOK);
  });
  ClickLink(page.GetConditionValueLabel());
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_EQ(lower, CString(u"0,10"));
  EXPECT_EQ(upper, CString(u"0,50"));
  // Only the lower bound was edited, but both come back from the dialog with two decimals, so the
  // untouched 0.5 is stored as 0.50. The typed comma is stored as a point, the minus sign is kept,
  // and the operation in the third slot is unchanged.
  EXPECT_EQ(tm.t->GetRuleParameters(id)->ParameterValues, CString(u"-0.20;0.50;Boring"));
  EXPECT_EQ(LabelText(page, 4435), CString(u"-0,20  to 0,50 "));
}

TEST(MachiningRulesTab, ATypedNameThatIsTakenOrHoldsASeparatorIsRefused) {
  rulestest::Environment env;
  Template tm;
  tm.Add(u"Holes", 1, 7, u"Hole Diameter", 1, 2, u"12");
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesGrid& g = host.Grid();
  // The last row is the entry row, where a new rule is typed. A refused name adds no row, so the
  // number holds for both cases.
  const ROWCOL entry = g.GetRowCount();
  const struct {
    const char16_t* typed;
    UINT message;
  } cases[] = {{u"Holes", 4284}, {u"a;b", 4590}};
  for (const auto& c : cases) {
    // Stays as it is when no box appears, so that a failure says so. The handler empties it before
    // it collects the lines of the box.
    CString shown = u"(no message)";
    ModalRunner::Expect([&](ModalContext& ctx) {
      shown.Empty();
      if (auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog()))
        for (const CString& line : box->GetBodyLines()) shown += (shown.IsEmpty() ? u"" : u" ") + line;
      ctx.Answer(IDOK);
    });
    TestInput::Reset();
    TestInput::ClickAt(host.CellPoint(entry, 1));
    TestInput::TypeText(c.typed);
    // Leaving the cell is what gets the name checked, so the message comes up inside this call and
    // must already be expected.
    TestInput::Key(VK_TAB);
    EXPECT_EQ(ModalRunner::Pending(), 0u) << CString(c.typed).ToUtf8();
    EXPECT_EQ(shown, Text(c.message)) << CString(c.typed).ToUtf8();
    EXPECT_EQ(g.GetValueRowCol(entry, 1), Text(4097)) << "the entry row shows its hint again";
    EXPECT_EQ(tm.t->RuleNameExists(u"a;b"), false);
  }
}

TEST(MachiningRulesTab, StoreInputValuesPutsEachKindInItsSlot) {
  rulestest::Environment env;
  Template tm;
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  // Kinds 2, 13 and 20 fill the first two slots from both values; the others use the first value
  // only. Kinds 9 and 10 split theirs at the semicolons and drop the blanks: "10.00; 1.00; 2.00"
  // fills slots 0 to 2 and leaves the other three empty.
  const struct {
    int kind;
    const char16_t* value;
    const char16_t* second;
    const char16_t* slots;  // the six values joined with "|"
  } cases[] = {
      {2, u"Steel", u"S235", u"Steel|S235||||"},
      {13, u"1.00", u"2.00", u"1.00|2.00||||"},
      {20, u"-0.1", u"0.5", u"-0.1|0.5||||"},
      {7, u"0.20", u"", u"0.20|||||"},
      {16, u"3.00", u"", u"3.00|||||"},
      {17, u"Milling", u"", u"Milling|||||"},
      {5, u"Next above", u"", u"|Next above||||"},
      {22, u"0.05", u"", u"|0.05||||"},
      {21, u"Reaming", u"", u"||Reaming|||"},
      {18, u"5.00", u"", u"|||||"},  // kind 18 reaches the page as kind 6 (its dialog's mode)
      {6, u"5.00", u"", u"||5.00|||"},
      {19, u"Total Cost", u"", u"|||Total Cost||"},
      {9, u"1.50; 2.00; 0.00; 0.00; 5.00; 6.00", u"", u"1.50|2.00|0.00|0.00|5.00|6.00"},
      {10, u"10.00; 1.00; 2.00", u"", u"10.00|1.00|2.00|||"},
      {7, u"", u"", u"|||||"},  // an empty value stores nothing
      {99, u"1", u"", u"|||||"},
  };
  for (const auto& c : cases) {
    // Empties the slots before each case, so that whatever is in them afterwards came from this
    // one call.
    ShowValues(page, 8, {});
    page.StoreInputValues(c.kind, c.value, c.second);
    CString slots;
    // Six slots give five bars, so "|||||" means that nothing was stored and "||5.00|||" that the
    // value went into the third slot.
    for (int i = 0; i < 6; ++i) slots += (i ? u"|" : u"") + page.GetCurrentRule().parameterValues[i];
    EXPECT_EQ(slots, CString(c.slots)) << "kind " << c.kind;
  }
}

TEST(MachiningRulesTab, ARuleTypedAndEditedThroughTheWindowsLandsInTheSavedFile) {
  rulestest::Environment env;
  env.units->comma = true;
  Template tm;
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  RulesGrid& g = host.Grid();
  const ROWCOL entry = g.GetRowCount();
  ASSERT_EQ(entry, 1u) << "an empty template shows the entry row only";
  EXPECT_NE(page.IsSentenceHidden(), 0);

  TestInput::ClickAt(host.CellPoint(entry, 1));
  TestInput::TypeText(u"Block stock");
  TestInput::Key(VK_TAB);
  TestInput::ClickAt(host.CellPoint(entry, 2));
  Weldment::mteGridCmb* category = g.GetCategoryCombo();
  // The number of key presses is limited so that a list without the wanted entry ends the loop
  // instead of hanging the test. The check of the cell's text below then reports it.
  for (int i = 0; i < 4 && category->GetCurSel() != 1; ++i) TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  ASSERT_EQ(g.GetValueRowCol(entry, 2), Text(4416));
  TestInput::ClickAt(host.CellPoint(entry, 3));
  auto* structure = g.GetStructureCombo();
  const int block = structure->FindStringExact(-1, Text(4425));
  ASSERT_GT(block, 0) << "the machining category offers the block allowances";
  for (int i = 0; i < 8 && structure->GetCurSel() != block; ++i) TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  // Choosing the structure alone must already show its sentence, with a link of the block kind and
  // the placeholder text, although no value exists yet.
  ASSERT_EQ(LinkKind(page, 4435), 9);
  EXPECT_EQ(LabelText(page, 4435), Text(4454));

  // The two "0" entries count as values, not as empty ones: the sentence shows them as 0,00 and
  // the rule is complete.
  ModalRunner::Expect([](ModalContext& ctx) {
    ctx.SetItemText(4484, u"1,5");
    ctx.SetItemText(4485, u"2");
    ctx.SetItemText(4486, u"0");
    ctx.SetItemText(4487, u"0");
    ctx.SetItemText(4488, u"3");
    ctx.SetItemText(4489, u"4");
    ctx.Click(IDOK);
  });
  ClickLink(page.GetConditionValueLabel());
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  EXPECT_FALSE(page.WasRefused());
  EXPECT_EQ(LabelText(page, 4435), CString(u"-X: 1,50; +X: 2,00; -Y: 0,00; +Y: 0,00; -Z: 3,00; +Z: 4,00"));
  EXPECT_EQ(g.GetRowCount(), entry + 1) << "the complete rule got a fresh entry row below it";
  EXPECT_EQ(g.GetValueRowCol(entry, 1), CString(u"Block stock"));
  std::vector<int32_t> offered = Structures(page.GetOfferedStructures());
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 8), 0) << "a block allowance rule is used once";

  // Renaming the stored rule in its cell keeps its values.
  TestInput::ClickAt(host.CellPoint(entry, 1));
  // Selects the old name, so that the typed text replaces it instead of being added to it.
  TestInput::KeyWith(VK_CONTROL, 'A');
  TestInput::TypeText(u"Blocks");
  // A click in another row ends the edit, and that is when the new name reaches the template.
  TestInput::ClickAt(host.CellPoint(entry + 1, 1));
  // The lookup uses the new name with category 1 and structure 8, so it finds the rule only if
  // both survived the renaming.
  EXPECT_EQ(tm.t->GetRuleName(tm.t->GetRuleId({0, u"Blocks", 1, 8})), CString(u"Blocks"));

  const fs::path file = TempFile("typed");
  fs::remove(file);
  ASSERT_NE(tm.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  // The numbers typed and shown with a comma must be in the file with a point and two decimals.
  // The join returns a line only for a rule that has a parameters row, so one line also means one
  // finished rule.
  EXPECT_EQ(Sqlite3(file, "SELECT r.name, r.category, r.structure, p.ParameterNumber, p.ParameterType, "
                          "p.ParameterNames, p.ParameterValues FROM RuleStructureTable r JOIN RuleParameters p "
                          "ON p.RuleID = r.id"),
            "Blocks|1|8|6|244444|X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset|"
            "1.50;2.00;0.00;0.00;3.00;4.00");
  fs::remove(file);
}

TEST(MachiningRulesTab, StoredParameterTypesPerStructure) {
  rulestest::Environment env;
  Template tm;
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  const struct {
    int32_t structure;
    std::vector<CString> values;
    // What the query prints: structure, number of parameters, type and values. The values are
    // stored exactly as given, so "0.2" stays "0.2": this way of storing passes no editor that
    // would write two decimals.
    const char* stored;
  } cases[] = {
      {3, {u"0.2", u"Next above"}, "3|2|24|0.2;Next above"},
      {4, {u"0.3", u"Largest above"}, "4|2|24|0.3;Largest above"},
      {6, {u"0.1", u"Next below"}, "6|2|24|0.1;Next below"},
      {7, {u"12"}, "7|1|2|12"},
      {22, {u"Drilling", u"0.05"}, "22|2|42|Drilling;0.05"},
      {23, {u"0.5"}, "23|1|2|0.5"},
      {8, {u"1.00", u"2.00", u"3.00", u"4.00", u"5.00", u"6.00"}, "8|6|244444|1.00;2.00;3.00;4.00;5.00;6.00"},
      {9, {u"10.00", u"1.00", u"2.00"}, "9|3|244|10.00;1.00;2.00"},
      {10, {u"2.5"}, "10|1|4|2.5"},
      {24, {u"0.1", u"0.5", u"Boring"}, "24|3|224|0.1;0.5;Boring"},
  };
  // All ten rules go into one template. Each structure occurs once, so the query for a structure
  // returns a single line, and the counter keeps the names apart.
  int n = 0;
  for (const auto& c : cases) StoreThroughPage(host, CString(u"Rule ") + CString::FromUtf8(std::to_string(++n)), c.structure, c.values);
  const fs::path file = TempFile("types");
  fs::remove(file);
  ASSERT_NE(tm.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(Sqlite3(file, "SELECT r.structure, p.ParameterNumber, p.ParameterType, p.ParameterValues FROM "
                            "RuleStructureTable r JOIN RuleParameters p ON p.RuleID = r.id WHERE r.structure = " +
                                std::to_string(c.structure)),
              c.stored);
  }
  fs::remove(file);
}

TEST(MachiningRulesTab, ACopiedRowCarriesItsOwnValuesAndPastedNamesCountUp) {
  rulestest::Environment env;
  Template tm;
  tm.Add(u"Surcharge", 2, 2, u"Class Name;Material Name;Cost Value;Total Cost or Material Cost", 4, 4424,
         u"Steel;S235;12.5;Total Cost");
  tm.Add(u"Discount", 2, 2, u"Class Name;Material Name;Cost Value;Total Cost or Material Cost", 4, 4424,
         u"Steel;S355;-3;Material Cost");
  // This rule is here for its name: with "Discount 1" taken, the next free proposal for "Discount"
  // is "Discount 2". Its structure differs, which shows that names are compared across structures.
  tm.Add(u"Discount 1", 2, 1, u"Class Name;Material Name;Custom Operation", 3, 444, u"Steel;S355;Deburr");
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  // The sentence shows the first rule; the second row is copied without being selected.
  page.OnRowSelected(1, 0);
  EXPECT_EQ(page.GetCurrentRule().parameterValues[1], CString(u"S235"));
  int answer = 0;
  // Asking to copy a row loads that row's values into the edited rule and sets the answer to 1.
  // The current rule is the one from row 1, so taking the values from there would give S235
  // instead of S355.
  page.OnCopyQuery(host.RowOf(u"Discount"), answer, 1);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(page.GetEditedRule().JoinParameterValues(), CString(u"Steel;S355;-3;Material Cost"));

  // Pasting proposes name + " 1", " 2", ... past the names the template holds; the name itself is never used.
  const struct {
    const char16_t* proposed;
    const char16_t* given;
  } names[] = {{u"Discount", u"Discount 2"}, {u"Surcharge", u"Surcharge 1"}, {u"New", u"New 1"}};
  for (const auto& c : names) {
    CString name = c.proposed;
    // The name is passed in and changed in place. "New" is not in the template and still becomes
    // "New 1", because the number is added in any case.
    page.MakeUniqueRuleName(1, name);
    EXPECT_EQ(name, CString(c.given));
  }

  // The grid's paste: the pasted row is stored with the copied row's values, and equal values save here.
  const ROWCOL entry = host.Grid().GetRowCount();
  // The block is pasted at the current cell, so the entry row has to be made current first.
  host.Grid().SetCurrentCell(entry, 1);
  // The block holds only the row's three visible cells: name, category and structure. The four
  // values checked below can only come from the copy query above.
  Weldment::mteCellArrayClipboardData block;
  block.AppendCell(0, u"Discount");
  block.AppendCell(0, Text(4417));
  block.AppendCell(0, Text(4419));
  host.Grid().PasteBlock(block);
  EXPECT_FALSE(page.WasRefused());
  const int32_t pasted = tm.t->GetRuleId({0, u"Discount_ 1", 2, 2});
  ASSERT_NE(pasted, 0);
  auto values = tm.t->GetRuleParameters(pasted);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->ParameterValues, CString(u"Steel;S355;-3;Material Cost"));
  EXPECT_EQ(host.Grid().GetRowCount(), entry + 1) << "a fresh entry row follows the pasted rule";
}

TEST(MachiningRulesTab, AFailedWriteShowsOneMessageKeepsTheLinkAndReloads) {
  rulestest::Environment env;
  // A template whose rule values cannot be written, as with a full disk.
  const fs::path file = TempFile("failing");
  fs::remove(file);
  {
    // The inner scope closes the template and its manager before the sqlite3 tool changes the
    // file.
    Template made;
    made.Add(u"Plate", 1, 10, nullptr, 0, 0, nullptr);
    ASSERT_NE(made.t->SaveAs(CString::FromUtf8(file.string()), false, false), nullptr);
  }
  // The trigger aborts each insert into RuleParameters and touches nothing else. The file can
  // still be opened and its rules listed; only storing the values fails.
  ASSERT_EQ(Sqlite3(file, "CREATE TRIGGER refuse_values BEFORE INSERT ON RuleParameters "
                          "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"),
            "");
  Template tm(file);
  ASSERT_NE(tm.t, nullptr);
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  RulesGrid& g = host.Grid();
  // The last rule has no values yet: its row is the entry row, where the user finishes it.
  ASSERT_EQ(g.GetRowCount(), 1u);
  page.OnRowSelected(1, 0);
  ASSERT_EQ(LinkKind(page, 4438), 11);
  ASSERT_EQ(LabelText(page, 4438), Text(4503));

  CString message;
  // Two dialogs are expected in this order: the value editor opened by the click, then the message
  // about the failed write. A second message would find no handler waiting for it.
  ModalRunner::Expect([](ModalContext& ctx) {
    ctx.SetItemText(Weldment::mteRuleInputDlg::kFirstEdit, u"2,5");
    ctx.Click(IDOK);
  });
  ModalRunner::Expect([&](ModalContext& ctx) {
    if (auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog()))
      for (const CString& line : box->GetBodyLines()) message += line + u" ";
    ctx.Answer(IDOK);
  });
  ClickLink(page.GetActionValueLabel());
  EXPECT_EQ(ModalRunner::Pending(), 0u) << "one message, no second one";
  EXPECT_TRUE(page.WasRefused());
  EXPECT_NE(message.Find(u"saving a rule's values"), -1) << message.ToUtf8();
  EXPECT_NE(message.Find(CString::FromUtf8(file.filename().string()).GetString()), -1) << message.ToUtf8();
  EXPECT_EQ(LabelText(page, 4438), Text(4503)) << "the link does not show a value the template lacks";
  // Pending window messages are handled first, so that the grid is checked after the reload has
  // finished.
  TestInput::Pump();
  EXPECT_EQ(g.GetRowCount(), 1u) << "reloaded: the rule is still unfinished";
  EXPECT_EQ(g.GetValueRowCol(1, 1), CString(u"Plate"));
  EXPECT_EQ(LabelText(page, 4438), Text(4503));
  EXPECT_EQ(Sqlite3(file, "SELECT COUNT(*) FROM RuleParameters"), "0") << "the file is unchanged";
  fs::remove(file);
}

TEST(MachiningRulesTab, UndoWithAnEmptyStackDoesNothingAndUndoShowsTheLastRow) {
  rulestest::Environment env;
  Template tm;
  // The test needs an empty undo stack, whatever creating the template may have put on it.
  tm.t->ClearUndoHistory();
  Host host(tm.t);
  ASSERT_TRUE(host.created);
  RulesTab& page = host.page;
  const ROWCOL rows = host.Grid().GetRowCount();
  page.OnUndo();
  EXPECT_EQ(host.Grid().GetRowCount(), rows);
  EXPECT_FALSE(page.WasRefused());
  StoreThroughPage(host, u"Holes", 7, {u"12"});
  ASSERT_GT(tm.t->GetUndoCount(), 0);
  page.OnUndo();  // takes back the values: the rule stays without them
  EXPECT_EQ(host.Grid().GetValueRowCol(host.Grid().GetRowCount(), 1), CString(u"Holes"));
  EXPECT_EQ(page.GetSentenceRow(), static_cast<int32_t>(host.Grid().GetRowCount()));
  // Kind 8 is the hole diameter link, so the sentence has moved to "Holes" although no row was
  // selected.
  EXPECT_EQ(LinkKind(page, 4438), 8) << "the sentence shows the rule of the last row";
}

TEST(MachiningRulesTab, PictureOfEachMachiningSentence) {
  const struct {
    const char* name;
    int32_t structure;
  } families[] = {{"Tool", 3}, {"Dimension", 23}, {"Block", 8}, {"Cylinder", 9},
                  {"Plate", 10}, {"Tolerance", 22}, {"ToleranceRange", 24}};
  for (int dpi : {96, 144}) {
    // Has to come before the windows are made, because the host scales its sizes when it is built:
    // a page width of 560 becomes 840 at 144 DPI.
    mtetest::DpiScope scope(dpi);
    mtetest::GdiplusScope gdiplus;
    rulestest::Environment env;
    // Chosen after the environment is set up and before the page is laid out, so that the labels
    // are placed by real text widths, as in the picture.
    mrv::ui::TextMeasure::SetRealFonts();
    Template tm;
    // The rules are added in the order of the families above, since family i is looked for in row
    // i + 1. A new family needs its rule at the same place in both lists.
    tm.Add(u"Drilling", 2, 3, u"Drill Value;Tool case", 2, 24, u"0.2;Next above");
    tm.Add(u"Dimensions", 1, 23, u"Dimension Value", 1, 2, u"0.5");
    tm.Add(u"Block", 1, 8, u"X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset", 6, 244444,
           u"1.00;2.00;3.00;4.00;5.00;6.00");
    tm.Add(u"Cylinder", 1, 9, u"Diameter;NegativeLength;PositiveLength", 3, 244, u"10.00;1.00;2.00");
    tm.Add(u"Plate", 1, 10, u"Plate Thickness", 1, 4, u"2.5");
    tm.Add(u"Milled holes", 2, 22, u"Operation;Tolerance Value", 2, 42, u"Milling;0.05");
    tm.Add(u"Fine holes", 2, 24, u"Tolerance1;Tolerance2;Operation", 3, 224, u"0.01;0.05;Reaming");
    Host host(tm.t);
    ASSERT_TRUE(host.created);
    for (size_t i = 0; i < std::size(families); ++i) {
      const ROWCOL row = static_cast<ROWCOL>(i + 1);
      host.Grid().SetCurrentCell(row, 1);
      host.page.OnRowSelected(row, 0);
      // Stops before a picture is compared if the row holds another structure, so that a changed
      // order is not mistaken for a drawing difference.
      ASSERT_EQ(host.page.GetCurrentRule().structure, families[i].structure);
      host.page.RedrawWindow();
      // The name joins test, family and resolution, for example "MachiningRulesTabTool96", so each
      // of the 14 pictures has its own reference.
      mtetest::CheckWindowPicture(host.page.m_hWnd,
                                  std::string("MachiningRulesTab") + families[i].name + std::to_string(dpi));
    }
  }
}

}  // namespace MachiningRulesTabTestFile
