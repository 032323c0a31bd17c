// The library features page of a machining template: the features (name, setup cost, setup distribution)
// in the upper grid, and under a bar of three filters (class, material, feature) the cost of each priced
// pair of material and feature in the lower grid. Every accepted change is written into the template at
// once as one undo step; the rows keep the records they were loaded with, so that a store writes only what
// the user changed and never a value read back from a rounded cell text.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "grid/mteFilterBar.h"
#include "mvmLibraryFeatureCostInfo.h"
#include "mvmLibraryFeatureNameInfo.h"
#include "pages/mteMachiningTab.h"
#include "process/mteLibraryFeatureMainGrid.h"
#include "process/mteLibraryFeaturesOperationGrid.h"

namespace Weldment {
class mteGridCmb;
class mteCellArrayClipboardData;
}  // namespace Weldment

namespace Weldment::Machining {

class LibraryFeaturesTab : public mteMachiningTab {
  DECLARE_DYNAMIC(LibraryFeaturesTab)

 public:
  static constexpr UINT kDialogId = 4027;
  static constexpr UINT kUpperGridId = 4025;
  static constexpr UINT kLowerGridId = 4050;
  // A pair is priced, and listed, when its cost is above this.
  static constexpr double kPricedAbove = 1e-8;
  // A typed or pasted cost must be above this (the resolution of 4 decimals).
  static constexpr double kSmallestCost = 1e-5;
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kFeatureFilter = 3 };

  LibraryFeaturesTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~LibraryFeaturesTab() override;

  // --- Hooks of the bases ---
  mteFiltersGrid* GetMainGrid() override { return &m_lowerGrid; }
  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int resetFilters) override;

  // --- Loading and filters ---
  void LoadLibraryFeatureRows();
  void LoadRows();
  void RefreshFilterList(int filterId);
  void OnFilterChanged(int filterId);
  mteFilterCombobox* GetFilterCombo(int filterId) const { return m_filterBar.GetFilterCombo(filterId); }

  // The key attribute (142) of a cost row: material id in the low 32 bits, feature id in the high 32
  // bits, and the class id.
  static void SetCellKeyAttribute(mteGridBase& grid, ROWCOL row, ROWCOL column, WORD attributeId,
                                  const mvmLibraryFeatureCostId& key, int32_t classId);
  static bool GetCellKeyAttribute(mteGridBase& grid, ROWCOL row, ROWCOL column, mvmLibraryFeatureCostId& key,
                                  int32_t& classId);
  static uint64_t PackKey(const mvmLibraryFeatureCostId& key);
  static mvmLibraryFeatureCostId UnpackKey(uint64_t data);

  mteLibraryFeatureMainGrid& GetGrid() { return m_lowerGrid; }
  mteLibraryFeaturesOperationGrid& GetFeatureGrid() { return m_upperGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  bool IsEntryRowShown() const;

 protected:
  BOOL OnInitDialog() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void Subscribe(bool on);
  void CreateFilterCombos();
  void PlaceUpperGrid();
  void PlaceFilterBarAndLowerGrid();
  void GetFilterBarRect(CRect& rect);
  int FilterData(int filterId) const;
  void RefreshClassFilter();
  void RefreshMaterialFilter();
  void RefreshFeatureFilter();
  // Both grids and the filter lists from the template, the filter choices kept.
  void ReloadAll();

  // --- Upper grid ---
  void AddLibraryFeatureRow(const mvmLibraryFeatureNameInfo& record);
  void FillDistributionList(mteGridCmb* pCombo);
  void OnLibraryFeatureValidateCell(ROWCOL row, ROWCOL column);
  void StoreLibraryFeatureRow(ROWCOL row, int refresh);
  void OnFeaturePasteWritten();
  void OnLibraryFeatureRemoved(ROWCOL row, BOOL byUser);
  void OnLibraryFeaturesDeleted();
  void OnLibraryFeatureUndo();
  int FeatureRowId(ROWCOL row) const;
  // Pasted setup costs wait for one undo point at the end of the paste.
  void PushPendingUndoPoint();

  // --- Lower grid ---
  void FillClassComboList(mteGridCmb* pCombo);
  void FillMaterialComboList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillFeatureComboList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void OnEndEditing(ROWCOL row, ROWCOL column);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteBlock(const mteCellArrayClipboardData& block);
  void OnPasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteCosts(const std::vector<std::tuple<ROWCOL, ROWCOL, CString>>& cells);

  mteGridCmb* KeyCombo(ROWCOL column) const;
  bool ChooseKey(mteGridCmb* pCombo, ROWCOL row, ROWCOL column);
  void RevertComboCell(ROWCOL row, ROWCOL column, mteGridCmb* pCombo);
  // The entry row's key cells of the bits (4 class, 2 material, 1 feature) back to empty combos.
  void ResetEntryKeyCells(int bits);
  bool CanChooseFeature(ROWCOL row);
  bool IsMaterialOfClass(ROWCOL row);
  bool IsCostRowComplete(ROWCOL row);
  // The message id a cost text is refused with (0: accepted, `value` read).
  UINT CheckCostText(const CString& text, double& value) const;
  // Whether the pair has no cost row (it may get one through the entry row).
  bool IsOpenPair(const mvmLibraryFeatureCostId& key);
  // Whether a stock material (one the cost table can offer) has an open pair within the ids (0: any).
  bool HasOpenStockPair(int32_t classId, int32_t materialId, int32_t featureId);
  void CommitEditedRow(ROWCOL row);
  bool StoreRow(ROWCOL row, int refresh);
  // The record a row is written as (the loaded cost unless the user changed the text) and the key it
  // replaces; `changed` is false when there is nothing to write.
  bool ReadCostRecord(ROWCOL row, mvmLibraryFeatureCostInfo& record, mvmLibraryFeatureCostId& oldKey, bool& changed);
  void KeepStoredCost(ROWCOL row, const mvmLibraryFeatureCostInfo& record);
  bool IsEntryRow(ROWCOL row) const { return row != 0 && row == m_lowerGrid.GetRowCount(); }

  mteLibraryFeatureMainGrid m_lowerGrid;
  mteLibraryFeaturesOperationGrid m_upperGrid;
  mteFilterBar m_filterBar;
  // The features as loaded or last written, by id; the costs by packed key.
  std::map<int32_t, mvmLibraryFeatureNameInfo> m_loadedFeatures;
  std::map<uint64_t, double> m_loadedCosts;
  bool m_subscribed = false;
  bool m_undoPointPending = false;
  int m_deletedRows = 0;
  int m_deleteFailures = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
