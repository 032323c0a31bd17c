// What the keyed material pages (mold, structural members, 3D printing) do alike with their grid, filter bar and
// panels, written once over the page's type: the page names its filters, row height and record attribute, and
// keeps only what is its own. A page befriends mteMaterialPageParts to lend it its grid and panels.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/CString.h"
#include "base/Geometry.h"
#include "controls/mteFilterCombobox.h"
#include "base/WinTypes.h"
#include "grid/CGXStyle.h"
#include "grid/GridDefs.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteEventBinding.h"
#include "mteMaterialPageRows.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "mteOperationRowEditing.h"
#include "ui/mfc/CWnd.h"

namespace Weldment {

struct mteMaterialPageParts {
  // The row events each of these pages takes from its grid; the page binds its own further ones.
  template <class Page>
  static void BindRowEvents(Page& page, bool on) {
    mteBindEvent(on, page.m_grid.ValidateCell, &page, &Page::OnCellValueEntered);
    mteBindEvent(on, page.m_grid.EndEditing, &page, &Page::OnCellFinished);
    mteBindEvent(on, page.m_grid.UndoRequested, &page, &Page::OnUndo);
    mteBindEvent(on, page.m_grid.EntryRowAdded, &page, &Page::ApplyFilters);
    mteBindEvent(on, page.m_grid.RowsDeleted, &page, &Page::OnRowsDeleted);
    mteBindEvent(on, page.m_grid.RowRemoving, &page, &Page::OnRowDeleting);
  }

  // Top to bottom: the stock panel at its own height (when the page has one), the export/update strip, the
  // filter bar, and the grid in what is left.
  template <class Page>
  static void LayOut(Page& page, CWnd* stockPanel, int stripHeight) {
    if (!page.m_grid.m_hWnd) return;
    CRect client;
    page.GetClientRect(&client);
    int top = client.top;
    if (stockPanel && stockPanel->m_hWnd) {
      CRect panel;
      stockPanel->GetWindowRect(&panel);
      stockPanel->MoveWindow(client.left, top, client.Width(), panel.Height());
      top += panel.Height() + mvcScaleX(5);
    }
    const int strip = mvcScaleX(stripHeight);
    if (page.m_pPanel && page.m_pPanel->m_hWnd) page.m_pPanel->MoveWindow(client.left, top, client.Width(), strip);
    top += strip;
    if (page.m_filterBar.m_hWnd) page.m_filterBar.MoveWindow(client.left, top, client.Width(), strip);
    top += strip;
    page.m_grid.MoveWindow(client.left, top, client.Width(), std::max(0, static_cast<int>(client.bottom) - top));
  }

  template <class Page>
  static void CreateFilterCombos(Page& page, std::initializer_list<int> filterIds) {
    if (!page.m_filterBar.m_hWnd) return;
    CFont* font = page.GetFont();
    for (int id : filterIds)
      page.m_filterBar.CreateFilterCombo(id, page.m_hLanguageResources, page.m_hLibraryResources, font);
    page.m_filterBar.LayoutCombos();
  }

  // What each filter of the page's row shows: its choice's item data and text.
  template <class Page>
  static mteFilterChoices ReadFilterChoices(const Page& page, const mteMaterialPageRow& pageRow) {
    mteFilterChoices choices;
    for (const mteMaterialPageFilter& filter : pageRow.filters) {
      mteFilterCombobox* combo = page.GetFilterCombo(filter.filterId);
      mteFilterChoice& choice = choices[filter.filterId];
      choice.value = Page::GetComboSelectedData(combo);
      if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), choice.text);
    }
    return choices;
  }

  // The record a row keeps on its column-0 cell; none past the grid or on a row without one.
  template <class Attribute, class Grid>
  static auto RowRecord(const Grid& grid, ROWCOL row, WORD attribute)
      -> std::optional<std::decay_t<decltype(std::declval<const Attribute&>().GetRecord())>> {
    if (row == 0 || row > grid.GetRowCount()) return std::nullopt;
    CGXStyle style;
    if (!grid.GetStyleRowCol(row, 0, style)) return std::nullopt;
    const auto* att = mteFindAttribute<Attribute>(style, attribute);
    if (!att) return std::nullopt;
    return att->GetRecord();
  }

  // The row shown again from its record; `dropEdit` also drops an edit still open in it, which would store
  // the refused text over the record's. False for a row without a record.
  template <class Page>
  static bool ReshowRow(Page& page, ROWCOL row, bool dropEdit) {
    const auto record = page.GetRowRecord(row);
    if (!record) return false;
    page.FillRow(row, *record);
    page.UpdateRowEditability(row);
    ROWCOL currentRow = 0, currentColumn = 0;
    if (dropEdit && page.m_grid.GetCurrentCell(currentRow, currentColumn) && currentRow == row)
      mteOperationRowEditing::DropPendingEdit(page.m_grid, row, currentColumn);
    return true;
  }

  // The records as the grid's rows, each keeping its record on column 0, then the entry row; `shown` runs
  // while the grid is still locked.
  template <class Page, class Records, class NewAttribute, class Shown>
  static void ShowRecords(Page& page, const Records& records, int rowHeight, WORD attribute, NewAttribute newAtt,
                          Shown shown) {
    auto& grid = page.m_grid;
    grid.SetRowCount(grid.GetFirstDataRow() - 1);
    grid.LockUpdate(TRUE);
    for (const auto& record : records) {
      const ROWCOL row = grid.GetRowCount() + 1;
      grid.InsertRows(row, 1);
      grid.SetRowHeight(row, row, mvcScaleX(rowHeight));
      page.FillRow(row, record);
      grid.SetCellAttribute(row, 0, attribute, newAtt(record));
    }
    grid.AppendEntryRow();
    shown();
    grid.LockUpdate(FALSE);
    grid.Redraw();
  }

  // The answers of the cell check the pages give alike: a combo cell is accepted (`comboMarksEdited`: and marks
  // its row edited), an empty or refused text ends the edit with its message, a user name another material
  // holds is refused (`nameCheck` as the page asks the template). The check for the page to finish with
  // (user name, number, text); nothing once the edit is answered.
  template <class Page>
  static std::optional<mteCellCheck> CheckTypedCell(Page& page, ROWCOL row, ROWCOL column, const CString& live,
                                                    int bodyKind, bool nameCheck, bool comboMarksEdited) {
    auto& grid = page.m_grid;
    const mteCellCheck check = CheckMaterialCellText(page.Page(), column, mvuTrimmed(grid.GetValueRowCol(row, column)),
                                                     live, page.GetDecimalSeparator());
    BOOL shown = FALSE;
    switch (check.verdict) {
      case mteCellVerdict::ComboCell:
        if (comboMarksEdited) grid.SetEditedRow(row);
        grid.SetCellAccepted(TRUE);
        return std::nullopt;
      case mteCellVerdict::NothingTyped:
      case mteCellVerdict::Cleared:
      case mteCellVerdict::Refused:
        grid.EndEditWithMessage(page.IsActive() && check.message != 0, &shown, check.message);
        grid.SetCellAccepted(FALSE);
        return std::nullopt;
      case mteCellVerdict::UserName: {
        const auto record = page.GetRowRecord(row);
        if (!page.AcceptCustomMaterialName(grid, row, live, record && live == record->userName,
                                           page.GetFilterCombo(Page::kMaterialFilter), bodyKind, nameCheck))
          return std::nullopt;
        break;
      }
      case mteCellVerdict::Number:
      case mteCellVerdict::Text:
        break;
    }
    return check;
  }

  // A typed cell kept: in the entry row its column counts as filled; the row is edited.
  template <class Page>
  static void AcceptTypedCell(Page& page, ROWCOL row, ROWCOL column) {
    if (row == page.m_grid.GetRowCount()) page.m_grid.MarkColumnFilled(column - 1);
    page.m_grid.SetEditedRow(row);
    page.m_grid.SetCellAccepted(TRUE);
  }

  // One template undo step, then `refill` shows the template again.
  template <class Page, class Refill>
  static void Undo(Page& page, Refill refill) {
    if (!page.m_pTemplate) return;
    page.RunGuarded(0, [&page, &refill] {
      if (page.m_pTemplate->GetUndoCount() <= 0) return;
      page.m_pTemplate->Undo(nullptr);
      refill();
    });
  }
};

}  // namespace Weldment
