// The structure catalogue, the offered structures and the current rule of a rule page.
#include "mteRuleCatalogue.h"

#include <algorithm>

#include "mvuTextHelpers.h"
#include "ui/ctl/CComboBox.h"

namespace Weldment {

namespace {

using CatalogueParameters = std::vector<std::pair<CString, int32_t>>;

// The shared structures: number, structure text and parameters (names stored byte for byte as existing
// templates and the costing engine have them, misspellings included).
struct CatalogueSharedStructure {
  // The number that rules, the exclusive groups and the sentence renderers use to identify the
  // structure.
  int32_t structure;
  UINT textId;
  // The order is the slot order: the first pair describes slot 0 of a rule's names, types and
  // values. Changing the order would make stored values land under other names.
  CatalogueParameters parameters;
};

// Built once, on the first call, and shared afterwards. Structure 11 has no row here, so
// CatalogueAppendShared cannot supply it.
const std::vector<CatalogueSharedStructure>& CatalogueSharedStructures() {
  static const std::vector<CatalogueSharedStructure> table = {
      {1, 4418, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Custom Operation", 4}}},
      {2, 4419, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {12, 4567, {{u"Class Name", 4}, {u"Material Name", 4}, {u"Cost Value", 2}}},
      {13, 4555,
       {{u"Class Name", 4},
        {u"Material Name", 4},
        {u"Percentage Value", 2},
        {u"Total Cost or Material or Manufacturing Cost", 4}}},
      {14, 4531, {{u"Weight1", 2}, {u"Weight2", 2}, {u"Custom Operation", 4}}},
      {15, 4571, {{u"Weight1", 2}, {u"Weight2", 2}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {16, 4569, {{u"Weight1", 2}, {u"Weight2", 2}, {u"Cost Value", 2}}},
      {17, 4560,
       {{u"Weight1", 2},
        {u"Weight2", 2},
        {u"Percentage Value", 2},
        {u"Total Cost or Material or Manufacturing Cost", 4}}},
      {18, 4573, {{u"Lenghth1", 2}, {u"Lenghth2", 2}, {u"Custom Operation", 4}}},
      {19, 4577, {{u"Lenghth1", 2}, {u"Lenghth2", 2}, {u"Cost Value", 2}, {u"Total Cost or Material Cost", 4}}},
      {20, 4575, {{u"Lenghth1", 2}, {u"Lenghth2", 2}, {u"Cost Value", 2}}},
      {21, 4562,
       {{u"Lenght1", 2},
        {u"Lenghth2", 2},
        {u"Percentage Value", 2},
        {u"Total Cost or Material or Manufacturing Cost", 4}}},
  };
  return table;
}

// The two structures a listed exclusive structure blocks, in the order they come back.
bool CatalogueExclusivePartners(int32_t structure, int32_t& first, int32_t& second) {
  // Structures 2, 15 and 19 form one group in which each blocks the other two. For any other
  // number the result is false and the two outputs are not touched.
  switch (structure) {
    case 2: first = 15; second = 19; return true;
    case 15: first = 2; second = 19; return true;
    case 19: first = 2; second = 15; return true;
    default: return false;
  }
}

}  // namespace

mteRuleCatalogue::mteRuleCatalogue(HINSTANCE hRuleResources) : m_hRuleResources(hRuleResources) {}

mteRuleCatalogue::~mteRuleCatalogue() = default;

// Only the text is set, so structure and category keep the defaults of a new record.
mteRuleRecord mteRuleCatalogue::MakeNoStructureEntry() const {
  mteRuleRecord entry;
  entry.structureText = mvuLoadString(m_hRuleResources, kRuleNoStructureText);
  return entry;
}

// Builds an entry with names and types but no values of its own. The category is always 2, with
// its matching text, whatever the structure.
mteRuleRecord mteRuleCatalogue::MakeStructureEntry(int32_t structure, UINT structureTextId,
                                                   const std::vector<std::pair<CString, int32_t>>& parameters) const {
  mteRuleRecord entry;
  entry.structure = structure;
  entry.category = 2;
  entry.categoryText = mvuLoadString(m_hRuleResources, kRuleGeneralCategoryText);
  entry.structureText = mvuLoadString(m_hRuleResources, structureTextId);
  // Pairs beyond kMaxParameters are dropped, which keeps the loop below inside the record's
  // arrays.
  entry.parameterCount = std::min<int32_t>(static_cast<int32_t>(parameters.size()), mteRuleRecord::kMaxParameters);
  // Must run before the loop, which writes into the arrays by index.
  entry.ResetParameters();
  for (int32_t i = 0; i < entry.parameterCount; ++i) {
    entry.parameterNames[i] = parameters[i].first;
    entry.parameterTypes[i] = parameters[i].second;
  }
  return entry;
}

namespace {

// Appends in the order of the requested numbers, not in table order. It neither clears the list
// nor looks for duplicates, and a number without a table row adds nothing.
void CatalogueAppendShared(const mteRuleCatalogue& catalogue, std::vector<mteRuleRecord>& list,
                  std::initializer_list<int32_t> structures) {
  for (int32_t structure : structures) {
    for (const CatalogueSharedStructure& shared : CatalogueSharedStructures()) {
      if (shared.structure == structure) {
        list.push_back(catalogue.MakeStructureEntry(shared.structure, shared.textId, shared.parameters));
      }
    }
  }
}

}  // namespace

// The three share the custom operation as their action and differ in the condition: 1 tests class
// and material, 14 a weight range and 18 a length range. The next three methods follow the same
// pattern of conditions.
void mteRuleCatalogue::AddCustomOperationStructures(std::vector<mteRuleRecord>& list) const {
  CatalogueAppendShared(*this, list, {1, 14, 18});
}

void mteRuleCatalogue::AddCostValueStructures(std::vector<mteRuleRecord>& list) const {
  CatalogueAppendShared(*this, list, {2, 15, 19});
}

void mteRuleCatalogue::AddCostStructures(std::vector<mteRuleRecord>& list) const {
  CatalogueAppendShared(*this, list, {12, 16, 20});
}

void mteRuleCatalogue::AddPercentageStructures(std::vector<mteRuleRecord>& list) const {
  CatalogueAppendShared(*this, list, {13, 17, 21});
}

bool mteRuleCatalogue::StructureLess(const mteRuleRecord& a, const mteRuleRecord& b) {
  return a.structure < b.structure;
}

void mteRuleCatalogue::SortByStructure(std::vector<mteRuleRecord>& list) {
  // A stable sort keeps entries with equal numbers in the order they were added. Lists appended as
  // 1, 14, 18 and 2, 15, 19 end up as 1, 2, 14, 15, 18, 19.
  std::stable_sort(list.begin(), list.end(), StructureLess);
}

// The first entry of the category supplies the text, so entries of one category must carry the
// same text. An unknown category gives an empty text.
CString mteRuleCatalogue::GetCategoryText(int32_t category) const {
  for (const mteRuleRecord& entry : m_catalogue) {
    if (entry.category == category) return entry.categoryText;
  }
  return CString();
}

// The comparison is exact, including case. A result of 0 means that no catalogue entry has this
// category text.
int32_t mteRuleCatalogue::GetCategoryOfText(const CString& text) const {
  for (const mteRuleRecord& entry : m_catalogue) {
    if (entry.categoryText == text) return entry.category;
  }
  return 0;
}

CString mteRuleCatalogue::GetStructureText(int32_t structure) const {
  for (const mteRuleRecord& entry : m_catalogue) {
    if (entry.structure == structure) return entry.structureText;
  }
  return CString();
}

// On a match the whole record is replaced, including its name and parameters, so a caller that
// needs the old name must put it back. Without a match the record stays as it was, and nothing
// reports the miss.
void mteRuleCatalogue::FindStructureByText(const CString& text, mteRuleRecord& record) const {
  for (const mteRuleRecord& entry : m_catalogue) {
    if (entry.structureText == text) {
      record = entry;
      return;
    }
  }
}

// An unknown structure gives a default record rather than an error.
mteRuleRecord mteRuleCatalogue::GetStructureEntry(int32_t structure) const {
  for (const mteRuleRecord& entry : m_catalogue) {
    if (entry.structure == structure) return entry;
  }
  return mteRuleRecord();
}

// Leaves the parameters and the parameter row id of the current rule alone. Switching to another
// structure therefore also needs CopyParametersToCurrentRule, or the old slots stay under the new
// header.
void mteRuleCatalogue::SetCurrentRuleHeader(const mteRuleRecord& record) {
  m_currentRule.name = record.name;
  m_currentRule.structure = record.structure;
  m_currentRule.category = record.category;
  m_currentRule.structureText = record.structureText;
  m_currentRule.categoryText = record.categoryText;
}

void mteRuleCatalogue::CopyParametersToCurrentRule(const mteRuleRecord& record) {
  // Copying `parameterCount` slots is only safe into and out of arrays that hold them.
  const int32_t count = std::clamp<int32_t>(record.parameterCount, 0, mteRuleRecord::kMaxParameters);
  m_currentRule.parameterCount = count;
  // The arrays are rebuilt only when one of them is too short. Otherwise slots at or above `count`
  // keep their old content, so readers must stop at parameterCount.
  if (static_cast<int32_t>(m_currentRule.parameterTypes.size()) < count ||
      static_cast<int32_t>(m_currentRule.parameterNames.size()) < count ||
      static_cast<int32_t>(m_currentRule.parameterValues.size()) < count) {
    // Resetting the parameters would lose the row id, so it is saved and put back.
    const int32_t rowId = m_currentRule.parameterRowId;
    m_currentRule.ResetParameters();
    m_currentRule.parameterRowId = rowId;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Each source array is checked by itself, because a record's arrays may be shorter than its
    // parameterCount.
    if (i < static_cast<int32_t>(record.parameterValues.size())) m_currentRule.parameterValues[i] = record.parameterValues[i];
    if (i < static_cast<int32_t>(record.parameterNames.size())) m_currentRule.parameterNames[i] = record.parameterNames[i];
    if (i < static_cast<int32_t>(record.parameterTypes.size())) m_currentRule.parameterTypes[i] = record.parameterTypes[i];
  }
}

// Each counted slot needs both a name and a value. A structure 2 rule has four parameters, so
// three filled values still give 0, and so does a rule with no parameters at all.
int mteRuleCatalogue::IsCurrentRuleComplete() const {
  const mteRuleRecord& rule = m_currentRule;
  if (rule.parameterCount <= 0) return 0;
  for (int32_t i = 0; i < rule.parameterCount; ++i) {
    // A slot the arrays do not hold is as good as empty.
    if (i >= static_cast<int32_t>(rule.parameterNames.size()) || rule.parameterNames[i].IsEmpty()) return 0;
    if (i >= static_cast<int32_t>(rule.parameterValues.size()) || rule.parameterValues[i].IsEmpty()) return 0;
  }
  return 1;
}

// For structure 15 this takes 2 and 19 out of the offered list. A structure outside the exclusive
// group changes nothing.
void mteRuleCatalogue::BlockExclusiveStructures(int32_t structure) {
  int32_t first = 0;
  int32_t second = 0;
  if (!CatalogueExclusivePartners(structure, first, second)) return;
  RemoveOfferedStructure(first);
  RemoveOfferedStructure(second);
}

void mteRuleCatalogue::RemoveOfferedStructure(int32_t structure) {
  const CString text = GetStructureText(structure);
  auto found = std::find_if(m_offered.begin(), m_offered.end(),
                            [&text](const mteRuleRecord& entry) { return entry.structureText == text; });
  // Erases only the first match. The check is needed because erasing at end() is undefined, and a
  // partner may already be gone from the list.
  if (found != m_offered.end()) m_offered.erase(found);
}

void mteRuleCatalogue::RestoreExclusiveStructures(int32_t structure, const std::vector<mvcRuleStructureInfo>& rules) {
  // While the caller still passes at least one rule, the partners stay blocked.
  if (!rules.empty()) return;
  int32_t first = 0;
  int32_t second = 0;
  if (!CatalogueExclusivePartners(structure, first, second)) return;
  // A structure still offered (a template that held two exclusive structures) is not listed twice.
  for (int32_t partner : {first, second}) {
    const CString text = GetStructureText(partner);
    const bool offered = std::any_of(m_offered.begin(), m_offered.end(),
                                     [&text](const mteRuleRecord& entry) { return entry.structureText == text; });
    // Partners go to the end of the list as fresh catalogue entries, and the list is not sorted
    // again here. For 15 that means 2 first, then 19.
    if (!offered) m_offered.push_back(GetStructureEntry(partner));
  }
}

void mteRuleCatalogue::FillStructureCombo(CComboBox& combo, int32_t category) const {
  combo.ResetContent();
  for (const mteRuleRecord& entry : m_offered) {
    // The entry with structure 0 is listed under every category. For the others the category comes
    // from the catalogue entry, not from the offered one.
    if (entry.structure != 0 && GetStructureEntry(entry.structure).category != category) continue;
    const int index = combo.AddString(entry.structureText);
    // The structure number travels as item data, so a choice can be read back without comparing
    // texts. The returned index is used because a sorted box may insert the text elsewhere than at
    // the end, and a negative index means that the text was not added.
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(entry.structure));
  }
  combo.SetCurSel(0);
}

}  // namespace Weldment
