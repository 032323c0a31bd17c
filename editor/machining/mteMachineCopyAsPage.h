// The mill and turn pages in the copy-as and modify dialog: a one-row grid of class, material, machine, tool
// type and surface finish, in which the page's finish restriction holds, and the writes on OK. A page gives
// only what it does to a copied row's keys and how it stores the row.
#pragma once

#include <cstdint>
#include <vector>

#include "mteCopyAsPage.h"
#include "mvuTextHelpers.h"

namespace Weldment::Machining {

template <class Page, class Record>
class mteMachineCopyAsPage : public mteCopyAsPage<Page, Record, 25> {
 public:
  mteMachineCopyAsPage(CWnd* pDialog, MachiningTemplateInterface* pTemplate, HINSTANCE hResources,
                       int finishRestriction, int copyAs, int modify)
      : mteCopyAsPage<Page, Record, 25>(pDialog, CString(), pTemplate, hResources, hResources, finishRestriction,
                                        copyAs, modify) {}

  // The common record's keys, its numbers and comments blank.
  void FillCopyAsGrid() override {
    auto& grid = this->m_mainGrid;
    if (!grid.m_hWnd) return;
    const BOOL locked = grid.LockUpdate(TRUE);
    const Record& c = this->m_common;
    std::vector<CString> texts(this->m_machinePage.commentsColumn);
    texts[0] = mteTabBase::GetMaterialClassDisplayName(c.general_name);
    texts[1] = mteTabBase::GetMaterialDisplayName(c.material_name);
    texts[2] = c.machine_name;
    texts[3] = c.tool_type_text;
    texts[4] = c.surface_finish_text;
    this->AddRowTexts(texts);
    const ROWCOL row = grid.GetRowCount();
    this->SetCommonKeyIds(grid, row);
    this->FinishCopyRow(grid, row, locked);
  }

  void ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int modify) override {
    if (!this->m_pTemplate || !this->m_mainGrid.m_hWnd) return;
    const CString multiple = this->LoadText(mteCopyAsCommands::kTextMultipleValues);
    const auto keys = this->BeginCopyApply(this->m_mainGrid, 3, 5);
    this->WriteCopyRecords(
        keys, multiple, copyAs, modify, skippedRows,
        [&](Record& w) {
          if (keys.texts[4] != multiple && !keys.texts[4].IsEmpty()) {
            w.tool_type = this->ToolTypeId(keys.texts[4]);
            w.tool_type_text = keys.texts[4];
          }
          if (keys.texts[5] != multiple && !keys.texts[5].IsEmpty()) {
            w.surface_finish = this->LookupIdByName(keys.texts[5]);
            w.surface_finish_text = keys.texts[5];
          }
          AdjustCopiedKeys(w);
        },
        [this](Record& w) {
          if (const int32_t stockType = this->m_pTemplate->GetStockTypeId(this->m_machinePage.stockKind);
              stockType != 0)
            w.stock_type_id = stockType;
          return WriteCopiedRecord(w);
        });
  }

  void RestoreCellValue(ROWCOL row, ROWCOL column) override { this->RestoreCommonKeyCell(row, column); }
  CString RestoredFinishText() override { return this->m_common.surface_finish_text; }

 protected:
  // The kind texts come with the machining base and the tool types with the page; no dashboard, picture or
  // filters here.
  BOOL OnInitDialog() override {
    mteMachiningTab::OnInitDialog();
    this->InitToolTypeMaps();
    this->AttachGridAlone();
    return TRUE;
  }

  // What the page's rules make of a copied row's keys.
  virtual void AdjustCopiedKeys(Record&) {}
  // Stores the row unless the template already has an equal one (false then).
  virtual bool WriteCopiedRecord(Record& record) = 0;
};

}  // namespace Weldment::Machining
