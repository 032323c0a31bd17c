// The punch page of a sheet-metal template: the punch tools (operations of type 16) with their setup cost
// and distribution in the upper grid, and below a filter bar the cost of one hit of a tool per material and
// thickness. A new cost row can only name a combination that has no cost yet and whose material has a
// material cost; the key combos offer only such combinations. Each row keeps the record it was loaded
// with, so a store writes only what the user changed; every user action is one undo step.
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "sheetmetal/mteFormingMainGrid.h"
#include "sheetmetal/mteFormingOperationGrid.h"
#include "sheetmetal/mteSheetMetalCostTab.h"

class TemplateErrorException;

namespace Weldment {
class mteCellArrayClipboardData;
}

namespace Weldment::SheetMetal {

// The punch page's grids; the cost and setup-cost cells are checked by the page (LeaveValuesToPage).
using PunchCostGrid = mteFormingMainGrid;
using PunchToolGrid = mteFormingOperationGrid;

class PunchTab : public mteSheetMetalCostTab {
  DECLARE_DYNAMIC(PunchTab)

 public:
  static constexpr UINT kDialogId = 4009;
  static constexpr UINT kCostGridId = 4012;
  static constexpr UINT kToolGridId = 4011;
  static constexpr int32_t kPunchType = 16;
  static constexpr int kToolFilter = kOperationFilter;

  PunchTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
           HINSTANCE hLibraryResources);
  ~PunchTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void RebuildFilterLists(int reset) override;

  mteFormingMainGrid& GetCostGrid() { return m_mainGrid; }
  mteFormingOperationGrid& GetToolGrid() { return m_toolGrid; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;

 private:
  // --- The skeleton's hooks ---
  mteSheetMetalCostMainGrid& CostGrid() override { return m_mainGrid; }
  std::vector<mteSheetMetalOperationGrid*> MethodGrids() override { return {&m_toolGrid}; }
  void Subscribe(bool on) override;
  void FillMethodGrids() override { FillToolGrid(); }
  std::vector<std::pair<int32_t, int32_t>> CostRowQueries() override { return {{FilterData(kToolFilter), kPunchType}}; }
  bool AppendCostRow(const OperationCostRow& row, const CString& classText, const CString& materialText) override;
  void RefillThicknessFilter() override;
  void RefillOperationFilter() override { FillOperationFilter({kPunchType}); }
  int32_t OperationFilterId() const override { return FilterData(kToolFilter); }
  std::vector<int32_t> OpenCostTypes() override { return {kPunchType}; }
  std::vector<int32_t> ChoiceOperationTypes() override { return {kPunchType}; }
  int32_t StoredRowTypes(const mvcOperationCostKey&) override { return kPunchType; }
  double SmallestValue(ROWCOL) const override;
  void AfterCostRowStored(ROWCOL row) override;
  void AfterCostRowsDeleted() override;
  void AfterClassFilterCleared() override { RefillOperationFilter(); }
  void OnMaterialFilterMoved() override;

  // --- Loading ---
  void FillToolGrid();

  // --- Combination questions ---
  bool IsOpen(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t toolId);
  bool CanChooseMaterial(ROWCOL row);
  bool CanChooseThickness(ROWCOL row);
  bool CanChooseTool(ROWCOL row);

  // --- Tool grid ---
  void FillDistributionList(mteGridCmb* pCombo) { FillTextList(pCombo, m_distributionTexts); }
  void OnValidateToolCell(ROWCOL row, ROWCOL col);
  void StoreToolRow(ROWCOL row, int refresh);
  void OnToolRowRemoved(ROWCOL row, BOOL byUser);
  void PutHintBack(ROWCOL row);

  CString DistributionText(int32_t value) const;

  PunchCostGrid m_mainGrid;
  PunchToolGrid m_toolGrid;
  bool m_subscribed = false;
  std::map<int32_t, CString> m_distributionTexts;
  std::map<CString, int32_t> m_distributionValues;
  // The loaded tools by id.
  std::map<int32_t, mvcOperationInfo> m_loadedTools;
};

}  // namespace Weldment::SheetMetal
