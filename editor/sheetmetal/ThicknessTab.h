// The thickness page of a sheet-metal template: one row per material cost (one material at one
// thickness, a stock type, for sheets their size, and a cost), in the gauge layout (gauge number and
// actual thickness) or the metric layout (one thickness), chosen by the template's units. Four filters
// narrow the rows and preset the entry row; typed, pasted and deleted rows are written at once, each user
// action one undo step; material lists go to a workbook and costs come back from one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <memory>
#include <optional>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "mvcMaterialCostKey.h"
#include "pages/mteCostingTab.h"
#include "sheetmetal/mteThicknessMainGrid.h"

class mvuExcelWorkbook;

namespace Weldment {
class mteExportOrUpdateMaterialNewDlg;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::SheetMetal {

// One material cost as the page keeps it: names as shown, the gauge (0 in metric mode), the thickness
// (the actual thickness in gauge mode), the stock type's text, the sheet size (length along x, width
// along y; 0 without a size), the cost and the cost unit's text.
struct MaterialCostRow {
  CString className;
  CString materialName;
  double gauge = 0.0;
  double thickness = 0.0;
  CString stockType;
  double length = 0.0;
  double width = 0.0;
  double cost = 0.0;
  CString costUnit;
};

// The same material cost: names and stock type equal ignoring case, the sizes equal either way round, and
// the thicknesses as the unit system asks (0: gauge and thickness, 1: thickness, other: not compared). The
// cost is not compared.
bool IsSameMaterialCost(const MaterialCostRow& a, const MaterialCostRow& b, int unitSystem);
// The same with the current unit system.
bool operator==(const MaterialCostRow& a, const MaterialCostRow& b);
// What two rows that IsSameMaterialCost (for unit system 0 or 1) share, as one text: rows with other keys
// are never the same, so the import and its colouring look rows up by it.
std::string MaterialCostLookupKey(const MaterialCostRow& row, int unitSystem);

// The page's grid: its number cells are checked by the page, which names what is wrong with a typed
// text (the grid's own check would put such a text back without a word).
class ThicknessGrid : public mteThicknessMainGrid {
 public:
  using mteThicknessMainGrid::mteThicknessMainGrid;
  using mteGridBase::ReadCellStyle;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
};

class ThicknessTab : public mteCostingTab {
  DECLARE_DYNAMIC(ThicknessTab)

 public:
  static constexpr UINT kDialogId = 4006;
  static constexpr UINT kGridId = 4004;
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kThicknessFilter = 3;
  static constexpr COLORREF kNewRowColour = 0xFACE87;

  // Codes of ValidateRow and ValidateImportedRow.
  enum RowCode {
    kRowComplete = 0,
    kRowBadClassOrMaterial = 1,
    kRowExists = 3,
    kRowNoThickness = 4,
    kRowNoStockType = 5,
    kRowNoLength = 6,
    kRowNoWidth = 7,
    kRowNoCost = 8,
  };

  ThicknessTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
               HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~ThicknessTab() override;

  // Raised after every reload, commit and deletion: whether the template has a thickness may have changed.
  costingDelegateDefine::delegate<void()> ThicknessesChanged;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void ScanRowAttributes() override;
  void RebuildFilterLists(int reset) override;

  ThicknessGrid& GetGrid() { return m_grid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetMaterialBar() const { return m_materialBar.get(); }
  // 1, 2, 3 or the stock-type filter (any other key).
  mteFilterCombobox* GetFilter(int key) const;
  mteFilterCombobox* GetStockTypeFilter() const { return m_stockFilter; }
  const std::vector<MaterialCostRow>& GetGridRows() const { return m_gridRows; }
  // The stored key of a row; nothing for the entry row and rows not yet written.
  std::optional<mvcMaterialCostKey> GetRowKey(ROWCOL row) const;

  // --- Rows ---
  int ValidateRow(ROWCOL row);
  void CommitRow(ROWCOL row, int refresh);
  // The thickness id of a gauge text compared as a whole number, or of a metric value within a relative
  // 1e-8; 0 when the template has none.
  int32_t FindGaugeId(const CString& text);
  int32_t FindThicknessId(double value);

  // --- Workbooks ---
  void OnExportMaterials();
  void OnImportMaterials();
  // The workbook parts of both commands, without their file dialogs.
  bool ExportTo(const CString& path);
  void ImportFrom(const CString& path);
  // "N <33017>\nM <33016>[\n<33002>2 - 4, 7 <33003>]" as the import reports it.
  CString FormatImportReport(const std::vector<int>& rejectedLines, size_t updated, size_t added) const;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Subscribe(bool on);
  void CreateFilterCombos();
  void Layout();
  void ReadSettings();
  bool IsGauge() const { return m_units == 0; }
  // Runs template work of an entry point: an error is shown once, naming the template, the page and the
  // row, and the page reloads what the template holds; nothing reaches the message loop. False on error.
  bool Guarded(ROWCOL row, const std::function<void()>& edit);

  // --- Loading ---
  void Reload();
  void FillGaugeRows();
  void FillMetricRows();
  void StoreRowKeys(ROWCOL row, const mvcMaterialCostKey& key, int32_t classId, int32_t stockType, double actual,
                    double cost);
  CString CostUnitText(int32_t stockType) const;

  // --- Filters ---
  int32_t FilterData(int key) const;
  // The stock type the stock-type filter names: 0 any, 1, 2, -1 for a text without id or no choice.
  int32_t StockFilterId() const;
  // One row's key cells static, its thickness and stock cells locked or editable as the filters say.
  void ApplyRowEditability(ROWCOL row, bool thicknessFiltered, bool stockFiltered);
  void RefillFilterCombo(int key);
  void RefillClassFilter();
  void RefillMaterialFilter();
  void RefillThicknessFilter();
  void RefillStockTypeFilter();
  void OnFilterChanged(int key);
  bool AllFiltersAny() const;

  // --- Cells ---
  ROWCOL StockCol() const { return m_grid.StockTypeColumn(); }
  ROWCOL LengthCol() const { return m_grid.WidthColumn(); }
  ROWCOL WidthCol() const { return m_grid.LengthColumn(); }
  ROWCOL CostCol() const { return m_grid.CostColumn(); }
  ROWCOL CostUnitCol() const { return m_grid.CostUnitColumn(); }
  int32_t CellId(ROWCOL row, ROWCOL col) const;
  // The cell's text trimmed and read as a number in the page's separator; 0 when it holds none.
  double CellValue(ROWCOL row, ROWCOL col) const;
  double ReadNumber(const CString& text) const;
  bool IsCellEmpty(ROWCOL row, ROWCOL col) const;
  std::optional<double> StoredValue(ROWCOL row, ROWCOL col) const;
  void SetStoredValue(ROWCOL row, ROWCOL col, double value);
  void SetRowKey(ROWCOL row, const mvcMaterialCostKey& key);
  bool IsCellValueChanged(ROWCOL row, ROWCOL col) const;
  bool CheckClassAndMaterial(ROWCOL row);
  bool IsDuplicateRow(ROWCOL row);
  CString FormatNumber(double value, int decimals) const;

  // --- Editing ---
  void FillClassList(mteGridCmb* pCombo);
  void FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillStockTypeList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  bool OnClassComboClosed(mteGridCmb* pCombo, ROWCOL row);
  bool OnMaterialComboClosed(mteGridCmb* pCombo, ROWCOL row);
  bool OnStockTypeComboClosed(mteGridCmb* pCombo, ROWCOL row);
  void OnValidateCell(ROWCOL row, ROWCOL col);
  void OnEndEditing(ROWCOL row, ROWCOL col);
  void OnCellChanged(ROWCOL row, ROWCOL col);
  void ShowRowMessage(int code, ROWCOL row);
  void ClearEntryRow();
  void RefreshRow(ROWCOL row);
  void RestoreComboCell(ROWCOL row, ROWCOL col, mteGridCmb* pCombo);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteIntoSelection(const std::vector<std::vector<CString>>& cells);

  // --- Writing ---
  // Writes the row without an undo point; false when it lacks an id it needs (nothing written).
  bool WriteRow(ROWCOL row);
  int32_t EnsureThicknessId(ROWCOL row);
  void PropagateThicknessId(ROWCOL row, int32_t id);
  void AfterCommit(int refresh);

  // --- Workbooks ---
  void WriteExportHeader(mvuExcelWorkbook& workbook);
  void WriteExportRows(const std::vector<MaterialCostRow>& rows, mvuExcelWorkbook& workbook,
                       const std::vector<ROWCOL>& rowNumbers);
  int ChooseImportSheet(mvuExcelWorkbook& workbook);
  void ClassifyImportedRows();
  int ValidateImportedRow(const MaterialCostRow& row);
  // Write one imported row; both throw a template error.
  void InsertImportedRow(const MaterialCostRow& row);
  void UpdateImportedRow(size_t index);
  int32_t ImportThicknessId(double value, bool gauge);
  bool ImportedCostExists(int32_t materialId, double thickness, int32_t stock, double length, double width);
  // A number read from a sheet cell: an empty cell is 0; a text that is not a plain number (words,
  // thousands separators, "####", a sign) is nothing.
  std::optional<double> ReadSheetNumber(const CString& text) const;
  // The template's class and material named by a sheet line (display or template names, any case).
  bool FindImportedMaterial(const MaterialCostRow& row, int32_t& classId, int32_t& materialId);
  void MarkImportedRows();
  CString LengthUnitText() const;

  ThicknessGrid m_grid;
  mteFilterBar m_filterBar;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_materialBar;
  mteFilterCombobox* m_stockFilter = nullptr;
  bool m_subscribed = false;
  int m_units = -1;
  CString m_separator = u".";
  std::vector<MaterialCostRow> m_gridRows;
  // The last import: lines read, rows whose cost changed, rows added, sheet lines refused.
  std::vector<MaterialCostRow> m_importRows;
  std::vector<MaterialCostRow> m_updatedRows;
  // The index in m_gridRows of each updated row.
  std::vector<size_t> m_updatedIndexes;
  std::vector<MaterialCostRow> m_newRows;
  std::vector<int> m_rejectedLines;
  CString m_spreadsheetPath;
  // Looked up once per import: material ids by sheet class and material, thickness ids by value.
  std::map<std::string, std::pair<int32_t, int32_t>> m_importMaterials;
  std::map<double, int32_t> m_importThicknesses;
  // The template's material costs by material, thickness value and stock type, with their sizes.
  std::map<std::tuple<int32_t, double, int32_t>, std::vector<std::pair<double, double>>> m_importExisting;
  bool m_importExistingRead = false;
  int m_removedRows = 0;
  bool m_reloadAfterDeletion = false;
};

}  // namespace Weldment::SheetMetal
