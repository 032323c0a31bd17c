// The stock material table of a machining template: one row per stock material (class, material, the
// user's name for it, stock type, thickness, cost) and the entry row. The page decides every paste and
// writes single values; the grid writes number blocks into thickness and cost.
#pragma once

#include "mteMaterialFamilyGrid.h"

namespace Weldment {

constexpr WORD kStockStandardCmbId = 169;
constexpr WORD kStockShapeCmbId = 170;
constexpr WORD kStockSizeCmbId = 171;
constexpr UINT kTextThicknessHeader = 4133;

class mteMachiningStockMaterialGrid : public mteMaterialFamilyGrid {
 public:
  mteMachiningStockMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteMachiningStockMaterialGrid() override;

  ComboEvent StockTypeComboChanged;
  ComboEvent StandardComboChanged;
  ComboEvent ShapeComboChanged;
  ComboEvent SizeComboChanged;

  void SetupGrid() override;
  void ResetContents() override;
  void AppendEntryRow() override;
  void ResetEntryRow() override { BlankEntryRow(); }
  void ResetEntryRowForFilters(int bits) override { ResetEntryRowCells(bits); }
  void SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color) override;

  // The last row rebuilt as an empty entry row.
  void BlankEntryRow();
  // 0x10 the class key cell and an empty material, 0x08 an empty material, 0x04 an empty stock type.
  void ResetEntryRowCells(int bits);
  // Black text again: 0x10 column 1, 0x08 column 2, 0x04 column 4.
  void ResetEntryRowTextColors(int bits, ROWCOL row);
  void SetSpecificCell(ROWCOL row, ROWCOL column, const CString& text, void* material) {
    SetMaterialCell(row, column, text, material);
  }
  // An empty combo cell of the control, black on 0xF0F0F0.
  void SetComboCell(ROWCOL row, ROWCOL column, WORD control);
  void SetUserNameCell(ROWCOL row, ROWCOL column, const CString& text) { SetEditCellText(row, column, text); }
  // The user-name cell read-only or editable again; its text and its id attribute stay.
  void MakeUserNameStatic(ROWCOL row);
  void MakeUserNameEditable(ROWCOL row);
  void HighlightRow(ROWCOL row) { MarkRowAdded(row); }
  void MarkCostCell(ROWCOL row) { MarkCostUpdated(row); }
  void RestoreRowColors(ROWCOL row) { ResetRowColors(row); }
  // The data rows only: the header row and the entry row keep their colours.
  void RestoreAllRowColors();
  void DropDownSpecificCombo(ROWCOL row) { OpenMaterialCombo(row); }
  int IsUserNameEdited() const { return GetUserNameEditing(); }
  void SetUserNameEdited(int flag) { SetUserNameEditing(flag); }
  BOOL GetSelectedRowNumbers(ROWCOL& firstRow, ROWCOL& count, CRowColArray& rows) const {
    return GetSelectedRowList(firstRow, count, rows);
  }
  mteGridCmb* GetStockTypeCombo() const { return m_pStockTypeCombo; }

 protected:
  CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const override;
  void WriteNumberHeaders() override;
  void ApplyFilterChoice(int kind, const CString& text) override;
  COLORREF GetRestoredInterior(ROWCOL column) const override;

 private:
  mteGridCmb* CreateCombo(WORD id, int notifyOnOpen, ComboEvent& gridEvent, std::unique_ptr<ComboEvent>& copy);

  mteGridCmb* m_pStockTypeCombo = nullptr;
  mteGridCmb* m_pStandardCombo = nullptr;
  mteGridCmb* m_pShapeCombo = nullptr;
  mteGridCmb* m_pSizeCombo = nullptr;
  std::unique_ptr<ComboEvent> m_stockTypeCopy, m_standardCopy, m_shapeCopy, m_sizeCopy;
};

}  // namespace Weldment
