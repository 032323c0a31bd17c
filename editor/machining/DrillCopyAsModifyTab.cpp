// The drill page in the copy-as and modify dialog: its one row of keys and the writes on OK.
#include "DrillCopyAsModifyTab.h"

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

// Shows the keys shared by the chosen drill records in one row and, when applied, carries the
// row's entries into each record to be written. FillCopyAsGrid lays out the row from m_common.
// ApplyCopyAs reads it back and gives WriteCopyRecords two steps: the first changes a record's
// tool type, the second checks for an existing row and stores.
constexpr int32_t kDrillCopyBlockStock = 1;

}  // namespace

DrillCopyAsModifyTab::DrillCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                                           int copyAs, int modify)
    : mteCopyAsPage(pDialog, CString(), pTemplate, hResources, hResources, copyAs, modify) {}

BOOL DrillCopyAsModifyTab::OnInitDialog() {
  // Neither the drill page's dashboard, filter bar nor picture: only its grid.
  mteMachiningTab::OnInitDialog();
  InitToolTypeMaps();
  AttachGridAlone();
  return TRUE;
}

void DrillCopyAsModifyTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd) return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const mvmDrillMachineCostInfo& c = m_common;
  // The four number cells stay blank, because this row sets only keys.
  m_mainGrid.AddDataRow(GetMaterialClassDisplayName(c.general_name), GetMaterialDisplayName(c.material_name),
                        c.machine_name, c.tool_type_text, CString(), CString(), CString(), CString());
  const ROWCOL row = m_mainGrid.GetRowCount();
  SetCommonKeyIds(m_mainGrid, row);
  // Column 4 shows the tool type, but its stored id is the stock type, so ApplyCopyAs finds the
  // tool type from the text.
  m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, c.stock_type_id);
  FinishCopyRow(m_mainGrid, row, locked);
}

void DrillCopyAsModifyTab::ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int modify) {
  if (!m_pTemplate || !m_mainGrid.m_hWnd) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  const CopyKeyRow keys = BeginCopyApply(m_mainGrid, 4, 4);
  WriteCopyRecords(
      keys, multiple, copyAs, modify, skippedRows,
      [&](mvmDrillMachineCostInfo& w) {
        // The multiple-values text or an empty cell means no choice, and each record keeps its own
        // tool type.
        if (keys.texts[4] != multiple && !keys.texts[4].IsEmpty()) {
          w.tool_type = GetToolTypeId(keys.texts[4]);
          w.tool_type_text = keys.texts[4];
        }
      },
      [this](mvmDrillMachineCostInfo& w) {
        // An id of 0 leaves the record's stock type as it is.
        if (const int32_t stockType = m_pTemplate->GetStockTypeId(kDrillCopyBlockStock); stockType != 0)
          w.stock_type_id = stockType;
        // Tested on the record's final keys and numbers; false means that nothing was stored for
        // it.
        if (m_pTemplate->DrillOperationCostRowExists(w.general_id, w.material_id, w.machine_id, w.tool_type, w.D,
                                                     w.Fr, w.S))
          return false;
        m_pTemplate->SetDrillOperationCost(w);
        return true;
      });
}

}  // namespace Weldment::Machining
