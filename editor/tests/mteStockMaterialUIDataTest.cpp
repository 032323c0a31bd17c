// The stock-material record: when two records name the same stock material, the order by class, and the
// attribute that carries a record on a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mteStockMaterialUIData.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteStockMaterialUIDataTestFile {

using namespace Weldment;

namespace {

// Builds a record of stock kind 2. Fields that are not set here keep the defaults of a fresh
// record, such as a cost of -1 and a stock id of 0.
mteStockMaterialUIData Plate(const char16_t* cls, const char16_t* material, const char16_t* user, double thickness) {
  mteStockMaterialUIData r;
  r.className = cls;
  r.materialName = material;
  r.userName = user;
  r.stockKind = 2;
  r.thickness = thickness;
  return r;
}

}  // namespace

TEST(mteStockMaterialUIData, IsSameStockMaterial) {
  auto manager = std::make_shared<mtetest::FakeMaterialManager>();
  // The key is the internal name and the value the display name. A record that says "steel_cls"
  // can therefore match one that says "Steel", but only while this manager is installed.
  manager->classNames["steel_cls"] = u"Steel";
  manager->materialNames["s235_mat"] = u"S235";
  mtetest::ServicesScope services({nullptr, manager, nullptr, nullptr});
  const mteStockMaterialUIData a = Plate(u"Steel", u"S235", u"Plate A", 5);
  const mteStockMaterialUIData named = Plate(u"Steel", u"S235", u"S235", 5);
  // Takes the record by value, so the change hits a copy and the shared record a stays as it is
  // for the other cases.
  auto with = [](mteStockMaterialUIData r, void (*change)(mteStockMaterialUIData&)) {
    change(r);
    return r;
  };
  // In the second case the user names "S235" and "Plate B" differ, yet the records match: "S235"
  // is the display name of the other record's material s235_mat. The fourth case shows that
  // thickness is compared without a tolerance, since 5 and 5.0000001 already count as different.
  const struct {
    const char* scenario;
    mteStockMaterialUIData first, second;
    bool same;
  } cases[] = {
      {"cost and stock id differ", a,
       with(Plate(u"steel_cls", u"s235_mat", u"Plate A", 5),
            [](mteStockMaterialUIData& b) { b.cost = 12, b.stockId = 9; }),
       true},
      {"user name is the other's material display name", named, Plate(u"steel_cls", u"s235_mat", u"Plate B", 5), true},
      {"another user name", a, Plate(u"Steel", u"S235", u"Plate B", 5), false},
      {"thickness differs", a, Plate(u"Steel", u"S235", u"Plate A", 5.0000001), false},
      {"another stock kind", a, with(a, [](mteStockMaterialUIData& b) { b.stockKind = 1; }), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.first.IsSameStockMaterial(c.second), c.same) << c.scenario;
  // The table compares thicknesses for kind 2 only. Here both records are kind 1 and differ in
  // nothing but 5 against 6.
  mteStockMaterialUIData blockA = a, blockB = a;
  blockA.stockKind = blockB.stockKind = 1;
  blockB.thickness = 6;
  EXPECT_FALSE(blockA.IsSameStockMaterial(blockB)) << "thickness counts for every kind";
}

TEST(mteStockMaterialUIData, IsLessByClassComparesCaseSensitively) {
  // The records differ only in class name and start in the wrong order. Upper case letters have
  // lower code units than lower case ones, so "Steel" must come before "steel".
  std::vector<mteStockMaterialUIData> records{Plate(u"steel", u"x", u"x", 1), Plate(u"Steel", u"x", u"x", 1),
                                              Plate(u"Aluminium", u"x", u"x", 1)};
  std::sort(records.begin(), records.end(),
            [](const mteStockMaterialUIData& a, const mteStockMaterialUIData& b) { return a.IsLessByClass(b); });
  EXPECT_EQ(records[0].className, CString(u"Aluminium"));
  EXPECT_EQ(records[1].className, CString(u"Steel"));
  EXPECT_EQ(records[2].className, CString(u"steel"));
}

TEST(mteStockMaterialUIUserAtt, DefaultsAndCloneCarryTheRecord) {
  // Taken first so that the checks count only the attributes made here, whatever else is alive in
  // the process.
  const int before = mteCellAttribute::LiveCount();
  {
    // A fresh record has 0 for its two ids but -1 for kind, thickness, cost, mv_id.
    const mteStockMaterialUIData fresh;
    EXPECT_EQ(fresh.stockTypeId, 0);
    EXPECT_EQ(fresh.stockKind, -1);
    EXPECT_EQ(fresh.stockId, 0);
    EXPECT_EQ(fresh.GetThickness(), -1.0);
    EXPECT_EQ(fresh.GetCost(), -1.0);
    EXPECT_EQ(fresh.mv_id, -1);
    mteStockMaterialUIData record = Plate(u"Steel", u"S235", u"Plate", 4);
    record.SetCost(7.5);
    record.SetLastValue(3);
    record.text2 = u"t";
    mteStockMaterialUIUserAtt att(record);
    // Clone hands over a new object that the caller must delete, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<CGXAbstractUserAttribute> clone(att.Clone());
    // The cast proves that the clone keeps the derived type; a clone of the base class alone would
    // lose the record.
    const auto* copy = dynamic_cast<const mteStockMaterialUIUserAtt*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetData().GetCost(), 7.5);
    EXPECT_EQ(copy->GetData().lastValue, 3);
    EXPECT_EQ(copy->GetData().text2, CString(u"t"));
    EXPECT_EQ(copy->GetData().className, CString(u"Steel"));
    // The two are att and its clone. The plain records above are not attributes and do not count.
    EXPECT_EQ(mteCellAttribute::LiveCount() - before, 2);
  }
  // Both attributes were destroyed at the end of the block, so the count must be back where it
  // began.
  EXPECT_EQ(mteCellAttribute::LiveCount(), before);
}

}  // namespace mteStockMaterialUIDataTestFile
