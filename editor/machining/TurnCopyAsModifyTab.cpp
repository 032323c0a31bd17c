// The turning page in the copy-as and modify dialog: its one row of keys and the writes on OK.
#include "TurnCopyAsModifyTab.h"

#include "TemplateErrorException.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteCopyAsCommands.h"
#include "mteOperationRowEditing.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

namespace {

constexpr int32_t kTurnCopyCylinderStock = 3;
constexpr UINT kTurnCopyTextFinishWithoutR = 4121;

}  // namespace

TurnCopyAsModifyTab::TurnCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                                         int toolTypeSevenFlag, int copyAs, int modify)
    : mteCopyAsPage(pDialog, CString(), pTemplate, hResources, hResources, toolTypeSevenFlag, copyAs, modify) {}

BOOL TurnCopyAsModifyTab::OnInitDialog() {
  // The kind texts come with the machining base; the tool types are the turning page's. No dashboard,
  // picture or filters here.
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  AttachGridAlone();
  return TRUE;
}

void TurnCopyAsModifyTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd) return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const mvmTurnMachineCostInfo& c = m_common;
  const CString none;
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(c.general_name), GetMaterialDisplayName(c.material_name),
                        c.machine_name, c.tool_type_text, c.surface_finish_text, none, none, none, none, none, none);
  const ROWCOL row = m_mainGrid.GetRowCount();
  SetCommonKeyIds(m_mainGrid, row);
  FinishCopyRow(m_mainGrid, row, locked);
}

void TurnCopyAsModifyTab::ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int modify) {
  if (!m_pTemplate || !m_mainGrid.m_hWnd) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  const CopyKeyRow keys = BeginCopyApply(m_mainGrid, 3, 5);
  WriteCopyRecords(
      keys, multiple, copyAs, modify, skippedRows,
      [&](mvmTurnMachineCostInfo& w) {
        if (keys.texts[4] != multiple && !keys.texts[4].IsEmpty()) {
          w.tool_type = ToolTypeId(keys.texts[4]);
          w.tool_type_text = keys.texts[4];
        }
        if (keys.texts[5] != multiple && !keys.texts[5].IsEmpty()) {
          w.surface_finish = LookupIdByName(keys.texts[5]);
          w.surface_finish_text = keys.texts[5];
        }
        // Tool type 7 has finish 1 only, whatever finish the row had.
        if (w.tool_type == kFixedFinishToolType) {
          w.surface_finish = kFinishWithoutR;
          w.surface_finish_text = LoadText(kTurnCopyTextFinishWithoutR);
        }
      },
      [this](mvmTurnMachineCostInfo& w) {
        if (const int32_t stockType = m_pTemplate->GetStockTypeId(kTurnCopyCylinderStock); stockType != 0)
          w.stock_type_id = stockType;
        // The page's own equal-row rule (H for tool types 4-6); a row equal to itself counts, so a modify
        // without a change writes nothing.
        mvmTurnMachineCostInfo key = w;
        key.id = 0;
        if (HasOtherEqualRow(key, w.surface_finish != kFinishWithoutR)) return false;
        m_pTemplate->SetTurnOperationCost(w);
        return true;
      });
}

}  // namespace Weldment::Machining
