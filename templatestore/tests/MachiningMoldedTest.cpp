// Moulded data of the machining template: casting and plastic materials, moulding machines with their
// defaults, the mould data per style and the default runner, through the interface the other
// deliverables use.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"

namespace Weldment {
namespace {

using machiningtest::Exec;
using machiningtest::Int;
using machiningtest::ReadAll;
using machiningtest::Real;

// The two moulded material kinds behind one set of calls, so each test runs on both tables.
struct Casting {
  using Info = mvmCastingMaterialInfo;
  // Passed to the calls that serve both kinds through one method, such as MoldMaterialExists.
  // Negating it asks the same question of the other kind.
  static constexpr bool plastic = false;
  // Used to build SQL text in the tests, since a table name cannot be a bound value.
  static constexpr const char* table = "CastingMaterial";
  static void Add(MachiningTemplateInterface& t, Info& m) { t.AddCastingMaterial(m); }
  // The first record tells which stored row is meant, the second holds the new values. The new one
  // is not const because the interface call takes it as a changeable reference.
  static void Update(MachiningTemplateInterface& t, const Info& o, Info& n) { t.UpdateCastingMaterial(o, n); }
  // Either id may be 0, which switches that filter off; with both at 0 the whole table is listed.
  static mvmReader<Info> List(MachiningTemplateInterface& t, int32_t c, int32_t s) {
    return t.GetCastingMaterials(c, s);
  }
  // Looks up by class name and library material name. The caller owns the result, and null means
  // that no material has this pair of names.
  static std::unique_ptr<Info> Find(MachiningTemplateInterface& t, const CString& c, const CString& s) {
    return t.GetCastingMaterial(c, s);
  }
};

// Has to offer the same member names as the casting struct, because the typed tests reach both
// only through TypeParam. A call added to one must be added to the other.
struct Plastic {
  using Info = mvmPlasticMaterialInfo;
  static constexpr bool plastic = true;
  static constexpr const char* table = "PlasticMaterial";
  static void Add(MachiningTemplateInterface& t, Info& m) { t.AddPlasticMaterial(m); }
  static void Update(MachiningTemplateInterface& t, const Info& o, Info& n) { t.UpdatePlasticMaterial(o, n); }
  static mvmReader<Info> List(MachiningTemplateInterface& t, int32_t c, int32_t s) {
    return t.GetPlasticMaterials(c, s);
  }
  static std::unique_ptr<Info> Find(MachiningTemplateInterface& t, const CString& c, const CString& s) {
    return t.GetPlasticMaterial(c, s);
  }
};

// The typed tests derive from this template through a type parameter, so they must write this->t
// and this->db; the bare names would not be found there.
template <class Kind>
class MachiningMoldedMaterial : public machiningtest::NewTemplate {
 protected:
  using Info = typename Kind::Info;

  // A record as the editor makes it from a library pick: names, mv_id and density, no ids.
  static Info Make(const char16_t* cls, const char16_t* specific, const char16_t* name, double cost) {
    // With no ids set, adding the record has to find or import the library material by its names.
    // The mv_id and density are the same for all records, so tests tell them apart by names and
    // cost.
    Info m;
    m.material.material_db_name = u"Shop library";
    m.material.general_name = cls;
    m.material.specific_name = specific;
    m.material.name = name;
    m.material.mv_id = 12;
    m.material.density = 2.7;
    m.cost = cost;
    return m;
  }

  // Counts in the table itself, so rows that a list call would filter out or fail to join are
  // counted too.
  int RowCount() { return Int(db, std::string("SELECT COUNT(*) FROM ") + Kind::table + ";"); }

};

using MoldedKinds = ::testing::Types<Casting, Plastic>;
// Every TYPED_TEST below runs once per listed kind, each time on a new template.
TYPED_TEST_SUITE(MachiningMoldedMaterial, MoldedKinds);

TYPED_TEST(MachiningMoldedMaterial, AddListFindAndDeleteRoundTrip) {
  auto& t = this->t;
  // Quotes in every name reach the database as values, never as SQL.
  auto a = this->Make(u"Alu'minium", u"6061 \"T6\"", u"Cast 'A'", 4.25);
  auto b = this->Make(u"Steel", u"S235", u"Cast B", 1.5);
  TypeParam::Add(t, a);
  TypeParam::Add(t, b);
  // Add writes the id of the library material back into the caller's record, which is how the rest
  // of the test knows what to ask for.
  EXPECT_NE(a.material.specific_id, 0);
  EXPECT_NE(b.material.specific_id, a.material.specific_id);

  auto all = ReadAll(*TypeParam::List(t, 0, 0));
  ASSERT_EQ(all.size(), 2u);
  const auto& first = all[0];
  // All three ids hold the library material's id, not one of the moulded row. Two rows made from
  // the same library material therefore cannot be told apart by id.
  EXPECT_EQ(first.material_id, a.material.specific_id);
  EXPECT_EQ(first.material.id, a.material.specific_id);
  EXPECT_EQ(first.material.specific_id, a.material.specific_id);
  EXPECT_NE(first.material.general_id, 0);
  EXPECT_EQ(first.material.name, CString(u"Cast 'A'"));
  EXPECT_EQ(first.material.specific_name, CString(u"6061 \"T6\""));
  EXPECT_EQ(first.material.general_name, CString(u"Alu'minium"));
  EXPECT_EQ(first.material.material_db_name, CString(u"Shop library"));
  EXPECT_EQ(first.material.mv_id, 12);
  EXPECT_DOUBLE_EQ(first.material.density, 2.7);
  EXPECT_DOUBLE_EQ(first.cost, 4.25);

  // Filters: by class, by library material, both; a class of another kind's row gives nothing.
  const int32_t steelClass = all[1].material.general_id;
  struct Case {
    int32_t classId;
    int32_t specificId;
    size_t rows;
  };
  // Both filters must hold at once: the steel class with the aluminium material's id gives 0 rows,
  // although each alone gives 1. An unknown class such as 999 gives an empty reader, not null.
  for (const Case& c : {Case{steelClass, 0, 1}, Case{0, a.material.specific_id, 1},
                        Case{steelClass, a.material.specific_id, 0}, Case{999, 0, 0}}) {
    EXPECT_EQ(ReadAll(*TypeParam::List(t, c.classId, c.specificId)).size(), c.rows) << c.classId << " " << c.specificId;
  }

  // The lookup by names answers the very record the list gives.
  auto found = TypeParam::Find(t, u"Alu'minium", u"6061 \"T6\"");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->material.general_id, first.material.general_id);
  EXPECT_EQ(found->material.name, first.material.name);
  EXPECT_DOUBLE_EQ(found->cost, first.cost);
  // Both names exist in the library but belong to different materials, so the pair must not match.
  EXPECT_EQ(TypeParam::Find(t, u"Steel", u"6061 \"T6\""), nullptr);

  mvmStockKey key;
  key.id_material = a.material.specific_id;
  EXPECT_TRUE(t.MoldMaterialExists(key, TypeParam::plastic));
  EXPECT_FALSE(t.MoldMaterialExists(key, !TypeParam::plastic));
  // The id picks the library material and the name picks the row among those sharing it. A name
  // that does not fit deletes nothing and raises no error, so both rows remain.
  t.DeleteMoldMaterial(key, u"another name", TypeParam::plastic);
  EXPECT_EQ(this->RowCount(), 2);
  t.DeleteMoldMaterial(key, u"Cast 'A'", TypeParam::plastic);
  EXPECT_FALSE(t.MoldMaterialExists(key, TypeParam::plastic));
  EXPECT_EQ(this->RowCount(), 1);
}

// Sand cast and die cast share one library material and differ only in name and cost. The second
// add must reuse the imported material, so Specific keeps a single row while the moulded table
// gets two.
TYPED_TEST(MachiningMoldedMaterial, SecondRowOfALibraryMaterialNamesIt) {
  auto& t = this->t;
  auto a = this->Make(u"Steel", u"S235", u"Sand cast", 1.0);
  auto b = this->Make(u"Steel", u"S235", u"Die cast", 2.0);
  TypeParam::Add(t, a);
  TypeParam::Add(t, b);
  // The second record came with names only; its row must still name the library material.
  EXPECT_EQ(Int(this->db, std::string("SELECT COUNT(*) FROM ") + TypeParam::table + " WHERE id_material = " +
                                 std::to_string(a.material.specific_id) + ";"),
            2);
  EXPECT_EQ(ReadAll(*TypeParam::List(t, 0, 0)).size(), 2u);
  EXPECT_EQ(Int(this->db, "SELECT COUNT(*) FROM Specific;"), 1);
}

TYPED_TEST(MachiningMoldedMaterial, UpdateChangesTheMatchingRowOrInsertsANewOne) {
  auto& t = this->t;
  auto a = this->Make(u"Steel", u"S235", u"Sand cast", 1.0);
  TypeParam::Add(t, a);
  // The old record is read back rather than taken from the one that was added, because Update
  // finds its row by the values the old record carries.
  auto old = ReadAll(*TypeParam::List(t, 0, 0)).at(0);

  auto changed = old;
  changed.material.name = u"Investment cast";
  changed.cost = 3.75;
  TypeParam::Update(t, old, changed);
  auto rows = ReadAll(*TypeParam::List(t, 0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].material.name, CString(u"Investment cast"));
  EXPECT_DOUBLE_EQ(rows[0].cost, 3.75);

  // Re-pointed to another library material, which is imported on the way.
  auto moved = rows[0];
  auto other = this->Make(u"Bronze", u"CuSn8", u"Investment cast", 3.75);
  // Replaces the whole material part, ids included. The ids are now 0, so Update has to go by the
  // names and import the bronze before it can point the row at it.
  moved.material = other.material;
  TypeParam::Update(t, rows[0], moved);
  rows = ReadAll(*TypeParam::List(t, 0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].material.specific_name, CString(u"CuSn8"));
  EXPECT_EQ(rows[0].material.general_name, CString(u"Bronze"));

  // An old record without a stored row makes the update an insert.
  auto fresh = this->Make(u"Steel", u"S355", u"Gravity cast", 0.5);
  // The empty old record matches no row and carries no id, so this is an insert: the bronze row
  // plus the new one make 2.
  TypeParam::Update(t, typename TypeParam::Info{}, fresh);
  EXPECT_EQ(this->RowCount(), 2);
}

// An old record that names a stored material but not its present cost raises, unlike an empty old
// record, which turns the update into an insert. This keeps an edit made from outdated data from
// overwriting a newer one.
TYPED_TEST(MachiningMoldedMaterial, UpdateOfARowThatNoLongerHoldsTheOldCostIsRefused) {
  auto& t = this->t;
  auto a = this->Make(u"Steel", u"S235", u"Sand cast", 1.0);
  TypeParam::Add(t, a);
  auto old = ReadAll(*TypeParam::List(t, 0, 0)).at(0);

  auto stale = old;
  // A difference of 0.0000001 is already enough to be refused. Callers must pass the cost exactly
  // as it was read, not a value rounded for display.
  stale.cost = 1.0000001;  // as read before another edit, or rounded on the way
  // Names a material the library does not have yet. If the import ran before the row was checked
  // and was not taken back, Specific would hold 2 rows at the end instead of 1.
  auto changed = this->Make(u"Bronze", u"CuSn8", u"Renamed", 9.0);
  EXPECT_THROW(TypeParam::Update(t, stale, changed), TemplateErrorException);

  // Nothing was written: the row is as it was, no row was added, no library material imported.
  auto rows = ReadAll(*TypeParam::List(t, 0, 0));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].material.name, CString(u"Sand cast"));
  EXPECT_DOUBLE_EQ(rows[0].cost, 1.0);
  EXPECT_EQ(Int(this->db, "SELECT COUNT(*) FROM Specific;"), 1);
}

TYPED_TEST(MachiningMoldedMaterial, AddIsUndoneAndRedone) {
  auto& t = this->t;
  auto a = this->Make(u"Steel", u"S235", u"Sand cast", 1.0);
  TypeParam::Add(t, a);
  // Closes the add as one action, so that a single Undo removes it and a single Redo brings back a
  // row the list can read again.
  t.PushUndoPoint();
  t.Undo();
  EXPECT_EQ(this->RowCount(), 0);
  t.Redo();
  EXPECT_EQ(ReadAll(*TypeParam::List(t, 0, 0)).size(), 1u);
}

TYPED_TEST(MachiningMoldedMaterial, StockChoiceOfTheMaterialKind) {
  auto& t = this->t;
  auto a = this->Make(u"Steel", u"S235", u"Sand cast", 6.5);
  TypeParam::Add(t, a);
  // The stock type chooses the moulded table: 4 reads the plastic one, 5 the casting one. The last
  // check swaps them and must get null, as the other table is empty.
  const int32_t kind = TypeParam::plastic ? 4 : 5;
  std::unique_ptr<mvmStockMaterialInfo> stock = t.GetStockMaterialOfType(a.material.specific_id, 0, kind);
  ASSERT_NE(stock, nullptr);
  // A moulded material has no stock row behind it. The id 0, stock type -1 and thickness 0.0 say
  // so, and only the material id and the cost carry data.
  EXPECT_EQ(stock->stock_material_id, 0);
  EXPECT_EQ(stock->material_id, a.material.specific_id);
  EXPECT_EQ(stock->stock_type, -1);
  EXPECT_DOUBLE_EQ(stock->thickness, 0.0);
  EXPECT_DOUBLE_EQ(stock->cost, 6.5);
  EXPECT_EQ(t.GetStockMaterialOfType(0, 0, kind), nullptr);
  EXPECT_EQ(t.GetStockMaterialOfType(a.material.specific_id, 0, TypeParam::plastic ? 5 : 4), nullptr);
}

class MachiningMolded : public machiningtest::NewTemplate {};

// The three times and costs all differ, so a value that lands in the wrong field is noticed. The
// extra value 123.0 is set only to show later that it is not kept.
MoldMachineInfo MoldMachine(const char16_t* name) {
  MoldMachineInfo m;
  m.name = name;
  m.machine_cost = 80.0;
  m.labor_cost = 35.5;
  m.extra_value = 123.0;
  m.operation_setup_time = 45.0;
  m.load_unload_time = 0.75;
  m.setup_distribution = 1;
  m.clamping_tonnage = 250.0;
  return m;
}

// The flag picks the table in every call, so a machine is identified by id and flag together. The
// same id with the flag negated finds nothing.
TEST_F(MachiningMolded, MachinesOfEachStyleRoundTripInTheirOwnTable) {
  for (bool plastic : {false, true}) {
    SCOPED_TRACE(plastic ? "plastic" : "casting");
    // A new template for each style, so that the other style's table is known to be empty when it
    // is counted.
    MachiningTemplate fresh(nullptr);
    MachiningTemplateInterface& m = fresh;
    sqlite3* own = fresh.Frame().Working();

    // The padding and quotes must come back unchanged from GetMoldMachine; trimming happens only
    // in the name test, never in what is stored.
    auto press = MoldMachine(u"  Press \"O'Neil\"  ");
    m.SetMoldMachine(press, plastic);
    ASSERT_NE(press.id, 0);
    auto second = MoldMachine(u"Second");
    m.SetMoldMachine(second, plastic);
    EXPECT_EQ(second.id, press.id + 1);

    // Each time lands in its own column: the load/unload time is stored before the setup time.
    const std::string table = plastic ? "PlasticMachine" : "CastingMachine";
    const std::string other = plastic ? "CastingMachine" : "PlasticMachine";
    EXPECT_DOUBLE_EQ(Real(own, "SELECT Load_unload_time FROM " + table + " WHERE id = " + std::to_string(press.id)), 0.75);
    EXPECT_DOUBLE_EQ(Real(own, "SELECT Operation_setup_time FROM " + table + " WHERE id = " + std::to_string(press.id)),
                     45.0);
    EXPECT_EQ(Int(own, "SELECT COUNT(*) FROM " + other), 0);

    auto read = m.GetMoldMachine(press.id, plastic);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, press.name);
    EXPECT_DOUBLE_EQ(read->machine_cost, 80.0);
    EXPECT_DOUBLE_EQ(read->labor_cost, 35.5);
    // Went in as 123.0 and reads as 0.0: this field does not survive a round trip, so callers
    // cannot rely on it after loading.
    EXPECT_DOUBLE_EQ(read->extra_value, 0.0);
    EXPECT_DOUBLE_EQ(read->operation_setup_time, 45.0);
    EXPECT_DOUBLE_EQ(read->load_unload_time, 0.75);
    EXPECT_EQ(read->setup_distribution, 1);
    EXPECT_DOUBLE_EQ(read->clamping_tonnage, 250.0);
    EXPECT_EQ(m.GetMoldMachine(press.id, !plastic), nullptr);
    EXPECT_EQ(m.GetMoldMachine(0, plastic), nullptr);

    // The stored name is trimmed for the test; the asked name is not.
    EXPECT_TRUE(m.MoldMachineNameExists(u"Press \"O'Neil\"", plastic));
    EXPECT_FALSE(m.MoldMachineNameExists(u"Press \"O'Neil\"", !plastic));
    EXPECT_FALSE(m.MoldMachineNameExists(u" Second", plastic));

    read->labor_cost = 40.0;
    read->name = u"Press 2";
    // The record now has an id, so this updates the first machine. The list still has 2 entries,
    // with the renamed press in first place.
    m.SetMoldMachine(*read, plastic);
    EXPECT_EQ(read->id, press.id);
    auto all = ReadAll(*m.GetMoldMachines(plastic));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, CString(u"Press 2"));
    EXPECT_DOUBLE_EQ(all[0].labor_cost, 40.0);
    EXPECT_TRUE(ReadAll(*m.GetMoldMachines(!plastic)).empty());
  }
}

TEST_F(MachiningMolded, DeletingTheDefaultMachineClearsTheDefault) {
  for (bool plastic : {false, true}) {
    SCOPED_TRACE(plastic ? "plastic" : "casting");
    MachiningTemplate fresh(nullptr);
    MachiningTemplateInterface& m = fresh;
    auto a = MoldMachine(u"A");
    auto b = MoldMachine(u"B");
    m.SetMoldMachine(a, plastic);
    m.SetMoldMachine(b, plastic);
    EXPECT_EQ(m.GetMoldDefaultMachineId(plastic), 0);
    m.SetMoldDefaultMachineId(b.id, plastic);
    EXPECT_EQ(m.GetMoldDefaultMachineId(plastic), b.id);
    // Casting and plastic each have a default of their own, and setting one leaves the other at 0,
    // meaning none.
    EXPECT_EQ(m.GetMoldDefaultMachineId(!plastic), 0);

    m.DeleteMoldMachine(a.id, plastic);  // not the default: kept
    EXPECT_EQ(m.GetMoldDefaultMachineId(plastic), b.id);
    // Separates the setup and the first delete from the delete of the default machine, so that
    // Undo takes back only the latter.
    m.PushUndoPoint();
    m.DeleteMoldMachine(b.id, plastic);
    m.PushUndoPoint();
    EXPECT_EQ(m.GetMoldMachine(b.id, plastic), nullptr);
    EXPECT_EQ(m.GetMoldDefaultMachineId(plastic), 0);
    m.Undo();  // machine and default come back together
    EXPECT_NE(m.GetMoldMachine(b.id, plastic), nullptr);
    EXPECT_EQ(m.GetMoldDefaultMachineId(plastic), b.id);
  }
}

TEST_F(MachiningMolded, MouldDataOfANewTemplate) {
  struct Case {
    int32_t style;
    double cost;
    double scrap;
    double wall;
  };
  // Style 0 is the casting row, 1 and 2 the runners, 3 does not exist.
  for (const Case& c : {Case{0, 0.0, 0.0, 0.0}, Case{1, 0.0, 0.0, 0.0}, Case{2, 0.0, 0.0, 0.0},
                        Case{3, 0.0, 0.0, -1.0}}) {
    EXPECT_DOUBLE_EQ(t.GetMoldCost(c.style), c.cost) << c.style;
    EXPECT_DOUBLE_EQ(t.GetMoldScrapRate(c.style), c.scrap) << c.style;
    // Cost and scrap rate of a missing style read as 0.0, just like a style with no data. Only the
    // wall thickness, with -1.0, lets a caller tell that style 3 does not exist.
    EXPECT_DOUBLE_EQ(t.GetMoldWallThickness(c.style), c.wall) << c.style;
  }
  auto styles = ReadAll(*t.GetPlasticStockData());
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].mold_style_id, 1);
  EXPECT_EQ(styles[0].mold_style, CString(u"Hot Runner"));
  EXPECT_EQ(styles[1].mold_style, CString(u"Cold Runner"));
  auto casting = ReadAll(*t.GetCastingStockData());
  ASSERT_EQ(casting.size(), 1u);
  EXPECT_DOUBLE_EQ(casting[0].wall_thickness, 0.0);
  // A new template already has a default runner, style 1, the hot one. The default machines start
  // at 0 because there are no machines yet.
  EXPECT_EQ(t.GetPlasticDefaultRunnerId(), 1);
  EXPECT_EQ(t.GetMoldDefaultMachineId(true), 0);
  EXPECT_EQ(t.GetMoldDefaultMachineId(false), 0);
}

TEST_F(MachiningMolded, MouldDataIsWrittenPerStyle) {
  mvmCastingStockData casting;
  casting.mold_cost = 1500.0;
  casting.scrap_rate = 0.04;
  casting.wall_thickness = 6.0;
  t.SetCastingStockData(casting);

  mvmPlasticStockData cold;
  cold.mold_style_id = 2;
  cold.mold_style = u"renamed";  // the style name is not written
  cold.mold_cost = 9000.0;
  cold.scrap_rate = 0.02;
  cold.wall_thickness = 2.5;
  // Style id 2 alone selects the row. Style 1 must still read zeros below, and the list must still
  // say Cold Runner.
  t.SetPlasticStockData(cold);

  struct Case {
    int32_t style;
    double cost;
    double scrap;
    double wall;
  };
  for (const Case& c : {Case{0, 1500.0, 0.04, 6.0}, Case{1, 0.0, 0.0, 0.0}, Case{2, 9000.0, 0.02, 2.5}}) {
    EXPECT_DOUBLE_EQ(t.GetMoldCost(c.style), c.cost) << c.style;
    EXPECT_DOUBLE_EQ(t.GetMoldScrapRate(c.style), c.scrap) << c.style;
    EXPECT_DOUBLE_EQ(t.GetMoldWallThickness(c.style), c.wall) << c.style;
  }
  auto styles = ReadAll(*t.GetPlasticStockData());
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[1].mold_style, CString(u"Cold Runner"));
  EXPECT_DOUBLE_EQ(styles[1].mold_cost, 9000.0);
  // Setting the casting data overwrites the single existing row; a second row would leave it open
  // which one the style 0 reads use.
  EXPECT_EQ(Int(db, "SELECT COUNT(*) FROM CastingStockData;"), 1);

  t.SetPlasticDefaultRunnerId(2);
  EXPECT_EQ(t.GetPlasticDefaultRunnerId(), 2);
  // No undo point was set between the three writes, so they form one action. One Undo brings the
  // runner back to 1 and the casting cost to 0.0.
  t.PushUndoPoint();
  t.Undo();
  EXPECT_EQ(t.GetPlasticDefaultRunnerId(), 1);
  EXPECT_DOUBLE_EQ(t.GetMoldCost(0), 0.0);
}

TEST_F(MachiningMolded, DefaultsReadWithoutAHeaderRowOrColumn) {
  // Removes the header row behind the template's back. The runner then reads as 0, meaning none,
  // and not as the 1 that a new template starts with.
  Exec(db, "DELETE FROM Template;");
  EXPECT_EQ(t.GetPlasticDefaultRunnerId(), 0);
  EXPECT_EQ(t.GetMoldDefaultMachineId(true), 0);
  EXPECT_EQ(t.GetMoldDefaultMachineId(false), 0);
  // A header of an older layout without the runner column: no runner, and nothing thrown.
  Exec(db, "DROP TABLE Template; CREATE TABLE Template ( version INTEGER ); INSERT INTO Template VALUES ( 5 );");
  EXPECT_EQ(t.GetPlasticDefaultRunnerId(), 0);
  // A missing row gives 0, but a missing column is an error for the machine default. Only the
  // runner getter tolerates the older layout, so code that reads such a template must be ready for
  // this exception.
  EXPECT_THROW(t.GetMoldDefaultMachineId(true), TemplateErrorException);
}

}  // namespace
}  // namespace Weldment
