// The mill page in the copy-as and modify dialog: its one row of keys and the writes on OK.
#include "MillCopyAsModifyTab.h"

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

constexpr int32_t kMillCopyBlockStock = 1;

}  // namespace

MillCopyAsModifyTab::MillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                                         int finishRestriction, int copyAs, int modify)
    : mteCopyAsPage(pDialog, CString(), pTemplate, hResources, hResources, finishRestriction, copyAs, modify) {}

BOOL MillCopyAsModifyTab::OnInitDialog() {
  // The kind texts come with the machining base; the tool types are the mill page's.
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  AttachGridAlone();
  return TRUE;
}

void MillCopyAsModifyTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd) return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const mvmMillMachineCostInfo& c = m_common;
  const CString none;
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(c.general_name), GetMaterialDisplayName(c.material_name),
                        c.machine_name, c.tool_type_text, c.surface_finish_text, none, none, none, none, none, none,
                        none);
  const ROWCOL row = m_mainGrid.GetRowCount();
  SetCommonKeyIds(m_mainGrid, row);
  FinishCopyRow(m_mainGrid, row, locked);
}

void MillCopyAsModifyTab::ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int modify) {
  if (!m_pTemplate || !m_mainGrid.m_hWnd) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  const CopyKeyRow keys = BeginCopyApply(m_mainGrid, 3, 5);
  WriteCopyRecords(
      keys, multiple, copyAs, modify, skippedRows,
      [&](mvmMillMachineCostInfo& w) {
        if (keys.texts[4] != multiple && !keys.texts[4].IsEmpty()) {
          w.tool_type = ToolTypeId(keys.texts[4]);
          w.tool_type_text = keys.texts[4];
        }
        if (keys.texts[5] != multiple && !keys.texts[5].IsEmpty()) {
          w.surface_finish = LookupIdByName(keys.texts[5]);
          w.surface_finish_text = keys.texts[5];
        }
      },
      [this](mvmMillMachineCostInfo& w) {
        if (const int32_t stockType = m_pTemplate->GetStockTypeId(kMillCopyBlockStock); stockType != 0)
          w.stock_type_id = stockType;
        // r is not compared; the engagement ratio within 0.01.
        if (m_pTemplate->MillOperationCostRowExists(w.general_id, w.material_id, w.machine_id, w.tool_type,
                                                    w.surface_finish, w.D, w.Fr, w.S, w.depth,
                                                    w.tool_engagement_ratio))
          return false;
        m_pTemplate->SetMillOperationCost(w);
        return true;
      });
}

}  // namespace Weldment::Machining
