// The base of the machining template's pages: the template and a copy of its general record, the number
// format handed to the page's grids, the text tables of operation types, cost bases and stock kinds, and
// the material filter combo fillers (stock materials, body kind 1).
#pragma once

#include <map>

#include "MachiningTemplateInterface.h"
#include "mvmTemplateInfo.h"
#include "pages/mtePageTexts.h"
#include "pages/mteTabBase.h"

namespace Weldment {

class mteMachiningTab : public mteTabBase {
  DECLARE_DYNAMIC(mteMachiningTab)

 public:
  mteMachiningTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                  HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteMachiningTab() override;

  // --- Its own hooks, after the base's ---
  // Keeps the record, calls OnGeneralSettingsApplied, then hands the number format to every grid.
  virtual void ApplyGeneralSettings(const mvmTemplateInfo& info);
  virtual void OnGeneralSettingsApplied(const mvmTemplateInfo&) {}
  virtual void OnTemplateSet(MachiningTemplateInterface*) {}

  void SetTemplate(MachiningTemplateInterface* pTemplate);
  MachiningTemplateInterface* GetTemplate() const { return m_pTemplate; }
  const mvmTemplateInfo& GetGeneralSettings() const { return m_info; }
  CString GetDecimalSeparator() const;
  // Whether the text, as a 4-decimal number with the page's separator, is the number (within 1e-8).
  bool TextEqualsValue(const CString& text, double number) const;

  // --- Text tables ---
  void InitOperationTypeTexts();
  void InitOperationTypeIds();
  void InitCostBasisTexts();
  void InitCostBasisIds();
  void InitKindTexts();
  void InitKindIds();
  CString LookupTextById(int id) const;
  int LookupIdByText(const CString& text) const;
  CString LookupCostBasisText(int id) const;
  int LookupCostBasisId(const CString& text) const;
  CString GetKindText(int id) const;
  int LookupIdByName(const CString& text) const;
  CString GetCustomOperationFlagText(int flag) const;
  BOOL IsFlagSetText(const CString& text) const;
  CString GetOperationTypeUnitText(int operationType) const;

  // --- Filter combo fillers ---
  void FillMaterialClassCombo(mteFilterCombobox* pCombo);
  void FillMaterialCombo(int classId, mteFilterCombobox* pCombo);
  void FillMaterialComboFor(mteFilterCombobox* pCombo, mteFilterCombobox* pClassCombo);
  static DWORD_PTR GetComboSelectedData(mteFilterCombobox* pCombo);

 protected:
  BOOL OnInitDialog() override;
  std::vector<std::pair<int32_t, CString>> StockMaterialsOf(int classId);

  MachiningTemplateInterface* m_pTemplate;
  mvmTemplateInfo m_info;
  std::map<int, CString> m_operationTypeTexts;
  std::map<CString, int> m_operationTypeIds;
  std::map<int, CString> m_costBasisTexts;
  std::map<CString, int> m_costBasisIds;
  std::map<int, CString> m_kindTexts;
  std::map<CString, int> m_kindIds;
};

}  // namespace Weldment
