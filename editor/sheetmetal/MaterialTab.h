// The materials page of a sheet-metal template: one row per template material with its class and
// material from the material databases and the template's own name for it. A material picked on the
// entry row is stored at once; a stored row's material, class or name is written when changed; deleting
// rows deletes their materials (and, after asking, their costs) as one undo step.
#pragma once

#include <optional>
#include <vector>

#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "mvcMaterialFullInfo.h"
#include "pages/mteCostingTab.h"
#include "sheetmetal/mteMaterialMainGrid.h"

namespace Weldment {
class MaterialInterface;
class MaterialClassInterface;
}  // namespace Weldment

namespace Weldment::SheetMetal {

class MaterialTab : public mteCostingTab {
  DECLARE_DYNAMIC(MaterialTab)

 public:
  static constexpr UINT kDialogId = 4005;
  static constexpr UINT kGridId = 4020;
  // The filter bar's one filter: the material class (it sits above grid column 1).
  static constexpr int kClassFilter = 1;
  // The question before a material with costs is deleted; "%d" is the number of cost rows.
  static constexpr UINT kDeleteCostsQuestion = 33090;

  MaterialTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
              HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~MaterialTab() override;

  // Raised after every reload and every deletion; the data flag may have changed.
  costingDelegateDefine::delegate<void()> MaterialsChanged;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void ScanRowAttributes() override;
  void RebuildFilterLists(int reset) override;

  mteMaterialMainGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetClassFilter() const;
  // The key record of a stored row; null for the entry row.
  std::optional<mvcMaterialFullInfo> GetRowRecord(ROWCOL row);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LoadMaterials();
  void FillMaterialRow(ROWCOL row, const mvcMaterialFullInfo& record);
  void SetRowRecord(ROWCOL row, const mvcMaterialFullInfo& record);
  void Subscribe(bool on);
  void CreateClassFilter();
  void RefillClassFilter();
  int32_t ClassFilterData() const;
  void OnFilterChanged(int filterId);
  void Layout();

  // --- Grid events ---
  void FillClassList(mteGridCmb* pCombo);
  void FillMaterialList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  // The item data of the entry chosen in a key combo of column `col`, its text in `text`; null when none is
  // chosen or the key text is (that clears the cell's item data).
  void* ChosenEntry(mteGridCmb* pCombo, ROWCOL row, ROWCOL col, CString& text);
  void OnClassChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row);
  void AddMaterialRow(ROWCOL row);
  void UpdateMaterialRow(ROWCOL row);
  void RenameMaterialRow(ROWCOL row);
  void OnValidateCell(ROWCOL row, ROWCOL col);
  void OnEndEditing(ROWCOL row, ROWCOL col);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();

  // --- Helpers ---
  MaterialClassInterface* ClassItem(ROWCOL row);
  MaterialInterface* MaterialItem(ROWCOL row);
  bool HasDatabaseMaterial(ROWCOL row) { return ClassItem(row) && MaterialItem(row); }
  MaterialInterface* FindMaterialByKey(const mvcMaterialFullInfo& record);
  CString ClassText(MaterialClassInterface* pClass) const;
  CString CustomClassText(const CString& database, const CString& className) const;
  // The record a row with this class and material would be written as.
  mvcMaterialFullInfo MakeRecord(int32_t id, const CString& name, MaterialClassInterface* pClass,
                                 MaterialInterface* pMaterial) const;
  void ReloadRow(ROWCOL row);
  void ShowNameExistsMessage();
  // Runs an edit; a template error is reported naming the template and the row, and the page reloads.
  template <class Edit>
  void Guarded(ROWCOL row, Edit edit);

  mteMaterialMainGrid m_mainGrid;
  mteFilterBar m_filterBar;
  bool m_subscribed = false;
  // The deletion in progress: whether a removed row failed or was kept, so the page reloads after it.
  bool m_reloadAfterDeletion = false;
  int m_deletedRows = 0;
};

}  // namespace Weldment::SheetMetal
