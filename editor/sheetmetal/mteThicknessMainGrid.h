// The main grid of the sheet-metal thickness page: one priced stock of a material at one thickness per row
// (class, material, gauge and actual thickness or a plain thickness, stock type, sheet width and length,
// cost and its unit), and the entry row for a new stock. The layout follows the template's number format:
// gauges (9 columns) or metric thicknesses (8 columns). The page fills the rows and writes every change;
// pastes reach it as events.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"
#include "materials/mteMaterialGridCmbs.h"

namespace Weldment {

constexpr COLORREF kMissingValueInterior = 0x00FFFF;

class mteThicknessMainGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(mteGridCmb*, mteGridCmb*)> PairEvent;

  mteThicknessMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteThicknessMainGrid() override;

  // --- Events (ValidateCell, EndEditing, CommandReceived, UndoRequested, RowsDeleted are the bases') ---
  ComboEvent GeneralComboChanged;
  PairEvent UserNameComboChanged;
  ComboEvent StockTypeComboChanged;
  costingDelegateDefine::delegate<void()> EntryRowAdded;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&)> PasteBlockRequested;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)> PasteValueRequested;
  costingDelegateDefine::delegate<void(ROWCOL, ROWCOL, ROWCOL, ROWCOL)> LeftCell;

  // --- Grid-base overrides ---
  void SetupGrid() override;
  void ApplyGridSettings() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(ColumnCount()); }
  void AppendEntryRow() override;
  void SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color) override;
  void SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text) override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  // Why the grid does not take a block (the message to show), 0 when it does.
  UINT PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // --- What the page calls ---
  void AddGaugeThicknessRow(const CString& className, const CString& material, double gauge, double thickness,
                            double cost, int stockType, double width, double length);
  void AddMetricThicknessRow(const CString& className, const CString& material, const CString& thickness,
                             int stockType, double width, double length, double cost);
  // An attribute a row's cell is written with: the cell's column, the attribute's id and the attribute
  // (the row takes it).
  struct CellAttribute {
    ROWCOL column;
    WORD id;
    CGXAbstractUserAttribute* attribute;
  };
  // A stored cost's row as the page's load writes it: the cells AddMetricThicknessRow writes for the "%.9f"
  // print of `thickness`, each cell written once, with its attributes (a page shows thousands of rows).
  void AddStoredMetricRow(CString className, CString material, double thickness, int stockType, double width,
                          double length, double cost, std::initializer_list<CellAttribute> attributes);
  void ResetEntryRow();
  void ResetEntryRowCells(int mask);
  void ResetEntryRowTextColors(int mask);
  // Bits 1 and 2: a type with sheet dimensions; bit 4: type 1 (no dimensions).
  void ApplyStockTypeToRow(ROWCOL row, int flags);
  void MarkCostCell(ROWCOL row);
  void HighlightRow(ROWCOL row, BOOL allColumns = TRUE);
  void RestoreRowColors(ROWCOL row);
  void RestoreAllRowColors();
  void DropDownMaterialCombo(ROWCOL row);
  // Every stock type but type 0's name, in id order; the cell's own text selected, else the first.
  void FillStockTypeCombo(mteGridCmb* combo);
  void LoadStockTypes();
  int GetStockTypeId(const CString& name) const;
  CString GetStockTypeName(int id) const;
  bool GetSelectedRowNumbers(ROWCOL& first, ROWCOL& count, std::vector<ROWCOL>& rows) const;
  mteMaterialGeneralGridCmb* GetGeneralCombo() const { return m_pClassCombo; }
  mteMaterialUserNameGridCmb* GetUserNameCombo() const { return m_pMaterialCombo; }
  mteGridCmb* GetStockTypeCombo() const { return m_pStockCombo; }

  // Layout-dependent positions.
  bool IsGaugeLayout() const { return m_gauge; }
  ROWCOL ColumnCount() const { return m_gauge ? 9 : 8; }
  ROWCOL ThicknessColumn() const { return m_gauge ? 4 : 3; }
  ROWCOL StockTypeColumn() const { return m_gauge ? 5 : 4; }
  ROWCOL WidthColumn() const { return StockTypeColumn() + 1; }
  ROWCOL LengthColumn() const { return StockTypeColumn() + 2; }
  ROWCOL CostColumn() const { return StockTypeColumn() + 3; }
  ROWCOL CostUnitColumn() const { return StockTypeColumn() + 4; }

 private:
  CString Text(UINT id) const;
  ROWCOL InsertNumberedRow();
  void WriteKeyAndTypeCells(ROWCOL row, const CString& className, const CString& material, int stockType);
  void WriteDimension(ROWCOL row, ROWCOL col, double value, bool yellowWhenMissing);
  void WriteCostUnit(ROWCOL row, int stockType);
  void BuildEntryRow(ROWCOL row);
  void Paint(ROWCOL row, ROWCOL col, COLORREF color);
  bool IsTypeOneRow(ROWCOL row) const;
  bool IsNumberColumn(ROWCOL col) const;
  bool SelectionTakesValues(ROWCOL lastRow) const;

  bool m_gauge = false;
  std::map<int, CString> m_stockTypes;
  mteMaterialGeneralGridCmb* m_pClassCombo = nullptr;
  mteMaterialUserNameGridCmb* m_pMaterialCombo = nullptr;
  mteGridCmb* m_pStockCombo = nullptr;
  std::unique_ptr<ComboEvent> m_classCopy;
  std::unique_ptr<PairEvent> m_materialCopy;
  std::unique_ptr<ComboEvent> m_stockCopy;
};

}  // namespace Weldment
