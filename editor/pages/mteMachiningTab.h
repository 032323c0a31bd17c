// The base of the machining template's pages: the template and a copy of its general record, the number
// format handed to the page's grids, the text tables of operation types, cost bases and stock kinds, and
// the material filter combo fillers (stock materials, body kind 1).
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmTemplateInfo.h"
#include "pages/mteFoldedTextSet.h"
#include "pages/mtePageTexts.h"
#include "pages/mteTabBase.h"

class CComboBox;

namespace Weldment {

class mteFiltersGrid;
class mteGridBase;
class mteFilterBar;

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

  // --- Bodies shared by the operation pages (drill, mill, end cut, ...) ---
  // The page's main grid, the one its filters narrow (null: the page has none).
  virtual mteFiltersGrid* GetMainGrid() { return nullptr; }
  // RebuildFilterLists(1): every filter back on its first entry ("all"), lists and rows reloaded.
  void OnTemplateCreated() override;
  void OnTemplateOpened() override;
  // UpdateRowEditability for the rows 1 to the row before the entry row, drawing locked, then a redraw.
  void UpdateAllRowsEditability() override;
  // The surface-finish filter: cleared, every entry of the finish texts in id order (id as item data),
  // then the remembered choice.
  void RefreshSurfaceFinishFilter(mteFilterCombobox* pCombo);
  // The setup distribution list: emptied, then texts 4031, 4032, 4033 with their codes as item data.
  void FillSetupDistributionCombo(CComboBox* pCombo);
  // The surface-finish texts by id (0 none, 1 turning, 2 milling, 3 drilling: the kind texts).
  const std::map<int, CString>& GetSurfaceFinishTexts() const { return m_kindTexts; }

  // One message naming the template and the row (0: no row) for a failed template call.
  static constexpr UINT kTextTemplateRowError = 33217;
  void ReportTemplateError(const TemplateErrorException& error, ROWCOL row);
  // Runs a page entry point: a TemplateErrorException is reported once (ReportTemplateError) and goes no
  // further. Answers whether the body ran through.
  template <class Body>
  bool RunGuarded(ROWCOL row, Body&& body) {
    try {
      std::forward<Body>(body)();
      return true;
    } catch (const TemplateErrorException& error) {
      ReportTemplateError(error, row);
      return false;
    }
  }

  // A user name typed into a custom material row of the body kind (`ownName`: the row's stored name, which
  // passes). False, with the edit ended and the cell refused, when the template cannot answer or, with text
  // 4312, when another custom material of the material filter's material has it; `keepsRowEdited`: the row
  // stays the edited one after that refusal.
  bool AcceptCustomMaterialName(mteGridBase& grid, ROWCOL row, const CString& name, bool ownName,
                                mteFilterCombobox* materialFilter, int32_t bodyKind, bool keepsRowEdited);

  // The page's one grid on its dialog item and the filter bar over it. `subscribe` runs once the grid is
  // initialized, before its set-up (the combos keep copies of the events taken in SetupGrid);
  // `subscribeFilters` once the bar exists.
  void AttachGridAndFilterBar(mteFiltersGrid& grid, UINT itemId, mteFilterBar& bar, const std::function<void()>& subscribe,
                              const std::function<void()>& subscribeFilters);

  // The class filter of a custom-material page: "no filter", then the template's classes of the body kind by
  // display name, each text once; the remembered choice shown.
  void FillCustomClassFilter(mteFilterCombobox* combo, int32_t bodyKind, const CString& noFilterText);
  // Its material filter: "no filter", then the materials of the body kind in the chosen class, or in every
  // class the class filter lists, by local name, each text once; the remembered choice shown.
  void FillCustomMaterialFilter(mteFilterCombobox* combo, mteFilterCombobox* classes, int32_t bodyKind,
                                const CString& noFilterText);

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
  // The WM_SHOWWINDOW body of the operation pages (they put ON_WM_SHOWWINDOW in their own map): shown,
  // RebuildFilterLists(0) (choices kept, rows reloaded); hidden, the main grid emptied (ResetGrid).
  void OnShowWindow(BOOL bShow, UINT nStatus);
  std::vector<std::pair<int32_t, CString>> StockMaterialsOf(int classId);

  MachiningTemplateInterface* m_pTemplate;
  mvmTemplateInfo m_info;
  std::map<int, CString> m_operationTypeTexts;
  std::map<CString, int> m_operationTypeIds;
  std::map<int, CString> m_costBasisTexts;
  std::map<CString, int> m_costBasisIds;
  std::map<int, CString> m_kindTexts;
  std::map<CString, int> m_kindIds;
  // The texts the custom class and material filters took at their last fill.
  mteFoldedTextSet m_listedClasses;
  mteFoldedTextSet m_listedMaterials;
};

}  // namespace Weldment
