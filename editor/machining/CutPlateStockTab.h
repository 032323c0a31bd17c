// The cut-plate stock page of a machining template: one grid row per cutting time of plate stock (class,
// material, cutting machine, plate thickness, time per cut length) under a bar of four filters. Every
// accepted change is written into the template at once as one undo step; the rows the page loaded are kept
// so that a store writes only what the user changed, never the 2-decimal text of the time cell.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteKeyedCostRowTab.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmThicknessInfo.h"
#include "process/mteMachiningCutPlateMainGrid.h"

namespace Weldment {
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::Machining {

class CutPlateStockTab : public mteKeyedCostRowTab<mteMachiningCutPlateMainGrid, mvmCutMachineCostInfo> {
  DECLARE_DYNAMIC(CutPlateStockTab)

 public:
  static constexpr UINT kDialogId = 4023;
  static constexpr UINT kGridId = 4169;
  static constexpr int kTimeDecimals = 2;
  static constexpr int kThicknessDecimals = 4;
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kMachineFilter = 3, kThicknessFilter = 4 };
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoThickness = 3,
    kNoTime = 4,
    kDuplicateRow = 5,
  };

  CutPlateStockTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~CutPlateStockTab() override;

  // --- Hooks of the bases ---
  UINT GetDialogId() override { return kDialogId; }
  void GetLowerGridRect(CRect& rect) override;

  // --- Filters ---
  void RefreshFilterList(int filterId) override;

  // --- Rows ---
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;
  int GetRowChangeMask(ROWCOL row) override;
  void UpdateEntryRowVisibility();
  const std::vector<mvmCutMachineCostInfo>& GetShownRecords() const { return m_shownRecords; }

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  // The records and common record of the selected rows (the entry row and rows without keys left out).
  void GatherSelectedRecords();
  const mvmCutMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmCutMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmCutMachineCostInfo>& records);

 protected:
  BOOL OnInitDialog() override;

  void Layout() override;
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }
  void BindPageEvents(bool on) override;
  void RefreshThicknessFilter();
  void OnKeyFiltersMoved() override { RefreshThicknessFilter(); }
  // The plate thicknesses ascending; `distinct`: one (first id, value) per value.
  std::vector<mvmThicknessInfo> SortedThicknesses(int classId, int materialId, bool distinct);
  bool IsEntryRowShown() const;
  // Without a plate thickness no cost row can be typed: the entry row hides.
  bool PrepareEntryRow() override;
  // In the dialog the thickness keeps the cell the dialog's row was given.
  bool KeyColumnEditable(ROWCOL column) const override { return column != 4 || !InDialog(); }

  // --- Grid events ---
  mvmIdNameReader KeyClasses() override { return m_pTemplate->GetPlateMaterialClasses(); }
  mvmIdNameReader KeyMaterialsOfClass(int32_t classId) override { return m_pTemplate->GetPlateMaterialsOfClass(classId); }
  void FillCutComboList(mteGridCmb* pCombo);
  void FillThicknessComboList(mteGridCmb* pCombo);
  bool TakesPaste() const override { return m_mainGrid.HasCostColumn(); }
  // The copy-as dialog stores its one row on OK, not at the end of an edit.
  bool StoresOnEndEdit() const override { return !InDialog(); }

  // --- Keys and rows ---
  void ResetEntryRow();
  void ResetRefusedEntryRow() override { ResetEntryRow(); }
  MTE_KEYED_COST_PAGE_STORE(mvmCutMachineCostInfo)
  void OnRowsLoading() override;
  void OnRecordShown(const mvmCutMachineCostInfo& record) override;
  bool IsMaterialOfClass(ROWCOL row);
  bool HasPlateOfThickness(ROWCOL row, int thicknessId);
  CString ThicknessText(double value) const;

  std::vector<mvmCutMachineCostInfo> m_copyAsRecords;
  mvmCutMachineCostInfo m_commonRecord;
  std::vector<mvmCutMachineCostInfo> m_shownRecords;
  std::vector<mvmCutMachineCostInfo> m_modifyRecords;
  // The value each thickness filter entry stands for, by the entry's item data.
  std::map<int, double> m_thicknessFilterValues;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
