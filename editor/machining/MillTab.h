// The mill page of a machining template: one grid row per milling cost row (material, machine, tool type,
// surface finish and the cutting data D, Fr, S, depth, r and tool engagement ratio) under a bar of five
// filters, with the milling diagram and the dashboard above. Tool type 4 has only surface finish 1, and
// surface finish 1 has no r. Every accepted change is in the template at once, one undo step per action.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteMachineCostRowTab.h"
#include "mteMachineMainGrids.h"
#include "mvmMillMachineCostInfo.h"

namespace Weldment::Machining {

class MillTab : public mteMachineCostRowTab<MillMainGrid, mvmMillMachineCostInfo> {
  DECLARE_DYNAMIC(MillTab)

 public:
  static constexpr UINT kDialogId = 4024;
  static constexpr UINT kGridId = 4058;
  static constexpr UINT kPictureId = 180;
  // Tool type 4 has only surface finish 1; surface finish 1 has no r.
  static constexpr int kFixedFinishToolType = 4;

  MillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
          HINSTANCE hLibraryResources, int finishRestriction = 0, int copyAs = 0, int modify = 0);
  ~MillTab() override;

  UINT GetDialogId() override { return kDialogId; }

  // --- Its own ---
  virtual void RestoreCellValue(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id);
  virtual CString GetDefaultSurfaceFinishText();

  MillMainGrid& GetMillGrid() { return m_mainGrid; }
  int GetFinishRestriction() const { return m_finishRestriction; }

  // --- Editing ---
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;
  void ShowRowError(int code, ROWCOL row) override;

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify) override;
  int GetToolType4Flag() const { return m_fixedFinishSelected; }

 protected:
  mvmIdNameReader MaterialClasses() override;
  mvmIdNameReader MaterialsOfClass(int32_t classId) override;
  mvmReader<mvmMillMachineCostInfo> ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId,
                                                 int32_t toolType, int32_t finish) override;
  std::unique_ptr<mvmMillMachineCostInfo> StoredRecord(int32_t id) override;
  void StoreRecord(mvmMillMachineCostInfo& record) override;
  void DeleteRecord(int32_t id) override;
  std::vector<double mvmMillMachineCostInfo::*> NumberFields() const override;
  bool AddRecordRow(const mvmMillMachineCostInfo& record, const CString& separator) override;
  void UpdateNumberCells(ROWCOL row) override;
  void UpdateRFromFinish(ROWCOL row) override;
  bool IsFixedFinishToolText(const CString& tool) const override;
  void RestoreKeyCells(ROWCOL row, ROWCOL column, mteGridCmb* pCombo, const mteGridIdDBAttribute& id) override;
  bool FinishRestricted() const override { return m_finishRestriction != 0; }
  void ClearFinishRestriction() override { m_finishRestriction = 0; }
  CString RestoredFinishText() override;
  int DecimalsOf(ROWCOL column) const override;
  bool RestoresNumber(ROWCOL row, ROWCOL column) override;
  bool NumberFits(ROWCOL column, double value) const override;
  bool ChecksWithoutEditedRow(ROWCOL column) const override;

  // Whether another stored row has the key of the record (itself excluded).
  bool HasOtherEqualRow(const mvmMillMachineCostInfo& key, bool withR);

  int m_finishRestriction;
};

}  // namespace Weldment::Machining
