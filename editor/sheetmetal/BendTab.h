// The bend page of a sheet-metal template: the bend methods (operations of type 4) and the hem methods
// (type 8) side by side, each with a setup cost and distribution and one default of its kind; below a
// filter bar the cost of each bend and hem per material class, material, thickness and operation. A new
// cost row can only name a combination that has no cost yet and whose material has a material cost; every
// user action is one undo step.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "SheetMetalCostRows.h"
#include "SheetMetalTemplateFailure.h"
#include "costingDelegateDefine.h"
#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "sheetmetal/mteBendsMainGrid.h"
#include "sheetmetal/mteBendsMethodGrid.h"
#include "sheetmetal/mteHemMethodGrid.h"
#include "sheetmetal/mteSheetMetalCostTab.h"

namespace Weldment::SheetMetal {

class BendTab : public mteSheetMetalCostTab {
  DECLARE_DYNAMIC(BendTab)

 public:
  static constexpr UINT kDialogId = 4008;
  static constexpr UINT kMainGridId = 4010;
  static constexpr UINT kBendGridId = 4008;
  static constexpr UINT kHemGridId = 4009;
  static constexpr int32_t kBendType = 4;
  static constexpr int32_t kHemType = 8;

  BendTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
          HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~BendTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;

  mteBendsMainGrid& GetMainGrid() { return m_mainGrid; }
  mteBendsMethodGrid& GetBendMethodGrid() { return m_bendMethodGrid; }
  mteHemMethodGrid& GetHemMethodGrid() { return m_hemMethodGrid; }
  CString GetBendDistributionText(int32_t value) const;
  CString GetHemDistributionText(int32_t value) const;

  // --- Key cells of the cost rows ---
  // The class and material come back as the template names them.
  void RestoreKeyCell(ROWCOL row, ROWCOL col) override;
  using mteSheetMetalCostTab::ResetEntryRowColumn;
  using mteSheetMetalCostTab::IsMainRowComplete;

  // --- Copy as and modify (commands 33054, 33055) ---
  void CopyAsSelectedRows(int copyAs, int modify);
  const OperationCostRow& GetCopySummary() const { return m_copySummary; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;

  // --- The skeleton's hooks ---
  mteSheetMetalCostMainGrid& CostGrid() override { return m_mainGrid; }
  std::vector<mteSheetMetalOperationGrid*> MethodGrids() override { return {&m_bendMethodGrid, &m_hemMethodGrid}; }
  void Subscribe(bool on) override {
    SubscribeMainGrid(on);
    SubscribeMethodGrids(on);
  }
  void FillMethodGrids() override {
    FillBendMethodGrid();
    FillHemMethodGrid();
  }
  // One operation's rows, or the bends' and then the hems'.
  std::vector<std::pair<int32_t, int32_t>> CostRowQueries() override;
  bool AppendCostRow(const OperationCostRow& row, const CString& classText, const CString& materialText) override;
  void RefillThicknessFilter() override;
  void RefillOperationFilter() override { FillOperationFilter({kBendType, kHemType}); }
  int32_t OperationFilterId() const override { return FilterData(kOperationFilter); }
  // The operation types a new row may name: the filter's operation's type, or bends and hems.
  std::vector<int32_t> OpenCostTypes() override;
  std::vector<int32_t> ChoiceOperationTypes() override { return {kBendType, kHemType}; }
  int32_t StoredRowTypes(const mvcOperationCostKey& key) override { return GetOperationType(key.operation_id); }
  double SmallestValue(ROWCOL) const override;
  void AfterCostRowStored(ROWCOL) override;
  void AfterCostRowsDeleted() override;
  void AfterClassFilterCleared() override { RefillMaterialFilter(); }
  bool IsCopyPage() const override { return m_isCopyAs != 0 || m_isModify != 0; }
  bool HasFilters() const override { return !IsCopyPage(); }
  void ReloadAfterError() override;
  void OnOtherFilterChanged(int filterId, bool changed, mteFilterCombobox& combo) override;
  void LayoutMethodGrids(const CRect& client, const CRect& upper) override;
  CString FormatThickness(const CString& stored) const override;

  void SubscribeMainGrid(bool on);
  void SubscribeMethodGrids(bool on);

  // --- Loading ---
  void FillBendMethodGrid();
  void FillHemMethodGrid();
  template <class Grid>
  void FillMethodGrid(Grid& grid, int32_t type);
  CString FormatValue(double value) const { return FormatCostValue(value, 4, m_separator); }

  // --- Filters ---
  bool MethodGridHasRows(mteSheetMetalMethodGrid& grid) const;

  // --- Cost grid ---
  void ShowFailedRowsMessage(std::vector<int> rows);

  // --- Method grids ---
  mteSheetMetalMethodGrid& MethodGrid(int32_t type) {
    return type == kBendType ? static_cast<mteSheetMetalMethodGrid&>(m_bendMethodGrid) : m_hemMethodGrid;
  }
  const std::map<int32_t, CString>& DistributionTexts(int32_t type) const {
    return type == kBendType ? m_bendDistributionTexts : m_hemDistributionTexts;
  }
  void ValidateMethodCell(int32_t type, ROWCOL row, ROWCOL col);
  void StoreMethodRow(int32_t type, ROWCOL row);
  void OnMethodNameChanged(int32_t type, ROWCOL row);
  void OnSetupCostChanged(int32_t type, ROWCOL row);
  void OnDefaultChosen(int32_t type, ROWCOL row);
  void OnMethodRowDeleting(int32_t type, ROWCOL row, BOOL byUser);
  void FillDistributionChoices(int32_t type, mteGridCmb* pCombo) { FillTextList(pCombo, DistributionTexts(type)); }
  // Event-bound twins of the method handlers, one per grid.
  void StoreBendMethodRow(ROWCOL row) { StoreMethodRow(kBendType, row); }
  void StoreHemMethodRow(ROWCOL row) { StoreMethodRow(kHemType, row); }
  void OnBendMethodNameChanged(ROWCOL row) { OnMethodNameChanged(kBendType, row); }
  void OnHemMethodNameChanged(ROWCOL row) { OnMethodNameChanged(kHemType, row); }
  void OnBendSetupCostChanged(ROWCOL row) { OnSetupCostChanged(kBendType, row); }
  void OnHemSetupCostChanged(ROWCOL row) { OnSetupCostChanged(kHemType, row); }
  void OnDefaultBendChosen(ROWCOL row) { OnDefaultChosen(kBendType, row); }
  void OnDefaultHemChosen(ROWCOL row) { OnDefaultChosen(kHemType, row); }
  void OnBendMethodRowDeleting(ROWCOL row, BOOL byUser) { OnMethodRowDeleting(kBendType, row, byUser); }
  void OnHemMethodRowDeleting(ROWCOL row, BOOL byUser) { OnMethodRowDeleting(kHemType, row, byUser); }
  void ValidateBendMethodCell(ROWCOL row, ROWCOL col) { ValidateMethodCell(kBendType, row, col); }
  void ValidateHemMethodCell(ROWCOL row, ROWCOL col) { ValidateMethodCell(kHemType, row, col); }
  void FillBendDistributionChoices(mteGridCmb* pCombo) { FillDistributionChoices(kBendType, pCombo); }
  void FillHemDistributionChoices(mteGridCmb* pCombo) { FillDistributionChoices(kHemType, pCombo); }
  void OnCopyAsCommand() { CopyAsSelectedRows(1, 0); }
  void OnModifyCommand() { CopyAsSelectedRows(0, 1); }

  std::vector<OperationCostRow> m_copyRows;
  OperationCostRow m_copySummary;
  // The cost cells are checked by the page (LeaveValuesToPage), the methods' setup costs by their grids.
  mteBendsMainGrid m_mainGrid;
  mteBendsMethodGrid m_bendMethodGrid;
  mteHemMethodGrid m_hemMethodGrid;
  std::map<int32_t, CString> m_bendDistributionTexts;
  std::map<CString, int32_t> m_bendDistributionIds;
  std::map<int32_t, CString> m_hemDistributionTexts;
  std::map<CString, int32_t> m_hemDistributionIds;
  int m_isCopyAs = 0;
  int m_isModify = 0;
  bool m_mainSubscribed = false;
  bool m_methodsSubscribed = false;
};

}  // namespace Weldment::SheetMetal
