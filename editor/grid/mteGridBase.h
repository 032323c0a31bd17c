// The base of every table of the template editor: one look and one behaviour for all grids. Grid
// parameters and the standard font, the cell styles of the recurring kinds of cells, automatic column
// widths, sorting by a header click, the entry row at the bottom for new records, protection of rows that
// must not go, deletion of selected rows after a confirmation, keyboard handling, the vetoable events of
// the edit protocol, and the copy, paste and context-menu entry points that the derived grids fill in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "grid/CGXGridWnd.h"
#include "grid/CGXRange.h"
#include "grid/CGXStyle.h"
#include "ui/ctl/Accelerators.h"
#include "mteAttributeIds.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"
#include "mteGridClipboard.h"

class CGXMouseWheelPlugin;
class CMenu;

namespace Weldment {

// Commands and resources of the grids.
constexpr UINT kGridCmdUndo = 32883;
constexpr UINT kGridCmdDelete = 32887;
constexpr UINT kGridCmdCopy = 32890;
constexpr UINT kGridCmdPaste = 32891;
constexpr UINT kMainCmdNew = 32888;
constexpr UINT kMainCmdOpen = 32889;
constexpr UINT kMainCmdSave = 32873;
constexpr UINT kMainCmdSaveAs = 32874;
// The main window's document commands: accelerator table 4017 gives them in a grid and in its text cells
// too, which hand them on to the top-level window.
inline bool IsMainWindowCommand(UINT command) {
  return command == kMainCmdNew || command == kMainCmdOpen || command == kMainCmdSave || command == kMainCmdSaveAs;
}
constexpr UINT kGridAccelerators = 4017;
// Cell controls of the editor (registered by the cell controls' set-up) and the kit's.
constexpr WORD kCtrlEdit = 165;
constexpr WORD kCtrlRadio = 131;
constexpr WORD kCtrlCheck = 173;
constexpr WORD kCtrlStatic = 52513;
constexpr WORD kCtrlHeader = 52520;
// Check-box states of SetCheckCell.
constexpr int kCheckStateChecked = 51019;
constexpr int kCheckStateUnchecked = 51020;
// Colours of the editor's cells.
constexpr COLORREF kGreyInterior = 0xF0EEEE;
constexpr COLORREF kHighlightInterior = 0xFACE87;
constexpr COLORREF kHintTextColor = 0x595959;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// Texts of the language module.
constexpr UINT kTextCaption = 4041;
constexpr UINT kTextDeleteOneRow = 4093;
constexpr UINT kTextDeleteRows = 4094;
constexpr UINT kTextDoNotAskAgain = 4023;
constexpr UINT kTextEntryHint = 4097;

class mteGridBase : public CGXGridWnd {
 public:
  // languageModule: texts, menus and the accelerators of the grid; libraryModule: the editor library's
  // own resources (the clipboard format names).
  mteGridBase(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteGridBase() override;

  // --- Events (raised in subscription order) ---
  // Vetoable: a handler refuses by clearing the matching accept flag (SetCellAccepted,
  // SetEndEditAccepted, SetCommandAccepted); the grid then skips its own handling, answers 0 and arms the
  // flag again.
  costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> ValidateCell;
  costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> EndEditing;
  costingDelegateDefine::delegate<void(WPARAM, LPARAM)> CommandReceived;
  // The user left the edited row: (row, 1) when the completed entry row became a record (a fresh entry
  // row is already appended below it), (row, 0) for a changed data row. The page stores the row.
  costingDelegateDefine::delegate<void(ROWCOL, int)> RowChanged;
  // The current cell left a cell (row, column), after the entry-row handling.
  costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> CellLeft;
  // The undo command 32883 reached the grid.
  costingDelegateDefine::delegate<void()> UndoRequested;

  // --- Virtual operations, in slot order ---
  virtual void ApplyGridSettings();
  virtual void ClearRows();
  virtual void SetupGrid();
  virtual void ResetContents() {}
  virtual ROWCOL GetFirstDataColumn() { return 1; }
  virtual int GetColumnKind(ROWCOL column);
  virtual int GetColumnTotal() { return 0; }
  virtual void StretchColumns();
  virtual void AppendEntryRow() {}
  virtual BOOL HasIncompleteRow() { return FALSE; }
  virtual BOOL IsRowIncomplete(ROWCOL row);
  virtual BOOL SortByColumn(ROWCOL column);
  virtual CGXRange GetDataRowRange();
  virtual void SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color);
  virtual void SetNumberCell(ROWCOL row, ROWCOL column, const CString& text, int decimals);
  virtual void SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text);
  // A number cell holding `shown` as it stands (a text already in the grid's form), `interior` when given.
  void WriteShownNumber(ROWCOL row, ROWCOL column, CString shown, std::optional<COLORREF> interior);
  // The look of such a cell (no value).
  static void ShownNumberLook(CGXStyle& style, std::optional<COLORREF> interior);
  // The whole style WriteShownNumber writes.
  static CGXStyle ShownNumberStyle(CString shown, std::optional<COLORREF> interior);
  virtual BOOL CanCopy(std::vector<mteClipboardFormatsEnum>& formats);
  virtual BOOL CanPaste(std::map<int, mteClipboardFormatsEnum>& formats);
  virtual BOOL CanDeleteSelectedRows();
  virtual BOOL CanUndo() { return FALSE; }
  virtual BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats);
  virtual BOOL CopySelection(mteCellArrayClipboardData& block);
  virtual BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats);
  virtual BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  virtual BOOL CheckPasteBlock(const mteCellArrayClipboardData& block);
  virtual BOOL CheckPasteValue(const mteCellArrayClipboardData& block);
  virtual void PasteBlock(const mteCellArrayClipboardData& block);
  virtual void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  virtual BOOL MoveToNextRow(ROWCOL row, ROWCOL column);
  virtual BOOL LoadContextMenu(CMenu& menu);
  virtual void ShowContextMenu(CPoint point);
  virtual void DeleteSelectedRows();
  virtual void ResetEntryRowHint();
  virtual BOOL OnDeleteKey(const MSG* message);
  virtual void OnRowRemoving(ROWCOL row, BOOL userRemoval);

  // --- Overrides of the window ---
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Sends a main window's command (IsMainWindowCommand) to the top-level window; false for a grid outside
  // a page of a document.
  bool HandToMainWindow(UINT command);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitialUpdate() override;
  void PostNcDestroy() override;

  // --- Overrides of the grid core ---
  BOOL SetRowCount(ROWCOL nRows, UINT flags = GX_UPDATENOW) override;
  BOOL RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags = GX_UPDATENOW) override;
  BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;
  BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;
  BOOL DoLButtonDblClk(UINT flags, CPoint point) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  // The kit's own clipboard commands are never used.
  BOOL CanCopy() override { return FALSE; }
  BOOL CanPaste() override { return FALSE; }
  BOOL CanCut() override { return FALSE; }

  // --- Commands ---
  void OnCopyCommand();
  void OnPasteCommand();

  // --- Non-virtual operations ---
  // The live text of the current cell's control while it edits; otherwise the stored value.
  CString GetCellText(ROWCOL row, ROWCOL column);
  ROWCOL GetEditedRow() const { return m_editedRow; }
  void SetEditedRow(ROWCOL row) { m_editedRow = row; }
  void SetRowModified(BOOL flag) { m_rowModified = flag; }
  BOOL GetRowModified() const { return m_rowModified; }
  void SetNoRowEdited(BOOL flag) { m_noRowEdited = flag; }
  BOOL GetNoRowEdited() const { return m_noRowEdited; }
  void SetComboClosed(BOOL flag) { m_comboClosed = flag; }
  BOOL GetComboClosed() const { return m_comboClosed; }
  void SetCsvPasteAllowed(BOOL flag) { m_csvPasteAllowed = flag; }
  BOOL IsCsvPasteAllowed() const { return m_csvPasteAllowed; }
  void SetTextPasteAllowed(BOOL flag) { m_textPasteAllowed = flag; }
  BOOL IsTextPasteAllowed() const { return m_textPasteAllowed; }
  void SetAutoColumnWidths(BOOL flag) { m_autoWidths = flag; }
  BOOL GetAutoColumnWidths() const { return m_autoWidths; }
  void SetNumberFormatFlag(int flag) { m_unitsFlag = flag; }
  int GetNumberFormatFlag() const { return m_unitsFlag; }
  void SetNumberFormat(const CString& decimalSeparator, const CString& currency, int unitsFlag);
  const CString& GetDecimalSeparator() const { return m_decimalSeparator; }
  const CString& GetCurrencyText() const { return m_currency; }
  // The veto flags of the events ValidateCell, EndEditing and CommandReceived (1 lets the grid go on).
  void SetCellAccepted(BOOL flag) { m_cellAccepted = flag; }
  void SetEndEditAccepted(BOOL flag) { m_endEditAccepted = flag; }
  void SetCommandAccepted(BOOL flag) { m_commandAccepted = flag; }
  BOOL IsCellAccepted() const { return m_cellAccepted; }
  BOOL IsEndEditAccepted() const { return m_endEditAccepted; }
  BOOL IsCommandAccepted() const { return m_commandAccepted; }
  ROWCOL GetFirstDataRow() const { return m_firstDataRow; }
  BOOL IsLastRow(ROWCOL row) const { return row == GetRowCount(); }
  // Entry-row bookkeeping: position = the column as the derived grid numbers it (usually column - 1).
  // The set grows with the grid's columns; a position beyond them is ignored.
  void MarkColumnFilled(size_t position);
  void ClearFilledColumns();
  BOOL AreRequiredColumnsFilled() const;
  BOOL IsColumnFilled(size_t position) const;
  // The rows selected as whole rows; the current cell does not count.
  BOOL HasSelectedRows(CRowColArray& rows) const;
  // The rows and columns the selection covers (the current cell when nothing is selected).
  BOOL GetSelection(CRowColArray& rows, CRowColArray& columns) const;
  static BOOL IsContiguous(const CRowColArray& list);
  BOOL IsSelectionWithin(ROWCOL firstColumn, ROWCOL firstRow, ROWCOL lastColumn, ROWCOL lastRow) const;
  BOOL AreSelectedCellsFilled();
  // Lift and set the kit's read-only lock around program writes of read-only cells; each answers the
  // previous state.
  BOOL UnlockReadOnly();
  BOOL LockReadOnly();
  void EndEditWithMessage(BOOL show, BOOL* handled, UINT messageId);
  void ShowGridMessage(UINT messageId);
  void RelayoutParent();
  void FitColumnWidths();
  // The confirm-before-delete flag of the process (ticking the box's check box clears it for good).
  static BOOL GetConfirmDelete();
  static void SetConfirmDelete(BOOL confirm);
  // The column the grid sorted last (GX_INVALID before the first sort).
  ROWCOL GetSortedColumn() const { return m_sortedColumn; }
  const std::map<ROWCOL, int>& GetColumnWidths() const { return m_columnWidths; }
  mteGridClipboard& GetClipboard() { return m_clipboard; }
  HINSTANCE GetLanguageModule() const { return m_languageModule; }
  HINSTANCE GetLibraryModule() const { return m_libraryModule; }

  // --- Cell styles (row and column first; each redraws the cell) ---
  void SetEditCell(ROWCOL row, ROWCOL column, const CString& text);
  static void SetEditCellStyle(CGXStyle& style);
  void SetHintCell(ROWCOL row, ROWCOL column);
  void SetControlCell(ROWCOL row, ROWCOL column, WORD control, CString text, BOOL hint);
  void SetStaticCell(ROWCOL row, ROWCOL column, const CString& text);
  void SetStaticCellText(ROWCOL row, ROWCOL column, const CString& text);
  // The styles SetControlCell, SetStaticCell (`readOnly` false) and SetStaticCellText (true) write, for a
  // row that adds its attributes to them before its one write of each cell.
  static CGXStyle ControlCellStyle(WORD control, CString text, BOOL hint);
  static CGXStyle StaticCellStyle(CString text, bool readOnly);
  void SetBoldHeaderCell(ROWCOL row, ROWCOL column, const CString& text);
  void SetRadioCell(ROWCOL row, ROWCOL column, const CString& value);
  void SetCheckCell(ROWCOL row, ROWCOL column, int state);
  void SetCellTextAndColor(ROWCOL row, ROWCOL column, const CString& text, COLORREF color);
  void SetGreyCellText(ROWCOL row, ROWCOL column, const CString& text);
  void SetCellItemData(ROWCOL row, ROWCOL column, void* data);
  void SetCellDBId(ROWCOL row, ROWCOL column, WORD attributeId, int id);
  // Takes ownership of the attribute.
  void SetCellAttribute(ROWCOL row, ROWCOL column, WORD attributeId, CGXAbstractUserAttribute* attribute);
  BOOL SetCellControl(ROWCOL row, ROWCOL column, WORD control);
  // Whether the cell's own style already is what SetCellControl would make of it.
  bool HasCellControlLook(ROWCOL row, ROWCOL column, WORD control) const;
  void MakeCellStatic(ROWCOL row, ROWCOL column);
  void MakeCellReadOnly(ROWCOL row, ROWCOL column);
  void MakeCellEditable(ROWCOL row, ROWCOL column);
  void ResetCellTextColor(ROWCOL row, ROWCOL column);
  // Black text again in columns 1, 2, 3 and 4 for the mask bits 8, 4, 2 and 1.
  void ResetRowTextColors(int mask, ROWCOL row);
  void SetRowNumber(ROWCOL row);
  // The row number and the record id under `attributeId` in one write of the column-0 cell.
  void SetRowNumberWithDBId(ROWCOL row, WORD attributeId, int id);
  // The row number with an attribute of the row (the cell takes it), in one write.
  void SetRowNumberWithAttribute(ROWCOL row, WORD attributeId, CGXAbstractUserAttribute* attribute);
  // The id of the mteGridIdDBAttribute a cell keeps under `attributeId`; false when it has none there.
  BOOL GetCellDBId(ROWCOL row, ROWCOL column, int& id, WORD attributeId = mteAttGridIdDB) const;
  // Header texts with units: " (" + unit + ")" appended.
  CString AppendUnitSuffix(const CString& header, int kind) const;
  CString AppendRateUnitSuffix(const CString& header, int kindA, int kindB) const;
  CString AppendCostRateSuffix(const CString& header, int kind) const;
  // Whether the text is one of the grid's hint texts (ignoring case).
  BOOL IsHintText(const CString& text) const;
  // The minimum width of a column kind, in pixels.
  static int MinimumWidthOfKind(int kind);

 protected:
  // The required entry-row columns as a text of '0' and '1' whose last character is position 0.
  void SetRequiredColumns(const char* bits);
  void SetRequiredColumn(size_t position);
  // The mouse-wheel plug-in OnInitialUpdate plugs into the grid (the grid owns it).
  virtual CGXMouseWheelPlugin* CreateMouseWheelPlugin();
  BOOL IsResettingRowCount() const { return m_resettingRowCount; }
  // What the derived grids' PasteBlock and PasteValue do with numbers: block cell (i, j) into the i-th
  // selected row and j-th selected column as a 4-decimal number cell (cells beyond the selection are
  // dropped), or one value into every selected cell; RowChanged(row, 0) for each row written.
  void WriteBlockIntoSelection(const mteCellArrayClipboardData& block);
  void WriteValueIntoSelection(const CString& value);
  // Writes a style over the cell with the read-only lock lifted, then redraws the cell.
  void WriteCellStyle(ROWCOL row, ROWCOL column, const CGXStyle& style, GXModifyType mode = gxOverride);
  // The same for a style made for this one write: the cell takes its texts.
  void WriteCellStyle(ROWCOL row, ROWCOL column, CGXStyle&& style, GXModifyType mode = gxOverride);
  // The cell's own style, read whole.
  CGXStyle ReadCellStyle(ROWCOL row, ROWCOL column) const;
  // The cell's own style where it is stored (an empty style for a cell without one), for reads that
  // copying every attribute would slow; valid until the cell is next written.
  const CGXStyle& OwnCellStyle(ROWCOL row, ROWCOL column) const;
  // Keeps the look of a restyled cell: a 0xFACE87 interior stays, another interior becomes `color`.
  static void KeepHighlight(const CGXStyle& old, CGXStyle& style, COLORREF color);
  // Text cells never wrap and cut long texts with an ellipsis.
  static void SetTextCellLook(CGXStyle& style);

  HINSTANCE m_languageModule;
  HINSTANCE m_libraryModule;
  ROWCOL m_editedRow = 0;
  ROWCOL m_firstDataRow = 1;
  std::map<UINT, CString> m_hintTexts;
  std::vector<bool> m_filledColumns;
  std::vector<bool> m_requiredColumns;
  CString m_decimalSeparator = u".";
  CString m_currency;
  int m_unitsFlag = 0;

 private:
  void DeleteRowsOf(const CRowColArray& rows);
  // What a removal of the row asks of it before the kit removes it: whether it may go (no header row, no
  // unfinished entry row), and the page told of a record row.
  bool MayRemoveRow(ROWCOL row);
  void AnnounceRemoval(ROWCOL row);
  BOOL ConfirmDelete(size_t rowCount);
  bool IsDeleteKey(const MSG& msg) const;
  void SizeFilledSets();

  BOOL m_resettingRowCount = FALSE;
  std::map<ROWCOL, int> m_columnWidths;
  int m_columnWidthSum = 0;
  HACCEL m_accelerators = nullptr;
  BOOL m_autoWidths = TRUE;
  mteGridClipboard m_clipboard;
  BOOL m_rowModified = TRUE;
  BOOL m_noRowEdited = TRUE;
  BOOL m_comboClosed = TRUE;
  BOOL m_csvPasteAllowed = TRUE;
  BOOL m_textPasteAllowed = TRUE;
  BOOL m_cellAccepted = TRUE;
  BOOL m_endEditAccepted = TRUE;
  BOOL m_commandAccepted = TRUE;
  BOOL m_userRemoval = TRUE;
  CGXMouseWheelPlugin* m_wheelPlugin = nullptr;
  ROWCOL m_sortedColumn = GX_INVALID;

 protected:
  // While a paste runs: each distinct pasted text's 4-decimal display form and whether it may be pasted.
  // The block is checked twice (may it be pasted, then the paste) and written once; each text is read as a
  // number once.
  struct PasteNumbers;
  std::shared_ptr<PasteNumbers> m_pasteNumbers;
  // Display(text, separator, 4), from the paste's memory while a paste runs (the cell being written takes
  // the remembered text: each cell of a block is written once).
  CString PastedNumberText(const CString& text);
  // The clipboard's block of `format` (read into `scratch`, or once per paste while one runs); null when
  // the clipboard has none.
  const mteCellArrayClipboardData* ReadPasteBlock(mteClipboardFormatsEnum format, mteCellArrayClipboardData& scratch);
  bool IsPastableCell(const mteCellArrayClipboardData& block, int row, int column);
};

}  // namespace Weldment
