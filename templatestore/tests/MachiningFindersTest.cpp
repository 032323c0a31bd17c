// The searches that choose a feature's mill, drill or turn cost row, and the indexes they seek through.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"
#include "machining/SixDecimals.h"

#include <sqlite3.h>

namespace Weldment {
namespace {

using machiningtest::Insert;
using machiningtest::Int;
using machiningtest::SeedMaterials;

// Materials 1 and 2 (class "Steel"), 3 (class "Alu"); machines 3, 5 and 7 doing all three kinds of work.
void SeedMaterialsAndMachines(sqlite3* db) {
  // The second argument is the name of material 2, which the record test expects back as "M2".
  SeedMaterials(db, "M2");
  // The ids leave gaps, and 99 is not among them, so later tests can use 99 for a machine that
  // does not exist. The names are read back as "Machine 7" and the like.
  for (int id : {3, 5, 7}) {
    Insert(db, "INSERT INTO Machine VALUES ( ?, 7, ?, 60.0, 25.0, 9000.0, 10.0, 1.0, 2 );",
           {id, "Machine " + std::to_string(id)});
  }
}

// Cost rows of block (stock type 1) and cylinder (stock type 3) stock; the triggers add the stock.
int Mill(sqlite3* db, int machine, int tool, int finish, double D, int material = 1) {
  // Returns the new row's id, which the record test compares with the id a search answers. A NaN
  // for D is stored as NULL, since SQLite binds NaN that way; the tie tests depend on it.
  return Insert(db,
                "INSERT INTO MillOperationCost VALUES ( NULL, ?, 1, ?, ?, ?, ?, 0.2, 700.0, 2.0, 0.5, 80.0, 'note' );",
                {material, machine, tool, finish, D});
}
// Drill rows have no surface finish, so a drill search narrows by material and tool type, and by
// machine where it is given a list.
int Drill(sqlite3* db, int machine, int tool, double D, int material = 1) {
  return Insert(db, "INSERT INTO DrillOperationCost VALUES ( NULL, ?, 1, ?, ?, ?, 0.1, 900.0, 'note' );",
                {material, machine, tool, D});
}
// Turn rows carry H where the other two kinds carry D, and they are on stock type 3 instead of 1.
int Turn(sqlite3* db, int machine, int tool, int finish, double H, int material = 1) {
  return Insert(db, "INSERT INTO TurnOperationCost VALUES ( NULL, ?, 3, ?, ?, ?, ?, 0.3, 500.0, 1.5, 0.4, 'note' );",
                {material, machine, tool, finish, H});
}

// What a search found: the row's D or H and its machine.
struct Found {
  // Size and machine together tell the seeded rows of a case apart, so the case table needs no row
  // ids.
  double size;
  int machine;
};

// Serves both mill and drill records, as both have D and machine_id. A null pointer, the searches'
// answer for no row, becomes an empty optional.
template <class T>
std::optional<Found> Sized(const std::unique_ptr<T>& r) {
  return r ? std::optional<Found>(Found{r->D, r->machine_id}) : std::nullopt;
}
// Turn records need their own version because their size is in H.
std::optional<Found> TurnFound(const std::unique_ptr<mvmTurnMachineCostInfo>& r) {
  return r ? std::optional<Found>(Found{r->H, r->machine_id}) : std::nullopt;
}

class MachiningFinders : public machiningtest::NewTemplate {
 protected:
  MachiningFinders() { SeedMaterialsAndMachines(db); }
};

// Runs a table of small cases, each one a set of rows, one search and the row it must choose. The
// cases do not use the fixture's own template, so rows of one case cannot reach another.
TEST_F(MachiningFinders, ChooseTheRowOfAFeature) {
  using Seed = std::function<void(sqlite3*)>;
  using Search = std::function<std::optional<Found>(MachiningTemplateInterface&)>;
  // The seed gets the raw connection and the search gets the interface, so rows go in by plain SQL
  // and only the search under test runs through the template.
  struct Case {
    const char* what;
    Seed seed;
    Search search;
    std::optional<double> size;  // none: no row
    // Written as 0 where no row is expected, and then not compared.
    int machine;
  };
  // For D 10 the finish 1 range runs from above 9 up to 10, so 9.5 and 10.0 qualify and the larger
  // wins. For D 0 the same rows give 8.5.
  const Seed millRough = [](sqlite3* d) {
    for (double D : {8.5, 9.5, 10.0}) Mill(d, 3, 1, 1, D);
  };
  // 9.0 is exactly nine tenths of 10 and that bound is exclusive, so finish 1 finds nothing. Both
  // finishes have the same sizes, which leaves the finish as the only reason that finish 2 answers
  // 9.0.
  const Seed millShort = [](sqlite3* d) {
    for (double D : {8.5, 9.0}) Mill(d, 3, 1, 1, D);
    for (double D : {8.5, 9.0}) Mill(d, 3, 1, 2, D);
  };
  // From 7.4 the distances are 1.4, 0.6 and 4.6, so 8.0 is the nearest and 12.0 the farthest. No
  // row has tool type 3 or finish 0.
  const Seed mill6812 = [](sqlite3* d) {
    for (double D : {6.0, 8.0, 12.0}) Mill(d, 3, 1, 1, D);
  };
  // With the list [7, 3], machine 7 has nothing for material 1 with tool types 1 or 3, so the
  // search must go on to machine 3. The material 2 rows are decoys there: 10.0 would beat 9.8 if
  // the material were not checked.
  const Seed twoMachines = [](sqlite3* d) {
    Mill(d, 7, 2, 1, 10.0);  // machine 7 only has another tool type
    Mill(d, 3, 1, 1, 9.8);
    Mill(d, 3, 1, 1, 10.0, 2);  // another material
    Mill(d, 7, 3, 1, 8.0, 2);
    // For tool type 3 the size asked for does not matter: 12 and 7 both give 40.0, though 20.0 is
    // nearer to either. The adjacent search answers nothing for this tool type, even with 40.0
    // above 30.
    Mill(d, 3, 3, 1, 40.0);
    Mill(d, 3, 3, 1, 20.0);
  };
  // For D 9.6 only 9.5 is in range, since 5.0 is below nine tenths of it, so there is no second
  // row. For D 9.9 and the list [5, 3], machine 5 answers with 9.8 and machine 3 is not asked.
  const Seed drills = [](sqlite3* d) {
    for (double D : {3.0, 5.0, 9.5, 10.0}) Drill(d, 3, 1, D);
    Drill(d, 5, 1, 9.8);
    // Tool type 2, so 6.0 must not be the answer above 5.0; that is 9.5.
    Drill(d, 7, 2, 6.0);
  };
  // Machine 7 has one shallow row, and machine 5 has only finish 2. A finish 1 search over [5, 3]
  // therefore passes machine 5 by.
  const Seed turns = [](sqlite3* d) {
    // The 1.0 separates two searches over [7, 3] with H 4.0: the largest depth search stops at
    // machine 7 and answers 1.0, though that is below 4.0, while the next depth search needs a row
    // above 4.0 and goes on to 5.0 on machine 3.
    Turn(d, 7, 1, 1, 1.0);
    for (double H : {2.0, 5.0, 8.0}) Turn(d, 3, 1, 1, H);
    Turn(d, 5, 1, 2, 4.0);
  };
  // Above and below are strict: above 5.0 skips the 5.0 row, and above 8.0 finds no turn row.
  // Rounding touches only the size asked for: 10.0000004 becomes 10.0, so a stored 10.0000001
  // counts as above it, which it would not against the unrounded value.
  const std::vector<Case> cases = {
      // Milling, by machine list.
      {"range: the largest D up to D", millRough,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {3}, false)); }, 10.0, 3},
      {"range: 9.0 is not above nine tenths of 10", millShort,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {3}, false)); }, std::nullopt, 0},
      {"range: without the lower bound", millShort,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {3}, true)); }, 9.0, 3},
      {"range: finish 2 has no lower bound", millShort,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 2, 10.0, {3}, false)); }, 9.0, 3},
      {"range: D 0 takes the smallest D", millRough,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 0.0, {3}, false)); }, 8.5, 3},
      {"range: machine list [7, 3] picks 3", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {7, 3}, false)); }, 9.8, 3},
      {"range: an empty machine list", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {}, false)); }, std::nullopt, 0},
      {"range: tool type 3 takes the largest D", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 3, 1, 12.0, {3}, false)); }, 40.0, 3},
      {"range: tool type 3 tries the next machine", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 3, 1, 12.0, {7, 3}, false)); }, 40.0, 3},
      {"range: a negative D", millRough,
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 1, -1.0, {3}, false)); }, std::nullopt, 0},
      {"range: D is rounded to six decimals, stored D is not",
       [](sqlite3* d) {
         // 9.9999996 rounds to 10.0, which lets the 10.0 row in. Without rounding the answer would
         // be 9.5, as finish 2 has no lower bound.
         for (double D : {9.5, 10.0}) Mill(d, 3, 1, 2, D);
       },
       [](auto& t) { return Sized(t.FindMillCostInDiameterRange(1, 1, 2, 9.9999996, {3}, false)); }, 10.0, 3},
      {"smallest: ignores D 0 and its D argument",
       [](sqlite3* d) {
         // The 0.0 row is the smallest but is passed over, and the 50.0 given to the search
         // changes nothing. Machine 7 comes first in the list and has no rows.
         for (double D : {0.0, 4.0, 9.0}) Mill(d, 3, 1, 1, D);
       },
       [](auto& t) { return Sized(t.FindMillCostSmallestDiameter(1, 1, 1, 50.0, {7, 3})); }, 4.0, 3},
      {"largest: a machine without rows is passed over", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostLargestDiameter(1, 3, 1, 0.0, {7, 3})); }, 40.0, 3},
      {"largest: no machine has a row", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostLargestDiameter(1, 3, 1, 0.0, {7, 5})); }, std::nullopt, 0},
      // Milling, whole material.
      {"nearest", mill6812, [](auto& t) { return Sized(t.FindMillCostNearestDiameter(1, 1, 1, 7.4, true)); }, 8.0, 3},
      {"farthest", mill6812, [](auto& t) { return Sized(t.FindMillCostNearestDiameter(1, 1, 1, 7.4, false)); }, 12.0,
       3},
      {"nearest, tool type 3 without rows", mill6812,
       [](auto& t) { return Sized(t.FindMillCostNearestDiameter(1, 3, 1, 7.0, true)); }, std::nullopt, 0},
      {"nearest, tool type 3", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostNearestDiameter(1, 3, 1, 7.0, true)); }, 40.0, 3},
      {"nearest, surface finish 0", mill6812,
       [](auto& t) { return Sized(t.FindMillCostNearestDiameter(1, 1, 0, 7.0, true)); }, std::nullopt, 0},
      {"adjacent above 7", mill6812,
       [](auto& t) { return Sized(t.FindMillCostAdjacentDiameter(1, 1, 1, 7.0, false, true)); }, 8.0, 3},
      {"adjacent below 7", mill6812,
       [](auto& t) { return Sized(t.FindMillCostAdjacentDiameter(1, 1, 1, 7.0, true, false)); }, 6.0, 3},
      {"adjacent, tool type 3", twoMachines,
       [](auto& t) { return Sized(t.FindMillCostAdjacentDiameter(1, 3, 1, 30.0, false, true)); }, std::nullopt, 0},
      {"first row of the material", twoMachines, [](auto& t) { return Sized(t.FindMillCost(2, 1, 1)); }, 10.0, 3},
      // Drilling.
      {"drill range", drills, [](auto& t) { return Sized(t.FindDrillCostInDiameterRange(1, 1, 10.0, {7, 3})); },
       10.0, 3},
      {"drill range: first machine with a row", drills,
       [](auto& t) { return Sized(t.FindDrillCostInDiameterRange(1, 1, 9.9, {5, 3})); }, 9.8, 5},
      {"drill range: D 0 takes the smallest D", drills,
       [](auto& t) { return Sized(t.FindDrillCostInDiameterRange(1, 1, 0.0, {3})); }, 3.0, 3},
      {"drill second in range", drills,
       [](auto& t) { return Sized(t.FindDrillCostSecondInDiameterRange(1, 1, 10.0, {3})); }, 9.5, 3},
      {"drill second in range with one row in range", drills,
       [](auto& t) { return Sized(t.FindDrillCostSecondInDiameterRange(1, 1, 9.6, {3})); }, std::nullopt, 0},
      {"drill nearest", drills, [](auto& t) { return Sized(t.FindDrillCostNearestDiameter(1, 1, 4.2)); }, 5.0, 3},
      {"drill above, smallest", drills, [](auto& t) { return Sized(t.FindDrillCostAboveDiameter(1, 1, 5.0, true)); },
       9.5, 3},
      {"drill above, largest", drills, [](auto& t) { return Sized(t.FindDrillCostAboveDiameter(1, 1, 5.0, false)); },
       10.0, 3},
      {"drill above: the given D is rounded to six decimals",
       [](sqlite3* d) { Drill(d, 3, 1, 10.0000001); },
       [](auto& t) { return Sized(t.FindDrillCostAboveDiameter(1, 1, 10.0000004, true)); }, 10.0000001, 3},
      {"drill below, largest", drills, [](auto& t) { return Sized(t.FindDrillCostBelowDiameter(1, 1, 9.9, false)); },
       9.8, 5},
      {"drill below, smallest", drills, [](auto& t) { return Sized(t.FindDrillCostBelowDiameter(1, 1, 9.5, true)); },
       3.0, 3},
      {"drill largest", drills, [](auto& t) { return Sized(t.FindDrillCostLargestDiameter(1, 1, 0.0, {3, 5})); }, 10.0,
       3},
      {"drill, tool type 0", drills, [](auto& t) { return Sized(t.FindDrillCostNearestDiameter(1, 0, 4.0)); },
       std::nullopt, 0},
      // Turning.
      {"turn: machine list [5, 3]", turns, [](auto& t) { return TurnFound(t.FindTurnCost(1, 1, 1, 0.0, {5, 3})); },
       2.0, 3},
      {"turn largest H", turns, [](auto& t) { return TurnFound(t.FindTurnCostLargestH(1, 1, 1, 0.0, {3, 7})); }, 8.0,
       3},
      {"turn smallest H", turns, [](auto& t) { return TurnFound(t.FindTurnCostSmallestH(1, 1, 1, 0.0, {3})); }, 2.0,
       3},
      {"turn largest depth above: first machine with a row", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostLargestDepthAbove(1, 1, 1, 4.0, {7, 3})); }, 1.0, 7},
      {"turn next depth above H", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostNextDepth(1, 1, 1, 4.0, {7, 3})); }, 5.0, 3},
      {"turn next depth: nothing above", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostNextDepth(1, 1, 1, 8.0, {7, 3})); }, std::nullopt, 0},
      {"turn adjacent above", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostAdjacentH(1, 1, 1, 2.0, false, true)); }, 5.0, 3},
      {"turn adjacent below", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostAdjacentH(1, 1, 1, 2.0, true, false)); }, 1.0, 7},
      {"turn of material, surface finish 2", turns,
       [](auto& t) { return TurnFound(t.FindTurnCostOfMaterial(1, 1, 2, 0.0)); }, 4.0, 5},
      {"turn of another material", turns, [](auto& t) { return TurnFound(t.FindTurnCostOfMaterial(2, 1, 1, 0.0)); },
       std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // A new template per case; its rows go with it at the end of the round.
    MachiningTemplate fresh(nullptr);
    SeedMaterialsAndMachines(fresh.Frame().Working());
    c.seed(fresh.Frame().Working());
    const std::optional<Found> found = c.search(fresh);
    // Ends the test on a mismatch, because the lines below read *c.size, which must not be done on
    // an empty optional.
    ASSERT_EQ(found.has_value(), c.size.has_value()) << c.what;
    if (found) {
      EXPECT_DOUBLE_EQ(found->size, *c.size) << c.what;
      EXPECT_EQ(found->machine, c.machine) << c.what;
    }
  }
}

// Compares the fields of a found record with the values in the seeding helpers' SQL. Searches pick
// columns by position, so a column added or moved in a query without its reader shows up here as a
// wrong field.
TEST_F(MachiningFinders, RecordsCarryTheRowsValuesWithoutComments) {
  // Machine 7, tool type 1, finish 2, D 6.0, material 2. Using material 2 and the last machine
  // means that a search answering with the first row of either table fails.
  const int millId = Mill(db, 7, 1, 2, 6.0, 2);
  auto mill = t.FindMillCostNearestDiameter(2, 1, 2, 6.0, true);
  ASSERT_TRUE(mill);
  EXPECT_EQ(mill->id, millId);
  EXPECT_EQ(mill->general_id, 1);
  EXPECT_EQ(mill->material_id, 2);
  EXPECT_EQ(mill->stock_type_id, 1);
  EXPECT_EQ(mill->machine_id, 7);
  EXPECT_EQ(mill->general_name, u"Steel");
  EXPECT_EQ(mill->material_name, u"M2");
  EXPECT_EQ(mill->machine_name, u"Machine 7");
  EXPECT_EQ(mill->tool_type, 1);
  EXPECT_EQ(mill->surface_finish, 2);
  EXPECT_DOUBLE_EQ(mill->S, 700.0);
  EXPECT_DOUBLE_EQ(mill->depth, 2.0);
  EXPECT_DOUBLE_EQ(mill->r, 0.5);
  EXPECT_DOUBLE_EQ(mill->tool_engagement_ratio, 80.0);
  // The row does hold 'note'. The searches do not select that column, so the record's field stays
  // empty.
  EXPECT_TRUE(mill->comments.IsEmpty());

  // Material 3 moves the expected class to "Alu", so the class name has to come from the row's own
  // material.
  Drill(db, 5, 2, 4.0, 3);
  auto drill = t.FindDrillCostNearestDiameter(3, 2, 4.0);
  ASSERT_TRUE(drill);
  EXPECT_EQ(drill->machine_id, 5);
  EXPECT_EQ(drill->stock_type_id, 1);
  EXPECT_EQ(drill->general_name, u"Alu");
  EXPECT_DOUBLE_EQ(drill->Fr, 0.1);
  EXPECT_TRUE(drill->comments.IsEmpty());

  Turn(db, 3, 2, 3, 7.5, 2);
  auto turn = t.FindTurnCostOfMaterial(2, 2, 3, 0.0);
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->stock_type_id, 3);
  EXPECT_EQ(turn->surface_finish, 3);
  EXPECT_DOUBLE_EQ(turn->r, 0.4);
  EXPECT_TRUE(turn->comments.IsEmpty());
}

// Both ends of a range are included: 5 to 10 gives 5 and 10, 4 to 10 gives three rows, and 10 to
// 99 gives 10 and 15.
TEST_F(MachiningFinders, RangeReaders) {
  for (double D : {4.0, 5.0, 10.0, 15.0}) {
    Mill(db, 3, 1, 1, D);
    Drill(db, 3, 1, D);
    Turn(db, 3, 1, 1, D);
  }
  // Counts a missing reader as 0 rows. The cases that must tell a missing reader from an empty one
  // therefore test the pointer itself.
  auto count = [](auto reader) {
    int n = 0;
    while (reader && reader->GetNext()) ++n;
    return n;
  };
  EXPECT_EQ(count(t.GetMillCostsInDiameterRange(1, 1, 1, 5.0, 10.0)), 2);
  EXPECT_EQ(count(t.GetDrillCostsInDiameterRange(1, 1, 4.0, 10.0)), 3);
  EXPECT_EQ(count(t.GetTurnCostsInRange(1, 1, 1, 10.0, 99.0)), 2);
  // A tool type the milling range does not know gives a reader without rows, not none.
  auto other = t.GetMillCostsInDiameterRange(1, 3, 1, 0.0, 99.0);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->GetNext());
  // A negative lower end, a material id of 0 and a tool type of 0 are refused with no reader at
  // all, so callers have to check the pointer before they read.
  EXPECT_FALSE(t.GetMillCostsInDiameterRange(1, 1, 1, -1.0, 10.0));
  EXPECT_FALSE(t.GetDrillCostsInDiameterRange(0, 1, 1.0, 10.0));
  EXPECT_FALSE(t.GetTurnCostsInRange(1, 0, 1, 1.0, 10.0));
}

// The range readers borrow their search's kept statement; a second reader of the same search while the
// first still reads gets a statement of its own, and the kept one is there again once they are gone.
TEST_F(MachiningFinders, RangeReadersOfOneSearchReadApart) {
  // All three rows are in the first reader's range and two in the second's, so the counts tell
  // whose bounds are in force.
  for (double D : {4.0, 5.0, 10.0}) Mill(db, 3, 1, 1, D);
  auto first = t.GetMillCostsInDiameterRange(1, 1, 1, 4.0, 10.0);
  ASSERT_TRUE(first);
  // Leaves the first reader standing on 4.0, in the middle of its rows, when the second one is
  // opened.
  auto row = first->GetNext();
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->D, 4.0);
  {
    auto second = t.GetMillCostsInDiameterRange(1, 1, 1, 5.0, 10.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(machiningtest::ReadAll(*second).size(), 2u);
  }
  // Two rows are left, 5 and 10. Had the second reader taken over the same statement, its bounds
  // and position would have replaced those of the first.
  EXPECT_EQ(machiningtest::ReadAll(*first).size(), 2u);
  // Reset starts the same reader again from its first row, so 4.0 is counted once more. The
  // reset() further down is the pointer's and destroys the reader.
  first->Reset();
  EXPECT_EQ(machiningtest::ReadAll(*first).size(), 3u);
  first.reset();
  // New bounds after the earlier readers are gone: only 10.0 lies in 9 to 10, so nothing of the 4
  // to 10 or 5 to 10 range may remain bound.
  auto again = t.GetMillCostsInDiameterRange(1, 1, 1, 9.0, 10.0);
  ASSERT_TRUE(again);
  EXPECT_EQ(machiningtest::ReadAll(*again).size(), 1u);
}

TEST_F(MachiningFinders, AStatementThatDoesNotPrepare) {
  // This row would satisfy the searches below, so an empty answer can only come from the statement
  // that fails to prepare.
  Mill(db, 3, 1, 1, 10.0);
  // Matches the start of the column list that the mill searches select. The destructor lifts the
  // setting however the test ends.
  struct Guard {
    Guard() { storetest::CurrentFaults().failPrepareOf = u"SELECT MillOperationCost.id"; }
    ~Guard() { storetest::CurrentFaults().failPrepareOf.clear(); }
  } guard;
  // The plain search reports the failure as an exception, while the other three answer as if there
  // were no row or no reader. Their callers cannot tell the two apart.
  EXPECT_THROW(t.FindMillCost(1, 1, 1), TemplateErrorException);
  EXPECT_FALSE(t.FindMillCostInDiameterRange(1, 1, 1, 10.0, {3}, false));
  EXPECT_FALSE(t.FindMillCostNearestDiameter(1, 1, 1, 10.0, true));
  EXPECT_FALSE(t.GetMillCostsInDiameterRange(1, 1, 1, 0.0, 10.0));
}

// Every search seeks through an index of its cost table, never scanning it.
TEST_F(MachiningFinders, IndexesOfNewAndUpgradedTemplates) {
  // Counts by a pattern on the name. Renaming an index away from "OperationCostBy", or adding
  // another with it, changes the number expected here.
  auto indexes = [](sqlite3* d) {
    return Int(d, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%OperationCostBy%';");
  };
  EXPECT_EQ(indexes(db), 6);

  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvctm");
  machiningtest::MakeFile(path, 3);
  {
    // Opening the older file for editing brings it up to date, so the indexes are there before any
    // edit is made.
    MachiningTemplate upgraded(nullptr, path, OpenEdit);
    sqlite3* working = upgraded.Frame().Working();
    EXPECT_EQ(indexes(working), 6);
    // The indexes sit below the first undo point.
    upgraded.DeleteCutOperationCost(12345);
    upgraded.PushUndoPoint();
    upgraded.Undo(nullptr);
    EXPECT_EQ(indexes(working), 6);
    // Saved while the template is still open; the block then closes it before the file is opened
    // again.
    upgraded.Save();
  }
  MachiningTemplate saved(nullptr, path, OpenRead);
  EXPECT_EQ(indexes(saved.Frame().Working()), 6);
}

// The searches keep their statements between calls: they see what undo and redo change, and follow the
// working connection that SaveAs replaces with the saved content of the template's own file.
TEST_F(MachiningFinders, KeptStatementsFollowUndoRedoAndSaveAs) {
  // Declared ahead of the templates, so it is destroyed after them and their files are closed by
  // the time the folder goes.
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"finders.mrvctm");
  {
    // The block closes the creating template before the same file is opened for editing.
    MachiningTemplate created(nullptr);
    SeedMaterialsAndMachines(created.Frame().Working());
    Mill(created.Frame().Working(), 3, 1, 1, 8.0);
    ASSERT_NE(created.SaveAs(path, false, true), nullptr);
  }
  // From here on the template has a file of its own to fall back to, which the SaveAs part of the
  // test needs.
  MachiningTemplate opened(nullptr, path, OpenEdit);
  MachiningTemplateInterface& edit = opened;
  // A one-statement search and a machine-list search, each answering the largest D (0: no row).
  auto nearest = [](MachiningTemplateInterface& on) {
    auto row = on.FindMillCostNearestDiameter(1, 1, 1, 20.0, true);
    return row ? row->D : 0.0;
  };
  // Machine 5 has no rows, so the kept statement is run once for it and again for machine 3 within
  // a single search.
  auto largest = [](MachiningTemplateInterface& on) {
    auto row = on.FindMillCostLargestDiameter(1, 1, 1, 0.0, {5, 3});
    return row ? row->D : 0.0;
  };
  // Goes through the interface and not through Mill, so that the insert is part of the undo
  // history. The undo point after it makes one Undo take back exactly this row.
  auto addMill = [&](double D) {
    mvmMillMachineCostInfo cost;
    cost.material_id = 1;
    cost.stock_type_id = 1;
    cost.machine_id = 3;
    cost.tool_type = 1;
    cost.surface_finish = 1;
    cost.D = D;
    edit.SetMillOperationCost(cost);
    edit.PushUndoPoint();
  };
  // The first run of both searches, before any change. A later answer of 8.0 where 9.5 is due
  // would mean that a kept statement still shows the old rows.
  EXPECT_DOUBLE_EQ(nearest(edit), 8.0);
  EXPECT_DOUBLE_EQ(largest(edit), 8.0);

  addMill(9.5);
  EXPECT_DOUBLE_EQ(nearest(edit), 9.5);
  EXPECT_DOUBLE_EQ(largest(edit), 9.5);
  edit.Undo(nullptr);
  EXPECT_DOUBLE_EQ(nearest(edit), 8.0);
  EXPECT_DOUBLE_EQ(largest(edit), 8.0);
  edit.Redo(nullptr);
  EXPECT_DOUBLE_EQ(nearest(edit), 9.5);
  EXPECT_DOUBLE_EQ(largest(edit), 9.5);
  // Puts 9.5 into the template's own file; this is the state it returns to after SaveAs.
  edit.Save();

  // Not saved: the copy has it, this template goes back to its file without it.
  addMill(12.0);
  EXPECT_DOUBLE_EQ(largest(edit), 12.0);
  // The copy takes the unsaved 12.0 with it. A search still tied to the replaced connection would
  // go on answering 12.0 for this template.
  auto copy = edit.SaveAs(folder.File(u"copy.mrvctm"), false, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(nearest(edit), 9.5);
  EXPECT_DOUBLE_EQ(largest(edit), 9.5);
  EXPECT_DOUBLE_EQ(nearest(*copy), 12.0);
  EXPECT_DOUBLE_EQ(largest(*copy), 12.0);

  // Edits after SaveAs are searched on the new working connection.
  addMill(11.0);
  // 11.0 and not 12.0: the edit lands on the content that came back from the file. The undo then
  // leads to 9.5.
  EXPECT_DOUBLE_EQ(largest(edit), 11.0);
  edit.Undo(nullptr);
  EXPECT_DOUBLE_EQ(largest(edit), 9.5);
}

// The cost run's settings and lists keep their statements too: a setting read again sees a change, its
// undo and the working connection SaveAs puts in place; a list read again while an earlier reader of it
// is still reading gets a statement of its own, and neither reader loses its place.
TEST_F(MachiningFinders, KeptSettingsAndListsFollowChangesAndNest) {
  storetest::ScratchFolder folder;
  {
    MachiningTemplate created(nullptr);
    SeedMaterialsAndMachines(created.Frame().Working());
    ASSERT_NE(created.SaveAs(folder.File(u"kept.mrvctm"), false, true), nullptr);
  }
  MachiningTemplate opened(nullptr, folder.File(u"kept.mrvctm"), OpenEdit);
  MachiningTemplateInterface& edit = opened;
  // Read and not assumed, so the test does not depend on the default. It is also the first read of
  // a setting whose statement is then kept.
  const double before = edit.GetMarkupDiscount();
  edit.SetMarkupDiscount(before + 7.5);
  edit.PushUndoPoint();
  EXPECT_DOUBLE_EQ(edit.GetMarkupDiscount(), before + 7.5);
  edit.Undo(nullptr);
  EXPECT_DOUBLE_EQ(edit.GetMarkupDiscount(), before);
  // Neither saved nor followed by an undo point. SaveAs hands the 2 to the copy, and this template
  // goes back to the type in its file, which must be something other than 2 for the last check to
  // mean anything.
  edit.SetMarkupDiscountType(2);
  auto copy = edit.SaveAs(folder.File(u"copy.mrvctm"), false, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMarkupDiscountType(), 2);
  EXPECT_NE(edit.GetMarkupDiscountType(), 2);

  // Reads from wherever the reader stands to its end, so on a reader already begun it gives only
  // the rest.
  auto ids = [](mvmIdNameReader& reader) {
    std::vector<int32_t> read;
    while (auto row = reader->GetNext()) read.push_back(row->first);
    return read;
  };
  mvmIdNameReader all = edit.GetMaterialClasses();
  const std::vector<int32_t> classes = ids(all);
  // With fewer than two classes the outer reader would be finished after its first row, and the
  // nesting below would test nothing.
  ASSERT_GE(classes.size(), 2u);
  // Lets go of the first reader, so that the outer one starts with no other reader of this list
  // alive.
  all.reset();
  mvmIdNameReader outer = edit.GetMaterialClasses();
  auto first = outer->GetNext();
  ASSERT_NE(first, nullptr);
  // Opened while the outer reader has one row read. It must give the full list from the start.
  mvmIdNameReader inner = edit.GetMaterialClasses();
  EXPECT_EQ(ids(inner), classes);
  // The rest of the outer list with its first id put back in front must equal the full list: no
  // row skipped, none read twice.
  std::vector<int32_t> rest = ids(outer);
  rest.insert(rest.begin(), first->first);
  EXPECT_EQ(rest, classes);
}

// The nearest-size searches seek the nearest at or below and the nearest above instead of sorting every
// row by its distance; on the same rows they must answer as the sorting query always did, ties and
// all: equal distances, equal sizes on several rows, rows without a size, rows whose machine is gone.
TEST_F(MachiningFinders, NearestSizeAnswersAsTheSortingQueryOnTies) {
  // Stored as NULL. Adding 0.5 or 0.25 to NaN gives NaN again, so the decoy rows made from it have
  // no size either.
  const double none = std::nan("");
  // In SQLite, NULL sorts before any number, and ABS of NULL is NULL. A row without a size
  // therefore comes first in the nearest query and last in the farthest one, and the searches have
  // to answer the same way.
  struct Seed {
    const char* what;
    std::vector<std::pair<double, int>> rows;  // D (NaN: NULL) and machine, in insertion (id) order
  } seeds[] = {
      {"equal distance below and above", {{4.0, 3}, {6.0, 3}}},
      {"equal distance, above inserted first", {{6.0, 3}, {4.0, 5}}},
      {"one size on several rows", {{5.0, 7}, {5.0, 3}, {3.0, 3}, {5.0, 5}, {8.0, 3}, {8.0, 7}}},
      {"rows without a size", {{none, 5}, {5.0, 3}, {none, 3}, {9.0, 3}}},
      {"only rows without a size", {{none, 7}, {none, 3}}},
      {"a machine that is gone", {{5.0, 99}, {4.5, 3}, {6.0, 99}, {5.5, 3}}},
      {"sums that do not round evenly", {{0.1 + 0.2, 3}, {0.5, 3}, {0.7, 5}, {1e-7, 3}}},
      {"equal extremes", {{2.0, 3}, {8.0, 5}, {2.0, 7}, {8.0, 3}}},
      {"no row", {}},
  };
  // Several sizes lie midway between rows: 5.0 between 4 and 6, 4.0 between 3 and 5, 5.25 between
  // 5.0 and 5.5. 5.0000004 rounds to 5.0 and 1e-7 to 0, while 0.0 and 100.0 cover the ends.
  const double sizes[] = {0.0, 1e-7, 0.3, 0.4, 0.6, 2.0, 4.0, 4.9, 5.0, 5.0000004, 5.2, 5.25, 6.0, 7.4, 100.0};
  // The sorting queries as the searches ran them, every column included: the columns decide which index
  // the query reads, and so the order in which it meets rows of an equal distance.
  const std::string mill =
      "SELECT MillOperationCost.id, General.id, Material.id, MillOperationCost.id_stock_type, Machine.id, "
      "General.Name, Material.Name, Machine.Name, MillOperationCost.tool_type, MillOperationCost.surface_finish, "
      "MillOperationCost.D, MillOperationCost.Fr, MillOperationCost.S, MillOperationCost.depth, MillOperationCost.r, "
      "MillOperationCost.tool_engagement_ratio FROM (Material JOIN Machine) JOIN MillOperationCost ON "
      "(MillOperationCost.id_material = Material.id AND MillOperationCost.id_operation = Machine.id), Specific, "
      "General WHERE (Material.specific_id = Specific.id AND Specific.general_id = General.id)  AND Material.id = "
      "@material_id  AND MillOperationCost.Tool_Type = @tool_type  AND MillOperationCost.Surface_Finish = "
      "@surface_finish ";
  // Unlike the mill query it takes the machine id from the cost row and has no finish condition.
  // The machine still has to exist, because of the join.
  const std::string drill =
      "SELECT DrillOperationCost.id, General.id, Material.id, DrillOperationCost.id_stock_type, "
      "DrillOperationCost.id_operation, General.Name, Material.Name, Machine.Name, DrillOperationCost.Tool_Type, "
      "DrillOperationCost.D, DrillOperationCost.Fr, DrillOperationCost.S FROM (Material JOIN Machine) JOIN "
      "DrillOperationCost ON (DrillOperationCost.id_material = Material.id AND DrillOperationCost.id_operation = "
      "Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND Specific.general_id = "
      "General.id)  AND Material.id = @material_id  AND DrillOperationCost.Tool_Type = @tool_type ";
  // Pairs a sorting query with the search that must match it. Both answer a row id and not a size,
  // since rows of equal size can only be told apart by id.
  struct Query {
    const char* what;
    std::string sql;
    std::function<std::optional<int>(MachiningTemplateInterface&, double)> search;
  } queries[] = {
      {"mill nearest",
       mill + " ORDER BY ABS(MillOperationCost.D - @size) LIMIT 1  ;",
       [](auto& on, double x) {
         auto r = on.FindMillCostNearestDiameter(1, 1, 1, x, true);
         return r ? std::optional<int>(r->id) : std::nullopt;
       }},
      {"mill farthest",
       mill + " ORDER BY ABS(MillOperationCost.D - @size) DESC LIMIT 1 ;",
       [](auto& on, double x) {
         auto r = on.FindMillCostNearestDiameter(1, 1, 1, x, false);
         return r ? std::optional<int>(r->id) : std::nullopt;
       }},
      {"drill nearest", drill + " ORDER BY ABS(DrillOperationCost.D - @size) LIMIT 1  ;",
       [](auto& on, double x) {
         auto r = on.FindDrillCostNearestDiameter(1, 1, x);
         return r ? std::optional<int>(r->id) : std::nullopt;
       }},
  };
  // Runs on db, so it sees the same rows as the searches. An empty result means that no row
  // matched.
  auto sortingQuery = [&](const std::string& sql, double x) -> std::optional<int> {
    sqlite3_stmt* q = nullptr;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to return
    // one.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr), SQLITE_OK) << sql;
    sqlite3_bind_int(q, sqlite3_bind_parameter_index(q, "@material_id"), 1);
    sqlite3_bind_int(q, sqlite3_bind_parameter_index(q, "@tool_type"), 1);
    // The index is 0 when the statement has no such parameter, which is the case for the drill
    // query.
    if (int at = sqlite3_bind_parameter_index(q, "@surface_finish")) sqlite3_bind_int(q, at, 1);
    // The searches round the size they are given to six decimals. The query must be given the
    // rounded value, or the two would measure from different points.
    sqlite3_bind_double(q, sqlite3_bind_parameter_index(q, "@size"), SixDecimals(x));
    std::optional<int> id;
    if (sqlite3_step(q) == SQLITE_ROW) id = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return id;
  };
  for (const Seed& seed : seeds) {
    // Empties both tables so that the rows of the previous seed cannot take part.
    machiningtest::Exec(db, "DELETE FROM MillOperationCost; DELETE FROM DrillOperationCost;");
    for (const auto& [D, machine] : seed.rows) {
      // The first and fourth inserts are the rows under test. The others differ in finish,
      // material or tool type and are often nearer to the size asked for, so a search that drops
      // one of these conditions gives a different id.
      Mill(db, machine, 1, 1, D);
      Mill(db, machine, 1, 2, D + 0.5);  // another finish
      Mill(db, machine, 1, 1, D, 2);     // another material
      Drill(db, machine, 1, D);
      Drill(db, machine, 2, D + 0.25);  // another tool type
    }
    for (const Query& query : queries) {
      for (double x : sizes) {
        // Two empty optionals compare equal, so seeds that match no row need no case of their own.
        EXPECT_EQ(query.search(t, x), sortingQuery(query.sql, x)) << seed.what << ", " << query.what << ", D " << x;
      }
    }
  }
}

// A hole step without a diameter asks each machine in turn for its row nearest to 0; the seeks must answer
// as the sorting query did, machine by machine: rows at and below 0, equal sizes, rows without a size, a
// machine with no row, and a machine that is gone.
TEST_F(MachiningFinders, NearestToNoDiameterOfMachinesAnswersAsTheSortingQuery) {
  const double none = std::nan("");
  struct Seed {
    const char* what;
    std::vector<std::pair<double, int>> rows;  // D (NaN: NULL) and machine, in insertion (id) order
  } seeds[] = {
      {"equal distance below and above 0", {{0.5, 3}, {-0.5, 3}, {2.0, 5}}},
      {"one size on several rows", {{2.0, 5}, {1.0, 3}, {1.0, 5}, {1.0, 3}}},
      {"rows at 0 and without a size", {{0.0, 3}, {none, 5}, {0.0, 5}, {none, 3}, {3.0, 7}}},
      {"rows of one machine only", {{4.0, 7}, {3.5, 7}}},
      {"a machine that is gone", {{1.0, 99}, {6.0, 5}, {0.25, 99}}},
      {"no row", {}},
  };
  // The lists cover one machine, two orders of the same machines, a machine that does not exist in
  // first place, and no machine at all.
  const std::vector<std::vector<int32_t>> machineLists = {{3}, {5, 3}, {3, 5, 7}, {99, 7, 3}, {7}, {}};
  // The drill query with a machine condition added, so that one run answers for one machine.
  const std::string drill =
      "SELECT DrillOperationCost.id, General.id, Material.id, DrillOperationCost.id_stock_type, "
      "DrillOperationCost.id_operation, General.Name, Material.Name, Machine.Name, DrillOperationCost.Tool_Type, "
      "DrillOperationCost.D, DrillOperationCost.Fr, DrillOperationCost.S FROM (Material JOIN Machine) JOIN "
      "DrillOperationCost ON (DrillOperationCost.id_material = Material.id AND DrillOperationCost.id_operation = "
      "Machine.id), Specific, General WHERE (Material.specific_id = Specific.id AND Specific.general_id = "
      "General.id)  AND Material.id = @material_id  AND DrillOperationCost.Tool_Type = @tool_type  AND "
      "DrillOperationCost.id_operation = @machine_id  ORDER BY ABS(DrillOperationCost.D - @size) LIMIT 1  ;";
  // Takes the machines in list order and stops at the first with a row, even if a later one is
  // nearer to 0. In the first seed, [5, 3] gives 2.0 on machine 5, not the 0.5 on machine 3.
  auto sortingQuery = [&](const std::vector<int32_t>& machines) -> std::optional<int> {
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, drill.c_str(), -1, &q, nullptr), SQLITE_OK);
    std::optional<int> id;
    for (int32_t machine : machines) {
      // SQLite refuses to bind to a statement that has been stepped and not reset. On the first
      // round the reset has no effect.
      sqlite3_reset(q);
      sqlite3_bind_int(q, sqlite3_bind_parameter_index(q, "@material_id"), 1);
      sqlite3_bind_int(q, sqlite3_bind_parameter_index(q, "@tool_type"), 1);
      sqlite3_bind_int(q, sqlite3_bind_parameter_index(q, "@machine_id"), machine);
      sqlite3_bind_double(q, sqlite3_bind_parameter_index(q, "@size"), 0.0);
      // Column 1 is the class id, so a row counts only if that id is not 0.
      if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 1) != 0) {
        id = sqlite3_column_int(q, 0);
        break;
      }
    }
    sqlite3_finalize(q);
    return id;
  };
  for (const Seed& seed : seeds) {
    machiningtest::Exec(db, "DELETE FROM DrillOperationCost;");
    for (const auto& [D, machine] : seed.rows) {
      Drill(db, machine, 1, D);
      // A quarter less is nearer to 0 for the seeded sizes above 0, so ignoring the tool type
      // would usually choose this row.
      Drill(db, machine, 2, D - 0.25);  // another tool type
      Drill(db, machine, 1, D + 0.25, 2);  // another material
    }
    for (const std::vector<int32_t>& machines : machineLists) {
      // A D of 0 turns the range search into one for the row nearest to 0. With rows at 0.5 and
      // -0.5 that is a tie, which the seek has to settle as the sorting query does.
      std::unique_ptr<mvmDrillMachineCostInfo> row = t.FindDrillCostInDiameterRange(1, 1, 0.0, machines);
      const std::optional<int> found = row ? std::optional<int>(row->id) : std::nullopt;
      EXPECT_EQ(found, sortingQuery(machines)) << seed.what << ", " << machines.size() << " machines";
    }
  }
}

}  // namespace
}  // namespace Weldment
