// The stock material page of a machining template: every block, plate (per thickness) and cylinder of the
// template's materials with its cost, under the export/update panel and the filter bar (class, material,
// stock form). Rows are sorted by class name; the last row is the entry row.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mteMachiningStockMaterialGrid.h"
#include "materials/mteStockMaterialUIData.h"
#include "mteMaterialListTransfer.h"
#include "mteMaterialPageCells.h"
#include "mteMaterialPageRows.h"
#include "pages/mteMachiningTab.h"

class CComboBox;

namespace Weldment {
class MaterialClassInterface;
class MaterialInterface;
class mteCellArrayClipboardData;
class mteExportOrUpdateMaterialNewDlg;
struct mteMaterialPageParts;
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::Machining {

class StockMaterialTab : public mteMachiningTab {
  DECLARE_DYNAMIC(StockMaterialTab)

 public:
  static constexpr UINT kDialogId = 4021;
  static constexpr UINT kGridId = 4025;
  static constexpr UINT kTitleText = 4316;
  // Filter ids of the bar.
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kStockFormFilter = 4;
  // Stock forms (StockType.stock_type) and their texts; 0 is "no filter".
  static constexpr int kBlock = 1;
  static constexpr int kPlate = 2;
  static constexpr int kCylinder = 3;
  static constexpr UINT kTextNoFilter = 4078;
  static constexpr UINT kTextBlock = 4134;
  static constexpr UINT kTextCylinder = 4135;
  static constexpr UINT kTextPlate = 4136;
  static constexpr UINT kTextOtherSolid = 4353;
  // Heights of the panel and the filter bar (96-DPI pixels).
  static constexpr int kStripHeight = 30;

  StockMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~StockMaterialTab() override;

  // Raised after every row scan: the document updates its saving state.
  costingDelegateDefine::delegate<void()> StateChanged;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  void UpdateRowEditability(ROWCOL row) override;
  // One pass over the rows asks the template about each material once, not once per row.
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void ScanRowAttributes() override;
  void RebuildFilterLists(int reset) override;

  // --- Loading ---
  void LoadRows();
  void FillRow(ROWCOL row, const mteStockMaterialUIData& record);
  // The row's record (null for the entry row and rows without one) and the material the material
  // manager knows it by (null when it knows none).
  MaterialInterface* GetRowRecord(ROWCOL row, std::optional<mteStockMaterialUIData>& record);
  // False for a row whose record names a material the databases no longer know; otherwise whether the
  // class and material cells both carry their objects.
  bool HasValidMaterial(ROWCOL row);
  const std::vector<mteStockMaterialUIData>& GetRowRecords() const { return m_records; }

  // --- Filters ---
  void CreateFilterCombos();
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  void FillClassFilter();
  void FillMaterialFilter(int classId);
  void RefillMaterialFilter();
  void RefillStockTypeFilter();
  void RefillFilter(int filterId);
  mteFilterChoices ReadFilterChoices() const;

  // --- Texts ---
  void InitStockTypeNames();
  void InitStockTypeIds();
  int GetStockTypeByName(const CString& text) const;
  CString GetStockTypeName(int code) const;
  CString GetClassDisplayText(const CString& databaseName, const CString& className) const;
  static CString FormatFixed(double value, int decimals);
  static CString GetFilterComboText(mteFilterCombobox* pCombo);

  // 1 when no mill, drill, turning, cut or library-feature cost row prices the row's material (or the row
  // has no record, or the page no template): only then may its class, material and user name change.
  int IsMaterialUnused(ROWCOL row);

  // --- Checks and updates after a row was written ---
  // Shows the message of a row check code and puts the row back (the entry row emptied, a stored row
  // rewritten from its record); a code the page does not list does nothing. Only while the page is active.
  void ReportRowCheckFailure(int code, ROWCOL row);
  // A row record of the same material (material name, compared exactly) and stock form: 4 block,
  // 5 cylinder, 3 plate of exactly that thickness; 0 for none. Stock forms go by the template's ids.
  int IsDuplicateBlock(const mteStockMaterialUIData& record);
  int IsDuplicateCylinder(const mteStockMaterialUIData& record);
  int IsDuplicatePlate(const mteStockMaterialUIData& record);
  // Rewrites a stored row from its record.
  void RevertRow(ROWCOL row);
  // Every other plate row showing the old thickness takes the new one (its record too).
  void PropagateValueChange(double newValue, double oldValue, ROWCOL editedRow);
  // Whether no plate material of the template has two equal thicknesses among `plates`.
  bool HasUniquePlateThicknesses(const std::vector<mtePlateKey>& plates);
  // The plates of the template.
  void CollectPlateKeys(std::vector<mtePlateKey>& keys);
  // One key per selected row taking a value: the values in turn, restarting after the last; a stored
  // row without a record takes none.
  void CollectPastedPlateKeys(std::vector<mtePlateKey>& keys, const std::vector<double>& values,
                              const std::vector<ROWCOL>& selectedRows);
  // Whether pasting the values into the thickness cells of the rows keeps every plate material's
  // thicknesses apart; refused while the stock-form filter shows blocks or cylinders, and for one value
  // pasted over several rows and columns.
  int TestPastedThicknesses(const std::vector<double>& values, const std::vector<ROWCOL>& selectedRows,
                            size_t selectedColumns);

  // The row's stored record found again among the row records: the same material, stock type and
  // thickness id; null for none.
  const mteStockMaterialUIData* FindRowWithSameStockKey(const mteStockMaterialUIData& record) const;
  // 3 when the template holds a plate of the record's material and thickness, else 0.
  int PlateExistsInTemplate(const mteStockMaterialUIData& record);
  // Whether the row's stock form is not the block.
  bool IsNotFirstStockType(ROWCOL row);

  // --- Row commit ---
  // Writes the row to the template as one undo step (flag 1: the row states are refreshed too). A template
  // error is shown once with the template and the row; the template stays as it was and a stored row
  // shows its record again. Answers whether the row was written.
  bool CommitRow(ROWCOL row, int refresh);
  // The row as the cells show it: names from the chosen class and material, the user name, the stock form
  // and a plate's thickness. Nothing is read without both objects.
  void ReadRowRecord(ROWCOL row, mteStockMaterialUIData& record);
  int32_t GetMaterialIdOfRecord(const mteStockMaterialUIData& record);
  // Clears the code when a stored stock row of the row's own material (class and material of its
  // database) and stock form carries another user name.
  void CheckUserNameAgainstStock(ROWCOL row, int& code);
  // The edited row is left: a complete entry row is written and a new entry row appended; a stored row
  // is written.
  void OnRowLeft(ROWCOL row);
  bool RowHasChanges(ROWCOL row);
  // Whether any cell of a stored row differs from its record (every cell of the entry row does).
  bool GetChangedColumns(ROWCOL row);
  // Other rows of the old material take the new record's material.
  void RefreshRowsOfMaterial(const mteStockMaterialUIData& newRecord, const mteStockMaterialUIData& oldRecord,
                             ROWCOL editedRow);
  // Message 4312 (a user name the template already has) and the row put back; only while active.
  void ReportInvalidRow(ROWCOL row);
  bool RestoreClassCell(ROWCOL row);
  bool RestoreMaterialCell(ROWCOL row);

  // --- What a spreadsheet update hands the page ---
  // The rows whose cost the update changes (each record with its grid row) and the records it adds.
  void SetPendingImport(std::vector<mteStockMaterialUIData> updatedRecords, std::vector<ROWCOL> updatedRows,
                        std::vector<mteStockMaterialUIData> newRecords);
  // While set, a reload keeps the shown rows in their order and appends the update's new records.
  void SetImportPending(bool pending) { m_importPending = pending; }
  const std::vector<ROWCOL>& GetAddedRows() const { return m_addedRows; }
  // Writes the update: the changed costs row by row, then the new records; a template failure while adding
  // ends the adding with the template's one message.
  void ApplyPendingChanges();
  // Adds a record of the update to the template (its material found by class and name) as one undo step.
  void AddImportedRecord(mteStockMaterialUIData& record);
  // Paints the rows holding the update's records: cost updated, row added.
  void MarkPendingRows();
  void MarkUpdatedRows(std::vector<ROWCOL> rows);
  void MarkNewRows(std::vector<ROWCOL> rows);

  // --- Cell and row checks ---
  // 0 for a complete row, else the first failing check's code (1 not ready, 2 no stock form, 3 plate, 4
  // block, 5 cylinder already in the template, 7 no thickness, 11 no cost). Modes: 0 after a paste or
  // commit step, 1 the entry row, 2 an edit checked even when the row is not ready, 3 a stored row.
  int ValidateRow(ROWCOL row, int mode);
  void OnCellValidate(ROWCOL row, ROWCOL column);
  // Whether the pasted numbers may go into the selected thickness cells.
  int CanPasteThicknesses(const mteCellArrayClipboardData& block, const std::vector<ROWCOL>& selectedRows,
                          size_t selectedColumns);

  // --- Combo cells ---
  void OnClassListOpening(mteGridCmb* combo);
  void OnMaterialListOpening(mteGridCmb* combo);
  void OnStockTypeListOpening(mteGridCmb* combo);
  void OnComboCommand(WPARAM wParam, LPARAM lParam);
  void OnClassChosen(mteGridCmb* combo);
  void OnMaterialChosen(mteGridCmb* combo);
  void OnStockTypeChosen(mteGridCmb* combo);
  void OnClassComboLeft(unsigned row, unsigned column);
  void OnMaterialComboLeft(unsigned row, unsigned column);
  void OnClassCellLeft(ROWCOL row, ROWCOL column);
  void OnMaterialCellLeft(ROWCOL row, ROWCOL column);

  // --- Filter bar ---
  void OnFilterChanged(int filterId);
  void RefillClassFilter();

  // --- Grid events ---
  void OnCellEdited(ROWCOL row, ROWCOL column);
  void OnTextPasteOffered(const mteCellArrayClipboardData& block);
  void OnCsvPasteOffered(const mteCellArrayClipboardData& block);
  void OnTextValuePasted(const mteCellArrayClipboardData& block);
  void OnCsvValuePasted(const mteCellArrayClipboardData& block);
  void OnRowPasted(ROWCOL row, int flag);
  void OnBlockPasteStarting();
  void OnBlockPasteEnded();
  void OnRowRemoving(ROWCOL row, BOOL byUser);
  void OnRowsRemoved();
  void OnUndo();
  void PresetEntryRowMaterial(const CString& text);

  // --- Export/update panel ---
  void SetListTransfer(mteMaterialListTransfer* transfer) { m_pTransfer = transfer; }
  void OnExportClicked();
  void OnUpdateClicked();

  mteMachiningStockMaterialGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }

 protected:
  friend struct ::Weldment::mteMaterialPageParts;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void LayoutChildren(const CRect& panel);
  void Subscribe(bool on);
  struct NoCaseLess {
    bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
  };
  using ListedTexts = std::set<CString, NoCaseLess>;
  static ListedTexts ListedTextsOf(CComboBox& combo);
  // The materials of a class with stock, each text once.
  void AppendMaterials(CComboBox& combo, int classId, ListedTexts& listed);
  // Steps 1 to 10 of a commit: the row read and written to the template, no undo point.
  bool WriteRow(ROWCOL row, mteStockMaterialUIData& oldRecord, mteStockMaterialUIData& newRecord, bool& hadOld);
  // What follows a written row: row records, attributes, filters and the other rows.
  void FinishCommit(ROWCOL row, const mteStockMaterialUIData& oldRecord, const mteStockMaterialUIData& newRecord,
                    bool hadOld, int refresh);
  // The rows of a pasted block, written together as one undo step; all or nothing.
  void CommitPastedRows(const std::vector<ROWCOL>& rows);
  double CellNumber(ROWCOL row, ROWCOL column) const;
  // The user's number of a cell: the record's value while the cell still shows it.
  double ChangedNumber(ROWCOL row, ROWCOL column, double loaded) const;
  // Whether a cell text shows the value (the same 4-decimal form).
  bool ShowsNumber(const CString& text, double value) const;
  mteGridCmb* ComboOfColumn(ROWCOL column) const;
  void DropPendingEdit(ROWCOL row, ROWCOL column);
  bool IsStockTextOf(const CString& text, UINT textId) const;
  // The bodies of OnCellValidate and OnCsvPasteOffered, which catch the template's failures around them.
  void CheckCell(ROWCOL row, ROWCOL column);
  void CheckCsvPaste(const mteCellArrayClipboardData& block);
  // The update button works only on the unfiltered table.
  void UpdatePanelButtons();

  std::map<int, CString> m_stockTypeNames;
  std::map<CString, int> m_stockTypeIds;
  mteMachiningStockMaterialGrid m_mainGrid;
  // The combo and paste handlers the material pages share.
  mteMaterialPageCells m_cells;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  mteFilterBar m_filterBar;
  std::vector<mteStockMaterialUIData> m_records;
  bool m_subscribed = false;
  mteMaterialListTransfer* m_pTransfer = nullptr;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_addedRows;
  std::vector<mteStockMaterialUIData> m_updatedRecords;
  std::vector<mteStockMaterialUIData> m_newRecords;
  bool m_importPending = false;
  // What an editability pass over every row asks once: IsMaterialUnused by material id, the filter
  // choices and the block form's text (the filters and the language cannot change during the pass).
  struct EditabilityPass {
    std::unordered_map<int32_t, int> unusedMaterials;
    mteFilterChoices choices;
    CString blockText;
  };
  std::optional<EditabilityPass> m_editabilityPass;
  // The class texts of the rows loading (none between loads).
  mutable std::optional<mteLoadingClassTexts> m_loadingClassTexts;
  // The record a row keeps on its column-0 cell, read in place; null for rows without one.
  const mteStockMaterialUIData* RowData(ROWCOL row) const;
  // Rows of the block being pasted (none while no block is pasted).
  std::optional<std::vector<ROWCOL>> m_pastedRows;
  // Deletions of one user command: how many went through, and whether one failed.
  int m_deletedRows = 0;
  int m_deleteFailures = 0;

  DECLARE_MESSAGE_MAP()
};

// The document's page table makes the page and finds its event through these.
mteTabBase* CreateStockMaterialTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguage, HINSTANCE hLibrary, UINT dialogId);
costingDelegateDefine::delegate<void()>* StockMaterialStateEvent(mteTabBase* page);

}  // namespace Weldment::Machining
