// The machine cost grids of the drill, mill and end-cut pages: one upper, filterable grid per page whose key
// columns are combo cells (class, material, machine, and for drill and mill the tool type, for mill the
// surface finish) and whose other columns hold the cutting data. A grid is a view and an event source: it
// lays out columns and headers, appends rows in the shapes the page asks for, keeps the last row as the
// entry row, decides what may be copied and pasted, and turns the notifications of the grid engine and of
// its combos into events. It never reads or writes the template, and it never commits the entry row on
// its own: the page checks every change and calls CommitEntryRow.
//
// With `copyAs` or `modify` set (the copy-as and modify dialog) the drill and mill grids show only their
// key columns.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/mteCellControlIds.h"
#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"
#include "materials/mteMaterialGridCmbs.h"

namespace Weldment {

// The shape of one machine main grid (fixed per grid class).
struct mteMachineMainGridLayout {
  ROWCOL columnTotal;      // drill 8, mill 12, end cut 4
  ROWCOL keyColumns;       // drill 4, mill 5, end cut 3
  ROWCOL firstNumber;      // first number column: drill 5, mill 6, end cut 4
  ROWCOL lastNumber;       // last number column: drill 7, mill 11, end cut 4
  bool hasComments;        // the column after the numbers (drill 8, mill 12)
  bool hasModes;           // drill and mill: copy-as and modify flags, copy-as and modify commands
};

class mteMachineMainGrid : public mteFiltersGrid {
 public:
  static constexpr UINT kTextMultipleValues = 33064;
  static constexpr UINT kContextMenuWithCopyAs = 33063;
  static constexpr COLORREF kRowNewColor = 0xFACE87;
  static constexpr COLORREF kRowModifiedColor = 0x90EE90;
  static constexpr COLORREF kKeyInterior = 0xF0F0F0;
  static constexpr int kEntryRowHeight = 20;  // 96-DPI pixels
  // A pasted block the number columns cannot take (not digits with the template's separator).
  static constexpr UINT kTextPasteNotNumbers = 4099;

  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(mteGridCmb*, mteGridCmb*)> PairEvent;

  mteMachineMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify,
                     const mteMachineMainGridLayout& layout);
  ~mteMachineMainGrid() override;

  // --- Events. ValidateCell (a cell is validated), EndEditing (its edit ends), CommandReceived (every
  // WM_COMMAND) and UndoRequested (command 32883) are the grid base's. The combo events reach only the
  // handlers subscribed before SetupGrid. ---
  ComboEvent ClassListNeeded;
  PairEvent MaterialListNeeded;  // (material combo, class combo)
  ComboEvent MachineListNeeded;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;  // (row, by user)
  costingDelegateDefine::delegate<void()> EntryRowAdded;
  // Never raised by the grid: the page raises it when it rejects the entry row.
  costingDelegateDefine::delegate<void()> EntryRowResetRequested;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&)> BlockPasted;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)> ValuePasted;

  // --- Grid-base overrides ---
  void ApplyGridSettings() override;
  void SetupGrid() override;
  // Hides the combo cells (once SetupGrid has made them), then clears the rows.
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(ShownColumnCount()); }
  // CommitEntryRow: a fresh entry row below the last row, then EntryRowAdded.
  void AppendEntryRow() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  BOOL LoadContextMenu(CMenu& menu) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The entry row is committed by the page only: leaving it never appends a row here.
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // --- What the pages call ---
  void CommitEntryRow() { AppendEntryRow(); }
  // The last row becomes a fresh entry row again (class hint, empty key combos) without a new row.
  void ResetEntryRow();
  // Masked entry-row key columns back to empty, usable combo cells; the highest bit is column 1 (drill
  // 8 4 2 1, mill 16 8 4 2 1, end cut 8 4 2).
  void RestoreEntryRowColumns(int mask);

  mteMaterialGeneralGridCmb* GetClassCombo() const { return m_pClassCombo; }
  mteMaterialUserNameGridCmb* GetMaterialCombo() const { return m_pMaterialCombo; }
  mteGridCmb* GetMachineCombo() const { return m_pMachineCombo; }
  int IsCopyAs() const { return m_copyAs; }
  int IsModify() const { return m_modify; }
  bool ShowsKeysOnly() const { return m_copyAs != 0 || m_modify != 0; }
  const mteMachineMainGridLayout& GetLayout() const { return m_layout; }
  // The columns after column 0 the grid shows in its mode.
  ROWCOL ShownColumnCount() const { return ShowsKeysOnly() ? m_layout.keyColumns : m_layout.columnTotal; }
  // The control of a key column (0 for another column).
  WORD KeyControl(ROWCOL column) const;
  // Whether AddShownRow may write a row of numbers shown with `separator`: outside the key dialogs, with
  // the grid's own separator.
  bool TakesShownNumbers(const CString& separator) const {
    return !ShowsKeysOnly() && separator == GetDecimalSeparator();
  }

 protected:
  // A numbered row appended at the end; its number.
  ROWCOL InsertNumberedRow();
  // The key cells of a data row from texts; `staticMultiple`: the multiple-values text becomes a grey
  // italic static cell.
  void WriteKeyCells(ROWCOL row, const std::vector<CString>& keys, bool staticMultiple);
  void WriteHeaders();
  virtual void WriteNumberHeaders() = 0;
  // Decimals of a number column.
  virtual int NumberDecimals(ROWCOL) const { return 4; }
  // Extra combos of drill and mill (tool type, surface finish), made after the machine combo.
  virtual void CreateExtraCombos() {}
  void PaintRow(ROWCOL row, COLORREF keys, COLORREF others);
  void MarkRowNewColors(ROWCOL row) { PaintRow(row, kRowNewColor, kRowNewColor); }
  void MarkRowModifiedColors(ROWCOL row) { PaintRow(row, kRowModifiedColor, kRowModifiedColor); }
  bool SelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const;
  // A combo that asks for its list on every opening, whose change event forwards to `event`.
  mteGridCmb* MakeListCombo(WORD id, UINT keyText, ComboEvent& event);
  void WithdrawForwarding();
  void ExplainRefusedPaste();
  mteGridCmb* ComboOfColumn(ROWCOL column) const;
  // A text of the language module, loaded once per grid: a fill of 20,000 rows compared every row's key
  // texts with a fresh resource load.
  const CString& Text(UINT id) const;
  bool IsNumberColumn(ROWCOL column) const;
  // The copy-as (33054) and modify (33055) commands after the gate; false for any other command.
  virtual bool RouteModeCommand(WPARAM) { return false; }

  mteMachineMainGridLayout m_layout;
  int m_copyAs;
  int m_modify;
  HINSTANCE m_hImageResources;
  mteMaterialGeneralGridCmb* m_pClassCombo = nullptr;
  mteMaterialUserNameGridCmb* m_pMaterialCombo = nullptr;
  mteGridCmb* m_pMachineCombo = nullptr;
  std::vector<std::pair<WORD, mteGridCmb*>> m_keyCombos;  // (registered control, combo) of columns 1..n

 private:
  std::unique_ptr<ComboEvent> m_classForward;
  std::unique_ptr<PairEvent> m_materialForward;
  std::vector<std::pair<mteGridCmb*, std::unique_ptr<ComboEvent>>> m_listForwards;
  mutable std::map<UINT, CString> m_texts;
};

// Drilling rows: class, material, machine, tool type, D, Fr, S, comments.
class DrillMainGrid : public mteMachineMainGrid {
 public:
  DrillMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs = 0, int modify = 0);

  ComboEvent ToolTypeListNeeded;
  costingDelegateDefine::delegate<void()> CopyAsRequested;
  costingDelegateDefine::delegate<void()> ModifyRequested;

  void AddDataRow(const CString& className, const CString& material, const CString& machine,
                  const CString& toolType, const CString& D, const CString& Fr, const CString& S,
                  const CString& comments);
  // A stored row as AddDataRow writes it and the page's ids after it, every cell written once: its texts
  // in column order (the four keys, the numbers as shown, the comments), each moved into its cell, the
  // row's id with its number and `keyIds` (class, material, machine; none for an absent one) with the keys.
  void AddShownRow(std::vector<CString>&& texts, int32_t rowId, const std::array<std::optional<int32_t>, 4>& keyIds);
  void MarkRowNew(ROWCOL row) { MarkRowNewColors(row); }
  void MarkRowModified(ROWCOL row) { MarkRowModifiedColors(row); }
  void ResetRowColors(ROWCOL row);
  bool GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const {
    return SelectedRowList(firstRow, count, rows);
  }
  // Bind the combo to the row's cell, let it ask for its list and, with items, make the cell current and
  // open it (the one combo-activation helper of the main grids).
  void ActivateMaterialCombo(ROWCOL row);
  void ActivateMachineCombo(ROWCOL row);
  // Binds the tool-type combo to (row, 4) and lets it ask for its list; the current cell stays.
  void FillToolTypeCombo(ROWCOL row);
  mteGridCmb* GetToolTypeCombo() const { return m_pToolTypeCombo; }

 protected:
  void WriteNumberHeaders() override;
  void CreateExtraCombos() override;
  bool RouteModeCommand(WPARAM wParam) override;

  mteGridCmb* m_pToolTypeCombo = nullptr;
};

// The rows of a tool with a surface finish (mill, turn): class, material, machine, tool type, surface
// finish, then the numbers and comments.
class mteFinishToolMainGrid : public mteMachineMainGrid {
 public:
  ComboEvent ToolTypeListNeeded;
  ComboEvent SurfaceFinishListNeeded;
  costingDelegateDefine::delegate<void()> CopyAsRequested;
  costingDelegateDefine::delegate<void()> ModifyRequested;

  void MarkRowNew(ROWCOL row) { MarkRowNewColors(row); }
  void MarkRowModified(ROWCOL row) { MarkRowModifiedColors(row); }
  bool GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const {
    return SelectedRowList(firstRow, count, rows);
  }
  mteGridCmb* GetToolTypeCombo() const { return m_pToolTypeCombo; }
  mteGridCmb* GetSurfaceFinishCombo() const { return m_pSurfaceFinishCombo; }
  // A stored row as AddDataRow writes it, from its texts in column order (the five keys, the numbers as
  // shown, the comments), each moved into its cell.
  void AddShownRow(std::vector<CString>&& texts);

 protected:
  // `fixedFinishToolType`: the text of the tool type whose surface finish is fixed (its finish shows as a
  // static cell in the dialog modes).
  mteFinishToolMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs, int modify,
                        const mteMachineMainGridLayout& layout, UINT fixedFinishToolType);

  // A data row: its five keys and, outside the key dialogs, its numbers (text, decimals) after the keys,
  // then its comments.
  void AddToolRow(const std::vector<CString>& keys, const std::vector<std::pair<CString, int>>& numbers,
                  const CString& comments);
  void CreateExtraCombos() override;
  bool RouteModeCommand(WPARAM wParam) override;

  mteGridCmb* m_pToolTypeCombo = nullptr;
  mteGridCmb* m_pSurfaceFinishCombo = nullptr;

 private:
  UINT m_fixedFinishToolType;
};

// Milling rows: class, material, machine, tool type, surface finish, D, Fr, S, depth, r, engagement ratio,
// comments.
class MillMainGrid : public mteFinishToolMainGrid {
 public:
  static constexpr UINT kTextFixedFinishToolType = 4161;

  MillMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs = 0, int modify = 0);

  void AddDataRow(const CString& className, const CString& material, const CString& machine,
                  const CString& toolType, const CString& surfaceFinish, const CString& D, const CString& Fr,
                  const CString& S, const CString& depth, const CString& r, const CString& ratio,
                  const CString& comments);
  void ResetRowColors(ROWCOL row);

 protected:
  void WriteNumberHeaders() override;
  int NumberDecimals(ROWCOL column) const override { return column == 11 ? 2 : 4; }
};

// Turning rows: class, material, machine, tool type, surface finish, H, Fr, S, depth, r, comments.
class TurnMainGrid : public mteFinishToolMainGrid {
 public:
  static constexpr UINT kTextFixedFinishToolType = 4348;

  TurnMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources, int copyAs = 0, int modify = 0);

  int GetColumnKind(ROWCOL column) override;
  void AddDataRow(const CString& className, const CString& material, const CString& machine,
                  const CString& toolType, const CString& surfaceFinish, const CString& H, const CString& Fr,
                  const CString& S, const CString& depth, const CString& r, const CString& comments);
  // Key cells grey except the machine, the others white.
  void ResetRowColors(ROWCOL row);

 protected:
  void WriteNumberHeaders() override;
};

// End-cut rows: class, material, machine, surface speed.
class EndCutMainGrid : public mteMachineMainGrid {
 public:
  EndCutMainGrid(HINSTANCE hLanguageResources, HINSTANCE hImageResources);

  void AddDataRow(const CString& className, const CString& material, const CString& machine,
                  const CString& surfaceSpeed);
  void ActivateMaterialCombo(ROWCOL row);
  void ActivateMachineCombo(ROWCOL row);

 protected:
  void WriteNumberHeaders() override;
};

}  // namespace Weldment
