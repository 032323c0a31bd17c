// The cut-plate stock page in the copy-as and modify dialog: its one row of keys and the writes on OK.
#include "CutPlateStockCopyAsModifyTab.h"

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

// Lets one row of keys stand for a whole set of cost records. FillCopyAsGrid shows the keys held
// in m_common, RestoreCellValue puts them back, and ApplyCopyAs reads the row once and then lays
// it over a copy of each record before storing it. A thickness cell that still shows the
// multiple-values text leaves each record's own thickness alone. Results are sorted into skipped
// and failed rows, named by extra_value, and into new ids or updated records.
constexpr int32_t kCutPlateCopyPlateStock = 2;

}  // namespace

CutPlateStockCopyAsModifyTab::CutPlateStockCopyAsModifyTab(CWnd* pDialog, MachiningTemplateInterface* pTemplate,
                                                           HINSTANCE hResources, int copyAs, int modify)
    : mteCopyAsPage(pDialog, CString(), pTemplate, hResources, hResources, copyAs, modify) {}

BOOL CutPlateStockCopyAsModifyTab::OnInitDialog() {
  // Calls mteMachiningTab directly and passes over CutPlateStockTab::OnInitDialog, which would
  // also create the filter bar; this page shows the grid alone.
  mteMachiningTab::OnInitDialog();
  AttachGridAlone();
  // The template's units choose the thickness header; its separator the thickness texts.
  if (m_pTemplate) RunGuarded(0, [this] {
      if (auto info = m_pTemplate->GetTemplateInfo()) {
        // Any nonzero unit setting is reduced to 1 before the settings are applied.
        info->units = m_pTemplate->GetUnits() != 0 ? 1 : 0;
        ApplyGeneralSettings(*info);
      }
    });
  return TRUE;
}

void CutPlateStockCopyAsModifyTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd) return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const mvmCutMachineCostInfo& c = m_common;
  m_mainGrid.AddCostRow(GetMaterialClassDisplayName(c.general_name), GetMaterialDisplayName(c.material_name),
                        c.machine_name, c.extra_text, CString());
  const ROWCOL row = m_mainGrid.GetRowCount();
  SetCommonKeyIds(m_mainGrid, row);
  // The cell text is only a formatted number, so the id of the Thickness row is kept beside it as
  // a cell attribute. Set both together, or text and id would name different thicknesses.
  m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, c.thickness_id);
  FinishCopyRow(m_mainGrid, row, locked);
}

void CutPlateStockCopyAsModifyTab::RestoreCellValue(ROWCOL row, ROWCOL column) {
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  const mvmCutMachineCostInfo& c = m_common;
  // Read before RestoreCommonKeyCell, so the test below sees the cell as it was before anything
  // was restored.
  const CString current = m_mainGrid.GetValueRowCol(row, column);
  RestoreCommonKeyCell(row, column);
  // A thickness cell that is empty or shows the multiple-values text is left as it is; any other
  // text gives way to the common thickness and its id.
  if (column == 4 && current != multiple && !current.IsEmpty()) {
    m_mainGrid.SetControlCell(row, 4, mteThicknessCmbId, ThicknessText(c.thickness), FALSE);
    m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, c.thickness_id);
  }
}

void CutPlateStockCopyAsModifyTab::ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int modify) {
  if (!m_pTemplate || !m_mainGrid.m_hWnd) return;
  const CString multiple = LoadText(mteCopyAsCommands::kTextMultipleValues);
  const CopyKeyRow keys = BeginCopyApply(m_mainGrid, 4, 4);
  m_machineRecords.clear();
  for (const mvmCutMachineCostInfo& r : m_records) {
    // Without a usable key row nothing is written: each record is reported as failed and
    // m_machineRecords stays empty.
    if (!keys.keyed) {
      m_failedRows.push_back(r.extra_value);
      continue;
    }
    mvmCutMachineCostInfo w = r;
    // Id 0 asks for a new row. The store call fills in the id, which is why w.id is read only
    // after SetCutOperationCost; a modify keeps the id and overwrites its row.
    w.id = copyAs == 1 ? 0 : r.id;
    ApplySharedKeys(w, keys, multiple);
    // The thickness is replaced only by a real choice: not the multiple-values text, not empty,
    // not a zero in either decimal notation, and with an id other than the record's own.
    if (keys.texts[4] != multiple && keys.texts[4] != CString(u"0.0000") && keys.texts[4] != CString(u"0,0000") &&
        !keys.texts[4].IsEmpty() && keys.ids[4] != r.thickness_id) {
      w.thickness_id = keys.ids[4];
      double value = 0.0;
      if (mteOperationRowEditing::ReadNumber(keys.texts[4], GetDecimalSeparator(), value) ==
          mteOperationRowEditing::NumberText::Valid)
        w.thickness = value;
      w.extra_text = keys.texts[4];
    }
    // Caught per record, so one refused store does not keep the remaining records from being
    // written.
    try {
      if (const int32_t stockType = m_pTemplate->GetStockTypeId(kCutPlateCopyPlateStock); stockType != 0)
        w.stock_type_id = stockType;
      // Checked after the new keys are in place, for copies and modifications alike. A key
      // combination already in the table is reported as skipped instead of being stored.
      if (m_pTemplate->CutOperationCostRowExists(w.general_id, w.material_id, w.machine_id, w.thickness_id)) {
        skippedRows.push_back(r.extra_value);
      } else {
        m_pTemplate->SetCutOperationCost(w);
        if (copyAs == 1) m_newIds.push_back(w.id);
        if (modify == 1) m_updated.push_back(w);
      }
    } catch (const TemplateErrorException&) {
      m_failedRows.push_back(r.extra_value);
    }
    // Skipped and failed records get here too, so with a usable key row m_machineRecords has one
    // entry per source record, in the same order.
    m_machineRecords.push_back(w);
  }
}

}  // namespace Weldment::Machining
