// The base of the detail tables (methods, operations, machines, purchased components): a grid whose
// column 1 may mark one row with a radio button, and where a new row can be inserted above or below the
// current one. An inserted row becomes a record only when the user leaves it complete; one left
// incomplete goes again. A stored row left in an incomplete state is put back to its stored values and
// never removed: removing it would tell the page to delete its record.
#pragma once

#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteGridBase.h"

namespace Weldment {

class mteGridRadioBtn;

class mteOperationGrid : public mteGridBase {
 public:
  static constexpr UINT kContextMenu = 4014;
  static constexpr UINT kCmdInsertAbove = 32886;
  static constexpr UINT kCmdInsertBelow = 32885;

  mteOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteOperationGrid() override;

  // Raised after the user deleted rows.
  costingDelegateDefine::delegate<void()> RowsDeleted;

  // --- Its own operations, after the base's ---
  // A click on a radio cell, as the kit's button notification.
  virtual BOOL OnRadioClicked(ROWCOL row, ROWCOL col);
  // 0 in the base: the menu then has no insert command of that kind.
  virtual int CanInsertRowAbove() { return 0; }
  virtual int CanInsertRowBelow() { return 0; }
  // Stores the inserted row (typically through an event its page handles); empty in the base.
  virtual void CommitInsertedRow() {}

  void SetupGrid() override;
  void ApplyGridSettings() override;
  BOOL IsRowIncomplete(ROWCOL row) override;
  void DeleteSelectedRows() override;
  BOOL LoadContextMenu(CMenu& menu) override;
  void ShowContextMenu(CPoint point) override;
  BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;

  // Insert commands: 1 when a row was inserted (it becomes the edited row, current at column 1).
  int InsertRowAbove();
  int InsertRowBelow();
  // 1 when a row before the last has a marked radio cell in column 1.
  int HasBlankRadioRow();
  // The rows selected as whole rows, the first of them and their count; false when there are none.
  bool GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const;

  // The derived grid's verdict on the inserted row: 1 complete, 0 not.
  void SetNewRowValid(int flag) { m_insertedRowComplete = flag; }
  int IsNewRowValid() const { return m_insertedRowComplete; }
  mteGridRadioBtn* GetRadioControl() const { return m_pRadio; }

 protected:
  CGXMouseWheelPlugin* CreateMouseWheelPlugin() override;
  // Whether column 0 of the row carries a record key (a stored row rather than a new one).
  bool HasRecordKey(ROWCOL row) const;
  int InsertRowAt(ROWCOL row);
  void CommitEditedRow(ROWCOL row);
  void RestoreStoredRow(ROWCOL row);

  mteGridRadioBtn* m_pRadio = nullptr;
  int m_insertedRowComplete = 0;

 private:
  // The values of a stored row as they were before its first edit (row GX_INVALID: none kept).
  ROWCOL m_storedRow = GX_INVALID;
  std::vector<CString> m_storedValues;
};

}  // namespace Weldment
