// What a machining copy-as page keeps for the copy-as and modify dialog: the records it was given, the
// common record, and what it wrote (new ids, updated records) or could not write (the grid rows refused).
#pragma once

#include <vector>

#include "TemplateErrorException.h"
#include "controls/mteCellControlIds.h"
#include "controls/mteGridCmb.h"
#include "grid/mteGridBase.h"
#include "grid/mteAttributeIds.h"
#include "mvuTextHelpers.h"
#include "pages/mteModifyCopyAsDlg.h"

#include "ui/WinUser.h"

namespace Weldment::Machining {

template <class Record>
class mteCopyAsPageState : public mteCopyAsRecordsPage<Record> {
 public:
  void SetCopyAsData(std::vector<Record> records, Record common) override {
    m_records = std::move(records);
    m_common = std::move(common);
  }
  void GetCopyAsResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const override {
    newIds = m_newIds;
    updated = m_updated;
  }
  std::vector<int> GetFailedRows() const override { return m_failedRows; }
  const Record& GetCommon() const { return m_common; }

 protected:
  // The grid's one row as OK reads it: the ids of the key columns (all of them, or `keyed` is false) and
  // the trimmed texts.
  struct CopyKeyRow {
    bool keyed = false;
    int ids[6] = {};
    CString texts[6];
  };

  // The page's grid without the tab's dashboard, filters or picture.
  template <class Grid, class Grids, class Subscribe>
  static void AttachCopyGrid(Grid& grid, CWnd& page, UINT gridId, Grids& grids, Subscribe subscribe) {
    if (!grid.SubclassDlgItem(gridId, &page)) return;
    grid.Initialize();
    subscribe();
    grid.SetupGrid();
    grid.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    grids.push_back(&grid);
  }

  template <class Grid>
  static void RefitCopyGrid(Grid& grid, CWnd& page) {
    if (!grid.m_hWnd) return;
    grid.ApplyGridSettings();
    grid.SetAutoColumnWidths(TRUE);
    grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    page.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  }

  // The common record's id and its class, material and machine ids on the row just added.
  template <class Grid>
  void SetCommonKeyIds(Grid& grid, ROWCOL row) const {
    grid.SetCellDBId(row, 0, mteAttGridIdDB, m_common.id);
    grid.SetCellDBId(row, 1, mteAttGridIdDB, m_common.general_id);
    grid.SetCellDBId(row, 2, mteAttGridIdDB, m_common.material_id);
    grid.SetCellDBId(row, 3, mteAttGridIdDB, m_common.machine_id);
  }

  // The row becomes the edited one and its class combo takes its list and choice now: the material list
  // of the row is read from them.
  template <class Grid>
  static void FinishCopyRow(Grid& grid, ROWCOL row, BOOL locked) {
    grid.SetEditedRow(row);
    if (mteGridCmb* classes = grid.GetClassCombo()) {
      classes->Init(row, 1);
      classes->NotifySelectionChanged();
      classes->Refresh();
    }
    grid.LockUpdate(locked);
    grid.Redraw();
  }

  // Forgets the last run's results and reads the grid's row.
  template <class Grid>
  CopyKeyRow BeginCopyApply(Grid& grid, int keyColumns, int textColumns) {
    constexpr ROWCOL row = 1;
    CopyKeyRow keys;
    keys.keyed = grid.GetRowCount() >= row;
    for (int column = 1; column <= keyColumns && keys.keyed; ++column)
      keys.keyed = grid.GetCellDBId(row, static_cast<ROWCOL>(column), keys.ids[column]);
    m_newIds.clear();
    m_updated.clear();
    m_failedRows.clear();
    for (int column = 1; column <= textColumns; ++column)
      keys.texts[column] = mvuTrimmed(grid.GetValueRowCol(row, static_cast<ROWCOL>(column)));
    return keys;
  }

  // A key shown as the multiple-values text keeps each row's own.
  static void ApplySharedKeys(Record& w, const CopyKeyRow& keys, const CString& multiple) {
    if (keys.texts[1] != multiple) {
      w.general_id = keys.ids[1];
      w.general_name = keys.texts[1];
    }
    if (keys.texts[2] != multiple) {
      w.material_id = keys.ids[2];
      w.material_name = keys.texts[2];
    }
    if (keys.texts[3] != multiple) {
      w.machine_id = keys.ids[3];
      w.machine_name = keys.texts[3];
    }
  }

  // Each record with the row's keys and the page's own (`edit`), as a new record for a copy, then `write`:
  // false when an equal row exists (the record's row is skipped). A row short of a key, or one the
  // template refuses, fails.
  template <class Edit, class Write>
  void WriteCopyRecords(const CopyKeyRow& keys, const CString& multiple, int copyAs, int modify,
                        std::vector<int>& skippedRows, Edit edit, Write write) {
    for (const Record& r : m_records) {
      if (!keys.keyed) {
        m_failedRows.push_back(r.extra_value);
        continue;
      }
      Record w = r;
      w.id = copyAs == 1 ? 0 : r.id;
      ApplySharedKeys(w, keys, multiple);
      edit(w);
      try {
        if (!write(w)) {
          skippedRows.push_back(r.extra_value);
          continue;
        }
        if (copyAs == 1) m_newIds.push_back(w.id);
        if (modify == 1) m_updated.push_back(w);
      } catch (const TemplateErrorException&) {
        m_failedRows.push_back(r.extra_value);
      }
    }
  }

  // Puts the common record's class, material or machine back into `column` of the row; a class cell left
  // empty or showing the multiple-values text stays so, and a restored material brings its class back.
  template <class Grid, class ClassName, class MaterialName>
  void RestoreSharedKeyCell(Grid& grid, ROWCOL row, ROWCOL column, const CString& multiple, ClassName className,
                            MaterialName materialName) const {
    const Record& c = m_common;
    const CString current = grid.GetValueRowCol(row, column);
    auto writeClass = [&] {
      grid.SetControlCell(row, 1, mteMaterialGeneralCmbId, className(c.general_name), FALSE);
      grid.SetCellDBId(row, 1, mteAttGridIdDB, c.general_id);
    };
    if (column == 1 && current != multiple && !current.IsEmpty()) writeClass();
    if (column == 2) {
      if (c.material_name.CompareNoCase(multiple.GetString()) != 0)
        grid.SetControlCell(row, 2, mteMaterialUserNameCmbId, materialName(c.material_name), FALSE);
      else
        grid.SetControlCell(row, 2, kCtrlStatic, c.material_name, TRUE);
      grid.SetCellDBId(row, 2, mteAttGridIdDB, c.material_id);
      writeClass();
    }
    if (column == 3) {
      grid.SetControlCell(row, 3, mteMachineOperationCmbId, c.machine_name, FALSE);
      grid.SetCellDBId(row, 3, mteAttGridIdDB, c.machine_id);
    }
  }

  std::vector<Record> m_records;
  Record m_common;
  std::vector<int32_t> m_newIds;
  std::vector<Record> m_updated;
  std::vector<int> m_failedRows;
};

}  // namespace Weldment::Machining
