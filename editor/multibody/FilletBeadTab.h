// The fillet bead page of a multibody template: one row per weld type with its cost per volume, rates,
// setup time and distribution, the radio mark of the template's default bead, every accepted row written
// at once with an undo point, and the exchange of the list with a workbook. Rows find their records by
// the id they carry, so a sorted grid still edits the right bead.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "WeldmentTab.h"
#include "process/mteFilletBeadOperationGrid.h"

namespace Weldment {

class mteExportOrUpdateMaterialNewDlg;
class mteGridCmb;

// What an import does with the sheet rows, decided without the page.
struct FilletBeadImportOutcome {
  // Page records whose costs change (new costs taken), with the columns (3, 4, 5) as bits 1 << column.
  std::vector<std::pair<FilletBeadOperationInfo, unsigned>> updated;
  std::vector<FilletBeadOperationInfo> added;  // one per key, the later sheet row's costs kept
  std::vector<int> rejected;                   // sheet row numbers, counting from 2
};

class FilletBeadTab : public WeldmentTab {
  DECLARE_DYNAMIC(FilletBeadTab)

 public:
  static constexpr UINT kDialogId = 4067;
  static constexpr int kGridId = 4171;

  FilletBeadTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~FilletBeadTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void RebuildFilterLists(int) override;
  void GetUpperGridRect(CRect& rect) override;

  mteFilletBeadOperationGrid& GetGrid() { return m_grid; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  const std::vector<FilletBeadOperationInfo>& GetFilletBeadRecords() const { return m_records; }
  // The record a grid row stands for, found by the row's id.
  const FilletBeadOperationInfo* RecordOfRow(ROWCOL row) const;
  // The grid row that shows the record with this id; 0 when none does.
  ROWCOL RowOfId(int32_t id);

  // --- Grid events ---
  void OnDefaultChosen(ROWCOL row);
  void StoreRow(ROWCOL row, int flag);
  void OnRowDeleting(ROWCOL row, BOOL flag);
  void OnRowsDeleted();
  void OnUndo();
  void OnCellValueEntered(ROWCOL row, ROWCOL column);
  void OnComboClosed(mteGridCmb* combo);
  void CheckRowComplete(ROWCOL row);
  void FillSetupDistributionList(mteGridCmb* combo);

  // --- Workbook exchange ---
  void OnExportFilletBeads();
  void OnImportFilletBeads();
  // Writes the selected rows' beads (all beads without a row selection); false with the reason.
  bool ExportFilletBeads(const CString& path, CString& message);
  // Reads the workbook (never writing it) and applies it; the summary text, empty when nothing was read.
  CString ImportFilletBeads(const CString& path, const SheetChooser& chooseSheet);
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetNewRows() const { return m_newRows; }

  // 0 when a sheet row may be added; else the first failing check: 2 no weld type, 3 to 6 a negative
  // cost per volume, machine cost, labor cost or setup time, 7 an unknown distribution, 1 a weld type
  // (same case) that `known` or `pending` holds with another setup.
  static int CanAddImportedRow(const FilletBeadOperationInfo& record, const std::vector<FilletBeadOperationInfo>& known,
                               const std::vector<FilletBeadOperationInfo>& pending);
  static FilletBeadImportOutcome ClassifyImportedRows(const std::vector<FilletBeadOperationInfo>& pageRecords,
                                                      const std::vector<FilletBeadOperationInfo>& imported);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iSubscribe(bool on);
  void iEmptyGrid();
  void iLayOut();
  void iPaintImportHighlights();
  // Reads an update sheet's rows and writes what they change.
  ImportCounts ReadFilletBeadSheet(mvuExcelWorkbook& book);
  FilletBeadOperationInfo* iRecordOfId(int32_t id);

  mteFilletBeadOperationGrid m_grid;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  std::vector<FilletBeadOperationInfo> m_records;
  // The last import's beads: updated ones with their changed columns, and added ones, found again by id.
  std::vector<std::pair<int32_t, unsigned>> m_updatedIds;
  std::vector<int32_t> m_newIds;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_newRows;
  std::vector<int> m_rejectedSheetRows;
  bool m_subscribed = false;
};

}  // namespace Weldment
