// The structure catalogue of the rule pages: the shared structures, the look-ups (and their misses), the
// exclusive structures 2, 15 and 19 in the offered list, the current rule, and the structure combo.
#include <gtest/gtest.h>

#include <algorithm>

#include "mteRuleTestSupport.h"
#include "mvuTextHelpers.h"
#include "rules/mteRuleCatalogue.h"
#include "ui/ctl/CComboBox.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleCatalogueTestFile {

using Weldment::mteRuleCatalogue;
using Weldment::mteRuleRecord;
using Weldment::mvcRuleStructureInfo;

namespace mteRuleCatalogueTestFile {

// The machining page's catalogue: entry 0, the shared structures and the machining ones, sorted.
void BuildMachiningCatalogue(mteRuleCatalogue& c) {
  // The list is a reference into c, so the helper fills the catalogue in place and returns
  // nothing. Clearing it first lets a second call start again without doubled entries.
  std::vector<mteRuleRecord>& list = c.GetCatalogue();
  list.clear();
  list.push_back(c.MakeNoStructureEntry());
  c.AddCustomOperationStructures(list);
  c.AddCostValueStructures(list);
  c.AddCostStructures(list);
  c.AddPercentageStructures(list);
  // Each row gives the structure number, its category, the id of its text, and its parameters as
  // pairs of name and type digit. Structure 9, for example, takes one parameter of type 2 and two
  // of type 4.
  const struct {
    int32_t structure;
    int32_t category;
    UINT text;
    std::vector<std::pair<CString, int32_t>> parameters;
  } own[] = {
      {3, 2, 4420, {{u"Drill Value", 2}, {u"Tool case", 4}}},
      {4, 2, 4421, {{u"Mill Value", 2}, {u"Tool case", 4}}},
      {6, 2, 4423, {{u"Finishing Value", 2}, {u"Tool case", 4}}},
      {7, 1, 4424, {{u"Hole Diameter", 2}}},
      {8, 1, 4425,
       {{u"X1 Offset", 2}, {u"X2 Offset", 4}, {u"Y1 Offset", 4}, {u"Y2 Offset", 4}, {u"Z1 Offset", 4}, {u"Z2 Offset", 4}}},
      {9, 1, 4500, {{u"Diameter", 2}, {u"NegativeLength", 4}, {u"PositiveLength", 4}}},
      {10, 1, 4502, {{u"Plate Thickness", 4}}},
      {22, 2, 4551, {{u"Operation", 4}, {u"Tolerance Value", 2}}},
      {23, 1, 4549, {{u"Dimension Value", 2}}},
      {24, 2, 4579, {{u"Tolerance1", 2}, {u"Tolerance2", 2}, {u"Operation", 4}}},
  };
  // MakeStructureEntry is given no category, and its entries count as category 2. The rows of
  // category 1 therefore get both the number and the category text replaced; changing one without
  // the other would leave the two in disagreement.
  for (const auto& entry : own) {
    mteRuleRecord record = c.MakeStructureEntry(entry.structure, entry.text, entry.parameters);
    if (entry.category == 1) {
      record.category = 1;
      record.categoryText = mvuLoadString(c.GetRuleResources(), 4416);
    }
    list.push_back(record);
  }
  // The machining rows were appended behind the shared ones, so the sort moves 3 to 10 between 2
  // and 12. The offered list is assigned afterwards to take over this order, and as a separate
  // vector it can lose or gain entries without touching the catalogue.
  mteRuleCatalogue::SortByStructure(list);
  c.GetOfferedStructures() = list;
}

// The numbers come back in list order, so a comparison checks the position of an entry as well as
// its presence.
std::vector<int32_t> Offered(const mteRuleCatalogue& c) {
  std::vector<int32_t> structures;
  for (const mteRuleRecord& entry : c.GetOfferedStructures()) structures.push_back(entry.structure);
  return structures;
}

// Expected texts come from the same resources that the catalogues here are built with. The tests
// thus pin which text id belongs to which structure and do not depend on the wording.
CString CatalogueText(UINT id) { return mvuLoadString(mteruletest::EditorTexts(), id); }

}  // namespace mteRuleCatalogueTestFile

using namespace mteRuleCatalogueTestFile;

TEST(mteRuleCatalogue, SharedStructuresCarryTheirStoredNamesAndTypes) {
  mteRuleCatalogue c(mteruletest::EditorTexts());
  std::vector<mteRuleRecord> list;
  c.AddCustomOperationStructures(list);
  c.AddCostValueStructures(list);
  c.AddCostStructures(list);
  c.AddPercentageStructures(list);
  std::vector<int32_t> order;
  for (const mteRuleRecord& entry : list) order.push_back(entry.structure);
  // Nothing sorts this list, so it shows the call order with three structures from each Add
  // method: 1, 14, 18, then 2, 15, 19, then 12, 16, 20, then 13, 17, 21.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 14, 18, 2, 15, 19, 12, 16, 20, 13, 17, 21}));

  // The encoded type has one decimal digit per parameter, with the first parameter leading.
  // Structure 2 gives 4424: class and material name are of type 4, the cost value of type 2, and
  // the last choice of type 4 again.
  const struct {
    int32_t structure;
    UINT text;
    const char16_t* names;
    int32_t types;
  } expected[] = {
      {1, 4418, u"Class Name;Material Name;Custom Operation", 444},
      {2, 4419, u"Class Name;Material Name;Cost Value;Total Cost or Material Cost", 4424},
      {16, 4569, u"Weight1;Weight2;Cost Value", 222},
      {18, 4573, u"Lenghth1;Lenghth2;Custom Operation", 224},
      {21, 4562, u"Lenght1;Lenghth2;Percentage Value;Total Cost or Material or Manufacturing Cost", 2224},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.structure);
    auto it = std::find_if(list.begin(), list.end(), [&e](const mteRuleRecord& r) { return r.structure == e.structure; });
    // A structure that is not found ends the test here, before the end iterator would be
    // dereferenced.
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->category, 2);
    EXPECT_EQ(it->categoryText, CatalogueText(4417));
    EXPECT_EQ(it->structureText, CatalogueText(e.text));
    EXPECT_EQ(it->JoinParameterNames(), CString(e.names));
    EXPECT_EQ(it->EncodeParameterType(), e.types);
    EXPECT_TRUE(it->name.IsEmpty());
    EXPECT_EQ(it->parameterValues.size(), 6u) << "every other slot is fresh";
  }
}

TEST(mteRuleCatalogue, LookUpsAndTheirMisses) {
  // The catalogue holds just entry 0 and the cost structures 12, 16 and 20. Misses can therefore
  // be asked for with numbers and texts that are valid in a fuller catalogue, such as category 1
  // or structure 2.
  mteRuleCatalogue c(mteruletest::EditorTexts());
  std::vector<mteRuleRecord>& list = c.GetCatalogue();
  list.push_back(c.MakeNoStructureEntry());
  c.AddCostStructures(list);
  mteRuleCatalogue::SortByStructure(list);

  EXPECT_EQ(c.GetCategoryText(2), CatalogueText(4417));
  EXPECT_EQ(c.GetCategoryText(1), CString()) << "no entry of category 1";
  EXPECT_EQ(c.GetCategoryOfText(CatalogueText(4417)), 2);
  EXPECT_EQ(c.GetCategoryOfText(CatalogueText(4416)), 0) << "a category text no entry carries";
  // MakeLower changes the string in place, hence the copy. The check needs at least one capital
  // letter in text 4417, since otherwise the lowered text would be equal and would be found as
  // category 2.
  CString lower = CatalogueText(4417);
  lower.MakeLower();
  EXPECT_EQ(c.GetCategoryOfText(lower), 0) << "texts are compared with case";
  EXPECT_EQ(c.GetStructureText(16), CatalogueText(4569));
  EXPECT_EQ(c.GetStructureText(0), CatalogueText(4415));
  EXPECT_EQ(c.GetStructureText(99), CString());

  // The name set beforehand shows whether a look-up has written to the record.
  mteRuleRecord found;
  found.name = u"kept";
  c.FindStructureByText(u"no such structure", found);
  EXPECT_EQ(found.name, CString(u"kept")) << "a miss leaves the record alone";
  c.FindStructureByText(CatalogueText(4575), found);
  EXPECT_EQ(found.structure, 20);
  EXPECT_EQ(found.parameterCount, 3);

  // A miss answers a blank record whose structure is 0, the same number as the no-structure entry.
  // The two differ in their text: entry 0 carries text 4415, a miss carries none.
  const mteRuleRecord missing = c.GetStructureEntry(2);
  EXPECT_EQ(missing.structure, 0);
  EXPECT_TRUE(missing.structureText.IsEmpty());
  EXPECT_EQ(missing.parameterCount, 0);
  EXPECT_TRUE(missing.parameterNames.empty());
  EXPECT_EQ(c.GetStructureEntry(12).structureText, CatalogueText(4567));
}

TEST(mteRuleCatalogue, CurrentRuleTakesHeaderAndParameters) {
  mteRuleCatalogue c(mteruletest::EditorTexts());
  c.AddCostValueStructures(c.GetCatalogue());
  mteRuleRecord chosen;
  c.FindStructureByText(CatalogueText(4571), chosen);
  chosen.name = u"Heavy parts";
  c.GetCurrentRule().parameterRowId = 8;
  // A rule is taken over in three steps: the header, a reset of the parameter slots, then the
  // parameters of the chosen entry. The checks below read the result of all three.
  c.SetCurrentRuleHeader(chosen);
  c.GetCurrentRule().ResetParameters();
  c.CopyParametersToCurrentRule(chosen);
  const mteRuleRecord& rule = c.GetCurrentRule();
  EXPECT_EQ(rule.name, CString(u"Heavy parts"));
  EXPECT_EQ(rule.structure, 15);
  EXPECT_EQ(rule.parameterCount, 4);
  EXPECT_EQ(rule.JoinParameterNames(), CString(u"Weight1;Weight2;Cost Value;Total Cost or Material Cost"));
  EXPECT_EQ(c.IsCurrentRuleComplete(), 0) << "no values yet";
  // Four of the six slots are filled, as many as the rule has parameters. The two spare slots stay
  // empty and do not keep the rule from being complete.
  for (int i = 0; i < 4; ++i) c.GetCurrentRule().parameterValues[i] = u"1";
  EXPECT_EQ(c.IsCurrentRuleComplete(), 1);
  c.GetCurrentRule().parameterValues[3].Empty();
  EXPECT_EQ(c.IsCurrentRuleComplete(), 0);

  // A current rule read from a damaged row (fewer slots than its count) is incomplete, not a crash.
  c.GetCurrentRule().parameterValues.resize(2);
  EXPECT_EQ(c.IsCurrentRuleComplete(), 0);
  // Copying the parameters again brings the shortened list back to its six slots.
  c.CopyParametersToCurrentRule(chosen);
  EXPECT_EQ(c.GetCurrentRule().parameterValues.size(), 6u);
}

TEST(mteRuleCatalogue, ExclusiveStructuresBlockAndRestoreEachOther) {
  // Blocking keeps the listed structure and takes out the other two of 2, 15 and 19; restoring
  // appends those two in ascending order. Structure 16 is outside this group, so its row expects
  // an unchanged list both times.
  const struct {
    int32_t listed;
    std::vector<int32_t> afterBlock;
    std::vector<int32_t> afterRestore;
  } cases[] = {
      {2, {0, 1, 2, 12, 13, 14, 16, 17, 18, 20, 21}, {0, 1, 2, 12, 13, 14, 16, 17, 18, 20, 21, 15, 19}},
      {15, {0, 1, 12, 13, 14, 15, 16, 17, 18, 20, 21}, {0, 1, 12, 13, 14, 15, 16, 17, 18, 20, 21, 2, 19}},
      {19, {0, 1, 12, 13, 14, 16, 17, 18, 19, 20, 21}, {0, 1, 12, 13, 14, 16, 17, 18, 19, 20, 21, 2, 15}},
      {16, {0, 1, 2, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {0, 1, 2, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    mteRuleCatalogue catalogue(mteruletest::EditorTexts());
    std::vector<mteRuleRecord>& list = catalogue.GetCatalogue();
    list.push_back(catalogue.MakeNoStructureEntry());
    catalogue.AddCustomOperationStructures(list);
    catalogue.AddCostValueStructures(list);
    catalogue.AddCostStructures(list);
    catalogue.AddPercentageStructures(list);
    mteRuleCatalogue::SortByStructure(list);
    // The offered list starts as a full copy of the sorted catalogue, so whatever is absent after
    // the block was taken out by it.
    catalogue.GetOfferedStructures() = list;

    catalogue.BlockExclusiveStructures(c.listed);
    catalogue.BlockExclusiveStructures(c.listed);  // a second rule of the same structure
    EXPECT_EQ(Offered(catalogue), c.afterBlock);

    // One rule with the same structure number is enough to keep the others blocked; no other field
    // of it is set.
    mvcRuleStructureInfo remaining;
    remaining.structure = c.listed;
    catalogue.RestoreExclusiveStructures(c.listed, {remaining});
    EXPECT_EQ(Offered(catalogue), c.afterBlock) << "rules of the structure remain";
    catalogue.RestoreExclusiveStructures(c.listed, {});
    EXPECT_EQ(Offered(catalogue), c.afterRestore) << "restored at the end";
    catalogue.RestoreExclusiveStructures(c.listed, {});
    EXPECT_EQ(Offered(catalogue), c.afterRestore) << "an offered structure is not listed twice";
  }
}

TEST(mteRuleCatalogue, FillStructureComboListsTheOfferedStructuresOfACategory) {
  mteruletest::RuleEnvironment env;
  mtetest::TopWindow top;
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &top.window, 199));
  // This item must be gone after the fill, which shows that the combo is emptied first.
  combo.AddString(u"left over");

  mteRuleCatalogue c(mteruletest::EditorTexts());
  BuildMachiningCatalogue(c);
  // Reads the combo back as pairs of shown text and item data. The item data is the structure
  // number, which ties a selected line to its structure whatever its position.
  auto items = [&combo] {
    std::vector<std::pair<std::string, int>> shown;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      shown.emplace_back(text.ToUtf8(), static_cast<int>(combo.GetItemData(i)));
    }
    return shown;
  };
  c.FillStructureCombo(combo, 1);
  EXPECT_EQ(items(), (std::vector<std::pair<std::string, int>>{{CatalogueText(4415).ToUtf8(), 0},
                                                               {CatalogueText(4424).ToUtf8(), 7},
                                                               {CatalogueText(4425).ToUtf8(), 8},
                                                               {CatalogueText(4500).ToUtf8(), 9},
                                                               {CatalogueText(4502).ToUtf8(), 10},
                                                               {CatalogueText(4549).ToUtf8(), 23}}));
  EXPECT_EQ(combo.GetCurSel(), 0);

  // Category 2 lists entry 0 and the others, in offered order (a restored structure last).
  c.BlockExclusiveStructures(15);
  c.RestoreExclusiveStructures(15, {});
  c.FillStructureCombo(combo, 2);
  std::vector<int> data;
  for (const auto& item : items()) data.push_back(item.second);
  // The second fill replaces the lines of the first, and the structures 7, 8, 9, 10 and 23 are
  // absent because they belong to category 1.
  EXPECT_EQ(data, (std::vector<int>{0, 1, 3, 4, 6, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 24, 2, 19}));
  combo.DestroyWindow();
}

}  // namespace mteRuleCatalogueTestFile
