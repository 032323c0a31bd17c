// What the cut and bend cost main grids share: one row per operation cost of a material class, a
// material, a thickness and an operation, held as chained key combo cells (each opens only once the one
// to its left holds a choice), a value column the page heads and fills, and the rows the page appends
// from texts or values. The grid writes no cost itself: edits, commands and pastes reach the page as
// events. With the copy-as or the modify flag it shows only the four key columns.
#pragma once

#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFiltersGrid.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvcOperationCostKey.h"

class CWnd;

namespace Weldment {

constexpr WORD kThicknessCmbId = 151;
constexpr WORD kCutCmbId = 156;
constexpr WORD kBendCmbId = 157;
constexpr WORD kUnitsCmbId = 196;
constexpr COLORREF kKeyCellInterior = 0xF0F0F0;
constexpr COLORREF kRowBlue = 0xFACE87;
constexpr COLORREF kRowGreen = 0x90EE90;
// The key text shown as a static cell instead of a combo.
constexpr UINT kTextStaticKey = 33064;
constexpr UINT kCostMainGridMenu = 33063;

struct mteSheetMetalCostLayout {
  int columnTotal;          // 7 cuts, 5 bends
  WORD operationCombo;      // 156 cut, 157 bend
  UINT operationKeyText;    // 4286 cut, 4288 bend
  UINT operationHeader;     // 4085 cut, 4091 bend
  std::vector<ROWCOL> enterColumns;  // Enter moves down in these
};

class mteSheetMetalCostMainGrid : public mteFiltersGrid {
 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ComboEvent;
  typedef costingDelegateDefine::delegate<void(mteGridCmb*, mteGridCmb*)> PairEvent;

  mteSheetMetalCostMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs, int modify,
                            mteSheetMetalCostLayout layout);
  ~mteSheetMetalCostMainGrid() override;

  // --- Events (ValidateCell, EndEditing, CommandReceived, UndoRequested are the bases') ---
  ComboEvent GeneralComboChanged;
  PairEvent UserNameComboChanged;
  ComboEvent ThicknessComboChanged;
  ComboEvent OperationComboChanged;
  costingDelegateDefine::delegate<void()> CopyAsRequested;
  costingDelegateDefine::delegate<void()> ModifyRequested;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&)> PasteBlockRequested;
  costingDelegateDefine::delegate<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)> PasteValueRequested;
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoving;

  // --- Grid-base overrides ---
  void SetupGrid() override;
  void ApplyGridSettings() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return m_layout.columnTotal; }
  void AppendEntryRow() override;
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  // Why the grid does not take a block (the message to show), 0 when it does.
  UINT PasteRefusal(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  BOOL LoadContextMenu(CMenu& menu) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;

  // --- What the page calls ---
  // The page checks the value cells itself and names what is wrong with a typed text: the grid's own check
  // would put such a text back without a word.
  void LeaveValuesToPage() { m_pageChecksValues = true; }
  void HighlightRowBlue(ROWCOL row);
  void HighlightRowGreen(ROWCOL row);
  void ResetRowColors(ROWCOL row);
  // Bits 8, 4, 2 and 1 rebuild the entry row's key cells of columns 1, 2, 3 and 4.
  void ResetEntryRowKeys(int mask);
  void OpenMaterialCombo(ROWCOL row) { OpenKeyCombo(row, 2); }
  void OpenThicknessCombo(ROWCOL row) { OpenKeyCombo(row, 3); }
  bool GetSelectedRowList(ROWCOL& firstRow, ROWCOL& count, std::vector<ROWCOL>& rows) const;
  mteMaterialGeneralGridCmb* GetClassCombo() const { return m_pClassCombo; }
  mteMaterialUserNameGridCmb* GetMaterialCombo() const { return m_pMaterialCombo; }
  mteGridCmb* GetThicknessCombo() const { return m_pThicknessCombo; }
  // The combo of key column 1-4 (class, material, thickness, operation).
  mteGridCmb* GetKeyCombo(ROWCOL col) const { return KeyCombo(col); }
  WORD GetOperationComboId() const { return m_layout.operationCombo; }
  mteGridCmb* GetOperationCombo() const { return m_pOperationCombo; }
  void OpenKeyComboAt(ROWCOL row, ROWCOL col) { OpenKeyCombo(row, col); }
  int IsCopyAs() const { return m_copyAs; }
  int IsModify() const { return m_modify; }
  // Only the key columns: the grid of the copy-as and modify dialog.
  bool ShowsKeysOnly() const { return m_copyAs != 0 || m_modify != 0; }

 protected:
  // The row's four key cells from texts; `checkStatic`: a text equal to text 33064 becomes a static cell.
  void WriteKeyCells(ROWCOL row, const CString (&keys)[4], bool checkStatic);
  ROWCOL InsertNumberedRow();
  // The unit cell of column 6 by unit type (cuts only).
  virtual void WriteUnitCell(ROWCOL, int) {}
  void OpenKeyCombo(ROWCOL row, ROWCOL col);
  void PaintRow(ROWCOL row, COLORREF keys, COLORREF values);
  mteGridCmb* KeyCombo(ROWCOL col) const;
  CString Text(UINT id) const;
  virtual void WriteValueHeaders() = 0;
  bool IsValueColumn(ROWCOL col) const;

  mteSheetMetalCostLayout m_layout;
  int m_copyAs;
  int m_modify;
  bool m_pageChecksValues = false;
  mteMaterialGeneralGridCmb* m_pClassCombo = nullptr;
  mteMaterialUserNameGridCmb* m_pMaterialCombo = nullptr;
  mteGridCmb* m_pThicknessCombo = nullptr;
  mteGridCmb* m_pOperationCombo = nullptr;

  // Copies of the grid's combo events taken in SetupGrid, which the combos call.
  std::vector<std::unique_ptr<ComboEvent>> m_comboCopies;
  std::unique_ptr<PairEvent> m_userNameCopy;
  std::vector<std::pair<mteGridCmb*, ComboEvent*>> m_chained;
  ComboEvent* m_classCopy = nullptr;
};

// Puts a fresh operation-cost key attribute (key and class id) under `attributeId` into the cell, in place
// of the one stored there; the cell keeps its own copy. The page argument is not used.
void SetCellOperationCostKey(CWnd* page, ROWCOL row, ROWCOL column, WORD attributeId, CGXGridCore* grid,
                             const mvcOperationCostKey& key, int32_t classId);

}  // namespace Weldment
