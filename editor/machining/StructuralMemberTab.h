// The structural member page of a machining template: the bars that price weldments and frames, one row per
// material, profile standard, shape, size, structural stock type and unit length with its cost, under the
// export/update panel and the filter bar. Rows come in the template's bar order; the last row is the entry
// row. The cell checks are the material pages' table (its structural row).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "ProfileLibrary.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mteMaterialUIData.h"
#include "materials/mteStructuralMaterialGrid.h"
#include "mteMaterialListTransfer.h"
#include "mteMaterialPageCells.h"
#include "mteMaterialPageRows.h"
#include "pages/mteMachiningTab.h"

class mvuExcelWorkbook;

namespace Weldment {
class MaterialInterface;
class mteExportOrUpdateMaterialNewDlg;
struct mteMaterialPageParts;
class mteGridCmb;
}  // namespace Weldment

namespace Weldment::Machining {

class StructuralMemberTab : public mteMachiningTab {
  DECLARE_DYNAMIC(StructuralMemberTab)

 public:
  static constexpr UINT kDialogId = 4058;
  static constexpr UINT kGridId = 4163;
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kStandardFilter = 4;
  static constexpr int kShapeFilter = 5;
  static constexpr int kSizeFilter = 6;
  static constexpr int kTypeFilter = 7;
  // Structural stock types: 1 bought by length (no unit length), 2 bought as bars of a unit length.
  static constexpr int kByLength = 1;
  static constexpr int kByBar = 2;
  // The stock type of bars among the template's stock forms.
  static constexpr int kBarStockForm = 4;
  static constexpr int kBarBodyKind = 3;
  static constexpr UINT kTextNoFilter = 4078;
  static constexpr UINT kTextByLength = 32941;
  static constexpr UINT kTextByBar = 32954;
  static constexpr UINT kTextNameTaken = 4312;
  static constexpr UINT kTextUnknownType = 32986;
  static constexpr UINT kTextDuplicateBar = 32981;
  static constexpr UINT kProfileExtensionText = 172;
  static constexpr int kStripHeight = 30;
  // Row check codes of a bar already in the template.
  static constexpr int kDuplicateBar = 7;

  StructuralMemberTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                      HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~StructuralMemberTab() override;

  // Raised after every row scan: the document updates its saving state.
  costingDelegateDefine::delegate<void()> StateChanged;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  mteFiltersGrid* GetMainGrid() override { return &m_grid; }
  void ApplyGeneralSettings(const mvmTemplateInfo& info) override;
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void ScanRowAttributes() override;
  void RebuildFilterLists(int reset) override;

  // --- Names: shown (the user's language) and stored ---
  // direction false: stored to shown; true: shown to stored. The costing bridge's translation unless set.
  using NameTranslation = std::function<void(CString& name, bool direction)>;
  void SetNameTranslation(NameTranslation translate) { m_translate = std::move(translate); }
  CString Translated(const CString& name, bool direction) const;
  // The size as a row shows it: with a decimal comma the points become commas; and back (a text the row
  // shows for its stored size gives that size, any other text its commas as points).
  static CString ShownSize(const CString& size, bool decimalComma);
  static CString StoredSize(const CString& shown, const CString& storedSize, bool decimalComma);

  // --- Rows ---
  void LoadRows();
  void FillRow(ROWCOL row, const mteStructuralMaterialUIData& record);
  std::optional<mteStructuralMaterialUIData> GetRowRecord(ROWCOL row) const;
  const std::vector<mteStructuralMaterialUIData>& GetRowRecords() const { return m_records; }
  // The rate unit text of a type under a unit system: per unit 20 (system 0) or 23 (system 1) by length,
  // per unit 19 by bar; any other pair has no unit.
  static int RateUnitOf(int unitSystem, int structuralStockType);
  // The length unit of the unit-length header: 20, 23, or -1 (none).
  static int LengthUnitOf(int unitSystem);
  CString RateUnitText(int structuralStockType) const;
  CString GetStockTypeName(int type) const;
  // 0 for a text that names no structural stock type.
  int GetStockTypeByName(const CString& text) const;

  // --- Row commit ---
  // The row as the cells show it; the cost is not read. Nothing without both the class and the material.
  void ReadRowRecord(ROWCOL row, mteStructuralMaterialUIData& record);
  int32_t GetMaterialId(const mteStructuralMaterialUIData& record);
  // The template's bar of a row record.
  mvmBarFullInfo ToBarRecord(const mteStructuralMaterialUIData& record);
  // Writes the row to the template as one undo step: only the values the user changed replace the row's
  // record. A type other than the two structural types is refused and the row put back; a template error
  // is shown once with the template and the row, and the row shows its record again. A stored row the
  // cells show as stored is not written. Answers whether it was written.
  bool CommitRow(ROWCOL row, int notify);
  // 7 when the template already has a bar of the record's key (every bar of it with the record's user
  // name, or the row is not stored yet), else 0.
  int IsDuplicateBar(const mteStructuralMaterialUIData& record);
  // The other stored rows of the old record's material show what the template now holds for them (a bar
  // write changes only its own bar, so a row is read back rather than given the edited row's names).
  void RefreshRowsOfMaterial(const mteStructuralMaterialUIData& newRecord,
                             const mteStructuralMaterialUIData& oldRecord, ROWCOL editedRow);
  // The entry row with every cell filled is added as a bar (a duplicate is refused with a message and the
  // entry row emptied); the page then shows the template's bars again. Answers whether a bar was added.
  bool CommitEntryRow();

  // --- Filters ---
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  void FillClassFilter();
  void FillMaterialFilter(int classId);
  void RefillFilter(int filterId);
  void OnFilterChanged(int filterId);
  mteFilterChoices ReadFilterChoices() const;

  // --- Grid events ---
  void OnCellValueEntered(ROWCOL row, ROWCOL column);
  void OnCellFinished(ROWCOL row, ROWCOL column);
  void OnStockTypeListOpening(mteGridCmb* combo);
  void OnStandardListOpening(mteGridCmb* combo);
  void OnShapeListOpening(mteGridCmb* combo);
  void OnSizeListOpening(mteGridCmb* combo);
  void OnRowDeleting(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();

  // --- Combo cells ---
  void OnClassListOpening(mteGridCmb* combo) { m_cells.FillClassList(combo); }
  void OnMaterialListOpening(mteGridCmb* combo) { m_cells.FillMaterialList(combo); }
  // A combo list closed on the current cell: the column's choice, then the row is stored when it changed.
  void OnComboCommand(WPARAM wParam, LPARAM lParam);
  void OnClassChosen(mteGridCmb* combo) { m_cells.ChooseClass(combo); }
  // The entry row then offers its standards.
  void OnMaterialChosen(mteGridCmb* combo);
  // A standard opens the shapes of it, a shape the sizes of both (each unless the filter bar presets it).
  void OnStandardChosen(mteGridCmb* combo);
  void OnShapeChosen(mteGridCmb* combo);
  // By bar makes the unit length editable and goes there; by length empties it and goes to the cost.
  // The entry chosen in a combo of the current cell, with that cell; false without a choice or current cell.
  bool ChosenInCurrentCell(mteGridCmb* combo, ROWCOL& row, ROWCOL& column, CString& text);
  void OnStockTypeChosen(mteGridCmb* combo);
  // The combo's cell takes the chosen text and the current cell moves one column on.
  void OnGridComboSelected(mteGridCmb* combo);
  // A class or material cell left without an object: the entry row's cell is reset, a stored row's cell
  // (or, without its material in the databases, the whole row) shows its record again.
  void OnClassComboLeft(unsigned row, unsigned column) { m_cells.LeaveClassCell(row, column); }
  void OnMaterialComboLeft(unsigned row, unsigned column) { m_cells.LeaveMaterialCell(row, column); }
  // True unless the row's type cell names the type bought by length (which has no unit length).
  bool IsNotFirstStockType(ROWCOL row);
  // Offers a stored row's material that the databases no longer know in its own row's material list.
  bool AddMissingMaterialItem(const CString& classText, mteGridCmb* combo);
  // The row's record and the material the databases know it by (null when none).
  MaterialInterface* GetRowMaterial(ROWCOL row, std::optional<mteStructuralMaterialUIData>& record) const;

  // --- Export/update panel ---
  void SetListTransfer(mteMaterialListTransfer* transfer) { m_pTransfer = transfer; }
  void OnExportMaterials();
  void OnImportMaterials();

  // --- Workbook exchange (the transfer chooses the files) ---
  static constexpr UINT kTextClassHeader = 4045, kTextMaterialHeader = 4044, kTextUserNameHeader = 4046,
                        kTextStandardHeader = 32946, kTextShapeHeader = 32947, kTextSizeHeader = 32948,
                        kTextTypeHeader = 4122, kTextLengthMetric = 4381, kTextLengthImperial = 4382,
                        kTextUnitLengthPlain = 32949,
                        kTextCostHeader = 4073, kTextRateHeader = 4357, kTextHeaderFont = 32912,
                        kTextUpdatedRows = 33017, kTextNewRows = 33016, kTextRejectedBefore = 33002,
                        kTextRejectedAfter = 33003;
  // Row 1 of an exported workbook: the unit-length title names the unit under unit system 0 or 1.
  void WriteExportHeader(mvuExcelWorkbook& book, int unitSystem);
  // Writes the rows' records into a new workbook at the path: texts as text cells, numbers as number
  // cells at full precision. False with the workbook's message when it cannot be written.
  bool ExportMaterials(const CString& path, CString& message);
  // Reads the workbook (opened read-only): a row naming a bar of the page with another cost updates it,
  // a complete row of a material the databases know adds a bar (two rows of one new bar add it once, the
  // later cost kept), any other row is refused. All changes are one undo step; a template failure takes
  // them all back and is reported. chooseSheet answers the sheet's number for a workbook with several (0:
  // cancel). Answers the summary (empty when nothing was read).
  CString ImportMaterials(const CString& path, const std::function<int(const std::vector<CString>&)>& chooseSheet);
  CString ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const;
  // Writes what the last workbook read left pending (new costs of the page's records, new bars) as one
  // undo step. A template failure takes every write back, is reported, and nothing counts as applied.
  void ApplyPendingChanges();
  // Completes a bar read from a workbook (the databases' material, the template's ids) and adds it; no
  // undo point of its own.
  void AddImportedBar(mteStructuralMaterialUIData& record);
  // Paints the rows of the last import's records again (after a reload or a filter change).
  void MarkPendingRows();
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetNewRows() const { return m_newRows; }
  const CString& GetExportFolder() const { return m_exportFolder; }
  void SetExportFolder(const CString& folder) { m_exportFolder = folder; }
  CString PageText(UINT id) const { return LoadText(id); }

  ProfileLibrary& GetProfiles() { return m_profiles; }
  mteStructuralMaterialGrid& GetGrid() { return m_grid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }

 protected:
  friend struct ::Weldment::mteMaterialPageParts;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void Subscribe(bool on);
  void CreateFilterCombos();
  void RevertRow(ROWCOL row);
  int UnitSystem() const;
  bool UsesDecimalComma() const;
  // The user's number of a cell: the record's value while the cell still shows it.
  double ChangedNumber(ROWCOL row, ROWCOL column, double loaded) const;
  static CString FilterText(mteFilterCombobox* combo);
  static const mteMaterialPageRow& Page() { return MaterialPageRow(mteMaterialPageKind::Structural); }

  mteStructuralMaterialGrid m_grid;
  mteMaterialPageCells m_cells;
  mteFilterBar m_filterBar;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  std::vector<mteStructuralMaterialUIData> m_records;
  std::map<int, CString> m_typeNames;
  ProfileLibrary m_profiles;
  NameTranslation m_translate;
  // The workbook transfer with its file and sheet dialogs, unless another is set.
  std::unique_ptr<mteMaterialListTransfer> m_pOwnTransfer;
  mteMaterialListTransfer* m_pTransfer = nullptr;
  CString m_exportFolder;
  bool m_subscribed = false;
  // Set by the first written row: the standard, shape and size filter lists are filled from then on.
  int m_typeFilterListsFilled = 0;
  int m_deletedRows = 0;
  // What a workbook read leaves for ApplyPendingChanges: page records with their new cost, and new bars.
  std::vector<std::pair<size_t, double>> m_pendingUpdates;
  std::vector<mteStructuralMaterialUIData> m_pendingNew;
  // The last import: its records (found again by their bar key) and the rows they are on now.
  std::vector<mteStructuralMaterialUIData> m_updatedRecords;
  std::vector<mteStructuralMaterialUIData> m_newRecords;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_newRows;

  DECLARE_MESSAGE_MAP()
};

// The document's page table makes the page and finds its event through these.

}  // namespace Weldment::Machining
