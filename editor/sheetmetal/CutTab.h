// The cut page of a sheet-metal template: the cut methods (operations of types 1 and 2) in the upper grid,
// with a setup cost or, for templates priced by time, machine and labour rates, a setup time and a setup
// distribution; below a filter bar the cost of cutting per material class, material, thickness and cut
// method, with its unit and an extra cost. A new cost row can only name a combination that has no cost yet
// and whose material has a material cost. Each row keeps the record it was loaded with, so a store writes
// only what the user changed; every user action is one undo step.
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcMachineInfo.h"
#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "SheetMetalCostRows.h"
#include "SheetMetalTemplateFailure.h"
#include "sheetmetal/mteCutOperationGrid.h"
#include "sheetmetal/mteCutOperationTimeGrid.h"
#include "sheetmetal/mteCutsMainGrid.h"
#include "sheetmetal/mteSheetMetalCostTab.h"

class TemplateErrorException;

namespace Weldment::SheetMetal {

class CutTab : public mteSheetMetalCostTab {
  DECLARE_DYNAMIC(CutTab)

 public:
  static constexpr UINT kDialogId = 4007;
  static constexpr UINT kCostGridId = 4007;
  static constexpr UINT kMethodGridId = 4008;
  static constexpr int32_t kCutTypes = 3;
  // The default-operation kind of cuts.
  static constexpr int32_t kDefaultCut = 1;

  CutTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
         HINSTANCE hLibraryResources);
  ~CutTab() override;

  // Raised whenever the page has looked whether the template has a cut method (HasRecords).
  costingDelegateDefine::delegate<void()> CutOperationsChanged;

  UINT GetDialogId() override { return kDialogId; }
  void ApplyFilters() override;
  void ScanRowAttributes() override;

  mteCutsMainGrid& GetCostGrid() { return m_mainGrid; }
  mteCutOperationGrid& GetMethodGrid() { return m_cutMethodGrid; }
  mteCutOperationTimeGrid& GetMethodTimeGrid() { return m_cutMethodTimeGrid; }
  int GetInputMethod() const { return m_inputMethod; }
  // The cut-method filter as applied: operation id (0 = every method of the types) and type mask.
  std::pair<int32_t, int32_t> GetOperationFilter() const { return {m_filterOperationId, m_filterOperationTypes}; }
  CString GetCutTypeText(int32_t type) const;
  int32_t GetCutTypeId(const CString& text) const;

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  // The stored rows among the selected (CollectSelectedRows) and their common row.
  void GatherSelectedRecords();
  const std::vector<OperationCostRow>& GetCopyAsRecords() const { return m_copyAsRecords; }
  const OperationCostRow& GetCommonRecord() const { return m_commonRecord; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;

  // --- The skeleton's hooks ---
  mteSheetMetalCostMainGrid& CostGrid() override { return m_mainGrid; }
  std::vector<mteSheetMetalOperationGrid*> MethodGrids() override { return {ShownMethodGrid()}; }
  void Subscribe(bool on) override;
  void FillMethodGrids() override { FillMethodGrid(); }
  std::vector<std::pair<int32_t, int32_t>> CostRowQueries() override {
    return {{m_filterOperationId, m_filterOperationTypes}};
  }
  bool AppendCostRow(const OperationCostRow& row, const CString& classText, const CString& materialText) override;
  // The cost column's header follows the input method and the operation filter.
  void OnCostRowsLoaded() override { UpdateCostColumnHeader(); }
  void RefillThicknessFilter() override;
  void RefillOperationFilter() override;
  int32_t OperationFilterId() const override { return m_filterOperationId; }
  std::vector<int32_t> OpenCostTypes() override { return {m_filterOperationTypes}; }
  std::vector<int32_t> ChoiceOperationTypes() override { return {m_filterOperationTypes}; }
  int32_t StoredRowTypes(const mvcOperationCostKey&) override { return kCutTypes; }
  // A cost lies above the resolution of its decimals; an extra cost takes any number.
  double SmallestValue(ROWCOL col) const override;
  int ValueDecimals(ROWCOL col) const override { return col == 5 ? CostDecimals() : 4; }
  // A type-2 method is priced without a unit; a type-1 method per length, per millimetre unless chosen.
  int32_t CostRowUnit(ROWCOL row, int32_t type, int32_t loadedUnit) const override;
  void OnCostRowWritten(ROWCOL row, int32_t unit) override;
  // The unit cell follows the written unit; a row that left the filters goes.
  void AfterCostRowStored(ROWCOL) override { FillMainGrid(); }
  void AfterCostRowsDeleted() override;
  void AfterClassFilterCleared() override { RefillOperationFilter(); }
  bool IsCopyPage() const override { return m_copyPage; }
  bool IsTypedValueColumn(ROWCOL col) const override { return col == 5 || col == 7; }
  void ReadSettings() override;
  void OnShown() override;
  void OnFiltersReset() override;
  void OnOtherFilterChanged(int filterId, bool changed, mteFilterCombobox& combo) override;
  mteSheetMetalOperationGrid* ShownMethodGrid();

  // --- Loading ---
  void FillMethodGrid();
  void FillCutMethodGrid();
  void FillCutMethodTimeGrid();
  void UpdateCostColumnHeader();

  // --- Combination questions ---
  // 1, 2 or 3 for the rate texts of the unit system's length kinds 0, 20 and 23; 0 for any other text.
  int32_t GetRowCostUnit(ROWCOL row) const;
  // Decimals of the cost column: 6 for metric templates priced by cost, else 4.
  int CostDecimals() const { return m_units == 1 && m_inputMethod == 0 ? 6 : 4; }

  // --- Cost grid ---
  void FillUnitList(mteGridCmb* pCombo);

  // --- Method grids ---
  void FillCutTypeList(mteGridCmb* pCombo) { FillTextList(pCombo, m_cutTypeTexts); }
  void FillDistributionList(mteGridCmb* pCombo) { FillTextList(pCombo, m_distributionTexts); }
  void CheckCutMethodEntryRow(ROWCOL row);
  void CheckCutMethodTimeEntryRow(ROWCOL row);
  // The entry row of a method grid is complete once columns 2 to `lastColumn` hold text other than the
  // hint; its columns from `firstBit` on then count as filled. A template: each method grid keeps its own
  // completeness flag.
  template <class MethodGrid>
  void CheckMethodEntryRow(MethodGrid& grid, ROWCOL row, ROWCOL lastColumn, size_t firstBit);
  void OnValidateMethodCell(ROWCOL row, ROWCOL col);
  void OnValidateMethodTimeCell(ROWCOL row, ROWCOL col);
  // What both method grids check: a name (unique among every cut method) and numbers; false when refused.
  bool ValidateMethodCell(mteSheetMetalOperationGrid& grid, ROWCOL row, ROWCOL col, bool numberColumn);
  void StoreCutMethodRow(ROWCOL row);
  void StoreCutMethodTimeRow(ROWCOL row);
  // A method row's record: the loaded one (`loaded`; null for a new row, whose record has no id) with the
  // row's name and cut type. False while the row has no name or type yet.
  template <class Record>
  bool ReadMethodKeys(mteSheetMetalOperationGrid& grid, ROWCOL row, const std::map<int32_t, Record>& loadedRecords,
                      Record& record, const Record*& loaded);
  // Writes the record, makes a first cut method the default; one undo step. False on a template error.
  template <class Record, class Write>
  bool StoreMethod(mteSheetMetalOperationGrid& grid, ROWCOL row, Record& record, Write write);
  void OnDefaultMethodChosen(ROWCOL row);
  void OnMethodRowRemoved(ROWCOL row, BOOL byUser);
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }

  // --- Helpers ---
  CString DistributionText(int32_t value) const;

  // The grids' value cells are checked by the page (LeaveValuesToPage).
  mteCutsMainGrid m_mainGrid;
  mteCutOperationGrid m_cutMethodGrid;
  mteCutOperationTimeGrid m_cutMethodTimeGrid;
  int32_t m_filterOperationId = 0;
  int32_t m_filterOperationTypes = kCutTypes;
  int32_t m_appliedOperationId = 0;
  // The pairs (operation id, type mask) of filter 4, by entry: the combo's item data is the index here.
  std::vector<std::pair<int32_t, int32_t>> m_operationFilterPairs;
  std::map<int32_t, CString> m_cutTypeTexts;
  std::map<CString, int32_t> m_cutTypeIds;
  std::map<int32_t, CString> m_distributionTexts;
  std::map<CString, int32_t> m_distributionValues;
  int m_inputMethod = 0;
  bool m_subscribed = false;
  bool m_timeGridReady = false;
  // The loaded cut methods by id.
  std::map<int32_t, mvcOperationInfo> m_loadedMethods;
  std::map<int32_t, mvcMachineInfo> m_loadedMachines;
  std::vector<OperationCostRow> m_copyAsRecords;
  OperationCostRow m_commonRecord;
  // The page in the copy-as dialog: a key choice writes nothing, it only lets OK through.
  bool m_copyPage = false;
};

}  // namespace Weldment::SheetMetal
