// What the casting and plastic material pages of a machining template share: the stock data panel above
// the export/update panel, the filter bar (class, material) and the material grid with each material's
// user name and cost, its checks, combo cells, paste, deletion, undo and workbook exchange. A page gives
// its grid, its stock panel and which of the template's tables it keeps (its mold kind).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mteMaterialFamilyGrid.h"
#include "materials/mteMaterialUIData.h"
#include "mteMaterialWorkbookTransfer.h"
#include "mteMaterialPageCells.h"
#include "mteMaterialPageRows.h"
#include "pages/mteMachiningTab.h"

class CGXAbstractUserAttribute;

namespace Weldment {
class mteGridBase;
class MaterialClassInterface;
class MaterialInterface;
class mteCellArrayClipboardData;
class mteGridCmb;
class mteExportOrUpdateMaterialNewDlg;
struct mteMaterialPageParts;
class mteStockDataDlg;
// The stock grids of the derived pages.
class CastingGrid;
class PlasticGrid;
}  // namespace Weldment

namespace Weldment::Machining {

// The template's tables of a page: plastic or casting, the body kind code of its class and material lists,
// the row attributes of its grid and its row of the material pages' table.
struct mteMoldKind {
  bool plastic;
  int32_t bodyKind;
  WORD recordAttribute;
  WORD userNameAttribute;
  mteMaterialPageKind pageKind;
  UINT dialogId;
  UINT gridId;  // the grid's dialog item
};

class MoldMaterialTab : public mteMachiningTab {
  DECLARE_DYNAMIC(MoldMaterialTab)

 public:
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr UINT kTextNoFilter = 4078;
  static constexpr UINT kTextNameTaken = 4312;
  static constexpr UINT kTextStockNotANumber = 33000;
  static constexpr int kStripHeight = 30;

  // `grid` is the derived page's own grid, bound here and used once the page's window is made.
  MoldMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                  HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, mteMaterialFamilyGrid& grid,
                  const mteMoldKind& kind);
  ~MoldMaterialTab() override;

  // The document binds its saving state to it.
  costingDelegateDefine::delegate<void()> StateChanged;

  void FillGrids() override;
  mteFiltersGrid* GetMainGrid() override { return &m_grid; }
  void UpdateRowEditability(ROWCOL row) override;
  // The row's class and material cells: static where a filter chose them, combo cells otherwise.
  void UpdateChoiceCells(ROWCOL row, const mteFilterChoices& choices);
  void ApplyFilters() override;
  void RebuildFilterLists(int reset) override;
  UINT GetDialogId() override { return m_kind.dialogId; }
  // The stock grid takes the template's number format.
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;
  mteStockDataDlg* GetStockPanel() const { return m_pStockPanel.get(); }

  // --- Rows ---
  void LoadRows();
  // A load's new row gives its record attribute (the cell takes it), written with the row number.
  void FillRow(ROWCOL row, const mteMaterialStockUIData& record, CGXAbstractUserAttribute* recordAtt = nullptr);
  // The record attribute of the row (none for the entry row).
  std::optional<mteMaterialStockUIData> GetRowRecord(ROWCOL row) const;
  // The class text of a row: the host databases' own class name, any other database's composed text.
  CString GetClassDisplayText(const CString& databaseName, const CString& className) const;
  const std::vector<mteMaterialStockUIData>& GetRowRecords() const { return m_records; }

  // --- Filters ---
  void FillClassFilter();
  void RefillMaterialFilter();
  // After a material filter choice: the class filter shows the material's class.
  void RefillClassFilter();
  void OnFilterChanged(int filterId);
  mteFilterChoices ReadFilterChoices() const;

  // --- Material grid events ---
  void OnCellValueEntered(ROWCOL row, ROWCOL column);
  void OnCellFinished(ROWCOL row, ROWCOL column);
  // Writes a stored row (its class and material when both cells hold one, its user name and cost) as one
  // undo step; a template failure is reported and the row shows its record again. Answers whether it was
  // written.
  bool StoreRow(ROWCOL row);
  void ReshowTwinRows(ROWCOL row, const mteMaterialStockUIData& old, const mteMaterialStockUIData& updated);
  // A pasted cell of a data row was written.
  void OnRowPasted(ROWCOL row, int flag);
  void OnRowDeleting(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();

  // --- Combo cells (the material pages' shared handlers) ---
  void OnClassListRequested(mteGridCmb* combo) { m_cells.FillClassList(combo); }
  void OnMaterialListRequested(mteGridCmb* combo) { m_cells.FillMaterialList(combo); }
  void OnClassChosen(mteGridCmb* combo) { m_cells.ChooseClass(combo); }
  void OnMaterialChosen(mteGridCmb* combo) { m_cells.ChooseMaterial(combo); }
  // A combo closed: a chosen material checks the row and commits it when complete.
  void OnCellControlCommand(WPARAM wParam, LPARAM lParam);
  void OnClassCellAbandoned(unsigned row, unsigned column) { m_cells.LeaveClassCell(row, column); }
  void OnMaterialCellAbandoned(unsigned row, unsigned column) { m_cells.LeaveMaterialCell(row, column); }
  void OnMaterialFilterApplied(const CString& text);
  // Shows a stored row again from its record.
  void ReshowRow(ROWCOL row);
  // The row's record and the material the databases find for it (null when none).
  MaterialInterface* GetRowMaterial(ROWCOL row, std::optional<mteMaterialStockUIData>& record) const;

  // --- Row checks and commit ---
  static constexpr UINT kTextDuplicate = 32982;
  // 0 complete, 1 no class and material choice, 2 duplicate, 3 material missing, 4 cost missing. Mode 1
  // skips the choice check, mode 2 the duplicate check.
  int ValidateRow(ROWCOL row, int mode);
  // 2 when the template holds the material only under this user name (or not at all under another).
  int IsDuplicateMaterial(const mteMaterialStockUIData& record);
  // The entry row always; a stored row when a cell differs from its record.
  bool IsRowChanged(ROWCOL row);
  // Code 2 only: message 32982, then the entry row is emptied or a stored row shown again.
  void ShowRowError(int code, ROWCOL row);
  // The entry row is added once its four columns are filled (one undo step, then a new entry row); a
  // stored row is written.
  void CommitRow(ROWCOL row);

  // --- Paste ---
  void OnTextPasteQuery(const mteCellArrayClipboardData& block);
  void OnCsvPasteQuery(const mteCellArrayClipboardData& block);
  void OnTextPaste(const mteCellArrayClipboardData& block);
  void OnCsvPaste(const mteCellArrayClipboardData& block);

  // --- Stock grid (the page's own) ---
  virtual void FillStockGrid() = 0;

  // --- Export/update panel ---
  void SetListTransfer(mteMaterialListTransfer* transfer) { m_pTransfer = transfer; }
  void OnExportMaterials();
  void OnImportMaterials();

  // --- Workbook exchange (the transfer chooses the files) ---
  // Texts of the workbook header and the summary.
  static constexpr UINT kTextClassHeader = 4045, kTextMaterialHeader = 4044, kTextUserNameHeader = 4046,
                        kTextCostHeader = 4073, kTextHeaderFont = 32912, kTextMassMetric = 33047,
                        kTextMassImperial = 33048, kTextUpdatedRows = 33017, kTextNewRows = 33016,
                        kTextRejectedBefore = 33002, kTextRejectedAfter = 33003;
  // Writes the selected rows' records (all records without a selection) into a new workbook at the path,
  // numbers with "."; false with the workbook's message when it cannot be written.
  bool ExportMaterials(const CString& path, CString& message);
  // Reads the workbook (opened read-only), updates the costs of records it names, adds the materials the
  // databases know, and marks their rows. chooseSheet gets the sheet names of a workbook with several and
  // answers the sheet's number (0: cancel). Answers the summary text (empty when nothing was read).
  CString ImportMaterials(const CString& path, const std::function<int(const std::vector<CString>&)>& chooseSheet);
  // Gives each grid row the cost of the sheet rows (numbered above 0 in column 1) whose class, material and
  // user-name texts equal the row's, ignoring case; a cost that is no number above 0 refuses its sheet row.
  // One undo step; the changed rows are marked as an import's. Answers the summary (empty when nothing
  // was read).
  CString UpdateCostsFromSheet(const CString& path, const std::function<int(const std::vector<CString>&)>& chooseSheet);
  void OnUpdateCostsFromSheet();
  // Finds the rows of the last import's records again (after a filter change, a sort or a refill).
  void RemarkImportedRows();
  CString ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const;
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetNewRows() const { return m_newRows; }
  const CString& GetExportFolder() const { return m_exportFolder; }
  void SetExportFolder(const CString& folder) { m_exportFolder = folder; }
  CString PageText(UINT id) const { return LoadText(id); }

  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  const mteMoldKind& GetMoldKind() const { return m_kind; }

 protected:
  friend struct ::Weldment::mteMaterialPageParts;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void Subscribe(bool on);
  // Every subscription the page made; a derived page calls it first in its destructor, while its grid lives.
  void UnsubscribeAll();
  // The derived page's parts: the subscriptions of its stock grid, and that grid.
  UINT GridItemId() const { return m_kind.gridId; }
  virtual void SubscribeStock(bool on) = 0;
  virtual mteGridBase* StockGrid() const = 0;
  // Keeps the page's own grid of the stock panel just made.
  virtual void TakeStockGrid(mteStockDataDlg& panel) = 0;
  // The stock panel of the page's kind, made, shown and attached.
  void CreateStockPanel();
  CWnd* StockPanel() const;
  void CreateFilterCombos();
  // The import works only on the unfiltered list.
  void UpdatePanelButtons();
  void RevertRow(ROWCOL row) { ReshowRow(row); }
  // Adds a material of the databases under the user's name and cost (no undo point); false when the
  // databases do not know it.
  bool AddToTemplate(MaterialClassInterface* pClass, MaterialInterface* material, const CString& userName, double cost,
                     mteMaterialStockUIData* added = nullptr);
  // The user name of the row as the template stores it: a host material shown by its local name keeps its
  // stored name.
  CString StoredUserName(ROWCOL row, const std::optional<mteMaterialStockUIData>& record) const;
  const mteMaterialPageRow& Page() const { return MaterialPageRow(m_kind.pageKind); }
  // The template's rows of the page's table, and its writes.
  std::vector<mteMaterialStockUIData> ReadMaterials(int32_t classId, int32_t materialId);
  // The same into `records`, its elements refilled in place.
  void ReadMaterials(int32_t classId, int32_t materialId, std::vector<mteMaterialStockUIData>& records);
  void UpdateMaterial(const mvmCastingMaterialInfo& oldInfo, mvmCastingMaterialInfo& newInfo);
  void AddMaterial(mvmCastingMaterialInfo& info);
  CGXAbstractUserAttribute* NewRecordAtt(const mteMaterialStockUIData& record) const;
  CGXAbstractUserAttribute* NewUserNameAtt(int32_t id) const;

  mteMaterialFamilyGrid& m_grid;
  const mteMoldKind m_kind;
  mteMaterialPageCells m_cells;
  mteFilterBar m_filterBar;
  std::vector<mteMaterialStockUIData> m_records;
  std::vector<mteMaterialStockUIData> m_spareRecords;  // the list before it, refilled by the next load
  // The class texts of the rows loading (none between loads).
  mutable std::optional<mteLoadingClassTexts> m_loadingClassTexts;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  // The workbook transfer with its file and sheet dialogs, unless another is set.
  std::unique_ptr<mteStockDataDlg> m_pStockPanel;
  std::unique_ptr<mteMaterialListTransfer> m_pOwnTransfer;
  mteMaterialListTransfer* m_pTransfer = nullptr;
  // Where the last export went.
  CString m_exportFolder;
  bool m_subscribed = false;
  int m_deletedRows = 0;
  // The last import: its records (found again by the matching rule) and the rows they are on now.
  std::vector<mteMaterialStockUIData> m_updatedRecords;
  std::vector<mteMaterialStockUIData> m_newRecords;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_newRows;
  std::vector<int> m_rejectedSheetRows;

  DECLARE_MESSAGE_MAP()
};

// The mold pages' workbook transfer, with the cost-only update of their own.
class CastingWorkbookTransfer : public mteMaterialWorkbookTransfer<MoldMaterialTab> {
 public:
  // The cost-only update: the same open dialog, sheet choice and summary.
  static void UpdateCosts(MoldMaterialTab& page);
};

}  // namespace Weldment::Machining
