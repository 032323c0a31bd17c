// The cut-plate cost table of a machining template: one row per material class, material, cutting
// operation and plate thickness with its cost per length. Inside the copy-as or modify dialog it shows the
// four key columns only. The page fills it, hears the events and writes the template.
#pragma once

#include "mteProcessMainGrid.h"

namespace Weldment {

class mteMachiningCutPlateMainGrid : public mteProcessMainGrid {
 public:
  static constexpr UINT kContextMenu = 33063;

  // copyAs, modify: the mode flags of the copy-as/modify dialog; either one leaves out the cost column.
  mteMachiningCutPlateMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule, int copyAs, int modify);
  ~mteMachiningCutPlateMainGrid() override;

  // --- Events besides the shared ones ---
  ComboEvent OperationComboChanged;
  ComboEvent ThicknessComboChanged;
  costingDelegateDefine::delegate<void()> CopyAsRequested;
  costingDelegateDefine::delegate<void()> ModifyRequested;
  costingDelegateDefine::delegate<void()> EntryRowAdded;

  // --- Grid-base overrides ---
  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(ColumnCount()); }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  BOOL LoadContextMenu(CMenu& menu) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // --- Operations the page calls ---
  // A key text equal to text 33064 shows as a static grey italic cell; the cost only with a cost column.
  void AddCostRow(const CString& classText, const CString& material, const CString& operation,
                  const CString& thickness, const CString& cost);
  void BlankEntryRow();
  // Bits 8 class, 4 material, 2 operation, 1 thickness of the entry row put back; answers bit 1.
  int ResetEntryRowCells(int bits);
  void DropDownMaterialCombo(ROWCOL row);
  void DropDownOperationCombo(ROWCOL row);
  void RefreshThicknessCombo(ROWCOL row);
  void HighlightRow(ROWCOL row);
  void MarkRowGreen(ROWCOL row);
  void RestoreRowColors(ROWCOL row);
  BOOL GetSelectedRowNumbers(CRowColArray& rows, ROWCOL& firstRow, ROWCOL& count) const;

  bool HasCostColumn() const { return m_costColumn != 0; }
  ROWCOL ColumnCount() const { return HasCostColumn() ? 5 : 4; }
  mteGridCmb* GetOperationCombo() const { return m_pOperationCombo; }
  // The control of a key column (0 for another column).
  WORD KeyControl(ROWCOL column) const;
  mteGridCmb* GetThicknessCombo() const { return m_pThicknessCombo; }

 private:
  void WriteKeyCell(ROWCOL row, ROWCOL column, WORD control, const CString& text);
  void WriteEmptyKeyCells(ROWCOL row);
  // Text 33064, loaded once: a page of 20,000 rows compared four cells a row with a fresh resource load.
  const CString& AnyKeyText();

  CString m_anyKeyText;
  bool m_anyKeyTextLoaded = false;

  mteGridCmb* m_pOperationCombo = nullptr;
  mteGridCmb* m_pThicknessCombo = nullptr;
};

}  // namespace Weldment
