// The main grid of a material page (casting, plastic, 3D printing): a class combo, a material combo that
// opens only once a class is chosen, the name the cost engineer gives the material, its numbers, and an
// entry row at the bottom where a new material is composed. The grid owns the cells, the cell controls,
// the clipboard rules and the events; the page reads and writes the template and answers the events.
// The members of the family differ only in their columns, their row attributes and a few colour and
// filter details, which the derived grids give.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"
#include "mteMaterialGridCmbs.h"

namespace Weldment {

class mteGridEdit;

// Colours of the material grids (the framework's grey 0xF0EEEE stays on headers and filter presets).
constexpr COLORREF kMaterialComboInterior = 0xF0F0F0;
constexpr COLORREF kCostUpdatedInterior = 0x90EE90;
// Texts of the language module the material grids load.
constexpr UINT kTextClassHeader = 4018;
constexpr UINT kTextMaterialHeader = 4044;
constexpr UINT kTextUserNameHeader = 4046;
constexpr UINT kTextCostHeader = 4036;
// The cost header without "rate" and the stock type header of the 3D-printing, bar and stock grids.
constexpr UINT kTextPlainCostHeader = 4022;
constexpr UINT kTextStockTypeHeader = 4122;
constexpr UINT kTextClassPrompt = 4171;
constexpr UINT kTextMaterialPrompt = 4172;
// A typed or pasted number that is not a number.
constexpr UINT kTextNotANumber = 4099;
// A pasted block that is ragged or larger than the selection.
constexpr UINT kTextBlockDoesNotFit = 4104;

// What sets one member of the family apart.
struct mteMaterialGridLayout {
  ROWCOL columns;                   // data columns
  WORD recordAttribute;             // the row record on column 0
  WORD userNameAttribute;           // the stored specific material id on column 3
  const char* requiredColumns;      // '0'/'1', last character column 1
  ROWCOL costColumn;                // painted by MarkCostUpdated
  ROWCOL firstRepaintedColumn;      // ResetAllRowColors starts here
  int classFilterBit;               // ResetEntryRowForFilters: show the class prompt again
  int materialFilterBit;            // ResetEntryRowForFilters: empty the material cell again
  std::vector<std::pair<ROWCOL, int>> numberColumns;  // column and decimals of the typed numbers
  ROWCOL lastClipboardColumn;       // copy and paste of blocks take columns firstClipboardColumn to this one
  ROWCOL firstClipboardColumn = 3;
};

class mteMaterialFamilyGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(unsigned, unsigned)> ComboCellEvent;
  typedef costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&)> BlockEvent;

  mteMaterialFamilyGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, mteMaterialGridLayout layout);
  ~mteMaterialFamilyGrid() override;

  // --- Events (EndEditing, ValidateCell, CommandReceived, UndoRequested and RowsDeleted are the bases') ---
  BlockEvent PasteRequestedCsv;
  BlockEvent PasteRequestedText;
  BlockEvent PasteValueRequestedCsv;
  BlockEvent PasteValueRequestedText;
  // A pasted cell of a data row was written (row, 0).
  costingDelegateDefine::delegate<void(ROWCOL, int)> RowCommitRequested;
  // Around the cells of one pasted block, so that a page can store the block as one step.
  costingDelegateDefine::delegate<void()> BlockPasteStarting;
  costingDelegateDefine::delegate<void()> BlockPasteEnded;
  // A row with a record is about to go: flag 1 for the user's removal, 0 while the row count is reset.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;
  costingDelegateDefine::delegate<void()> EntryRowAdded;
  // The class or material list is about to open (the page refills it), and the combo left its cell.
  ComboEvent GeneralComboChanged;
  ComboEvent SpecificComboChanged;
  ComboCellEvent GeneralComboLeftCell;
  ComboCellEvent SpecificComboLeftCell;
  costingDelegateDefine::delegate<void(const CString&)> MaterialFilterApplied;

  // --- Grid-base overrides ---
  void ApplyGridSettings() override;
  // The forwarding of the combo events copies the handlers subscribed at this moment, so the page
  // subscribes to the grid's events first.
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(m_layout.columns); }
  void AppendEntryRow() override;
  void SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text) override;
  // A stored value as SetNumberCell4 writes its "%.9f" print, without the print.
  void SetStoredNumberCell4(ROWCOL row, ROWCOL column, double value);
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;

  // --- Grid-kit overrides ---
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;

  // --- Operations the page calls ---
  void SetClassHintCell(ROWCOL row, ROWCOL column);
  // The text moves into the cell.
  void SetClassCell(ROWCOL row, ROWCOL column, CString text, void* itemData);
  void SetEmptyMaterialCell(ROWCOL row, ROWCOL column);
  void SetMaterialCell(ROWCOL row, ROWCOL column, CString text, void* itemData);
  void SetEmptyEditCell(ROWCOL row, ROWCOL column);
  void SetEditCellText(ROWCOL row, ROWCOL column, const CString& text);
  void RestyleUserNameCell(ROWCOL row);
  // A stored row's user name cell in one write, as SetEditCellText, its id attribute (`idAtt`, which the
  // cell takes) and RestyleUserNameCell leave it.
  void SetUserNameCell(ROWCOL row, CString text, CGXAbstractUserAttribute* idAtt);
  // An edit cell's style holding `text` (a highlighted row's colours reset first), as SetEditCellText writes it.
  CGXStyle EditCellStyle(ROWCOL row, ROWCOL column, CString text);
  void OpenMaterialCombo(ROWCOL row);
  virtual void ResetEntryRow();
  virtual void ResetEntryRowForFilters(int bits);
  // Kind 1 a class name, kind 2 a material name (further kinds are the derived grid's); the map is emptied.
  void ApplyFilterChoices(std::map<int, CString>& choices);
  void MarkCostUpdated(ROWCOL row);
  void MarkRowAdded(ROWCOL row);
  void ResetRowColors(ROWCOL row);
  void ResetAllRowColors();
  BOOL GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, CRowColArray& rows) const;
  void SetUserNameEditing(int flag) { m_userNameEditing = flag; }
  int GetUserNameEditing() const { return m_userNameEditing; }
  static CGXStyle& SetGreyCellStyle(CGXStyle& style, void* itemData, const CString& text);
  mteMaterialGeneralGridCmb* GetGeneralCombo() const { return m_pGeneralCombo; }
  mteMaterialSpecificGridCmb* GetSpecificCombo() const { return m_pSpecificCombo; }
  const mteMaterialGridLayout& GetLayout() const { return m_layout; }

 protected:
  // The user-name id attribute of this grid, holding `id`.
  virtual CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const = 0;
  // The headers of the number columns (column 4 onwards).
  virtual void WriteNumberHeaders() = 0;
  // Whether a multi-cell block may be pasted at all.
  virtual BOOL AcceptsBlocks() const { return TRUE; }
  BOOL IsNumberColumn(ROWCOL column, int* decimals = nullptr) const;
  // One filter choice of ApplyFilterChoices.
  virtual void ApplyFilterChoice(int kind, const CString& text);
  // The interior a colour reset gives a column (ResetRowColors and ResetAllRowColors alike).
  virtual COLORREF GetRestoredInterior(ROWCOL column) const {
    return column <= 2 ? kMaterialComboInterior : kWhite;
  }
  // The interior of the cell's own style (white when it has none).
  COLORREF GetCellInterior(ROWCOL row, ROWCOL column) const;
  // Shows a refusal of bad input through the grid's message box.
  void RefusePaste(UINT messageId);
  // The start every entry row of the stock, bar and 3D-printing grids shares: a new last row with its
  // number, an empty user name, the class prompt and an empty material. Returns the new row.
  ROWCOL InsertEntryRowHead();
  // The start the bar and 3D-printing grids share when their entry row is emptied: its number, the user name
  // emptied, the class prompt and an empty material. Returns the entry row, 0 when the grid has no rows.
  ROWCOL ResetEntryRowHead();
  // The combo, where made, on its cell with its list refreshed.
  static void PlaceCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column);
  // The end of appending an entry row below `previousRows` rows: the old last row redrawn, the page told.
  void FinishEntryRow(ROWCOL previousRows);

  mteMaterialGridLayout m_layout;
  mteMaterialGeneralGridCmb* m_pGeneralCombo = nullptr;
  mteMaterialSpecificGridCmb* m_pSpecificCombo = nullptr;
  mteGridEdit* m_pEdit = nullptr;
  int m_userNameEditing = 0;

 private:
  void EndMarkBeforeNumber(ROWCOL row, ROWCOL column);
  // What the combos' events call: copies of the grid's lists taken in SetupGrid.
  std::unique_ptr<ComboEvent> m_generalChangedCopy;
  std::unique_ptr<ComboCellEvent> m_generalLeftCopy;
  std::unique_ptr<ComboEvent> m_specificChangedCopy;
  std::unique_ptr<ComboCellEvent> m_specificLeftCopy;
};

}  // namespace Weldment
