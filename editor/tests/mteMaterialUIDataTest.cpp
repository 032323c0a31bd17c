// The material row records: the comparison the pages use to find a row's stored record, and the
// attributes that carry records and ids in the grids' cells.
#include <gtest/gtest.h>

#include "mteAttributeIds.h"
#include "mteMaterialUIData.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMaterialUIDataTestFile {

using namespace Weldment;

namespace {

// Only the three names are set and the other members keep their defaults, so two records built
// here can differ in nothing but their names.
mteMaterialUIData Record(const char16_t* cls, const char16_t* material, const char16_t* user) {
  mteMaterialUIData r;
  r.className = cls;
  r.materialName = material;
  r.userName = user;
  return r;
}

// The template holds the manager's internal names; the grid shows display names.
std::shared_ptr<mtetest::FakeMaterialManager> Manager() {
  auto manager = std::make_shared<mtetest::FakeMaterialManager>();
  // Only steel_cls and s235_mat have a display name here. Iron, GG25 and S355 have none, which the
  // cases with unknown names rely on.
  manager->classNames["steel_cls"] = u"Steel";
  manager->materialNames["s235_mat"] = u"S235";
  return manager;
}

TEST(IsSameMaterial, ComparesWithDisplayNamesIgnoringCase) {
  // The comparison takes nothing but the two records, so it reaches the manager through these
  // services. The scope therefore has to live until the last comparison of the test.
  mtetest::ServicesScope services({nullptr, Manager(), nullptr, nullptr});
  // In the first case steel_cls and s235_mat turn into Steel and S235, which equal STEEL and s235
  // without regard to case. The user names S235 and Other differ, yet the result is true because
  // the first one merely repeats its material. In the last case "mine" is a name of its own, so it
  // has to match "yours" and does not.
  const struct {
    const char* scenario;
    mteMaterialUIData a, b;
    bool same;
  } cases[] = {
      {"display names, user name is the material", Record(u"STEEL", u"s235", u"S235"),
       Record(u"steel_cls", u"s235_mat", u"Other"), true},
      {"user names equal ignoring case", Record(u"Steel", u"S235", u"cast a"), Record(u"Steel", u"S235", u"Cast A"),
       true},
      {"unknown names compare as they are", Record(u"Iron", u"GG25", u"GG25"), Record(u"iron", u"gg25", u""), true},
      {"another class", Record(u"Iron", u"S235", u"x"), Record(u"steel_cls", u"s235_mat", u"x"), false},
      {"another material", Record(u"Steel", u"S355", u"x"), Record(u"steel_cls", u"s235_mat", u"x"), false},
      {"another user name", Record(u"Steel", u"S235", u"mine"), Record(u"steel_cls", u"s235_mat", u"yours"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameMaterial(c.a, c.b), c.same) << c.scenario;
}

TEST(IsSameAdditiveMaterial, NeedsTheSameCoolingTime) {
  mtetest::ServicesScope services({nullptr, Manager(), nullptr, nullptr});
  mteAdditiveMaterialUIData a;
  // Assigning through the base reference replaces the name part only. The additive members stay as
  // they were, so the cooling time has to be set separately.
  static_cast<mteMaterialUIData&>(a) = Record(u"Steel", u"S235", u"S235");
  a.coolingTime = 2.5;
  mteAdditiveMaterialUIData b = a;
  EXPECT_TRUE(IsSameAdditiveMaterial(a, b));
  // A difference of 0.0000001 must already separate the records: the cooling time is compared
  // without a tolerance.
  b.coolingTime = 2.5000001;
  EXPECT_FALSE(IsSameAdditiveMaterial(a, b)) << "only the cooling time differs";
  // Starts again from an equal record, so that the material is the only difference in the last
  // check.
  b = a;
  b.materialName = u"S355";
  EXPECT_FALSE(IsSameAdditiveMaterial(a, b));
}

TEST(IsSameStructuralMaterial, ComparesTheBarIgnoringCaseButLengthsExactly) {
  mtetest::ServicesScope services({nullptr, Manager(), nullptr, nullptr});
  mteStructuralMaterialUIData a;
  static_cast<mteMaterialUIData&>(a) = Record(u"Steel", u"S235", u"S235");
  a.standard = u"DIN";
  a.shape = u"HEA";
  a.size = u"100";
  a.structuralStockType = 1;
  a.unitLength = 6000;
  const struct {
    const char* scenario;
    // The lambdas capture nothing and so convert to plain function pointers. Each one names the
    // single change that its case is about.
    void (*change)(mteStructuralMaterialUIData&);
    bool same;
  } cases[] = {
      {"the same bar", [](mteStructuralMaterialUIData&) {}, true},
      {"standard in another case", [](mteStructuralMaterialUIData& b) { b.standard = u"din"; }, true},
      {"profile and size in another case", [](mteStructuralMaterialUIData& b) { b.shape = u"hea"; }, true},
      {"cost and stock type differ", [](mteStructuralMaterialUIData& b) { b.cost = 9; b.stockType = 4; }, true},
      {"another standard", [](mteStructuralMaterialUIData& b) { b.standard = u"EN"; }, false},
      {"another size", [](mteStructuralMaterialUIData& b) { b.size = u"120"; }, false},
      {"another structural stock type", [](mteStructuralMaterialUIData& b) { b.structuralStockType = 2; }, false},
      {"a unit length a hair longer", [](mteStructuralMaterialUIData& b) { b.unitLength = 6000.0000001; }, false},
      {"another material", [](mteStructuralMaterialUIData& b) { b.materialName = u"S355"; }, false},
  };
  for (const auto& c : cases) {
    // Every case changes a fresh copy of the bar, so no change carries over into the next case.
    mteStructuralMaterialUIData b = a;
    c.change(b);
    EXPECT_EQ(IsSameStructuralMaterial(a, b), c.same) << c.scenario;
  }
}

TEST(mteCastingUIUserAtt, DefaultsClonesAndLeavesNoneAlive) {
  const mteMaterialStockUIData blank;
  EXPECT_EQ(blank.mv_id, -1);
  EXPECT_EQ(blank.density, -1.0);
  EXPECT_EQ(blank.cost, -1.0);
  const mteAdditiveMaterialUIData additive;
  EXPECT_EQ(additive.coolingTime, 0.0);
  EXPECT_EQ(additive.cost, -1.0);

  // The count is compared with its value at this point, not with zero, because other tests in the
  // same process may hold attributes. The inner block ends the record, the style and its copy
  // before the second reading.
  const int before = mteCellAttribute::LiveCount();
  {
    mteMaterialStockUIData record;
    record.id_material = 12;
    record.userName = u"GG25 shop";
    record.cost = 3.5;
    CGXStyle style;
    // Nothing here deletes the new attributes. The final count holds only if the style and its
    // copy free what they carry.
    style.SetUserAttributePtr(mteAttCastingMaterialUI, new mteCastingUIUserAtt(record));
    style.SetUserAttributePtr(mteAttCastingUserNameId, new mteCastingIserNameIdAtt(12));
    // The lookups below go through the copy, so they show that the attributes survive copying a
    // style.
    const CGXStyle copy(style);
    const auto* att = mteFindAttribute<mteCastingUIUserAtt>(copy, mteAttCastingMaterialUI);
    ASSERT_NE(att, nullptr);
    EXPECT_EQ(att->GetRecord().userName, CString(u"GG25 shop"));
    EXPECT_EQ(att->GetRecord().cost, 3.5);
    const auto* id = mteFindAttribute<mteCastingIserNameIdAtt>(copy, mteAttCastingUserNameId);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetId(), 12);
    // The id alone is not enough: this id does hold an attribute, but of the casting class, and
    // asking for the plastic class gives null.
    EXPECT_EQ(mteFindAttribute<mtePlasticUIUserAtt>(copy, mteAttCastingMaterialUI), nullptr) << "another class";
  }
  EXPECT_EQ(mteCellAttribute::LiveCount(), before);
}

}  // namespace

}  // namespace mteMaterialUIDataTestFile
