// The editor's cell attributes: clones are distinct objects with equal fields, a wrong class under an id
// yields nothing, and a grid leaves no attribute alive behind it.
#include <gtest/gtest.h>

#include <memory>

#include "GridBaseFixture.h"
#include "mteAttributeIds.h"
#include "mteCellAttributes.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCellAttributesTestFile {

using namespace Weldment;

TEST(mteMaterialGridKeyAtt, CloneKeepsAllSevenFields) {
  mvcMaterialFullInfo record;
  record.id = 7;
  record.name = u"Χάλυβας S235";
  record.specific_name = u"鋼 SS400";
  record.mv_id = 42;
  record.density = 7.85e-6;
  record.general_name = u"Steel";
  record.material_db_name = u"metals.mrvmdb";
  const mteMaterialGridKeyAtt original(record);
  // Clone hands back a new object that the caller must free, so the unique_ptr takes it at once.
  // The cast below proves that the clone has the same class and was not cut down to a base.
  std::unique_ptr<CGXAbstractUserAttribute> clone(original.Clone());
  auto* copy = dynamic_cast<mteMaterialGridKeyAtt*>(clone.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &original);
  const mvcMaterialFullInfo& c = copy->GetData();
  EXPECT_EQ(c.id, 7);
  EXPECT_EQ(c.name, record.name);
  EXPECT_EQ(c.specific_name, record.specific_name);
  EXPECT_EQ(c.mv_id, 42);
  // Exact comparison is right here: the double is copied, not computed, so no rounding can creep
  // in.
  EXPECT_EQ(c.density, record.density);
  EXPECT_EQ(c.general_name, record.general_name);
  EXPECT_EQ(c.material_db_name, record.material_db_name);
}

TEST(mteCellAttribute, ClonesCarryTheirValues) {
  mvcOperationCostKey key{1, 2, 3};
  mvcStockTypeInfo stock{4, 1.5, 2.5};
  const mteCostingOperationCostKeyAtt operation(key, 9);
  const mteMaterialCostKeyAtt materialCost(stock, 8);
  // The two halves of the value differ and are both non-zero, so a copy that went through 32 bits
  // would show.
  const mteLibFeatureMaingGridKeyAtt feature(0x1122334455667788ull, 6);
  const mteDoubleCellAtt number(0.123456789);
  const mteStockMaterialIserNameIdAtt userName(5);
  std::unique_ptr<CGXAbstractUserAttribute> a(operation.Clone()), b(materialCost.Clone()), c(feature.Clone()),
      d(number.Clone()), e(userName.Clone());
  auto* op = dynamic_cast<mteCostingOperationCostKeyAtt*>(a.get());
  auto* mc = dynamic_cast<mteMaterialCostKeyAtt*>(b.get());
  auto* lf = dynamic_cast<mteLibFeatureMaingGridKeyAtt*>(c.get());
  auto* db = dynamic_cast<mteDoubleCellAtt*>(d.get());
  auto* un = dynamic_cast<mteStockMaterialIserNameIdAtt*>(e.get());
  ASSERT_TRUE(op && mc && lf && db && un);
  // The key is filled in the order 1, 2, 3, with material_id first and operation_id last. The
  // second constructor argument is what GetIdentifier returns.
  EXPECT_EQ(op->GetKey().operation_id, 3);
  EXPECT_EQ(op->GetKey().material_id, 1);
  EXPECT_EQ(op->GetIdentifier(), 9);
  EXPECT_EQ(mc->GetData().thickness_id, 4);
  EXPECT_EQ(mc->GetData().y_dimension, 2.5);
  EXPECT_EQ(mc->GetIdentifier(), 8);
  EXPECT_EQ(lf->GetData(), 0x1122334455667788ull);
  EXPECT_EQ(lf->GetIdentifier(), 6);
  EXPECT_EQ(db->GetNumber(), 0.123456789);
  EXPECT_EQ(un->GetId(), 5);
}

TEST(mteGridIdDBAttribute, StoredReadAndCountedThroughAGrid) {
  // The copied styles, the grid and its window all live in the block below, so the count has to
  // return to this value once the block closes.
  const int before = mteCellAttribute::LiveCount();
  {
    gridbase::Environment env;
    gridbase::GridWindow window(env.module);
    window.Fill();
    auto& grid = window.grid;
    int id = 0;
    ASSERT_TRUE(grid.GetCellDBId(2, 0, id));
    EXPECT_EQ(id, 12);
    // A kit copy of the cell's style copies the attribute: same id, another object.
    CGXStyle first, second;
    grid.GetStyleRowCol(2, 0, first, gxCopy);
    grid.GetStyleRowCol(2, 0, second, gxCopy);
    const auto* a = mteFindAttribute<mteGridIdDBAttribute>(first, 141);
    const auto* b = mteFindAttribute<mteGridIdDBAttribute>(second, 141);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetId(), b->GetId());
    // No attribute under 141, or one of another class there: no id.
    EXPECT_FALSE(grid.GetCellDBId(2, 1, id));
    // The attribute goes to the grid by plain pointer and is not deleted here; the final count
    // shows that the grid frees it. Its class is not the one GetCellDBId looks for under 141, so
    // the lookup fails although an attribute is present.
    grid.SetCellAttribute(3, 0, 141, new mteDoubleCellAtt(3.5));
    // A marker value: the check below shows that a failed lookup leaves the output parameter
    // untouched.
    id = -1;
    EXPECT_FALSE(grid.GetCellDBId(3, 0, id));
    EXPECT_EQ(id, -1);
    // This id is kept under another attribute number, so the lookup must name that number as well;
    // without the last argument it searches under 141.
    grid.SetCellDBId(1, 0, mteAttWeldBeadUI, 99);
    EXPECT_TRUE(grid.GetCellDBId(1, 0, id, mteAttWeldBeadUI));
    EXPECT_EQ(id, 99);
    EXPECT_GT(mteCellAttribute::LiveCount(), before);
    window.page.DestroyWindow();
  }
  EXPECT_EQ(mteCellAttribute::LiveCount(), before) << "the grid freed every attribute it held";
}

TEST(mteAttributeName, NamesOfTheIds) {
  EXPECT_EQ(CString(mteAttributeName(141)), CString(u"mteCellUserAttribute"));
  EXPECT_EQ(CString(mteAttributeName(194)), CString(u"mteWeldBeadUIUserAtt"));
  EXPECT_EQ(CString(mteAttributeName(1)), CString());
  // Pins the size of the list, so adding a record key attribute requires a change here as well.
  EXPECT_EQ(std::size(mteRecordKeyAttributes), 11u);
}

}  // namespace mteCellAttributesTestFile
