// The turning page of a machining template: one grid row per turning cost row of a material with cylinder
// stock (class, material, machine, tool type, surface finish and the cutting values H, Fr, S, depth and r)
// under a bar of five filters, with the turning picture and the dashboard above. Tool types 1-3 and 7 take a
// depth, 4-6 an H; tool type 7 has only surface finish 1, and surface finish 1 has no r. Tool types 8 and 9
// are never shown. Every accepted change is in the template at once, one undo step per action.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteMachineCostRowTab.h"
#include "mteMachineMainGrids.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment::Machining {

class TurnTab : public mteMachineCostRowTab<TurnMainGrid, mvmTurnMachineCostInfo> {
  DECLARE_DYNAMIC(TurnTab)

 public:
  static constexpr UINT kDialogId = 4053;
  static constexpr UINT kGridId = 4150;
  // The r column, the last of the numbers.
  static constexpr ROWCOL kRColumn = 10;
  // What ValidateRow answers.
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoToolType = 3,
    kNoFinish = 4,
    kNoH = 6,
    kNoFr = 7,
    kNoS = 8,
    kNoDepth = 9,
    kNoR = 10,
    kDuplicateRow = 11,
  };
  // Which of H and depth a tool type takes: 1-3 and 7 depth, 4-6 H, others neither rule.
  static bool TakesDepth(int toolType) { return (toolType >= 1 && toolType <= 3) || toolType == 7; }
  static bool TakesH(int toolType) { return toolType >= 4 && toolType <= 6; }

  // Tool type 7 has only surface finish 1, and that finish has no r: with the finish restriction (rows of
  // tool type 7 among those edited) the finish list offers finish 1 only.
  using mteMachineCostRowTab::mteMachineCostRowTab;

  UINT GetDialogId() override { return kDialogId; }
  // Tool types by id (0-9); an unknown id is empty.
  CString GetToolTypeText(int id) const { return ToolTypeText(id); }
  // H and depth editable or read-only by the row's tool type.
  void UpdateNumbersFromToolType(ROWCOL row);
  TurnMainGrid& GetTurnGrid() { return m_mainGrid; }
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;

  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify) override;
  int GetToolTypeSevenSelected() const { return m_fixedFinishSelected; }

 protected:
  // --- What the skeleton asks of the page ---
  mvmIdNameReader KeyClasses() override { return m_pTemplate->GetCylinderMaterialClasses(); }
  mvmIdNameReader KeyMaterialsOfClass(int32_t classId) override {
    return m_pTemplate->GetCylinderMaterialsOfClass(classId);
  }
  mvmReader<mvmTurnMachineCostInfo> ReadCostRows(int32_t classId, int32_t materialId, int32_t machineId,
                                                 int32_t toolType, int32_t finish) override {
    return m_pTemplate->GetTurnOperationCostTable(classId, materialId, machineId, toolType, finish);
  }
  std::unique_ptr<mvmTurnMachineCostInfo> StoredRecord(int32_t id) override { return m_pTemplate->GetTurnCostById(id); }
  void WriteRecord(mvmTurnMachineCostInfo& record) override { m_pTemplate->SetTurnOperationCost(record); }
  void DeleteRecord(int32_t id) override { m_pTemplate->DeleteTurnOperationCost(id); }
  std::vector<double mvmTurnMachineCostInfo::*> NumberFields() const override;
  void AddRowTexts(const std::vector<CString>& texts) override;
  void UpdateNumberCells(ROWCOL row) override;
  void UpdateRFromFinish(ROWCOL row) override;
  void OnToolTypeTaken(ROWCOL row) override { UpdateNumbersFromToolType(row); }
  // Tool types 8 and 9 are kept in the template but never shown nor offered.
  bool IsHiddenToolType(int id) const override { return id == 8 || id == 9; }

  // Whether another stored row has the key of the record (itself excluded): the numbers the tool type and
  // finish use, within 0.0001.
  bool HasOtherEqualRow(const mvmTurnMachineCostInfo& key, bool withR);
};

}  // namespace Weldment::Machining
