// The base of the sheet-metal template's pages: the template and a copy of its general record, the number
// format handed to the page's grids, the text tables of operation types and cost bases, the material
// filter combo fillers, and the validators of name and number cells.
#pragma once

#include <map>
#include <set>

#include "SheetMetalTemplateInterface.h"
#include "mvcTemplateInfo.h"
#include "pages/mtePageTexts.h"
#include "pages/mteTabBase.h"

namespace Weldment {

namespace SheetMetal {
class CutTab;
}

class mteCostingTab : public mteTabBase {
  DECLARE_DYNAMIC(mteCostingTab)

 public:
  mteCostingTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteCostingTab() override;

  // --- Its own hooks, after the base's ---
  // 1: the row's name cell was and stays empty (the edit is dropped silently); 0: a name was typed (an
  // empty number cell beside it gets "0.00"); 2: a stored name was cleared.
  virtual int ValidateCellText(mteGridBase* pGrid, ROWCOL row, ROWCOL col);
  // 0 accepted (an accepted number is written back with 4 decimals); 3 the row has no key yet (message
  // 4100, the key cell made current); 4 not a number (message 4099).
  virtual int ValidateNumberCell(mteGridBase* pGrid, ROWCOL row, ROWCOL col);

  void SetTemplate(SheetMetalTemplateInterface* pTemplate) { m_pTemplate = pTemplate; }
  SheetMetalTemplateInterface* GetTemplate() const { return m_pTemplate; }
  // Keeps the record and hands its number format to every grid of the grid list.
  void ApplyGeneralSettings(const mvcTemplateInfo& info);
  const mvcTemplateInfo& GetGeneralSettings() const { return m_info; }
  // "," when the record's delimiter is 1, else ".".
  CString GetDecimalSeparator() const;
  // The template's units, read afresh; 0 without a template.
  int GetUnits();
  // The template's default cut, hem and bend operation ids.
  void GetDefaultOperationIds(std::set<int>& ids);

  // --- Text tables ---
  void InitOperationTypeTexts();
  void InitOperationTypeIds();
  void InitCostBasisTexts();
  void InitCostBasisIds();
  CString LookupTextById(int id) const;
  int LookupIdByText(const CString& text) const;
  CString LookupCostBasisText(int id) const;
  int LookupCostBasisId(const CString& text) const;
  CString GetCustomOperationFlagText(int flag) const;
  BOOL IsFlagSetText(const CString& text) const;
  // The cost unit of a custom-operation type: currency per the type's quantity unit.
  CString GetOperationTypeUnitText(int operationType) const;

  // --- Filter combo fillers ---
  void FillMaterialClassCombo(mteFilterCombobox* pCombo);
  void FillMaterialCombo(int classId, mteFilterCombobox* pCombo);
  void FillMaterialComboFor(mteFilterCombobox* pCombo, mteFilterCombobox* pClassCombo);
  static DWORD_PTR GetComboSelectedData(mteFilterCombobox* pCombo);
  // The grid's parent window when it is the cut page, else none.
  static SheetMetal::CutTab* GetParentCutTab(const CWnd* pGrid);

 protected:
  SheetMetalTemplateInterface* m_pTemplate;
  mvcTemplateInfo m_info;
  std::map<int, CString> m_operationTypeTexts;
  std::map<CString, int> m_operationTypeIds;
  std::map<int, CString> m_costBasisTexts;
  std::map<CString, int> m_costBasisIds;
};

}  // namespace Weldment
