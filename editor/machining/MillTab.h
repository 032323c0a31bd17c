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
  // What ValidateRow answers for a row equal to another; the tool engagement ratio column (0 to 100).
  static constexpr int kDuplicateRow = 10;
  static constexpr ROWCOL kRatioColumn = 11;

  // Its record's layout (tool type 4 has only surface finish 1, and that finish has no r); the finish
  // restriction holds rows of tool type 4 among those the copy-as dialog edits.
  using mteMachineCostRowTab::mteMachineCostRowTab;

  UINT GetDialogId() override { return kDialogId; }
  MillMainGrid& GetMillGrid() { return m_mainGrid; }
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify) override;
  int GetToolType4Flag() const { return m_fixedFinishSelected; }

 protected:
  // --- What the skeleton asks of the page ---
  mvmIdNameReader KeyClasses() override { return m_pTemplate->GetBlockMaterialClasses(); }
  mvmIdNameReader KeyMaterialsOfClass(int32_t classId) override { return m_pTemplate->GetBlockMaterialsOfClass(classId); }
  mvmReader<mvmMillMachineCostInfo> ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId,
                                                 int32_t toolType, int32_t finish) override {
    return m_pTemplate->GetMillOperationCostTable(classId, materialId, machineId, toolType, finish);
  }
  std::unique_ptr<mvmMillMachineCostInfo> StoredRecord(int32_t id) override { return m_pTemplate->GetMillCostById(id); }
  void WriteRecord(mvmMillMachineCostInfo& record) override { m_pTemplate->SetMillOperationCost(record); }
  void DeleteRecord(int32_t id) override { m_pTemplate->DeleteMillOperationCost(id); }
  std::vector<double mvmMillMachineCostInfo::*> NumberFields() const override;
  void AddRowTexts(const std::vector<CString>& texts) override;
  void UpdateNumberCells(ROWCOL row) override { UpdateRFromFinish(row); }
  void UpdateRFromFinish(ROWCOL row) override;
  // The engagement ratio: 2 decimals, 0 to 100, and checked even when no row is being edited.
  int DecimalsOf(ROWCOL column) const override;
  bool NumberFits(ROWCOL column, double value) const override;
  bool ChecksWithoutEditedRow(ROWCOL column) const override;
  bool RestoresNumber(ROWCOL row, ROWCOL column) override;

  // Whether another stored row has the key of the record (itself excluded).
  bool HasOtherEqualRow(const mvmMillMachineCostInfo& key, bool withR);
};

}  // namespace Weldment::Machining
