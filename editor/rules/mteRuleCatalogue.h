// What both rule pages keep of rules besides the grid: the structure catalogue (one entry per structure
// the page supports, plus entry 0 for "no structure"), the structures offered for new rules, and the rule
// being shown or edited. The rule page base derives from it; the rule dialogs reach the page through it
// (a dialog whose owner is not a rule page stores nothing).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "mteRuleRecord.h"
#include "mvcRuleStructureInfo.h"

class CComboBox;

namespace Weldment {

// Texts of the categories and of the shared structures (language module).
enum mteRuleTextId : UINT {
  kRuleNoStructureText = 4415,
  kRuleMachiningCategoryText = 4416,
  kRuleGeneralCategoryText = 4417,
  kRuleNoCategoryText = 4426,
};

class mteRuleCatalogue {
 public:
  // Structures of which only one may have rules at a time.
  static constexpr int32_t kExclusiveStructures[3] = {2, 15, 19};

  explicit mteRuleCatalogue(HINSTANCE hRuleResources = nullptr);
  virtual ~mteRuleCatalogue();

  // The module the category and structure texts are loaded from.
  void SetRuleResources(HINSTANCE hRuleResources) { m_hRuleResources = hRuleResources; }
  HINSTANCE GetRuleResources() const { return m_hRuleResources; }

  std::vector<mteRuleRecord>& GetCatalogue() { return m_catalogue; }
  const std::vector<mteRuleRecord>& GetCatalogue() const { return m_catalogue; }
  std::vector<mteRuleRecord>& GetOfferedStructures() { return m_offered; }
  const std::vector<mteRuleRecord>& GetOfferedStructures() const { return m_offered; }
  mteRuleRecord& GetCurrentRule() { return m_currentRule; }
  const mteRuleRecord& GetCurrentRule() const { return m_currentRule; }

  // Catalogue entry 0: structure 0, category 0, text 4415, no parameters.
  mteRuleRecord MakeNoStructureEntry() const;
  // A catalogue entry of category 2 (text 4417) with the given names and type digits.
  mteRuleRecord MakeStructureEntry(int32_t structure, UINT structureTextId,
                                   const std::vector<std::pair<CString, int32_t>>& parameters) const;

  // Catalogue builders of the shared structures.
  void AddCustomOperationStructures(std::vector<mteRuleRecord>& list) const;  // 1, 14, 18
  void AddCostValueStructures(std::vector<mteRuleRecord>& list) const;        // 2, 15, 19
  void AddCostStructures(std::vector<mteRuleRecord>& list) const;             // 12, 16, 20
  void AddPercentageStructures(std::vector<mteRuleRecord>& list) const;       // 13, 17, 21

  static bool StructureLess(const mteRuleRecord& a, const mteRuleRecord& b);
  static void SortByStructure(std::vector<mteRuleRecord>& list);

  // Look-ups in the catalogue; a miss gives an empty text, category 0 or a cleared record.
  CString GetCategoryText(int32_t category) const;
  int32_t GetCategoryOfText(const CString& text) const;
  CString GetStructureText(int32_t structure) const;
  // Assigns the first entry whose structure text equals `text` to `record`; a miss leaves it alone.
  void FindStructureByText(const CString& text, mteRuleRecord& record) const;
  mteRuleRecord GetStructureEntry(int32_t structure) const;

  // The current rule.
  void SetCurrentRuleHeader(const mteRuleRecord& record);
  void CopyParametersToCurrentRule(const mteRuleRecord& record);
  int IsCurrentRuleComplete() const;

  // The offered list.
  void BlockExclusiveStructures(int32_t structure);
  void RemoveOfferedStructure(int32_t structure);
  // `rules` are the template's remaining rules of `structure`; only an empty list restores.
  void RestoreExclusiveStructures(int32_t structure, const std::vector<mvcRuleStructureInfo>& rules);
  // Lists the offered structures of `category` (and entry 0) with their numbers as item data.
  void FillStructureCombo(CComboBox& combo, int32_t category) const;

  // What a rule dialog hands its owner page: values entered for a link kind, then the request to store
  // the current rule. The pages override them; here they do nothing.
  virtual void SaveCurrentRule() {}
  virtual void StoreInputValues(int32_t linkKind, const CString& value, const CString& secondValue) {
    (void)linkKind;
    (void)value;
    (void)secondValue;
  }
  virtual CString GetInputValueText(int32_t linkKind) {
    (void)linkKind;
    return CString();
  }
  // The stock allowance dialog stores only for the machining rule page, which answers TRUE.
  virtual BOOL IsMachiningRulePage() const { return FALSE; }

 private:
  HINSTANCE m_hRuleResources;
  std::vector<mteRuleRecord> m_catalogue;
  std::vector<mteRuleRecord> m_offered;
  mteRuleRecord m_currentRule;
};

}  // namespace Weldment
