// The custom operations pages of machining and sheet-metal templates, one suite run on both, on templates
// built through the store and driven through the window layer: loading, the entry row, the unit cell
// following the type, the stored unit kind, the material-class dialog answered by the scripted modal
// runner, deleting, pasting and undoing, a failing template, and the saved file read back with sqlite3.
#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomOperationsTab.h"
#include "MachiningPageHost.h"
#include "SheetMetalCustomOpsTab.h"
#include "controls/mteGridCmb.h"
#include "mvcTemplateInfo.h"
#include "process/MaterialClassDlg.h"
#include "process/mteCustomOpsPageBody.h"

#include "ui/mfc/ModalRunner.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace CustomOperationsPagesTestFile {

using Weldment::CustomOperationInfo;
using Weldment::mteCustomOpsGrid;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningpagehost::PageEnvironment;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;

// The folder comes from MRV_TEST_DATA, or is the current directory when that is unset. A failed
// load is recorded with the loader's message but does not stop the test: the null handle goes on
// to the caller.
HINSTANCE LoadTexts(const char* file) {
  const char* dir = std::getenv("MRV_TEST_DATA");
  CString error;
  HINSTANCE h = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(dir ? dir : ".") + "/" + file), &error);
  EXPECT_NE(h, nullptr) << error.ToUtf8();
  return h;
}
// The static is set on the first call and kept for the whole process, so the tests share one
// module handle. A failed load is kept as well and not tried again.
HINSTANCE EnglishTexts() {
  static HINSTANCE module = LoadTexts("CustomOperationsPagesResU.mrvres");
  return module;
}
HINSTANCE GermanTexts() {
  static HINSTANCE module = LoadTexts("CustomOperationsPagesGermanResU.mrvres");
  return module;
}

// The process id in the folder name keeps test processes running side by side apart. Both page
// kinds run in one process and ask for the same names again, so a leftover file is removed and the
// returned path does not exist yet.
std::filesystem::path TempFile(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("customopspages-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder / name);
  return folder / name;
}

// One page of either kind on a template of its kind with two material classes (Steel, Alu).
class PageUnderTest {
 public:
  // Make hands pages out as pointers to this base, so deleting through it has to reach the derived
  // destructor, which takes the windows down.
  virtual ~PageUnderTest() = default;
  virtual mteCustomOpsGrid& Grid() = 0;
  virtual void Show() = 0;
  // Stored as the template's base: nothing of it can be undone.
  virtual void Add(CustomOperationInfo op) = 0;
  // Read from the template rather than the grid, so a test can tell what was stored from what is
  // merely shown.
  virtual std::vector<CustomOperationInfo> Stored() = 0;
  virtual int32_t UndoCount() = 0;
  virtual std::filesystem::path Save() = 0;
  virtual int32_t ClassId(const char16_t* name) = 0;
  // Per time is type 5; the loading test leaves that case out where this is false.
  virtual bool OffersPerTime() const = 0;
};

// Hosts the page dialog in a bare popup. The page object is built in the initializer list, but its
// window is created only in the constructor body, once the host window exists to be its parent.
template <class Page>
struct PageWindow {
  PageWindow(HINSTANCE module, int width, int height) : page(nullptr, u"Custom", nullptr, module, module) {
    // The grid library has to be initialised before a dialog containing one of its grids is
    // created.
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    // The host is 40 pixels larger than the page each way, so the page placed at its origin is not
    // clipped.
    host.MoveWindow(10, 10, width + 40, height + 40);
    {
      // The scope covers just the creation of the dialog, the step that looks up its template and
      // texts.
      mvuResourceScope scope(module);
      page.Create(Page::kDialogId, &host);
    }
    page.MoveWindow(0, 0, width, height);
  }
  // The body runs before the members are destroyed, so the windows go while both C++ dialog
  // objects still exist.
  ~PageWindow() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  CDialog host;
  Page page;
};

// Forwards to the real template and throws on SetCustomOperation while `refuse` is set.
class RefusingMachiningTemplate : public Weldment::tests::ForwardingMachiningTemplate {
 public:
  // The deleter does nothing: the shared pointer only satisfies the base class, and the real
  // template stays owned elsewhere. It therefore has to outlive this wrapper.
  explicit RefusingMachiningTemplate(Weldment::MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(
            std::shared_ptr<Weldment::MachiningTemplateInterface>(real, [](Weldment::MachiningTemplateInterface*) {})) {}
  // Off at first so that a page can be filled; a test turns it on just before the edit that has to
  // fail.
  bool refuse = false;
  void SetCustomOperation(CustomOperationInfo& operation) override {
    // Thrown before the call is forwarded, so a refused operation leaves the real template and its
    // undo history untouched.
    if (refuse) throw TemplateErrorException("the template is locked");
    Inner().SetCustomOperation(operation);
  }
};

// The page works on the refusing wrapper, while Add, Stored and UndoCount go straight to the real
// template. Setting up and checking therefore keep working while the page's own writes are
// refused.
class MachiningPage : public PageUnderTest {
 public:
  MachiningPage(HINSTANCE module, int delimiter, int width = 1000, int height = 400)
      : refusing(t.real), window(module, width, height) {
    window.page.SetTemplate(&refusing);
    Weldment::mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    window.page.ApplyGeneralSettings(info);
    TestInput::Reset();
  }
  mteCustomOpsGrid& Grid() override { return window.page.GetGrid(); }
  void Show() override { window.page.ShowWindow(SW_SHOW); }
  // Taken by value because SetCustomOperation wants a modifiable reference; whatever it writes
  // back does not reach the caller.
  void Add(CustomOperationInfo op) override {
    t.real->SetCustomOperation(op);
    t.Settle();
  }
  // Rows come in the order the reader yields them, which the tests use as an index. A null reader
  // gives an empty list.
  std::vector<CustomOperationInfo> Stored() override {
    std::vector<CustomOperationInfo> all;
    auto reader = t.real->GetAllCustomOperations();
    CustomOperationInfo op;
    while (reader && reader->ReadNext(op)) all.push_back(op);
    return all;
  }
  int32_t UndoCount() override { return t.real->GetUndoCount(); }
  std::filesystem::path Save() override { return t.SaveCopy("custom.mrvctm"); }
  int32_t ClassId(const char16_t* name) override { return t.real->GetMaterialClassId(name); }
  bool OffersPerTime() const override { return true; }

  // The order of these three members matters: the wrapper needs the real template when it is
  // built, and the window, declared last, is destroyed first while the template it uses is still
  // alive.
  Weldment::machiningoperationpagefixture::OperationPageTemplate t;
  RefusingMachiningTemplate refusing;
  PageWindow<Weldment::Machining::CustomOperationsTab> window;
};

// Makes its template through the store's manager. Here the page gets the real template with no
// wrapper in between.
class SheetMetalPage : public PageUnderTest {
 public:
  SheetMetalPage(HINSTANCE module, int delimiter, int width = 1000, int height = 400)
      : manager(RatebookStore_Create(), RatebookStore_Destroy), window(module, width, height) {
    made = manager->CreateTemplate(0);
    sheet = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
    EXPECT_NE(sheet, nullptr);
    // The two materials bring in the classes Steel and Alu, which ClassId and the class dialog
    // later look up by name.
    for (auto [name, cls] : {std::pair{u"S235", u"Steel"}, std::pair{u"AlMg3", u"Alu"}}) {
      Weldment::mvcMaterialFullInfo record;
      record.name = name;
      record.specific_name = name;
      record.general_name = cls;
      record.material_db_name = u"morvane materials";
      sheet->SetMaterial(record, 0);
    }
    // Without this the materials would count as undoable changes, and the tests that expect an
    // undo count of 0 or 1 would be off.
    Settle();
    window.page.SetTemplate(sheet);
    Weldment::mvcTemplateInfo info;
    // Starts from the template's own settings and changes the separator alone.
    sheet->GetTemplateInfo(info);
    info.delimiter = delimiter;
    window.page.ApplyGeneralSettings(info);
    TestInput::Reset();
  }
  // The push closes the pending changes into a step and the clear then drops it, in that order, so
  // UndoCount afterwards counts only what the page did.
  void Settle() {
    sheet->PushUndoPoint();
    sheet->ClearUndoHistory();
  }
  mteCustomOpsGrid& Grid() override { return window.page.GetGrid(); }
  void Show() override { window.page.ShowWindow(SW_SHOW); }
  void Add(CustomOperationInfo op) override {
    sheet->SetCustomOperation(op);
    Settle();
  }
  std::vector<CustomOperationInfo> Stored() override {
    std::vector<CustomOperationInfo> all;
    auto reader = sheet->GetAllCustomOperations();
    CustomOperationInfo op;
    while (reader && reader->ReadNext(op)) all.push_back(op);
    return all;
  }
  int32_t UndoCount() override { return sheet->GetUndoCount(); }
  std::filesystem::path Save() override {
    const auto file = TempFile("custom.mrvcts");
    sheet->SaveAs(CString::FromUtf8(file.string()), false, true);
    return file;
  }
  int32_t ClassId(const char16_t* name) override { return sheet->GetMaterialClassId(name); }
  bool OffersPerTime() const override { return false; }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  // A view into `made`, not an owner. Destruction runs from the window through the template to the
  // manager, so each goes before what it depends on.
  Weldment::SheetMetalTemplateInterface* sheet = nullptr;
  PageWindow<Weldment::SheetMetal::SheetMetalCustomOpsTab> window;
};

// The name serves both as the test name suffix and as the start of the reference picture names, so
// changing it affects both. The integers passed to `make` are delimiter, width and height.
struct PageKind {
  const char* name;
  std::function<std::unique_ptr<PageUnderTest>(HINSTANCE, int, int, int)> make;
};

// The cost of 2.5 is relied on by the tests that check for an unchanged or restored value. The
// default class text "0" is shown as "No restriction".
CustomOperationInfo Op(const char16_t* name, int type, int unitType, const char16_t* classes = u"0") {
  CustomOperationInfo op;
  op.name = name;
  op.type = type;
  op.cost = 2.5;
  op.unit_type = unitType;
  op.setup_cost = 1.0;
  op.setup_distribution = 1;
  op.always_include = false;
  op.material_class = classes;
  return op;
}

// The fixture has the same name as the production class, so inside the tests the latter has to be
// written with its Weldment:: qualifier.
class mteCustomOpsPageBody : public ::testing::TestWithParam<PageKind> {
 protected:
  std::unique_ptr<PageUnderTest> Make(int delimiter = 0, HINSTANCE module = EnglishTexts(), int width = 1000,
                                      int height = 400) {
    return GetParam().make(module, delimiter, width, height);
  }
};

// Joins the eight data columns with "|", for example "Paint|Per area|4.0000|u7/u4|1.0000|Per
// batch|No restriction|Yes". Column 0, which carries the record id, is left out.
std::string Row(mteCustomOpsGrid& grid, ROWCOL row) {
  std::string out;
  for (ROWCOL column = 1; column <= 8; ++column) out += (column > 1 ? "|" : "") + grid.GetValueRowCol(row, column).ToUtf8();
  return out;
}

void Click(mteCustomOpsGrid& grid, ROWCOL row, ROWCOL column) {
  Weldment::machiningoperationpagefixture::ClickOperationCell(grid, row, column);
}

// Columns 1, 3 and 5 are typed into and have no combo. They would fall through to the
// always-included one, so callers pass only 2, 4, 6, 7 or 8.
Weldment::mteGridCmb* ComboOf(mteCustomOpsGrid& grid, ROWCOL column) {
  switch (column) {
    case 2: return grid.GetTypeCombo();
    case 4: return grid.GetUnitCombo();
    case 6: return grid.GetDistributionCombo();
    case 7: return grid.GetMaterialClassCombo();
    default: return grid.GetAlwaysIncludedCombo();
  }
}

// Clicks the combo cell open and picks the entry with the keys, as the user does.
void Pick(mteCustomOpsGrid& grid, ROWCOL row, ROWCOL column, const char16_t* text) {
  // Steps to another column first, so that entering the wanted cell is a real change of current
  // cell even if it was current already.
  grid.SetCurrentCell(row, column == 1 ? 2 : 1);
  grid.SetCurrentCell(row, column);
  grid.SetFocus();
  Click(grid, row, column);
  Weldment::mteGridCmb* combo = ComboOf(grid, column);
  if (!combo->GetDroppedState()) {
    // A combo the grid hid after a choice does not open on its current cell again: it is asked for its
    // list and closed on the entry, as it reports that to the grid.
    combo->Init(row, column);
    combo->NotifySelectionChanged();
    const int at = combo->FindStringExact(-1, text);
    // A fatal assertion leaves only this helper. The test itself runs on with the cell unchanged,
    // so the first failure reported is the one to look at.
    ASSERT_GE(at, 0) << CString(text).ToUtf8() << " not offered in column " << column;
    combo->SetCurSel(at);
    // The class column is told of a changed selection, the other columns of a closed list. The
    // code goes in the high word of WPARAM and the control id in the low word, as for a real combo
    // notification.
    const UINT code = column == 7 ? CBN_SELCHANGE : CBN_CLOSEUP;
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo->m_hWnd), code), reinterpret_cast<LPARAM>(combo->m_hWnd));
    return;
  }
  const int index = combo->FindStringExact(-1, text);
  ASSERT_GE(index, 0) << CString(text).ToUtf8() << " not offered in column " << column;
  // Home goes to the first entry, then one Down per index: the third entry has index 2 and takes
  // two. The keys pass over the entries in between, which in the class column can open the class
  // dialog on the way.
  TestInput::Key(VK_HOME);
  for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
}

// Typing on a current cell replaces its content, and Tab leaves the cell, which makes the grid
// check the text and store it or report it.
void TypeInto(mteCustomOpsGrid& grid, ROWCOL row, ROWCOL column, const char16_t* text) {
  grid.SetCurrentCell(row, column);
  grid.SetFocus();
  TestInput::TypeText(text);
  TestInput::Key(VK_TAB);
}

// The class dialog's next run: the named classes assigned, then OK (none: Cancel).
void AnswerClassDialog(std::vector<CString> classes) {
  // Registered before the action that opens the dialog. The answer runs after this function has
  // returned, so the names are captured by value.
  ModalRunner::Expect([classes](ModalContext& ctx) {
    HWND list = ctx.Item(Weldment::MaterialClassDlg::kAvailableList);
    for (const CString& name : classes) {
      // The index is looked up again for each name, since assigning a class can change what the
      // available list holds.
      const LRESULT index = ::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(name.GetString()));
      ASSERT_GE(index, 0) << name.ToUtf8();
      RECT rect{};
      ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
      // A real click on the entry rather than a set selection, so the dialog gets the same
      // messages as from a user.
      TestInput::Click(list, POINT{rect.left + 5, (rect.top + rect.bottom) / 2});
      ctx.Click(Weldment::MaterialClassDlg::kAssignButton);
    }
    // An empty list cancels, which is how the tests play a user who picks no class.
    ctx.Click(classes.empty() ? IDCANCEL : IDOK);
  });
}

// A new operation typed into the entry row, every cell but the always-included one.
void FillEntryRowButLast(mteCustomOpsGrid& grid, const char16_t* name, const char16_t* type,
                         const char16_t* choice = u"No restriction") {
  // The entry row is the last one. Its number can be taken once, because the row is not stored,
  // and no new entry row is added, until the eighth cell is filled. The unit column is skipped
  // because choosing the type fills it.
  const ROWCOL entry = grid.GetRowCount();
  TypeInto(grid, entry, 1, name);
  Pick(grid, entry, 2, type);
  TypeInto(grid, entry, 3, u"4");
  TypeInto(grid, entry, 5, u"1");
  Pick(grid, entry, 6, u"Per batch");
  Pick(grid, entry, 7, choice);
}

// The cases mix unit kinds that suit the type with ones that do not. Type 0 stored with kind 11 is
// shown as "u7/u2", the unit of its type, while types 2, 3 and 7 keep their stored 21, 20 and 11.
// The class text "3,7," reads as "Selected classes"; both "0" and the text itself read as "No
// restriction".
TEST_P(mteCustomOpsPageBody, LoadsRowsInTableOrderWithTheTypesUnitAndChoice) {
  struct Case {
    int type;
    int unitType;
    const char16_t* classes;
    const char* unit;
    const char* choice;
    bool perTime;  // a machining type only
  } cases[] = {
      {0, 11, u"0", "u7/u2", "No restriction", false},
      {1, 5, u"No restriction", "u7/u1", "No restriction", false},
      {2, 21, u"3,7,", "u7/u21", "Selected classes", false},
      {3, 20, u"0", "u7/u20", "No restriction", false},
      {4, 0, u"0", "u7/u3", "No restriction", false},
      {7, 11, u"0", "u7/u11", "No restriction", false},
      {5, 2, u"0", "u7/u10", "No restriction", true},
  };
  PageEnvironment environment;
  auto page = Make();
  std::vector<const Case*> added;
  // Names against their alphabetical order: the table's order is kept.
  char16_t name[] = u"Z0";
  for (const Case& c : cases) {
    if (c.perTime && !page->OffersPerTime()) continue;
    // Digits go up while letters go down: Z0, Y1, X2 and so on. A grid sorted by name would show
    // them in reverse, and the letter check below would fail.
    name[1] = static_cast<char16_t>(u'0' + added.size());
    name[0] = static_cast<char16_t>(u'Z' - added.size());
    page->Add(Op(name, c.type, c.unitType, c.classes));
    added.push_back(&c);
  }
  page->Show();
  auto& grid = page->Grid();
  // One row per stored operation plus the entry row.
  ASSERT_EQ(grid.GetRowCount(), added.size() + 1);
  for (size_t i = 0; i < added.size(); ++i) {
    SCOPED_TRACE("type " + std::to_string(added[i]->type));
    const ROWCOL row = static_cast<ROWCOL>(i + 1);
    EXPECT_EQ(grid.GetValueRowCol(row, 1).ToUtf8()[0], 'Z' - static_cast<char>(i));
    EXPECT_EQ(grid.GetValueRowCol(row, 4).ToUtf8(), added[i]->unit);
    EXPECT_EQ(grid.GetValueRowCol(row, 7).ToUtf8(), added[i]->choice);
  }
  EXPECT_EQ(grid.GetValueRowCol(grid.GetRowCount(), 1).ToUtf8(), "#4097");
}

// Filling the last cell triggers the write. The row then carries the id of the new record and
// stays where it was typed, a new entry row appears below it, and all of it makes one undo step.
TEST_P(mteCustomOpsPageBody, ANewRowIsWrittenOnlyWhenAllEightCellsAreFilledAndKeepsItsPlace) {
  PageEnvironment environment;
  auto page = Make();
  page->Add(Op(u"Deburr", 0, 2));
  page->Show();
  auto& grid = page->Grid();
  FillEntryRowButLast(grid, u"Paint", u"Per area");
  EXPECT_EQ(page->Stored().size(), 1u) << "seven cells are not enough";
  EXPECT_EQ(grid.GetRowCount(), 2u);
  Pick(grid, 2, 8, u"Yes");
  const auto stored = page->Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].name.ToUtf8(), "Paint");
  EXPECT_EQ(stored[1].unit_type, 4) << "the type's first unit";
  EXPECT_EQ(stored[1].material_class.ToUtf8(), "No restriction");
  EXPECT_TRUE(stored[1].always_include);
  int id = 0;
  // The id read from the row header ties the grid row to its record; later edits of the row depend
  // on that link.
  ASSERT_TRUE(grid.GetCellDBId(2, 0, id));
  EXPECT_EQ(id, stored[1].id);
  EXPECT_EQ(Row(grid, 2), "Paint|Per area|4.0000|u7/u4|1.0000|Per batch|No restriction|Yes");
  EXPECT_EQ(grid.GetRowCount(), 3u) << "a fresh entry row";
  EXPECT_EQ(page->UndoCount(), 1);
}

// Goes from type 3 in kind 20 to per area, which gives kind 4, and on to per part, which gives
// kind 2. The cell text, the kind of cell and the stored value are checked, since each could lag
// behind the others.
TEST_P(mteCustomOpsPageBody, ATypeChangeResetsTheUnit) {
  PageEnvironment environment;
  auto page = Make();
  page->Add(Op(u"Edge", 3, 20));
  page->Show();
  auto& grid = page->Grid();
  Pick(grid, 1, 2, u"Per area");
  EXPECT_EQ(grid.GetValueRowCol(1, 4).ToUtf8(), "u7/u4");
  EXPECT_EQ(gridtestkit::CellStyle(grid, 1, 4).GetControl(), 196) << "a unit combo";
  EXPECT_EQ(page->Stored()[0].unit_type, 4);
  Pick(grid, 1, 2, u"Per part");
  EXPECT_EQ(grid.GetValueRowCol(1, 4).ToUtf8(), "u7/u2");
  EXPECT_NE(gridtestkit::CellStyle(grid, 1, 4).GetControl(), 196) << "a static cell";
  EXPECT_EQ(page->Stored()[0].unit_type, 2);
}

TEST_P(mteCustomOpsPageBody, TheStoredUnitTypeIsTheKindChosen) {
  for (int type : {2, 3, 7}) {
    for (int kind : Weldment::mteCustomOpsPageBody::UnitKindsOfType(type)) {
      SCOPED_TRACE("type " + std::to_string(type) + ", kind " + std::to_string(kind));
      PageEnvironment environment;
      auto page = Make();
      // Starts from a kind other than the one to be picked, or the pick would change nothing and
      // prove nothing. With kinds a, b and c, picking c starts from a, while picking a or b starts
      // from c.
      const int other = Weldment::mteCustomOpsPageBody::UnitKindsOfType(type).back() == kind
                            ? Weldment::mteCustomOpsPageBody::UnitKindsOfType(type).front()
                            : Weldment::mteCustomOpsPageBody::UnitKindsOfType(type).back();
      page->Add(Op(u"Op", type, other));
      page->Show();
      auto& grid = page->Grid();
      // The temporary string lives until the whole call has ended, so the raw pointer stays valid
      // inside Pick.
      Pick(grid, 1, 4, CString(u"u7/u" + CString::FromUtf8(std::to_string(kind))).GetString());
      EXPECT_EQ(page->Stored()[0].unit_type, kind);
    }
  }
}

// The cell shows only "Selected classes", so the ids behind it have to be kept with the row. The
// list must survive a rename, and also a choice made in the entry row before there is a record to
// attach it to.
TEST_P(mteCustomOpsPageBody, TheChosenClassListStaysWithItsRow) {
  PageEnvironment environment;
  auto page = Make();
  page->Add(Op(u"Deburr", 0, 2));
  page->Show();
  auto& grid = page->Grid();
  // The stored form is each id followed by a comma, the last one included, in the order assigned:
  // ids 3 and 7 would give "3,7,".
  const std::string steelAndAlu = std::to_string(page->ClassId(u"Steel")) + "," + std::to_string(page->ClassId(u"Alu")) + ",";
  {
    SCOPED_TRACE("two classes chosen");
    AnswerClassDialog({u"Steel", u"Alu"});
    Pick(grid, 1, 7, u"Selected classes");
    EXPECT_EQ(page->Stored()[0].material_class.ToUtf8(), steelAndAlu);
  }
  {
    SCOPED_TRACE("renamed after the choice");
    TypeInto(grid, 1, 1, u"Deburr fine");
    EXPECT_EQ(page->Stored()[0].name.ToUtf8(), "Deburr fine");
    EXPECT_EQ(page->Stored()[0].material_class.ToUtf8(), steelAndAlu);
  }
  {
    SCOPED_TRACE("a new row chosen before it has a name");
    const ROWCOL entry = grid.GetRowCount();
    AnswerClassDialog({u"Alu"});
    Pick(grid, entry, 7, u"Selected classes");
    TypeInto(grid, entry, 1, u"Paint");
    Pick(grid, entry, 2, u"Per part");
    TypeInto(grid, entry, 3, u"4");
    TypeInto(grid, entry, 5, u"1");
    Pick(grid, entry, 6, u"Per batch");
    Pick(grid, entry, 8, u"No");
    ASSERT_EQ(page->Stored().size(), 2u);
    EXPECT_EQ(page->Stored()[1].material_class.ToUtf8(), std::to_string(page->ClassId(u"Alu")) + ",");
  }
  {
    SCOPED_TRACE("no class chosen puts the first choice back");
    const ROWCOL entry = grid.GetRowCount();
    // Cancelling must not leave the row saying "Selected classes" with no class behind it, so the
    // cell falls back to the first choice.
    AnswerClassDialog({});
    Pick(grid, entry, 7, u"Selected classes");
    EXPECT_EQ(grid.GetValueRowCol(entry, 7).ToUtf8(), "No restriction");
  }
}

TEST_P(mteCustomOpsPageBody, NoRestrictionIsStoredInEnglishUnderAnyLanguage) {
  PageEnvironment environment;
  auto page = Make(0, GermanTexts());
  page->Add(Op(u"Alt", 0, 2, u"Keine Einschränkung"));
  page->Show();
  auto& grid = page->Grid();
  EXPECT_EQ(grid.GetValueRowCol(1, 7).ToUtf8(), "Keine Einschränkung") << "the localized text reads as choice 0";
  // The keys pass over the second choice, sorted first here: its dialog is left without a class.
  AnswerClassDialog({});
  FillEntryRowButLast(grid, u"Neu", u"Per part", u"Keine Einschränkung");
  Pick(grid, grid.GetRowCount(), 8, u"Yes");
  const auto file = page->Save();
  // The old record keeps its German text, as loading alone rewrites nothing, while the newly
  // written row gets the English one.
  EXPECT_EQ(SqliteOutput(file, "SELECT name, material_class FROM CustomOperation ORDER BY id;"),
            "Alt|Keine Einschränkung\nNeu|No restriction");
}

TEST_P(mteCustomOpsPageBody, DeletingThreeRowsIsOneUndoStepAndEmptyUndoDoesNotReload) {
  PageEnvironment environment;
  auto page = Make();
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) page->Add(Op(name, 0, 2));
  page->Show();
  auto& grid = page->Grid();
  // Command 32883 is undo. Add has cleared the history, so there is nothing to undo and the four
  // rows and the entry row stay.
  grid.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(grid.GetRowCount(), 5u);
  // A cell of a shown row keeps a mark a reload would wipe.
  grid.SetValueRange(CGXRange(4, 1), u"marked");
  grid.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(grid.GetValueRowCol(4, 1).ToUtf8(), "marked") << "no undo step: no reload";
  // Puts the real name back, as the mark was written to the grid only and never to the template.
  grid.SetValueRange(CGXRange(4, 1), u"D");
  grid.SetCurrentCell(1, 1);
  grid.SelectRange(CGXRange().SetRows(1, 3));
  grid.SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(page->Stored().size(), 1u);
  EXPECT_EQ(page->UndoCount(), 1);
  // A single undo has to bring back all three deleted records, from one stored operation to four,
  // and the grid has to follow with its entry row.
  grid.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(page->Stored().size(), 4u);
  EXPECT_EQ(grid.GetRowCount(), 5u);
}

TEST_P(mteCustomOpsPageBody, APasteIsOneUndoStep) {
  PageEnvironment environment;
  auto page = Make();
  for (const char16_t* name : {u"A", u"B", u"C"}) page->Add(Op(name, 0, 2));
  page->Show();
  auto& grid = page->Grid();
  grid.SetCurrentCell(1, 3);
  // Three cost cells are selected to match the three clipboard lines, so 7, 8 and 9 land in rows 1
  // to 3.
  grid.SelectRange(CGXRange(1, 3, 3, 3));
  gridtestkit::PutCsv(grid, "7\n8\n9\n");
  grid.SendMessage(WM_COMMAND, 32891, 0);
  const auto stored = page->Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_DOUBLE_EQ(stored[2].cost, 9.0);
  // Three rows are written, yet they have to be grouped as one step, so that the single undo below
  // restores the first row as well.
  EXPECT_EQ(page->UndoCount(), 1);
  grid.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_DOUBLE_EQ(page->Stored()[0].cost, 2.5);
  EXPECT_EQ(grid.GetValueRowCol(1, 3).ToUtf8(), "2.5000");
}

// Blanks around a name do not make it different, so " B " clashes with B. Delimiter 1 makes the
// comma the decimal separator, so "12,5" is stored as 12.5. After a refusal both name and cost
// must be as they were, whichever column was typed in.
TEST_P(mteCustomOpsPageBody, TypedValuesAreChecked) {
  struct Case {
    const char* scenario;
    int delimiter;
    ROWCOL column;
    const char16_t* typed;
    const char* message;
    double cost;  // of row 1 afterwards
  } cases[] = {
      {"a taken name with blanks", 0, 1, u" B ", "#4313", 2.5},
      {"comma under ','", 1, 3, u"12,5", "", 12.5},
      {"two separators", 1, 3, u"1,2,5", "#4099", 2.5},
      {"an exponent", 0, 3, u"1e3", "#4099", 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    auto page = Make(c.delimiter);
    for (const char16_t* name : {u"A", u"B"}) page->Add(Op(name, 0, 2));
    page->Show();
    auto& grid = page->Grid();
    CString body;
    // The box is answered in advance only where one is expected. Otherwise `body` stays empty and
    // matches the empty message.
    if (*c.message) gridtestkit::AnswerMessage(body);
    TypeInto(grid, 1, c.column, c.typed);
    // Escape abandons the refused text still being edited in the cell.
    if (*c.message) TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_DOUBLE_EQ(page->Stored()[0].cost, c.cost);
    EXPECT_EQ(page->Stored()[0].name.ToUtf8(), "A");
  }
}

// A paste reaches the name check without any typing, so it is tested on its own. After the refusal
// the entry row shows its prompt again, and neither a record nor an undo step is left behind.
TEST_P(mteCustomOpsPageBody, APastedNameWithBlanksAroundAStoredNameIsRefused) {
  PageEnvironment environment;
  auto page = Make();
  page->Add(Op(u"Deburr", 0, 2));
  page->Show();
  auto& grid = page->Grid();
  const ROWCOL entry = grid.GetRowCount();
  grid.SetCurrentCell(entry, 1);
  grid.SelectRange(CGXRange(entry, 1));
  grid.SetFocus();
  gridtestkit::PutOnClipboard(CF_TEXT, " Deburr ");
  CString body;
  gridtestkit::AnswerMessage(body);
  grid.SendMessage(WM_COMMAND, 32891, 0);
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(body.ToUtf8(), "#4313");
  EXPECT_EQ(grid.GetValueRowCol(entry, 1).ToUtf8(), "#4097");
  EXPECT_EQ(page->Stored().size(), 1u);
  EXPECT_EQ(page->UndoCount(), 0);
}

TEST_P(mteCustomOpsPageBody, PicturesMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // GDI+ has to be running before anything is drawn with it, and it is shut down only after the
  // pages of both rounds are gone.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      PageEnvironment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      // The size grows with the DPI: 760 by 160 at 96 becomes 1140 by 240 at 144, so both pictures
      // show the same part of the page.
      auto page = Make(0, EnglishTexts(), MulDiv(760, dpi, 96), MulDiv(160, dpi, 96));
      page->Add(Op(u"Deburr", 0, 2));
      page->Add(Op(u"Paint", 2, 21, u"3,7,"));
      page->Show();
      ::UpdateWindow(page->Grid().GetParent()->m_hWnd);
      // The reference name joins page kind and DPI, for example "CustomOperationsTab96" or
      // "SheetMetalCustomOpsTab144".
      gridtestkit::ExpectPictureMatches(page->Grid().GetParent()->m_hWnd,
                                        std::string(GetParam().name) + std::to_string(dpi), "customops");
    }
    // Restores the DPI and drops the helper's cached value for the tests that follow in this
    // process. The block above has already destroyed the page by then.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

// Runs each TEST_P once per page kind. The names end up in the test names, where googletest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, mteCustomOpsPageBody,
    ::testing::Values(PageKind{"CustomOperationsTab",
                               [](HINSTANCE m, int d, int w, int h) -> std::unique_ptr<PageUnderTest> {
                                 return std::make_unique<MachiningPage>(m, d, w, h);
                               }},
                      PageKind{"SheetMetalCustomOpsTab",
                               [](HINSTANCE m, int d, int w, int h) -> std::unique_ptr<PageUnderTest> {
                                 return std::make_unique<SheetMetalPage>(m, d, w, h);
                               }}),
    [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });

// Machining only, since just that page has the refusing wrapper. The grid has to drop the typed
// name and show the stored one again, with no undo step left.
TEST(CustomOperationsTab, AFailingTemplateIsReportedAndTheGridShowsWhatItHolds) {
  PageEnvironment environment;
  MachiningPage page(EnglishTexts(), 0);
  page.Add(Op(u"Deburr", 0, 2));
  page.Show();
  page.refusing.refuse = true;
  CString body;
  gridtestkit::AnswerMessage(body);
  TypeInto(page.Grid(), 1, 1, u"Grind");
  EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
  EXPECT_EQ(page.Grid().GetValueRowCol(1, 1).ToUtf8(), "Deburr");
  EXPECT_EQ(page.UndoCount(), 0);
}

// The engine compares the stored text with the shipped English text: the two must not drift apart.
TEST(CustomOperationsTab, StoresNoRestrictionAsTheShippedEnglishText) {
  // Without MRV_SOURCE_DIR the path is taken from two levels above the working directory.
  const char* root = std::getenv("MRV_SOURCE_DIR");
  CString error;
  HINSTANCE english = mrv::res::LoadResourceModule(
      CString::FromUtf8(std::string(root ? root : "../..") + "/resources/lang/english/RatebookEditorResU.mrvres"), &error);
  ASSERT_NE(english, nullptr) << error.ToUtf8();
  EXPECT_EQ(mvuLoadString(english, Weldment::mteCustomOpsPageBody::kNoRestrictionTextId),
            CString(Weldment::mteCustomOpsPageBody::kNoRestrictionText));
  mrv::res::FreeResourceModule(english);
}

}  // namespace CustomOperationsPagesTestFile
