// The sheet-metal materials page in its document, on the real template store and a small set of material
// databases: loading with the databases' names, picking a material on the entry row, duplicates, renames,
// deleting rows (with and without costs) and hiding the page.
#include <gtest/gtest.h>

#include "GridTestKit.h"

#include "SheetMetalDocumentTestSupport.h"
#include "SheetMetalPageTestSupport.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteGridBase.h"
#include "mvuTextHelpers.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MaterialTabTestFile {

using mrv::ui::TestInput;
using Weldment::mvcMaterialFullInfo;
using Weldment::SheetMetal::MaterialTab;

namespace {

// Kind and title come from the test, so one type serves as both the host's and the custom
// database. Its own lookups find nothing; searches go through DatabaseManager.
class FakeDb : public Weldment::MaterialDBInterface {
 public:
  FakeDb(int kind, const CString& title) : m_kind(kind), m_title(title) {}
  int32_t GetKind() const override { return m_kind; }
  std::vector<Weldment::MaterialClassInterface*>& GetClasses() override { return m_classes; }
  bool LookupMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterialById(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  Weldment::MaterialInterface* FindMaterialInClass(const CString&, const CString&) const override { return nullptr; }
  Weldment::MaterialClassInterface* FindClass(const CString&) const override { return nullptr; }
  CString GetMaterialName(const CString& name) const override { return name; }
  int32_t GetKindValue() const override { return m_kind; }
  // Built from the title: "shop" gives "shop.mrvmat".
  CString GetFilePath() const override { return m_title + u".mrvmat"; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  CString GetFileTitleLower() const override { return m_title; }
  void Clear() override {}

  // Filled by the FakeClass constructor and not owned.
  std::vector<Weldment::MaterialClassInterface*> m_classes;

 private:
  int m_kind;
  CString m_title;
};

class FakeMaterial : public Weldment::MaterialInterface {
 public:
  // Keeps the database's own name apart from the local one the page displays. Unlike a class, a
  // material does not enter itself in a list; DatabaseManager::add does that.
  FakeMaterial(const CString& name, const CString& local, const CString& id, Weldment::MaterialClassInterface* c,
               FakeDb* db)
      : m_name(name), m_local(local), m_id(id), m_class(c), m_db(db) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString& id) override { m_id = id; }
  CString GetId() const override { return m_id; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  // Answers the same density for each material, brass included. It is the one physical value these
  // fakes supply.
  bool GetDensity(double& value) const override {
    value = 7850.0;
    return true;
  }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return m_db->GetKind(); }
  void GetDatabaseTitle(CString& title) const override { title = m_db->GetFileTitleLower(); }
  CString GetDatabasePath() const override { return m_db->GetFilePath(); }
  CString GetClassName() const override { return m_class->GetName(); }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  Weldment::MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return m_local; }
  void SetLocalClassName(const CString&) override {}
  // The class's display name, such as "Stahl", where GetClassName gives "Steel".
  CString GetLocalClassName() const override { return m_class->GetDisplayName(); }

 private:
  CString m_name, m_local, m_id;
  Weldment::MaterialClassInterface* m_class;
  FakeDb* m_db;
};

class FakeClass : public Weldment::MaterialClassInterface {
 public:
  // Registers with the database, which must therefore be constructed first.
  FakeClass(const CString& name, const CString& display, FakeDb* db) : m_name(name), m_display(display), m_db(db) {
    db->m_classes.push_back(this);
  }
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return m_materials; }
  // Accepts the own or the local name in any letter case: "S235" and "s235 de" lead to the same
  // material.
  Weldment::MaterialInterface* FindMaterial(const CString& name) const override {
    for (auto* m : m_materials)
      if (m->GetName().CompareNoCase(name) == 0 || m->GetLocalName().CompareNoCase(name) == 0) return m;
    return nullptr;
  }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return m_display; }

  std::vector<Weldment::MaterialInterface*> m_materials;

 private:
  CString m_name, m_display;
  FakeDb* m_db;
};

// The host's database with the class Steel (shown "Stahl": S235, DC01) and a custom database "shop" with
// the class Brass (CuZn37).
class DatabaseManager : public mtetest::RecordingMaterialManager {
 public:
  // The members declared further down are initialised before this body runs, so add can already
  // use the classes and databases.
  DatabaseManager() {
    add(steel, u"S235", u"S235 de", u"17", host);
    add(steel, u"DC01", u"DC01 de", u"18", host);
    add(brass, u"CuZn37", u"CuZn37", u"5", shop);
  }
  // Replaces what the vector held; the classes come as Steel, then Brass.
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& classes) override { classes = {&steel, &brass}; }
  // Needs the exact material name, but takes the database title in any case. "X1" is in no
  // database, so the result is null and the page has to fall back to its stored texts.
  Weldment::MaterialInterface* FindMaterialByReference(const CString&, const CString& name,
                                                       const CString& database) override {
    for (auto& m : materials)
      if (m->GetName() == name && m->GetDatabase()->GetFileTitleLower().CompareNoCase(database) == 0) return m.get();
    return nullptr;
  }
  Weldment::MaterialInterface* FindMaterialByName(const CString& name) override {
    for (auto& m : materials)
      if (m->GetName().CompareNoCase(name) == 0) return m.get();
    return nullptr;
  }
  Weldment::MaterialClassInterface* FindClass(const CString& name) override {
    for (FakeClass* c : {&steel, &brass})
      if (c->GetName() == name) return c;
    return nullptr;
  }

  // The databases stand before the classes because each class registers with its database while it
  // is constructed.
  FakeDb host{0, u"morvane materials"};
  FakeDb shop{2, u"shop"};
  FakeClass steel{u"Steel", u"Stahl", &host};
  FakeClass brass{u"Brass", u"Brass", &shop};
  // Owns the materials. The classes hold bare pointers to them, which stay valid when this vector
  // grows because each object has its own allocation.
  std::vector<std::unique_ptr<FakeMaterial>> materials;

 private:
  // The one place where a material gets its owner and its entry in the class, so the two lists
  // cannot drift apart.
  void add(FakeClass& c, const char16_t* name, const char16_t* local, const char16_t* id, FakeDb& db) {
    materials.push_back(std::make_unique<FakeMaterial>(name, local, id, &c, &db));
    c.m_materials.push_back(materials.back().get());
  }
};

// Leaves the remaining fields, the id among them, at their defaults. Tests read the id back from
// the page's row record after storing.
mvcMaterialFullInfo Record(const char16_t* name, const char16_t* specific, const char16_t* cls, const char16_t* db,
                           int mvId) {
  mvcMaterialFullInfo record;
  record.name = name;
  record.specific_name = specific;
  record.general_name = cls;
  record.material_db_name = db;
  record.mv_id = mvId;
  return record;
}

struct MaterialFixture : mtetest::SheetMetalScope {
  // The databases member is initialised before this body, so the services get a real manager. They
  // are set before NewTemplate, so the new document starts with these databases.
  explicit MaterialFixture(HINSTANCE module = mtetest::SheetMetalModule()) : mtetest::SheetMetalScope(module) {
    Weldment::SetEditorServices({nullptr, databases, units, module});
    document->NewTemplate();
  }
  // Stores the materials, then shows the page.
  void Show(std::initializer_list<mvcMaterialFullInfo> records) {
    // Works on a copy, since the elements of an initializer_list are const.
    for (mvcMaterialFullInfo record : records) Template()->SetMaterial(record, 0);
    // An empty list adds no undo point, as there would be no change to close.
    if (records.size()) Template()->PushUndoPoint();
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4012)));
    // Undos() counts from here, so storing the records is not part of a test's number.
    undoBase = Template()->GetUndoCount();
  }
  MaterialTab& Page() { return *document->GetMaterialTab(); }
  Weldment::mteMaterialMainGrid& Grid() { return Page().GetGrid(); }
  // "name|specific|class|db|mv_id" of every template material, by id.
  std::string Stored() {
    // Reads the template and not the grid, so a test can tell what was written from what is merely
    // displayed.
    std::string out;
    auto reader = Template()->GetMaterialsFull(0);
    while (auto r = reader->GetNext())
      out += (out.empty() ? "" : " ; ") + r->name.ToUtf8() + "|" + r->specific_name.ToUtf8() + "|" +
             r->general_name.ToUtf8() + "|" + r->material_db_name.ToUtf8() + "|" + std::to_string(r->mv_id);
    return out;
  }
  // The three cells as displayed: "Stahl|S235 de|A" where Stored() has "A|S235|Steel|morvane
  // materials|17".
  std::string Row(ROWCOL row) {
    auto& g = Grid();
    return g.GetValueRowCol(row, 1).ToUtf8() + "|" + g.GetValueRowCol(row, 2).ToUtf8() + "|" +
           g.GetValueRowCol(row, 3).ToUtf8();
  }
  POINT CellPoint(ROWCOL r, ROWCOL c) { return mtetest::CellScreenPoint(Grid(), r, c); }
  // Opens the cell's list with a click and moves down to the entry of that text.
  void Pick(ROWCOL row, ROWCOL col, const CString& text) {
    TestInput::ClickAt(CellPoint(row, col));
    TestInput::Pump();
    // Column 1 uses the class combo; any other column is taken as the material's.
    Weldment::mteGridCmb* combo = col == 1 ? static_cast<Weldment::mteGridCmb*>(Grid().GetGeneralCombo())
                                           : static_cast<Weldment::mteGridCmb*>(Grid().GetSpecificCombo());
    // Searches the whole list for the displayed text, ignoring case. A missing entry gives -1, and
    // the assertion then leaves this helper, while the calling test goes on.
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    // Presses Down once per entry between the selection and the target: from no selection (-1) to
    // entry 1 that is two presses. It moves down only, so the target must not lie above the
    // current selection.
    for (int i = combo->GetCurSel(); i < target; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  // Types into the name cell.
  void TypeName(ROWCOL row, const CString& text) { mtetest::TypeIntoCell(Grid(), row, 3, text); }
  // Both ends count: DeleteRows(1, 3) removes three rows.
  void DeleteRows(ROWCOL first, ROWCOL last) { mtetest::DeleteGridRows(Grid(), first, last); }
  // Undo steps added since undoBase was last set. A test that prepares more data after Show moves
  // the base itself.
  int Undos() { return Template()->GetUndoCount() - undoBase; }

  // A fresh manager for each fixture, so no test sees another's databases.
  std::shared_ptr<DatabaseManager> databases = std::make_shared<DatabaseManager>();
  int undoBase = 0;
};

}  // namespace

// Each of the three records takes another path: a known material under its own name, one no
// database has, and a custom database's material under a name of the user's.
TEST(MaterialTab, LoadsRowsWithTheDatabasesNamesAndFallsBackToTheStoredOnes) {
  MaterialFixture f;
  f.Show({Record(u"S235", u"S235", u"Steel", u"morvane materials", 17),
          Record(u"Sheet X", u"X1", u"Steel", u"morvane materials", 99),
          Record(u"Yellow", u"CuZn37", u"Brass", u"shop", 0)});
  auto& g = f.Grid();
  // Three materials and the entry row.
  ASSERT_EQ(g.GetRowCount(), 4u);
  struct Expect {
    const char* row;
    // Whether the class and material cells carry item data, the link to the database's objects.
    bool items;
  };
  const Expect rows[] = {
      {"Stahl|S235 de|S235 de", true},     // a name equal to the database material's shows its display name
      {"Steel|X1|Sheet X", false},          // an unknown database material: the stored names, no items
      {"shop: Brass|CuZn37|Yellow", true},  // a custom database's class: text 4040
  };
  // The template lists by id; the grid shows them in that order.
  for (ROWCOL row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.Row(row), rows[row - 1].row);
    CGXStyle cls, material;
    g.GetStyleRowCol(row, 1, cls);
    g.GetStyleRowCol(row, 2, material);
    // Both cells must agree: either class and material were both found in the database, or neither
    // cell has item data.
    EXPECT_EQ(cls.GetItemDataPtr() != nullptr, rows[row - 1].items);
    EXPECT_EQ(material.GetItemDataPtr() != nullptr, rows[row - 1].items);
    // The row has its template record even when the database material is unknown, as for "Sheet
    // X".
    EXPECT_TRUE(f.Page().GetRowRecord(row).has_value());
  }
  EXPECT_FALSE(f.Page().GetRowRecord(4).has_value()) << "the entry row";
  EXPECT_EQ(f.Page().HasRecords(), 1);
  EXPECT_EQ(f.Undos(), 0) << "loading writes nothing";
}

// Runs through three entries in one document: a new material, the same one again, and one from the
// custom database. The undo count shows which of them wrote.
TEST(MaterialTab, PickingAMaterialOnTheEntryRowStoresItAtOnceAndADuplicateIsRefused) {
  MaterialFixture f;
  f.Show({});
  ASSERT_EQ(f.Grid().GetRowCount(), 1u);
  EXPECT_EQ(f.Page().HasRecords(), 0);
  // The class alone stores nothing; the write comes with the material, and both picks together
  // make one undo step.
  f.Pick(1, 1, u"Stahl");
  EXPECT_EQ(f.Grid().GetValueRowCol(1, 1), u"Stahl");
  f.Pick(1, 2, u"S235 de");
  EXPECT_EQ(f.Stored(), "S235|S235|Steel|morvane materials|17") << "stored under the database's own name";
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.Grid().GetRowCount(), 2u);
  EXPECT_EQ(f.Row(1), "Stahl|S235 de|S235 de");
  EXPECT_EQ(f.Page().HasRecords(), 1);

  // The same material again: 4290, nothing written, the entry row blank again.
  CString shown;
  // Set up before the picks, because the box opens inside the second one. Its text goes into
  // shown, which must stay alive until then.
  mtetest::ExpectMessageBox(shown);
  f.Pick(2, 1, u"Stahl");
  f.Pick(2, 2, u"S235 de");
  EXPECT_EQ(shown, u"#4290");
  EXPECT_EQ(f.Stored(), "S235|S235|Steel|morvane materials|17");
  EXPECT_EQ(f.Undos(), 1);
  // Still one material and the entry row: the refused pick left no row behind.
  EXPECT_EQ(f.Grid().GetRowCount(), 2u);
  EXPECT_EQ(f.Grid().GetValueRowCol(2, 3), u"");

  // A custom database's material gets no database number.
  f.Pick(2, 1, u"shop: Brass");
  f.Pick(2, 2, u"CuZn37");
  // The class is displayed as "shop: Brass" but stored as plain "Brass", and the number is 0
  // although the fake material has the id "5".
  EXPECT_EQ(f.Stored(), "S235|S235|Steel|morvane materials|17 ; CuZn37|CuZn37|Brass|shop|0");
  EXPECT_EQ(f.Undos(), 2);
}

// The steps share one document and build on each other, so their order matters and undos is a
// running total. A refused name leaves that total as it was.
TEST(MaterialTab, RenamesAreWrittenAsTypedAndAnEmptiedOrDuplicateNameIsPutBack) {
  MaterialFixture f;
  f.Show({Record(u"Plate", u"S235", u"Steel", u"morvane materials", 17),
          Record(u"Coil", u"DC01", u"Steel", u"morvane materials", 18),
          Record(u"Sheet", u"S235", u"Steel", u"morvane materials", 17)});
  struct Step {
    const char* scenario;
    ROWCOL row;
    const char16_t* typed;
    const char* message;  // "" none
    const char* stored;
    const char* shown;
    int undos;
  };
  // The last two steps show the rule. Row 1 (S235) may become "Coil" although row 2 has that name,
  // because row 2 is DC01. Row 3 is S235 as well, so after that step the same name is a duplicate
  // for it.
  const Step steps[] = {
      {"a new name", 1, u"Base plate", "", "Base plate", "Base plate", 1},
      {"letter case only", 1, u"BASE plate", "", "BASE plate", "BASE plate", 2},
      {"emptied", 1, u"", "#4103", "BASE plate", "BASE plate", 2},
      {"a name another material has", 1, u"Coil", "", "Coil", "Coil", 3},
      {"a name the same material has", 3, u"Coil", "#4290", "Sheet", "Sheet", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scenario);
    CString shown;
    // A box is expected only where the step names one; otherwise shown stays empty and must equal
    // the empty message.
    if (*s.message) mtetest::ExpectMessageBox(shown);
    f.TypeName(s.row, s.typed);
    EXPECT_EQ(shown.ToUtf8(), s.message);
    // Looks the material up by the row's record id, so the check covers the stored name, and the
    // next line covers the cell.
    EXPECT_EQ(f.Template()->GetMaterialFull(f.Page().GetRowRecord(s.row)->id)->name.ToUtf8(), s.stored);
    EXPECT_EQ(f.Grid().GetValueRowCol(s.row, 3).ToUtf8(), s.shown);
    EXPECT_EQ(f.Undos(), s.undos);
  }
}

// D alone gets costs, so the same deletion can be tried without a question, with the answer no and
// with the answer yes.
TEST(MaterialTab, DeletingRowsIsOneUndoStepAndAMaterialWithCostsGoesWithThemOnlyAfterAsking) {
  MaterialFixture f;
  f.Show({Record(u"A", u"S235", u"Steel", u"morvane materials", 17),
          Record(u"B", u"DC01", u"Steel", u"morvane materials", 18),
          Record(u"C", u"CuZn37", u"Brass", u"shop", 0),
          Record(u"D", u"S235", u"Steel", u"morvane materials", 17)});
  // Three priced thicknesses of D.
  const int32_t d = f.Page().GetRowRecord(4)->id;
  for (double value : {1.0, 2.0, 3.0}) {
    Weldment::ThicknessTuple thickness{0, value};
    f.Template()->SetMetricThickness(thickness);
  }
  std::vector<int32_t> thicknesses;
  // The thicknesses were stored with id 0, so the ids for the cost keys are read back from the
  // template.
  for (auto reader = f.Template()->GetThicknesses(); auto t = reader->GetNext();) thicknesses.push_back(std::get<0>(*t));
  ASSERT_EQ(thicknesses.size(), 3u);
  for (int32_t thickness : thicknesses) {
    Weldment::mvcMaterialCostKey key{d, thickness, 0.0, 0.0};
    f.Template()->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"Steel", u"D", u"1", 1, 10.0},
                                  Weldment::mvcMaterialCostKey{});
  }
  // Closes the preparation as a step of its own and moves the base behind it, so Undos() counts
  // the deletions alone.
  f.Template()->PushUndoPoint();
  f.undoBase = f.Template()->GetUndoCount();
  // Counts how many of D's three cost rows still exist: 3 while it is kept, 0 once it is deleted
  // with them.
  auto costsOfD = [&] {
    int count = 0;
    for (int32_t thickness : thicknesses)
      count += f.Template()->MaterialCostExists(Weldment::mvcMaterialCostKey{d, thickness, 0.0, 0.0}) ? 1 : 0;
    return count;
  };

  // Three rows without costs: one undo step.
  f.DeleteRows(1, 3);
  EXPECT_EQ(f.Stored(), "D|S235|Steel|morvane materials|17");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.Grid().GetRowCount(), 2u);

  // D has three cost rows: "no" keeps everything, the row comes back.
  CString asked;
  // The runner answers no by itself; the answer must be in place before the deletion asks.
  mtetest::ExpectMessageBox(asked, IDNO);
  f.DeleteRows(1, 1);
  // The message number is followed by the count of cost rows that would be lost.
  EXPECT_EQ(asked, u"#33090 3");
  EXPECT_EQ(f.Stored(), "D|S235|Steel|morvane materials|17");
  EXPECT_EQ(costsOfD(), 3);
  EXPECT_EQ(f.Undos(), 1);
  // The row was put back with its display names, not just left in the template.
  EXPECT_EQ(f.Row(1), "Stahl|S235 de|D");

  // "yes" deletes the costs with the material, one undo step that undo brings back whole.
  mtetest::ExpectMessageBox(asked, IDYES);
  f.DeleteRows(1, 1);
  EXPECT_EQ(f.Stored(), "");
  EXPECT_EQ(costsOfD(), 0);
  // One step for the three rows, one for D together with its costs.
  EXPECT_EQ(f.Undos(), 2);
  EXPECT_EQ(f.Page().HasRecords(), 0);
  // Sends the undo command to the grid as a menu would. A single undo has to restore the material,
  // its three costs and the grid row.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Stored(), "D|S235|Steel|morvane materials|17");
  EXPECT_EQ(costsOfD(), 3);
  EXPECT_EQ(f.Row(1), "Stahl|S235 de|D");
}

// Filters to Steel, adds a material there and takes the filter off again. The template keeps all
// materials throughout; only the displayed rows change.
TEST(MaterialTab, TheClassFilterNarrowsTheRowsAndFixesTheClassOfNewRows) {
  MaterialFixture f;
  f.Show({Record(u"A", u"S235", u"Steel", u"morvane materials", 17),
          Record(u"B", u"CuZn37", u"Brass", u"shop", 0)});
  Weldment::mteFilterCombobox* filter = f.Page().GetClassFilter();
  ASSERT_NE(filter, nullptr);
  std::string items;
  for (int i = 0; i < filter->GetCount(); ++i) {
    CString item;
    filter->GetLBText(i, item);
    items += (i ? "," : "") + item.ToUtf8();
  }
  // The filter lists the stored class name "Steel", not the "Stahl" of the cells.
  EXPECT_EQ(items, "#4078,Steel,Brass") << "the template's classes after the no-filter entry";
  // Opens and closes the list around the selection because SetCurSel alone sends no change
  // notification.
  auto choose = [&](int index) {
    filter->ShowDropDown(TRUE);
    filter->SetCurSel(index);
    filter->ShowDropDown(FALSE);
    TestInput::Pump();
  };
  // Reads the class cell's style; the filter locks that cell and does not merely fill it.
  auto readOnly = [&](ROWCOL row) {
    CGXStyle style;
    f.Grid().GetStyleRowCol(row, 1, style);
    return style.GetReadOnly() != FALSE;
  };

  // Entry 0 is the no-filter one, so 1 is Steel.
  choose(1);
  ASSERT_EQ(f.Grid().GetRowCount(), 2u) << "Steel's one material and the entry row";
  EXPECT_EQ(f.Row(1), "Stahl|S235 de|A");
  EXPECT_TRUE(readOnly(1));
  // The preset is the stored class name, while the loaded row above displays "Stahl".
  EXPECT_EQ(f.Grid().GetValueRowCol(2, 1), u"Steel") << "the entry row's class is preset";
  EXPECT_TRUE(readOnly(2));
  // A material picked now is stored under the filter's class.
  f.Pick(2, 2, u"DC01 de");
  EXPECT_EQ(f.Stored(), "A|S235|Steel|morvane materials|17 ; B|CuZn37|Brass|shop|0 ; DC01|DC01|Steel|morvane materials|18");
  EXPECT_EQ(f.Grid().GetRowCount(), 3u);
  EXPECT_TRUE(readOnly(3)) << "the fresh entry row keeps the class";

  choose(0);
  // A, B, the new DC01 and the entry row.
  EXPECT_EQ(f.Grid().GetRowCount(), 4u);
  for (ROWCOL row = 1; row <= 4; ++row) EXPECT_FALSE(readOnly(row)) << row;
  EXPECT_EQ(f.Grid().GetValueRowCol(4, 1), u"#4171") << "the class combo's placeholder is back";
}

// The grid is emptied when the page is hidden, and that must not be taken for the user deleting
// rows: no material goes and no undo step appears.
TEST(MaterialTab, HidingAndShowingThePageDeletesNothing) {
  MaterialFixture f;
  f.Show({Record(u"A", u"S235", u"Steel", u"morvane materials", 17)});
  ASSERT_TRUE(f.document->ShowPage(mtetest::SmText(4011)));
  EXPECT_EQ(f.Grid().GetRowCount(), 0u) << "emptied while hidden";
  // Showing the page again has to refill the grid from the template, which the row check below
  // confirms.
  ASSERT_TRUE(f.document->ShowPage(mtetest::SmText(4012)));
  EXPECT_EQ(f.Stored(), "A|S235|Steel|morvane materials|17");
  EXPECT_EQ(f.Undos(), 0);
  EXPECT_EQ(f.Row(1), "Stahl|S235 de|A");
}

}  // namespace MaterialTabTestFile

#include "mteShellPictureSupport.h"

namespace MaterialTabTestFile {

// Draws the page with the three kinds of rows from the loading test and compares it with a stored
// picture for each resolution.
TEST(MaterialTab, PicturesMatchTheirReferences) {
  // 96 dpi is 100 % scaling and 144 dpi is 150 %.
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mtetest::GdiplusScope gdiplus;
    // Must come before the fixture, so that its windows are already created at this resolution.
    mtetest::DpiScope scope(dpi);
    // Scales a 96 dpi length: 620 stays 620 at 96 dpi and becomes 930 at 144.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    MaterialFixture f(mtetest::SheetMetalEnglishModule());
    f.top.window.MoveWindow(10, 10, s(620), s(340));
    f.tabs.SetArea(RECT{0, 0, s(600), s(300)});
    f.Show({Record(u"S235", u"S235", u"Steel", u"morvane materials", 17),
            Record(u"Sheet X", u"X1", u"Steel", u"morvane materials", 99),
            Record(u"Yellow", u"CuZn37", u"Brass", u"shop", 0)});
    // Lets the pending messages, painting among them, run before the window is captured.
    TestInput::Pump();
    // The resolution is part of the name, so each has its own reference, such as MaterialTab_144.
    const std::string name = "MaterialTab_" + std::to_string(dpi);
    const auto path = mtetest::PicturePath(name);
    // The image must exist before the checks below can use its path, hence an assertion that ends
    // the test.
    ASSERT_TRUE(SaveWindowImage(f.Page().m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
    gridtestkit::ExpectLegible(f.Page().m_hWnd, path);
    mtetest::ComparePicture(path, name);
  }
}

}  // namespace MaterialTabTestFile
